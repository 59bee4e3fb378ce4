/*
 * Runs the modeless Find and Replace dialogs and reports their buttons to an owner window. Both
 * templates are registered during static initialisation, and Create picks one by id. Each button
 * goes through Tell, which copies the controls into m_fr and sends its address to the owner, and
 * GetNotifier turns that address back into the dialog. The object must live on the heap, because
 * PostNcDestroy deletes it.
 */
#include <mfc/findreplace.h>
#include <mfc/resource.h>

IMPLEMENT_DYNAMIC(CFindReplaceDialog, CDialog)

BEGIN_MESSAGE_MAP(CFindReplaceDialog, CDialog)
ON_BN_CLICKED(IDC_FR_REPLACE, OnReplace)
ON_BN_CLICKED(IDC_FR_REPLACEALL, OnReplaceAll)
END_MESSAGE_MAP()

namespace {

AFX_DLGITEM Item(int id, const char* className, const char* caption, DWORD style, int row, int col)
{
    AFX_DLGITEM item{id, className, caption, style};
    item.row = row;
    item.col = col;
    return item;
}

// The layer's own templates of the two dialogs.
const bool registered = [] {
    // Builds the find template first, then the replace one. The check boxes take rows 2 and 3 in
    // both; the direction buttons exist only in the first, the second edit field and the replace
    // buttons only in the second.
    for (bool replace : {false, true}) {
        AFX_DLGTEMPLATE tmpl{replace ? IDD_REPLACEDLGORD : IDD_FINDDLGORD, replace ? "Replace" : "Find", 0, {}};
        tmpl.items.push_back(Item(IDC_STATIC, "Static", "Fi&nd what:", 0, 0, 0));
        tmpl.items.push_back(Item(IDC_FR_FINDWHAT, "Edit", "", WS_TABSTOP | ES_AUTOHSCROLL, 0, 1));
        if (replace) {
            tmpl.items.push_back(Item(IDC_STATIC, "Static", "Re&place with:", 0, 1, 0));
            tmpl.items.push_back(Item(IDC_FR_REPLACEWITH, "Edit", "", WS_TABSTOP | ES_AUTOHSCROLL, 1, 1));
        }
        tmpl.items.push_back(
            Item(IDC_FR_WHOLEWORD, "Button", "Match &whole word only", WS_TABSTOP | BS_AUTOCHECKBOX, 2, 0));
        tmpl.items.push_back(Item(IDC_FR_MATCHCASE, "Button", "Match &case", WS_TABSTOP | BS_AUTOCHECKBOX, 3, 0));
        if (!replace) {
            tmpl.items.push_back(Item(IDC_FR_UP, "Button", "&Up", WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 2, 1));
            tmpl.items.push_back(Item(IDC_FR_DOWN, "Button", "&Down", BS_AUTORADIOBUTTON, 3, 1));
        }
        tmpl.items.push_back(Item(IDOK, "Button", "&Find Next", WS_TABSTOP | BS_DEFPUSHBUTTON, -1, -1));
        if (replace) {
            tmpl.items.push_back(Item(IDC_FR_REPLACE, "Button", "&Replace", WS_TABSTOP, -1, -1));
            tmpl.items.push_back(Item(IDC_FR_REPLACEALL, "Button", "Replace &All", WS_TABSTOP, -1, -1));
        }
        tmpl.items.push_back(Item(IDCANCEL, "Button", "Cancel", WS_TABSTOP, -1, -1));
        AfxRegisterDialogTemplate(std::move(tmpl));
    }
    // The value itself carries nothing; initialising the constant is what makes the registration
    // run.
    return true;
}();

} // namespace

CFindReplaceDialog::CFindReplaceDialog()
{
    m_fr.lStructSize = sizeof m_fr;
    // GetNotifier relies on this pointer to find the dialog from the record alone.
    m_fr.lCustData = reinterpret_cast<LPARAM>(this);
}

