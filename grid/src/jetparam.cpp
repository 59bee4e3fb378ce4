/*
 * Turns the grid's filter and sort into a SELECT over one database table, runs it and shows the
 * rowset it gives. ApplyFilter is the centre: BuildStatement writes the SQL with the help of
 * Condition, Open runs the command with the properties for scrolling and editing, and
 * SetFilterRowset takes the new rows. A column with a foreign key is tied to the table it refers
 * to, and its cells and distinct values then show text found there instead of the key. Session,
 * command and table name are to be set before SetRowset, which reads the foreign keys through
 * them.
 */
#include <matrel/jetparam.h>

#include <matrel/library.h>
#include <matrel/numberstyle.h>
#include <matrel/oledbcheck.h>
#include <matrel/resource.h>
#include <matrel/sharedgrid.h>

#include <cstring>
#include <gridkit/model/formatting.h>
#include <gridkit/model/gxdefs.h>
#include <mfc/exceptions.h>
#include <mfc/oledisp.h>
#include <mfc/timevalues.h>
#include <oledb/helpers.h>
#include <oledb/interfaces.h>
#include <utilities/numbers.h>
#include <vector>

namespace {

// The text a looked-up cell shows; every local grid draws one cell at a time.
CString s_strDisplayText;

// The escape character of the LIKE patterns the filters write.
constexpr char kLikeEscape = '\\';

// Condition masks the operator before its switch, so begins-with combined with the
// case-insensitive flag, 0x2005, is handled as plain 5.
constexpr DWORD kCompareOpMask = 0x0FFF; // without the case flags
// These two are switched on together with the DBCOMPAREOPS values, so their numbers must stay
// different from the ones Condition handles.
constexpr DWORD kNotBeginsWith = 9;
constexpr DWORD kNotContains = 10;

bool IsNumberValueType(DBTYPE type)
{
    switch (type) {
    case DBTYPE_I4:
    case DBTYPE_R4:
    case DBTYPE_R8:
    case DBTYPE_CY:
    case DBTYPE_BOOL:
    case DBTYPE_NUMERIC: return true;
    default: return false;
    }
}

// Makes an SQL text literal. Doubling the inner quotes keeps them from ending it early: O'Neil
// becomes 'O''Neil'.
CString Quoted(const CString& text)
{
    CString doubled(text);
    doubled.Replace("'", "''");
    return "'" + doubled + "'";
}

// The value as a LIKE pattern matches it literally.
CString LikeLiteral(const CString& text)
{
    CString out;
    for (int i = 0; i < text.GetLength(); ++i) {
        const char c = text[i];
        // The escape character has to escape itself too, or a backslash in the value would swallow
        // the character after it: a\5% becomes a\\5\%.
        if (c == '%' || c == '_' || c == kLikeEscape)
            out += kLikeEscape;
        out += c;
    }
    return out;
}

// Throws a pointer that the catching code must delete, as ApplyFilter does. The string resource is
// used as a format and must take two texts, the value first and the column second.
[[noreturn]] void ThrowBadValue(UINT id, const CString& value, const CString& column)
{
    char format[256] = {};
    LoadString(matrel::LibraryModule(), id, format, sizeof format);
    CString text;
    text.Format(format, value.GetString(), column.GetString());
    auto* e = new COleDispatchException(text, 0, 0);
    e->m_scError = DB_E_CANTCONVERTVALUE;
    throw e;
}

// A column of a schema rowset by name: its text, or its whole number.
class SchemaRow {
public:
    // Keeps only a reference, so the rowset must outlive this object. Both readers look at the row
    // the rowset stands on, which lets one SchemaRow serve a whole MoveNext loop.
    explicit SchemaRow(ATL::CAccessorRowset<ATL::CDynamicAccessor, ATL::CRowset>& rowset) : m_rowset(rowset) {}

