// The test provider's rowset: a table's rows (through a view's filter and
// sort, when opened from one), fetched, located, found and told of changes.
#include "columns.h"

#include <oledb/components.h>
#include <oledb/rownavigation.h>

#include <com/atl/connection.h>

#include <algorithm>
#include <cstring>

namespace vogtesting::provider::detail {

namespace {

// Serves a table's rows, narrowed and ordered by a view's shape, as an OLE DB rowset whose
// abilities follow the store's options. CreateRowset checks the requested properties, creates the
// object and calls Open, which builds the row list and starts listening to the table. Fetches go
// to the RowNavigation base, which works on positions in that list and calls back for row counts,
// bookmarks and handles. The table's changes come in through the Listener methods, which bring the
// list and the fetch position up to date and tell the connected sinks. FinalRelease undoes what
// Open and the held handles added to the shared counts.
struct RowsetProperty {
    DBPROPID id;
    // A plain function pointer, so the lambdas in the table cannot capture anything and must
    // decide from the capabilities passed in.
    bool (*value)(const Capabilities& offered);
};

// GetProperties and CheckProperties both answer from this table, so a property is reported and
// accepted by the same rule. The interface entries must stay in step with _InternalQueryInterface:
// with bookmarks and scroll on but exactScroll off, DBPROP_IRowsetExactScroll is false here and
// the query for that interface gives E_NOINTERFACE. A property left out of the table counts as not
// supported.
const RowsetProperty kRowsetProperties[] = {
    {DBPROP_BOOKMARKS, [](const Capabilities& c) { return c.bookmarks; }},
    {DBPROP_LITERALBOOKMARKS, [](const Capabilities& c) { return c.bookmarks; }},
    {DBPROP_CANHOLDROWS, [](const Capabilities&) { return true; }},
    {DBPROP_CANFETCHBACKWARDS, [](const Capabilities&) { return true; }},
    {DBPROP_CANSCROLLBACKWARDS, [](const Capabilities&) { return true; }},
    {DBPROP_IRowset, [](const Capabilities&) { return true; }},
    {DBPROP_IAccessor, [](const Capabilities&) { return true; }},
    {DBPROP_IColumnsInfo, [](const Capabilities&) { return true; }},
    {DBPROP_IConvertType, [](const Capabilities&) { return true; }},
    {DBPROP_IRowsetInfo, [](const Capabilities&) { return true; }},
    {DBPROP_IRowsetIdentity, [](const Capabilities&) { return true; }},
    {DBPROP_IRowsetFind, [](const Capabilities&) { return true; }},
    {DBPROP_IConnectionPointContainer, [](const Capabilities&) { return true; }},
    {DBPROP_IRowsetLocate, [](const Capabilities& c) { return c.bookmarks; }},
    {DBPROP_IRowsetScroll, [](const Capabilities& c) { return c.bookmarks && c.scroll; }},
    {DBPROP_IRowsetExactScroll, [](const Capabilities& c) { return c.bookmarks && c.scroll && c.exactScroll; }},
    {DBPROP_IRowsetView, [](const Capabilities& c) { return c.views; }},
};

// Null means the property is unknown, which callers report differently from a known property that
// is not offered.
const RowsetProperty* FindProperty(DBPROPID id)
{
    for (const RowsetProperty& p : kRowsetProperties)
        if (p.id == id)
            return &p;
    return nullptr;
}

// The name of the one optional metadata column: GetAvailableColumns hands it out and
// GetColumnsRowset accepts no other. Being an array, its std::size includes the terminator.
constexpr OLECHAR kDescription[] = u"DBCOLUMN_DESCRIPTION";

// Positions in list_ are the common currency of the class: bookmarks, fetches and finds are turned
// into an index there, and a row's id serves as its handle. Whatever changes list_ must therefore
// also put the next fetch position right.
class CTestRowset : public CComObjectRootEx<CComSingleThreadModel>,
                    public IRowsetExactScroll,
                    public IRowsetInfo,
                    public IRowsetIdentity,
                    public IRowsetFind,
                    public IRowsetView,
                    public IColumnsRowset,
                    public CColumnsHelper<CTestRowset>,
                    public IConnectionPointContainerImpl<CTestRowset>,
                    public IConnectionPointImpl<CTestRowset, &IID_IRowsetNotify>,
                    public RowNavigation,
                    public Listener {
public:
    // IRowsetNotify is the only connection point, and its sinks are the ones ForEachSink reaches
    // in FireRow and TableReset.
    BEGIN_CONNECTION_POINT_MAP(CTestRowset)
    CONNECTION_POINT_ENTRY(IID_IRowsetNotify)
    END_CONNECTION_POINT_MAP()

    IUnknown* GetUnknown() { return static_cast<IRowset*>(this); }
    IUnknown* Unknown() override { return GetUnknown(); }

    // Interfaces that depend on an option are refused when it is off, so a consumer that probes
    // with QueryInterface sees the same abilities as one that reads the properties.
    HRESULT _InternalQueryInterface(REFIID iid, void** out)
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        IUnknown* p = nullptr;
        // IUnknown is answered through the IRowset base, the same pointer GetUnknown returns. COM
        // compares objects by their IUnknown pointer, so the two must not come to differ.
        if (iid == IID_IUnknown || iid == IID_IRowset)
            p = static_cast<IRowset*>(this);
        else if (bookmarks_ && iid == IID_IRowsetLocate)
            p = static_cast<IRowsetLocate*>(this);
        else if (bookmarks_ && offered_.scroll && iid == IID_IRowsetScroll)
            p = static_cast<IRowsetScroll*>(this);
        else if (bookmarks_ && offered_.scroll && offered_.exactScroll && iid == IID_IRowsetExactScroll)
            p = static_cast<IRowsetExactScroll*>(this);
        else if (iid == IID_IRowsetInfo)
            p = static_cast<IRowsetInfo*>(this);
        else if (iid == IID_IRowsetIdentity)
            p = static_cast<IRowsetIdentity*>(this);
        else if (iid == IID_IRowsetFind)
            p = static_cast<IRowsetFind*>(this);
        else if (views_ && iid == IID_IRowsetView)
            p = static_cast<IRowsetView*>(this);
        else if (iid == IID_IAccessor)
            p = static_cast<IAccessor*>(this);
        else if (iid == IID_IColumnsInfo)
            p = static_cast<IColumnsInfo*>(this);
        else if (iid == IID_IConvertType)
            p = static_cast<IConvertType*>(this);
        else if (iid == IID_IColumnsRowset)
            p = static_cast<IColumnsRowset*>(this);
        else if (iid == IID_IConnectionPointContainer)
            p = static_cast<IConnectionPointContainer*>(this);
        if (!p)
            return E_NOINTERFACE;
        // The reference is taken before the pointer is handed out, and the caller owns it.
        p->AddRef();
        *out = p;
        return S_OK;
    }

