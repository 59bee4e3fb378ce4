/*
 * Answers a request for properties in two steps. AskedIds picks the ids that concern one set, and
 * HandOutSet has the caller's fill supply each value and returns them as a single DBPROPSET, whose
 * memory the consumer must free. Ids that fill refuses stay in the answer, marked as not
 * supported.
 */
#include "propertyanswer.h"

#include <com/memory.h>

namespace jet {

std::vector<DBPROPID> AskedIds(ULONG cPropertyIDSets, const DBPROPIDSET rgPropertyIDSets[], const GUID& set,
                               const std::vector<DBPROPID>& known)
{
    std::vector<DBPROPID> ids;
    bool all = cPropertyIDSets == 0;
    for (ULONG s = 0; s < cPropertyIDSets; ++s) {
        if (rgPropertyIDSets[s].guidPropertySet != set)
            continue;
        if (rgPropertyIDSets[s].cPropertyIDs == 0)
            all = true;
        ids.insert(ids.end(), rgPropertyIDSets[s].rgPropertyIDs,
                   rgPropertyIDSets[s].rgPropertyIDs + rgPropertyIDSets[s].cPropertyIDs);
    }
    return all ? known : ids;
}

HRESULT HandOutSet(const GUID& set, const std::vector<DBPROPID>& ids, const std::function<bool(DBPROP&)>& fill,
                   ULONG* pcPropertySets, DBPROPSET** prgPropertySets)
{
    *pcPropertySets = 0;
    *prgPropertySets = nullptr;
    // Nothing was asked of this set, so both outputs keep their zero and null.
    if (ids.empty())
        return DB_E_ERRORSOCCURRED;
    auto* out = static_cast<DBPROPSET*>(CoTaskMemAlloc(sizeof(DBPROPSET)));
    auto* props = static_cast<DBPROP*>(CoTaskMemAlloc(ids.size() * sizeof(DBPROP)));
    if (!out || !props) {
        CoTaskMemFree(out);
        CoTaskMemFree(props);
        return E_OUTOFMEMORY;
    }
    size_t missing = 0;
    for (size_t i = 0; i < ids.size(); ++i) {
        DBPROP& prop = props[i];
        prop = DBPROP{};
        prop.dwPropertyID = ids[i];
        VariantInit(&prop.vValue);
        if (!fill(prop)) {
            // Whatever fill left in the property is dropped before it is marked.
            VariantClear(&prop.vValue);
            prop.dwPropertyID = ids[i];
            prop.dwStatus = DBPROPSTATUS_NOTSUPPORTED;
            ++missing;
        }
    }
    *out = DBPROPSET{props, static_cast<ULONG>(ids.size()), set};
    *pcPropertySets = 1;
    *prgPropertySets = out;
    // One of three missing gives DB_S_ERRORSOCCURRED; with all three missing the set is still
    // handed out.
    return missing == 0 ? S_OK : missing < ids.size() ? DB_S_ERRORSOCCURRED : DB_E_ERRORSOCCURRED;
}

} // namespace jet