    CString Text(LPCOLESTR name) const
    {
        DBORDINAL ordinal = 0;
        DBSTATUS status = DBSTATUS_S_ISNULL;
        DBTYPE type = DBTYPE_EMPTY;
        // A column the provider does not supply, a null and a type not listed below all give an
        // empty text; a truncated text is still used.
        if (!m_rowset.GetOrdinal(name, &ordinal) || !m_rowset.GetStatus(ordinal, &status) ||
            (status != DBSTATUS_S_OK && status != DBSTATUS_S_TRUNCATED) || !m_rowset.GetColumnType(ordinal, &type))
            return CString();
        const void* value = m_rowset.GetValue(ordinal);
        switch (type) {
        case DBTYPE_WSTR: return CString(oledb::AnsiFromOle(static_cast<LPCOLESTR>(value)).c_str());
        // For a BSTR the row buffer holds the pointer, not the characters, hence the extra
        // dereference.
        case DBTYPE_BSTR: return CString(oledb::AnsiFromOle(*static_cast<const BSTR*>(value)).c_str());
        case DBTYPE_STR: return CString(static_cast<const char*>(value));
        default: return CString();
        }
    }
    // Gives -1 when the column is missing, null or not one of the integer types below, so callers
    // can take a negative result as no number.
    long Number(LPCOLESTR name) const
    {
        DBORDINAL ordinal = 0;
        DBSTATUS status = DBSTATUS_S_ISNULL;
        DBTYPE type = DBTYPE_EMPTY;
        if (!m_rowset.GetOrdinal(name, &ordinal) || !m_rowset.GetStatus(ordinal, &status) || status != DBSTATUS_S_OK ||
            !m_rowset.GetColumnType(ordinal, &type))
            return -1;
        const void* value = m_rowset.GetValue(ordinal);
        switch (type) {
        case DBTYPE_I2: return *static_cast<const short*>(value);
        case DBTYPE_UI2: return *static_cast<const unsigned short*>(value);
        case DBTYPE_I4:
        case DBTYPE_UI4: return *static_cast<const LONG*>(value);
        case DBTYPE_I8:
        case DBTYPE_UI8: return static_cast<long>(*static_cast<const LONGLONG*>(value));
        default: return -1;
        }
    }

private:
    ATL::CAccessorRowset<ATL::CDynamicAccessor, ATL::CRowset>& m_rowset;
};

// A schema rowset of the session restricted by one text at its place; null
// when the session cannot give it.
CComPtr<IRowset> OpenSchema(ATL::CSession* session, REFGUID schema, ULONG place, const CString& restriction)
{
    // A null session ends here as a null interface, so callers may pass one and need only test the
    // returned rowset.
    CComQIPtr<IDBSchemaRowset> schemas(session ? session->m_spOpenRowset : nullptr);
    if (!schemas)
        return nullptr;
    // Restrictions are matched by position, and an empty one does not restrict. Place 2 gives
    // three variants: two empty ones, then the text.
    std::vector<VARIANT> restrictions(place + 1);
    for (VARIANT& v : restrictions)
        VariantInit(&v);
    CComBSTR name(restriction.GetString());
    // The variant only borrows the string that name owns and frees; clearing the variants as well
    // would free it twice.
    restrictions[place].vt = VT_BSTR;
    restrictions[place].bstrVal = name;
    CComPtr<IRowset> rowset;
    if (FAILED(schemas->GetRowset(nullptr, schema, place + 1, restrictions.data(), IID_IRowset, 0, nullptr,
                                  reinterpret_cast<IUnknown**>(&rowset))))
        return nullptr;
    return rowset;
}

} // namespace

CJetParam::CJetParam() = default;

CJetParam::~CJetParam() = default;

// The pointer is stored as given and nothing here deletes it, so the session must stay alive as
// long as filters, lookups or distinct values are asked for. The same holds for the command.
void CJetParam::SetSession(ATL::CSession* session) { m_pSession = session; }

void CJetParam::SetCommand(CJetCommand* command) { m_pCommand = command; }