    // Makes the new object usable, and must run once before any other call. Capabilities are
    // copied here, so a change to the store's options affects rowsets opened later and not this
    // one.
    HRESULT Open(IUnknown* owner, const TablePtr& table, const ViewShape& shape)
    {
        // The converter comes first because it can fail. At that point table_ is still null, and
        // FinalRelease takes that as a sign that there is nothing to undo.
        HRESULT hr = CreateDataConvert(&convert_);
        if (FAILED(hr))
            return hr;
        owner_ = owner;
        table_ = table;
        shape_ = shape;
        offered_ = Store::Instance().Options();
        bookmarks_ = offered_.bookmarks;
        views_ = offered_.views;
        // The list is complete before the rowset starts to listen, so the first change it hears of
        // can be compared with it.
        Rebuild();
        AddListener(table_, this);
        CountRowsets(+1);
        return S_OK;
    }

    // Runs when the last reference goes, also for an object whose Open failed.
    void FinalRelease()
    {
        if (!table_)
            return;
        RemoveListener(table_, this);
        CountRowsets(-1);
        // Handles the consumer never released are still in the held-row count, so their references
        // are summed and taken off. Two rows held with counts 2 and 1 lower it by 3.
        long held = 0;
        for (auto& [id, refs] : handles_)
            held += refs;
        CountHeldRows(-held);
    }

    // --- IRowset ---
    HRESULT AddRefRows(DBCOUNTITEM cRows, const HROW rghRows[], DBREFCOUNT rgRefCounts[],
                       DBROWSTATUS rgRowStatus[]) override
    {
        if (cRows && !rghRows)
            return E_INVALIDARG;
        // A bad handle does not stop the loop: it gets its own status, and the good ones are still
        // counted. Partial turns the tally into the return code.
        DBCOUNTITEM bad = 0;
        for (DBCOUNTITEM i = 0; i < cRows; ++i) {
            // Looks among the held handles, not in the whole table, so a row that was never
            // fetched or has been fully released is invalid here although GetData could still read
            // it.
            auto it = handles_.find(rghRows[i]);
            bool ok = it != handles_.end();
            if (ok) {
                ++it->second;
                CountHeldRows(+1);
            } else {
                ++bad;
            }
            if (rgRefCounts)
                rgRefCounts[i] = ok ? it->second : 0;
            if (rgRowStatus)
                rgRowStatus[i] = ok ? DBROWSTATUS_S_OK : DBROWSTATUS_E_INVALID;
        }
        return Partial(bad, cRows);
    }

