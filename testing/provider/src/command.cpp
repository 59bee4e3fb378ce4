// The test provider's command: a table's name as its text, the table's
// parameter columns as its parameters, and the table's rowset for the
// values given.
#include "internal.h"

#include <oledb/accessors.h>
#include <oledb/components.h>
#include <oledb/helpers.h>

#include <com/memory.h>

#include <cstring>

namespace vogtesting::provider::detail {

namespace {

// A command keeps only its text, its properties and its parameter accessors. The table is looked
// up by the text whenever a method needs it, so SetCommandText has to come before CreateAccessor,
// GetParameterInfo, MapParameterNames and Execute. A client then makes an accessor for the
// parameters, and Execute reads the values through it, turns them into equality conditions and
// opens the table's rowset with them.
class CTestCommand : public CComObjectRootEx<CComSingleThreadModel>,
                     public ICommandText,
                     public ICommandProperties,
                     public ICommandWithParameters,
                     public IAccessor {
public:
    // ICommand is reached through ICommandText but needs its own entry, or QueryInterface would
    // not answer for it.
    BEGIN_COM_MAP(CTestCommand)
    COM_INTERFACE_ENTRY(ICommandText)
    COM_INTERFACE_ENTRY(ICommand)
    COM_INTERFACE_ENTRY(ICommandProperties)
    COM_INTERFACE_ENTRY(ICommandWithParameters)
    COM_INTERFACE_ENTRY(IAccessor)
    END_COM_MAP()

    HRESULT Open(IUnknown* session)
    {
        // The command holds a reference to its session, so the session lives at least as long as
        // the command and GetDBSession can always ask it.
        session_ = session;
        return CreateDataConvert(&convert_);
    }
    void FinalRelease()
    {
        // DBPROP is a plain structure that does not free its VARIANT, so strings and objects held
        // by the copies from SetProperties must be released by hand.
        for (DBPROP& p : properties_)
            VariantClear(&p.vValue);
    }

    // --- ICommand ---
    HRESULT Cancel() override { return DB_E_CANTCANCEL; }

    HRESULT Execute(IUnknown* pUnkOuter, REFIID riid, DBPARAMS* pParams, DBROWCOUNT* pcRowsAffected,
                    IUnknown** ppRowset) override
    {
        if (ppRowset)
            *ppRowset = nullptr;
        // Stays -1 on every path, since no rows are counted here.
        if (pcRowsAffected)
            *pcRowsAffected = -1;
        if (pUnkOuter)
            return DB_E_NOAGGREGATION;
        // Comes before the text is looked at, so a test gets its chosen failure even from a
        // command with no text.
        const Capabilities& options = Store::Instance().Options();
        if (FAILED(options.executeFailure))
            return Report(options.executeFailure, IID_ICommand, options.executeFailureText);
        TablePtr table;
        HRESULT hr = FindOwnTable(table);
        if (FAILED(hr))
            return hr;
        Group conditions;
        // Without an accessor the command runs with no conditions, even if the table has
        // parameters.
        if (pParams && pParams->hAccessor) {
            const AccessorRecord* accessor = accessors_.Find(pParams->hAccessor);
            if (!accessor)
                return DB_E_BADACCESSORHANDLE;
            if (pParams->cParamSets != 1 || !pParams->pData)
                return E_INVALIDARG;
            // A binding's ordinal counts parameters, not columns. With columns Id, Name and Year,
            // the last two being parameters, this list is {1, 2}; a binding with ordinal 2 then
            // reads parameters[1] = 2, which is Year, and its criterion gets column ordinal 3.
            std::vector<size_t> parameters = Parameters(*table);
            for (const DBBINDING& b : accessor->bindings) {
                const ColumnDef& column = table->columns[parameters[b.iOrdinal - 1]];
                Criterion c;
                c.ordinal = parameters[b.iOrdinal - 1] + 1;
                c.op = DBCOMPAREOPS_EQ;
                hr = ReadValue(convert_, b, static_cast<const BYTE*>(pParams->pData), column, c.value);
                if (FAILED(hr))
                    return Report(hr, IID_ICommand, "A parameter value does not fit its column.");
                // A null value adds no condition, so that parameter does not narrow the rows; it
                // does not look for rows whose column is null.
                if (!IsNull(c.value))
                    conditions.push_back(std::move(c));
            }
        }
        // The caller wants no rowset. This is tested only now, so a missing table or a bad
        // parameter value is still reported.
        if (riid == IID_NULL || !ppRowset)
            return S_OK;
        ViewShape shape;
        // A group is added only when it holds something; with no conditions the shape stays as it
        // was constructed.
        if (!conditions.empty())
            shape.groups.push_back(std::move(conditions));
        // The set borrows the storage of properties_ and serves this call only; the VARIANTs still
        // belong to the command. With no properties the set count passed is 0.
        DBPROPSET set{properties_.data(), static_cast<ULONG>(properties_.size()), DBPROPSET_ROWSET};
        return CreateRowset(GetUnknown(), table, shape, properties_.empty() ? 0 : 1, &set, riid, ppRowset);
    }

    HRESULT GetDBSession(REFIID riid, IUnknown** ppSession) override
    {
        if (!ppSession)
            return E_INVALIDARG;
        return session_->QueryInterface(riid, reinterpret_cast<void**>(ppSession));
    }

    // --- ICommandText ---
    HRESULT GetCommandText(GUID* pguidDialect, LPOLESTR* ppwszCommand) override
    {
        if (!ppwszCommand)
            return E_INVALIDARG;
        *ppwszCommand = nullptr;
        if (text_.empty())
            return DB_E_NOCOMMAND;
        // The dialect given to SetCommandText is not kept, so the default is answered even for a
        // text set as DBGUID_DBSQL.
        if (pguidDialect)
            *pguidDialect = DBGUID_DEFAULT;
        *ppwszCommand = TaskStringFromAnsi(text_);
        return *ppwszCommand ? S_OK : E_OUTOFMEMORY;
    }

    HRESULT SetCommandText(REFGUID rguidDialect, LPCOLESTR pwszCommand) override
    {
        if (rguidDialect != DBGUID_DEFAULT && rguidDialect != DBGUID_DBSQL)
            return Report(DB_E_DIALECTNOTSUPPORTED, IID_ICommandText, "Only the default dialect is understood.");
        std::string text = AnsiFromOle(pwszCommand);
        // Handed on before trimming, so the record shows the text exactly as the consumer set it.
        RecordCommandText(text);
        // Only spaces are trimmed; tabs and line breaks stay. For "  Orders " first is 2 and last
        // is 7, so substr(2, 6) gives "Orders". A text of spaces alone finds no first character
        // and becomes empty, which counts as no command.
        size_t first = text.find_first_not_of(' '), last = text.find_last_not_of(' ');
        text_ = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
        return S_OK;
    }

    // --- ICommandProperties ---
    HRESULT GetProperties(ULONG, const DBPROPIDSET[], ULONG* pcPropertySets, DBPROPSET** prgPropertySets) override
    {
        if (!pcPropertySets || !prgPropertySets)
            return E_INVALIDARG;
        *pcPropertySets = 0;
        *prgPropertySets = nullptr;
        // The ids asked for are not looked at: whatever has been set comes back as a single rowset
        // property set.
        auto* set = static_cast<DBPROPSET*>(CoTaskMemAlloc(sizeof(DBPROPSET)));
        // Room for at least one entry is requested, so that a null result means a failed
        // allocation even when there are no properties.
        auto* props = static_cast<DBPROP*>(CoTaskMemAlloc(std::max<size_t>(properties_.size(), 1) * sizeof(DBPROP)));
        if (!set || !props) {
            CoTaskMemFree(set);
            CoTaskMemFree(props);
            return E_OUTOFMEMORY;
        }
        for (size_t i = 0; i < properties_.size(); ++i) {
            // The assignment copies the VARIANT bit by bit, so both would own the same string.
            // VariantInit drops that copy without freeing it, and VariantCopy then makes a
            // separate one; VariantClear here would free the command's own value.
            props[i] = properties_[i];
            VariantInit(&props[i].vValue);
            VariantCopy(&props[i].vValue, &properties_[i].vValue);
        }
        *set = DBPROPSET{props, static_cast<ULONG>(properties_.size()), DBPROPSET_ROWSET};
        *pcPropertySets = 1;
        *prgPropertySets = set;
        return S_OK;
    }

    HRESULT SetProperties(ULONG cPropertySets, DBPROPSET rgPropertySets[]) override
    {
        // On failure nothing is stored. On success the loop still looks at each property's status,
        // since some may have been refused.
        HRESULT hr = CheckProperties(cPropertySets, rgPropertySets);
        if (FAILED(hr))
            return hr;
        for (ULONG s = 0; s < cPropertySets; ++s)
            for (ULONG p = 0; p < rgPropertySets[s].cProperties; ++p) {
                const DBPROP& in = rgPropertySets[s].rgProperties[p];
                if (in.dwStatus != DBPROPSTATUS_OK)
                    continue;
                DBPROP copy = in;
                // A column id can hold pointers into the caller's memory, which need not outlive
                // the call, so the kept copy has none.
                copy.colid = DBID{};
                VariantInit(&copy.vValue);
                VariantCopy(&copy.vValue, &in.vValue);
                properties_.push_back(copy);
            }
        // Not replaced by S_OK, so a success code that tells of refused properties reaches the
        // caller.
        return hr;
    }

    // --- ICommandWithParameters ---
    HRESULT GetParameterInfo(DB_UPARAMS* pcParams, DBPARAMINFO** prgParamInfo, OLECHAR** ppNamesBuffer) override
    {
        if (!pcParams || !prgParamInfo)
            return E_INVALIDARG;
        *pcParams = 0;
        *prgParamInfo = nullptr;
        if (ppNamesBuffer)
            *ppNamesBuffer = nullptr;
        TablePtr table;
        HRESULT hr = FindOwnTable(table);
        if (FAILED(hr))
            return hr;
        std::vector<size_t> parameters = Parameters(*table);
        // A table without parameters is no error: the caller gets a count of 0 and null pointers.
        if (parameters.empty())
            return S_OK;
        // The names follow one another, each with its terminator: "Id" and "Year" fill 3 + 5 = 8
        // characters.
        std::u16string names;
        for (size_t p : parameters) {
            CComBSTR wide(std::string_view{table->columns[p].column.name});
            names += wide.View();
            names += u'\0';
        }
        auto* info = static_cast<DBPARAMINFO*>(CoTaskMemAlloc(parameters.size() * sizeof(DBPARAMINFO)));
        auto* buffer = static_cast<OLECHAR*>(CoTaskMemAlloc(names.size() * sizeof(OLECHAR)));
        if (!info || !buffer) {
            CoTaskMemFree(info);
            CoTaskMemFree(buffer);
            return E_OUTOFMEMORY;
        }
        std::memcpy(buffer, names.data(), names.size() * sizeof(OLECHAR));
        OLECHAR* next = buffer;
        for (size_t i = 0; i < parameters.size(); ++i) {
            const ColumnDef& c = table->columns[parameters[i]];
            info[i] = DBPARAMINFO{};
            info[i].dwFlags = DBPARAMFLAGS_ISINPUT | DBPARAMFLAGS_ISNULLABLE;
            info[i].iOrdinal = i + 1;
            // Without ppNamesBuffer the names block is freed below, so the entries must not point
            // into it.
            info[i].pwszName = ppNamesBuffer ? next : nullptr;
            info[i].ulParamSize = c.size;
            info[i].wType = c.column.type;
            info[i].bPrecision = c.precision;
            info[i].bScale = 255;
            // Steps over the name and its terminator to the next one, which works because names
            // and entries are in the same order.
            next += std::char_traits<char16_t>::length(next) + 1;
        }
        *pcParams = parameters.size();
        *prgParamInfo = info;
        if (ppNamesBuffer)
            *ppNamesBuffer = buffer;
        else
            CoTaskMemFree(buffer);
        return S_OK;
    }

    HRESULT MapParameterNames(DB_UPARAMS cParamNames, const OLECHAR* rgParamNames[],
                              DB_LPARAMS rgParamOrdinals[]) override
    {
        if (cParamNames == 0)
            return S_OK;
        if (!rgParamNames || !rgParamOrdinals)
            return E_INVALIDARG;
        TablePtr table;
        HRESULT hr = FindOwnTable(table);
        if (FAILED(hr))
            return hr;
        std::vector<size_t> parameters = Parameters(*table);
        DB_UPARAMS found = 0;
        for (DB_UPARAMS i = 0; i < cParamNames; ++i) {
            // Parameter ordinals start at 1, so 0 marks a name that was not found.
            rgParamOrdinals[i] = 0;
            std::string name = AnsiFromOle(rgParamNames[i]);
            for (size_t p = 0; p < parameters.size(); ++p)
                if (table->columns[parameters[p]].column.name == name)
                    rgParamOrdinals[i] = static_cast<DB_LPARAMS>(p + 1);
            // Adds 1 for a name that was mapped and 0 otherwise.
            found += rgParamOrdinals[i] != 0;
        }
        return found == cParamNames ? S_OK : found ? DB_S_ERRORSOCCURRED : DB_E_ERRORSOCCURRED;
    }

    // Accepted but not kept: the parameters are described by the table's columns alone.
    HRESULT SetParameterInfo(DB_UPARAMS, const DB_UPARAMS[], const DBPARAMBINDINFO[]) override { return S_OK; }

    // --- IAccessor: parameter accessors ---
    HRESULT AddRefAccessor(HACCESSOR hAccessor, DBREFCOUNT* pcRefCount) override
    {
        return accessors_.AddRef(hAccessor, pcRefCount);
    }

    HRESULT CreateAccessor(DBACCESSORFLAGS dwAccessorFlags, DBCOUNTITEM cBindings, const DBBINDING rgBindings[],
                           DBLENGTH cbRowSize, HACCESSOR* phAccessor, DBBINDSTATUS rgStatus[]) override
    {
        // Cleared here because a failed table lookup returns before the accessor table is reached.
        if (phAccessor)
            *phAccessor = DB_NULL_HACCESSOR;
        TablePtr table;
        HRESULT hr = FindOwnTable(table);
        if (FAILED(hr))
            return hr;
        size_t count = Parameters(*table).size();
        // Ordinals run from 1 to the number of parameter columns, and a binding must be an input
        // that carries a value. Execute indexes its parameter list by this ordinal without testing
        // it again, so the bound must be kept here.
        auto check = [count](const DBBINDING& b) {
            return b.iOrdinal < 1 || b.iOrdinal > count                         ? DBBINDSTATUS_BADORDINAL
                : !(b.eParamIO & DBPARAMIO_INPUT) || !(b.dwPart & DBPART_VALUE) ? DBBINDSTATUS_BADBINDINFO
                                                                                : DBBINDSTATUS_OK;
        };
        return accessors_.Create(DBACCESSOR_PARAMETERDATA, check, dwAccessorFlags, cBindings, rgBindings, cbRowSize,
                                 phAccessor, rgStatus);
    }

    HRESULT GetBindings(HACCESSOR hAccessor, DBACCESSORFLAGS* pdwAccessorFlags, DBCOUNTITEM* pcBindings,
                        DBBINDING** prgBindings) override
    {
        return accessors_.GetBindings(hAccessor, pdwAccessorFlags, pcBindings, prgBindings);
    }

    HRESULT ReleaseAccessor(HACCESSOR hAccessor, DBREFCOUNT* pcRefCount) override
    {
        return accessors_.Release(hAccessor, pcRefCount);
    }

private:
    // Looks the table up afresh on each call, so one added to the store after the text was set is
    // found. Both failures leave an error record as well as the code.
    HRESULT FindOwnTable(TablePtr& table) const
    {
        if (text_.empty())
            return Report(DB_E_NOCOMMAND, IID_ICommand, "The command has no text.");
        table = FindTable(text_);
        return table ? S_OK
                     : Report(DB_E_NOTABLE, IID_ICommand, "The table \"" + text_ + "\" is not in the catalogue.");
    }

    // The column indexes of the parameters, in column order. A parameter's ordinal is its place in
    // this list plus one; Execute, GetParameterInfo, MapParameterNames and CreateAccessor all
    // number by it and must go on agreeing.
    static std::vector<size_t> Parameters(const detail::Table& table)
    {
        std::vector<size_t> indexes;
        for (size_t i = 0; i < table.columns.size(); ++i)
            if (table.columns[i].column.parameter)
                indexes.push_back(i);
        return indexes;
    }

    CComPtr<IUnknown> session_;
    CComPtr<IDataConvert> convert_;
    std::string text_;
    std::vector<DBPROP> properties_;
    AccessorTable accessors_;
};

} // namespace

HRESULT CreateCommand(IUnknown* session, REFIID riid, IUnknown** out)
{
    CComObject<CTestCommand>* command = nullptr;
    HRESULT hr = CComObject<CTestCommand>::CreateInstance(&command);
    if (FAILED(hr))
        return hr;
    // CreateInstance gives an object with no references yet. This one keeps it alive through Open
    // and destroys it on return if Open or QueryInterface fails; on success the reference in out
    // remains.
    CComPtr<IUnknown> keep(command->GetUnknown());
    hr = command->Open(session);
    if (FAILED(hr))
        return hr;
    return command->QueryInterface(riid, reinterpret_cast<void**>(out));
}

} // namespace vogtesting::provider::detail
