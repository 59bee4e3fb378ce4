// The two-list mechanics every chooser shares.
#include <matrel/choosers.h>

#include <vector>

// Refuses every request to edit an entry in place, so the texts stay as they were added.
BOOL CReadOnlyListBox::StartEditing(int) { return FALSE; }

BEGIN_MESSAGE_MAP(CBaseChooserDlg, CDialog)
ON_BN_CLICKED(IDC_CHOOSER_ADD, OnAdd)
ON_BN_CLICKED(IDC_CHOOSER_ADDALL, OnAddAll)
ON_BN_CLICKED(IDC_CHOOSER_REMOVE, OnRemove)
ON_BN_CLICKED(IDC_CHOOSER_REMOVEALL, OnRemoveAll)
ON_LBN_DBLCLK(IDC_CHOOSER_LEFT, OnAdd)
ON_LBN_DBLCLK(IDC_CHOOSER_RIGHT, OnRemove)
ON_LBN_SELCHANGE(IDC_CHOOSER_LEFT, OnListChange)
ON_LBN_SELCANCEL(IDC_CHOOSER_LEFT, OnListChange)
ON_LBN_SETFOCUS(IDC_CHOOSER_LEFT, OnListChange)
ON_LBN_KILLFOCUS(IDC_CHOOSER_LEFT, OnListChange)
ON_LBN_SELCHANGE(IDC_CHOOSER_RIGHT, OnListChange)
ON_LBN_SELCANCEL(IDC_CHOOSER_RIGHT, OnListChange)
ON_LBN_SETFOCUS(IDC_CHOOSER_RIGHT, OnListChange)
ON_LBN_KILLFOCUS(IDC_CHOOSER_RIGHT, OnListChange)
END_MESSAGE_MAP()

CBaseChooserDlg::CBaseChooserDlg(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

// Derived dialogs call this from their OnInitDialog. It runs the CDialog step itself and must come
// before any use of the list pointers. The editor has to be initialized first, because the right
// list is the one it hands out.
BOOL CBaseChooserDlg::InitChooser(DWORD editorStyle)
{
    CDialog::OnInitDialog();
    if (!m_lbEditor.Initialize(this, IDC_CHOOSER_RIGHT, editorStyle))
        return FALSE;
    CString caption;
    caption.LoadString(IDS_CHOOSER_VISIBLE);
    m_lbEditor.SetCaption(caption);
    m_pLeft = static_cast<CListBox*>(GetDlgItem(IDC_CHOOSER_LEFT));
    m_pRight = m_lbEditor.GetListBoxPtr();
    m_pOK = static_cast<CButton*>(GetDlgItem(IDOK));
    m_pRemoveAll = static_cast<CButton*>(GetDlgItem(IDC_CHOOSER_REMOVEALL));
    m_pRemove = static_cast<CButton*>(GetDlgItem(IDC_CHOOSER_REMOVE));
    m_pAddAll = static_cast<CButton*>(GetDlgItem(IDC_CHOOSER_ADDALL));
    m_pAdd = static_cast<CButton*>(GetDlgItem(IDC_CHOOSER_ADD));
    // Only the left list is required here; a template may lack any of the buttons, as
    // UpdateButtons skips null ones.
    if (!m_pLeft)
        return FALSE;
    UpdateButtons();
    return TRUE;
}

void CBaseChooserDlg::UpdateButtons()
{
    if (!m_pLeft || !m_pRight)
        return;
    auto enable = [](CButton* button, bool on) {
        if (button)
            button->EnableWindow(on);
    };
    // On a single-selection list GetSelCount gives LB_ERR, which is negative, so the test is for
    // more than zero.
    enable(m_pAdd, m_pLeft->GetSelCount() > 0);
    enable(m_pRemove, m_pRight->GetSelCount() > 0);
    enable(m_pAddAll, m_pLeft->GetCount() > 0);
    enable(m_pRemoveAll, m_pRight->GetCount() > 0);
}

// Copies the chosen entries to the end of the other list, or to their sorted place if that list
// sorts, then deletes them from the source. Only the text travels; item data does not.
void CBaseChooserDlg::Move(CListBox* from, CListBox* to, bool all, CButton* button)
{
    if (!from || !to)
        return;
    // The indexes are gathered before either list changes, so they all refer to the same state of
    // the source.
    std::vector<int> moved;
    for (int i = 0, count = from->GetCount(); i < count; ++i)
        if (all || from->GetSel(i) > 0)
            moved.push_back(i);
    for (int index : moved) {
        CString text;
        from->GetText(index, text);
        to->AddString(text);
    }
    // Deletion runs from the highest index down. With 1 and 3 chosen, deleting 1 first would turn
    // 3 into 2 and the wrong entry would go.
    for (auto it = moved.rbegin(); it != moved.rend(); ++it)
        from->DeleteString(static_cast<UINT>(*it));
    // UpdateButtons may disable the button just pressed, and a disabled window holding the focus
    // would leave the dialog without keyboard input. The focus therefore moves to OK beforehand.
    if (button && CWnd::GetFocus() == button && m_pOK)
        GotoDlgCtrl(m_pOK);
    UpdateButtons();
}

void CBaseChooserDlg::OnAdd() { Move(m_pLeft, m_pRight, false, m_pAdd); }

void CBaseChooserDlg::OnAddAll() { Move(m_pLeft, m_pRight, true, m_pAddAll); }

void CBaseChooserDlg::OnRemove() { Move(m_pRight, m_pLeft, false, m_pRemove); }

void CBaseChooserDlg::OnRemoveAll() { Move(m_pRight, m_pLeft, true, m_pRemoveAll); }

void CBaseChooserDlg::OnListChange() { UpdateButtons(); }