    // Fills the consumer's buffer by the accessor's bindings, each one on its own: a value that
    // cannot be converted is counted and leaves the others to be written. An accessor without
    // bindings yields S_OK.
    HRESULT GetData(HROW hRow, HACCESSOR hAccessor, void* pData) override
    {
        RowPtr row = RowOf(hRow);
        if (!row)
            return DB_E_BADROWHANDLE;
        // A deleted row can still be found by its handle, so it gets its own error instead of
        // being taken for a bad handle.
        if (row->deleted)
            return DB_E_DELETEDROW;
        const Accessor* a = FindAccessor(hAccessor);
        if (!a)
            return DB_E_BADACCESSORHANDLE;
        if (!pData)
            return E_INVALIDARG;
        auto* data = static_cast<BYTE*>(pData);
        size_t bad = 0;
        for (const DBBINDING& b : a->bindings) {
            DBSTATUS status = DBSTATUS_S_OK;
            DBLENGTH length = 0;
            HRESULT hr = S_OK;
            // Ordinal 0 is the bookmark, which is not among the row's values. It is converted from
            // a 4-byte integer, while the other columns start from a VARIANT.
            if (b.iOrdinal == 0) {
                LONG bookmark = row->bookmark;
                if (b.dwPart & DBPART_VALUE)
                    hr = convert_->DataConvert(DBTYPE_I4, b.wType, sizeof bookmark, &length, &bookmark,
                                               data + b.obValue, b.cbMaxLen, DBSTATUS_S_OK, &status, b.bPrecision,
                                               b.bScale, DBDATACONVERT_DEFAULT);
                else
                    length = sizeof bookmark;
            } else {
                // Ordinals count from 1 and values from 0, so ordinal 3 reads values[2].
                const CComVariant& value = row->values[b.iOrdinal - 1];
                if (IsNull(value)) {
                    status = DBSTATUS_S_ISNULL;
                    // For a null the status alone tells the story and the value is left as it was,
                    // except in a VARIANT binding. There the buffer is set up as VT_NULL, so that
                    // the consumer finds a valid VARIANT to read or clear.
                    if ((b.dwPart & DBPART_VALUE) && b.wType == DBTYPE_VARIANT) {
                        auto* v = reinterpret_cast<VARIANT*>(data + b.obValue);
                        VariantInit(v);
                        v->vt = VT_NULL;
                    }
                } else if (b.dwPart & DBPART_VALUE) {
                    // The const_cast is needed because DataConvert takes its source through a
                    // non-const pointer.
                    hr = convert_->DataConvert(DBTYPE_VARIANT, b.wType, sizeof(VARIANT), &length,
                                               const_cast<CComVariant*>(&value), data + b.obValue, b.cbMaxLen,
                                               DBSTATUS_S_OK, &status, b.bPrecision, b.bScale, DBDATACONVERT_DEFAULT);
                }
            }
            if (b.dwPart & DBPART_LENGTH)
                *reinterpret_cast<DBLENGTH*>(data + b.obLength) = length;
            if (b.dwPart & DBPART_STATUS)
                *reinterpret_cast<DBSTATUS*>(data + b.obStatus) = status;
            if (FAILED(hr))
                ++bad;
        }
        return Partial(bad, a->bindings.size());
    }

    HRESULT GetNextRows(HCHAPTER, DBROWOFFSET lRowsOffset, DBROWCOUNT cRows, DBCOUNTITEM* pcRowsObtained,
                        HROW** prghRows) override
    {
        return NextRows(lRowsOffset, cRows, pcRowsObtained, prghRows);
    }

    // Takes one reference off each handle given. The array is worked through in order, so a handle
    // listed twice loses two references, and if it had only one, the second entry is reported
    // invalid.
    HRESULT ReleaseRows(DBCOUNTITEM cRows, const HROW rghRows[], DBROWOPTIONS[], DBREFCOUNT rgRefCounts[],
                        DBROWSTATUS rgRowStatus[]) override
    {
        if (cRows && !rghRows)
            return E_INVALIDARG;
        DBCOUNTITEM bad = 0;
        for (DBCOUNTITEM i = 0; i < cRows; ++i) {
            auto it = handles_.find(rghRows[i]);
            bool ok = it != handles_.end();
            DBREFCOUNT left = 0;
            if (ok) {
                left = --it->second;
                CountHeldRows(-1);
                // The entry goes with its last reference, which keeps handles_ free of zero
                // counts. The iterator is not used after this.
                if (left == 0)
                    handles_.erase(it);
            } else {
                ++bad;
            }
            if (rgRefCounts)
                rgRefCounts[i] = left;
            if (rgRowStatus)
                rgRowStatus[i] = ok ? DBROWSTATUS_S_OK : DBROWSTATUS_E_INVALID;
        }
        return Partial(bad, cRows);
    }

    HRESULT RestartPosition(HCHAPTER) override
    {
        Restart();
        return S_OK;
    }

