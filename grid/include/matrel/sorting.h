// Sorting a grid. A grid never reorders its rows itself: every sort (the
// column menu's, a click on a column header, the sort dialog, "No Sorting",
// a stored layout) becomes a list of keys that the grid hands with its
// filter to the provider's view. The grid puts COLEDBSortImp in place of
// the kit's sort implementation, so that whatever the kit sorts takes the
// same road.
#pragma once

#include <Matrel/Matrel_export.h>
#include <gridkit/model/sortimp.h>
#include <matrel/filter.h>
#include <mfc/controls.h>
#include <mfc/dialog.h>

class COLEMatrel;

// The sort dialog: three keys, each a column and an order.
inline constexpr UINT IDD_SORT = 1003;
inline constexpr int IDC_SORT_FIELD1 = 1000;
inline constexpr int IDC_SORT_ORDER1 = 1001; // "Ascending"; its group's second button is "Descending"
inline constexpr int IDC_SORT_FIELD2 = 1002;
inline constexpr int IDC_SORT_ORDER2 = 1003;
inline constexpr int IDC_SORT_FIELD3 = 1004;
inline constexpr int IDC_SORT_ORDER3 = 1005;
inline constexpr int IDC_SORT_DESCENDING1 = 1006;
inline constexpr int IDC_SORT_DESCENDING2 = 1007;
inline constexpr int IDC_SORT_DESCENDING3 = 1008;
// "<None>", the key that is no key.
inline constexpr UINT IDS_SORT_NONE = 1012;

// The kit's sort requests of a COLEMatrel, turned into the grid's keys.
class MATREL_API COLEDBSortImp : public CGXAbstractGridSortImp {
public:
    void SortCols(CGXGridCore* grid, const CGXRange& range, CGXSortInfoArray& sortInfo, UINT flags) override;
    // The keys of the sort information's bound columns, in order, applied
    // with the grid's filter; none removes the sort. Nothing when the
    // grid cannot sort.
    void SortRows(CGXGridCore* grid, const CGXRange& range, CGXSortInfoArray& sortInfo, UINT flags) override;
    int CompareRows(CGXGridCore* grid, ROWCOL row1, ROWCOL row2, const CGXSortInfoArray& sortInfo) override;
    int CompareCols(CGXGridCore* grid, ROWCOL col1, ROWCOL col2, const CGXSortInfoArray& sortInfo) override;
    void GetSortKey(CGXGridCore* grid, ROWCOL row, ROWCOL col, const CGXSortInfo& info, CString& key) override;
    void BeginSort(CGXGridCore* grid) override;
    void EndSort(CGXGridCore* grid) override;
    int CompareKeys(const CGXSortInfo& info, const CString& key1, const CString& key2) override;
    int GetSortType(CGXGridCore* grid, ROWCOL row, ROWCOL col) override;
    void ApplyRowOrder(CGXGridCore* grid, const CGXRange& range, const CRowColArray& order, UINT flags) override;
    void ApplyColOrder(CGXGridCore* grid, const CGXRange& range, const CRowColArray& order, UINT flags) override;
    // A click on a column header (row 0, from column 1) while the grid
    // sorts on header clicks: that column alone becomes the sort,
    // ascending, or the other way round when it was a key already.
    BOOL OnClickedHeader(CGXGridCore* grid, ROWCOL row, ROWCOL col, UINT flags) override;
};

class MATREL_API CItemComboBox : public CComboBox {
public:
    CItemComboBox();
    ~CItemComboBox() override;
};

// Edits up to three keys of a sort: OK rewrites the keys from what the
// three rows show ("<None>" rows are left out), Cancel leaves them as they
// were.
class MATREL_API CSortDlg : public CDialog {
public:
    CSortDlg(COLEMatrel* grid, CSortArray* sort, CWnd* parent);
    ~CSortDlg() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    COLEMatrel* m_pGrid;
    CSortArray* m_pSort;
    // 0 "Ascending", 1 "Descending", per key.
    int m_nOrder[3] = {0, 0, 0};
    CItemComboBox m_field[3];

protected:
    DECLARE_MESSAGE_MAP()
};
