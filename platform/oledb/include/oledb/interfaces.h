// The data access interfaces of data sources, sessions, commands, rowsets
// and views, with their standard IIDs.
//
// Ownership of what a method hands out: arrays and strings are in task
// memory (CoTaskMemFree); a DBPROPSET array's properties and each DBPROP's
// VARIANT are the caller's too (oledb::FreePropertySets frees the lot);
// interface pointers carry a reference. A failing method leaves its out
// counts at 0 and its out pointers null.
#pragma once

#include <com/connection.h>
#include <com/enums.h>
#include <com/unknown.h>
#include <oledb/types.h>

struct IRowset;

// --- Data source ------------------------------------------------------------

COM_DECLARE_INTERFACE(IDBInitialize, "0C733A8B-2A1C-11CE-ADE5-00AA0044773D");
// The order of declaration is the vtable order that callers in other modules rely on. IUnknown
// takes slots 0 to 2, so Initialize is slot 3 and Uninitialize slot 4. Inserting, removing or
// swapping methods under an unchanged IID would make existing callers land in the wrong method;
// this goes for the interfaces below too.
struct IDBInitialize : IUnknown {
    STDMETHOD(Initialize)() = 0;
    STDMETHOD(Uninitialize)() = 0;

protected:
    // Protected, so that a holder of an interface pointer can't delete the object through it: its
    // lifetime ends through Release.
    ~IDBInitialize() = default;
};

COM_DECLARE_INTERFACE(IDBProperties, "0C733A8A-2A1C-11CE-ADE5-00AA0044773D");
struct IDBProperties : IUnknown {
    STDMETHOD(GetProperties)
    (ULONG cPropertyIDSets, const DBPROPIDSET rgPropertyIDSets[], ULONG* pcPropertySets,
     DBPROPSET** prgPropertySets) = 0;
    // The descriptions all point into one buffer, *ppDescBuffer, freed once.
    STDMETHOD(GetPropertyInfo)
    (ULONG cPropertyIDSets, const DBPROPIDSET rgPropertyIDSets[], ULONG* pcPropertyInfoSets,
     DBPROPINFOSET** prgPropertyInfoSets, OLECHAR** ppDescBuffer) = 0;
    // The array is not const because each DBPROP gets its own status written back. When some
    // properties fail, the caller finds out which by reading those statuses, not from the HRESULT
    // alone.
    STDMETHOD(SetProperties)(ULONG cPropertySets, DBPROPSET rgPropertySets[]) = 0;

protected:
    ~IDBProperties() = default;
};

COM_DECLARE_INTERFACE(IDBCreateSession, "0C733A5D-2A1C-11CE-ADE5-00AA0044773D");
struct IDBCreateSession : IUnknown {
    // Here and in the other creating methods, the pointer stored is the interface that riid names,
    // although it is typed IUnknown**. pUnkOuter is null unless the new object is aggregated, and
    // then COM requires riid to be IID_IUnknown.
    STDMETHOD(CreateSession)(IUnknown* pUnkOuter, REFIID riid, IUnknown** ppDBSession) = 0;

protected:
    ~IDBCreateSession() = default;
};

COM_DECLARE_INTERFACE(IDBAsynchNotify, "0C733A96-2A1C-11CE-ADE5-00AA0044773D");
struct IDBAsynchNotify : IUnknown {
    STDMETHOD(OnLowResource)(DB_DWRESERVE dwReserved) = 0;
    // Progress is a ratio, not a count in a fixed unit: 50 with a maximum of 200 means a quarter
    // done.
    STDMETHOD(OnProgress)
    (HCHAPTER hChapter, DBASYNCHOP eOperation, DBCOUNTITEM ulProgress, DBCOUNTITEM ulProgressMax,
     DBASYNCHPHASE eAsynchPhase, LPOLESTR pwszStatusText) = 0;
    // The outcome of the operation arrives in hrStatus; the return value is only the listener's
    // own answer.
    STDMETHOD(OnStop)(HCHAPTER hChapter, DBASYNCHOP eOperation, HRESULT hrStatus, LPOLESTR pwszStatusText) = 0;

protected:
    ~IDBAsynchNotify() = default;
};

