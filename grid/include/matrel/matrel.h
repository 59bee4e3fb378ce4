// The grid over one OLE DB rowset: a browser grid of the kit whose rows are
// the records of its rowset object (a COLEDBParam, which the kit keeps as
// the grid's parameter object and deletes with it) and whose columns are
// the rowset's bound fields followed by the unbound and foreign columns the
// program adds. The grid never writes to the rowset: cells are not edited,
// nothing is appended, and rows it inserts, removes or moves change only
// its own display. Every sort and filter goes through ApplyFilter to the
// provider's view.
//
// Fields are signed 16-bit numbers: 0 to B-1 the rowset's bound columns in
// binding order (field 0 the bookmark when there is one), B and above the
// added ones. Column 0 holds the row headers, row 0 the column headers. A
// column is named by the provider's column name ("statics.firmId"),
// "<<RowHeader>>" for column 0, "<<Bookmark>>" for the bookmark field and
// its header text for an added column; the header shows the description.
// The extra value of a cell (the raw value of a looked-up enumeration) is
// its style's item value (ItemDataPtr).
//
// A view or window joins the grid with a window; it gives the link text
// (ChangeLinkText) that the link base leaves open.
#pragma once

#include <Matrel/Matrel_export.h>
#include <gridkit/model/browsergrid.h>
#include <gridkit/model/style.h>
#include <matrel/colorfilter.h>
#include <matrel/contextlink.h>
#include <matrel/filter.h>
#include <matrel/flashrow.h>
#include <matrel/sharedgrid.h>
#include <mfc/collections.h>
#include <mfc/cstring.h>
#include <mfc/geometry.h>
#include <oledb/consumer.h>

class CAlert;
class CCmdUI;
class CValueColorList;
class CDocument;
class CExcelLink;
class CForeignColumn;
class CMenu;
class COLEDBParam;
class CView;
class CWnd;
class SECPersistentTreeNode;
class SECPTNFactory;
struct IColumnsInfo;

class MATREL_API COLEMatrel : public CGXBrowserGrid, public CSharedGrid, public CContextLink {
public:
    COLEMatrel(CWnd* gridWnd, CDocument* document, BOOL viewContext);