    // --- IRowsetLocate ---
    HRESULT Compare(HCHAPTER, DBBKMARK cbBookmark1, const BYTE* pBookmark1, DBBKMARK cbBookmark2,
                    const BYTE* pBookmark2, DBCOMPARE* pComparison) override
    {
        // Comparing by value applies only when both bookmarks have the full size of a LONG;
        // others, such as the one-byte standard bookmarks, go to CompareBookmarks. By value, 3
        // comes before 7 wherever their rows stand in the list.
        if (offered_.bookmarksByValue && pComparison && pBookmark1 && pBookmark2 && cbBookmark1 == sizeof(LONG) &&
            cbBookmark2 == sizeof(LONG)) {
            LONG a = 0, b = 0;
            // Copied, since a consumer's byte buffer need not be aligned for a LONG.
            std::memcpy(&a, pBookmark1, sizeof a);
            std::memcpy(&b, pBookmark2, sizeof b);
            *pComparison = a < b ? DBCOMPARE_LT : a > b ? DBCOMPARE_GT : DBCOMPARE_EQ;
            return S_OK;
        }
        return CompareBookmarks(cbBookmark1, pBookmark1, cbBookmark2, pBookmark2, pComparison);
    }

    HRESULT GetRowsAt(HWATCHREGION, HCHAPTER, DBBKMARK cbBookmark, const BYTE* pBookmark, DBROWOFFSET lRowsOffset,
                      DBROWCOUNT cRows, DBCOUNTITEM* pcRowsObtained, HROW** prghRows) override
    {
        return RowsAt(cbBookmark, pBookmark, lRowsOffset, cRows, pcRowsObtained, prghRows);
    }

    HRESULT GetRowsByBookmark(HCHAPTER, DBCOUNTITEM cRows, const DBBKMARK rgcbBookmarks[], const BYTE* rgpBookmarks[],
                              HROW rghRows[], DBROWSTATUS rgRowStatus[]) override
    {
        return RowsByBookmark(cRows, rgcbBookmarks, rgpBookmarks, rghRows, rgRowStatus);
    }

    HRESULT Hash(HCHAPTER, DBBKMARK cBookmarks, const DBBKMARK rgcbBookmarks[], const BYTE* rgpBookmarks[],
                 DBHASHVALUE rgHashedValues[], DBROWSTATUS rgBookmarkStatus[]) override
    {
        return HashBookmarks(cBookmarks, rgcbBookmarks, rgpBookmarks, rgHashedValues, rgBookmarkStatus);
    }

    // --- IRowsetScroll, IRowsetExactScroll ---
    HRESULT GetApproximatePosition(HCHAPTER, DBBKMARK cbBookmark, const BYTE* pBookmark, DBCOUNTITEM* pulPosition,
                                   DBCOUNTITEM* pcRows) override
    {
        // The position is left exact, and only the row count is shifted by the configured skew.
        HRESULT hr = ExactPosition(cbBookmark, pBookmark, pulPosition, pcRows);
        if (SUCCEEDED(hr) && pcRows) {
            // Worked out in a signed type and held at zero, as the skew may be negative: 10 rows
            // with a skew of -12 give 0 and not a huge unsigned number.
            long skewed = static_cast<long>(*pcRows) + offered_.approximateSkew;
            *pcRows = static_cast<DBCOUNTITEM>(std::max(0L, skewed));
        }
        return hr;
    }

    HRESULT GetRowsAtRatio(HWATCHREGION, HCHAPTER, DBCOUNTITEM ulNumerator, DBCOUNTITEM ulDenominator, DBROWCOUNT cRows,
                           DBCOUNTITEM* pcRowsObtained, HROW** prghRows) override
    {
        return RowsAtRatio(ulNumerator, ulDenominator, cRows, pcRowsObtained, prghRows);
    }

    HRESULT GetExactPosition(HCHAPTER, DBBKMARK cbBookmark, const BYTE* pBookmark, DBCOUNTITEM* pulPosition,
                             DBCOUNTITEM* pcRows) override
    {
        return ExactPosition(cbBookmark, pBookmark, pulPosition, pcRows);
    }