COM_DECLARE_INTERFACE(IDBAsynchStatus, "0C733A95-2A1C-11CE-ADE5-00AA0044773D");
// The polling counterpart of IDBAsynchNotify: the consumer asks for the progress instead of being
// told, and names the operation by the same pair of chapter and operation code.
struct IDBAsynchStatus : IUnknown {
    STDMETHOD(Abort)(HCHAPTER hChapter, DBASYNCHOP eOperation) = 0;
    // *ppwszStatusText (when asked for) is in task memory.
    STDMETHOD(GetStatus)
    (HCHAPTER hChapter, DBASYNCHOP eOperation, DBCOUNTITEM* pulProgress, DBCOUNTITEM* pulProgressMax,
     DBASYNCHPHASE* peAsynchPhase, LPOLESTR* ppwszStatusText) = 0;

protected:
    ~IDBAsynchStatus() = default;
};

COM_DECLARE_INTERFACE(IDBDataSourceAdmin, "0C733A7A-2A1C-11CE-ADE5-00AA0044773D");
struct IDBDataSourceAdmin : IUnknown {
    STDMETHOD(CreateDataSource)
    (ULONG cPropertySets, DBPROPSET rgPropertySets[], IUnknown* pUnkOuter, REFIID riid, IUnknown** ppDBSession) = 0;
    STDMETHOD(DestroyDataSource)() = 0;
    // Takes the same arguments as IDBProperties::GetPropertyInfo, and its descriptions likewise
    // share one buffer that is freed once.
    STDMETHOD(GetCreationProperties)
    (ULONG cPropertyIDSets, const DBPROPIDSET rgPropertyIDSets[], ULONG* pcPropertyInfoSets,
     DBPROPINFOSET** prgPropertyInfoSets, OLECHAR** ppDescBuffer) = 0;
    STDMETHOD(ModifyDataSource)(ULONG cPropertySets, DBPROPSET rgPropertySets[]) = 0;

protected:
    ~IDBDataSourceAdmin() = default;
};

// --- Session ----------------------------------------------------------------

COM_DECLARE_INTERFACE(IOpenRowset, "0C733A69-2A1C-11CE-ADE5-00AA0044773D");
struct IOpenRowset : IUnknown {
    // The table and the index are given as DBIDs, and either may be null, but not both. An
    // identifier made with oledb::NameId only points at its text, so that text must stay alive
    // until the call returns.
    STDMETHOD(OpenRowset)
    (IUnknown* pUnkOuter, DBID* pTableID, DBID* pIndexID, REFIID riid, ULONG cPropertySets, DBPROPSET rgPropertySets[],
     IUnknown** ppRowset) = 0;

protected:
    ~IOpenRowset() = default;
};

COM_DECLARE_INTERFACE(IGetDataSource, "0C733A75-2A1C-11CE-ADE5-00AA0044773D");
struct IGetDataSource : IUnknown {
    // Leads back from a session to the data source it was created from. The pointer handed out
    // carries a reference, which the caller must release.
    STDMETHOD(GetDataSource)(REFIID riid, IUnknown** ppDataSource) = 0;

protected:
    ~IGetDataSource() = default;
};

COM_DECLARE_INTERFACE(ISessionProperties, "0C733A85-2A1C-11CE-ADE5-00AA0044773D");
// GetProperties looks the same as in IDBProperties, but the tables differ: SetProperties is slot 4
// here and slot 5 there, after GetPropertyInfo. A pointer to one must not be cast to the other;
// ask for it through QueryInterface.
struct ISessionProperties : IUnknown {
    STDMETHOD(GetProperties)
    (ULONG cPropertyIDSets, const DBPROPIDSET rgPropertyIDSets[], ULONG* pcPropertySets,
     DBPROPSET** prgPropertySets) = 0;
    STDMETHOD(SetProperties)(ULONG cPropertySets, DBPROPSET rgPropertySets[]) = 0;

protected:
    ~ISessionProperties() = default;
};

COM_DECLARE_INTERFACE(IDBCreateCommand, "0C733A1D-2A1C-11CE-ADE5-00AA0044773D");
struct IDBCreateCommand : IUnknown {
    STDMETHOD(CreateCommand)(IUnknown* pUnkOuter, REFIID riid, IUnknown** ppCommand) = 0;

protected:
    ~IDBCreateCommand() = default;
};

