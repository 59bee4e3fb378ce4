// The property objects of sessions, commands, rowsets and views: a map of
// property sets with each property's type, flags and current value, and the
// standard answers of GetProperties and SetProperties over it. Setting a
// writable property only records the value; nothing in the provider's
// behaviour depends on one.
#pragma once

#include <com/atl.h>
#include <oledb/helpers.h>
#include <oledb/oledb.h>

#include <memory>
#include <vector>

namespace vogprovider {

struct PropertyDef {
    DBPROPID id;
    VARTYPE type;
    DBPROPFLAGS flags;
    LONG value; // VT_BOOL: 0 or 1
};

struct PropertySetDef {
    const GUID* set;
    const PropertyDef* properties;
    size_t count;
};

class CPropertyObject {
public:
    explicit CPropertyObject(std::vector<PropertySetDef> sets);

    // Standard GetProperties over the sets (all of them for cSets 0).
    HRESULT GetProperties(ULONG cSets, const DBPROPIDSET sets[], ULONG* pcSets, DBPROPSET** prgSets) const;
    // Standard SetProperties; only the sets listed in admitted may be set
    // (the others fail with DBPROPSTATUS_NOTSUPPORTED). Creation properties
    // give DB_E_ERRORSOCCURRED only when a required one fails.
    HRESULT SetProperties(ULONG cSets, DBPROPSET sets[], const std::vector<GUID>& admitted, bool creation);
    // Standard argument checks of both: a count without its array.
    static bool BadSets(ULONG cSets, const DBPROPSET sets[]);
    static bool BadIdSets(ULONG cSets, const DBPROPIDSET sets[]);

private:
    struct Value {
        const PropertyDef* def;
        CComVariant value;
    };
    struct Set {
        GUID id;
        std::vector<Value> values;
    };
    const Set* FindSet(const GUID& id) const;
    Set* FindSet(const GUID& id);

    std::vector<Set> sets_;
};

// The rowset and view sets of the provider's rowsets, commands and views.
std::shared_ptr<CPropertyObject> MakeRowsetProperties();
// Their definitions, as the data source lists them in its property
// information.
std::vector<PropertySetDef> RowsetPropertySets();
// The English description of a rowset or view property; empty when the
// provider has none for it.
const char16_t* RowsetPropertyDescription(DBPROPID id);
// The one read-only session property.
std::unique_ptr<CPropertyObject> MakeSessionProperties();
// The rowset set of the schema and columns rowsets.
std::shared_ptr<CPropertyObject> MakeSchemaRowsetProperties();

} // namespace vogprovider