    // --- IRowsetInfo ---
    HRESULT GetProperties(ULONG cPropertyIDSets, const DBPROPIDSET rgPropertyIDSets[], ULONG* pcPropertySets,
                          DBPROPSET** prgPropertySets) override
    {
        if (!pcPropertySets || !prgPropertySets || (cPropertyIDSets && !rgPropertyIDSets))
            return E_INVALIDARG;
        *pcPropertySets = 0;
        *prgPropertySets = nullptr;
        std::vector<DBPROPID> ids;
        // No sets at all, or the rowset set without any ids, asks for everything. Other property
        // sets are passed over.
        bool all = cPropertyIDSets == 0;
        for (ULONG s = 0; s < cPropertyIDSets; ++s) {
            if (rgPropertyIDSets[s].guidPropertySet != DBPROPSET_ROWSET)
                continue;
            if (rgPropertyIDSets[s].cPropertyIDs == 0)
                all = true;
            ids.insert(ids.end(), rgPropertyIDSets[s].rgPropertyIDs,
                       rgPropertyIDSets[s].rgPropertyIDs + rgPropertyIDSets[s].cPropertyIDs);
        }
        if (all) {
            // A request for everything replaces ids listed elsewhere in the call, so no property
            // comes back twice.
            ids.clear();
            for (const RowsetProperty& p : kRowsetProperties)
                ids.push_back(p.id);
        }
        // Reached when only other property sets were named, so there is nothing to return.
        if (ids.empty())
            return DB_E_ERRORSOCCURRED;
        auto* set = static_cast<DBPROPSET*>(CoTaskMemAlloc(sizeof(DBPROPSET)));
        auto* props = static_cast<DBPROP*>(CoTaskMemAlloc(ids.size() * sizeof(DBPROP)));
        // Either allocation may have failed. CoTaskMemFree accepts null, so both are freed without
        // asking which one it was.
        if (!set || !props) {
            CoTaskMemFree(set);
            CoTaskMemFree(props);
            return E_OUTOFMEMORY;
        }
        size_t missing = 0;
        for (size_t i = 0; i < ids.size(); ++i) {
            const RowsetProperty* p = FindProperty(ids[i]);
            SetBoolProperty(props[i], ids[i], p && p->value(offered_));
            if (!p) {
                // An unknown id keeps its place in the array, with a status and an empty value, so
                // results line up with the ids asked for.
                props[i].dwStatus = DBPROPSTATUS_NOTSUPPORTED;
                props[i].vValue.vt = VT_EMPTY;
                ++missing;
            }
        }
        *set = DBPROPSET{props, static_cast<ULONG>(ids.size()), DBPROPSET_ROWSET};
        *pcPropertySets = 1;
        *prgPropertySets = set;
        // The array is handed over in each of these cases, even the failing one, so that the
        // consumer can read the statuses. It is the consumer's to free.
        return missing == 0 ? S_OK : missing < ids.size() ? DB_S_ERRORSOCCURRED : DB_E_ERRORSOCCURRED;
    }

    // Ordinal 0 stands for the bookmark column, which refers to this rowset itself. For another
    // column its references entry names a table, and a fresh rowset is opened on it with no filter
    // or sort and with the same owner.
    HRESULT GetReferencedRowset(DBORDINAL iOrdinal, REFIID riid, IUnknown** ppReferencedRowset) override
    {
        if (!ppReferencedRowset)
            return E_INVALIDARG;
        *ppReferencedRowset = nullptr;
        if (iOrdinal > ColumnCount() || (iOrdinal == 0 && !bookmarks_))
            return DB_E_BADORDINAL;
        if (iOrdinal == 0)
            return GetUnknown()->QueryInterface(riid, reinterpret_cast<void**>(ppReferencedRowset));
        const std::string& referenced = table_->columns[iOrdinal - 1].column.references;
        // A column without a reference and one that names a table that does not exist end in the
        // same error.
        TablePtr table = referenced.empty() ? nullptr : FindTable(referenced);
        if (!table)
            return DB_E_NOTAREFERENCECOLUMN;
        return CreateRowset(owner_, table, ViewShape{}, 0, nullptr, riid, ppReferencedRowset);
    }

    HRESULT GetSpecification(REFIID riid, IUnknown** ppSpecification) override
    {
        if (!ppSpecification)
            return E_INVALIDARG;
        *ppSpecification = nullptr;
        // A rowset opened without an owner has no specification, and that is told as S_FALSE, not
        // as a failure.
        if (!owner_)
            return S_FALSE;
        return owner_->QueryInterface(riid, reinterpret_cast<void**>(ppSpecification));
    }

    // --- IRowsetIdentity ---
    HRESULT IsSameRow(HROW hThisRow, HROW hThatRow) override
    {
        // Both handles must belong to rows of the table before they are compared. After that,
        // equal handles mean the same row, as a handle is the row's id.
        if (!RowOf(hThisRow) || !RowOf(hThatRow))
            return DB_E_BADROWHANDLE;
        return hThisRow == hThatRow ? S_OK : S_FALSE;
    }