    // Overrides of the kit, in the kit's order.
    ~COLEMatrel() override;
    void OnGridInitialUpdate() override;
    void OnGridUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
    BOOL GetStyleRowCol(ROWCOL row, ROWCOL col, CGXStyle& style, GXModifyType mode = gxCopy, int type = 0) override;
    const CGXStyle& LookupStyleRowCol(ROWCOL row, ROWCOL col) override;
    // Rows the grid inserts, removes, moves or sorts change its display
    // only, never the rowset: each is the plain grid core's.
    BOOL StoreInsertRows(ROWCOL row, ROWCOL count) override;
    BOOL StoreRemoveRows(ROWCOL fromRow, ROWCOL toRow) override;
    BOOL StoreMoveRows(ROWCOL fromRow, ROWCOL toRow, ROWCOL destRow) override;
    BOOL SortRows(const CGXRange& range, CGXSortInfoArray& sortInfo, UINT flags = GX_UPDATENOW) override;
    BOOL StoreMoveDataRows(const CGXRange& rows, const CRowColArray& order) override;
    BOOL OnSelDragColsDrop(ROWCOL fromCol, ROWCOL toCol, ROWCOL destCol) override;
    // A single system column keeps its width.
    BOOL SetColWidth(ROWCOL fromCol, ROWCOL toCol, int width, UINT flags = GX_UPDATENOW) override;
    // System columns keep their hidden state.
    BOOL HideCols(ROWCOL fromCol, ROWCOL toCol, BOOL hide = TRUE, const BOOL* hideArray = nullptr,
                  UINT flags = GX_UPDATENOW) override;
    // Only the header row's height can be dragged.
    BOOL OnTrackRowHeightStart(ROWCOL row) override;
    BOOL OnFindNext(LPCSTR text, BOOL next, BOOL matchCase) override;
    BOOL SetCurrentCell(ROWCOL row, ROWCOL col, UINT flags = GX_SCROLLINVIEW | GX_UPDATENOW) override;
    BOOL ProcessKeys(CWnd* sender, UINT message, UINT key, UINT repeatCount = 1, UINT flags = 0) override;
    // No cell is ever edited.
    BOOL OnStartEditing(ROWCOL row, ROWCOL col) override;
    void OnMovedCurrentCell(ROWCOL row, ROWCOL col) override;
    BOOL OnRButtonClickedRowCol(ROWCOL row, ROWCOL col, UINT flags, CPoint point) override;
    BOOL OnLButtonHitRowCol(ROWCOL hitRow, ROWCOL hitCol, ROWCOL dragRow, ROWCOL dragCol, CPoint point, UINT flags,
                            WORD hitState) override;
    BOOL OnMButtonHitRowCol(ROWCOL hitRow, ROWCOL hitCol, ROWCOL dragRow, ROWCOL dragCol, CPoint point, UINT flags,
                            WORD hitState) override;
    BOOL OnRButtonHitRowCol(ROWCOL hitRow, ROWCOL hitCol, ROWCOL dragRow, ROWCOL dragCol, CPoint point, UINT flags,
                            WORD hitState) override;
    BOOL OnDndCacheGlobalData(CGXNoOleDataSourceProxy* source, const CGXRangeList& selected, ROWCOL& dragRowExt,
                              ROWCOL& dragColExt) override;
    BOOL OnDndQueryAcceptData(CGXNoOleDataObjectProxy* data) override;
    BOOL OnGridDrop(CGXNoOleDataObjectProxy* data, DWORD effect, CPoint point) override;
    void DndDrawMoveRect(CPoint point, BOOL eraseOld, BOOL drawNew) override;
    // The rowset object's, with the same arguments.
    void OnTestGridDimension(ROWCOL lastRow, ROWCOL lastCol) override;
    // The kit routes no settings, focus or timer message of its own; the
    // grid's views and windows hand them on here.
    virtual BOOL OnGridWinIniChange(LPCSTR section);
    virtual BOOL OnGridKillFocus(CWnd* newWnd);
    virtual BOOL OnGridTimer(UINT_PTR id);
    // FALSE: the grid writes nothing to its rowset.
    BOOL CanUpdate() override;
    BOOL CanAppend() override;
    // The rowset object's count.
    LONG OnGetRecordCount() override;
    // The rowset object moves to the row's record.
    BOOL MoveTo(ROWCOL row) override;
    // Rows keep the rowset's order.
    ROWCOL GetRowIndex(ROWCOL row) override;
    BOOL OnLoadCellStyle(ROWCOL row, ROWCOL col, CGXStyle& style, LPCSTR existing) override;