// The name goes bare into the schema restrictions and gets its square brackets in the SQL
// statements, so it must be given without them.
void CJetParam::SetTableName(CString& name) { m_strTableName = name; }

// --- Attaching -------------------------------------------------------------

void CJetParam::SetRowset(IRowset* rowset)
{
    // Only the first rowset goes through the full attaching below; a later one replaces the shown
    // rows and keeps filter, sort and lookups.
    if (m_spBaseRowset) {
        ChangeRowset(rowset);
        return;
    }
    // While the flag is set, ApplyFilter goes to the base class instead of running a new
    // statement. The guard object resets it on every way out, also when an exception passes
    // through.
    m_bAttaching = TRUE;
    struct Clear {
        BOOL& flag;
        ~Clear() { flag = FALSE; }
    } clear{m_bAttaching};
    COLEDBParam::SetRowset(rowset);

    // The grid names a grouped column as the provider's tables do; the
    // bookmark column keeps its name.
    for (ULONG i = 1; i < m_nColumns; ++i)
        for (OLECHAR* c = m_pColumnInfo[i].pwszName; c && *c; ++c)
            if (*c == u'_')
                *c = u'.';
    m_bCanSort = m_bCanFilter = TRUE;
    LoadForeignKeys();
}

// Ties each column that has a foreign key to a rowset of the table it refers to, so that its cells
// can show text. A key whose table cannot be opened or whose column is unknown to the command is
// passed over, and that column goes on showing its own value.
void CJetParam::LoadForeignKeys()
{
    // The sixth restriction of the foreign keys is the referencing table.
    CComPtr<IRowset> keys = OpenSchema(m_pSession, DBSCHEMA_FOREIGN_KEYS, 5, m_strTableName);
    if (!keys || !m_pCommand)
        return;
    ATL::CAccessorRowset<ATL::CDynamicAccessor, ATL::CRowset> rows;
    // Setting m_spRowset and calling Bind lets the accessor read a rowset that was opened
    // elsewhere.
    rows.m_spRowset = keys;
    if (FAILED(rows.Bind()))
        return;
    SchemaRow row(rows);
    for (HRESULT hr = rows.MoveFirst(); hr == S_OK; hr = rows.MoveNext()) {
        const CString referenced = row.Text(u"PK_TABLE_NAME");
        const CString referencing = row.Text(u"FK_COLUMN_NAME");
        DBPROPSET set{};
        DBPROP locate{};
        // IRowsetLocate asks for a rowset that can be positioned by bookmark rather than only read
        // forwards.
        oledb::SetBoolProperty(locate, DBPROP_IRowsetLocate, true);
        set.guidPropertySet = DBPROPSET_ROWSET;
        set.cProperties = 1;
        set.rgProperties = &locate;
        ATL::CTable<ATL::CDynamicAccessor, ATL::CRowset> table;
        CComBSTR tableName(referenced.GetString());
        if (FAILED(table.Open(*m_pSession, tableName, &set)))
            continue;
        // The column is looked up in the command because SetRowset has already changed underscores
        // to dots in the names of m_pColumnInfo. The ordinal is the same on both sides and links
        // the two: CUSTOMER_ID in the key is CUSTOMER.ID in the grid.
        CComBSTR columnName(referencing.GetString());
        DBORDINAL ordinal = 0;
        if (!m_pCommand->GetOrdinal(columnName, &ordinal))
            continue;
        for (ULONG f = 0; f < m_nColumns; ++f)
            if (m_pColumnInfo[f].iOrdinal == ordinal)
                m_EnumRowsets.SetEnumRowset(static_cast<int>(f), table.m_spRowset);
    }
}