    // --- IRowsetFind ---
    HRESULT FindNextRow(HCHAPTER, HACCESSOR hAccessor, void* pFindValue, DBCOMPAREOP CompareOp, DBBKMARK cbBookmark,
                        const BYTE* pBookmark, DBROWOFFSET lRowsOffset, DBROWCOUNT cRows, DBCOUNTITEM* pcRowsObtained,
                        HROW** prghRows) override
    {
        if (!pcRowsObtained || !prghRows || (cbBookmark && !pBookmark))
            return E_INVALIDARG;
        *pcRowsObtained = 0;
        const Accessor* a = FindAccessor(hAccessor);
        if (!a)
            return DB_E_BADACCESSORHANDLE;
        if (a->bindings.size() != 1)
            return DB_E_BADBINDINFO;
        const DBBINDING& b = a->bindings[0];
        if (b.iOrdinal == 0)
            return DB_E_BADORDINAL;
        // The case flags are masked off only for the range check, and the criterion keeps them for
        // Matches.
        if ((CompareOp & ~(DBCOMPAREOPS_CASESENSITIVE | DBCOMPAREOPS_CASEINSENSITIVE)) > DBCOMPAREOPS_NOTCONTAINS)
            return DB_E_BADCOMPAREOP;
        Criterion c;
        c.ordinal = b.iOrdinal;
        c.op = CompareOp;
        HRESULT hr =
            ReadValue(convert_, b, static_cast<const BYTE*>(pFindValue), table_->columns[b.iOrdinal - 1], c.value);
        if (FAILED(hr))
            return hr;
        // The arguments have been checked by now, and the fetch position stays where it is.
        if (cRows == 0)
            return S_OK;
        bool forward = cRows > 0;
        long size = static_cast<long>(list_.size());
        long start = 0;
        if (cbBookmark) {
            // Qualified because this class has its own IndexOf, for rows, which hides the
            // inherited one.
            long index = RowNavigation::IndexOf(cbBookmark, pBookmark);
            // In an empty list a standard bookmark is no error by itself, but it has no row to
            // start from, so it ends as DB_E_BADSTARTPOSITION just below.
            if (index < 0 && !(IsSpecial(cbBookmark, pBookmark) && list_.empty()))
                return DB_E_BADBOOKMARK;
            start = index + static_cast<long>(lRowsOffset);
            if (start < 0 || start >= size)
                return DB_E_BADSTARTPOSITION;
        } else {
            // The fetch position lies between rows: forward starts at the row after it, backward
            // at the one before. At position 3 with no offset, forward starts at index 3 and
            // backward at 2. After a restart, backward begins at the end, so 5 rows start at index
            // 4.
            long base = fetchAtStart_ ? (forward ? 0 : size) : static_cast<long>(fetchPosition_);
            start = base + static_cast<long>(lRowsOffset) - (forward ? 0 : 1);
            // One step outside either end is allowed. The loop then does not run, and the answer
            // is DB_S_ENDOFROWSET.
            if (start < -1 || start > size)
                return DB_E_BADSTARTPOSITION;
        }
        long found = -1;
        long i = start;
        for (; i >= 0 && i < size; i += forward ? 1 : -1)
            if (Matches(list_[i]->values[b.iOrdinal - 1], c)) {
                found = i;
                break;
            }
        // Only a search without a bookmark moves the fetch position. It goes beyond the match in
        // the direction of the search: a hit at index 3 leaves 4 going forward and 3 going
        // backward, so repeating the call does not find the same row again. Without a hit it goes
        // to the end that was reached.
        if (!cbBookmark) {
            fetchAtStart_ = false;
            fetchPosition_ = static_cast<size_t>(found < 0 ? (forward ? size : 0) : (forward ? found + 1 : found));
        }
        if (found < 0)
            return DB_S_ENDOFROWSET;
        // The reference is taken before Deliver, which passes the handle on to the consumer.
        std::vector<HROW> rows{Hold(list_[found])};
        return Deliver(rows, forward ? 1 : -1, pcRowsObtained, prghRows);
    }

    // --- IRowsetView ---
    HRESULT CreateView(IUnknown* pUnkOuter, REFIID riid, IUnknown** ppView) override
    {
        if (!ppView)
            return E_INVALIDARG;
        *ppView = nullptr;
        if (pUnkOuter)
            return DB_E_NOAGGREGATION;
        // Qualified because the member of the same name hides the function. The view gets this
        // rowset as its owner and works on the whole table, not on this rowset's filtered list.
        return detail::CreateView(GetUnknown(), table_, riid, ppView);
    }
    HRESULT GetView(HCHAPTER, REFIID, HCHAPTER*, IUnknown** ppView) override
    {
        if (ppView)
            *ppView = nullptr;
        return E_NOTIMPL;
    }

    // --- IColumnsRowset ---
    HRESULT GetAvailableColumns(DBORDINAL* pcOptColumns, DBID** prgOptColumns) override
    {
        if (!pcOptColumns || !prgOptColumns)
            return E_INVALIDARG;
        *pcOptColumns = 0;
        *prgOptColumns = static_cast<DBID*>(CoTaskMemAlloc(sizeof(DBID)));
        if (!*prgOptColumns)
            return E_OUTOFMEMORY;
        **prgOptColumns = NameId(TaskStringDup(kDescription));
        *pcOptColumns = 1;
        return S_OK;
    }

