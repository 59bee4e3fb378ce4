/*
 * Runs commands whose text names a table. SetCommandText stores the text and drops all that was
 * derived from the previous one, Prepare resolves it to the table's metadata and remembers that it
 * did, and Execute binds the parameters, opens the table and wraps it in a rowset or a view.
 * Methods that read the metadata call Prepare first, except BindParameters, which relies on
 * Execute having done so. Text and properties cannot be changed while the command has children.
 */
#include "command.h"

#include "rowset.h"
#include "tablemgr.h"
#include "view.h"

#include <cctype>
#include <cstring>
#include <sstream>

namespace vogprovider {

namespace {

// Only a is lowered, so b must be given in lower case: "SELECT" equals "select". The cast matters
// because tolower is undefined for negative char values.
bool SameWord(const std::string& a, const char* b)
{
    if (a.size() != std::strlen(b))
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i])
            return false;
    return true;
}

} // namespace

HRESULT CDPCommand::Create(CComPtr<CComObject<CDPCommand>>& out)
{
    CComObject<CDPCommand>* command = nullptr;
    HRESULT hr = CComObject<CDPCommand>::CreateInstance(&command);
    if (FAILED(hr))
        return hr;
    // CreateInstance returns an object without references, so out takes the first one before
    // InitFrom runs.
    out = command;
    command->InitFrom(nullptr);
    return S_OK;
}

// Accepts either a bare table name or the form "select * from T", which yields T. Other text is
// returned whole, blanks included, so "My Table" works alone, while "select * from My Table" has
// five words and is an error.
HRESULT CDPCommand::ParseTableName(const std::string& text, std::string& name)
{
    std::vector<std::string> tokens;
    std::string token;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            if (!token.empty())
                tokens.push_back(std::move(token));
            // A moved-from string has an unspecified value, so it is cleared before the next word
            // is gathered.
            token.clear();
        } else {
            token += c;
        }
    }
    // The last word has no blank after it to end it.
    if (!token.empty())
        tokens.push_back(std::move(token));
    if (tokens.size() >= 4 && SameWord(tokens[0], "select") && SameWord(tokens[2], "from") && tokens[1][0] == '*') {
        if (tokens.size() > 4)
            return DB_E_ERRORSINCOMMAND;
        name = tokens[3];
        return S_OK;
    }
    name = text;
    return S_OK;
}

HRESULT CDPCommand::Prepare()
{
    // The lookup is done once per command text. A failed attempt leaves prepared_ false, so the
    // next call tries again.
    if (prepared_)
        return S_OK;
    if (!text_)
        return DB_E_NOCOMMAND;
    std::string name;
    HRESULT hr = ParseTableName(*text_, name);
    if (FAILED(hr))
        return hr;
    CTableMeta* meta = TableMgr() ? TableMgr()->FindTable(name) : nullptr;
    if (!meta)
        return DB_E_NOTABLE;
    SetMeta(meta);
    prepared_ = true;
    return S_OK;
}

HRESULT CDPCommand::SetCommandText(REFGUID rguidDialect, LPCOLESTR pwszCommand)
{
    ClearError();
    if (ChildCount() != 0)
        return ReportError(DB_E_OBJECTOPEN);
    if (rguidDialect != DBGUID_DEFAULT)
        return ReportError(DB_E_DIALECTNOTSUPPORTED);
    // Everything derived from the old text goes before the new one is looked at. A null or empty
    // text therefore leaves the command without any, and Prepare then returns DB_E_NOCOMMAND.
    text_.reset();
    SetTable(nullptr);
    SetMeta(nullptr);
    prepared_ = false;
    if (pwszCommand && *pwszCommand)
        text_ = oledb::AnsiFromOle(pwszCommand);
    return S_OK;
}

HRESULT CDPCommand::GetCommandText(GUID* pguidDialect, LPOLESTR* ppwszCommand)
{
    ClearError();
    if (pguidDialect)
        *pguidDialect = GUID{};
    if (!ppwszCommand)
        return ReportError(E_INVALIDARG);
    *ppwszCommand = nullptr;
    if (!text_)
        return ReportError(DB_E_NOCOMMAND);
    *ppwszCommand = oledb::TaskStringFromAnsi(*text_);
    if (!*ppwszCommand)
        return ReportError(E_OUTOFMEMORY);
    // The dialect is filled in only once the text has been copied, so after a failure the caller
    // finds a zero GUID.
    if (pguidDialect)
        *pguidDialect = DBGUID_DEFAULT;
    return S_OK;
}

