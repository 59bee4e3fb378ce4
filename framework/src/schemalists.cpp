/*
 * Fills arrays of tables, views and stored procedures from a database session's OLE DB schema
 * rowsets and looks entries up by name or display text. Each Fill describes its record as a list
 * of fields and hands it to ReadSchema, which binds the columns, fetches row by row and passes
 * each finished record to a callback that stores it. Texts are cut to the record's fixed size on
 * the way in. The lookups share FindBy and TextAt and differ only in the text they compare or
 * return.
 */
#include <mxe/schemalists.h>

#include "text_cut.h"

#include <oledb/helpers.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

namespace {

// One field of a schema record: the schema column it comes from, the type
// the record holds it in, and where in the record it lies.
struct SchemaField {
    // The column is found by this name in the rowset, so the order of the fields need not follow
    // the provider's column order.
    const char16_t* column;
    DBTYPE type;
    size_t offset;
    // For a text this is the whole array, the closing zero included; for other types it is the
    // number of bytes copied.
    size_t size;
};

// Takes offset and size from the member itself, so they follow a change to the record. The type is
// given by hand and has to match the member's width, because the value is copied byte for byte.
#define SCHEMA_FIELD(record, column, type, member)                                                                     \
    SchemaField { column, type, offsetof(record, member), sizeof(record::member) }

// A text is read into room wider than the record's, so that the cut to the
// record's 128 bytes is ours, at a character boundary, whatever the provider
// does with a text that does not fit.
constexpr DBLENGTH kTextRoom = 4 * SCHEMA_TEXT_SIZE;

// What GetData writes for one field: the value, then its status.
struct Slot {
    // The alignment suits the GUIDs and integers that share this buffer with the texts, and it
    // also pads the slot so that slots in an array stay aligned.
    alignas(8) BYTE value[kTextRoom];
    DBSTATUS status;
};

// Reads every row of the schema rowset, restricted by the values given (an
// empty variant restricts nothing), into records; a field the row holds no
// value for stays zero. FALSE when the session cannot give the rowset.
template <class Record>
bool ReadSchema(ATL::CSession& session, const GUID& schema, std::vector<CComVariant> restrictions,
                const std::vector<SchemaField>& fields, const std::function<void(const Record&)>& take)
{
    // Schema rowsets are an optional interface of a session; a provider without it ends the read
    // here.
    CComQIPtr<IDBSchemaRowset> schemas(session.m_spOpenRowset);
    if (!schemas)
        return false;
    CComPtr<IRowset> rowset;
    // A restriction's place in the vector decides which column it limits, so empty variants are
    // needed to reach a later place.
    if (FAILED(schemas->GetRowset(nullptr, schema, static_cast<ULONG>(restrictions.size()),
                                  restrictions.empty() ? nullptr : restrictions.data(), IID_IRowset, 0, nullptr,
                                  reinterpret_cast<IUnknown**>(&rowset))) ||
        !rowset)
        return false;
    CComQIPtr<IColumnsInfo> info(rowset);
    CComQIPtr<IAccessor> accessors(rowset);
    if (!info || !accessors)
        return false;
    std::vector<DBBINDING> bindings;
    for (size_t i = 0; i < fields.size(); ++i) {
        CComBSTR name(fields[i].column);
        DBID id = oledb::NameId(name.m_str);
        DBORDINAL ordinal = 0;
        // One column the rowset does not know fails the whole read before any row is fetched.
        if (FAILED(info->MapColumnIDs(1, &id, &ordinal)))
            return false;
        DBBINDING binding{};
        binding.iOrdinal = ordinal;
        binding.wType = fields[i].type;
        binding.dwPart = DBPART_VALUE | DBPART_STATUS;
        // A text may use the slot's full room, while a fixed-size value is held to the size of its
        // member.
        binding.cbMaxLen = fields[i].type == DBTYPE_STR ? kTextRoom : fields[i].size;
        // Slot i of the buffer belongs to field i. With a 128-byte text size the room is 512 bytes
        // and a slot, with its 4-byte status and padding, takes 520, so field 2 has its value at
        // 1040 and its status at 1552.
        binding.obValue = i * sizeof(Slot) + offsetof(Slot, value);
        binding.obStatus = i * sizeof(Slot) + offsetof(Slot, status);
        binding.bPrecision = 255;
        binding.bScale = 255;
        bindings.push_back(binding);
    }
    HACCESSOR accessor = DB_NULL_HACCESSOR;
    if (FAILED(accessors->CreateAccessor(DBACCESSOR_ROWDATA, bindings.size(), bindings.data(),
                                         fields.size() * sizeof(Slot), &accessor, nullptr)))
        return false;
    std::vector<Slot> slots(fields.size());
    for (;;) {
        HROW row = DB_NULL_HROW;
        HROW* rows = &row;
        DBCOUNTITEM obtained = 0;
        // The end of the rowset is a success code with no rows obtained, so the count has to be
        // tested as well as the result.
        if (FAILED(rowset->GetNextRows(DB_NULL_HCHAPTER, 0, 1, &obtained, &rows)) || obtained == 0)
            break;
        // Cleared for each row, so that nothing of the previous row shows through where the
        // provider writes no value.
        std::fill(slots.begin(), slots.end(), Slot{});
        const HRESULT hr = rowset->GetData(row, accessor, slots.data());
        // GetData has copied the values into the slots, so the row can go at once; doing it before
        // the result is tested releases it on failure too.
        rowset->ReleaseRows(1, &row, nullptr, nullptr, nullptr);
        if (FAILED(hr))
            break;
        // The record starts zeroed and is filled through raw bytes, so its type has to be plain
        // data without pointers or classes of its own.
        Record record{};
        auto* bytes = reinterpret_cast<BYTE*>(&record);
        for (size_t i = 0; i < fields.size(); ++i) {
            const Slot& slot = slots[i];
            // A null value has another status and leaves the field zero. A truncated text is
            // accepted, since it is cut further below anyway.
            if (slot.status != DBSTATUS_S_OK && slot.status != DBSTATUS_S_TRUNCATED)
                continue;
            const SchemaField& field = fields[i];
            if (field.type == DBTYPE_STR) {
                const char* text = reinterpret_cast<const char*>(slot.value);
                // The length is bounded by the room, so the scan ends even without a closing zero.
                // A 128-byte field takes at most 127 bytes of text, and the copy below adds the
                // zero.
                const std::string cut =
                    mxe::detail::CutToBytes(std::string_view(text, strnlen(text, kTextRoom - 1)), field.size - 1);
                std::memcpy(bytes + field.offset, cut.c_str(), cut.size() + 1);
            } else {
                std::memcpy(bytes + field.offset, slot.value, field.size);
            }
        }
        // The record lives for this pass only; the callback has to copy what it wants to keep.
        take(record);
    }
    // The returns above all come before the accessor exists, and both ways out of the loop lead
    // here, so this is the one place that has to release it.
    accessors->ReleaseAccessor(accessor, nullptr);
    // Also reached when a fetch fails partway: the records passed on before that stand, and false
    // is kept for failures before the first row.
    return true;
}

// The display text of an entry: its description when it has one.
template <class Record> const char* DisplayTextOf(const Record& entry, const char* name)
{
    return entry.m_szDescription[0] ? entry.m_szDescription : name;
}

template <class Entries, class Text> int FindBy(const Entries& entries, const char* wanted, Text text)
{
    // A null text is looked up as an empty one. The comparison is exact, case included, and the
    // first of several equal entries wins.
    const char* key = wanted ? wanted : "";
    for (INT_PTR i = 0; i < entries.GetSize(); ++i)
        if (std::strcmp(key, text(entries[i])) == 0)
            return static_cast<int>(i);
    return -1;
}

template <class Entries, class Text> CString TextAt(const Entries& entries, int index, Text text)
{
    // The -1 that FindBy gives for no match yields an empty string here, so a result can be passed
    // on unchecked.
    return index >= 0 && index < entries.GetSize() ? CString(text(entries[index])) : CString();
}

const char* TableText(const CTableInfo& t) { return DisplayTextOf(t, t.m_szName); }
const char* ViewText(const CViewInfo& v) { return DisplayTextOf(v, v.m_szTableName); }
const char* ProcedureText(const CProcInfo& p) { return DisplayTextOf(p, p.m_szName); }

} // namespace