    HRESULT GetColumnsRowset(IUnknown* pUnkOuter, DBORDINAL cOptColumns, const DBID rgOptColumns[], REFIID riid,
                             ULONG cPropertySets, DBPROPSET rgPropertySets[], IUnknown** ppColRowset) override
    {
        if (!ppColRowset || (cOptColumns && !rgOptColumns))
            return E_INVALIDARG;
        *ppColRowset = nullptr;
        if (pUnkOuter)
            return DB_E_NOAGGREGATION;
        // A DBID holds its name through a non-const pointer, so the constant is copied into a
        // local array, which has to last as long as the comparisons.
        OLECHAR description[std::size(kDescription)];
        std::copy(std::begin(kDescription), std::end(kDescription), description);
        for (DBORDINAL i = 0; i < cOptColumns; ++i)
            if (!DBIDEquals(rgOptColumns[i], NameId(description)))
                return DB_E_BADCOLUMNID;
        // This rowset becomes the owner of the new one, which keeps it alive and makes it the
        // answer to GetSpecification there.
        return CreateRowset(GetUnknown(), ColumnsTable(*table_, bookmarks_), ViewShape{}, cPropertySets, rgPropertySets,
                            riid, ppColRowset);
    }

    // --- Listener ---
    void TableChanged(Change change, const RowPtr& row) override
    {
        long before = IndexOf(row);
        bool passes = change != Change::Delete && Passes(*row, shape_);
        // A row that was not listed and still does not pass is none of this rowset's business, so
        // sinks hear nothing.
        if (before < 0 && !passes)
            return;
        DBREASON reason = before < 0 ? DBREASON_ROW_INSERT : passes ? DBREASON_ROW_UPDATE : DBREASON_ROW_DELETE;
        HROW handle = row->id;
        // Sinks are told before the list is touched, so they still see the old one, and again once
        // list and position agree.
        FireRow(handle, reason, DBEVENTPHASE_ABOUTTODO);
        // The next fetch position stays before the row it was before.
        RowPtr anchor = !fetchAtStart_ && fetchPosition_ < list_.size() ? list_[fetchPosition_] : nullptr;
        if (reason == DBREASON_ROW_DELETE)
            list_.erase(list_.begin() + before);
        else
            Rebuild();
        if (!fetchAtStart_) {
            long at = anchor ? IndexOf(anchor) : -1;
            // In A B C D E with the position before D (3), deleting B moves D to index 2, and the
            // position follows. Deleting D itself loses the anchor, and the position stays at 3,
            // now before E. A position at the end stays at the end.
            fetchPosition_ = !anchor ? list_.size()
                : at >= 0            ? static_cast<size_t>(at)
                                     : std::min(static_cast<size_t>(before), list_.size());
        }
        FireRow(handle, reason, DBEVENTPHASE_DIDEVENT);
    }

    // The old positions mean nothing in the new list, so fetching starts over before sinks hear of
    // the change and perhaps fetch again.
    void TableReset() override
    {
        Rebuild();
        RestartPosition(DB_NULL_HCHAPTER);
        ForEachSink<IRowsetNotify>([&](IRowsetNotify* sink) {
            sink->OnRowsetChange(this, DBREASON_ROWSET_CHANGED, DBEVENTPHASE_DIDEVENT, TRUE);
        });
    }

    TablePtr table_;
    Capabilities offered_;
    bool bookmarks_ = true;
    bool views_ = true;
    CComPtr<IDataConvert> convert_;

private:
    void FireRow(HROW handle, DBREASON reason, DBEVENTPHASE phase)
    {
        ForEachSink<IRowsetNotify>(
            [&](IRowsetNotify* sink) { sink->OnRowChange(this, 1, &handle, reason, phase, TRUE); });
    }

    // Must run whenever the table's rows or their values may have changed. The sort is stable, so
    // rows with equal keys keep the table's order, and without a sort the table's order stands.
    void Rebuild()
    {
        list_.clear();
        for (const RowPtr& r : table_->rows)
            if (Passes(*r, shape_))
                list_.push_back(r);
        if (!shape_.sort.empty())
            std::stable_sort(list_.begin(), list_.end(),
                             [this](const RowPtr& a, const RowPtr& b) { return SortsBefore(*a, *b, shape_.sort); });
    }

    // Compares row pointers and not contents, so two rows with the same values are told apart.
    long IndexOf(const RowPtr& row) const
    {
        auto it = std::find(list_.begin(), list_.end(), row);
        return it == list_.end() ? -1 : static_cast<long>(it - list_.begin());
    }

