/*
 * Answers a consumer's requests on an open session by making further COM objects and wiring them
 * up. The methods that open a table or make a command share one path: clear the old error, check
 * the arguments, create the object, hand it the table manager, query the wanted interface and link
 * the object to the session last. Tables come from the manager stored by SetSite, so that call
 * must precede opening a table or a schema rowset.
 */
#include "session.h"

#include "command.h"
#include "datasource.h"
#include "rowset.h"
#include "schemarowset.h"
#include "tablemgr.h"
#include "view.h"

namespace vogprovider {

namespace {

const std::vector<GUID> kRowsetSets = {DBPROPSET_ROWSET, DBPROPSET_VIEW};

} // namespace

// Failing here makes ATL abandon the new session, which is why the property methods use props_
// without a null check.
HRESULT CDPSession::FinalConstruct()
{
    props_ = MakeSessionProperties();
    return props_ ? S_OK : E_OUTOFMEMORY;
}

// source is kept as a plain pointer without a reference and must not be null; its owner interface
// and table manager go through the other overload.
void CDPSession::SetSite(CDPSource* source)
{
    source_ = source;
    SetSite(source->GetUnknown(), &source->TableMgr());
}

// source_ stays null on this route, so FinalRelease has nobody to notify.
void CDPSession::SetSite(IUnknown* owner, CTableMgr* mgr)
{
    SetTableMgr(mgr);
    CObjectLink::SetSite(owner, nullptr);
}

void CDPSession::FinalRelease()
{
    // The source is told first, while the owner link is still in place, because source_ itself
    // does not keep it alive.
    if (source_)
        source_->SessionClosed();
    source_ = nullptr;
    ReleaseSite();
}

HRESULT CDPSession::GetDataSource(REFIID riid, IUnknown** ppDataSource)
{
    if (!ppDataSource)
        return E_INVALIDARG;
    *ppDataSource = nullptr;
    if (!Owner())
        return E_UNEXPECTED;
    return Owner()->QueryInterface(riid, reinterpret_cast<void**>(ppDataSource));
}

HRESULT CDPSession::OpenRowset(IUnknown* pUnkOuter, DBID* pTableID, DBID* pIndexID, REFIID riid, ULONG cPropertySets,
                               DBPROPSET rgPropertySets[], IUnknown** ppRowset)
{
    ClearError();
    if (ppRowset)
        *ppRowset = nullptr;
    if (!pTableID && !pIndexID)
        return ReportError(E_INVALIDARG);
    if (CPropertyObject::BadSets(cPropertySets, rgPropertySets))
        return ReportError(E_INVALIDARG);
    if (!pTableID)
        return ReportError(DB_E_NOINDEX);
    CTableMeta* meta = nullptr;
    // uName shares a union in DBID, so the kind is tested before pwszName is read as a pointer. A
    // missing name, a missing manager and an unknown table all end in DB_E_NOTABLE.
    if ((pTableID->eKind == DBKIND_NAME || pTableID->eKind == DBKIND_GUID_NAME ||
         pTableID->eKind == DBKIND_PGUID_NAME) &&
        pTableID->uName.pwszName && TableMgr())
        meta = TableMgr()->FindTable(oledb::AnsiFromOle(pTableID->uName.pwszName));
    if (!meta)
        return ReportError(DB_E_NOTABLE);
    if (FAILED(CheckOuter(pUnkOuter)))
        return ReportError(DB_E_NOAGGREGATION);

    // The smart pointers own the new object, while helper is a bare pointer to it; an early return
    // therefore destroys it.
    CComPtr<IUnknown> object;
    CRowsetHelper* helper = nullptr;
    CComPtr<CComObject<CDPRowset>> rowset;
    CComPtr<CComObject<CDPView>> view;
    HRESULT hr = S_OK;
    if (riid == IID_IViewRowset) {
        hr = CDPView::Create(nullptr, view);
        helper = view;
        if (SUCCEEDED(hr))
            object = view->GetUnknown();
    } else {
        hr = CDPRowset::Create(nullptr, rowset);
        helper = rowset;
        if (SUCCEEDED(hr))
            object = rowset->GetUnknown();
    }
    if (FAILED(hr))
        return ReportError(hr);
    helper->SetTableMgr(TableMgr());
    // Properties are applied before the table is opened, so a rejected set costs no open.
    hr = helper->Properties()->SetProperties(cPropertySets, rgPropertySets, kRowsetSets, true);
    if (FAILED(hr))
        return ReportError(hr);
    CTableBase* table = nullptr;
    hr = meta->OpenTable(&table, nullptr);
    if (FAILED(hr))
        return ReportError(hr);
    helper->SetTable(table);
    // OpenTable gave this method a reference. It is dropped once the helper has the table, so
    // SetTable has to take its own.
    table->Release();
    if (rowset)
        rowset->CreateDefaultChapter(nullptr, CFilter{});
    hr = object->QueryInterface(riid, reinterpret_cast<void**>(ppRowset));
    if (FAILED(hr))
        return ReportError(hr);
    // Linking waits until nothing can fail any more, so an object dropped on an error path was
    // never tied to the session.
    helper->SetSite(GetUnknown(), this);
    return S_OK;
}

HRESULT CDPSession::GetProperties(ULONG cPropertyIDSets, const DBPROPIDSET rgPropertyIDSets[], ULONG* pcPropertySets,
                                  DBPROPSET** prgPropertySets)
{
    ClearError();
    return ReportError(props_->GetProperties(cPropertyIDSets, rgPropertyIDSets, pcPropertySets, prgPropertySets));
}

HRESULT CDPSession::SetProperties(ULONG cPropertySets, DBPROPSET rgPropertySets[])
{
    ClearError();
    return ReportError(props_->SetProperties(cPropertySets, rgPropertySets, {DBPROPSET_SESSION}, false));
}

HRESULT CDPSession::CreateCommand(IUnknown* pUnkOuter, REFIID riid, IUnknown** ppCommand)
{
    ClearError();
    if (!ppCommand)
        return ReportError(E_INVALIDARG);
    *ppCommand = nullptr;
    if (FAILED(CheckOuter(pUnkOuter)))
        return ReportError(DB_E_NOAGGREGATION);
    CComPtr<CComObject<CDPCommand>> command;
    HRESULT hr = CDPCommand::Create(command);
    if (FAILED(hr))
        return ReportError(hr);
    command->SetTableMgr(TableMgr());
    hr = command->QueryInterface(riid, reinterpret_cast<void**>(ppCommand));
    if (FAILED(hr))
        return ReportError(hr);
    command->SetSite(GetUnknown(), this);
    return S_OK;
}

HRESULT CDPSession::GetSchemas(ULONG* pcSchemas, GUID** prgSchemas, ULONG** prgRestrictionSupport)
{
    ClearError();
    const auto& schemas = SupportedSchemas();
    if (pcSchemas)
        *pcSchemas = static_cast<ULONG>(schemas.size());
    // Both arrays stay in locals until the allocations have succeeded; a caller that gets an error
    // never receives an array to free.
    GUID* guids = nullptr;
    ULONG* masks = nullptr;
    if (prgSchemas) {
        *prgSchemas = nullptr;
        guids = static_cast<GUID*>(CoTaskMemAlloc(schemas.size() * sizeof(GUID)));
        if (!guids)
            return ReportError(E_OUTOFMEMORY);
    }
    if (prgRestrictionSupport) {
        *prgRestrictionSupport = nullptr;
        masks = static_cast<ULONG*>(CoTaskMemAlloc(schemas.size() * sizeof(ULONG)));
        if (!masks) {
            CoTaskMemFree(guids);
            return ReportError(E_OUTOFMEMORY);
        }
    }
    for (size_t i = 0; i < schemas.size(); ++i) {
        if (guids)
            guids[i] = *schemas[i].guid;
        if (masks)
            masks[i] = schemas[i].restrictions;
    }
    if (prgSchemas)
        *prgSchemas = guids;
    if (prgRestrictionSupport)
        *prgRestrictionSupport = masks;
    return S_OK;
}

HRESULT CDPSession::GetRowset(IUnknown* pUnkOuter, REFGUID rguidSchema, ULONG cRestrictions,
                              const VARIANT rgRestrictions[], REFIID riid, ULONG cPropertySets,
                              DBPROPSET rgPropertySets[], IUnknown** ppRowset)
{
    ClearError();
    bool known = false;
    // Schema ids are compared by value against the same list that GetSchemas reports, so the two
    // methods agree on what is supported.
    for (const SchemaInfo& s : SupportedSchemas())
        known = known || *s.guid == rguidSchema;
    if (!known)
        return ReportError(E_INVALIDARG);
    if (!ppRowset)
        return ReportError(E_INVALIDARG);
    *ppRowset = nullptr;
    if (CPropertyObject::BadSets(cPropertySets, rgPropertySets))
        return ReportError(E_INVALIDARG);
    if (FAILED(CheckOuter(pUnkOuter)))
        return ReportError(DB_E_NOAGGREGATION);
    if (!TableMgr())
        return ReportError(E_UNEXPECTED);
    return ReportError(CreateSchemaRowset(rguidSchema, GetUnknown(), this, *TableMgr(), cRestrictions, rgRestrictions,
                                          riid, cPropertySets, rgPropertySets, ppRowset));
}

} // namespace vogprovider
