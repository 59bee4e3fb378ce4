// The test provider's view: a sort and a filter over a table, from which
// rowsets are opened. Filter criteria accumulate across SetFilter calls (one
// OR-group per criteria row), as the trading host's provider does; a
// SetFilter with no rows clears them, and any failure clears them all.
#include "columns.h"

#include <oledb/components.h>

namespace vogtesting::provider::detail {

namespace {

// Holds the sort and the filter in shape_, which the setters change and OpenViewRowset hands to
// the rowset it creates. The setters check their input into local lists first, so shape_ does not
// take in half of a call.
class CTestView : public CComObjectRootEx<CComSingleThreadModel>,
                  public IViewRowset,
                  public IViewChapter,
                  public IViewSort,
                  public IViewFilter,
                  public CColumnsHelper<CTestView> {
public:
    // IAccessor, IColumnsInfo and IConvertType are not among the bases named above; they come in
    // through CColumnsHelper.
    BEGIN_COM_MAP(CTestView)
    COM_INTERFACE_ENTRY(IViewRowset)
    COM_INTERFACE_ENTRY(IViewChapter)
    COM_INTERFACE_ENTRY(IViewSort)
    COM_INTERFACE_ENTRY(IViewFilter)
    COM_INTERFACE_ENTRY(IAccessor)
    COM_INTERFACE_ENTRY(IColumnsInfo)
    COM_INTERFACE_ENTRY(IConvertType)
    END_COM_MAP()

    HRESULT Open(IUnknown* rowset, const TablePtr& table)
    {
        // A counted reference, so the rowset lives at least as long as the view made from it.
        rowset_ = rowset;
        table_ = table;
        // Read once: changing the option later does not affect a view already open.
        bookmarks_ = Store::Instance().Options().bookmarks;
        // SetFilter reads its criteria through this converter, so the view cannot be opened
        // without it.
        return CreateDataConvert(&convert_);
    }

    // IViewRowset and IViewChapter
    HRESULT GetSpecification(REFIID riid, IUnknown** ppObject) override
    {
        if (!ppObject)
            return E_INVALIDARG;
        *ppObject = nullptr;
        // A view opened without a rowset has none to name; that is not an error.
        if (!rowset_)
            return S_FALSE;
        return rowset_->QueryInterface(riid, reinterpret_cast<void**>(ppObject));
    }

    HRESULT OpenViewRowset(IUnknown* pUnkOuter, REFIID riid, IUnknown** ppRowset) override
    {
        if (!ppRowset)
            return E_INVALIDARG;
        *ppRowset = nullptr;
        if (pUnkOuter)
            return DB_E_NOAGGREGATION;
        // Uses the sort and filter as they stand at this call.
        return CreateRowset(GetUnknown(), table_, shape_, 0, nullptr, riid, ppRowset);
    }

    HRESULT OpenViewChapter(HCHAPTER, HCHAPTER* phViewChapter) override
    {
        if (phViewChapter)
            *phViewChapter = DB_NULL_HCHAPTER;
        return E_NOTIMPL;
    }

    // IViewSort
    HRESULT GetSortOrder(DBORDINAL* pcValues, DBORDINAL* prgColumns[], DBSORT* prgOrders[]) override
    {
        if (!pcValues || !prgColumns || !prgOrders)
            return E_INVALIDARG;
        *pcValues = 0;
        *prgColumns = nullptr;
        *prgOrders = nullptr;
        // An unsorted view answers success with a count of 0 and null arrays, so the caller has
        // nothing to free.
        if (shape_.sort.empty())
            return S_OK;
        *prgColumns = static_cast<DBORDINAL*>(CoTaskMemAlloc(shape_.sort.size() * sizeof(DBORDINAL)));
        *prgOrders = static_cast<DBSORT*>(CoTaskMemAlloc(shape_.sort.size() * sizeof(DBSORT)));
        // Either allocation may have failed alone. CoTaskMemFree accepts null, so both are freed
        // without asking which; on success the caller frees them.
        if (!*prgColumns || !*prgOrders) {
            CoTaskMemFree(*prgColumns);
            CoTaskMemFree(*prgOrders);
            *prgColumns = nullptr;
            *prgOrders = nullptr;
            return E_OUTOFMEMORY;
        }
        for (size_t i = 0; i < shape_.sort.size(); ++i) {
            (*prgColumns)[i] = shape_.sort[i].ordinal;
            (*prgOrders)[i] = shape_.sort[i].descending ? DBSORT_DESCENDING : DBSORT_ASCENDING;
        }
        *pcValues = shape_.sort.size();
        return S_OK;
    }

    // Replaces the earlier sort, where SetFilter adds to the filter; cValues of 0 leaves the view
    // unsorted.
    HRESULT SetSortOrder(DBORDINAL cValues, const DBORDINAL rgColumns[], const DBSORT rgOrders[]) override
    {
        if (cValues && (!rgColumns || !rgOrders))
            return E_INVALIDARG;
        if (Store::Instance().Options().refuseSort)
            return Report(DB_E_CANTORDER, IID_IViewSort, "This table cannot be sorted.");
        // Gathered aside, so a bad column or order part way through keeps the previous sort.
        std::vector<SortKey> sort;
        for (DBORDINAL i = 0; i < cValues; ++i) {
            // Ordinals count from 1. Ordinal 0, OLE DB's bookmark column, cannot be sorted by.
            if (rgColumns[i] < 1 || rgColumns[i] > ColumnCount())
                return Report(DB_E_BADORDINAL, IID_IViewSort, "No such column to sort by.");
            if (rgOrders[i] != DBSORT_ASCENDING && rgOrders[i] != DBSORT_DESCENDING)
                return E_INVALIDARG;
            sort.push_back({rgColumns[i], rgOrders[i] == DBSORT_DESCENDING});
        }
        shape_.sort = std::move(sort);
        return S_OK;
    }

    // IViewFilter
    HRESULT GetFilter(HACCESSOR, DBCOUNTITEM* pcRows, DBCOMPAREOP* pCompareOps[], void*) override
    {
        // The outputs are cleared even though the call is not supported, so a caller does not read
        // stale values.
        if (pcRows)
            *pcRows = 0;
        if (pCompareOps)
            *pCompareOps = nullptr;
        return E_NOTIMPL;
    }
    HRESULT GetFilterBindings(DBCOUNTITEM* pcBindings, DBBINDING** prgBindings) override
    {
        if (pcBindings)
            *pcBindings = 0;
        if (prgBindings)
            *prgBindings = nullptr;
        return E_NOTIMPL;
    }

    HRESULT SetFilter(HACCESSOR hAccessor, DBCOUNTITEM cRows, DBCOMPAREOP CompareOps[], void* pCriteriaData) override
    {
        if (Store::Instance().Options().refuseFilter)
            return Report(DB_E_CANTFILTER, IID_IViewFilter, "This table cannot be filtered.");
        // Checked before the row count, so even a call that only clears the filter needs a valid
        // accessor.
        const Accessor* a = FindAccessor(hAccessor);
        if (!a)
            return Report(DB_E_BADACCESSORHANDLE, IID_IViewFilter, "The accessor is not one of this view's.");
        if (cRows == 0) {
            shape_.groups.clear();
            return S_OK;
        }
        if (!CompareOps || !pCriteriaData)
            return E_INVALIDARG;
        std::vector<Group> added;
        size_t n = a->bindings.size();
        for (DBCOUNTITEM r = 0; r < cRows; ++r) {
            Group group;
            // The criteria rows lie one after another, rowSize bytes apart.
            const BYTE* row = static_cast<const BYTE*>(pCriteriaData) + r * a->rowSize;
            for (size_t b = 0; b < n; ++b) {
                const DBBINDING& binding = a->bindings[b];
                // The operators lie row by row, one for each binding: with 3 bindings, row 1 and
                // binding 2 use index 1 * 3 + 2 = 5.
                DBCOMPAREOP op = CompareOps[r * n + b];
                // An ignored criterion is dropped before its value is read, so its data need not
                // be valid. A row with nothing but these still adds an empty group.
                if (op == DBCOMPAREOPS_IGNORE)
                    continue;
                HRESULT hr = S_OK;
                Criterion c;
                c.ordinal = binding.iOrdinal;
                c.op = op;
                // The case flags are masked off only for the range check and stay in c.op:
                // equality with the case-insensitive flag, 0x2002, is checked as 2 and passes.
                // Ordinal 0 must be caught before the lookup, where ordinal - 1 would wrap round.
                if ((op & ~(DBCOMPAREOPS_CASESENSITIVE | DBCOMPAREOPS_CASEINSENSITIVE)) > DBCOMPAREOPS_NOTCONTAINS)
                    hr = DB_E_BADCOMPAREOP;
                else if (binding.iOrdinal == 0)
                    hr = DB_E_BADORDINAL;
                else
                    hr = ReadValue(convert_, binding, row, table_->columns[binding.iOrdinal - 1], c.value);
                // A bad criterion also drops the groups of earlier calls. The returns before the
                // loop leave those groups alone.
                if (FAILED(hr)) {
                    shape_.groups.clear();
                    return Report(hr, IID_IViewFilter, "A filter criterion is not valid.");
                }
                group.push_back(std::move(c));
            }
            added.push_back(std::move(group));
        }
        // Reached only when all rows were read. A call with 2 rows and then one with 1 leave 3
        // groups.
        shape_.groups.insert(shape_.groups.end(), added.begin(), added.end());
        return S_OK;
    }

    TablePtr table_;
    bool bookmarks_ = true;
    CComPtr<IDataConvert> convert_;

private:
    CComPtr<IUnknown> rowset_;
    ViewShape shape_;
};

} // namespace

HRESULT CreateView(IUnknown* rowset, const TablePtr& table, REFIID riid, IUnknown** out)
{
    CComObject<CTestView>* view = nullptr;
    HRESULT hr = CComObject<CTestView>::CreateInstance(&view);
    if (FAILED(hr))
        return hr;
    // CreateInstance gives an object with a reference count of 0. This takes the first reference,
    // so the view is destroyed if Open or QueryInterface fails; on success the caller's reference
    // keeps it alive.
    CComPtr<IUnknown> keep(view->GetUnknown());
    hr = view->Open(rowset, table);
    if (FAILED(hr))
        return hr;
    return view->QueryInterface(riid, reinterpret_cast<void**>(out));
}

} // namespace vogtesting::provider::detail
