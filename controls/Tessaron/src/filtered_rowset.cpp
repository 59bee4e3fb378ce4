/*
 * Opens a table's rowset narrowed to the rows whose column compares with a list of values. A
 * provider that offers OLE DB views gets the values as criteria on a view; any other gets a SELECT
 * command built as text. The text way first asks the schema for the column's type, since that
 * decides how each value is checked and written as a literal. Names are bracketed and texts quoted
 * on the way into the command. Both ways treat an empty list as a test for NULL and hand the first
 * failing HRESULT back to the caller.
 */
#include "filtered_rowset.h"

#include "rowset_helpers.h"

#include <oledb/helpers.h>

#include <cstdio>
#include <string_view>

namespace tessaron {
namespace {

// Opens the whole table, makes a view over it, sets the filter on the view and then opens the
// view's rowset. A provider object without one of the needed interfaces ends it with
// E_NOINTERFACE.
HRESULT ViewWay(IOpenRowset* session, const FilterSpec& filter, IRowset** result)
{
    CComPtr<IRowset> base;
    HRESULT hr = OpenTable(session, filter.table, &base);
    if (FAILED(hr))
        return hr;
    CComPtr<IRowsetView> rowsetView;
    if (FAILED(base->QueryInterface(IID_IRowsetView, reinterpret_cast<void**>(&rowsetView))))
        return E_NOINTERFACE;
    CComPtr<IViewRowset> view;
    hr = rowsetView->CreateView(nullptr, IID_IViewRowset, reinterpret_cast<IUnknown**>(&view));
    if (FAILED(hr))
        return hr;
    CComPtr<IViewFilter> viewFilter;
    CComPtr<IAccessor> viewAccessor;
    // The accessor has to come from the view filter itself, because SetFilter reads the criteria
    // through a handle of that object. One made on the base rowset would not be valid there.
    if (FAILED(view->QueryInterface(IID_IViewFilter, reinterpret_cast<void**>(&viewFilter))) ||
        FAILED(viewFilter->QueryInterface(IID_IAccessor, reinterpret_cast<void**>(&viewAccessor))))
        return E_NOINTERFACE;
    DBORDINAL ordinal = 0;
    hr = MapColumn(base, filter.column, ordinal);
    if (FAILED(hr))
        return hr;
    Accessor accessor(viewAccessor);
    // The whole VARIANT is bound, so each value reaches the provider in its own type and one
    // accessor serves them all.
    hr = accessor.Create(ordinal, DBTYPE_VARIANT, sizeof(VARIANT));
    if (FAILED(hr))
        return hr;

    // One criterion row per value; "not equal" to several values would pass
    // every row, so only the first counts. No value: the column is NULL.
    std::vector<CComVariant> criteria;
    const std::vector<CComVariant>& values = *filter.values;
    if (values.empty()) {
        CComVariant null;
        null.vt = VT_NULL;
        criteria.push_back(null);
    } else {
        // With the values 3 and 5, "equals" sets two criteria and "not equal" just the one for 3.
        size_t count = filter.compareOp == DBCOMPAREOPS_NE ? 1 : values.size();
        criteria.assign(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(count));
    }
    // The vector's storage is passed as the criteria buffer, one VARIANT per row, so CComVariant
    // must add nothing to the size.
    static_assert(sizeof(CComVariant) == sizeof(VARIANT));
    std::vector<DBCOMPAREOP> operators(criteria.size(), static_cast<DBCOMPAREOP>(filter.compareOp));
    hr = viewFilter->SetFilter(accessor.get(), criteria.size(), operators.data(), criteria.data());
    // Released before the result is examined, so the handle is given back on failure too.
    accessor.Release();
    if (FAILED(hr))
        return hr;
    // The filter must be set by now, as the rowset is opened from the view with the filter it has.
    return view->OpenViewRowset(nullptr, IID_IRowset, reinterpret_cast<IUnknown**>(result));
}

// Looks the column up in the provider's COLUMNS schema rowset and reads DATA_TYPE from the first
// row returned.
HRESULT ColumnType(IOpenRowset* session, const FilterSpec& filter, DBTYPE& type)
{
    CComPtr<IDBSchemaRowset> schema;
    if (FAILED(session->QueryInterface(IID_IDBSchemaRowset, reinterpret_cast<void**>(&schema))))
        return E_NOINTERFACE;
    // The COLUMNS restrictions are catalog, schema, table and column, in that order. The first two
    // stay VT_EMPTY, which restricts nothing.
    VARIANT restrictions[4];
    for (VARIANT& r : restrictions)
        VariantInit(&r);
    V_VT(&restrictions[2]) = VT_BSTR;
    // The strings are borrowed from the filter, not copied, so these variants must not be cleared:
    // VariantClear would free the caller's BSTRs.
    V_BSTR(&restrictions[2]) = filter.table;
    V_VT(&restrictions[3]) = VT_BSTR;
    V_BSTR(&restrictions[3]) = filter.column;
    CComPtr<IRowset> columns;
    HRESULT hr = schema->GetRowset(nullptr, DBSCHEMA_COLUMNS, 4, restrictions, IID_IRowset, 0, nullptr,
                                   reinterpret_cast<IUnknown**>(&columns));
    if (FAILED(hr))
        return hr;
    DBORDINAL ordinal = 0;
    CComBSTR dataType(u"DATA_TYPE");
    hr = MapColumn(columns, dataType, ordinal);
    if (FAILED(hr))
        return hr;
    CComPtr<IAccessor> rowAccessor;
    if (FAILED(columns->QueryInterface(IID_IAccessor, reinterpret_cast<void**>(&rowAccessor))))
        return E_NOINTERFACE;
    Accessor accessor(rowAccessor);
    hr = accessor.Create(ordinal, DBTYPE_I2, sizeof(SHORT));
    if (FAILED(hr))
        return hr;
    HeldRow row(columns);
    // A non-null pointer makes GetNextRows write the handle into this storage; with null the
    // provider would allocate an array that has to be freed.
    HROW* rows = &row;
    DBCOUNTITEM obtained = 0;
    hr = columns->GetNextRows(DB_NULL_HCHAPTER, 0, 1, &obtained, &rows);
    if (FAILED(hr))
        return hr;
    // DB_S_ENDOFROWSET is a success code and passes the FAILED test above. No row means that the
    // schema lists no such column in the table.
    if (hr == DB_S_ENDOFROWSET || obtained == 0)
        return DB_E_BADORDINAL;
    SHORT value = 0;
    hr = columns->GetData(row.get(), accessor.get(), &value);
    if (FAILED(hr))
        return hr;
    // The value is a DBTYPE code, for example 130 for DBTYPE_WSTR.
    type = static_cast<DBTYPE>(value);
    return S_OK;
}

// Widens one char at a time, which is right for 7-bit text only. It is used on the digits and
// punctuation of the date literals.
std::u16string Ascii(const char* text) { return std::u16string(text, text + std::char_traits<char>::length(text)); }

// Doubles each apostrophe so that it does not end the literal: O'Brien becomes 'O''Brien'.
std::u16string Quoted(std::u16string_view text)
{
    std::u16string literal(u"'");
    for (char16_t c : text) {
        if (c == u'\'')
            literal += u'\'';
        literal += c;
    }
    literal += u'\'';
    return literal;
}

// The pattern of LIKE: the value's own wildcards and escape matched as
// themselves, the dialect's wildcard around it.
std::u16string LikePattern(std::u16string_view text, bool contains)
{
    // The value 50% gives '%50\%%' for "contains" and '50\%%' for "begins with": the inner sign is
    // escaped, the outer ones are wildcards.
    std::u16string pattern;
    if (contains)
        pattern += u'%';
    for (char16_t c : text) {
        if (c == u'%' || c == u'_' || c == u'\\')
            pattern += u'\\';
        pattern += c;
    }
    pattern += u'%';
    // Quoting comes last and touches apostrophes only, so it leaves the escapes just added as they
    // are.
    return Quoted(pattern);
}

// The automation type a numeric column's values are checked against.
bool NumericType(DBTYPE type, VARTYPE& vt)
{
    // The types cast here have the same code in DBTYPE and VARTYPE. The two numeric types below
    // have no automation twin and are checked as VT_DECIMAL. For any other type vt is left
    // untouched.
    switch (type) {
    case DBTYPE_I1:
    case DBTYPE_I2:
    case DBTYPE_I4:
    case DBTYPE_I8:
    case DBTYPE_UI1:
    case DBTYPE_UI2:
    case DBTYPE_UI4:
    case DBTYPE_UI8:
    case DBTYPE_R4:
    case DBTYPE_R8:
    case DBTYPE_CY:
    case DBTYPE_DECIMAL: vt = static_cast<VARTYPE>(type); return true;
    case DBTYPE_NUMERIC:
    case DBTYPE_VARNUMERIC: vt = VT_DECIMAL; return true;
    default: return false;
    }
}

} // namespace

// Asks for a rowset with bookmarks that can hold rows, move backwards and be located and scrolled
// in. The set points into props_, so it is usable only while this object lives.
RowsetProperties::RowsetProperties()
{
    const DBPROPID ids[] = {DBPROP_BOOKMARKS,          DBPROP_CANHOLDROWS,   DBPROP_CANFETCHBACKWARDS,
                            DBPROP_CANSCROLLBACKWARDS, DBPROP_IRowsetLocate, DBPROP_IRowsetScroll};
    // The count 6 appears here and in the set, and must follow the length of ids.
    for (int i = 0; i < 6; ++i)
        oledb::SetBoolProperty(props_[i], ids[i], true);
    set_ = DBPROPSET{props_, 6, DBPROPSET_ROWSET};
}

RowsetProperties::~RowsetProperties()
{
    for (DBPROP& prop : props_)
        VariantClear(&prop.vValue);
}

HRESULT OpenTable(IOpenRowset* session, BSTR table, IRowset** rowset)
{
    RowsetProperties properties;
    DBID id = oledb::NameId(table);
    return session->OpenRowset(nullptr, &id, nullptr, IID_IRowset, 1, properties.Set(),
                               reinterpret_cast<IUnknown**>(rowset));
}

// True only if the data source supports both view properties; a null data source or one without
// IDBProperties gives false, which selects the command way.
bool HasViews(IUnknown* dataSource)
{
    CComPtr<IDBProperties> properties;
    if (!dataSource || FAILED(dataSource->QueryInterface(IID_IDBProperties, reinterpret_cast<void**>(&properties))))
        return false;
    DBPROPID ids[] = {DBPROP_IViewRowset, DBPROP_IViewFilter};
    DBPROPIDSET idSet{ids, 2, DBPROPSET_VIEW};
    ULONG count = 0;
    DBPROPSET* sets = nullptr;
    HRESULT hr = properties->GetProperties(1, &idSet, &count, &sets);
    // Freed before the result is returned, because a provider can hand back property sets along
    // with an error status.
    oledb::FreePropertySets(count, sets);
    // A plain SUCCEEDED test would not do: DB_S_ERRORSOCCURRED is a success code too, and says
    // that one of the two properties could not be given.
    return hr == S_OK;
}

// Picks the way and, for a command, keeps the order: properties, text, prepare, execute. The
// result is null from the start, so a failure before the rowset is opened leaves no stale pointer.
HRESULT OpenFilteredRowset(IUnknown* dataSource, IOpenRowset* session, const FilterSpec& filter, IRowset** rowset)
{
    *rowset = nullptr;
    if (HasViews(dataSource))
        return ViewWay(session, filter, rowset);

    CComPtr<IDBCreateCommand> create;
    if (FAILED(session->QueryInterface(IID_IDBCreateCommand, reinterpret_cast<void**>(&create))))
        return E_NOINTERFACE;
    CComPtr<ICommandText> command;
    HRESULT hr = create->CreateCommand(nullptr, IID_ICommandText, reinterpret_cast<IUnknown**>(&command));
    if (FAILED(hr))
        return hr;
    if (CComQIPtr<ICommandProperties> commandProperties(command.p); commandProperties) {
        RowsetProperties properties;
        // A provider that cannot give every property still runs the command.
        commandProperties->SetProperties(1, properties.Set());
    }
    std::u16string text;
    hr = BuildFilterCommand(session, filter, text);
    if (FAILED(hr))
        return hr;
    hr = command->SetCommandText(DBGUID_DEFAULT, text.c_str());
    if (FAILED(hr))
        return hr;
    // Preparing is optional for a provider. Where it is offered, a failure stops here, before
    // anything is executed.
    if (CComQIPtr<ICommandPrepare> prepare(command.p); prepare) {
        hr = prepare->Prepare(1);
        if (FAILED(hr))
            return hr;
    }
    // The row count is required by the call but not used.
    DBROWCOUNT affected = -1;
    return command->Execute(nullptr, IID_IRowset, nullptr, &affected, reinterpret_cast<IUnknown**>(rowset));
}

// Doubles a closing bracket, so a]b becomes [a]]b]. A null name gives [].
std::u16string BracketName(const char16_t* name)
{
    std::u16string text(u"[");
    for (const char16_t* c = name; c && *c; ++c) {
        if (*c == u']')
            text += u']';
        text += *c;
    }
    text += u']';
    return text;
}

// For table Orders, column Qty, "greater or equal" and the values 5 and 10, the condition reads
// [Qty] >= 5 OR [Qty] >= 10. An empty list gives [Qty] IS NULL whatever the comparison, without
// asking the schema for the type.
HRESULT BuildFilterCommand(IOpenRowset* session, const FilterSpec& filter, std::u16string& text)
{
    const std::u16string column = BracketName(filter.column);
    text = u"SELECT * FROM " + BracketName(filter.table) + u" WHERE ";
    const std::vector<CComVariant>& values = *filter.values;
    if (values.empty()) {
        text += column + u" IS NULL";
        return S_OK;
    }
    DBTYPE type = DBTYPE_EMPTY;
    // Asked once before the loop, since every value is compared with the same column.
    HRESULT hr = ColumnType(session, filter, type);
    if (FAILED(hr))
        return hr;
    const LONG op = filter.compareOp;
    const bool like = op == DBCOMPAREOPS_BEGINSWITH || op == DBCOMPAREOPS_CONTAINS;
    // Indexed by the comparison's number, so the order is fixed: 0 is <, 3 is >= and 7 is <>.
    // Entries 5 and 6 only fill the places of "begins with" and "contains", which take the LIKE
    // branch. A number outside the table is treated as equality.
    static const char16_t* const operators[] = {u"<", u"<=", u"=", u">=", u">", u"=", u"=", u"<>"};
    const char16_t* symbol = op >= 0 && op < 8 ? operators[op] : u"=";
    // A row differs from several values only when it differs from each.
    const char16_t* join = op == DBCOMPAREOPS_NE ? u" AND " : u" OR ";
    for (size_t i = 0; i < values.size(); ++i) {
        text += i == 0 ? u" " : join;
        text += column;
        if (like) {
            CComVariant converted;
            // LIKE works on text, so the value is converted whatever the column's type; the number
            // 12 is matched as the text 12.
            hr = VariantChangeType(&converted, &values[i], 0, VT_BSTR);
            if (FAILED(hr))
                return hr;
            // A null BSTR stands for an empty string and must not reach the string_view, which
            // would read through it. The view points into converted, which lives until the end of
            // this pass.
            std::u16string_view value(V_BSTR(&converted) ? V_BSTR(&converted) : u"");
            // Names the backslash as the escape character and has to agree with the one
            // LikePattern puts in.
            text += u" LIKE " + LikePattern(value, op == DBCOMPAREOPS_CONTAINS) + u" ESCAPE '\\'";
            continue;
        }
        std::u16string literal;
        hr = ValueLiteral(values[i], type, literal);
        if (FAILED(hr))
            return hr;
        text += u" ";
        text += symbol;
        text += u" " + literal;
    }
    return S_OK;
}

// The column's type, not the value's, chooses the form: a date between # signs, True or False, a
// bare number, or a quoted text. A value that cannot be converted to that form returns the
// conversion's error and leaves literal unchanged.
HRESULT ValueLiteral(const VARIANT& value, DBTYPE columnType, std::u16string& literal)
{
    // The by-reference flag says how data is passed, not what it is; left in, it would keep the
    // type from matching any case.
    const DBTYPE type = columnType & ~DBTYPE_BYREF;
    CComVariant converted;
    char buffer[64];
    switch (type) {
    case DBTYPE_DATE:
    case DBTYPE_DBTIMESTAMP:
    case DBTYPE_DBDATE:
    case DBTYPE_DBTIME: {
        HRESULT hr = VariantChangeType(&converted, &value, 0, VT_DATE);
        if (FAILED(hr))
            return hr;
        SYSTEMTIME time{};
        if (!VariantTimeToSystemTime(V_DATE(&converted), &time))
            return DISP_E_OVERFLOW;
        // 5 March 2024, 14:07:09 becomes #2024-03-05#, #14:07:09# or #2024-03-05 14:07:09#, by the
        // column's type. The year comes first, so day and month cannot be swapped by a regional
        // setting.
        if (type == DBTYPE_DBDATE)
            std::snprintf(buffer, sizeof buffer, "#%04d-%02d-%02d#", time.wYear, time.wMonth, time.wDay);
        else if (type == DBTYPE_DBTIME)
            std::snprintf(buffer, sizeof buffer, "#%02d:%02d:%02d#", time.wHour, time.wMinute, time.wSecond);
        else
            std::snprintf(buffer, sizeof buffer, "#%04d-%02d-%02d %02d:%02d:%02d#", time.wYear, time.wMonth, time.wDay,
                          time.wHour, time.wMinute, time.wSecond);
        literal = Ascii(buffer);
        return S_OK;
    }
    case DBTYPE_BOOL: {
        HRESULT hr = VariantChangeType(&converted, &value, 0, VT_BOOL);
        if (FAILED(hr))
            return hr;
        literal = V_BOOL(&converted) ? u"True" : u"False";
        return S_OK;
    }
    default: break;
    }
    VARTYPE numeric = VT_EMPTY;
    if (NumericType(type, numeric)) {
        // Checked as a number of the column's type first, so only digits,
        // a sign, a point and an exponent reach the text.
        CComVariant number;
        HRESULT hr = VariantChangeType(&number, &value, 0, numeric);
        // The text is made from the checked number and not from the caller's value, so a string
        // such as 12abc fails above instead of entering the command unquoted.
        if (SUCCEEDED(hr))
            hr = VariantChangeType(&converted, &number, 0, VT_BSTR);
        if (FAILED(hr))
            return hr;
        literal = V_BSTR(&converted) ? V_BSTR(&converted) : u"";
        return S_OK;
    }
    // Texts, and every other type, as a quoted string.
    HRESULT hr = VariantChangeType(&converted, &value, 0, VT_BSTR);
    if (FAILED(hr))
        return hr;
    // Quoted doubles any apostrophe, which keeps the whole value inside one literal.
    literal = Quoted(V_BSTR(&converted) ? V_BSTR(&converted) : u"");
    return S_OK;
}

} // namespace tessaron
