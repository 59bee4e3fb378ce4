// The Customize sheet's "Shortcut Keys" page.
#include <mxe/shortcuts.h>

#include <mfc/resource.h>
#include <mfc/services.h>
#include <mfc/winconst.h>

namespace {

// These ids tie the texts registered below to the message boxes of OnRemove, OnCreateShortcut and
// OnResetAll.
constexpr UINT IDS_SELECT_SHORTCUT = 20526;
constexpr UINT IDS_SELECT_MACRO = 20527;
constexpr UINT IDS_RESET_ALL_ASK = 20528;

// Runs while the program's static objects are initialized, so the page's template and texts are
// registered before normal code can open it. The constant exists to make the call happen; its
// value carries no result.
const bool registered = [] {
    for (const bool hu : {false, true}) {
        AFX_DLGTEMPLATE page{SECShortcutPage::IDD, hu ? "Billentyűparancsok" : "Shortcut Keys", 0, {}};
        page.language = hu ? LANG_HUNGARIAN_HU : LANG_ENGLISH_US;
        auto& items = page.items;
        items.push_back(AFX_DLGITEM{IDC_STATIC, "Static", hu ? "&Makró kiválasztása:" : "Select a &macro:", 0, 0, 0});
        items.push_back(
            AFX_DLGITEM{IDC_STATIC, "Static", hu ? "&Hozzárendelt billentyűk:" : "Assigned &shortcuts:", 0, 0, 1});
        // The last two numbers of an item are its row and column. This list starts at row 1,
        // column 0 and spans three rows, so it stands beside the assigned list in row 1, Remove in
        // row 2 and Reset All in row 3.
        AFX_DLGITEM macros =
            AFX_DLGITEM{SECShortcutPage::IDC_MACROS, "ListBox", "", WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY, 1, 0};
        macros.minWidth = 240;
        macros.rowSpan = 3;
        items.push_back(macros);
        AFX_DLGITEM assigned =
            AFX_DLGITEM{SECShortcutPage::IDC_ASSIGNED, "ListBox", "", WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY, 1, 1};
        assigned.minWidth = 160;
        items.push_back(assigned);
        items.push_back(
            AFX_DLGITEM{SECShortcutPage::IDC_REMOVE, "Button", hu ? "&Eltávolítás" : "&Remove", WS_TABSTOP, 2, 1});
        items.push_back(AFX_DLGITEM{SECShortcutPage::IDC_RESET_ALL, "Button", hu ? "&Mind alaphelyzetbe" : "Reset A&ll",
                                    WS_TABSTOP, 3, 1});
        items.push_back(AFX_DLGITEM{SECShortcutPage::IDC_CREATE, "Button",
                                    hu ? "&Billentyű létrehozása" : "&Create Shortcut", WS_TABSTOP, 4, 0});
        items.push_back(AFX_DLGITEM{IDC_STATIC, "Static", hu ? "Leírás" : "Description", 0, 5, 0});
        AFX_DLGITEM description = AFX_DLGITEM{SECShortcutPage::IDC_DESCRIPTION, "Static", "", 0, 6, 0};
        // Spans both columns, so the description runs under the two lists.
        description.colSpan = 2;
        items.push_back(description);
        items.push_back(AFX_DLGITEM{IDOK, "Button", "OK", WS_TABSTOP | BS_DEFPUSHBUTTON, -1, -1});
        items.push_back(AFX_DLGITEM{IDCANCEL, "Button", hu ? "Mégse" : "Cancel", WS_TABSTOP, -1, -1});
        AfxRegisterDialogTemplate(std::move(page));
    }
    AfxRegisterStrings(LANG_ENGLISH_US,
                       {{IDS_SELECT_SHORTCUT, "You must select a shortcut before clicking Remove."},
                        {IDS_SELECT_MACRO, "You must select a macro before clicking Create."},
                        {IDS_RESET_ALL_ASK,
                         "Reset All will set all shortcuts back to their defaults.  Any shortcuts "
                         "you have created will be forgotten.  Are you sure you want to do this?"}});
    AfxRegisterStrings(LANG_HUNGARIAN_HU,
                       {{IDS_SELECT_SHORTCUT, "Az Eltávolítás előtt ki kell választania egy billentyűparancsot."},
                        {IDS_SELECT_MACRO, "A Létrehozás előtt ki kell választania egy makrót."},
                        {IDS_RESET_ALL_ASK,
                         "A Mind alaphelyzetbe minden billentyűparancsot visszaállít az "
                         "alapértelmezésre.  Az Ön által létrehozott billentyűparancsok elvesznek.  "
                         "Biztosan ezt szeretné?"}});
    return true;
}();

// Null when the control is missing or is not a list box, so callers test the result before they
// use it.
CListBox* ListBox(CWnd& page, int id) { return dynamic_cast<CListBox*>(page.GetDlgItem(id)); }

} // namespace

BEGIN_MESSAGE_MAP(SECShortcutPage, CPropertyPage)
ON_LBN_SELCHANGE(SECShortcutPage::IDC_MACROS, OnSelectCommand)
ON_LBN_DBLCLK(SECShortcutPage::IDC_MACROS, OnCreateShortcut)
ON_BN_CLICKED(SECShortcutPage::IDC_CREATE, OnCreateShortcut)
ON_BN_CLICKED(SECShortcutPage::IDC_REMOVE, OnRemove)
ON_BN_CLICKED(SECShortcutPage::IDC_RESET_ALL, OnResetAll)
END_MESSAGE_MAP()