void CJetParam::ChangeRowset(IRowset* rowset)
{
    // Row handles belong to the rowset that gave them, so the last one means nothing in the new
    // rowset.
    m_hLastFetchedRow = DB_NULL_HROW;
    // Showing new rows empties the stored filter and sort, so both are copied first and put back
    // before the change is announced.
    CFilterArray filter(m_Filter);
    CSortArray sort;
    sort.Copy(m_Sort);
    SetFilterRowset(rowset);
    m_Filter = filter;
    m_Sort.Copy(sort);
    OnRowsetChange(rowset, DBREASON_ROWSET_CHANGED, DBEVENTPHASE_DIDEVENT, FALSE);
}

// --- Filter and sort -------------------------------------------------------

CString CJetParam::StoredName(int field, DBTYPE* type)
{
    // Goes from the grid's field to the column's ordinal and from there to the name in the
    // command, since the name in the column info may have had its underscores replaced. Statements
    // need the name as the table has it.
    const DBCOLUMNINFO* column = GetColumnInfo(field);
    LPOLESTR name = column && m_pCommand ? m_pCommand->GetColumnName(column->iOrdinal) : nullptr;
    // The check has to throw here, as the lines below use the name without another test.
    if (!name)
        OLEDB_Check(DB_E_BADORDINAL);
    // An unknown type becomes DBTYPE_EMPTY, which makes Condition compare the value as quoted
    // text.
    if (type && !m_pCommand->GetColumnType(column->iOrdinal, type))
        *type = DBTYPE_EMPTY;
    return CString(oledb::AnsiFromOle(name).c_str());
}

// Writes one comparison in SQL. The pattern operators come first and so treat a value as text
// whatever the column's type; for the others the type decides how the value is written. A number
// or date that does not parse throws, and ApplyFilter then reports it and leaves the shown rows
// alone.
CString CJetParam::Condition(const CFilterEntry& entry)
{
    DBTYPE type = DBTYPE_EMPTY;
    const CString column = "[" + StoredName(entry.m_nField, &type) + "]";
    const CString& value = entry.m_strValue;
    const DWORD op = entry.m_dwCompareOp & kCompareOpMask;

    switch (op) {
    case DBCOMPAREOPS_BEGINSWITH:
    case DBCOMPAREOPS_CONTAINS:
    case kNotBeginsWith:
    case kNotContains: {
        const bool negated = op == kNotBeginsWith || op == kNotContains;
        const bool anywhere = op == DBCOMPAREOPS_CONTAINS || op == kNotContains;
        // Contains with the value 50% on a column Rate gives [Rate] LIKE '%50\%%' ESCAPE '\'.
        // Begins-with leaves out the leading wildcard.
        CString pattern = (anywhere ? "%" : "") + LikeLiteral(value) + "%";
        return column + (negated ? " NOT LIKE " : " LIKE ") + Quoted(pattern) + " ESCAPE " +
            Quoted(CString(kLikeEscape));
    }
    default: break;
    }

    // An empty value stands for no value at all.
    if (value.IsEmpty() && op == DBCOMPAREOPS_EQ)
        return column + " IS NULL";
    // In SQL a comparison with null is never true, so = and <> could not find or exclude empty
    // cells. Just these two operators get this meaning; with the others an empty value goes on to
    // the branches below.
    if (value.IsEmpty() && op == DBCOMPAREOPS_NE)
        return column + " IS NOT NULL";

    const char* operation = "=";
    switch (op) {
    case DBCOMPAREOPS_LT: operation = "<"; break;
    case DBCOMPAREOPS_LE: operation = "<="; break;
    case DBCOMPAREOPS_GE: operation = ">="; break;
    case DBCOMPAREOPS_GT: operation = ">"; break;
    case DBCOMPAREOPS_NE: operation = "<>"; break;
    default: break;
    }

    if (IsNumberValueType(type)) {
        // The value comes in English notation while the parser expects the local one, so it is
        // converted before parsing and the printed number is converted back for the statement.
        const CString local = ConvStrEngl2Intl(value);
        double number = 0.0;
        if (!GXGetNumberFormatting().ParseNumber(local, number))
            ThrowBadValue(IDS_JET_NOT_A_NUMBER, value, column);
        CString printed;
        printed.Format("%e", number);
        return column + operation + ConvStrIntl2Engl(printed);
    }
    if (type == DBTYPE_DATE) {
        COleDateTime date;
        if (!date.ParseDateTime(value))
            ThrowBadValue(IDS_JET_NOT_A_DATE, value, column);
        return column + operation + "#" + value + "#";
    }
    return column + operation + Quoted(value);
}

