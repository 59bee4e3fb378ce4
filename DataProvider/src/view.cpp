/*
 * Collects a sort order and filter groups in filter_ and turns them into a new rowset or a chapter
 * of the source rowset. Create makes a view and ties it to its source. SetSortOrder replaces the
 * stored sort, while SetFilter adds to the stored groups, and the two open methods pass on
 * whatever filter_ holds when they are called. Column ordinals count from 1 at the interface and
 * from 0 in filter_.
 */
#include "view.h"

#include "rowset.h"

namespace vogprovider {

HRESULT CDPView::Create(CRowsetHelper* source, CComPtr<CComObject<CDPView>>& out)
{
    CComObject<CDPView>* view = nullptr;
    HRESULT hr = CComObject<CDPView>::CreateInstance(&view);
    if (FAILED(hr))
        return hr;
    // CreateInstance returns an object with a reference count of zero. Taking the first reference
    // before InitFrom runs keeps a passing AddRef and Release there from destroying the view.
    out = view;
    view->InitFrom(source);
    return S_OK;
}

void CDPView::FinalRelease() { ReleaseHelper(); }

HRESULT CDPView::GetSpecification(REFIID riid, IUnknown** ppObject)
{
    if (!ppObject)
        return E_INVALIDARG;
    *ppObject = nullptr;
    // A view without an owner is no error: the caller gets S_FALSE and a null object.
    if (!Owner())
        return S_FALSE;
    return Owner()->QueryInterface(riid, reinterpret_cast<void**>(ppObject));
}

HRESULT CDPView::OpenViewRowset(IUnknown* pUnkOuter, REFIID riid, IUnknown** ppRowset)
{
    ClearError();
    if (ppRowset)
        *ppRowset = nullptr;
    if (!ppRowset)
        return ReportError(E_INVALIDARG);
    if (FAILED(CheckOuter(pUnkOuter)))
        return ReportError(DB_E_NOAGGREGATION);
    if (!Table())
        return ReportError(DB_E_NOTABLE);
    CComPtr<CComObject<CDPRowset>> rowset;
    HRESULT hr = CDPRowset::Create(this, rowset);
    if (FAILED(hr))
        return ReportError(hr);
    rowset->CreateDefaultChapter(source_, filter_);
    rowset->SetSite(GetUnknown(), this);
    // QueryInterface adds the caller's own reference, which outlives the local pointer's release
    // on return.
    return ReportError(rowset->QueryInterface(riid, reinterpret_cast<void**>(ppRowset)));
}

HRESULT CDPView::OpenViewChapter(HCHAPTER hSource, HCHAPTER* phViewChapter)
{
    ClearError();
    if (!phViewChapter)
        return ReportError(E_INVALIDARG);
    *phViewChapter = DB_NULL_HCHAPTER;
    if (!source_)
        return ReportError(E_UNEXPECTED);
    CChapter* source = source_->FindChapter(hSource);
    if (!source)
        return ReportError(DB_E_BADCHAPTER);
    // With nothing to filter or sort, the source chapter itself serves as the view chapter. It
    // gains a reference because the caller will release the returned handle like a newly opened
    // one.
    if (filter_.groups.empty() && filter_.sort.empty()) {
        source_->AddRefChapter(hSource, nullptr);
        *phViewChapter = hSource;
        return S_OK;
    }
    *phViewChapter = reinterpret_cast<HCHAPTER>(source_->OpenChapter(*source, filter_));
    return S_OK;
}

HRESULT CDPView::GetSortOrder(DBORDINAL* pcValues, DBORDINAL* prgColumns[], DBSORT* prgOrders[])
{
    ClearError();
    if (!pcValues || !prgColumns || !prgOrders)
        return ReportError(E_INVALIDARG);
    *pcValues = 0;
    *prgColumns = nullptr;
    *prgOrders = nullptr;
    const size_t n = filter_.sort.size();
    if (n == 0)
        return S_OK;
    auto* columns = static_cast<DBORDINAL*>(CoTaskMemAlloc(n * sizeof(DBORDINAL)));
    auto* orders = static_cast<DBSORT*>(CoTaskMemAlloc(n * sizeof(DBSORT)));
    // The outputs are filled only once both arrays exist, so a failure leaves them zero and null.
    // CoTaskMemFree accepts the null pointer of a failed allocation.
    if (!columns || !orders) {
        CoTaskMemFree(columns);
        CoTaskMemFree(orders);
        return ReportError(E_OUTOFMEMORY);
    }
    for (size_t i = 0; i < n; ++i) {
        columns[i] = filter_.sort[i].column + 1;
        orders[i] = filter_.sort[i].descending ? DBSORT_DESCENDING : DBSORT_ASCENDING;
    }
    *pcValues = n;
    *prgColumns = columns;
    *prgOrders = orders;
    return S_OK;
}

HRESULT CDPView::SetSortOrder(DBORDINAL cValues, const DBORDINAL rgColumns[], const DBSORT rgOrders[])
{
    ClearError();
    if (cValues && (!rgColumns || !rgOrders))
        return ReportError(E_INVALIDARG);
    // Every ordinal is checked before the old sort is cleared, so a bad one leaves the view as it
    // was. With cValues 0 the arrays may be null and the sort is simply emptied.
    for (DBORDINAL i = 0; i < cValues; ++i)
        if (rgColumns[i] < 1 || rgColumns[i] > Meta()->GetColumnCount())
            return ReportError(DB_E_BADORDINAL);
    filter_.sort.clear();
    for (DBORDINAL i = 0; i < cValues; ++i)
        filter_.sort.push_back(
            CSortKey{rgColumns[i] - 1, Meta()->GetColumn(rgColumns[i] - 1).type, rgOrders[i] == DBSORT_DESCENDING});
    return S_OK;
}

HRESULT CDPView::SetFilter(HACCESSOR hAccessor, DBCOUNTITEM cRows, DBCOMPAREOP CompareOps[], void* pCriteriaData)
{
    ClearError();
    const AccessorRecord* accessor = FindAccessor(hAccessor);
    if (!accessor)
        return ReportError(DB_E_BADACCESSORHANDLE);
    if (cRows == 0)
        return S_OK;
    if (!CompareOps || !pCriteriaData)
        return ReportError(E_INVALIDARG);
    const size_t bindings = accessor->bindings.size();
    // Groups are gathered aside and appended after the last row is read, so filter_ never holds
    // only part of a call's rows.
    std::vector<std::vector<CFilterCondition>> added;
    for (DBCOUNTITEM r = 0; r < cRows; ++r) {
        const BYTE* row = static_cast<const BYTE*>(pCriteriaData) + r * accessor->rowSize;
        std::vector<CFilterCondition> group;
        for (size_t b = 0; b < bindings; ++b) {
            // Operators lie row by row: with 3 bindings, binding 2 of row 1 uses CompareOps[1 * 3
            // + 2], the sixth.
            const DBCOMPAREOP op = CompareOps[r * bindings + b];
            if (op == DBCOMPAREOPS_IGNORE)
                continue;
            const DBBINDING& binding = accessor->bindings[b];
            HRESULT hr = S_OK;
            // Tested before GetColumn is reached, because ordinal 0 minus 1 would wrap to a huge
            // index.
            if (binding.iOrdinal < 1 || binding.iOrdinal > Meta()->GetColumnCount())
                hr = DB_E_BADORDINAL;
            std::unique_ptr<AsnType> value;
            const CDataType* type = nullptr;
            if (SUCCEEDED(hr)) {
                type = Meta()->GetColumn(binding.iOrdinal - 1).type;
                hr = ReadValue(*type, binding, row, Convert(), value);
            }
            if (FAILED(hr)) {
                filter_.groups.clear();
                return ReportError(hr);
            }
            group.push_back(CFilterCondition{binding.iOrdinal - 1, type, std::move(value), op});
        }
        added.push_back(std::move(group));
    }
    for (auto& g : added)
        filter_.groups.push_back(std::move(g));
    return S_OK;
}

} // namespace vogprovider