// The parameter is a reference to an array of exactly the record's text size, so a field of
// another size does not compile. Null text becomes an empty field, and the closing zero is always
// written.
void SetSchemaText(char (&field)[SCHEMA_TEXT_SIZE], const char* text)
{
    const std::string cut = mxe::detail::CutToBytes(text ? text : "", SCHEMA_TEXT_SIZE - 1);
    std::memcpy(field, cut.c_str(), cut.size() + 1);
}

// Adds to the entries already there; nothing is removed first.
void CTableArray::Fill(ATL::CSession& session)
{
    // The restrictions of this rowset are catalog, schema, name and type, in that order. Only the
    // fourth is set, so views and system tables stay out while all catalogs and schemas are let
    // in.
    std::vector<CComVariant> restrictions(4);
    restrictions[3] = CComVariant("TABLE");
    ReadSchema<CTableInfo>(session, DBSCHEMA_TABLES, restrictions,
                           {SCHEMA_FIELD(CTableInfo, u"TABLE_CATALOG", DBTYPE_STR, m_szCatalog),
                            SCHEMA_FIELD(CTableInfo, u"TABLE_SCHEMA", DBTYPE_STR, m_szSchema),
                            SCHEMA_FIELD(CTableInfo, u"TABLE_NAME", DBTYPE_STR, m_szName),
                            SCHEMA_FIELD(CTableInfo, u"TABLE_TYPE", DBTYPE_STR, m_szType),
                            SCHEMA_FIELD(CTableInfo, u"TABLE_GUID", DBTYPE_GUID, m_guidTable),
                            SCHEMA_FIELD(CTableInfo, u"DESCRIPTION", DBTYPE_STR, m_szDescription)},
                           [this](const CTableInfo& table) { Add(table); });
}