// The outer array holds alternatives joined by OR, the inner ones entries joined by AND. AND binds
// tighter in SQL, so no parentheses are needed: an alternative with a and b, then one with c,
// gives a AND b OR c.
CString CJetParam::BuildStatement(CFilterArray& filter, CSortArray& sort)
{
    CString statement = "SELECT * FROM [" + m_strTableName + "] ";
    CString where;
    bool everyRow = filter.GetSize() == 0;
    for (INT_PTR a = 0; a < filter.GetSize() && !everyRow; ++a) {
        CString alternative;
        for (INT_PTR c = 0; c < filter[a].GetSize(); ++c) {
            const CFilterEntry& entry = filter[a][c];
            // Unused entries and those without a field add nothing, so an alternative made up only
            // of them counts as empty.
            if (!entry.IsUsed() || entry.m_nField < 0)
                continue;
            if (!alternative.IsEmpty())
                alternative += " AND ";
            alternative += Condition(entry);
        }
        // An alternative without conditions lets every row through.
        if (alternative.IsEmpty())
            everyRow = true;
        else
            where += (where.IsEmpty() ? "" : " OR ") + alternative;
    }
    // Earlier alternatives may already have filled the text when an empty one turns up; it is then
    // dropped, as one alternative that admits every row makes the others pointless.
    if (!everyRow)
        statement += "WHERE " + where;
    // The order of the sort array is the order of precedence. Two keys, the second descending,
    // give ORDER BY [A],[B] DESC.
    for (INT_PTR k = 0; k < sort.GetSize(); ++k) {
        statement += k == 0 ? " ORDER BY " : ",";
        statement += "[" + StoredName(sort[k].m_nField, nullptr) + "]";
        if (sort[k].m_dwOrder == DBSORT_DESCENDING)
            statement += " DESC";
    }
    return statement;
}

BOOL CJetParam::ApplyFilter(CFilterArray& filter, CSortArray& sort)
{
    if (m_bAttaching)
        return COLEDBParam::ApplyFilter(filter, sort);
    // The arrays may be the stored ones, which showing new rows empties.
    CFilterArray newFilter(filter);
    CSortArray newSort;
    newSort.Copy(sort);
    try {
        if (!m_pSession || !m_pCommand)
            OLEDB_Check(E_UNEXPECTED);
        // Built before the command is closed, because StoredName asks the command for column names
        // and types. A bad value also throws here, before anything has changed.
        const CString statement = BuildStatement(newFilter, newSort);
        // The shown rowset holds its own reference and stays shown until
        // the new one is open.
        m_pCommand->Close();
        OLEDB_Check(m_pCommand->Create(*m_pSession, CComBSTR(statement.GetString())));
        OLEDB_Check(Open());
        SetFilterRowset(m_pCommand->m_spRowset);
    } catch (CException* e) {
        // Failures end here: the user sees the message, the caller gets FALSE, and the stored
        // filter and sort are not replaced.
        e->ReportError();
        e->Delete();
        return FALSE;
    }
    // Stored only after SetFilterRowset, which would otherwise empty them again.
    m_Filter = newFilter;
    m_Sort.Copy(newSort);
    return TRUE;
}