COM_DECLARE_INTERFACE(IDBSchemaRowset, "0C733A7B-2A1C-11CE-ADE5-00AA0044773D");
struct IDBSchemaRowset : IUnknown {
    // Restrictions go by position, and a VT_EMPTY entry leaves its column unrestricted. To
    // restrict only the third column, pass three VARIANTs with the first two empty. In the support
    // bits from GetSchemas the lowest bit is the first restriction, so 5 (binary 101) means the
    // first and the third are supported.
    STDMETHOD(GetRowset)
    (IUnknown* pUnkOuter, REFGUID rguidSchema, ULONG cRestrictions, const VARIANT rgRestrictions[], REFIID riid,
     ULONG cPropertySets, DBPROPSET rgPropertySets[], IUnknown** ppRowset) = 0;
    // Both arrays in task memory; restriction support is one bit per restriction.
    STDMETHOD(GetSchemas)(ULONG* pcSchemas, GUID** prgSchemas, ULONG** prgRestrictionSupport) = 0;

protected:
    ~IDBSchemaRowset() = default;
};

// --- Command ----------------------------------------------------------------

COM_DECLARE_INTERFACE(ICommand, "0C733A63-2A1C-11CE-ADE5-00AA0044773D");
struct ICommand : IUnknown {
    // Meant to be called from another thread while Execute is still running, as the executing
    // thread is blocked until then.
    STDMETHOD(Cancel)() = 0;
    // A statement that yields no rows can succeed and still leave *ppRowset null, so success alone
    // does not mean there is a rowset to use. pParams is null for a command without parameters.
    STDMETHOD(Execute)
    (IUnknown* pUnkOuter, REFIID riid, DBPARAMS* pParams, DBROWCOUNT* pcRowsAffected, IUnknown** ppRowset) = 0;
    STDMETHOD(GetDBSession)(REFIID riid, IUnknown** ppSession) = 0;

protected:
    ~ICommand() = default;
};

COM_DECLARE_INTERFACE(ICommandText, "0C733A27-2A1C-11CE-ADE5-00AA0044773D");
// Derives from ICommand, so its own methods follow the inherited ones: GetCommandText is slot 6
// and SetCommandText slot 7. An implementation has to answer QueryInterface for both IIDs.
struct ICommandText : ICommand {
    // *ppwszCommand in task memory.
    STDMETHOD(GetCommandText)(GUID* pguidDialect, LPOLESTR* ppwszCommand) = 0;
    STDMETHOD(SetCommandText)(REFGUID rguidDialect, LPCOLESTR pwszCommand) = 0;

protected:
    ~ICommandText() = default;
};

COM_DECLARE_INTERFACE(ICommandProperties, "0C733A79-2A1C-11CE-ADE5-00AA0044773D");
struct ICommandProperties : IUnknown {
    STDMETHOD(GetProperties)
    (ULONG cPropertyIDSets, const DBPROPIDSET rgPropertyIDSets[], ULONG* pcPropertySets,
     DBPROPSET** prgPropertySets) = 0;
    STDMETHOD(SetProperties)(ULONG cPropertySets, DBPROPSET rgPropertySets[]) = 0;

protected:
    ~ICommandProperties() = default;
};

COM_DECLARE_INTERFACE(ICommandPrepare, "0C733A26-2A1C-11CE-ADE5-00AA0044773D");
struct ICommandPrepare : IUnknown {
    // Needs a command text to have been set first. cExpectedRuns is a hint for how much optimising
    // is worthwhile, and 0 gives no estimate.
    STDMETHOD(Prepare)(ULONG cExpectedRuns) = 0;
    STDMETHOD(Unprepare)() = 0;

protected:
    ~ICommandPrepare() = default;
};

