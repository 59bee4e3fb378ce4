/*
 * Holds the fixed tables of properties that sessions, rowsets and views report, and answers
 * property requests from them. The Make functions turn tables into objects through SetOf, and the
 * constructor gives each table entry a value of its own that starts at the table's number.
 * GetProperties copies current values out into task memory; SetProperties checks each request
 * against the table entry before it replaces a value. Both look a property up by set first and
 * then by ID. A value keeps a pointer to its table entry, so the tables must outlive the objects,
 * which their static storage ensures.
 */
#include "rowsetprops.h"

#include <iterator>

namespace vogprovider {

namespace {

// The ROWSET and DATASOURCEINFO groups are only carried as data here; the one bit this code tests
// is DBPROPFLAGS_WRITE, in SetProperties. An entry given a read constant therefore refuses a
// changed value.
constexpr DBPROPFLAGS kRowsetRead = DBPROPFLAGS_ROWSET | DBPROPFLAGS_READ;
constexpr DBPROPFLAGS kInfoRead = DBPROPFLAGS_DATASOURCEINFO | DBPROPFLAGS_READ;
constexpr DBPROPFLAGS kInfoWrite = DBPROPFLAGS_DATASOURCEINFO | DBPROPFLAGS_READ | DBPROPFLAGS_WRITE;
constexpr DBPROPFLAGS kRowsetWrite = DBPROPFLAGS_ROWSET | DBPROPFLAGS_READ | DBPROPFLAGS_WRITE;

// The last number of a row is the starting value, and also the one a VT_EMPTY request restores. A
// property added here or to kView needs an entry in kNames too, or RowsetPropertyDescription gives
// an empty string for it.
const PropertyDef kRowset[] = {
    {DBPROP_IAccessor, VT_BOOL, kRowsetRead, 1},
    {DBPROP_IChapteredRowset, VT_BOOL, kRowsetRead, 1},
    {DBPROP_IColumnsInfo, VT_BOOL, kRowsetRead, 1},
    {DBPROP_IColumnsRowset, VT_BOOL, kRowsetRead, 1},
    {DBPROP_IConnectionPointContainer, VT_BOOL, kRowsetRead, 1},
    {DBPROP_IConvertType, VT_BOOL, kRowsetRead, 1},
    {DBPROP_IDBAsynchStatus, VT_BOOL, kRowsetRead, 0},
    {DBPROP_IMultipleResults, VT_BOOL, kRowsetRead, 0},
    {DBPROP_IRowset, VT_BOOL, kRowsetRead, 1},
    {DBPROP_IRowsetChange, VT_BOOL, kRowsetRead, 0},
    {DBPROP_IRowsetExactScroll, VT_BOOL, kRowsetRead, 1},
    {DBPROP_IRowsetFind, VT_BOOL, kRowsetRead, 1},
    {DBPROP_IRowsetIdentity, VT_BOOL, kRowsetRead, 1},
    {DBPROP_IRowsetIndex, VT_BOOL, kRowsetRead, 0},
    {DBPROP_IRowsetInfo, VT_BOOL, kRowsetRead, 1},
    {DBPROP_IRowsetLocate, VT_BOOL, kRowsetRead, 1},
    {DBPROP_IRowsetRefresh, VT_BOOL, kRowsetRead, 0},
    {DBPROP_IRowsetResynch, VT_BOOL, kRowsetRead, 0},
    {DBPROP_IRowsetScroll, VT_BOOL, kRowsetRead, 1},
    {DBPROP_IRowsetUpdate, VT_BOOL, kRowsetRead, 0},
    {DBPROP_IRowsetView, VT_BOOL, kRowsetRead, 1},
    {DBPROP_ISequentialStream, VT_BOOL, kRowsetRead, 1},
    {DBPROP_ISupportErrorInfo, VT_BOOL, kRowsetRead, 1},
    {DBPROP_ACCESSORDER, VT_I4, kRowsetRead, 2},
    {DBPROP_BOOKMARKS, VT_BOOL, kInfoRead, 1},
    {DBPROP_BOOKMARKSKIPPED, VT_BOOL, kInfoRead, 0},
    {DBPROP_BOOKMARKTYPE, VT_I4, kInfoRead, DBPROPVAL_BMK_NUMERIC},
    {DBPROP_CANFETCHBACKWARDS, VT_BOOL, kInfoWrite, 1},
    {DBPROP_CANHOLDROWS, VT_BOOL, kInfoWrite, 1},
    {DBPROP_CANSCROLLBACKWARDS, VT_BOOL, kInfoWrite, 1},
    {DBPROP_COMMANDTIMEOUT, VT_I4, kRowsetWrite, 0},
    {DBPROP_LITERALBOOKMARKS, VT_BOOL, kRowsetWrite, 0},
    {DBPROP_LITERALIDENTITY, VT_BOOL, kInfoRead, 1},
    {DBPROP_MAXOPENROWS, VT_I4, kInfoRead, 0},
    {DBPROP_OWNUPDATEDELETE, VT_BOOL, kRowsetWrite, 0},
    {DBPROP_OTHERINSERT, VT_BOOL, kRowsetWrite, 1},
    {DBPROP_OTHERUPDATEDELETE, VT_BOOL, kRowsetWrite, 1},
    {DBPROP_ROWTHREADMODEL, VT_I4, kRowsetRead, 2},
    {DBPROP_UNIQUEROWS, VT_I4, kRowsetRead, 0},
    {DBPROP_UPDATABILITY, VT_I4, kRowsetWrite, 0},
};

// Some IDs, such as DBPROP_ISupportErrorInfo, are in kRowset as well, where that one starts at 1
// and not at 0. Each set keeps separate values, so an ID has a meaning only together with its set.
const PropertyDef kView[] = {
    {DBPROP_IAccessor, VT_BOOL, kRowsetRead, 1},         {DBPROP_IColumnsInfo, VT_BOOL, kRowsetRead, 1},
    {DBPROP_ISupportErrorInfo, VT_BOOL, kRowsetRead, 0}, {DBPROP_IViewRowset, VT_BOOL, kRowsetRead, 1},
    {DBPROP_IViewChapter, VT_BOOL, kRowsetRead, 1},      {DBPROP_IViewSort, VT_BOOL, kRowsetRead, 1},
    {DBPROP_IViewFilter, VT_BOOL, kRowsetRead, 1},
};

// With no write flag, a VT_I4 value other than 0 is refused, while 0 itself is accepted because it
// changes nothing.
const PropertyDef kSession[] = {
    {DBPROP_SESS_AUTOCOMMITISOLEVELS, VT_I4, DBPROPFLAGS_SESSION | DBPROPFLAGS_READ, 0},
};

// The schema rowsets list a longer set: each interface they may be asked
// for, and the cursor behaviour of a static snapshot.
constexpr DBPROPFLAGS kSchemaWrite = DBPROPFLAGS_ROWSET | DBPROPFLAGS_READ | DBPROPFLAGS_WRITE;
// This table goes under the same GUID as kRowset, so the two cannot serve in one object: FindSet
// stops at the first set that matches. Starting values differ between them too; DBPROP_OTHERINSERT
// is 1 in kRowset and 0 here.
const PropertyDef kSchema[] = {
    {DBPROP_IAccessor, VT_BOOL, kRowsetRead, 1},
    {DBPROP_IColumnsInfo, VT_BOOL, kRowsetRead, 1},
    {DBPROP_IColumnsRowset, VT_BOOL, kRowsetRead, 0},
    {DBPROP_IConnectionPointContainer, VT_BOOL, kRowsetRead, 0},
    {DBPROP_IConvertType, VT_BOOL, kRowsetRead, 1},
    {DBPROP_IRowset, VT_BOOL, kRowsetRead, 1},
    {DBPROP_IRowsetChange, VT_BOOL, kRowsetRead, 0},
    {DBPROP_IRowsetIdentity, VT_BOOL, kRowsetRead, 1},
    {DBPROP_IRowsetInfo, VT_BOOL, kRowsetRead, 1},
    {DBPROP_IRowsetLocate, VT_BOOL, kRowsetRead, 0},
    {DBPROP_IRowsetResynch, VT_BOOL, kRowsetRead, 0},
    {DBPROP_IRowsetScroll, VT_BOOL, kRowsetRead, 0},
    {DBPROP_IRowsetExactScroll, VT_BOOL, kRowsetRead, 1},
    {DBPROP_IRowsetUpdate, VT_BOOL, kRowsetRead, 0},
    {DBPROP_ISupportErrorInfo, VT_BOOL, kRowsetRead, 0},
    {DBPROP_ISequentialStream, VT_BOOL, kRowsetRead, 0},
    {DBPROP_ABORTPRESERVE, VT_BOOL, kRowsetRead, 0},
    {DBPROP_BLOCKINGSTORAGEOBJECTS, VT_BOOL, kRowsetRead, 0},
    {DBPROP_BOOKMARKS, VT_BOOL, kRowsetRead, 1},
    {DBPROP_BOOKMARKSKIPPED, VT_BOOL, kRowsetRead, 0},
    {DBPROP_BOOKMARKTYPE, VT_I4, kRowsetRead, 0},
    {DBPROP_CANFETCHBACKWARDS, VT_BOOL, kSchemaWrite, 1},
    {DBPROP_CANHOLDROWS, VT_BOOL, kSchemaWrite, 1},
    {DBPROP_CANSCROLLBACKWARDS, VT_BOOL, kSchemaWrite, 1},
    {DBPROP_CHANGEINSERTEDROWS, VT_BOOL, kRowsetRead, 0},
    {DBPROP_COLUMNRESTRICT, VT_BOOL, kRowsetRead, 0},
    {DBPROP_COMMANDTIMEOUT, VT_I4, kSchemaWrite, 0},
    {DBPROP_COMMITPRESERVE, VT_BOOL, kRowsetRead, 0},
    {DBPROP_DELAYSTORAGEOBJECTS, VT_BOOL, kRowsetRead, 0},
    {DBPROP_IMMOBILEROWS, VT_BOOL, kSchemaWrite, 0},
    {DBPROP_LITERALBOOKMARKS, VT_BOOL, kSchemaWrite, 0},
    {DBPROP_LITERALIDENTITY, VT_BOOL, kRowsetRead, 0},
    {DBPROP_MAXOPENROWS, VT_I4, kRowsetRead, 0},
    {DBPROP_MAXPENDINGROWS, VT_I4, kRowsetRead, 0},
    {DBPROP_MAXROWS, VT_I4, kSchemaWrite, 0},
    {DBPROP_NOTIFICATIONPHASES, VT_I4, kRowsetRead, 0},
    {DBPROP_NOTIFYCOLUMNSET, VT_I4, kRowsetRead, 0},
    {DBPROP_NOTIFYROWDELETE, VT_I4, kRowsetRead, 0},
    {DBPROP_NOTIFYROWFIRSTCHANGE, VT_I4, kRowsetRead, 0},
    {DBPROP_NOTIFYROWINSERT, VT_I4, kRowsetRead, 0},
    {DBPROP_NOTIFYROWRESYNCH, VT_I4, kRowsetRead, 0},
    {DBPROP_NOTIFYROWSETRELEASE, VT_I4, kRowsetRead, 0},
    {DBPROP_NOTIFYROWSETFETCHPOSITIONCHANGE, VT_I4, kRowsetRead, 0},
    {DBPROP_NOTIFYROWUNDOCHANGE, VT_I4, kRowsetRead, 0},
    {DBPROP_NOTIFYROWUNDODELETE, VT_I4, kRowsetRead, 0},
    {DBPROP_NOTIFYROWUNDOINSERT, VT_I4, kRowsetRead, 0},
    {DBPROP_NOTIFYROWUPDATE, VT_I4, kRowsetRead, 0},
    {DBPROP_OTHERINSERT, VT_BOOL, kSchemaWrite, 0},
    {DBPROP_OTHERUPDATEDELETE, VT_BOOL, kSchemaWrite, 0},
    {DBPROP_OWNINSERT, VT_BOOL, kSchemaWrite, 0},
    {DBPROP_OWNUPDATEDELETE, VT_BOOL, kSchemaWrite, 0},
    {DBPROP_QUICKRESTART, VT_BOOL, kSchemaWrite, 0},
    {DBPROP_REENTRANTEVENTS, VT_BOOL, kRowsetRead, 0},
    {DBPROP_REMOVEDELETED, VT_BOOL, kSchemaWrite, 0},
    {DBPROP_REPORTMULTIPLECHANGES, VT_BOOL, kRowsetRead, 0},
    {DBPROP_RETURNPENDINGINSERTS, VT_BOOL, kRowsetRead, 0},
    {DBPROP_ROWRESTRICT, VT_BOOL, kRowsetRead, 0},
    {DBPROP_ROWTHREADMODEL, VT_I4, kRowsetRead, 0},
    {DBPROP_SERVERCURSOR, VT_BOOL, kSchemaWrite, 0},
    {DBPROP_STRONGIDENTITY, VT_BOOL, kRowsetRead, 0},
    {DBPROP_TRANSACTEDOBJECT, VT_BOOL, kRowsetRead, 0},
    {DBPROP_UPDATABILITY, VT_I4, kSchemaWrite, 0},
};

// Builds the starting VARIANT of a table entry. A boolean 1 becomes VARIANT_TRUE, which is -1, so
// the table number must not be copied into boolVal as it is. Every type other than VT_BOOL is
// stored as VT_I4, so a table may hold only these two types unless this function is extended.
CComVariant Initial(const PropertyDef& def)
{
    CComVariant v;
    if (def.type == VT_BOOL) {
        v.vt = VT_BOOL;
        v.boolVal = def.value ? VARIANT_TRUE : VARIANT_FALSE;
    } else {
        v.vt = VT_I4;
        v.lVal = def.value;
    }
    return v;
}

// Takes the table by reference to an array so that the compiler supplies its length N. The result
// holds only pointers to the GUID and the table, so both must have static storage.
template <size_t N> PropertySetDef SetOf(const GUID& id, const PropertyDef (&defs)[N])
{
    return PropertySetDef{&id, defs, N};
}

} // namespace

// The GUID is copied, but each value points at its entry in the caller's table. The order of sets
// and entries is kept, and GetProperties lists them in that order when asked for everything.
CPropertyObject::CPropertyObject(std::vector<PropertySetDef> sets)
{
    for (const PropertySetDef& def : sets) {
        Set set{*def.set, {}};
        for (size_t i = 0; i < def.count; ++i)
            set.values.push_back(Value{&def.properties[i], Initial(def.properties[i])});
        sets_.push_back(std::move(set));
    }
}

// Gives null for a set this object does not hold, which the callers turn into unsupported
// properties. The pointer stays good because sets_ is filled in the constructor alone.
const CPropertyObject::Set* CPropertyObject::FindSet(const GUID& id) const
{
    for (const Set& s : sets_)
        if (s.id == id)
            return &s;
    return nullptr;
}

// Reuses the const search. Casting the const away is allowed because this overload runs only on a
// non-const object, whose sets_ is therefore modifiable.
CPropertyObject::Set* CPropertyObject::FindSet(const GUID& id)
{
    return const_cast<Set*>(static_cast<const CPropertyObject*>(this)->FindSet(id));
}

// A zero count may come with a null array, both for the sets and inside each set. One faulty set
// rejects the whole call, and SetProperties asks this first, so no value or status has been
// written by then.
bool CPropertyObject::BadSets(ULONG cSets, const DBPROPSET sets[])
{
    if (cSets && !sets)
        return true;
    for (ULONG i = 0; i < cSets; ++i)
        if (sets[i].cProperties && !sets[i].rgProperties)
            return true;
    return false;
}

// The same test for lists of IDs. No sets at all, even with a null array, must pass here because
// GetProperties reads it as a request for everything.
bool CPropertyObject::BadIdSets(ULONG cSets, const DBPROPIDSET sets[])
{
    if (cSets && !sets)
        return true;
    for (ULONG i = 0; i < cSets; ++i)
        if (sets[i].cPropertyIDs && !sets[i].rgPropertyIDs)
            return true;
    return false;
}

// Works in two passes: the first gathers what is wanted as pointers into sets_, the second
// allocates the answer and copies the values. The outputs are filled only at the end, so they stay
// 0 and null on E_INVALIDARG and E_OUTOFMEMORY. On DB_E_ERRORSOCCURRED they do hold an answer,
// with a status for each listed property, which the caller has to free.
HRESULT CPropertyObject::GetProperties(ULONG cSets, const DBPROPIDSET sets[], ULONG* pcSets, DBPROPSET** prgSets) const
{
    if (pcSets)
        *pcSets = 0;
    if (prgSets)
        *prgSets = nullptr;
    if (!pcSets || !prgSets || BadIdSets(cSets, sets))
        return E_INVALIDARG;
    // This special OLE DB set asks for the properties that failed earlier. No such record is kept
    // here, so the call is refused even if other sets are listed beside it.
    for (ULONG i = 0; i < cSets; ++i)
        if (sets[i].guidPropertySet == DBPROPSET_PROPERTIESINERROR)
            return E_INVALIDARG;

    // One set of the answer. A null Value marks an ID that was asked for but not found; it keeps
    // its place in the list and gets DBPROPSTATUS_NOTSUPPORTED in the second pass.
    struct Wanted {
        GUID set;
        std::vector<std::pair<DBPROPID, const Value*>> props;
    };
    std::vector<Wanted> wanted;
    // These two counts decide the return code: how many properties were asked for, and how many of
    // those were not found.
    size_t asked = 0, missing = 0;
    if (cSets == 0) {
        for (const Set& s : sets_) {
            Wanted w{s.id, {}};
            for (const Value& v : s.values)
                w.props.emplace_back(v.def->id, &v);
            asked += w.props.size();
            wanted.push_back(std::move(w));
        }
    } else {
        for (ULONG i = 0; i < cSets; ++i) {
            const Set* s = FindSet(sets[i].guidPropertySet);
            Wanted w{sets[i].guidPropertySet, {}};
            // A set without IDs asks for all of its properties. If the set is unknown there is
            // nothing to list, so it counts as one item asked for and missing; otherwise a request
            // for just that set would end in S_OK.
            if (sets[i].cPropertyIDs == 0) {
                if (s)
                    for (const Value& v : s->values)
                        w.props.emplace_back(v.def->id, &v);
                else
                    ++missing, ++asked;
            }
            // Unknown IDs are added as well, so the answer has the same properties in the same
            // order as the request.
            for (ULONG k = 0; k < sets[i].cPropertyIDs; ++k) {
                const Value* found = nullptr;
                if (s)
                    for (const Value& v : s->values)
                        if (v.def->id == sets[i].rgPropertyIDs[k])
                            found = &v;
                if (!found)
                    ++missing;
                w.props.emplace_back(sets[i].rgPropertyIDs[k], found);
            }
            // For a set without IDs this adds the number of properties listed. That is 0 for an
            // unknown set, which was already counted above.
            asked += sets[i].cPropertyIDs ? sets[i].cPropertyIDs : w.props.size();
            wanted.push_back(std::move(w));
        }
    }

    auto* out = static_cast<DBPROPSET*>(CoTaskMemAlloc(wanted.size() * sizeof(DBPROPSET)));
    // A null result is acceptable only when there are no sets to return, since zero bytes were
    // then asked for.
    if (!out && !wanted.empty())
        return E_OUTOFMEMORY;
    for (size_t i = 0; i < wanted.size(); ++i) {
        DBPROPSET& set = out[i];
        set.guidPropertySet = wanted[i].set;
        set.cProperties = static_cast<ULONG>(wanted[i].props.size());
        set.rgProperties =
            set.cProperties ? static_cast<DBPROP*>(CoTaskMemAlloc(set.cProperties * sizeof(DBPROP))) : nullptr;
        // The count goes back to 0 so that the cleanup does not walk a null array. Only the first
        // i + 1 sets are passed to it, because the later ones are still uninitialised memory.
        if (set.cProperties && !set.rgProperties) {
            set.cProperties = 0;
            oledb::FreePropertySets(static_cast<ULONG>(i + 1), out);
            return E_OUTOFMEMORY;
        }
        for (size_t k = 0; k < wanted[i].props.size(); ++k) {
            DBPROP& p = set.rgProperties[k];
            // Task memory is not cleared, so the structure is zeroed first. That leaves the status
            // at DBPROPSTATUS_OK, which is 0, and only the unsupported case below has to change
            // it.
            p = DBPROP{};
            p.dwPropertyID = wanted[i].props[k].first;
            VariantInit(&p.vValue);
            if (const Value* v = wanted[i].props[k].second)
                VariantCopy(&p.vValue, &v->value);
            else
                p.dwStatus = DBPROPSTATUS_NOTSUPPORTED;
        }
    }
    *pcSets = static_cast<ULONG>(wanted.size());
    *prgSets = out;
    if (missing == 0)
        return S_OK;
    // With three IDs of which one is unknown, missing is 1 and asked is 3, giving
    // DB_S_ERRORSOCCURRED. With a single unknown ID it is 1 of 1, giving DB_E_ERRORSOCCURRED.
    return missing < asked ? DB_S_ERRORSOCCURRED : DB_E_ERRORSOCCURRED;
}

// Handles the properties one by one and writes the outcome of each into its dwStatus in the
// caller's array. Nothing is rolled back: values set before or after a failing property stay set,
// even when the call returns an error.
HRESULT CPropertyObject::SetProperties(ULONG cSets, DBPROPSET sets[], const std::vector<GUID>& admitted, bool creation)
{
    if (BadSets(cSets, sets))
        return E_INVALIDARG;
    size_t total = 0, failed = 0, requiredFailed = 0;
    for (ULONG i = 0; i < cSets; ++i) {
        bool allowed = false;
        for (const GUID& g : admitted)
            allowed = allowed || g == sets[i].guidPropertySet;
        // A set that is not admitted is treated just like an unknown one; both leave s null, and
        // their properties end as unsupported.
        Set* s = allowed ? FindSet(sets[i].guidPropertySet) : nullptr;
        for (ULONG k = 0; k < sets[i].cProperties; ++k) {
            DBPROP& p = sets[i].rgProperties[k];
            ++total;
            Value* v = nullptr;
            if (s)
                for (Value& candidate : s->values)
                    if (candidate.def->id == p.dwPropertyID)
                        v = &candidate;
            DBPROPSTATUS status = DBPROPSTATUS_OK;
            const bool optional = p.dwOptions == DBPROPOPTIONS_OPTIONAL;
            // The order of these tests matters. VT_EMPTY is handled before the type check, which
            // it would fail, and restores the table value. Equality is tested before the write
            // flag, so a client may ask for a read-only property at its present value:
            // DBPROP_IRowset with VARIANT_TRUE passes, while VARIANT_FALSE gives
            // DBPROPSTATUS_NOTSET if optional and DBPROPSTATUS_NOTSETTABLE if required.
            if (p.dwOptions != DBPROPOPTIONS_REQUIRED && p.dwOptions != DBPROPOPTIONS_OPTIONAL)
                status = DBPROPSTATUS_BADOPTION;
            else if (!v)
                status = DBPROPSTATUS_NOTSUPPORTED;
            else if (p.vValue.vt == VT_EMPTY)
                v->value = Initial(*v->def);
            else if (p.vValue.vt != v->def->type)
                status = DBPROPSTATUS_BADVALUE;
            else if (com::VariantEquals(p.vValue, v->value))
                status = DBPROPSTATUS_OK;
            else if (!(v->def->flags & DBPROPFLAGS_WRITE))
                status = optional ? DBPROPSTATUS_NOTSET : DBPROPSTATUS_NOTSETTABLE;
            else
                v->value = CComVariant(p.vValue);
            p.dwStatus = status;
            if (status != DBPROPSTATUS_OK) {
                ++failed;
                // A property with an invalid option is not optional either, so it counts as a
                // required failure.
                if (!optional)
                    ++requiredFailed;
            }
        }
    }
    // Also the result when no properties were passed at all.
    if (failed == 0)
        return S_OK;
    // A single optional property that fails gives DB_S_ERRORSOCCURRED at creation, so the object
    // can still be made. Outside creation the same request is 1 failure of 1 and gives
    // DB_E_ERRORSOCCURRED below.
    if (creation)
        return requiredFailed ? DB_E_ERRORSOCCURRED : DB_S_ERRORSOCCURRED;
    return failed < total ? DB_S_ERRORSOCCURRED : DB_E_ERRORSOCCURRED;
}

std::vector<PropertySetDef> RowsetPropertySets()
{
    return {SetOf(DBPROPSET_ROWSET, kRowset), SetOf(DBPROPSET_VIEW, kView)};
}

// Each call builds a new object, so values set through one do not show in another; sharing happens
// only through copies of the returned pointer.
std::shared_ptr<CPropertyObject> MakeRowsetProperties()
{
    return std::make_shared<CPropertyObject>(RowsetPropertySets());
}

// Searches by ID alone, without the set, so an ID found in both kRowset and kView has one common
// entry. The result points to a string literal: it is never null and must not be freed.
const char16_t* RowsetPropertyDescription(DBPROPID id)
{
    static const std::pair<DBPROPID, const char16_t*> kNames[] = {
        {DBPROP_IAccessor, u"IAccessor"},
        {DBPROP_IChapteredRowset, u"IChapteredRowset"},
        {DBPROP_IColumnsInfo, u"IColumnsInfo"},
        {DBPROP_IColumnsRowset, u"IColumnsRowset"},
        {DBPROP_IConnectionPointContainer, u"IConnectionPointContainer"},
        {DBPROP_IConvertType, u"IConvertType"},
        {DBPROP_IDBAsynchStatus, u"IDBAsynchStatus"},
        {DBPROP_IMultipleResults, u"IMultipleResults"},
        {DBPROP_IRowset, u"IRowset"},
        {DBPROP_IRowsetChange, u"IRowsetChange"},
        {DBPROP_IRowsetExactScroll, u"IRowsetExactScroll"},
        {DBPROP_IRowsetFind, u"IRowsetFind"},
        {DBPROP_IRowsetIdentity, u"IRowsetIdentity"},
        {DBPROP_IRowsetIndex, u"IRowsetIndex"},
        {DBPROP_IRowsetInfo, u"IRowsetInfo"},
        {DBPROP_IRowsetLocate, u"IRowsetLocate"},
        {DBPROP_IRowsetRefresh, u"IRowsetRefresh"},
        {DBPROP_IRowsetResynch, u"IRowsetResynch"},
        {DBPROP_IRowsetScroll, u"IRowsetScroll"},
        {DBPROP_IRowsetUpdate, u"IRowsetUpdate"},
        {DBPROP_IRowsetView, u"IRowsetView"},
        {DBPROP_ISequentialStream, u"ISequentialStream"},
        {DBPROP_ISupportErrorInfo, u"ISupportErrorInfo"},
        {DBPROP_IViewRowset, u"IViewRowset"},
        {DBPROP_IViewChapter, u"IViewChapter"},
        {DBPROP_IViewSort, u"IViewSort"},
        {DBPROP_IViewFilter, u"IViewFilter"},
        {DBPROP_ACCESSORDER, u"Access Order"},
        {DBPROP_BOOKMARKS, u"Use Bookmarks"},
        {DBPROP_BOOKMARKSKIPPED, u"Skip Deleted Bookmarks"},
        {DBPROP_BOOKMARKTYPE, u"Bookmark Type"},
        {DBPROP_CANFETCHBACKWARDS, u"Fetch Backwards"},
        {DBPROP_CANHOLDROWS, u"Hold Rows"},
        {DBPROP_CANSCROLLBACKWARDS, u"Scroll Backwards"},
        {DBPROP_COMMANDTIMEOUT, u"Command Time Out"},
        {DBPROP_LITERALBOOKMARKS, u"Literal Bookmarks"},
        {DBPROP_LITERALIDENTITY, u"Literal Row Identity"},
        {DBPROP_MAXOPENROWS, u"Maximum Open Rows"},
        {DBPROP_OWNUPDATEDELETE, u"Own Changes Visible"},
        {DBPROP_OTHERINSERT, u"Others' Inserts Visible"},
        {DBPROP_OTHERUPDATEDELETE, u"Others' Changes Visible"},
        {DBPROP_ROWTHREADMODEL, u"Row Threading Model"},
        {DBPROP_UNIQUEROWS, u"Unique Rows"},
        {DBPROP_UPDATABILITY, u"Updatability"},
    };
    for (const auto& [known, name] : kNames)
        if (known == id)
            return name;
    return u"";
}

std::unique_ptr<CPropertyObject> MakeSessionProperties()
{
    return std::make_unique<CPropertyObject>(std::vector<PropertySetDef>{SetOf(DBPROPSET_SESSION, kSession)});
}

// Holds no view set, so a request for DBPROPSET_VIEW on this object is answered as unsupported.
std::shared_ptr<CPropertyObject> MakeSchemaRowsetProperties()
{
    return std::make_shared<CPropertyObject>(std::vector<PropertySetDef>{SetOf(DBPROPSET_ROWSET, kSchema)});
}

} // namespace vogprovider