BOOL CFindReplaceDialog::Create(BOOL findDialogOnly, LPCSTR findWhat, LPCSTR replaceWith, DWORD flags, CWnd* parent)
{
    m_findOnly = findDialogOnly;
    m_findWhat = findWhat;
    m_replaceWith = replaceWith;
    m_owner = parent;
    m_fr.hwndOwner = parent ? parent->m_hWnd : nullptr;
    // Only the three search options are taken from the caller, so request bits such as FR_FINDNEXT
    // cannot slip in.
    m_fr.Flags = flags & (FR_DOWN | FR_WHOLEWORD | FR_MATCHCASE);
    return CDialog::Create(findDialogOnly ? IDD_FINDDLGORD : IDD_REPLACEDLGORD, parent);
}

CFindReplaceDialog* CFindReplaceDialog::GetNotifier(LPARAM lParam)
{
    auto* record = reinterpret_cast<FINDREPLACEA*>(lParam);
    return record ? reinterpret_cast<CFindReplaceDialog*>(record->lCustData) : nullptr;
}

BOOL CFindReplaceDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_FR_FINDWHAT, m_findWhat);
    if (!m_findOnly)
        SetDlgItemText(IDC_FR_REPLACEWITH, m_replaceWith);
    CheckDlgButton(IDC_FR_WHOLEWORD, m_fr.Flags & FR_WHOLEWORD ? 1 : 0);
    CheckDlgButton(IDC_FR_MATCHCASE, m_fr.Flags & FR_MATCHCASE ? 1 : 0);
    if (m_findOnly)
        CheckRadioButton(IDC_FR_UP, IDC_FR_DOWN, m_fr.Flags & FR_DOWN ? IDC_FR_DOWN : IDC_FR_UP);
    return TRUE;
}

void CFindReplaceDialog::Tell(DWORD request)
{
    GetDlgItemText(IDC_FR_FINDWHAT, m_findWhat);
    if (!m_findOnly)
        GetDlgItemText(IDC_FR_REPLACEWITH, m_replaceWith);
    // The replace dialog always searches down, as the system's does.
    DWORD options = (IsDlgButtonChecked(IDC_FR_WHOLEWORD) ? FR_WHOLEWORD : 0) |
        (IsDlgButtonChecked(IDC_FR_MATCHCASE) ? FR_MATCHCASE : 0) |
        (!m_findOnly || IsDlgButtonChecked(IDC_FR_DOWN) ? FR_DOWN : 0);
    m_fr.Flags = options | request;
    m_fr.lpstrFindWhat = m_findWhat.GetBuffer();
    // The length counts the terminator and is capped to fit a WORD: 5 characters give 6, 70000
    // give 65535.
    m_fr.wFindWhatLen = static_cast<WORD>(std::min(m_findWhat.GetLength() + 1, 0xFFFF));
    m_fr.lpstrReplaceWith = m_findOnly ? nullptr : m_replaceWith.GetBuffer();
    m_fr.wReplaceWithLen = m_findOnly ? 0 : static_cast<WORD>(std::min(m_replaceWith.GetLength() + 1, 0xFFFF));
    // Sending, not posting, lets the owner read m_fr and the string buffers before a later request
    // overwrites them. An owner that is already gone is skipped.
    if (m_owner && ::IsWindow(m_owner->m_hWnd))
        m_owner->SendMessage(RegisterWindowMessageA(FINDMSGSTRING), 0, reinterpret_cast<LPARAM>(&m_fr));
}

// The base OnOK is not called, so the dialog stays open for the next search.
void CFindReplaceDialog::OnOK() { Tell(FR_FINDNEXT); }

void CFindReplaceDialog::OnReplace() { Tell(FR_REPLACE); }

void CFindReplaceDialog::OnReplaceAll() { Tell(FR_REPLACEALL); }

void CFindReplaceDialog::OnCancel()
{
    // The owner is told first, while the controls can still be read and the record is valid.
    // Destroying the window leads to PostNcDestroy and the deletion of this object, so nothing may
    // follow it.
    Tell(FR_DIALOGTERM);
    DestroyWindow();
}

void CFindReplaceDialog::PostNcDestroy() { delete this; }
