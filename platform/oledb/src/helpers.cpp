/*
 * Copies, compares, fills and frees the structures that cross OLE DB interfaces: column ids,
 * strings, property sets and schema lists. Arrays and strings handed out come from CoTaskMemAlloc
 * and texts inside VARIANTs are BSTRs, so the receiver can release them with the standard calls or
 * with the Free functions here. Those functions mirror the builders: what CopyDBID allocates,
 * FreeDBIDContents releases, and FreePropertyInfoSets takes apart what HandOutInitPropertyInfo
 * lays out. SetInitProperties works the other way, checking a caller's properties and passing the
 * good ones to a callback.
 */
#include <oledb/helpers.h>
#include <oledb/errors.h>
#include <oledb/properties.h>

#include <com/atl.h>
#include <com/memory.h>

#include <cstring>

namespace oledb {

// Frees from the inside out: each value and column id, then the property array, then the sets. A
// set with a count but no array is skipped, so partly filled sets can be passed too.
void FreePropertySets(ULONG cSets, DBPROPSET* sets)
{
    if (!sets)
        return;
    for (ULONG s = 0; s < cSets; ++s) {
        for (ULONG p = 0; p < sets[s].cProperties && sets[s].rgProperties; ++p) {
            VariantClear(&sets[s].rgProperties[p].vValue);
            FreeDBIDContents(&sets[s].rgProperties[p].colid);
        }
        CoTaskMemFree(sets[s].rgProperties);
    }
    CoTaskMemFree(sets);
}

// The descriptions are one block that the pwszDescription pointers point into, so they are freed
// once here and not per property. The block is freed even when sets is null.
void FreePropertyInfoSets(ULONG cSets, DBPROPINFOSET* sets, OLECHAR* descriptions)
{
    if (sets) {
        for (ULONG s = 0; s < cSets; ++s) {
            for (ULONG p = 0; p < sets[s].cPropertyInfos && sets[s].rgPropertyInfos; ++p)
                VariantClear(&sets[s].rgPropertyInfos[p].vValues);
            CoTaskMemFree(sets[s].rgPropertyInfos);
        }
        CoTaskMemFree(sets);
    }
    CoTaskMemFree(descriptions);
}

namespace {

// Which parts of a DBID count, with inline and pointed-to GUIDs made alike. guid points into the
// DBID or at its pguid, so it must not outlive either.
struct Canonical {
    const GUID* guid = nullptr; // null: the kind has none
    bool byName = false;
    bool byPropid = false;
};

Canonical Canonicalise(const DBID& id)
{
    Canonical c;
    switch (id.eKind) {
    case DBKIND_GUID_NAME:
        c.guid = &id.uGuid.guid;
        c.byName = true;
        break;
    case DBKIND_PGUID_NAME:
        c.guid = id.uGuid.pguid;
        c.byName = true;
        break;
    case DBKIND_GUID_PROPID:
        c.guid = &id.uGuid.guid;
        c.byPropid = true;
        break;
    case DBKIND_PGUID_PROPID:
        c.guid = id.uGuid.pguid;
        c.byPropid = true;
        break;
    case DBKIND_NAME: c.byName = true; break;
    case DBKIND_PROPID: c.byPropid = true; break;
    case DBKIND_GUID: c.guid = &id.uGuid.guid; break;
    default: break;
    }
    return c;
}

// Names compare exactly, case included. Null equals only null, not an empty name.
bool SameName(LPCOLESTR a, LPCOLESTR b)
{
    if (!a || !b)
        return a == b;
    return std::u16string_view(a) == std::u16string_view(b);
}

} // namespace

// Compares by meaning, not by kind: a DBKIND_GUID_NAME equals a DBKIND_PGUID_NAME with the same
// GUID and name. A null pguid counts as no GUID.
bool DBIDEquals(const DBID& a, const DBID& b)
{
    // DBKIND_GUID is the highest kind. Without this test two unknown kinds would both reduce to an
    // empty Canonical and compare equal.
    if (a.eKind > DBKIND_GUID || b.eKind > DBKIND_GUID)
        return false;
    Canonical ca = Canonicalise(a);
    Canonical cb = Canonicalise(b);
    if (ca.byName != cb.byName || ca.byPropid != cb.byPropid || (ca.guid == nullptr) != (cb.guid == nullptr))
        return false;
    if (ca.guid && *ca.guid != *cb.guid)
        return false;
    if (ca.byName)
        return SameName(a.uName.pwszName, b.uName.pwszName);
    if (ca.byPropid)
        return a.uName.ulPropid == b.uName.ulPropid;
    return true;
}

HRESULT CopyDBID(const DBID& source, DBID* dest)
{
    if (!dest)
        return E_INVALIDARG;
    *dest = source;
    if (source.eKind == DBKIND_PGUID_NAME || source.eKind == DBKIND_PGUID_PROPID) {
        dest->uGuid.pguid = nullptr;
        if (source.uGuid.pguid) {
            dest->uGuid.pguid = static_cast<GUID*>(CoTaskMemAlloc(sizeof(GUID)));
            if (!dest->uGuid.pguid)
                return E_OUTOFMEMORY;
            *dest->uGuid.pguid = *source.uGuid.pguid;
        }
    }
    if (source.eKind == DBKIND_NAME || source.eKind == DBKIND_GUID_NAME || source.eKind == DBKIND_PGUID_NAME) {
        dest->uName.pwszName = TaskStringDup(source.uName.pwszName);
        // TaskStringDup returns null both for a null name and for lack of memory, so only a null
        // copy of a real name is a failure. The GUID copied above is then released.
        if (source.uName.pwszName && !dest->uName.pwszName) {
            FreeDBIDContents(dest);
            return E_OUTOFMEMORY;
        }
    }
    return S_OK;
}

// Frees what the DBID points to, not the DBID itself. The pointers are reset, so a second call
// does no harm.
void FreeDBIDContents(DBID* id)
{
    if (!id)
        return;
    if (id->eKind == DBKIND_PGUID_NAME || id->eKind == DBKIND_PGUID_PROPID) {
        CoTaskMemFree(id->uGuid.pguid);
        id->uGuid.pguid = nullptr;
    }
    if (id->eKind == DBKIND_NAME || id->eKind == DBKIND_GUID_NAME || id->eKind == DBKIND_PGUID_NAME) {
        CoTaskMemFree(id->uName.pwszName);
        id->uName.pwszName = nullptr;
    }
}

LPOLESTR TaskStringDup(LPCOLESTR text)
{
    if (!text)
        return nullptr;
    size_t length = com::OleStrLen(text);
    auto* copy = static_cast<LPOLESTR>(CoTaskMemAlloc((length + 1) * sizeof(OLECHAR)));
    if (copy)
        std::memcpy(copy, text, (length + 1) * sizeof(OLECHAR));
    return copy;
}

LPOLESTR TaskStringFromAnsi(const std::string& text)
{
    // An empty text may leave m_str null; the empty literal then makes the result an empty string
    // instead of null.
    CComBSTR wide(std::string_view{text});
    return TaskStringDup(wide.m_str ? wide.m_str : u"");
}

std::string AnsiFromOle(LPCOLESTR text)
{
    if (!text)
        return {};
    CComBSTR wide(text);
    return wide.ToAnsi();
}

// Describes all given properties as one DBPROPSET_DBINIT set. Only the set GUIDs of the request
// are looked at, so asking for a single property id still returns the whole list. No sets at all
// also means everything.
HRESULT HandOutInitPropertyInfo(const InitPropertyInfo* properties, size_t count, ULONG cPropertyIDSets,
                                const DBPROPIDSET rgPropertyIDSets[], ULONG* pcPropertyInfoSets,
                                DBPROPINFOSET** prgPropertyInfoSets, OLECHAR** ppDescBuffer)
{
    if (!pcPropertyInfoSets || !prgPropertyInfoSets || (cPropertyIDSets && !rgPropertyIDSets))
        return E_INVALIDARG;
    *pcPropertyInfoSets = 0;
    *prgPropertyInfoSets = nullptr;
    if (ppDescBuffer)
        *ppDescBuffer = nullptr;
    bool wanted = cPropertyIDSets == 0;
    for (ULONG s = 0; s < cPropertyIDSets; ++s)
        wanted = wanted || rgPropertyIDSets[s].guidPropertySet == DBPROPSET_DBINIT ||
            rgPropertyIDSets[s].guidPropertySet == DBPROPSET_DBINITALL;
    if (!wanted)
        return DB_E_ERRORSOCCURRED;
    // All descriptions share one buffer, each with its terminator: "Password" and "User ID" take 9
    // + 8 = 17 characters.
    size_t chars = 0;
    for (size_t i = 0; i < count; ++i)
        chars += std::char_traits<char16_t>::length(properties[i].description) + 1;
    auto* buffer = static_cast<OLECHAR*>(CoTaskMemAlloc(chars * sizeof(OLECHAR)));
    auto* infos = static_cast<DBPROPINFO*>(CoTaskMemAlloc(count * sizeof(DBPROPINFO)));
    auto* set = static_cast<DBPROPINFOSET*>(CoTaskMemAlloc(sizeof(DBPROPINFOSET)));
    if (!buffer || !infos || !set) {
        CoTaskMemFree(buffer);
        CoTaskMemFree(infos);
        CoTaskMemFree(set);
        return E_OUTOFMEMORY;
    }
    OLECHAR* next = buffer;
    for (size_t i = 0; i < count; ++i) {
        const InitPropertyInfo& p = properties[i];
        size_t n = std::char_traits<char16_t>::length(p.description) + 1;
        std::memcpy(next, p.description, n * sizeof(OLECHAR));
        infos[i] = DBPROPINFO{};
        // Without ppDescBuffer the buffer is freed before returning, and a pointer into it would
        // dangle.
        infos[i].pwszDescription = ppDescBuffer ? next : nullptr;
        infos[i].dwPropertyID = p.id;
        infos[i].dwFlags = DBPROPFLAGS_DBINIT | DBPROPFLAGS_READ | DBPROPFLAGS_WRITE;
        infos[i].vtType = p.vt;
        VariantInit(&infos[i].vValues);
        next += n;
    }
    *set = DBPROPINFOSET{infos, static_cast<ULONG>(count), DBPROPSET_DBINIT};
    *pcPropertyInfoSets = 1;
    *prgPropertyInfoSets = set;
    if (ppDescBuffer)
        *ppDescBuffer = buffer;
    else
        CoTaskMemFree(buffer);
    return S_OK;
}

// Fills two parallel arrays: entry i of the support array belongs to schema i. pcSchemas and
// prgSchemas must not be null; prgRestrictionSupport may be.
HRESULT HandOutSchemas(const std::vector<std::pair<GUID, ULONG>>& schemas, ULONG* pcSchemas, GUID** prgSchemas,
                       ULONG** prgRestrictionSupport)
{
    *pcSchemas = 0;
    *prgSchemas = static_cast<GUID*>(CoTaskMemAlloc(schemas.size() * sizeof(GUID)));
    ULONG* support = static_cast<ULONG*>(CoTaskMemAlloc(schemas.size() * sizeof(ULONG)));
    if (!*prgSchemas || !support) {
        CoTaskMemFree(*prgSchemas);
        CoTaskMemFree(support);
        *prgSchemas = nullptr;
        return E_OUTOFMEMORY;
    }
    for (size_t i = 0; i < schemas.size(); ++i) {
        (*prgSchemas)[i] = schemas[i].first;
        support[i] = schemas[i].second;
    }
    if (prgRestrictionSupport)
        *prgRestrictionSupport = support;
    else
        CoTaskMemFree(support);
    *pcSchemas = static_cast<ULONG>(schemas.size());
    return S_OK;
}

namespace {
// Overwrites prop without releasing an earlier value, so prop must be new or already cleared.
void StartProperty(DBPROP& prop, DBPROPID id, DBPROPOPTIONS options)
{
    prop = DBPROP{};
    prop.dwPropertyID = id;
    prop.dwOptions = options;
    prop.dwStatus = DBPROPSTATUS_OK;
    VariantInit(&prop.vValue);
}
} // namespace

void SetBoolProperty(DBPROP& prop, DBPROPID id, bool value, DBPROPOPTIONS options)
{
    StartProperty(prop, id, options);
    prop.vValue.vt = VT_BOOL;
    // VARIANT_TRUE is -1, so a C++ bool cannot be stored directly.
    prop.vValue.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

void SetLongProperty(DBPROP& prop, DBPROPID id, LONG value, DBPROPOPTIONS options)
{
    StartProperty(prop, id, options);
    prop.vValue.vt = VT_I4;
    prop.vValue.lVal = value;
}

void SetTextProperty(DBPROP& prop, DBPROPID id, const std::string& value, DBPROPOPTIONS options)
{
    StartProperty(prop, id, options);
    prop.vValue.vt = VT_BSTR;
    prop.vValue.bstrVal = com::AllocBstrFromAnsi(value);
}

// Gives each property its own status and stores the good ones even when others fail. typeOf
// returns VT_EMPTY for an id it does not support.
HRESULT SetInitProperties(ULONG cPropertySets, DBPROPSET rgPropertySets[], bool settable,
                          const std::function<VARTYPE(DBPROPID)>& typeOf,
                          const std::function<void(DBPROPID, const VARIANT&)>& store)
{
    if (cPropertySets && !rgPropertySets)
        return E_INVALIDARG;
    // All arrays are checked before the first store, so E_INVALIDARG means that nothing was
    // changed.
    for (ULONG s = 0; s < cPropertySets; ++s) {
        if (rgPropertySets[s].cProperties && !rgPropertySets[s].rgProperties)
            return E_INVALIDARG;
    }
    size_t total = 0, bad = 0;
    for (ULONG s = 0; s < cPropertySets; ++s) {
        DBPROPSET& set = rgPropertySets[s];
        for (ULONG p = 0; p < set.cProperties; ++p) {
            DBPROP& prop = set.rgProperties[p];
            ++total;
            VARTYPE vt = set.guidPropertySet == DBPROPSET_DBINIT ? typeOf(prop.dwPropertyID) : VARTYPE{VT_EMPTY};
            // Stays VT_EMPTY when the caller passed an empty value: no conversion is tried, and
            // store has to cope with it.
            CComVariant value;
            if (vt == VT_EMPTY) {
                prop.dwStatus = DBPROPSTATUS_NOTSUPPORTED;
            } else if (!settable) {
                prop.dwStatus = DBPROPSTATUS_NOTSETTABLE;
            } else if (prop.vValue.vt != VT_EMPTY && FAILED(VariantChangeType(&value, &prop.vValue, 0, vt))) {
                prop.dwStatus = DBPROPSTATUS_BADVALUE;
            } else {
                prop.dwStatus = DBPROPSTATUS_OK;
                store(prop.dwPropertyID, value);
                continue;
            }
            ++bad;
        }
    }
    // With three properties, one bad gives DB_S_ERRORSOCCURRED and three bad give
    // DB_E_ERRORSOCCURRED; no properties at all give S_OK.
    return bad == 0 ? S_OK : bad < total ? DB_S_ERRORSOCCURRED : DB_E_ERRORSOCCURRED;
}

} // namespace oledb
