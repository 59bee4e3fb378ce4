// The rowset consumers read provider tables through: read-only, scrollable
// and bookmarked, over one table seen through chapters, and live: every
// change the table applies reaches the advised IRowsetNotify sinks, outside
// the rowset's lock, so a sink may call back into the rowset or unadvise.
#pragma once

#include "accessor.h"
#include "chapters.h"
#include "rowsetfetch.h"

#include <com/atl/connection.h>

#include <memory>
#include <vector>

namespace vogprovider {

class CDPRowset : public CComObjectRootEx<CComMultiThreadModel>,
                  public CRowsetHelper,
                  public IRowsetExactScroll,
                  public IRowsetInfo,
                  public IRowsetIdentity,
                  public IRowsetFind,
                  public IRowsetView,
                  public IChapteredRowset,
                  public IRowsetChapterMember,
                  public IConnectionPointContainerImpl<CDPRowset>,
                  public IConnectionPointImpl<CDPRowset, &IID_IRowsetNotify>,
                  public CChapterOwner {
public:
    BEGIN_COM_MAP(CDPRowset)
    COM_INTERFACE_ENTRY(IRowset)
    COM_INTERFACE_ENTRY(IRowsetLocate)
    COM_INTERFACE_ENTRY(IRowsetScroll)
    COM_INTERFACE_ENTRY(IRowsetExactScroll)
    COM_INTERFACE_ENTRY(IRowsetInfo)
    COM_INTERFACE_ENTRY(IRowsetIdentity)
    COM_INTERFACE_ENTRY(IRowsetFind)
    COM_INTERFACE_ENTRY(IRowsetView)
    COM_INTERFACE_ENTRY(IChapteredRowset)
    COM_INTERFACE_ENTRY(IRowsetChapterMember)
    COM_INTERFACE_ENTRY(IAccessor)
    COM_INTERFACE_ENTRY(IColumnsInfo)
    COM_INTERFACE_ENTRY(IColumnsRowset)
    COM_INTERFACE_ENTRY(IConvertType)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
    COM_INTERFACE_ENTRY(IConnectionPointContainer)
    END_COM_MAP()

    BEGIN_CONNECTION_POINT_MAP(CDPRowset)
    CONNECTION_POINT_ENTRY(IID_IRowsetNotify)
    END_CONNECTION_POINT_MAP()

    HRESULT FinalConstruct() { return CreateConvert(); }
    void FinalRelease();

    // Makes a rowset initialised from source (none: fresh properties).
    static HRESULT Create(CRowsetHelper* source, CComPtr<CComObject<CDPRowset>>& out);
    // The default chapter, which follows the table's changes: over the
    // table, or over the default chapter of from (the rowset a view was
    // made from); filtering and sorting when the filter holds anything.
    void CreateDefaultChapter(CDPRowset* from, const CFilter& filter);
    // A chapter handle of this rowset: the null handle gives the default
    // chapter; null for a handle this rowset does not know.
    CChapter* FindChapter(HCHAPTER handle) const;
    CChapter* DefaultChapter() const { return default_.get(); }
    // A view chapter over source, registered with count 1.
    CChapter* OpenChapter(CChapter& source, const CFilter& filter);
    // The filter a chapter of this rowset shows (none for a whole one).
    const CFilter* FilterOf(const CChapter& chapter) const;

    // IRowset
    HRESULT AddRefRows(DBCOUNTITEM cRows, const HROW rghRows[], DBREFCOUNT rgRefCounts[],
                       DBROWSTATUS rgRowStatus[]) override;
    HRESULT GetData(HROW hRow, HACCESSOR hAccessor, void* pData) override;
    HRESULT GetNextRows(HCHAPTER hChapter, DBROWOFFSET lRowsOffset, DBROWCOUNT cRows, DBCOUNTITEM* pcRowsObtained,
                        HROW** prghRows) override;
    HRESULT ReleaseRows(DBCOUNTITEM cRows, const HROW rghRows[], DBROWOPTIONS rgRowOptions[], DBREFCOUNT rgRefCounts[],
                        DBROWSTATUS rgRowStatus[]) override;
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
    // IRowsetInfo
    HRESULT GetProperties(ULONG cPropertyIDSets, const DBPROPIDSET rgPropertyIDSets[], ULONG* pcPropertySets,
                          DBPROPSET** prgPropertySets) override;
    HRESULT GetReferencedRowset(DBORDINAL iOrdinal, REFIID riid, IUnknown** ppReferencedRowset) override;
    HRESULT GetSpecification(REFIID riid, IUnknown** ppSpecification) override;
    // IRowsetIdentity
    HRESULT IsSameRow(HROW hThisRow, HROW hThatRow) override { return hThisRow == hThatRow ? S_OK : S_FALSE; }
    // IRowsetFind
    HRESULT FindNextRow(HCHAPTER hChapter, HACCESSOR hAccessor, void* pFindValue, DBCOMPAREOP CompareOp,
                        DBBKMARK cbBookmark, const BYTE* pBookmark, DBROWOFFSET lRowsOffset, DBROWCOUNT cRows,
                        DBCOUNTITEM* pcRowsObtained, HROW** prghRows) override;
    // IRowsetView
    HRESULT CreateView(IUnknown* pUnkOuter, REFIID riid, IUnknown** ppView) override;
    HRESULT GetView(HCHAPTER hChapter, REFIID riid, HCHAPTER* phChapterSource, IUnknown** ppView) override;
    // IChapteredRowset
    HRESULT AddRefChapter(HCHAPTER hChapter, DBREFCOUNT* pcRefCount) override;
    HRESULT ReleaseChapter(HCHAPTER hChapter, DBREFCOUNT* pcRefCount) override;
    // IRowsetChapterMember
    HRESULT IsRowInChapter(HCHAPTER hChapter, HROW hRow) override;

    // The default chapter's notifications, sent to every sink.
    void OnRowNotify(ULONG bookmark, RowChange kind, DWORD phase) override;
    void OnRowsetNotify(DWORD phase) override;
    // A table holds its rowsets for every change it tells: straight to the
    // object's count, not through its identity's interface.
    void Hold() override;
    void Unhold() override;

protected:
    IUnknown* Identity() override { return GetUnknown(); }

private:
    BookmarkToRow ToRow() const;
    HRESULT MakeView(CChapter* from, REFIID riid, IUnknown** ppView);

    struct ViewChapter {
        CFilterChapter* chapter;
        DBREFCOUNT refs;
    };
    ViewChapter* FindViewChapter(HCHAPTER handle);

    std::unique_ptr<CChapter> default_;
    std::vector<ViewChapter> chapters_;
};

} // namespace vogprovider
