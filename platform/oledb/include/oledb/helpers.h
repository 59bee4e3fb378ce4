// Helpers for the memory rules and identifiers of the interfaces: freeing
// what a method handed out, and comparing and copying DBIDs.
#pragma once

#include <oledb/oledb_export.h>
#include <oledb/types.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace oledb {

// Frees the property sets a GetProperties call handed out: each VARIANT,
// each DBPROP array and the set array (all in task memory).
OLEDB_API void FreePropertySets(ULONG cSets, DBPROPSET* sets);
// Frees what GetPropertyInfo handed out (the info sets and the description buffer).
OLEDB_API void FreePropertyInfoSets(ULONG cSets, DBPROPINFOSET* sets, OLECHAR* descriptions);

// Whether two identifiers name the same object: same kind after following
// the pointer kinds (PGUID_* compare as GUID_*), same GUID, and the same
// name (exactly, case included) or property id.
OLEDB_API bool DBIDEquals(const DBID& a, const DBID& b);
// A deep copy whose name and GUID pointer are in task memory; FreeDBIDContents frees them.
OLEDB_API HRESULT CopyDBID(const DBID& source, DBID* dest);
OLEDB_API void FreeDBIDContents(DBID* id);

// A name-kind identifier over name (not copied).
inline DBID NameId(LPOLESTR name)
{
    DBID id{};
    id.eKind = DBKIND_NAME;
    id.uName.pwszName = name;
    return id;
}

// A task-memory copy of a 16-bit text; null for null.
OLEDB_API LPOLESTR TaskStringDup(LPCOLESTR text);
// A task-memory 16-bit text from a text in the active code page.
OLEDB_API LPOLESTR TaskStringFromAnsi(const std::string& text);
// A 16-bit text (null: "") in the active code page.
OLEDB_API std::string AnsiFromOle(LPCOLESTR text);

// One initialisation property a data source takes, with the description
// that initialisation strings name it by.
struct InitPropertyInfo {
    DBPROPID id;
    VARTYPE vt;
    const char16_t* description;
};

// IDBProperties::GetPropertyInfo's answer for a data source's
// initialisation properties (readable and writable): one DBPROPSET_DBINIT
// info set when the call asks for it, DB_E_ERRORSOCCURRED when it does not.
OLEDB_API HRESULT HandOutInitPropertyInfo(const InitPropertyInfo* properties, size_t count, ULONG cPropertyIDSets,
                                          const DBPROPIDSET rgPropertyIDSets[], ULONG* pcPropertyInfoSets,
                                          DBPROPINFOSET** prgPropertyInfoSets, OLECHAR** ppDescBuffer);

// IDBProperties::SetProperties for a data source's initialisation
// properties, which every provider answers alike: a property outside
// DBPROPSET_DBINIT or unknown to the source is NOTSUPPORTED, any known one
// is NOTSETTABLE once the source is initialised, a value that does not
// convert to the property's type is BADVALUE; the rest go to store, a
// VT_EMPTY value meaning "back to the default". typeOf answers VT_EMPTY for
// a property the source does not take.
OLEDB_API HRESULT SetInitProperties(ULONG cPropertySets, DBPROPSET rgPropertySets[], bool settable,
                                    const std::function<VARTYPE(DBPROPID)>& typeOf,
                                    const std::function<void(DBPROPID, const VARIANT&)>& store);

// IDBSchemaRowset::GetSchemas' answer: the schemas with their restriction
// bits (one per restriction taken), both arrays in task memory.
OLEDB_API HRESULT HandOutSchemas(const std::vector<std::pair<GUID, ULONG>>& schemas, ULONG* pcSchemas,
                                 GUID** prgSchemas, ULONG** prgRestrictionSupport);

// A DBPROP set to a VT_BOOL, VT_I4 or VT_BSTR value (the BSTR is allocated).
OLEDB_API void SetBoolProperty(DBPROP& prop, DBPROPID id, bool value, DBPROPOPTIONS options = DBPROPOPTIONS_REQUIRED);
OLEDB_API void SetLongProperty(DBPROP& prop, DBPROPID id, LONG value, DBPROPOPTIONS options = DBPROPOPTIONS_REQUIRED);
OLEDB_API void SetTextProperty(DBPROP& prop, DBPROPID id, const std::string& value,
                               DBPROPOPTIONS options = DBPROPOPTIONS_REQUIRED);

} // namespace oledb