COM_DECLARE_INTERFACE(ICommandWithParameters, "0C733A64-2A1C-11CE-ADE5-00AA0044773D");
struct ICommandWithParameters : IUnknown {
    // The names all point into *ppNamesBuffer; both in task memory.
    STDMETHOD(GetParameterInfo)(DB_UPARAMS* pcParams, DBPARAMINFO** prgParamInfo, OLECHAR** ppNamesBuffer) = 0;
    // Fills the caller's rgParamOrdinals, one entry for each name in the same order. Ordinals
    // count from 1, which leaves 0 to mark a name that was not found.
    STDMETHOD(MapParameterNames)
    (DB_UPARAMS cParamNames, const OLECHAR* rgParamNames[], DB_LPARAMS rgParamOrdinals[]) = 0;
    // The two arrays run in parallel: with ordinals {3, 1}, rgParamBindInfo[0] describes parameter
    // 3 and rgParamBindInfo[1] parameter 1.
    STDMETHOD(SetParameterInfo)
    (DB_UPARAMS cParams, const DB_UPARAMS rgParamOrdinals[], const DBPARAMBINDINFO rgParamBindInfo[]) = 0;

protected:
    ~ICommandWithParameters() = default;
};

COM_DECLARE_INTERFACE(IMultipleResults, "0C733A90-2A1C-11CE-ADE5-00AA0044773D");
struct IMultipleResults : IUnknown {
    // Called repeatedly, one result at a time, until it answers DB_S_NORESULT, which is a success
    // code. A provider may refuse with DB_E_OBJECTOPEN while the rowset of the previous result is
    // still held, so release that first.
    STDMETHOD(GetResult)
    (IUnknown* pUnkOuter, DBRESULTFLAG lResultFlag, REFIID riid, DBROWCOUNT* pcRowsAffected, IUnknown** ppRowset) = 0;

protected:
    ~IMultipleResults() = default;
};

// --- Shared by commands, rowsets and views -----------------------------------

COM_DECLARE_INTERFACE(IAccessor, "0C733A8C-2A1C-11CE-ADE5-00AA0044773D");
// An accessor is a stored set of bindings that says where each value lies in the consumer's
// buffer. Its handle has a reference count of its own, apart from the object's: CreateAccessor
// gives the first reference, and each one is given back with ReleaseAccessor.
struct IAccessor : IUnknown {
    STDMETHOD(AddRefAccessor)(HACCESSOR hAccessor, DBREFCOUNT* pcRefCount) = 0;
    // rgStatus has one entry per binding and shows which of them was at fault when the call fails.
    // cbRowSize matters where one buffer holds several sets of values, since it is the distance
    // from one set to the next.
    STDMETHOD(CreateAccessor)
    (DBACCESSORFLAGS dwAccessorFlags, DBCOUNTITEM cBindings, const DBBINDING rgBindings[], DBLENGTH cbRowSize,
     HACCESSOR* phAccessor, DBBINDSTATUS rgStatus[]) = 0;
    // *prgBindings in task memory (with each binding's pObject, where set).
    STDMETHOD(GetBindings)
    (HACCESSOR hAccessor, DBACCESSORFLAGS* pdwAccessorFlags, DBCOUNTITEM* pcBindings, DBBINDING** prgBindings) = 0;
    STDMETHOD(ReleaseAccessor)(HACCESSOR hAccessor, DBREFCOUNT* pcRefCount) = 0;

protected:
    ~IAccessor() = default;
};

COM_DECLARE_INTERFACE(IColumnsInfo, "0C733A11-2A1C-11CE-ADE5-00AA0044773D");
struct IColumnsInfo : IUnknown {
    // *prgInfo and *ppStringsBuffer (which the names point into) in task memory.
    STDMETHOD(GetColumnInfo)(DBORDINAL* pcColumns, DBCOLUMNINFO** prgInfo, OLECHAR** ppStringsBuffer) = 0;
    // Answers in parallel with rgColumnIDs; an identifier that matches no column gets
    // DB_INVALIDCOLUMN. Ordinal 0 is the bookmark column, so 0 is a valid answer and not a sign of
    // failure.
    STDMETHOD(MapColumnIDs)(DBORDINAL cColumnIDs, const DBID rgColumnIDs[], DBORDINAL rgColumns[]) = 0;

protected:
    ~IColumnsInfo() = default;
};

COM_DECLARE_INTERFACE(IColumnsRowset, "0C733A10-2A1C-11CE-ADE5-00AA0044773D");
struct IColumnsRowset : IUnknown {
    // *prgOptColumns in task memory, and each name-kind DBID's name too.
    STDMETHOD(GetAvailableColumns)(DBORDINAL* pcOptColumns, DBID** prgOptColumns) = 0;
    // rgOptColumns chooses among the columns that GetAvailableColumns lists; the required metadata
    // columns are there without being asked for.
    STDMETHOD(GetColumnsRowset)
    (IUnknown* pUnkOuter, DBORDINAL cOptColumns, const DBID rgOptColumns[], REFIID riid, ULONG cPropertySets,
     DBPROPSET rgPropertySets[], IUnknown** ppColRowset) = 0;

protected:
    ~IColumnsRowset() = default;
};