SECShortcutPage::SECShortcutPage(CCommandList* commands, CShortcutTable* table, int)
    : CPropertyPage(IDD), m_pCommands(commands), m_pTable(table)
{
}

BOOL SECShortcutPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // The template carries OK and Cancel, but a property sheet has its own, so the page hides
    // them.
    for (int id : {IDOK, IDCANCEL})
        if (CWnd* button = GetDlgItem(id))
            button->ShowWindow(SW_HIDE);
    m_pMacros = ListBox(*this, IDC_MACROS);
    if (m_pMacros && m_pCommands)
        for (int i = 0; i < m_pCommands->GetSize(); ++i) {
            const SECCommand& command = m_pCommands->GetAt(i);
            CString trimmed = command.m_strName;
            trimmed.TrimLeft();
            // The trimmed copy serves this test only: a command with a blank name is skipped,
            // while the others are listed with their name as it stands.
            if (trimmed.IsEmpty())
                continue;
            const int item = m_pMacros->AddString(command.m_strName);
            // The command id travels with the item, so the selection gives the right command
            // whatever position the list puts it in.
            if (item >= 0)
                m_pMacros->SetItemData(item, command.m_nID);
        }
    return TRUE;
}

UINT SECShortcutPage::SelectedCommand() const
{
    const int selected = m_pMacros ? m_pMacros->GetCurSel() : LB_ERR;
    // 0 means that nothing is selected, and the callers treat it so; a command with id 0 could not
    // be told apart from that.
    return selected == LB_ERR ? 0 : static_cast<UINT>(m_pMacros->GetItemData(selected));
}

// Rebuilds the description and the list of assigned keys from the selected command. The methods
// that change the table call it too, to bring the page back in line.
void SECShortcutPage::OnSelectCommand()
{
    const UINT command = SelectedCommand();
    const int index = m_pCommands ? m_pCommands->Find(command) : -1;
    if (CWnd* description = GetDlgItem(IDC_DESCRIPTION))
        description->SetWindowText(index >= 0 ? m_pCommands->GetAt(index).m_strDescription : CString());
    CListBox* assigned = ListBox(*this, IDC_ASSIGNED);
    if (assigned == nullptr || m_pTable == nullptr)
        return;
    // Emptied before the test for a command, so that without a selection no keys of an earlier one
    // remain.
    assigned->ResetContent();
    if (command == 0)
        return;
    for (int i = 0; i < m_pTable->GetSize(); ++i) {
        if (m_pTable->GetAt(i).cmd != command)
            continue;
        const int item =
            assigned->AddString(SECShortcutTable::KeyName(SECShortcutTable::AccelToCode(m_pTable->GetAt(i))));
        if (item < 0)
            break;
        // The item keeps its index in the whole table, not its place in this list: if the
        // command's keys are entries 2 and 7, the items carry 2 and 7. OnRemove relies on it.
        assigned->SetItemData(item, static_cast<DWORD_PTR>(i));
    }
}

void SECShortcutPage::OnCreateShortcut()
{
    const UINT command = SelectedCommand();
    if (command == 0) {
        AfxMessageBox(IDS_SELECT_MACRO, MB_ICONEXCLAMATION);
        // The focus goes to the list where the user has to choose. A double click in that list
        // arrives in this method too.
        if (m_pMacros)
            m_pMacros->SetFocus();
        return;
    }
    SECAssignKeyDlg dialog(m_pCommands, m_pTable, this);
    if (dialog.DoModal() != IDOK || m_pTable == nullptr)
        return;
    // The page counts as modified only when the table took the shortcut.
    if (m_pTable->AddShortcut(command, dialog.GetKeyCode()))
        m_bModified = TRUE;
    OnSelectCommand();
}

void SECShortcutPage::OnRemove()
{
    CListBox* assigned = ListBox(*this, IDC_ASSIGNED);
    const int selected = assigned ? assigned->GetCurSel() : LB_ERR;
    if (selected == LB_ERR) {
        AfxMessageBox(IDS_SELECT_SHORTCUT, MB_ICONEXCLAMATION);
        return;
    }
    // The index is the one OnSelectCommand stored with the item; it holds only as long as the
    // table has not changed since.
    if (m_pTable)
        m_pTable->RemoveAt(static_cast<int>(assigned->GetItemData(selected)));
    // Removing an entry shifts the ones behind it, so the stored indexes are out of date until the
    // list is rebuilt.
    OnSelectCommand();
    m_bModified = TRUE;
}

void SECShortcutPage::OnResetAll()
{
    // Anything but OK leaves the table as it is.
    if (AfxMessageBox(IDS_RESET_ALL_ASK, MB_OKCANCEL) != IDOK || m_pTable == nullptr)
        return;
    m_pTable->ResetToDefaults();
    OnSelectCommand();
    m_bModified = TRUE;
}

BOOL SECShortcutPage::OnApply()
{
    // The buttons change the table at once; only Apply waits until here. It is skipped when
    // nothing was changed or the table is empty, and the sheet is told TRUE either way.
    if (m_bModified && m_pTable && m_pTable->GetSize() > 0)
        m_pTable->Apply();
    return TRUE;
}