HRESULT CJetParam::Open()
{
    if (!m_pCommand)
        return E_UNEXPECTED;
    const DBPROPID flags[] = {DBPROP_ISequentialStream, DBPROP_IConnectionPointContainer,
                              DBPROP_IColumnsRowset,    DBPROP_CANSCROLLBACKWARDS,
                              DBPROP_CANFETCHBACKWARDS, DBPROP_IRowsetChange,
                              DBPROP_IRowsetUpdate,     DBPROP_OWNUPDATEDELETE,
                              DBPROP_OWNINSERT,         DBPROP_OTHERUPDATEDELETE,
                              DBPROP_OTHERINSERT,       DBPROP_REMOVEDELETED,
                              DBPROP_CHANGEINSERTEDROWS};
    DBPROP properties[std::size(flags) + 1] = {};
    // Slots 0 to 6 take the first seven flags, slot 7 the updatability, which is a bit mask and
    // not a flag, and slots 8 to 13 the remaining six. The array therefore has one slot more than
    // the list, n ends at 14, and the 7 here must match the start of the second loop.
    size_t n = 0;
    for (; n < 7; ++n)
        oledb::SetBoolProperty(properties[n], flags[n], true);
    oledb::SetLongProperty(properties[n++], DBPROP_UPDATABILITY,
                           DBPROPVAL_UP_CHANGE | DBPROPVAL_UP_DELETE | DBPROPVAL_UP_INSERT);
    for (size_t i = 7; i < std::size(flags); ++i)
        oledb::SetBoolProperty(properties[n++], flags[i], true);
    DBPROPSET set{};
    set.guidPropertySet = DBPROPSET_ROWSET;
    set.cProperties = static_cast<ULONG>(n);
    set.rgProperties = properties;
    return m_pCommand->Open(&set);
}

// --- Values ----------------------------------------------------------------

void CJetParam::GetStyleFromBinding(UINT field, CGXStyle& style)
{
    if (m_EnumRowsets.GetAt(static_cast<int>(field)))
        GetRefValue(field, style);
    else
        COLEDBParam::GetStyleFromBinding(field, style);
}

void CJetParam::GetRefValue(UINT field, CGXStyle& style)
{
    const int entry = static_cast<int>(field);
    const DBCOLUMNINFO* column = GetColumnInfo(entry);
    // The style stays as it came when the field has no column or no bound entry, or when no row
    // buffer exists yet.
    if (!column || entry >= m_RowBind.GetEntryCount() || !m_RowBind.GetBuffer())
        return;
    const DWORD status = m_RowBind.GetStatus(entry);
    if (status == DBSTATUS_S_ISNULL) {
        style.SetValue("").SetValueType(GX_VT_STRING);
        return;
    }
    // With any other status the buffer holds no usable value, so the style is left untouched.
    if (status != DBSTATUS_S_OK && status != DBSTATUS_S_TRUNCATED)
        return;
    const DBTYPE type = column->wType;
    if (IsBoundAsInteger(type)) {
        const int n = m_RowBind.GetIntValue(entry);
        if (m_EnumRowsets.GetAt(entry)) {
            s_strDisplayText = m_EnumRowsets.FindText(static_cast<DWORD>(n), entry);
            style.SetHorizontalAlignment(DT_LEFT);
            // The key stays with the cell although the cell shows text: key 3 shown as Sales has
            // the value Sales and the item data 3.
            style.SetItemDataPtr(static_cast<DWORD>(n));
        } else {
            FormatNumberStyle(style, n, 0, FALSE);
            return;
        }
    } else {
        s_strDisplayText = m_RowBind.GetValue(entry);
        if (status == DBSTATUS_S_TRUNCATED)
            s_strDisplayText += "...";
    }
    style.SetValue(s_strDisplayText).SetValueType(GX_VT_STRING);
}

// --- Distinct values -------------------------------------------------------