COM_DECLARE_INTERFACE(IConvertType, "0C733A88-2A1C-11CE-ADE5-00AA0044773D");
struct IConvertType : IUnknown {
    // Says no with S_FALSE, which SUCCEEDED accepts, so compare the result with S_OK.
    STDMETHOD(CanConvert)(DBTYPE wFromType, DBTYPE wToType, DBCONVERTFLAGS dwConvertFlags) = 0;

protected:
    ~IConvertType() = default;
};

// --- Rowset -----------------------------------------------------------------

COM_DECLARE_INTERFACE(IRowset, "0C733A7C-2A1C-11CE-ADE5-00AA0044773D");
// Rows are fetched as handles, read through an accessor with GetData, and given back with
// ReleaseRows. GetNextRows skips lRowsOffset rows from the fetch position, then takes cRows, going
// backwards when cRows is negative: from the start, an offset of 2 and a count of 3 give rows 3, 4
// and 5. At the end it answers DB_S_ENDOFROWSET and may still hand out some rows, which need
// releasing.
struct IRowset : IUnknown {
    STDMETHOD(AddRefRows)
    (DBCOUNTITEM cRows, const HROW rghRows[], DBREFCOUNT rgRefCounts[], DBROWSTATUS rgRowStatus[]) = 0;
    // Writes into pData at the offsets of the accessor's bindings, so the buffer must be large
    // enough for all of them. The same row can be read again through another accessor.
    STDMETHOD(GetData)(HROW hRow, HACCESSOR hAccessor, void* pData) = 0;
    // *prghRows: the caller's array when non-null, else allocated in task memory.
    STDMETHOD(GetNextRows)
    (HCHAPTER hChapter, DBROWOFFSET lRowsOffset, DBROWCOUNT cRows, DBCOUNTITEM* pcRowsObtained, HROW** prghRows) = 0;
    // Drops one reference for each handle listed. A handle must not be used once its count has
    // reached 0.
    STDMETHOD(ReleaseRows)
    (DBCOUNTITEM cRows, const HROW rghRows[], DBROWOPTIONS rgRowOptions[], DBREFCOUNT rgRefCounts[],
     DBROWSTATUS rgRowStatus[]) = 0;
    // Moves only the position that GetNextRows goes on from. Some providers run the command again
    // to do so, and may refuse while rows are still held.
    STDMETHOD(RestartPosition)(HCHAPTER hChapter) = 0;

protected:
    ~IRowset() = default;
};

COM_DECLARE_INTERFACE(IRowsetLocate, "0C733A7D-2A1C-11CE-ADE5-00AA0044773D");
struct IRowsetLocate : IRowset {
    // Bookmarks are opaque bytes with a length. Two can mean the same row without being equal byte
    // for byte, so use this method and not a memory comparison.
    STDMETHOD(Compare)
    (HCHAPTER hChapter, DBBKMARK cbBookmark1, const BYTE* pBookmark1, DBBKMARK cbBookmark2, const BYTE* pBookmark2,
     DBCOMPARE* pComparison) = 0;
    // Counts from the bookmarked row, so an offset of 0 starts with that row and 1 with the one
    // after it. The fetch position of GetNextRows stays where it was.
    STDMETHOD(GetRowsAt)
    (HWATCHREGION hReserved1, HCHAPTER hChapter, DBBKMARK cbBookmark, const BYTE* pBookmark, DBROWOFFSET lRowsOffset,
     DBROWCOUNT cRows, DBCOUNTITEM* pcRowsObtained, HROW** prghRows) = 0;
    // Unlike GetRowsAt, this fills an array of cRows handles that the caller supplies, in the
    // order of the bookmarks. Check rgRowStatus for each entry, since some rows can fail while
    // others are fetched.
    STDMETHOD(GetRowsByBookmark)
    (HCHAPTER hChapter, DBCOUNTITEM cRows, const DBBKMARK rgcbBookmarks[], const BYTE* rgpBookmarks[], HROW rghRows[],
     DBROWSTATUS rgRowStatus[]) = 0;
    // Bookmarks for the same row hash alike, but equal hashes don't prove the same row; confirm
    // with Compare.
    STDMETHOD(Hash)
    (HCHAPTER hChapter, DBBKMARK cBookmarks, const DBBKMARK rgcbBookmarks[], const BYTE* rgpBookmarks[],
     DBHASHVALUE rgHashedValues[], DBROWSTATUS rgBookmarkStatus[]) = 0;

protected:
    ~IRowsetLocate() = default;
};