int CTableArray::FindByName(const char* name) const
{
    return FindBy(*this, name, [](const CTableInfo& t) { return t.m_szName; });
}

int CTableArray::FindByDisplayText(const char* text) const { return FindBy(*this, text, TableText); }

CString CTableArray::GetDisplayText(int index) const { return TextAt(*this, index, TableText); }

void CViewArray::Fill(ATL::CSession& session)
{
    ReadSchema<CViewInfo>(session, DBSCHEMA_VIEWS, {},
                          {SCHEMA_FIELD(CViewInfo, u"TABLE_CATALOG", DBTYPE_STR, m_szTableCatalog),
                           SCHEMA_FIELD(CViewInfo, u"TABLE_SCHEMA", DBTYPE_STR, m_szTableSchema),
                           SCHEMA_FIELD(CViewInfo, u"TABLE_NAME", DBTYPE_STR, m_szTableName),
                           SCHEMA_FIELD(CViewInfo, u"VIEW_DEFINITION", DBTYPE_STR, m_szDefinition),
                           SCHEMA_FIELD(CViewInfo, u"CHECK_OPTION", DBTYPE_BOOL, m_bCheckOption),
                           SCHEMA_FIELD(CViewInfo, u"IS_UPDATABLE", DBTYPE_BOOL, m_bIsUpdatable),
                           SCHEMA_FIELD(CViewInfo, u"DESCRIPTION", DBTYPE_STR, m_szDescription)},
                          [this](const CViewInfo& view) { Add(view); });
}

CString CViewArray::GetDisplayText(int index) const { return TextAt(*this, index, ViewText); }