    // The grid's own operations, in this order.
    virtual void HideGrid();
    // The rowset shown; both need the rowset object, which exists from the
    // initial update on.
    virtual ATL::CRowset* GetRowset();
    virtual void CloseRowset();
    virtual BOOL IsRowsetOpen();
    // Binds the rowset's columns, sets up the grid's columns from them and
    // shows its rows.
    virtual void AttachRowset(IRowset* rowset);
    virtual BOOL SaveTableDefaultInfo(SECPersistentTreeNode* node, SECPTNFactory& factory);
    virtual BOOL LoadTableDefaultInfo(SECPersistentTreeNode* node);
    virtual BOOL SaveWorkspaceInfo(SECPersistentTreeNode* node, SECPTNFactory& factory);
    virtual BOOL LoadWorkspaceInfo(SECPersistentTreeNode* node);
    // FALSE here; the framework's views keep layouts.
    virtual BOOL SaveDefaultLayout();
    virtual BOOL RestoreDefaultLayout();
    // The field a column shows; -1 (no field) for column -1, so that a name
    // no column bears never turns into a field.
    virtual short GetFieldFromCol(ROWCOL col);
    // The first column showing the field; GX_INVALID when none does.
    virtual ROWCOL GetColFromField(short field);
    // The first column after `after` (-1: from column 0) whose short name
    // is `name`; -1 when none.
    virtual int FindColumnByShortName(LPCSTR name, int after);
    // Makes the row's record current with its data fetched.
    virtual BOOL MoveToGetData(ROWCOL row);
    virtual BOOL IsRowVisible(ROWCOL row);
    virtual void OnRemoveRow(ROWCOL row);
    virtual void OnInsertRow(ROWCOL row, int* rowHeights);
    virtual void OnInsertRow(ROWCOL row);
    virtual void OnUpdateRow(ROWCOL row);
    // The rowset changed as a whole: cached records, flashing rows, the
    // current cell and the selection go.
    virtual void OnUpdateRowset();
    virtual void OnPostUpdateRowset();
    virtual void OnUpdateFinished();
    // The provider is about to change (and has changed) a row.
    virtual void BeforeRowChange(DBREASON reason, HROW row);
    virtual void AfterRowChange(DBREASON reason, HROW row);
    virtual BOOL CanSort();
    virtual BOOL CanFilter();
    virtual BOOL CanQuickFilter();
    virtual BOOL CanAlert();
    virtual BOOL IsSorted();
    virtual BOOL IsSorted(ROWCOL col, CGXSortInfo::SortOrder& order);
    virtual BOOL IsFiltered();
    virtual BOOL IsAlert();
    BOOL StoreCurrentCell(BOOL store, ROWCOL row, ROWCOL col) override;
    virtual BOOL CanFilterColor();
    virtual BOOL CanFilterFieldColor(WORD field);
    virtual void DisableFilterFieldColor(WORD field);
    virtual void DefaultColors();
    // The sort with the current filter, the filter with the current sort,
    // or both, through the rowset object and the provider's view.
    virtual BOOL ApplyFilter(CSortArray& sort);
    virtual BOOL ApplyFilter(CFilterArray& filter);
    virtual BOOL ApplyFilter(CFilterArray& filter, CSortArray& sort);
    virtual void OnInsertFlashRow(CFlashRow* flashRow, ROWCOL row);
    virtual void OnInsertFlashRow(ATL::CBookmark<0>& bookmark, ROWCOL row);
    virtual void OnUpdateFlashRow(CFlashRow* flashRow, ROWCOL row);
    virtual void OnUpdateFlashRow(ATL::CBookmark<0>& bookmark, ROWCOL row);
    virtual void BeforeUpdateRow(ROWCOL row);

protected:
    // One column per bound field, its header the field's description.
    virtual void InitColumns();
    // The program's views add their unbound columns here.
    virtual void InitUnboundCols();
    // The base style, value type and width in characters of a column of
    // the provider's type; a type without one is not supported (thrown).
    virtual void OnInitColInfo(WORD type, DWORD size, CGXStyle& style);
    // The program's views fill their unbound cells; here "undefined".
    virtual void GetUnboundStyle(short field, ROWCOL row, CGXStyle& style);
    virtual void GetUnboundStyleFromColumn(short field, ROWCOL col, CGXStyle& style);
    // The value colour rules over a cell: the whole column's, the row's,
    // then the cell's own, each later one winning.
    void ResetStyleColor(WORD field, ROWCOL row, ROWCOL col, CGXStyle& style);
    void ResetRowStyleColor(ROWCOL row, CFieldColorFilter& rule, CGXStyle& style);
    void ResetColumnStyleColor(ROWCOL col, CFieldColorFilter& rule, CGXStyle& style);

public:
    virtual BOOL DoContextMenu(CPoint point);
    virtual CMenu* GetGridContextMenu();
    virtual CMenu* GetColumnContextMenu();
    virtual CMenu* GetCellContextMenu();

    // From the link base: the grid's side of links.
    void OnLinkNotify(CClipBoardOb& record) override;
    void NotifyTargets() override;
    void GetLinkKeyNames(CStringArray& names) override;
    void GetLinkColNames(CStringArray& names) override;

    // The spreadsheet link: command 5967 switches it on and off; a link
    // object is made when the grid has none that answers; linked means
    // its sheet still answers. The whole sheet is written again when the
    // rowset has been read again.
    void OnExcelLink();
    void CreateExcelView();
    BOOL IsLinked();
    void RewriteExcelLink();

protected:
    // Columns that move or hide end the link, which cannot follow them.
    void EndExcelLinkForColumns();

public:
    // The rowset object; null before the initial update.
    COLEDBParam* GetOLEDBParam() const;