COM_DECLARE_INTERFACE(IRowsetScroll, "0C733A7E-2A1C-11CE-ADE5-00AA0044773D");
struct IRowsetScroll : IRowsetLocate {
    // Positions count from 1. A cbBookmark of 0 asks for the row count alone.
    STDMETHOD(GetApproximatePosition)
    (HCHAPTER hChapter, DBBKMARK cbBookmark, const BYTE* pBookmark, DBCOUNTITEM* pulPosition, DBCOUNTITEM* pcRows) = 0;
    // Starts at a fraction of the rowset, as a scroll bar does: 1 over 4 in 200 rows lands near
    // row 50.
    STDMETHOD(GetRowsAtRatio)
    (HWATCHREGION hReserved1, HCHAPTER hChapter, DBCOUNTITEM ulNumerator, DBCOUNTITEM ulDenominator, DBROWCOUNT cRows,
     DBCOUNTITEM* pcRowsObtained, HROW** prghRows) = 0;

protected:
    ~IRowsetScroll() = default;
};

COM_DECLARE_INTERFACE(IRowsetExactScroll, "0C733A7F-2A1C-11CE-ADE5-00AA0044773D");
// Closes a chain of single inheritance: IRowset fills slots 3 to 7, IRowsetLocate 8 to 11,
// IRowsetScroll 12 and 13, and GetExactPosition is slot 14. A method added to a base would shift
// those of the interfaces derived from it.
struct IRowsetExactScroll : IRowsetScroll {
    STDMETHOD(GetExactPosition)
    (HCHAPTER hChapter, DBBKMARK cbBookmark, const BYTE* pBookmark, DBCOUNTITEM* pulPosition, DBCOUNTITEM* pcRows) = 0;

protected:
    ~IRowsetExactScroll() = default;
};

COM_DECLARE_INTERFACE(IRowsetInfo, "0C733A55-2A1C-11CE-ADE5-00AA0044773D");
struct IRowsetInfo : IUnknown {
    STDMETHOD(GetProperties)
    (ULONG cPropertyIDSets, const DBPROPIDSET rgPropertyIDSets[], ULONG* pcPropertySets,
     DBPROPSET** prgPropertySets) = 0;
    // iOrdinal names a column whose values refer to rows, such as a chapter column, and the rowset
    // handed out is the one they refer to.
    STDMETHOD(GetReferencedRowset)(DBORDINAL iOrdinal, REFIID riid, IUnknown** ppReferencedRowset) = 0;
    STDMETHOD(GetSpecification)(REFIID riid, IUnknown** ppSpecification) = 0;

protected:
    ~IRowsetInfo() = default;
};

COM_DECLARE_INTERFACE(IRowsetIdentity, "0C733A09-2A1C-11CE-ADE5-00AA0044773D");
struct IRowsetIdentity : IUnknown {
    // S_OK for the same row, S_FALSE for another.
    STDMETHOD(IsSameRow)(HROW hThisRow, HROW hThatRow) = 0;

protected:
    ~IRowsetIdentity() = default;
};

COM_DECLARE_INTERFACE(IRowsetFind, "0C733A9D-2A1C-11CE-ADE5-00AA0044773D");
struct IRowsetFind : IUnknown {
    // The accessor binds the one column to search, and pFindValue holds the value in that layout.
    // The sign of cRows gives the direction of the search, and a cbBookmark of 0 starts it at the
    // current fetch position.
    STDMETHOD(FindNextRow)
    (HCHAPTER hChapter, HACCESSOR hAccessor, void* pFindValue, DBCOMPAREOP CompareOp, DBBKMARK cbBookmark,
     const BYTE* pBookmark, DBROWOFFSET lRowsOffset, DBROWCOUNT cRows, DBCOUNTITEM* pcRowsObtained,
     HROW** prghRows) = 0;

protected:
    ~IRowsetFind() = default;
};