HRESULT CDPCommand::GetDBSession(REFIID riid, IUnknown** ppSession)
{
    if (!ppSession)
        return E_INVALIDARG;
    *ppSession = nullptr;
    // S_FALSE is a success code, so callers must test the returned pointer as well.
    if (!Owner())
        return S_FALSE;
    return Owner()->QueryInterface(riid, reinterpret_cast<void**>(ppSession));
}

// Reads the caller's parameter values through their accessor and opens the table with them. If the
// table takes no parameters or the caller passes none, OpenTable gets a null pointer instead of a
// list.
HRESULT CDPCommand::BindParameters(DBPARAMS* params)
{
    ParamValues values;
    ParamValues* given = nullptr;
    if (Meta()->GetParamCount() != 0 && params) {
        if (params->cParamSets != 1)
            return E_INVALIDARG;
        const AccessorRecord* accessor = FindAccessor(params->hAccessor);
        if (!accessor)
            return DB_E_BADACCESSORHANDLE;
        if (!(accessor->flags & DBACCESSOR_PARAMETERDATA))
            return DB_E_BADACCESSORTYPE;
        // An accessor without bindings reads nothing, so it needs no data.
        if (!accessor->bindings.empty() && !params->pData)
            return E_INVALIDARG;
        values.resize(Meta()->GetParamCount());
        for (const DBBINDING& b : accessor->bindings) {
            // Ordinals start at 1 and bindings may come in any order: ordinal 3 fills values[2].
            if (b.iOrdinal < 1 || b.iOrdinal > Meta()->GetParamCount())
                return DB_E_BADORDINAL;
            const CColumnDef& param = Meta()->GetParam(b.iOrdinal - 1);
            std::unique_ptr<AsnType> value;
            HRESULT hr = ReadValue(*param.type, b, static_cast<const BYTE*>(params->pData), Convert(), value);
            if (FAILED(hr))
                return hr;
            if (!value && !param.optional)
                return DB_E_PARAMNOTOPTIONAL;
            values[b.iOrdinal - 1] = std::move(value);
        }
        given = &values;
    }
    CTableBase* table = nullptr;
    HRESULT hr = Meta()->OpenTable(&table, given);
    if (FAILED(hr))
        return hr;
    SetTable(table);
    // The reference from OpenTable is given back only after SetTable, so the table is still held
    // while the command takes it over.
    table->Release();
    return S_OK;
}

HRESULT CDPCommand::Execute(IUnknown* pUnkOuter, REFIID riid, DBPARAMS* pParams, DBROWCOUNT*, IUnknown** ppRowset)
{
    ClearError();
    if (ppRowset)
        *ppRowset = nullptr;
    if (!ppRowset)
        return ReportError(E_INVALIDARG);
    HRESULT hr = Prepare();
    if (FAILED(hr))
        return ReportError(hr);
    if (FAILED(CheckOuter(pUnkOuter)))
        return ReportError(DB_E_NOAGGREGATION);
    hr = BindParameters(pParams);
    if (FAILED(hr))
        return ReportError(hr);
    // The interface asked for decides what is built: IViewRowset gets a view, any other interface
    // a rowset with a default chapter.
    if (riid == IID_IViewRowset) {
        CComPtr<CComObject<CDPView>> view;
        hr = CDPView::Create(this, view);
        if (FAILED(hr))
            return ReportError(hr);
        view->SetSite(GetUnknown(), this);
        return ReportError(view->QueryInterface(riid, reinterpret_cast<void**>(ppRowset)));
    }
    CComPtr<CComObject<CDPRowset>> rowset;
    hr = CDPRowset::Create(this, rowset);
    if (FAILED(hr))
        return ReportError(hr);
    // The filter has no groups and no sort keys, so it holds back no row.
    rowset->CreateDefaultChapter(nullptr, CFilter{});
    rowset->SetSite(GetUnknown(), this);
    return ReportError(rowset->QueryInterface(riid, reinterpret_cast<void**>(ppRowset)));
}

HRESULT CDPCommand::GetProperties(ULONG cPropertyIDSets, const DBPROPIDSET rgPropertyIDSets[], ULONG* pcPropertySets,
                                  DBPROPSET** prgPropertySets)
{
    return ReportError(Properties()->GetProperties(cPropertyIDSets, rgPropertyIDSets, pcPropertySets, prgPropertySets));
}

HRESULT CDPCommand::SetProperties(ULONG cPropertySets, DBPROPSET rgPropertySets[])
{
    ClearError();
    if (ChildCount() != 0)
        return ReportError(DB_E_OBJECTOPEN);
    return ReportError(
        Properties()->SetProperties(cPropertySets, rgPropertySets, {DBPROPSET_ROWSET, DBPROPSET_VIEW}, false));
}

