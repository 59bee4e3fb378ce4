// The view object: a filter and a sort order collected for a table and then
// opened as a new rowset or as a chapter of the rowset it was made from.
// What is opened takes a copy of the view's sort and filter at that moment.
#pragma once

#include "accessor.h"
#include "chapters.h"

namespace vogprovider {

class CDPRowset;

class CDPView : public CComObjectRootEx<CComMultiThreadModel>,
                public CRowsetHelper,
                public IViewRowset,
                public IViewChapter,
                public IViewSort,
                public IViewFilter {
public:
    BEGIN_COM_MAP(CDPView)
    COM_INTERFACE_ENTRY(IViewRowset)
    COM_INTERFACE_ENTRY(IViewChapter)
    COM_INTERFACE_ENTRY(IViewSort)
    COM_INTERFACE_ENTRY(IViewFilter)
    COM_INTERFACE_ENTRY(IAccessor)
    COM_INTERFACE_ENTRY(IColumnsInfo)
    COM_INTERFACE_ENTRY(IColumnsRowset)
    COM_INTERFACE_ENTRY(IConvertType)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    HRESULT FinalConstruct() { return CreateConvert(); }
    void FinalRelease();

    static HRESULT Create(CRowsetHelper* source, CComPtr<CComObject<CDPView>>& out);
    void SetSourceRowset(CDPRowset* rowset) { source_ = rowset; }
    void SetFilter(const CFilter& filter) { filter_ = filter; }

    // IViewRowset, IViewChapter
    HRESULT GetSpecification(REFIID riid, IUnknown** ppObject) override;
    HRESULT OpenViewRowset(IUnknown* pUnkOuter, REFIID riid, IUnknown** ppRowset) override;
    HRESULT OpenViewChapter(HCHAPTER hSource, HCHAPTER* phViewChapter) override;
    // IViewSort
    HRESULT GetSortOrder(DBORDINAL* pcValues, DBORDINAL* prgColumns[], DBSORT* prgOrders[]) override;
    HRESULT SetSortOrder(DBORDINAL cValues, const DBORDINAL rgColumns[], const DBSORT rgOrders[]) override;
    // IViewFilter
    HRESULT GetFilter(HACCESSOR, DBCOUNTITEM*, DBCOMPAREOP*[], void*) override { return E_NOTIMPL; }
    HRESULT GetFilterBindings(DBCOUNTITEM*, DBBINDING**) override { return E_NOTIMPL; }
    HRESULT SetFilter(HACCESSOR hAccessor, DBCOUNTITEM cRows, DBCOMPAREOP CompareOps[], void* pCriteriaData) override;

protected:
    IUnknown* Identity() override { return GetUnknown(); }

private:
    // The source rowset is held through the owner link.
    CDPRowset* source_ = nullptr;
    CFilter filter_;
};

} // namespace vogprovider