void CProcedureArray::Fill(ATL::CSession& session)
{
    std::vector<CProcInfo> procedures;
    ReadSchema<CProcedureInfo>(session, DBSCHEMA_PROCEDURES, {},
                               {SCHEMA_FIELD(CProcedureInfo, u"PROCEDURE_CATALOG", DBTYPE_STR, m_szCatalog),
                                SCHEMA_FIELD(CProcedureInfo, u"PROCEDURE_SCHEMA", DBTYPE_STR, m_szSchema),
                                SCHEMA_FIELD(CProcedureInfo, u"PROCEDURE_NAME", DBTYPE_STR, m_szName),
                                SCHEMA_FIELD(CProcedureInfo, u"PROCEDURE_TYPE", DBTYPE_I2, m_nType),
                                SCHEMA_FIELD(CProcedureInfo, u"PROCEDURE_DEFINITION", DBTYPE_STR, m_szDefinition),
                                SCHEMA_FIELD(CProcedureInfo, u"DESCRIPTION", DBTYPE_STR, m_szDescription)},
                               [&procedures](const CProcedureInfo& procedure) {
                                   CProcInfo entry;
                                   // Only the base part is assigned; the entry's m_params starts
                                   // empty and is filled in the second pass below.
                                   static_cast<CProcedureInfo&>(entry) = procedure;
                                   procedures.push_back(entry);
                               });
    // The procedures rowset is read to its end before each procedure's
    // parameters are asked, so a provider that serves one schema rowset at a
    // time answers both.
    using P = CProcedureParameterInfo;
    // Built once, outside the loop, because every procedure's parameters are read with the same
    // fields.
    const std::vector<SchemaField> parameterFields = {
        SCHEMA_FIELD(P, u"PROCEDURE_CATALOG", DBTYPE_STR, m_szCatalog),
        SCHEMA_FIELD(P, u"PROCEDURE_SCHEMA", DBTYPE_STR, m_szSchema),
        SCHEMA_FIELD(P, u"PROCEDURE_NAME", DBTYPE_STR, m_szName),
        SCHEMA_FIELD(P, u"PARAMETER_NAME", DBTYPE_STR, m_szParameterName),
        SCHEMA_FIELD(P, u"ORDINAL_POSITION", DBTYPE_UI2, m_nOrdinalPosition),
        SCHEMA_FIELD(P, u"PARAMETER_TYPE", DBTYPE_UI2, m_nType),
        SCHEMA_FIELD(P, u"PARAMETER_HASDEFAULT", DBTYPE_BOOL, m_bHasDefault),
        SCHEMA_FIELD(P, u"PARAMETER_DEFAULT", DBTYPE_STR, m_szDefault),
        SCHEMA_FIELD(P, u"IS_NULLABLE", DBTYPE_BOOL, m_bIsNullable),
        SCHEMA_FIELD(P, u"DATA_TYPE", DBTYPE_UI2, m_nDataType),
        SCHEMA_FIELD(P, u"CHARACTER_MAXIMUM_LENGTH", DBTYPE_UI4, m_nMaxLength),
        SCHEMA_FIELD(P, u"CHARACTER_OCTET_LENGTH", DBTYPE_UI4, m_nOctetLength),
        SCHEMA_FIELD(P, u"NUMERIC_PRECISION", DBTYPE_UI2, m_nPrecision),
        SCHEMA_FIELD(P, u"NUMERIC_SCALE", DBTYPE_I2, m_nScale),
        SCHEMA_FIELD(P, u"DESCRIPTION", DBTYPE_STR, m_szDescription)};
    for (CProcInfo& procedure : procedures) {
        // The third restriction of this rowset is the procedure name; catalog and schema before it
        // stay empty, and the parameter name after it is not passed.
        std::vector<CComVariant> restrictions(3);
        restrictions[2] = CComVariant(procedure.m_szName);
        ReadSchema<P>(session, DBSCHEMA_PROCEDURE_PARAMETERS, restrictions, parameterFields,
                      [&procedure](const P& parameter) { procedure.m_params.Add(parameter); });
        // Added only once its parameters are in. A procedure whose parameters could not be read is
        // still added, with the ones it got.
        Add(procedure);
    }
}

int CProcedureArray::FindByName(const char* name) const
{
    return FindBy(*this, name, [](const CProcInfo& p) { return p.m_szName; });
}

// Searches what GetDisplayText shows: a procedure with the description "Daily positions" is found
// by that text here and by its own name only through FindByName.
int CProcedureArray::FindByDisplayText(const char* text) const { return FindBy(*this, text, ProcedureText); }

CString CProcedureArray::GetDisplayText(int index) const { return TextAt(*this, index, ProcedureText); }