void CJetParam::GetUniqueFieldValues(WORD field, CValueColorList& list)
{
    try {
        if (!m_pSession)
            OLEDB_Check(E_UNEXPECTED);
        // The stored name: the shown one names no column of the table.
        const CString column = "[" + StoredName(field, nullptr) + "]";
        // The sort puts rows with equal values next to each other, which the comparison with the
        // previous text in the loop relies on.
        const CString statement = "SELECT " + column + " FROM [" + m_strTableName + "] Order By " + column;
        CJetCommand query;
        DBPROP properties[2] = {};
        oledb::SetBoolProperty(properties[0], DBPROP_BOOKMARKS, true);
        oledb::SetBoolProperty(properties[1], DBPROP_ORDEREDBOOKMARKS, true);
        DBPROPSET set{};
        set.guidPropertySet = DBPROPSET_ROWSET;
        set.cProperties = 2;
        set.rgProperties = properties;
        OLEDB_Check(query.Create(*m_pSession, CComBSTR(statement.GetString())));
        OLEDB_Check(query.Open(&set, nullptr, false));

        CComQIPtr<IColumnsInfo> info(query.m_spRowset);
        CComQIPtr<IAccessor> accessor(query.m_spRowset);
        if (!info || !accessor)
            OLEDB_Check(E_NOINTERFACE);
        DBORDINAL count = 0;
        DBCOLUMNINFO* columns = nullptr;
        OLECHAR* strings = nullptr;
        OLEDB_Check(info->GetColumnInfo(&count, &columns, &strings));
        // Column info and names are two allocations that the caller must free; the guard does it
        // on every way out, including a throwing check.
        struct Free {
            DBCOLUMNINFO* c;
            OLECHAR* s;
            ~Free()
            {
                CoTaskMemFree(c);
                CoTaskMemFree(s);
            }
        } free{columns, strings};
        CRowBind bind;
        std::vector<DBBINDING> bindings(count);
        // All entries are added before the buffer is allocated, and only then do the pointers
        // below exist from which the binding offsets are computed.
        for (DBORDINAL i = 0; i < count; ++i)
            bind.AddEntry(columns[i].wType);
        bind.AllocBuffer();
        for (DBORDINAL i = 0; i < count; ++i) {
            const int e = static_cast<int>(i);
            DBBINDING& b = bindings[i];
            b = DBBINDING{};
            b.iOrdinal = columns[i].iOrdinal;
            b.wType = bind.GetType(e);
            b.cbMaxLen = static_cast<DBLENGTH>(bind.GetSize(e));
            // A binding wants offsets from the start of the row buffer, so the buffer's address is
            // subtracted from each pointer.
            b.obValue = static_cast<DBBYTEOFFSET>(bind.GetDataPtr(e) - bind.GetBuffer());
            b.obStatus = static_cast<DBBYTEOFFSET>(bind.GetStatusPtr(e) - bind.GetBuffer());
            b.dwPart = DBPART_VALUE | DBPART_STATUS;
            b.dwMemOwner = DBMEMOWNER_CLIENTOWNED;
            b.eParamIO = DBPARAMIO_NOTPARAM;
            b.bPrecision = 255;
            b.bScale = 255;
        }
        HACCESSOR handle = DB_NULL_HACCESSOR;
        OLEDB_Check(accessor->CreateAccessor(DBACCESSOR_ROWDATA, count, bindings.data(),
                                             static_cast<DBLENGTH>(bind.GetBufferSize()), &handle, nullptr));
        // Declared after the interface pointer and so destroyed before it, which keeps the pointer
        // valid while the accessor is released.
        struct Release {
            IAccessor* a;
            HACCESSOR h;
            ~Release() { a->ReleaseAccessor(h, nullptr); }
        } release{accessor, handle};

        // With bookmarks on, the bookmark comes first and the selected column second; if just one
        // column comes back, it is the value.
        const int valueEntry = count > 1 ? 1 : 0;
        const DBTYPE columnType = count > 0 ? columns[valueEntry].wType : DBTYPE_EMPTY;
        CString previous;
        for (;;) {
            HROW row = DB_NULL_HROW;
            HROW* rows = &row;
            DBCOUNTITEM obtained = 0;
            // At the end GetNextRows returns a success code without a row, so the loop ends on the
            // count and not on the result.
            OLEDB_Check(query.m_spRowset->GetNextRows(DB_NULL_HCHAPTER, 0, 1, &obtained, &rows));
            if (obtained == 0)
                break;
            bind.ClearData();
            const HRESULT hr = query.m_spRowset->GetData(row, handle, bind.GetBuffer());
            // The row is released before the result of GetData is checked, or a failure would
            // throw past the release.
            query.m_spRowset->ReleaseRows(1, &row, nullptr, nullptr, nullptr);
            OLEDB_Check(hr);
            const DWORD status = bind.GetStatus(valueEntry);
            // Null values are skipped, so they never appear in the list.
            if (status != DBSTATUS_S_OK && status != DBSTATUS_S_TRUNCATED)
                continue;
            const CString text = UniqueText(bind, valueEntry, columnType, field);
            // Sorted values 3, 3, 5 add two entries: the second 3 equals the previous text. Empty
            // texts are left out.
            if (!text.IsEmpty() && text != previous) {
                list.AddValue(text);
                previous = text;
            }
        }
        bind.ClearData();
    } catch (CException* e) {
        // Values added before a failure stay in the list.
        e->ReportError();
        e->Delete();
    }
}