COM_DECLARE_INTERFACE(IRowsetView, "0C733A99-2A1C-11CE-ADE5-00AA0044773D");
// A view is made here, given an order through IViewSort or criteria through IViewFilter, and then
// opened with IViewRowset or IViewChapter.
struct IRowsetView : IUnknown {
    STDMETHOD(CreateView)(IUnknown* pUnkOuter, REFIID riid, IUnknown** ppView) = 0;
    STDMETHOD(GetView)(HCHAPTER hChapter, REFIID riid, HCHAPTER* phChapterSource, IUnknown** ppView) = 0;

protected:
    ~IRowsetView() = default;
};

COM_DECLARE_INTERFACE(IChapteredRowset, "0C733A93-2A1C-11CE-ADE5-00AA0044773D");
struct IChapteredRowset : IUnknown {
    // Chapters are counted apart from rows and from the rowset itself, so each reference needs its
    // own ReleaseChapter.
    STDMETHOD(AddRefChapter)(HCHAPTER hChapter, DBREFCOUNT* pcRefCount) = 0;
    STDMETHOD(ReleaseChapter)(HCHAPTER hChapter, DBREFCOUNT* pcRefCount) = 0;

protected:
    ~IChapteredRowset() = default;
};

COM_DECLARE_INTERFACE(IRowsetChapterMember, "0C733AA8-2A1C-11CE-ADE5-00AA0044773D");
struct IRowsetChapterMember : IUnknown {
    // S_OK when the row is in the chapter, S_FALSE when not.
    STDMETHOD(IsRowInChapter)(HCHAPTER hChapter, HROW hRow) = 0;

protected:
    ~IRowsetChapterMember() = default;
};

COM_DECLARE_INTERFACE(IRowsetNotify, "0C733A83-2A1C-11CE-ADE5-00AA0044773D");
// Implemented by the consumer and called by the rowset. A change is announced in phases, and the
// listener can veto it by returning S_FALSE in a phase where fCantDeny is false.
struct IRowsetNotify : IUnknown {
    STDMETHOD(OnFieldChange)
    (IRowset* pRowset, HROW hRow, DBORDINAL cColumns, DBORDINAL rgColumns[], DBREASON eReason, DBEVENTPHASE ePhase,
     BOOL fCantDeny) = 0;
    STDMETHOD(OnRowChange)
    (IRowset* pRowset, DBCOUNTITEM cRows, const HROW rghRows[], DBREASON eReason, DBEVENTPHASE ePhase,
     BOOL fCantDeny) = 0;
    STDMETHOD(OnRowsetChange)(IRowset* pRowset, DBREASON eReason, DBEVENTPHASE ePhase, BOOL fCantDeny) = 0;

protected:
    ~IRowsetNotify() = default;
};

COM_DECLARE_INTERFACE(IRowsetChange, "0C733A05-2A1C-11CE-ADE5-00AA0044773D");
struct IRowsetChange : IUnknown {
    STDMETHOD(DeleteRows)(HCHAPTER hReserved, DBCOUNTITEM cRows, const HROW rghRows[], DBROWSTATUS rgRowStatus[]) = 0;
    STDMETHOD(SetData)(HROW hRow, HACCESSOR hAccessor, void* pData) = 0;
    // phRow may be null when the caller doesn't want the new row; otherwise the handle carries a
    // reference to be given back through IRowset::ReleaseRows.
    STDMETHOD(InsertRow)(HCHAPTER hReserved, HACCESSOR hAccessor, void* pData, HROW* phRow) = 0;

protected:
    ~IRowsetChange() = default;
};

