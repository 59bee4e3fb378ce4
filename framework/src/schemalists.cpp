#include <mxe/schemalists.h>

#include <oledb/helpers.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace {

// A schema field as the consumer templates' records hold it: text of at
// most 128 bytes (longer text is cut), or a number.
constexpr DBLENGTH kTextBytes = 129;

struct Field {
    const char16_t* column;
    DBTYPE type; // DBTYPE_STR or DBTYPE_UI4
};

// One row's values, by the fields' order; text of a NULL is empty, a NULL
// number 0.
struct Row {
    std::vector<CString> texts;
    std::vector<ULONG> numbers;
};

DBLENGTH FieldSize(DBTYPE type) { return type == DBTYPE_STR ? kTextBytes : sizeof(ULONG); }

// Reads every row of the schema rowset, restricted by the values given (an
// empty variant restricts nothing); FALSE when the session cannot give it.
bool ReadSchema(ATL::CSession& session, const GUID& schema, std::vector<CComVariant> restrictions,
                const std::vector<Field>& fields, const std::function<void(const Row&)>& take)
{
    CComQIPtr<IDBSchemaRowset> schemas(session.m_spOpenRowset);
    if (!schemas)
        return false;
    CComPtr<IRowset> rowset;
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
    DBBYTEOFFSET offset = 0;
    for (const Field& field : fields) {
        CComBSTR name(field.column);
        DBID id = oledb::NameId(name.m_str);
        DBORDINAL ordinal = 0;
        if (FAILED(info->MapColumnIDs(1, &id, &ordinal)))
            return false;
        DBBINDING binding{};
        binding.iOrdinal = ordinal;
        binding.wType = field.type;
        binding.dwPart = DBPART_VALUE | DBPART_STATUS;
        binding.cbMaxLen = FieldSize(field.type);
        binding.obValue = offset;
        binding.obStatus = offset + ((binding.cbMaxLen + 7) & ~DBLENGTH{7});
        offset = binding.obStatus + sizeof(DBSTATUS) + 4;
        bindings.push_back(binding);
    }
    HACCESSOR accessor = DB_NULL_HACCESSOR;
    if (FAILED(accessors->CreateAccessor(DBACCESSOR_ROWDATA, bindings.size(), bindings.data(), offset, &accessor,
                                         nullptr)))
        return false;
    std::vector<BYTE> buffer(offset);
    for (;;) {
        HROW row = DB_NULL_HROW;
        HROW* rows = &row;
        DBCOUNTITEM obtained = 0;
        if (FAILED(rowset->GetNextRows(DB_NULL_HCHAPTER, 0, 1, &obtained, &rows)) || obtained == 0)
            break;
        std::fill(buffer.begin(), buffer.end(), BYTE{0});
        const HRESULT hr = rowset->GetData(row, accessor, buffer.data());
        rowset->ReleaseRows(1, &row, nullptr, nullptr, nullptr);
        if (FAILED(hr))
            break;
        Row values;
        for (size_t i = 0; i < fields.size(); ++i) {
            const DBBINDING& binding = bindings[i];
            const auto status = *reinterpret_cast<const DBSTATUS*>(buffer.data() + binding.obStatus);
            const bool present = status == DBSTATUS_S_OK || status == DBSTATUS_S_TRUNCATED;
            const BYTE* value = buffer.data() + binding.obValue;
            if (fields[i].type == DBTYPE_STR) {
                const char* text = reinterpret_cast<const char*>(value);
                values.texts.emplace_back(present ? CString(std::string(text, strnlen(text, kTextBytes - 1)).c_str())
                                                  : CString());
                values.numbers.push_back(0);
            } else {
                values.texts.emplace_back();
                values.numbers.push_back(present ? *reinterpret_cast<const ULONG*>(value) : 0);
            }
        }
        take(values);
    }
    accessors->ReleaseAccessor(accessor, nullptr);
    return true;
}

template <class Entries> int FindBy(const Entries& entries, const char* text, bool byDisplayText)
{
    const CString wanted(text ? text : "");
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto& entry = entries[i];
        const CString& shown =
            byDisplayText && !entry.m_strDescription.IsEmpty() ? entry.m_strDescription : entry.m_strName;
        if (shown == wanted)
            return static_cast<int>(i);
    }
    return -1;
}

template <class Entries> CString DisplayTextOf(const Entries& entries, int index)
{
    if (index < 0 || static_cast<size_t>(index) >= entries.size())
        return CString();
    const auto& entry = entries[static_cast<size_t>(index)];
    return entry.m_strDescription.IsEmpty() ? entry.m_strName : entry.m_strDescription;
}

} // namespace

void CTableArray::Fill(ATL::CSession& session)
{
    std::vector<CComVariant> restrictions(4);
    restrictions[3] = CComVariant("TABLE");
    ReadSchema(session, DBSCHEMA_TABLES, restrictions, {{u"TABLE_NAME", DBTYPE_STR}, {u"DESCRIPTION", DBTYPE_STR}},
               [this](const Row& row) {
                   push_back({row.texts[0], row.texts[1]});
               });
}

int CTableArray::FindByName(const char* name) const { return FindBy(*this, name, false); }

int CTableArray::FindByDisplayText(const char* text) const { return FindBy(*this, text, true); }

CString CTableArray::GetDisplayText(int index) const { return DisplayTextOf(*this, index); }

void CViewArray::Fill(ATL::CSession& session)
{
    ReadSchema(session, DBSCHEMA_VIEWS, {}, {{u"TABLE_NAME", DBTYPE_STR}, {u"DESCRIPTION", DBTYPE_STR}},
               [this](const Row& row) {
                   push_back({row.texts[0], row.texts[1]});
               });
}

CString CViewArray::GetDisplayText(int index) const { return DisplayTextOf(*this, index); }

void CProcedureArray::Fill(ATL::CSession& session)
{
    std::vector<CProcInfo> procedures;
    ReadSchema(session, DBSCHEMA_PROCEDURES, {}, {{u"PROCEDURE_NAME", DBTYPE_STR}, {u"DESCRIPTION", DBTYPE_STR}},
               [&procedures](const Row& row) {
                   procedures.push_back({row.texts[0], row.texts[1], {}});
               });
    // The procedures rowset is read to its end before each procedure's
    // parameters are asked, so a provider that serves one schema rowset at a
    // time answers both.
    for (CProcInfo& procedure : procedures) {
        std::vector<CComVariant> restrictions(3);
        restrictions[2] = CComVariant(procedure.m_strName.GetString());
        ReadSchema(session, DBSCHEMA_PROCEDURE_PARAMETERS, restrictions,
                   {{u"PARAMETER_NAME", DBTYPE_STR}, {u"ORDINAL_POSITION", DBTYPE_UI4}, {u"DESCRIPTION", DBTYPE_STR}},
                   [&procedure](const Row& row) {
                       procedure.m_params.push_back({row.texts[0], row.numbers[1], row.texts[2]});
                   });
        push_back(procedure);
    }
}

int CProcedureArray::FindByName(const char* name) const { return FindBy(*this, name, false); }

int CProcedureArray::FindByDisplayText(const char* text) const { return FindBy(*this, text, true); }

CString CProcedureArray::GetDisplayText(int index) const { return DisplayTextOf(*this, index); }