    // Added columns; each answers the new column's field.
    int AddUnboundField(const CString& title);
    int InsertUnboundField(ROWCOL col, const CString& title);
    BOOL IsUnboundColumn(ROWCOL col);
    BOOL IsUnboundField(int field);
    BOOL IsForeignColumn(ROWCOL col);
    BOOL IsForeignField(int field);
    // B, the rowset object's count of bound fields.
    int GetBoundColCount();
    int GetUnboundColCount();
    ROWCOL GetRowFromRecord(long record);
    // The grid row of a row handle or a bookmark; GX_INVALID (all bits set)
    // when its record is negative (the filter hides it).
    ROWCOL GetRowFromHROW(HROW row);
    ROWCOL GetRowFromBookmark(const ATL::CBookmark<0>& bookmark);
    // The bookmark of the row's record.
    void GetBookmarkFromRow(ROWCOL row, ATL::CBookmark<0>& bookmark);

    // Finding rows in the rowset itself, through the provider: the record
    // of the next row after the bookmark (none: from the rowset's next fetch
    // position, from that row on when fromStart) whose field's value begins
    // with the text; -1 when none.
    long FindNext(DWORD bookmarkLength, BYTE* bookmark, int field, const char* text, BOOL down, BOOL matchCase,
                  BOOL fromStart);
    // The row found after the row in the column's field; 0 when none.
    ROWCOL FindNext(ROWCOL row, ROWCOL col, const char* text, BOOL down, BOOL matchCase);
    // One typed character (8: backspace) of the search that jumps to the
    // first row whose text column begins with what was typed; FALSE when
    // the current cell is not in a text column.
    BOOL DoIncrementalSearch(char c);
    // The character a key makes now, when it is one from 0x20 to 0x7E;
    // else 0.
    char TranslateVKeyToAscii(UINT key);

    // Cell values as the program reads them. A numeric cell answers its
    // number without separators, with a point; a name is matched exactly.
    // Nothing matching gives "", 0.0 and -1.
    CString GetValue(ROWCOL row, ROWCOL col);
    CString GetValue(ROWCOL row, const char* name);
    double GetDoubleValue(ROWCOL row, ROWCOL col);
    double GetDoubleValue(ROWCOL row, const char* name);
    // The raw enumerated value of a looked-up cell; -1 for any other.
    int GetExtraValue(ROWCOL row, ROWCOL col);
    int GetExtraValue(ROWCOL row, const char* name);

    // Column names and lookups; a column of -1 means none.
    CString GetColumnName(ROWCOL col);
    CString GetShortColumnName(ROWCOL col);
    CString GetColumnDescription(ROWCOL col);
    int FindColumnByName(LPCSTR name, int after);
    int FindColumnByDescription(LPCSTR description, int after);
    short FindFieldByName(CString name);
    short FindFieldByShortName(CString name);
    // Cuts the text before its first ':'.
    static void ExtractName(CString& text);
    // The title of the document the grid shows, without the window number.
    CString GetMyName();
    // Fills `descriptions` with one text per column: its description from
    // the columns rowset, else its name. FALSE when only names were found.
    static BOOL ReadColumnDescriptions(IColumnsInfo* columnsInfo, CStringArray& descriptions);

    // The columns (rows) from 0 to the count - 1 that are not hidden.
    ROWCOL GetVisibleColCount();
    ROWCOL GetVisibleRowCount();

    // System columns: the program hides them for good, by name.
    BOOL IsSystemCol(ROWCOL col);
    BOOL HideSystemCol(ROWCOL col, BOOL hide);
    void MarkAsSystemCol(ROWCOL col);
    BOOL UnMarkAsSystemCol(ROWCOL col);

    // Sorting: the kit's sort requests become the grid's keys (the
    // constructor installs it); the column menu's two sorts by the current
    // cell's column, "No Sorting" and the sort dialog.
    void ImplementOLEDBSort();
    void OnColSortAscending();
    void OnColSortDescending();
    void OnNoSort();
    void OnSort();

    // The column commands.
    void OnColHide();
    void OnColSizeToContent();
    void OnColFreeze();
    void OnUpdateColFreeze(CCmdUI* cmdUI);
    void OnSizeToContent();
    void OnShrinkWindow();