COM_DECLARE_INTERFACE(IRowsetUpdate, "0C733A6D-2A1C-11CE-ADE5-00AA0044773D");
// Makes changes deferred: what the inherited methods do stays pending until Update sends it to the
// data source or Undo drops it. For both, a cRows of 0 means all rows with pending changes.
struct IRowsetUpdate : IRowsetChange {
    STDMETHOD(GetOriginalData)(HROW hRow, HACCESSOR hAccessor, void* pData) = 0;
    // dwRowStatus is a mask, so several kinds of pending change can be asked for in one call. The
    // two arrays handed out run in parallel.
    STDMETHOD(GetPendingRows)
    (HCHAPTER hReserved, DBPENDINGSTATUS dwRowStatus, DBCOUNTITEM* pcPendingRows, HROW** prgPendingRows,
     DBPENDINGSTATUS** prgPendingStatus) = 0;
    STDMETHOD(GetRowStatus)
    (HCHAPTER hReserved, DBCOUNTITEM cRows, const HROW rghRows[], DBPENDINGSTATUS rgPendingStatus[]) = 0;
    STDMETHOD(Undo)
    (HCHAPTER hReserved, DBCOUNTITEM cRows, const HROW rghRows[], DBCOUNTITEM* pcRowsUndone, HROW** prgRowsUndone,
     DBROWSTATUS** prgRowStatus) = 0;
    STDMETHOD(Update)
    (HCHAPTER hReserved, DBCOUNTITEM cRows, const HROW rghRows[], DBCOUNTITEM* pcRows, HROW** prgRows,
     DBROWSTATUS** prgRowStatus) = 0;

protected:
    ~IRowsetUpdate() = default;
};

// --- Views ------------------------------------------------------------------

COM_DECLARE_INTERFACE(IViewRowset, "0C733A97-2A1C-11CE-ADE5-00AA0044773D");
struct IViewRowset : IUnknown {
    STDMETHOD(GetSpecification)(REFIID riid, IUnknown** ppObject) = 0;
    STDMETHOD(OpenViewRowset)(IUnknown* pUnkOuter, REFIID riid, IUnknown** ppRowset) = 0;

protected:
    ~IViewRowset() = default;
};

COM_DECLARE_INTERFACE(IViewChapter, "0C733A98-2A1C-11CE-ADE5-00AA0044773D");
struct IViewChapter : IUnknown {
    STDMETHOD(GetSpecification)(REFIID riid, IUnknown** ppRowset) = 0;
    // The chapter handed out carries a reference, given back through
    // IChapteredRowset::ReleaseChapter.
    STDMETHOD(OpenViewChapter)(HCHAPTER hSource, HCHAPTER* phViewChapter) = 0;

protected:
    ~IViewChapter() = default;
};

COM_DECLARE_INTERFACE(IViewSort, "0C733A9A-2A1C-11CE-ADE5-00AA0044773D");
struct IViewSort : IUnknown {
    // Both arrays in task memory.
    STDMETHOD(GetSortOrder)(DBORDINAL* pcValues, DBORDINAL* prgColumns[], DBSORT* prgOrders[]) = 0;
    // The first column is the major key: columns {3, 1} sort by column 3, and by column 1 only
    // among rows equal in column 3. rgOrders gives the direction for the column at the same index.
    STDMETHOD(SetSortOrder)(DBORDINAL cValues, const DBORDINAL rgColumns[], const DBSORT rgOrders[]) = 0;

protected:
    ~IViewSort() = default;
};

COM_DECLARE_INTERFACE(IViewFilter, "0C733A9B-2A1C-11CE-ADE5-00AA0044773D");
// Conditions within a criteria row are combined with AND, and the rows with OR. With 2 bindings
// and 3 rows there are 6 operators, and row 2 (counting from 0) uses numbers 4 and 5; with a row
// size of 24 its values start at byte 48.
struct IViewFilter : IUnknown {
    STDMETHOD(GetFilter)(HACCESSOR hAccessor, DBCOUNTITEM* pcRows, DBCOMPAREOP* pCompareOps[], void* pCriteriaData) = 0;
    // Gives the bindings from which a caller can create the accessor that GetFilter needs for
    // laying out the criteria values.
    STDMETHOD(GetFilterBindings)(DBCOUNTITEM* pcBindings, DBBINDING** prgBindings) = 0;
    // CompareOps holds cRows × (bindings of hAccessor) operators, row by row;
    // row r's values start at r × (the accessor's row size) in pCriteriaData.
    STDMETHOD(SetFilter)(HACCESSOR hAccessor, DBCOUNTITEM cRows, DBCOMPAREOP CompareOps[], void* pCriteriaData) = 0;

protected:
    ~IViewFilter() = default;
};
