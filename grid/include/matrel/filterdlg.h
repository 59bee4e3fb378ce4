// The filter dialog: the user edits a filter as tabbed pages, one page per
// alternative, each a small grid of the alternative's conditions with the
// columns Field, Operation and Value. The first tab reads "Filter By", the
// others "Or"; every row after the first carries "And". A field offers only
// the operators and the value cell its type allows: "=" and "<>" with a
// list of the texts for an enumerated field, a fixed "=" with a check box
// for a boolean one, a date-time cell for dates and times, and text
// otherwise. One empty page always trails the others, so a new alternative
// is typed there; it is never read.
//
// The grid flavour edits a grid's filter over its rowset's columns; the
// mixin flavour edits the filter of an object that is no OLE DB grid over
// its column list, with the operators an ADO filter text can say. The
// conditions a filter link put into the filter are kept out of the pages
// and put back into every alternative by Apply Filter and by OK, so that a
// linked grid keeps its master's narrowing. Numbers are stored in English
// notation and shown in the user's; an enumerated field stores its code.
#pragma once

#include <Matrel/Matrel_export.h>
#include <gridkit/model/style.h>
#include <matrel/basegrid.h>
#include <matrel/filter.h>
#include <memory>
#include <mfc/collections.h>
#include <mfc/dialog.h>

class CCompareOpsBase;
class CFilterDlg;
class CGXTabWnd;
class COLEMatrel;

inline constexpr UINT IDD_FILTER = 1004;
inline constexpr int IDC_FILTER_TABS = 1000;
inline constexpr int IDC_FILTER_CLEAR = 1040;
inline constexpr int IDC_FILTER_APPLY = 1041;
inline constexpr UINT IDS_FILTER_FIRSTPAGE = 5972; // "Filter By"
inline constexpr UINT IDS_FILTER_ORPAGE = 5973; // "Or"
inline constexpr UINT IDS_FILTER_AND = 5974; // "And"
inline constexpr UINT IDS_FILTER_FIELD = 5975;
inline constexpr UINT IDS_FILTER_OPERATION = 5976;
inline constexpr UINT IDS_FILTER_VALUE = 5977;
inline constexpr UINT IDS_FILTER_TITLE = 5982; // "Filter:"

// One page: column 1 the field, 2 the operation, 3 the value.
class MATREL_API CFilterGridWnd : public CBaseGrid {
public:
    explicit CFilterGridWnd(CFilterDlg* dlg);
    ~CFilterGridWnd() override;

    // Enter never reaches the dialog from a page.
    BOOL PreTranslateMessage(MSG* msg) override;

    // The row's operation and value cells as the field's type wants them;
    // only for column 1 and a field from 1 on.
    void SetupRow(ROWCOL row, ROWCOL col, short field);
    // The field of a description (negative or 0 for none) and back.
    short GetFieldFromDescription(const CString& description);
    CString GetDescriptionFromField(short field);
    // A row "And" at the end; on the last page a new empty page follows.
    void AppendRow();

    CFilterDlg* m_pDlg;

protected:
    // The kit's hooks: the page's set-up, a changed cell, an ended edit.
    void OnGridInitialUpdate() override;
    void OnModifyCell(ROWCOL row, ROWCOL col) override;
    BOOL OnEndEditing(ROWCOL row, ROWCOL col) override;

    void OnInitialUpdate();
    void OnFieldSelChange(ROWCOL row, ROWCOL col);
    BOOL OnEndFieldEdit(ROWCOL row, ROWCOL col);
};

class MATREL_API CFilterDlg : public CDialog {
public:
    // The grid's filter, with the grid's columns.
    CFilterDlg(COLEMatrel* grid, CFilterArray& filter, CWnd* parent);
    // The mixin's filter, with its column list.
    CFilterDlg(NonOLEMatrelMixin* mixin, CFilterArray& filter, CWnd* parent);
    ~CFilterDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

    // The caller's filter from every page but the trailing empty one.
    void StoreFilter();
    // Back to one empty page; the caller's filter stays until it is stored.
    void ClearFilterPages();
    // Destroys the pages from `from` on (1: the first page stays).
    void DeleteGrids(short from);
    // The link conditions set aside at the opening, into every alternative.
    void ApplyLinks();

    int GetPageCount() const { return static_cast<int>(m_pages.GetSize()); }
    CFilterGridWnd* GetPage(int index) const { return m_pages.GetAt(index); }
    CGXTabWnd* GetTabWnd();

    COLEMatrel* m_pGrid = nullptr;
    CFilterArray* m_pFilter;
    CFilterArray m_linkFilter;
    NonOLEMatrelMixin* m_pMixin = nullptr;
    CGridColumnList m_columns;
    CCompareOpsBase* m_pCompareOps;

    CGXStyle m_styleField;
    CGXStyle m_styleOpEqual;
    CGXStyle m_styleOpBool;
    CGXStyle m_styleOpOrdered;
    CGXStyle m_styleOpText;
    CGXStyle m_styleValueBool;
    CGXStyle m_styleValueList;
    CGXStyle m_styleValueDate;
    CGXStyle m_styleValueTime;
    CGXStyle m_styleValueDateTime;

protected:
    friend class CFilterGridWnd;

    void DoDataExchange(CDataExchange* dx) override;
    void OnApplyFilter();
    void OnClearFilter();
    void AddFilterPage();
    BOOL IsLastPage(CFilterGridWnd* page);
    DECLARE_MESSAGE_MAP()

    CArray<CFilterGridWnd*, CFilterGridWnd*> m_pages;

private:
    // The choice list of the field cells, in byte order.
    CString FieldChoices();
    // The field's OLE DB type; 0 when unknown.
    WORD FieldType(short field);
    // Whether the grid shows the field through an enumeration lookup.
    BOOL HasLookup(short field);
    CString OpChoices(std::initializer_list<DWORD> ops, bool skipEmpty);
};
