// The sort dialog and its combo boxes.
#include <matrel/sorting.h>

#include <algorithm>
#include <matrel/matrel.h>
#include <matrel/oledbparam.h>

namespace {

// One index ties a field box, its order radios and a sort key together, so both tables must keep
// the same order and the length 3 that the loops use.
constexpr int kFieldIds[3] = {IDC_SORT_FIELD1, IDC_SORT_FIELD2, IDC_SORT_FIELD3};
constexpr int kOrderIds[3] = {IDC_SORT_ORDER1, IDC_SORT_ORDER2, IDC_SORT_ORDER3};

// The item of the combo box whose data is the field; -1 when none.
int FindField(CComboBox& combo, short field)
{
    for (int i = 0; i < combo.GetCount(); ++i)
        if (static_cast<int>(combo.GetItemData(i)) == field)
            return i;
    return -1;
}

} // namespace

CItemComboBox::CItemComboBox() = default;
CItemComboBox::~CItemComboBox() = default;

BEGIN_MESSAGE_MAP(CSortDlg, CDialog)
END_MESSAGE_MAP()

CSortDlg::CSortDlg(COLEMatrel* grid, CSortArray* sort, CWnd* parent)
    : CDialog(IDD_SORT, parent), m_pGrid(grid), m_pSort(sort)
{
}

CSortDlg::~CSortDlg() = default;

void CSortDlg::DoDataExchange(CDataExchange* pDX)
{
    // The base call comes first, then each pass binds the combo box before the radio group.
    // DDX_Radio needs the id of the group's first button and exchanges a zero-based index.
    CDialog::DoDataExchange(pDX);
    for (int k = 0; k < 3; ++k) {
        DDX_Control(pDX, kFieldIds[k], m_field[k]);
        DDX_Radio(pDX, kOrderIds[k], m_nOrder[k]);
    }
}

BOOL CSortDlg::OnInitDialog()
{
    // Keys after the third are not shown, and OnOK empties the array first: a sort of five keys
    // comes back with three at most.
    const int shown = static_cast<int>(std::min<INT_PTR>(3, m_pSort->GetSize()));
    for (int k = 0; k < shown; ++k)
        m_nOrder[k] = m_pSort->GetAt(k).m_dwOrder == 1 ? 1 : 0;
    // The orders are set before this call because it runs UpdateData(FALSE), which checks the
    // radios and attaches the combo boxes. Filling the boxes any earlier would have no window to
    // work on.
    CDialog::OnInitDialog();

    CString none;
    none.LoadString(IDS_SORT_NONE);
    COLEDBParam* param = m_pGrid->GetOLEDBParam();
    const int bound = m_pGrid->GetBoundColCount();
    for (CItemComboBox& combo : m_field) {
        combo.SetItemData(combo.AddString(none), static_cast<DWORD_PTR>(-1));
        // With bookmarks field 0 is left out: 4 bound columns offer fields 1 to 3, otherwise 0 to
        // 3.
        for (int f = param && param->HasBookmarks() ? 1 : 0; f < bound; ++f) {
            const ROWCOL col = m_pGrid->GetColFromField(static_cast<short>(f));
            if (m_pGrid->IsSystemCol(col))
                continue;
            combo.SetItemData(combo.AddString(m_pGrid->GetColumnDescription(col)), static_cast<DWORD_PTR>(f));
        }
        combo.SetCurSel(0);
    }
    // A key whose field is not offered leaves its box on the first item.
    for (int k = 0; k < shown; ++k) {
        const int item = FindField(m_field[k], m_pSort->GetAt(k).m_nField);
        if (item >= 0)
            m_field[k].SetCurSel(item);
    }
    return TRUE;
}

void CSortDlg::OnOK()
{
    // The base call reads the radios into m_nOrder; if the dialog has not ended, the caller's keys
    // stay as they were.
    CDialog::OnOK();
    if (!IsEnded())
        return;
    m_pSort->RemoveAll();
    for (int k = 0; k < 3; ++k) {
        const int item = m_field[k].GetCurSel();
        if (item < 0)
            continue;
        const int field = static_cast<int>(m_field[k].GetItemData(item));
        // The "none" item's data comes back as -1. Skipped boxes leave no gap: none, field 4, none
        // gives one key.
        if (field < 0)
            continue;
        CSortEntry key(static_cast<short>(field), m_nOrder[k] == 1 ? 1 : 0);
        m_pSort->Add(key);
    }
}