HRESULT CDPCommand::GetParameterInfo(DB_UPARAMS* pcParams, DBPARAMINFO** prgParamInfo, OLECHAR** ppNamesBuffer)
{
    if (!pcParams || !prgParamInfo)
        return ReportError(E_INVALIDARG);
    *pcParams = 0;
    *prgParamInfo = nullptr;
    if (ppNamesBuffer)
        *ppNamesBuffer = nullptr;
    HRESULT hr = Prepare();
    if (FAILED(hr))
        return ReportError(hr);
    const size_t n = Meta()->GetParamCount();
    // The outputs were cleared above, so a table without parameters reports a count of 0 and null
    // arrays.
    if (n == 0)
        return S_OK;
    // The names are converted first because the size of their shared buffer must be known before
    // it is allocated.
    std::vector<std::u16string> names;
    size_t chars = 0;
    for (size_t i = 0; i < n; ++i) {
        LPOLESTR wide = oledb::TaskStringFromAnsi(Meta()->GetParam(i).name);
        names.emplace_back(wide ? wide : u"");
        CoTaskMemFree(wide);
        // Each name takes one more character for its terminator: "id" and "key" need 3 + 4 = 7.
        chars += names.back().size() + 1;
    }
    auto* info = static_cast<DBPARAMINFO*>(CoTaskMemAlloc(n * sizeof(DBPARAMINFO)));
    if (!info)
        return ReportError(E_OUTOFMEMORY);
    OLECHAR* buffer = nullptr;
    if (ppNamesBuffer) {
        buffer = static_cast<OLECHAR*>(CoTaskMemAlloc(chars * sizeof(OLECHAR)));
        if (!buffer) {
            // The outputs are not set yet, so the caller could not free this block.
            CoTaskMemFree(info);
            return ReportError(E_OUTOFMEMORY);
        }
    }
    // The names lie one after another in the buffer and each pwszName points into it, so the
    // caller must keep the buffer as long as it uses the names.
    OLECHAR* next = buffer;
    for (size_t i = 0; i < n; ++i) {
        const CColumnDef& p = Meta()->GetParam(i);
        DBPARAMINFO& pi = info[i];
        // CoTaskMemAlloc does not clear memory; this also leaves pwszName null when no names
        // buffer was requested.
        pi = DBPARAMINFO{};
        pi.dwFlags = p.optional ? DBPARAMFLAGS_ISNULLABLE : DBPARAMFLAGS_ISINPUT;
        pi.iOrdinal = p.ordinal;
        if (next) {
            std::copy(names[i].begin(), names[i].end(), next);
            next[names[i].size()] = 0;
            pi.pwszName = next;
            next += names[i].size() + 1;
        }
        pi.ulParamSize = p.type->GetColumnSize();
        pi.wType = p.type->GetDBType();
        pi.bPrecision = p.type->GetPrecision();
        pi.bScale = p.type->GetScale();
    }
    *pcParams = n;
    *prgParamInfo = info;
    if (ppNamesBuffer)
        *ppNamesBuffer = buffer;
    return S_OK;
}

HRESULT CDPCommand::MapParameterNames(DB_UPARAMS cParamNames, const OLECHAR* rgParamNames[],
                                      DB_LPARAMS rgParamOrdinals[])
{
    if (cParamNames && (!rgParamNames || !rgParamOrdinals))
        return ReportError(E_INVALIDARG);
    HRESULT hr = Prepare();
    if (FAILED(hr))
        return ReportError(hr);
    DB_UPARAMS mapped = 0;
    for (DB_UPARAMS i = 0; i < cParamNames; ++i) {
        // Ordinal 0 marks a name that was not found. A null name keeps it too and counts as
        // unmapped.
        rgParamOrdinals[i] = 0;
        if (!rgParamNames[i])
            continue;
        const std::string name = oledb::AnsiFromOle(rgParamNames[i]);
        // Names are compared exactly, upper and lower case being different, and the first match is
        // taken.
        for (size_t k = 0; k < Meta()->GetParamCount(); ++k)
            if (Meta()->GetParam(k).name == name) {
                rgParamOrdinals[i] = static_cast<DB_LPARAMS>(Meta()->GetParam(k).ordinal);
                break;
            }
        mapped += rgParamOrdinals[i] != 0;
    }
    // Of three names, three found give S_OK, one or two give DB_S_ERRORSOCCURRED and none gives
    // DB_E_ERRORSOCCURRED. An empty list counts as fully mapped.
    if (mapped == cParamNames)
        return S_OK;
    return ReportError(mapped ? DB_S_ERRORSOCCURRED : DB_E_ERRORSOCCURRED);
}

} // namespace vogprovider
