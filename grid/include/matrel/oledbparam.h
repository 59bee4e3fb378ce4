// The rowset object of a grid: the kit's browse parameter for an OLE DB
// rowset. It holds the base rowset the grid was opened on and the rowset
// shown, which is the base rowset itself or a view of it that the provider
// filters and sorts; it binds every column of the shown rowset into one row
// buffer, maps the kit's record numbers to rows and bookmarks and back,
// counts the records, turns bound values into cell styles, keeps a lookup
// per enumerated column and hands the provider's row notifications to the
// grid.
//
// A record is the 0-based position of a row in the shown rowset. No table
// of records is kept: each is worked out from the provider's positions when
// it is needed, from the exact position where the rowset offers it.
//
// Failures of the provider are thrown as OLEDB_Check throws them, to the
// caller, except in ApplyFilter, which shows them and answers FALSE.
#pragma once

#include <Matrel/Matrel_export.h>
#include <gridkit/model/browseparam.h>
#include <gridkit/model/style.h>
#include <matrel/enumrowset.h>
#include <matrel/filter.h>
#include <matrel/notify.h>
#include <matrel/rowbind.h>
#include <matrel/valuecolor.h>
#include <memory>
#include <mfc/collections.h>
#include <mfc/cstring.h>
#include <oledb/consumer.h>

class CForeignColumn;

class MATREL_API COLEDBParam : public CGXBrowseParam, public CRowsetNotify {
    DECLARE_SERIAL(COLEDBParam)
public:
    COLEDBParam();
    ~COLEDBParam() override;
    COLEDBParam(const COLEDBParam&) = delete;
    COLEDBParam& operator=(const COLEDBParam&) = delete;

    // The shown rowset and its one row accessor over the row binding. Its
    // current row's BSTR values are freed before the row gives way when the
    // accessor fetches on every move.
    class MATREL_API CShownRowset : public ATL::CAccessorRowset<ATL::CManualAccessor, ATL::CRowset> {
    public:
        explicit CShownRowset(COLEDBParam& owner) : m_owner(owner) {}
        void FreeRecordMemory() override;

    private:
        COLEDBParam& m_owner;
    };

    // Makes the record the current row; FALSE for a negative record and for
    // one past the end, whose search leaves the record count exact.
    virtual BOOL MoveToRecord(long record);
    // Records are known up to the one the grid's last row shows, counted in
    // steps, while the count is not known otherwise.
    virtual void TestGridDimension(ROWCOL lastRow, ROWCOL lastCol);
    // The number of records; 2147483647 when it cannot be known yet.
    virtual long GetRecordCount();
    // The current row into the row buffer (once per row); FALSE without one.
    virtual BOOL GetRowData();
    // The cell value and its attributes from the field's bound value.
    virtual void GetStyleFromBinding(UINT field, CGXStyle& style);
    // A new base rowset, shown unfiltered and unsorted.
    virtual void SetRowset(IRowset* rowset);
    virtual void CloseRowset();
    virtual void CloseFilterRowset();
    // The base rowset through a view filtered and sorted so; TRUE and both
    // kept on success. Any failure is shown to the user and answers FALSE.
    virtual BOOL ApplyFilter(CFilterArray& filter, CSortArray& sort);
    // The field's distinct non-empty texts, in ascending order (a lookup's
    // descriptions in its own order).
    virtual void GetUniqueFieldValues(WORD field, CValueColorList& list);
    // Forgets the record position.
    virtual void Reset();

    // What the archive holds beside the kit's: the filter.
    void Serialize(CArchive& ar) override;

    STDMETHOD(OnRowChange)
    (IRowset* pRowset, DBCOUNTITEM cRows, const HROW rghRows[], DBREASON eReason, DBEVENTPHASE ePhase,
     BOOL fCantDeny) override;
    STDMETHOD(OnRowsetChange)(IRowset* pRowset, DBREASON eReason, DBEVENTPHASE ePhase, BOOL fCantDeny) override;

    void SetFilterRowset(IRowset* rowset);
    CFilterArray& GetFilter() { return m_Filter; }
    CSortArray& GetSort() { return m_Sort; }