    // The filter, alert, column and colour commands. Each filter change
    // goes through ApplyFilter with the current sort; a cancelled dialog
    // changes nothing.
    void OnQuickFilter();
    void OnFilter();
    // A link target keeps the conditions its source set.
    void OnNoFilter();
    // Every linked window's title follows the new targets, which hear of
    // the current row at once.
    void OnFilterLink();
    void OnColumns();
    void OnAlert();
    void OnColColour();
    void OnUpdateColColour(CCmdUI* cmdUI);
    void OnColorSelectedColumn(ROWCOL col);
    void OnColorMultiColumn();
    // The field's rules into the list: their values added, their colours,
    // flags and operators taken.
    void mergeValueColors(CFieldColorFilter& rules, CValueColorList& list);
    // A foreign (unbound) field's distinct non-empty texts, in row order.
    void GetUniqueForeignColumnValues(WORD field, CValueColorList& list);
    void GetUniqueUnboundValues(WORD field, CValueColorList& list);

    // The selected rows (columns) without the header row (column 0).
    int GetSelectedRowsNoHeader(CDWordArray& rows, BOOL rangeRowsOnly, BOOL canUseCurrentCell);
    int GetSelectedColsNoHeader(CDWordArray& cols, BOOL rangeColsOnly, BOOL canUseCurrentCell);
    BOOL MultiRowSelect();
    BOOL MultiColSelect();
    BOOL IsCellInHeaderRow();

    // The foreign column registered for a field; null for none.
    CForeignColumn* GetForeignColumn(int field);
    // A column titled `title` showing, for each row, the value column of
    // the rowset's row whose key column equals the row's `localField`;
    // names match exactly. The new column's field, or -1 when the grid has
    // no such field or the rowset no such columns (nothing is added).
    int AddForeignColumn(IRowset* rowset, LPCSTR localField, LPCSTR keyColumn, LPCSTR valueColumn, LPCSTR title);

    // Cell styles: a bound field's from the rowset object, a foreign
    // field's from its lookup.
    void GetBoundStyle(int field, CGXStyle& style);
    void GetForeignColumnStyle(int field, CGXStyle& style);
    // Over the whole column, redrawn.
    void SetColBaseStyle(ROWCOL col, CGXStyle& style);
    // The field's column takes its bound style on the given base style.
    void ResetBoundStyle(int field, WORD baseStyle);
    // The grid's own date-time base style takes the user's current format.
    void OnDateTimeChange();
    // The row flashes as an inserted or updated row does.
    void FlashRow(ROWCOL row);
    // With the row count shown, the document's title leads with the count
    // of rows shown, once it changed.
    void UpdateRowDisplay();

    CAlert* GetAlert() const { return m_pAlert; }
    // The shared colours the grid's colours dialog offers, by the string
    // ids of their names, in the order they were registered.
    void RegisterColor(UINT id);
    const CUIntArray& GetColorEntries() const { return m_colorEntries; }
    // The value colour rules the grid colours its cells by.
    CFieldColorFilterArray& GetFieldColorFilters() { return m_FieldColorFilters; }

    // The registered format of dragged and linked rows ("CF_OLEMATREL").
    static UINT m_clipformat;
    // Set by the framework from its command line.
    static BOOL m_bSuperMode;

protected:
    // The shared colours go into the flash style.
    friend class CSharedGrid;
    // A link that ends clears the grid's pointer to it.
    friend class CExcelLink;

    CDocument* m_pDocument;
    BOOL m_bViewContext;

    BOOL m_bFollowNewRows = TRUE;
    CFlashRowList m_FlashRows;
    CGXStyle m_flashStyle;
    CUIntArray m_colorEntries;
    CExcelLink* m_pExcelLink = nullptr;
    BOOL m_bShowRowCount = FALSE;
    DWORD m_dwLastRowCountShown = 0;
    CFieldColorFilterArray m_FieldColorFilters;
    CWordArray m_noColorFields;
    DWORD m_dwStoredRow = 0;
    DWORD m_dwStoredCol = 0;
    CString m_strSearch;
    DWORD m_dwLastSearchKey = 0;
    CGXStyle m_blankStyle;
    DWORD m_dwPendingChangeRow = 0xFFFFFFFF;
    BOOL m_bColorRulesAllowed = TRUE;
    CAlert* m_pAlert = nullptr;
};

// Tolerance tests for the program's numbers: within 1e-8.
MATREL_API BOOL NearZero(double x);
MATREL_API BOOL NearEqual(double a, double b);
