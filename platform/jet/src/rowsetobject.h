// The rowset object behind CreateRowset, shared by the files that implement
// its interfaces.
#pragma once

#include "accessors.h"
#include "rowset.h"

#include <oledb/rownavigation.h>

#include <com/atl.h>
#include <com/atl/connection.h>

#include <map>

namespace jet {

// One object answers for all these interfaces over a single list of rows. Fetching by position is
// left to the RowNavigation base, which reaches the rows through the private overrides below.
// CComSingleThreadModel counts references without interlocked operations, so the object must stay
// within one apartment.
class CJetRowset : public CComObjectRootEx<CComSingleThreadModel>,
                   public IRowsetExactScroll,
                   public IRowsetUpdate,
                   public IRowsetInfo,
                   public IRowsetIdentity,
                   public IRowsetFind,
                   public IAccessor,
                   public IColumnsInfo,
                   public IColumnsRowset,
                   public IConvertType,
                   public ISupportErrorInfo,
                   public IConnectionPointContainerImpl<CJetRowset>,
                   public IConnectionPointImpl<CJetRowset, &IID_IRowsetNotify>,
                   public oledb::RowNavigation,
                   public TableListener {
public:
    // FindConnectionPoint and the enumerator go by this map, so a further notification interface
    // needs an entry here as well as its IConnectionPointImpl base.
    BEGIN_CONNECTION_POINT_MAP(CJetRowset)
    CONNECTION_POINT_ENTRY(IID_IRowsetNotify)
    END_CONNECTION_POINT_MAP()

    IUnknown* GetUnknown() { return static_cast<IRowsetExactScroll*>(this); }
    // Declared by hand in place of a COM map; ATL's object wrapper sends QueryInterface here.
    // Adding an interface to the base list is therefore not enough: this method has to answer for
    // its IID too.
    HRESULT _InternalQueryInterface(REFIID iid, void** out);

    // Takes the content by value, so a caller can move a large result in rather than copy it.
    HRESULT Open(RowsetContent content);
    // ATL calls this when the last reference goes, before the destructor runs, so the members are
    // still usable here.
    void FinalRelease();

    // IRowset
    HRESULT AddRefRows(DBCOUNTITEM cRows, const HROW rghRows[], DBREFCOUNT rgRefCounts[],
                       DBROWSTATUS rgRowStatus[]) override;
    HRESULT GetData(HROW hRow, HACCESSOR hAccessor, void* pData) override;
    HRESULT GetNextRows(HCHAPTER hChapter, DBROWOFFSET lRowsOffset, DBROWCOUNT cRows, DBCOUNTITEM* pcRowsObtained,
                        HROW** prghRows) override;
    HRESULT ReleaseRows(DBCOUNTITEM cRows, const HROW rghRows[], DBROWOPTIONS rgRowOptions[], DBREFCOUNT rgRefCounts[],
                        DBROWSTATUS rgRowStatus[]) override;
    // FindNextRow reads the initial state from fetchAtStart_ and resolves it by direction: index 0
    // going forward, the list's size going backward. A rewind therefore depends on that flag; a
    // mere position of 0 would leave a backward search with no rows to scan.
    HRESULT RestartPosition(HCHAPTER hChapter) override;
    // IRowsetLocate
    HRESULT Compare(HCHAPTER hChapter, DBBKMARK cbBookmark1, const BYTE* pBookmark1, DBBKMARK cbBookmark2,
                    const BYTE* pBookmark2, DBCOMPARE* pComparison) override;
    HRESULT GetRowsAt(HWATCHREGION hReserved1, HCHAPTER hChapter, DBBKMARK cbBookmark, const BYTE* pBookmark,
                      DBROWOFFSET lRowsOffset, DBROWCOUNT cRows, DBCOUNTITEM* pcRowsObtained, HROW** prghRows) override;
    HRESULT GetRowsByBookmark(HCHAPTER hChapter, DBCOUNTITEM cRows, const DBBKMARK rgcbBookmarks[],
                              const BYTE* rgpBookmarks[], HROW rghRows[], DBROWSTATUS rgRowStatus[]) override;
    HRESULT Hash(HCHAPTER hChapter, DBBKMARK cBookmarks, const DBBKMARK rgcbBookmarks[], const BYTE* rgpBookmarks[],
                 DBHASHVALUE rgHashedValues[], DBROWSTATUS rgBookmarkStatus[]) override;
    // IRowsetScroll, IRowsetExactScroll
    HRESULT GetApproximatePosition(HCHAPTER hChapter, DBBKMARK cbBookmark, const BYTE* pBookmark,
                                   DBCOUNTITEM* pulPosition, DBCOUNTITEM* pcRows) override;
    HRESULT GetRowsAtRatio(HWATCHREGION hReserved1, HCHAPTER hChapter, DBCOUNTITEM ulNumerator,
                           DBCOUNTITEM ulDenominator, DBROWCOUNT cRows, DBCOUNTITEM* pcRowsObtained,
                           HROW** prghRows) override;
    HRESULT GetExactPosition(HCHAPTER hChapter, DBBKMARK cbBookmark, const BYTE* pBookmark, DBCOUNTITEM* pulPosition,
                             DBCOUNTITEM* pcRows) override;
    // IRowsetChange, IRowsetUpdate
    HRESULT DeleteRows(HCHAPTER hReserved, DBCOUNTITEM cRows, const HROW rghRows[], DBROWSTATUS rgRowStatus[]) override;
    HRESULT SetData(HROW hRow, HACCESSOR hAccessor, void* pData) override;
    HRESULT InsertRow(HCHAPTER hReserved, HACCESSOR hAccessor, void* pData, HROW* phRow) override;
    // Has GetData's signature but a different contract: it is about the values without the pending
    // changes.
    HRESULT GetOriginalData(HROW hRow, HACCESSOR hAccessor, void* pData) override;
    // By COM convention the returned arrays come from the task allocator and become the caller's
    // to free; the same goes for the arrays of Undo and Update.
    HRESULT GetPendingRows(HCHAPTER hReserved, DBPENDINGSTATUS dwRowStatus, DBCOUNTITEM* pcPendingRows,
                           HROW** prgPendingRows, DBPENDINGSTATUS** prgPendingStatus) override;
    HRESULT GetRowStatus(HCHAPTER hReserved, DBCOUNTITEM cRows, const HROW rghRows[],
                         DBPENDINGSTATUS rgPendingStatus[]) override;
    // A row whose deletion is pending can still stand in list_, marked Pending::Deleted, so code
    // walking the list has to check the mark as FindNextRow does.
    HRESULT Undo(HCHAPTER hReserved, DBCOUNTITEM cRows, const HROW rghRows[], DBCOUNTITEM* pcRowsUndone,
                 HROW** prgRowsUndone, DBROWSTATUS** prgRowStatus) override;
    HRESULT Update(HCHAPTER hReserved, DBCOUNTITEM cRows, const HROW rghRows[], DBCOUNTITEM* pcRows, HROW** prgRows,
                   DBROWSTATUS** prgRowStatus) override;
    // IRowsetInfo
    HRESULT GetProperties(ULONG cPropertyIDSets, const DBPROPIDSET rgPropertyIDSets[], ULONG* pcPropertySets,
                          DBPROPSET** prgPropertySets) override;
    HRESULT GetReferencedRowset(DBORDINAL iOrdinal, REFIID riid, IUnknown** ppReferencedRowset) override;
    HRESULT GetSpecification(REFIID riid, IUnknown** ppSpecification) override;
    // IRowsetIdentity
    HRESULT IsSameRow(HROW hThisRow, HROW hThatRow) override;
    // IRowsetFind
    HRESULT FindNextRow(HCHAPTER hChapter, HACCESSOR hAccessor, void* pFindValue, DBCOMPAREOP CompareOp,
                        DBBKMARK cbBookmark, const BYTE* pBookmark, DBROWOFFSET lRowsOffset, DBROWCOUNT cRows,
                        DBCOUNTITEM* pcRowsObtained, HROW** prghRows) override;
    // IAccessor
    HRESULT AddRefAccessor(HACCESSOR hAccessor, DBREFCOUNT* pcRefCount) override;
    // An accessor meant for FindNextRow must hold exactly one binding, to a column ordinal of 1 or
    // more; other accessors are turned down there.
    HRESULT CreateAccessor(DBACCESSORFLAGS dwAccessorFlags, DBCOUNTITEM cBindings, const DBBINDING rgBindings[],
                           DBLENGTH cbRowSize, HACCESSOR* phAccessor, DBBINDSTATUS rgStatus[]) override;
    HRESULT GetBindings(HACCESSOR hAccessor, DBACCESSORFLAGS* pdwAccessorFlags, DBCOUNTITEM* pcBindings,
                        DBBINDING** prgBindings) override;
    HRESULT ReleaseAccessor(HACCESSOR hAccessor, DBREFCOUNT* pcRefCount) override;
    // IColumnsInfo
    HRESULT GetColumnInfo(DBORDINAL* pcColumns, DBCOLUMNINFO** prgInfo, OLECHAR** ppStringsBuffer) override;
    HRESULT MapColumnIDs(DBORDINAL cColumnIDs, const DBID rgColumnIDs[], DBORDINAL rgColumns[]) override;
    // IColumnsRowset
    HRESULT GetAvailableColumns(DBORDINAL* pcOptColumns, DBID** prgOptColumns) override;
    HRESULT GetColumnsRowset(IUnknown* pUnkOuter, DBORDINAL cOptColumns, const DBID rgOptColumns[], REFIID riid,
                             ULONG cPropertySets, DBPROPSET rgPropertySets[], IUnknown** ppColRowset) override;
    // IConvertType
    HRESULT CanConvert(DBTYPE wFromType, DBTYPE wToType, DBCONVERTFLAGS dwConvertFlags) override;
    // ISupportErrorInfo
    HRESULT InterfaceSupportsErrorInfo(REFIID) override { return S_OK; }
    // TableListener
    void TableChanged(const std::string& table, const std::vector<TableChange>& changes) override;

    // Tied to the query alone: content that carries none makes a read-only rowset. Code that uses
    // the query should ask here first, since it is an optional.
    bool Changeable() const { return content_.query.has_value(); }

private:
    // Const, so looking a row up cannot add a handle; Hold is the non-const counterpart that goes
    // from row to handle.
    RowPtr RowOf(HROW handle) const;
    HROW Hold(const RowPtr& row);
    long PositionOf(const Row& row) const;
    // RowNavigation
    size_t RowCount() const override { return list_.size(); }
    // RowNavigation knows rows only by index, bookmark and handle. This override and its
    // neighbours do the translation, so that the base needs nothing of how rows are stored.
    long IndexOfBookmark(LONG bookmark) const override;
    // The index is not checked here; it must be below RowCount().
    HROW HoldRow(size_t index) override { return Hold(list_[index]); }
    // Goes through the public ReleaseRows so that handles are given up in one place. The null
    // arrays mean that no options are given and no counts or statuses are wanted, and the result
    // is dropped because the base expects none.
    void LetGo(const std::vector<HROW>& rows) override
    {
        ReleaseRows(rows.size(), rows.data(), nullptr, nullptr, nullptr);
    }
    // Tells the sinks of a row change in the given phases; false when a sink
    // vetoed one that may be vetoed (the sinks are then told FAILEDTODO).
    bool Tell(const std::vector<HROW>& rows, DBREASON reason, std::initializer_list<DBEVENTPHASE> phases,
              BOOL cantDeny);
    // Takes a single phase and returns nothing, so unlike Tell it cannot report a veto to its
    // caller.
    void TellField(HROW row, const std::vector<DBORDINAL>& columns, DBREASON reason, DBEVENTPHASE phase);
    // Forgets a row that left the rowset (the handle stays valid while held).
    void Drop(const RowPtr& row);
    RowPtr NewRow(Row data);

    // The columns are indexed by ordinal minus 1, and so are each row's values: ordinal 3 is
    // columns[2] and values[2].
    RowsetContent content_;
    // Handed to ReadBinding when a client's buffer is turned into a column value.
    CComPtr<IDataConvert> convert_;
    // Find gives null for a handle it does not know, which FindNextRow reports as
    // DB_E_BADACCESSORHANDLE.
    oledb::AccessorTable accessors_;
    // The fetch position is an index into this list, so adding or removing a row ahead of it
    // changes which row comes next.
    std::vector<RowPtr> list_; // the rows in rowset order
    std::map<HROW, RowPtr> handles_; // every row with a handle: listed, pending or held
    // Starts at 1 because 0 is DB_NULL_HROW, the handle that stands for no row.
    HROW nextHandle_ = 1;
};

// Whether a stored value passes IRowsetFind's comparison with the wanted
// value (texts compare case-sensitively unless the operator says otherwise;
// a null matches only a null).
bool MatchesFind(const VARIANT& stored, const VARIANT& wanted, DBCOMPAREOP op);

} // namespace jet