    // Any row of the table is a valid handle, held or not, so that sinks can
    // read the rows they are told of.
    RowPtr RowOf(HROW h) const
    {
        auto it = table_->byId.find(static_cast<ULONG>(h));
        return it == table_->byId.end() ? nullptr : it->second;
    }

    // The one place where a row enters handles_. Each call adds a reference, so fetching a row
    // twice calls for two releases.
    HROW Hold(const RowPtr& row)
    {
        ++handles_[row->id];
        CountHeldRows(+1);
        return row->id;
    }

    // Zero failures is tested first, so an empty request succeeds. One bad out of three gives
    // DB_S_ERRORSOCCURRED, and three out of three DB_E_ERRORSOCCURRED.
    static HRESULT Partial(size_t bad, size_t count)
    {
        return bad == 0 ? S_OK : bad < count ? DB_S_ERRORSOCCURRED : DB_E_ERRORSOCCURRED;
    }

    // RowNavigation
    size_t RowCount() const override { return list_.size(); }
    // Searches the filtered list, so the bookmark of a row the view leaves out gives -1.
    long IndexOfBookmark(LONG bookmark) const override
    {
        for (size_t i = 0; i < list_.size(); ++i)
            if (list_[i]->bookmark == bookmark)
                return static_cast<long>(i);
        return -1;
    }
    // The index is not checked here and must be below RowCount.
    HROW HoldRow(size_t index) override { return Hold(list_[index]); }
    void LetGo(const std::vector<HROW>& rows) override
    {
        ReleaseRows(rows.size(), rows.data(), nullptr, nullptr, nullptr);
    }

    // Holds a reference, so the object that opened the rowset lives at least as long as the rowset
    // does.
    CComPtr<IUnknown> owner_;
    ViewShape shape_;
    std::vector<RowPtr> list_;
    // References per held handle. Their sum is what this rowset has added to the held-row count,
    // so both must change together.
    std::map<HROW, DBREFCOUNT> handles_;
};

} // namespace

// Creation properties: what the rowset cannot be is refused when required.
HRESULT CheckProperties(ULONG cPropertySets, DBPROPSET* sets)
{
    if (cPropertySets && !sets)
        return E_INVALIDARG;
    const Capabilities& offered = Store::Instance().Options();
    HRESULT result = S_OK;
    for (ULONG s = 0; s < cPropertySets; ++s) {
        if (sets[s].cProperties && !sets[s].rgProperties)
            return E_INVALIDARG;
        // Each property gets its status in the caller's own array. Processing stops at the first
        // required one that fails, so those after it keep the status they came with.
        for (ULONG p = 0; p < sets[s].cProperties; ++p) {
            DBPROP& prop = sets[s].rgProperties[p];
            const RowsetProperty* known =
                sets[s].guidPropertySet == DBPROPSET_ROWSET ? FindProperty(prop.dwPropertyID) : nullptr;
            // Only an explicit VARIANT_TRUE is a demand. A known property set to false is accepted
            // even when the rowset has the ability anyway.
            bool wanted = prop.vValue.vt == VT_BOOL && prop.vValue.boolVal == VARIANT_TRUE;
            bool ok = known && (!wanted || known->value(offered));
            prop.dwStatus = ok ? DBPROPSTATUS_OK : known ? DBPROPSTATUS_NOTSETTABLE : DBPROPSTATUS_NOTSUPPORTED;
            if (!ok) {
                if (prop.dwOptions == DBPROPOPTIONS_REQUIRED)
                    return DB_E_ERRORSOCCURRED;
                result = DB_S_ERRORSOCCURRED;
            }
        }
    }
    return result;
}

HRESULT CreateRowset(IUnknown* owner, const TablePtr& table, const ViewShape& shape, ULONG cPropertySets,
                     DBPROPSET* sets, REFIID riid, IUnknown** out)
{
    // Checked before anything is created, and kept: a success with some optional properties
    // refused is returned at the end in place of S_OK.
    HRESULT props = CheckProperties(cPropertySets, sets);
    if (FAILED(props))
        return Report(props, IID_IOpenRowset, "A required rowset property is not offered.");
    CComObject<CTestRowset>* rowset = nullptr;
    HRESULT hr = CComObject<CTestRowset>::CreateInstance(&rowset);
    if (FAILED(hr))
        return hr;
    // CreateInstance hands out an object with no references. This one keeps it alive through Open
    // and the query, and destroys it on the way out if either fails.
    CComPtr<IUnknown> keep(rowset->GetUnknown());
    hr = rowset->Open(owner, table, shape);
    if (FAILED(hr))
        return hr;
    hr = rowset->QueryInterface(riid, reinterpret_cast<void**>(out));
    return FAILED(hr) ? hr : props;
}

} // namespace vogtesting::provider::detail