// Gives the text for one distinct value, with numbers formatted through a style that is used only
// for its resulting text. Truncated text gets the same three dots as in GetRefValue.
CString CJetParam::UniqueText(CRowBind& bind, int entry, DBTYPE type, WORD field)
{
    CGXStyle style;
    if (IsBoundAsInteger(type)) {
        // A column with a lookup lists the looked-up texts, as its cells do, and not the keys.
        if (m_EnumRowsets.GetAt(field))
            return m_EnumRowsets.FindText(static_cast<DWORD>(bind.GetIntValue(entry)), field);
        FormatNumberStyle(style, bind.GetIntValue(entry), 0, FALSE);
        return style.GetValue();
    }
    switch (type) {
    case DBTYPE_R4:
    case DBTYPE_R8:
    case DBTYPE_CY:
    case DBTYPE_DECIMAL:
    case DBTYPE_NUMERIC:
        FormatNumberStyle(style, bind.GetDoubleValue(entry), bind.GetPlaces(entry), m_bShowZeros);
        return style.GetValue();
    case DBTYPE_I8:
    case DBTYPE_UI8: FormatNumberStyle(style, bind.GetDoubleValue(entry), 0, FALSE); return style.GetValue();
    default: {
        CString text = bind.GetValue(entry);
        if (bind.GetStatus(entry) == DBSTATUS_S_TRUNCATED)
            text += "...";
        return text;
    }
    }
}

// --- Column descriptions ---------------------------------------------------

BOOL CJetParam::GetColumnDescriptions(IColumnsInfo*, CStringArray& names)
{
    // The third restriction of the columns is the table.
    CComPtr<IRowset> columns = OpenSchema(m_pSession, DBSCHEMA_COLUMNS, 2, m_strTableName);
    if (!columns)
        return FALSE;
    ATL::CAccessorRowset<ATL::CDynamicAccessor, ATL::CRowset> rows;
    rows.m_spRowset = columns;
    if (FAILED(rows.Bind()))
        return FALSE;
    SchemaRow row(rows);
    for (HRESULT hr = rows.MoveFirst(); hr == S_OK; hr = rows.MoveNext()) {
        // Without a usable position the text could not be placed, and a negative index is invalid
        // for the array, so such rows are skipped.
        const long ordinal = row.Number(u"ORDINAL_POSITION");
        if (ordinal < 0)
            continue;
        // A column without a description is listed under its own name.
        CString text = row.Text(u"DESCRIPTION");
        if (text.IsEmpty())
            text = row.Text(u"COLUMN_NAME");
        // The array is indexed by ordinal, so rows may come in any order. Column 3 goes to index
        // 3, and indexes that no row names stay empty.
        names.SetAtGrow(ordinal, text);
    }
    return TRUE;
}
