/*
 * Runs a dialog that moves link names between two list boxes, the targets the grid could link to
 * and those it links to now. OnInitDialog fills both lists from the grid, and OnAdd and OnRemove
 * only move strings between them through MoveSelected. The grid changes in OnOK alone, so
 * cancelling leaves its links as they were.
 */
#include <matrel/filterlinkdlg.h>

#include <matrel/matrel.h>
#include <mfc/doc.h>
#include <vector>

BEGIN_MESSAGE_MAP(CFilterLinkDlg, CDialog)
ON_BN_CLICKED(IDC_LINK_ADD, OnAdd)
ON_BN_CLICKED(IDC_LINK_REMOVE, OnRemove)
ON_LBN_DBLCLK(IDC_LINK_AVAILABLE, OnAdd)
ON_LBN_DBLCLK(IDC_LINK_TARGET, OnRemove)
ON_LBN_SELCHANGE(IDC_LINK_AVAILABLE, OnSelChange)
ON_LBN_SELCHANGE(IDC_LINK_TARGET, OnSelChange)
END_MESSAGE_MAP()

CFilterLinkDlg::CFilterLinkDlg(COLEMatrel* grid, CWnd* parent) : CDialog(IDD_FILTER_LINK, parent), m_pGrid(grid) {}

void CFilterLinkDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDC_LINK_AVAILABLE, m_listAvailable);
    DDX_Control(pDX, IDC_LINK_TARGET, m_listTarget);
    DDX_Control(pDX, IDC_LINK_REMOVE, m_btnRemove);
    DDX_Control(pDX, IDC_LINK_ADD, m_btnAdd);
}

BOOL CFilterLinkDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches the list and button members. The code
    // below uses them, so it has to come after.
    CDialog::OnInitDialog();
    CWnd* window = m_pGrid->GridWnd();
    if (auto* view = dynamic_cast<CView*>(window); view && view->GetDocument())
        m_strName = view->GetDocument()->GetTitle();
    else if (window)
        window->GetWindowText(m_strName);
    COLEMatrel::ExtractName(m_strName);
    CString caption;
    caption.LoadString(IDS_LINK_SOURCE);
    SetWindowText(caption + "   " + m_strName);

    FillAvailableList();
    m_listTarget.ResetContent();
    for (int i = 0; i < m_pGrid->GetLinkTargetCount(); ++i)
        m_listTarget.AddString(m_pGrid->GetLinkTargetName(i));
    EnableButtons();
    return TRUE;
}

void CFilterLinkDlg::FillAvailableList()
{
    m_listAvailable.ResetContent();
    // Held as the base type so that it compares directly with the pointers from GetLink. The grid
    // itself, links it already feeds and links it rejects are left out.
    CContextLink* own = m_pGrid;
    for (int i = 0; i < CContextLink::GetLinkCount(); ++i) {
        CString name = CContextLink::GetListLinkName(i);
        if (CContextLink::GetLink(i) != own && !own->IsSourceFor(name) && own->IsPossibleTarget(i))
            m_listAvailable.AddString(name);
    }
}

void CFilterLinkDlg::EnableButtons()
{
    // GetSelCount gives LB_ERR, which is -1, for a single-selection list, so only a count above
    // zero enables the button.
    m_btnAdd.EnableWindow(m_listAvailable.GetSelCount() > 0);
    m_btnRemove.EnableWindow(m_listTarget.GetSelCount() > 0);
}

void CFilterLinkDlg::MoveSelected(CListBox& from, CListBox& to, CButton& button)
{
    std::vector<int> selected;
    for (int i = 0; i < from.GetCount(); ++i)
        if (from.GetSel(i) > 0) {
            CString name;
            from.GetText(i, name);
            to.AddString(name);
            selected.push_back(i);
        }
    // Deletes from the highest index down, because each deletion shifts the later rows. With 1 and
    // 3 selected, removing 1 first would turn 3 into 2.
    for (auto index = selected.rbegin(); index != selected.rend(); ++index)
        from.DeleteString(static_cast<UINT>(*index));
    // The source list has no selection left, so EnableButtons is about to disable this button. The
    // focus moves to OK first, or the keyboard would be left on a disabled control.
    if (CWnd::GetFocus() == &button)
        GotoDlgCtrl(&m_btnOK);
    EnableButtons();
}

void CFilterLinkDlg::OnAdd() { MoveSelected(m_listAvailable, m_listTarget, m_btnAdd); }

void CFilterLinkDlg::OnRemove() { MoveSelected(m_listTarget, m_listAvailable, m_btnRemove); }

void CFilterLinkDlg::OnSelChange() { EnableButtons(); }

void CFilterLinkDlg::OnOK()
{
    // Clearing first drops the targets the user took out. The list then supplies the full new set
    // by name.
    m_pGrid->RemoveAllLinkTargets();
    for (int i = 0; i < m_listTarget.GetCount(); ++i) {
        CString name;
        m_listTarget.GetText(i, name);
        m_pGrid->AddLinkTarget(name);
    }
    CDialog::OnOK();
}
