// Identifiers other than interfaces and property sets: command dialects,
// schema rowsets, special column identifiers and the service components.
#pragma once

#include <com/guid.h>
#include <oledb/types.h>

// A dialect identifier goes with the text in ICommandText::SetCommandText. DBGUID_DEFAULT leaves
// the choice of dialect to the provider.
inline constexpr GUID DBGUID_DEFAULT = com::MakeGuid("C8B521FB-5CF3-11CE-ADE5-00AA0044773D");
inline constexpr GUID DBGUID_DBSQL = com::MakeGuid("C8B521FA-5CF3-11CE-ADE5-00AA0044773D");
inline constexpr GUID DBGUID_SQL = com::MakeGuid("C8B522D7-5CF3-11CE-ADE5-00AA0044773D");

// Each of these names one schema rowset: it is passed as rguidSchema to
// IDBSchemaRowset::GetRowset, and GetSchemas lists those that a provider answers.
inline constexpr GUID DBSCHEMA_CATALOGS = com::MakeGuid("C8B52211-5CF3-11CE-ADE5-00AA0044773D");
inline constexpr GUID DBSCHEMA_COLUMNS = com::MakeGuid("C8B52214-5CF3-11CE-ADE5-00AA0044773D");
inline constexpr GUID DBSCHEMA_INDEXES = com::MakeGuid("C8B5221E-5CF3-11CE-ADE5-00AA0044773D");
inline constexpr GUID DBSCHEMA_PROCEDURES = com::MakeGuid("C8B52224-5CF3-11CE-ADE5-00AA0044773D");
inline constexpr GUID DBSCHEMA_STATISTICS = com::MakeGuid("C8B52227-5CF3-11CE-ADE5-00AA0044773D");
inline constexpr GUID DBSCHEMA_TABLES = com::MakeGuid("C8B52229-5CF3-11CE-ADE5-00AA0044773D");
inline constexpr GUID DBSCHEMA_PROVIDER_TYPES = com::MakeGuid("C8B5222C-5CF3-11CE-ADE5-00AA0044773D");
inline constexpr GUID DBSCHEMA_VIEWS = com::MakeGuid("C8B5222D-5CF3-11CE-ADE5-00AA0044773D");
inline constexpr GUID DBSCHEMA_PROCEDURE_PARAMETERS = com::MakeGuid("C8B522B8-5CF3-11CE-ADE5-00AA0044773D");
inline constexpr GUID DBSCHEMA_FOREIGN_KEYS = com::MakeGuid("C8B522C4-5CF3-11CE-ADE5-00AA0044773D");
inline constexpr GUID DBSCHEMA_PRIMARY_KEYS = com::MakeGuid("C8B522C5-5CF3-11CE-ADE5-00AA0044773D");
inline constexpr GUID DBSCHEMA_PROCEDURE_COLUMNS = com::MakeGuid("C8B522C9-5CF3-11CE-ADE5-00AA0044773D");

// Column identifiers: the bookmark column, and the columns of a columns rowset.
inline constexpr GUID DBCOL_SPECIALCOL = com::MakeGuid("C8B52232-5CF3-11CE-ADE5-00AA0044773D");
// Shared by the columns of a columns rowset, which only the property id tells apart.
inline constexpr GUID DBCIDGUID = com::MakeGuid("0C733A81-2A1C-11CE-ADE5-00AA0044773D");

// Builds a GUID-and-number identifier at compile time. The GUID is stored by value, so the kind
// must be DBKIND_GUID_PROPID: readers go by eKind to choose the members of uGuid and uName, and
// another kind would have them take the number for a name pointer.
constexpr DBID MakeColumnId(const GUID& guid, ULONG propid)
{
    DBID id{};
    id.uGuid.guid = guid;
    id.eKind = DBKIND_GUID_PROPID;
    id.uName.ulPropid = propid;
    return id;
}

// The GUID and the number count together: DBCOLUMN_BOOKMARK and DBCOLUMN_IDNAME both have property
// id 2 and differ only in their GUID, so code that compares the number alone would confuse them.
inline constexpr DBID DBCOLUMN_BOOKMARK = MakeColumnId(DBCOL_SPECIALCOL, 2);
inline constexpr DBID DBCOLUMN_IDNAME = MakeColumnId(DBCIDGUID, 2);
inline constexpr DBID DBCOLUMN_NAME = MakeColumnId(DBCIDGUID, 3);
inline constexpr DBID DBCOLUMN_NUMBER = MakeColumnId(DBCIDGUID, 4);
inline constexpr DBID DBCOLUMN_TYPE = MakeColumnId(DBCIDGUID, 5);
inline constexpr DBID DBCOLUMN_PRECISION = MakeColumnId(DBCIDGUID, 7);
inline constexpr DBID DBCOLUMN_SCALE = MakeColumnId(DBCIDGUID, 8);
inline constexpr DBID DBCOLUMN_FLAGS = MakeColumnId(DBCIDGUID, 9);
// The numbers jump from 9 to 29 because they are fixed identifiers, not positions. Consumers and
// providers match on them, so they can't be renumbered.
inline constexpr DBID DBCOLUMN_GUID = MakeColumnId(DBCIDGUID, 29);
inline constexpr DBID DBCOLUMN_PROPID = MakeColumnId(DBCIDGUID, 30);
inline constexpr DBID DBCOLUMN_TYPEINFO = MakeColumnId(DBCIDGUID, 31);
inline constexpr DBID DBCOLUMN_COLUMNSIZE = MakeColumnId(DBCIDGUID, 37);

// The service components.
inline constexpr CLSID CLSID_MSDAINITIALIZE = com::MakeGuid("2206CDB0-19C1-11D1-89E0-00C04FD7A829");
// A class identifier names the object to create; the interface wanted from it is asked for
// separately, by IID.
inline constexpr CLSID CLSID_DataLinks = com::MakeGuid("2206CDB2-19C1-11D1-89E0-00C04FD7A829");
inline constexpr CLSID CLSID_OLEDB_ROWPOSITIONLIBRARY = com::MakeGuid("2048EEE6-7FA2-11D0-9E6A-00A0C9138C29");
inline constexpr CLSID CLSID_OLEDB_CONVERSIONLIBRARY = com::MakeGuid("C8B522D1-5CF3-11CE-ADE5-00AA0044773D");
inline constexpr CLSID CLSID_EXTENDEDERRORINFO = com::MakeGuid("C8B522CF-5CF3-11CE-ADE5-00AA0044773D");