    void CreateBookmarkAccessor();
    void GetBookmarkFromHROW(HROW row, ATL::CBookmark<0>& bookmark);
    void GetBookmarkFromRecord(long record, ATL::CBookmark<0>& bookmark);
    // -1 for the null row.
    long GetRecordFromHROW(HROW row);
    // Thrown as E_FAIL when no row of the shown rowset carries the
    // bookmark, also when it would lie between two rows.
    long GetRecordFromBookmark(const ATL::CBookmark<0>& bookmark);
    BOOL TryFetchRowAtPosition(int position);
    // In range and flagged as a column of the table's key.
    BOOL IsKeyField(int field);

    void LoadValues(WORD field, CValueColorList& list, IRowset* rowset);
    // A view of the rowset sorted ascending on the field's column.
    CComPtr<IRowset> createSortedView(WORD field, IRowset* rowset);
    // The row's text (empty for none), added to the list when not empty;
    // the row is released. The text stays valid until the next call.
    const char* AddDataToList(IRowset* rowset, HACCESSOR accessor, HROW row, CValueColorList& list);
    void LoadReferencedValues(WORD field, CValueColorList& list);

    // The field table: one field per column of the shown rowset, field 0
    // the bookmark when there is one.
    ULONG GetColumnCount() const { return m_nColumns; }
    // Null for a field out of range.
    const DBCOLUMNINFO* GetColumnInfo(int field) const;
    CString GetColumnName(int field) const;
    BOOL HasBookmarks() const { return m_bHasBookmarks; }
    BOOL CanSort() const { return m_bCanSort; }
    BOOL CanFilter() const { return m_bCanFilter; }
    CStringArray& GetColumnDescriptions() { return m_ColumnDescriptions; }
    CEnumRowsetList& GetEnumRowsets() { return m_EnumRowsets; }
    CRowBind& GetRowBind() { return m_RowBind; }
    CShownRowset& GetRowset() { return m_Rowset; }
    IRowset* GetBaseRowset() const { return m_spBaseRowset; }
    BOOL IsAutoFetch() const { return m_bAutoFetch; }
    void SetAutoFetch(BOOL autoFetch) { m_bAutoFetch = autoFetch; }
    // The foreign column of a field; null for none or beyond the table.
    CForeignColumn* GetForeignColumn(int field) const;

    // Whether a zero in a floating-point or decimal column is shown.
    static BOOL m_bShowZeros;

    CEnumRowsetList m_EnumRowsets;
    CStringArray m_ColumnDescriptions;
    ULONG m_nColumns = 0;
    DBCOLUMNINFO* m_pColumnInfo = nullptr; // the provider's, task memory
    OLECHAR* m_pStringsBuffer = nullptr; // the provider's, task memory
    BOOL m_bHasBookmarks = FALSE;
    BOOL m_bCanSort = FALSE;
    BOOL m_bCanFilter = FALSE;
    // Kept by the grid's column set-up; emptied here when the rowset closes.
    CStringArray m_SystemCols;
    CArray<int, int> m_SystemColHidden;
    // Owned, by field; deleted when the rowset closes.
    CArray<CForeignColumn*, CForeignColumn*> m_ForeignColumns;
    CComPtr<IRowset> m_spBaseRowset;
    CShownRowset m_Rowset;
    CComPtr<IRowsetScroll> m_spRowsetScroll;
    CComPtr<IRowsetExactScroll> m_spRowsetExactScroll;
    CComPtr<IRowsetLocate> m_spRowsetLocate;
    CRowBind m_RowBind;
    BOOL m_bAutoFetch = FALSE;
    HROW m_hLastFetchedRow = DB_NULL_HROW;
    HACCESSOR m_hBookmarkAccessor = DB_NULL_HACCESSOR;
    ULONG m_nBookmarkSize = 0;
    std::unique_ptr<BYTE[]> m_pBookmarkBuffer;
    CFilterArray m_Filter;
    CSortArray m_Sort;

protected:
    void StoreMore(CArchive& ar) override;
    std::function<void()> LoadMore(CArchive& ar) override;

private:
    // The view steps of ApplyFilter: the shown rowset it makes.
    CComPtr<IRowset> OpenFilterView(CFilterArray& filter, CSortArray& sort);
    // Rows at the offset from the first row (GetRowsAt, the row released).
    BOOL RowAt(DBROWOFFSET offset);
    void DeleteForeignColumns();

    CString m_strFoundText; // the last text AddDataToList read
};
