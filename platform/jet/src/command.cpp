/*
 * Implements the command object: it holds a statement's text, its parameter names and the rowset
 * properties, and runs the statement against the connection's SQLite database. Execute translates
 * the text with TranslateJet, lets Bind line up the parameter values with the translated
 * statement, and then goes to RunSelect, which loads rows into a new rowset, or to RunChange,
 * which runs the statement in a transaction and announces inserted and deleted rows. The text must
 * be set before Execute or GetParameterInfo, and a parameter accessor must be created before a
 * statement with parameters is executed. The text is translated anew on each call, so nothing
 * prepared is kept between executions.
 */
#include "command.h"

#include "accessors.h"
#include "jetsql.h"
#include "report.h"
#include "rowset.h"
#include "rowsetprops.h"
#include "values.h"

#include <oledb/components.h>
#include <oledb/helpers.h>

#include <com/atl.h>
#include <com/memory.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>

namespace jet {

namespace {

// The object uses the single-threaded model, so its reference count and members have no locking of
// their own. Settings stay until replaced: a new text keeps the properties, accessors and
// parameter names set earlier.
class CJetCommand : public CComObjectRootEx<CComSingleThreadModel>,
                    public ICommandText,
                    public ICommandProperties,
                    public ICommandWithParameters,
                    public IAccessor,
                    public ISupportErrorInfo {
public:
    BEGIN_COM_MAP(CJetCommand)
    COM_INTERFACE_ENTRY(ICommandText)
    COM_INTERFACE_ENTRY(ICommand)
    COM_INTERFACE_ENTRY(ICommandProperties)
    COM_INTERFACE_ENTRY(ICommandWithParameters)
    COM_INTERFACE_ENTRY(IAccessor)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    HRESULT Open(IUnknown* session, const ConnectionPtr& connection)
    {
        // The command holds a reference to its session, so the session outlives it; GetDBSession
        // answers from this pointer.
        session_ = session;
        connection_ = connection;
        return oledb::CreateDataConvert(&convert_);
    }

    // ICommand
    HRESULT Cancel() override { return DB_E_CANTCANCEL; }
    HRESULT Execute(IUnknown* pUnkOuter, REFIID riid, DBPARAMS* pParams, DBROWCOUNT* pcRowsAffected,
                    IUnknown** ppRowset) override;
    HRESULT GetDBSession(REFIID riid, IUnknown** ppSession) override
    {
        if (!ppSession)
            return E_INVALIDARG;
        return session_->QueryInterface(riid, reinterpret_cast<void**>(ppSession));
    }
    // ICommandText
    HRESULT GetCommandText(GUID* pguidDialect, LPOLESTR* ppwszCommand) override
    {
        if (!ppwszCommand)
            return E_INVALIDARG;
        *ppwszCommand = nullptr;
        // Lack of a text is told by hasText_, which is also false after an empty string was set.
        if (!hasText_)
            return DB_E_NOCOMMAND;
        *ppwszCommand = oledb::TaskStringDup(text_.c_str());
        if (!*ppwszCommand)
            return E_OUTOFMEMORY;
        if (pguidDialect) {
            // The argument is both input and output, so the comparison comes before it is
            // overwritten. A caller asking for DBGUID_SQL after a text set with DBGUID_DBSQL gets
            // the text, DBGUID_DBSQL and DB_S_DIALECTIGNORED.
            bool asked = *pguidDialect != DBGUID_DEFAULT && *pguidDialect != dialect_;
            *pguidDialect = dialect_;
            return asked ? DB_S_DIALECTIGNORED : S_OK;
        }
        return S_OK;
    }
    HRESULT SetCommandText(REFGUID rguidDialect, LPCOLESTR pwszCommand) override
    {
        if (rguidDialect != DBGUID_DBSQL && rguidDialect != DBGUID_DEFAULT && rguidDialect != DBGUID_SQL)
            return Report(DB_E_DIALECTNOTSUPPORTED, IID_ICommandText, "Only SQL statements are understood.");
        // A null or empty text takes the command away, and later calls that need one answer
        // DB_E_NOCOMMAND. The text is not parsed here; errors in it appear when it is translated.
        hasText_ = pwszCommand && *pwszCommand;
        text_ = pwszCommand ? pwszCommand : u"";
        // The default is stored as the dialect it stands for, so GetCommandText names a concrete
        // one.
        dialect_ = rguidDialect == DBGUID_DEFAULT ? DBGUID_DBSQL : rguidDialect;
        return S_OK;
    }
    // ICommandProperties
    HRESULT GetProperties(ULONG cPropertyIDSets, const DBPROPIDSET rgPropertyIDSets[], ULONG* pcPropertySets,
                          DBPROPSET** prgPropertySets) override
    {
        return GetRowsetProperties(cPropertyIDSets, rgPropertyIDSets, pcPropertySets, prgPropertySets, true);
    }
    HRESULT SetProperties(ULONG cPropertySets, DBPROPSET rgPropertySets[]) override;
    // ICommandWithParameters
    HRESULT GetParameterInfo(DB_UPARAMS* pcParams, DBPARAMINFO** prgParamInfo, OLECHAR** ppNamesBuffer) override;
    HRESULT MapParameterNames(DB_UPARAMS cParamNames, const OLECHAR* rgParamNames[],
                              DB_LPARAMS rgParamOrdinals[]) override;
    HRESULT SetParameterInfo(DB_UPARAMS cParams, const DB_UPARAMS rgParamOrdinals[],
                             const DBPARAMBINDINFO rgParamBindInfo[]) override;
    // IAccessor (parameter accessors)
    HRESULT AddRefAccessor(HACCESSOR hAccessor, DBREFCOUNT* pcRefCount) override
    {
        return accessors_.AddRef(hAccessor, pcRefCount);
    }
    HRESULT CreateAccessor(DBACCESSORFLAGS dwAccessorFlags, DBCOUNTITEM cBindings, const DBBINDING rgBindings[],
                           DBLENGTH cbRowSize, HACCESSOR* phAccessor, DBBINDSTATUS rgStatus[]) override
    {
        // Passing no columns makes CheckBinding test the ordinals against 1 to kMaxParameters. The
        // statement's own count is not used, since the accessor may be created before the text is
        // set; Bind compares with that count later.
        return accessors_.Create(
            DBACCESSOR_PARAMETERDATA, [](const DBBINDING& b) { return CheckBinding(b, nullptr, kMaxParameters); },
            dwAccessorFlags, cBindings, rgBindings, cbRowSize, phAccessor, rgStatus);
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
    HRESULT InterfaceSupportsErrorInfo(REFIID) override { return S_OK; }

private:
    // The highest parameter ordinal that an accessor or SetParameterInfo may name.
    static constexpr DBORDINAL kMaxParameters = 999;

    // Puts the whole statement text into the error message, so the consumer sees which statement
    // failed along with the reason.
    HRESULT Refuse(HRESULT hr, const std::string& why)
    {
        return Report(hr, IID_ICommand, "The statement \"" + Utf8(text_) + "\" failed: " + why);
    }
    HRESULT Bind(const JetStatement& statement, DBPARAMS* params, std::vector<CComVariant>& values);
    HRESULT RunSelect(JetStatement& statement, std::vector<CComVariant> values, REFIID riid, IUnknown** ppRowset);
    HRESULT RunChange(const JetStatement& statement, const std::vector<CComVariant>& values,
                      DBROWCOUNT* pcRowsAffected);

    CComPtr<IUnknown> session_;
    ConnectionPtr connection_;
    CComPtr<IDataConvert> convert_;
    oledb::AccessorTable accessors_;
    std::u16string text_;
    bool hasText_ = false;
    GUID dialect_ = DBGUID_DBSQL;
    // Holds at most one entry per property id, and owns the variants in them.
    std::vector<DBPROP> properties_; // the rowset properties the next rowset is made with
    std::map<DB_UPARAMS, std::u16string> parameterNames_;

public:
    // DBPROP is a plain structure whose variant does not clear itself, so strings and objects held
    // by the stored properties are released here.
    void FinalRelease()
    {
        for (DBPROP& p : properties_)
            VariantClear(&p.vValue);
    }
};

// Stores the properties that passed the check even if others in the same call did not; the result
// of the check is returned either way.
HRESULT CJetCommand::SetProperties(ULONG cPropertySets, DBPROPSET rgPropertySets[])
{
    HRESULT hr = CheckRowsetProperties(cPropertySets, rgPropertySets, true);
    // Only bad arguments end the call here, as the arrays cannot be walked then. After other
    // results the status of each property decides.
    if (hr == E_INVALIDARG)
        return hr;
    for (ULONG s = 0; s < cPropertySets; ++s)
        for (ULONG i = 0; i < rgPropertySets[s].cProperties; ++i) {
            const DBPROP& given = rgPropertySets[s].rgProperties[i];
            if (given.dwStatus != DBPROPSTATUS_OK)
                continue;
            auto same = [&](const DBPROP& p) { return p.dwPropertyID == given.dwPropertyID; };
            auto it = std::find_if(properties_.begin(), properties_.end(), same);
            // A property set before is overwritten in place; a new id gets an entry with an
            // initialised variant, because VariantCopy clears its target before copying.
            if (it == properties_.end()) {
                properties_.push_back(DBPROP{});
                it = properties_.end() - 1;
                VariantInit(&it->vValue);
            }
            it->dwPropertyID = given.dwPropertyID;
            it->dwOptions = given.dwOptions;
            VariantCopy(&it->vValue, &given.vValue);
        }
    return hr;
}

// Describes the parameters found by translating the text, so the count comes from the statement
// and not from the names given. On success the caller owns the array and the names buffer.
HRESULT CJetCommand::GetParameterInfo(DB_UPARAMS* pcParams, DBPARAMINFO** prgParamInfo, OLECHAR** ppNamesBuffer)
{
    if (!pcParams || !prgParamInfo)
        return E_INVALIDARG;
    *pcParams = 0;
    *prgParamInfo = nullptr;
    if (ppNamesBuffer)
        *ppNamesBuffer = nullptr;
    if (!hasText_)
        return DB_E_NOCOMMAND;
    JetStatement statement;
    std::string why;
    // No describe function is passed, so the translation has no way to look up tables; only the
    // parameter count is used from its result.
    if (!TranslateJet(text_, nullptr, statement, why))
        return Refuse(DB_E_ERRORSINCOMMAND, why);
    // A statement without parameters succeeds with a count of zero and null pointers.
    if (statement.parameters == 0)
        return S_OK;
    auto* info = static_cast<DBPARAMINFO*>(CoTaskMemAlloc(statement.parameters * sizeof(DBPARAMINFO)));
    if (!info)
        return E_OUTOFMEMORY;
    // Adds up every stored name, including those for ordinals beyond the statement's count. The
    // buffer may therefore be larger than needed but not too small.
    size_t chars = 0;
    for (const auto& [ordinal, name] : parameterNames_)
        chars += name.size() + 1;
    OLECHAR* names = ppNamesBuffer && chars ? static_cast<OLECHAR*>(CoTaskMemAlloc(chars * sizeof(OLECHAR))) : nullptr;
    OLECHAR* next = names;
    for (size_t i = 0; i < statement.parameters; ++i) {
        info[i] = DBPARAMINFO{};
        info[i].dwFlags = DBPARAMFLAGS_ISINPUT | DBPARAMFLAGS_ISNULLABLE;
        info[i].iOrdinal = i + 1;
        // Values of any type are taken and stored as they come.
        info[i].wType = DBTYPE_VARIANT;
        info[i].ulParamSize = sizeof(VARIANT);
        info[i].bPrecision = 255;
        info[i].bScale = 255;
        // The map is keyed by ordinals from 1, the array by positions from 0. A parameter without
        // a name keeps the null pwszName set by the clearing above.
        auto it = parameterNames_.find(i + 1);
        if (names && it != parameterNames_.end()) {
            // The extra character copies the terminator that c_str provides.
            std::memcpy(next, it->second.c_str(), (it->second.size() + 1) * sizeof(OLECHAR));
            info[i].pwszName = next;
            next += it->second.size() + 1;
        }
    }
    *pcParams = statement.parameters;
    *prgParamInfo = info;
    if (ppNamesBuffer)
        *ppNamesBuffer = names;
    return S_OK;
}

// Ordinals start at 1, so 0 marks a name that was not found. The inner loop runs on after a match,
// and the map is in ascending order, so if parameters 2 and 5 share a name the answer is 5.
HRESULT CJetCommand::MapParameterNames(DB_UPARAMS cParamNames, const OLECHAR* rgParamNames[],
                                       DB_LPARAMS rgParamOrdinals[])
{
    if (cParamNames && (!rgParamNames || !rgParamOrdinals))
        return E_INVALIDARG;
    size_t bad = 0;
    for (DB_UPARAMS i = 0; i < cParamNames; ++i) {
        rgParamOrdinals[i] = 0;
        for (const auto& [ordinal, name] : parameterNames_)
            if (rgParamNames[i] && name == rgParamNames[i])
                rgParamOrdinals[i] = static_cast<DB_LPARAMS>(ordinal);
        bad += rgParamOrdinals[i] == 0;
    }
    return bad == 0 ? S_OK : bad < cParamNames ? DB_S_ERRORSOCCURRED : DB_E_ERRORSOCCURRED;
}

HRESULT CJetCommand::SetParameterInfo(DB_UPARAMS cParams, const DB_UPARAMS rgParamOrdinals[],
                                      const DBPARAMBINDINFO rgParamBindInfo[])
{
    if (cParams && !rgParamOrdinals)
        return E_INVALIDARG;
    // A count of zero forgets all names.
    if (cParams == 0) {
        parameterNames_.clear();
        return S_OK;
    }
    for (DB_UPARAMS i = 0; i < cParams; ++i) {
        if (rgParamOrdinals[i] == 0 || rgParamOrdinals[i] > kMaxParameters)
            return DB_E_BADORDINAL;
        // Without binding information the listed names are removed; with it, an entry whose name
        // is null leaves an earlier name as it was. The types in the entries are not kept, as
        // parameters take values of any type.
        if (!rgParamBindInfo)
            parameterNames_.erase(rgParamOrdinals[i]);
        else if (rgParamBindInfo[i].pwszName)
            parameterNames_[rgParamOrdinals[i]] = rgParamBindInfo[i].pwszName;
    }
    return S_OK;
}

// Produces the values in the order in which the translated statement binds them. The consumer's
// values are first placed by ordinal, then statement.values picks from them or supplies a literal.
// With parameters "a" and "b" and statement values of parameter index 1, literal 5 and parameter
// index 0, the result is "b", 5, "a".
HRESULT CJetCommand::Bind(const JetStatement& statement, DBPARAMS* params, std::vector<CComVariant>& values)
{
    std::vector<CComVariant> parameters(statement.parameters);
    std::vector<bool> given(statement.parameters);
    if (statement.parameters) {
        if (!params || !params->pData)
            return Refuse(DB_E_PARAMNOTOPTIONAL, "no values were given for its parameters");
        // One set is one execution; neither zero nor several sets are taken.
        if (params->cParamSets != 1)
            return Refuse(DB_E_NOTSUPPORTED, "one set of parameter values is taken per execution");
        const Accessor* a = accessors_.Find(params->hAccessor);
        if (!a)
            return DB_E_BADACCESSORHANDLE;
        // A stand-alone column of VT_VARIANT lets ReadBinding keep each value in the type the
        // consumer gave, since a parameter has no column to convert to.
        ResultColumn asGiven;
        asGiven.type.vt = VT_VARIANT;
        asGiven.type.isLong = true;
        for (const DBBINDING& b : a->bindings) {
            // Bindings beyond the statement's parameters are passed over, so an accessor with five
            // bindings also serves a statement with two parameters.
            if (b.iOrdinal > statement.parameters)
                continue;
            bool set = false;
            CComVariant value;
            if (FAILED(ReadBinding(convert_, b, static_cast<BYTE*>(params->pData), asGiven, set, value)))
                return Refuse(DB_E_ERRORSOCCURRED, "parameter " + std::to_string(b.iOrdinal) + " cannot be read");
            // A value marked as ignored or default is bound as NULL and counts as given. Only a
            // parameter with no binding at all is refused below.
            if (!set)
                value.vt = VT_NULL;
            parameters[b.iOrdinal - 1] = std::move(value);
            given[b.iOrdinal - 1] = true;
        }
    }
    for (size_t i = 0; i < given.size(); ++i)
        if (!given[i])
            return Refuse(DB_E_PARAMNOTOPTIONAL, "parameter " + std::to_string(i + 1) + " has no value");
    values.clear();
    // One parameter may be used at several places, so its value is copied and not moved.
    for (const BoundValue& v : statement.values)
        values.push_back(v.parameter ? parameters[v.index] : v.literal);
    return S_OK;
}

HRESULT CJetCommand::Execute(IUnknown* pUnkOuter, REFIID riid, DBPARAMS* pParams, DBROWCOUNT* pcRowsAffected,
                             IUnknown** ppRowset)
{
    // The count stays at -1 for a SELECT, and also when the call fails.
    if (pcRowsAffected)
        *pcRowsAffected = -1;
    if (ppRowset)
        *ppRowset = nullptr;
    if (pUnkOuter)
        return DB_E_NOAGGREGATION;
    // IID_NULL says that no rowset is wanted; only then may ppRowset be null.
    if (riid != IID_NULL && !ppRowset)
        return E_INVALIDARG;
    if (!hasText_)
        return DB_E_NOCOMMAND;
    Database& db = connection_->Db();
    // Gives the translation the column names of a table; the full column descriptions are dropped,
    // and RunSelect reads them again.
    auto describe = [&db](const std::string& table, std::vector<std::string>& names, std::string& why) {
        std::vector<ResultColumn> columns;
        return DescribeTable(db, table, columns, names, why);
    };
    JetStatement statement;
    std::string why;
    if (!TranslateJet(text_, describe, statement, why))
        return Refuse(DB_E_ERRORSINCOMMAND, why);
    std::vector<CComVariant> values;
    HRESULT hr = Bind(statement, pParams, values);
    if (FAILED(hr))
        return hr;
    // With IID_NULL a SELECT is translated and its parameters are checked, but its rows are not
    // read.
    if (statement.kind == JetStatement::Kind::Select)
        return riid == IID_NULL ? S_OK : RunSelect(statement, std::move(values), riid, ppRowset);
    return RunChange(statement, values, pcRowsAffected);
}

// Reads all rows up front and gives them to the rowset together with the query, the connection and
// this command as owner.
HRESULT CJetCommand::RunSelect(JetStatement& statement, std::vector<CComVariant> values, REFIID riid,
                               IUnknown** ppRowset)
{
    Database& db = connection_->Db();
    RowsetContent content;
    content.owner = GetUnknown();
    content.connection = connection_;
    std::vector<ResultColumn> all;
    std::vector<std::string> names;
    std::string why;
    if (!DescribeTable(db, statement.table, all, names, why))
        return Refuse(DB_E_NOTABLE, why);
    // The result follows the order of the query's columns, not of the table. names and all run
    // parallel, so a match at position i in one selects the description at i in the other.
    for (const std::string& wanted : statement.query.columns)
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == wanted)
                content.columns.push_back(all[i]);
    TableQuery query = statement.query;
    query.whereValues = std::move(values);
    if (!LoadRows(db, query, content.columns, content.rows, why))
        return Refuse(E_FAIL, why);
    // The query is moved only now, because LoadRows needs it first.
    content.query = std::move(query);
    std::vector<DBPROP> props(properties_.size());
    for (size_t i = 0; i < props.size(); ++i) {
        // The plain assignment copies the variant's pointer too. VariantInit forgets that shared
        // pointer without freeing it, and VariantCopy then makes a copy of its own; clearing
        // without this step would free the value held in properties_.
        props[i] = properties_[i];
        VariantInit(&props[i].vValue);
        VariantCopy(&props[i].vValue, &properties_[i].vValue);
    }
    DBPROPSET set{props.data(), static_cast<ULONG>(props.size()), DBPROPSET_ROWSET};
    HRESULT hr = CreateRowset(std::move(content), props.empty() ? 0 : 1, &set, riid, ppRowset);
    // The copies are cleared whether or not the rowset was created.
    for (DBPROP& p : props)
        VariantClear(&p.vValue);
    return hr;
}

// Runs an INSERT, DELETE or other changing statement in one transaction. Every failure returns
// before Commit, so neither the affected count nor an announcement goes out for it.
HRESULT CJetCommand::RunChange(const JetStatement& statement, const std::vector<CComVariant>& values,
                               DBROWCOUNT* pcRowsAffected)
{
    Database& db = connection_->Db();
    std::string why;
    Transaction transaction(db);
    if (!transaction.Begun())
        return Refuse(E_FAIL, transaction.Why());
    // The rows a delete takes, so that open rowsets let them go.
    std::vector<TableChange> changes;
    // The bookmarks must be read before the statement runs, as the rows cannot be found
    // afterwards. The same condition and values are used inside the same transaction, and no
    // columns are requested because only the bookmarks matter.
    if (statement.kind == JetStatement::Kind::Delete) {
        TableQuery ids;
        ids.table = statement.table;
        ids.where = statement.query.where;
        ids.whereValues = values;
        std::vector<Row> rows;
        if (!LoadRows(db, ids, {}, rows, why))
            return Refuse(E_FAIL, why);
        for (const Row& row : rows)
            changes.push_back({TableChange::Kind::Delete, row.bookmark});
    }
    auto run = Statement::Prepare(db, statement.sql, why);
    if (!run)
        return Refuse(DB_E_ERRORSINCOMMAND, why);
    // SQLite numbers its parameters from 1, so values[0] goes to parameter 1.
    for (size_t i = 0; i < values.size(); ++i)
        if (!BindValue(run->Handle(), static_cast<int>(i) + 1, values[i], why))
            return Refuse(DB_E_ERRORSOCCURRED, why);
    if (run->Step() != SQLITE_DONE)
        return Refuse(E_FAIL, db.LastError());
    // sqlite3_changes counts only inserts, updates and deletes; after a CREATE TABLE it would
    // still give the number of an earlier statement, so -1 is reported instead.
    DBROWCOUNT affected = statement.kind == JetStatement::Kind::CreateTable ? -1 : sqlite3_changes(db.Handle());
    if (statement.kind == JetStatement::Kind::Insert) {
        sqlite3_int64 rowid = sqlite3_last_insert_rowid(db.Handle());
        // Bookmarks are LONG values above zero. A rowid of 3000000000 would not survive the cast,
        // so such a row is stored but not announced.
        if (rowid > 0 && rowid <= INT_MAX)
            changes.push_back({TableChange::Kind::Insert, static_cast<LONG>(rowid)});
    }
    // Lets go of the prepared statement first, so that it is not still open when the transaction
    // commits.
    run.reset();
    if (!transaction.Commit(why))
        return Refuse(E_FAIL, why);
    if (pcRowsAffected)
        *pcRowsAffected = affected;
    // Listeners are told only after the commit, so what they read back is stored data. No listener
    // is left out, since the change did not come from one.
    if (!changes.empty())
        connection_->Announce(statement.table, changes, nullptr);
    return S_OK;
}

} // namespace

HRESULT CreateCommand(IUnknown* session, const ConnectionPtr& connection, REFIID riid, IUnknown** out)
{
    CComObject<CJetCommand>* command = nullptr;
    HRESULT hr = CComObject<CJetCommand>::CreateInstance(&command);
    if (FAILED(hr))
        return hr;
    // A new object starts with no references. This one keeps it alive through Open and destroys it
    // on an early return; on success the reference from QueryInterface remains for the caller.
    CComPtr<IUnknown> keep(command->GetUnknown());
    hr = command->Open(session, connection);
    if (FAILED(hr))
        return hr;
    return command->QueryInterface(riid, reinterpret_cast<void**>(out));
}

} // namespace jet
