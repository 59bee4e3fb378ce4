/*
 * Gives consumers a session over a SourceState, which is either a SQLite connection or a folder of
 * text files. CreateSession makes the object and calls Open before handing it out, because the
 * other methods use the members set there. OpenTable gathers columns and rows into a RowsetContent
 * and passes it to CreateRowset, and GetRowset does the same with rows from SchemaRows. Commands
 * and schema rowsets need the connection and are refused for a folder.
 */
#include "session.h"

#include "command.h"
#include "datasource.h"
#include "report.h"
#include "rowset.h"
#include "schema.h"
#include "texttable.h"
#include "values.h"

#include <oledb/helpers.h>

#include <com/atl.h>
#include <com/memory.h>

namespace jet {

namespace {

// The session holds a reference to its data source, so the source outlives it, and passes its own
// IUnknown as owner to the rowsets and commands it creates.
class CJetSession : public CComObjectRootEx<CComSingleThreadModel>,
                    public IOpenRowset,
                    public IGetDataSource,
                    public IDBCreateCommand,
                    public IDBSchemaRowset,
                    public ISupportErrorInfo {
public:
    BEGIN_COM_MAP(CJetSession)
    COM_INTERFACE_ENTRY(IOpenRowset)
    COM_INTERFACE_ENTRY(IGetDataSource)
    COM_INTERFACE_ENTRY(IDBCreateCommand)
    COM_INTERFACE_ENTRY(IDBSchemaRowset)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    void Open(IUnknown* dataSource, CJetSource* owner, const SourceState& state)
    {
        // owner_ is a plain pointer, valid only while this reference is held. Open must run once
        // per session, since each SessionOpened is matched by the one SessionClosed in
        // FinalRelease.
        dataSource_ = dataSource;
        owner_ = owner;
        state_ = state;
        owner_->SessionOpened();
    }
    void FinalRelease()
    {
        // owner_ is still null if the object goes away before Open, and then nothing was counted.
        // The source is still alive at this point, because dataSource_ is released later, with the
        // members.
        if (owner_)
            owner_->SessionClosed();
    }

    HRESULT OpenRowset(IUnknown* pUnkOuter, DBID* pTableID, DBID* pIndexID, REFIID riid, ULONG cPropertySets,
                       DBPROPSET rgPropertySets[], IUnknown** ppRowset) override
    {
        if (ppRowset)
            *ppRowset = nullptr;
        if (pUnkOuter)
            return DB_E_NOAGGREGATION;
        if (!pTableID)
            return pIndexID ? Report(DB_E_NOINDEX, IID_IOpenRowset, "Tables are not opened by index.") : E_INVALIDARG;
        if (pIndexID)
            return Report(DB_E_NOINDEX, IID_IOpenRowset, "Tables are not opened by index.");
        // The kind is tested before the name is read because uName is a union that can hold a
        // number instead of a pointer. The GUID of a mixed kind is not looked at.
        bool named = (pTableID->eKind == DBKIND_NAME || pTableID->eKind == DBKIND_GUID_NAME ||
                      pTableID->eKind == DBKIND_PGUID_NAME) &&
            pTableID->uName.pwszName;
        if (!named)
            return Report(DB_E_NOTABLE, IID_IOpenRowset, "Tables are opened by name.");
        std::string name = Utf8(pTableID->uName.pwszName);
        if (!ppRowset)
            return S_OK;
        return OpenTable(state_, name, GetUnknown(), cPropertySets, rgPropertySets, riid, ppRowset);
    }

    HRESULT CreateCommand(IUnknown* pUnkOuter, REFIID riid, IUnknown** ppCommand) override
    {
        if (!ppCommand)
            return E_INVALIDARG;
        *ppCommand = nullptr;
        if (pUnkOuter)
            return DB_E_NOAGGREGATION;
        // A folder has no connection, so this must come before state_.connection is passed on.
        if (state_.Text())
            return Report(DB_E_NOTSUPPORTED, IID_IDBCreateCommand, "Text files are read as tables, not by statements.");
        // The qualifier selects the free function; the bare name would find this method.
        return jet::CreateCommand(GetUnknown(), state_.connection, riid, ppCommand);
    }

    HRESULT GetRowset(IUnknown* pUnkOuter, REFGUID rguidSchema, ULONG cRestrictions, const VARIANT rgRestrictions[],
                      REFIID riid, ULONG cPropertySets, DBPROPSET rgPropertySets[], IUnknown** ppRowset) override
    {
        // SchemaRows indexes the array up to cRestrictions, so a count without an array is refused
        // here.
        if (!ppRowset || (cRestrictions && !rgRestrictions))
            return E_INVALIDARG;
        *ppRowset = nullptr;
        if (pUnkOuter)
            return DB_E_NOAGGREGATION;
        // The connection is null in text mode, so this test has to precede the call to Db() below.
        if (state_.Text())
            return Report(DB_E_NOTSUPPORTED, IID_IDBSchemaRowset, "A folder of text files has no schema rowsets.");
        RowsetContent content;
        HRESULT hr = SchemaRows(state_.connection->Db(), rguidSchema, cRestrictions, rgRestrictions, content);
        if (FAILED(hr))
            return hr;
        // Only the owner is added; connection and query are not filled in as OpenTable does for a
        // stored table.
        content.owner = GetUnknown();
        return CreateRowset(std::move(content), cPropertySets, rgPropertySets, riid, ppRowset);
    }

    HRESULT GetSchemas(ULONG* pcSchemas, GUID** prgSchemas, ULONG** prgRestrictionSupport) override
    {
        if (!pcSchemas || !prgSchemas)
            return E_INVALIDARG;
        // This is the list SchemaRows checks requests against, so what is announced and what is
        // accepted agree.
        return oledb::HandOutSchemas(OfferedSchemas(), pcSchemas, prgSchemas, prgRestrictionSupport);
    }

    HRESULT GetDataSource(REFIID riid, IUnknown** ppDataSource) override
    {
        if (!ppDataSource)
            return E_INVALIDARG;
        return dataSource_->QueryInterface(riid, reinterpret_cast<void**>(ppDataSource));
    }

    HRESULT InterfaceSupportsErrorInfo(REFIID) override { return S_OK; }

private:
    CComPtr<IUnknown> dataSource_; // keeps owner_ alive
    CJetSource* owner_ = nullptr;
    SourceState state_;
};

} // namespace

HRESULT OpenTable(const SourceState& state, const std::string& table, IUnknown* owner, ULONG cPropertySets,
                  DBPROPSET* sets, REFIID riid, IUnknown** out)
{
    RowsetContent content;
    content.owner = owner;
    // A text file's content goes out without a connection or a query, while a stored table's
    // carries both.
    if (state.Text()) {
        HRESULT hr = TextTableRows(state.folder, table, content);
        if (FAILED(hr))
            return hr;
        return CreateRowset(std::move(content), cPropertySets, sets, riid, out);
    }
    content.connection = state.connection;
    TableQuery query;
    query.table = table;
    std::string why;
    Database& db = state.connection->Db();
    // This has to precede LoadRows, which takes the columns and the query filled in here. A
    // failure is reported as a missing table.
    if (!DescribeTable(db, table, content.columns, query.columns, why))
        return Report(DB_E_NOTABLE, IID_IOpenRowset, why);
    if (!LoadRows(db, query, content.columns, content.rows, why))
        return Report(E_FAIL, IID_IOpenRowset, "The table \"" + table + "\" cannot be read: " + why);
    // The query is moved only now because LoadRows and its error path come first.
    content.query = std::move(query);
    return CreateRowset(std::move(content), cPropertySets, sets, riid, out);
}

HRESULT CreateSession(IUnknown* dataSource, CJetSource* owner, const SourceState& state, REFIID riid, IUnknown** out)
{
    CComObject<CJetSession>* session = nullptr;
    HRESULT hr = CComObject<CJetSession>::CreateInstance(&session);
    if (FAILED(hr))
        return hr;
    // CreateInstance returns an object with a reference count of zero, and keep takes the first
    // reference. If QueryInterface refuses riid, releasing keep destroys the session, and
    // FinalRelease takes it off the owner's count.
    CComPtr<IUnknown> keep(session->GetUnknown());
    session->Open(dataSource, owner, state);
    return session->QueryInterface(riid, reinterpret_cast<void**>(out));
}

} // namespace jet
