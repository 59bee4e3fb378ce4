/*
 * Keeps one data source and the session made on it in a record that lives from the first Register
 * to the last Unregister. Connect and Disconnect both end in Set, which replaces the pair and, if
 * asked, has the registered instances drop their rowsets.
 */
#include "shared_connection.h"

#include "tessaron_control.h"

#include <algorithm>
#include <memory>

namespace tessaron {
namespace {

std::unique_ptr<SharedConnection>& Record()
{
    static std::unique_ptr<SharedConnection> record;
    return record;
}

} // namespace

SharedConnection* SharedConnection::Get() { return Record().get(); }

void SharedConnection::Register(CTessaron* instance)
{
    auto& record = Record();
    if (!record)
        record.reset(new SharedConnection);
    record->instances_.push_back(instance);
}

void SharedConnection::Unregister(CTessaron* instance)
{
    auto& record = Record();
    if (!record)
        return;
    auto& list = record->instances_;
    auto found = std::find(list.begin(), list.end(), instance);
    if (found != list.end())
        list.erase(found);
    if (!list.empty())
        return;
    // The session goes before the data source it was made on.
    record->session_.Release();
    record->dataSource_.Release();
    // The list lives inside the record, so it must not be touched after this.
    record.reset();
}

HRESULT SharedConnection::Set(IUnknown* dataSource, bool notify)
{
    // Null over null is no change, so no instance is told.
    if (!dataSource && !dataSource_)
        return S_OK;
    if (dataSource && dataSource_) {
        // One COM object can hand out different interface pointers; only those queried for
        // IID_IUnknown can be compared for identity.
        CComPtr<IUnknown> oldIdentity, newIdentity;
        dataSource_->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&oldIdentity));
        dataSource->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&newIdentity));
        if (oldIdentity == newIdentity)
            return S_OK;
    }
    // The new session is made before either member changes, so a failure leaves the old connection
    // in place. For a null data source it stays null, which clears both members below.
    CComPtr<IOpenRowset> session;
    if (dataSource) {
        CComPtr<IDBCreateSession> create;
        HRESULT hr = dataSource->QueryInterface(IID_IDBCreateSession, reinterpret_cast<void**>(&create));
        if (FAILED(hr))
            return hr;
        hr = create->CreateSession(nullptr, IID_IOpenRowset, reinterpret_cast<IUnknown**>(&session));
        if (FAILED(hr))
            return hr;
    }
    dataSource_ = dataSource;
    session_ = session;
    if (notify) {
        // An instance told may go away meanwhile; the list is walked as it stands then.
        std::vector<CTessaron*> instances = instances_;
        // Pointers are compared before use: if telling the first instance unregisters the second,
        // the second is skipped.
        for (CTessaron* instance : instances)
            if (std::find(instances_.begin(), instances_.end(), instance) != instances_.end())
                instance->DropRowset();
    }
    return S_OK;
}

HRESULT SharedConnection::Connect(LPCOLESTR initialisation, bool notify)
{
    if (dataSource_)
        return E_UNEXPECTED;
    CComPtr<IDataInitialize> init;
    HRESULT hr = CoCreateInstance(CLSID_MSDAINITIALIZE, nullptr, CLSCTX_INPROC_SERVER, IID_IDataInitialize,
                                  reinterpret_cast<void**>(&init));
    if (FAILED(hr))
        return hr;
    CComPtr<IDBInitialize> source;
    hr = init->GetDataSource(nullptr, CLSCTX_INPROC_SERVER, initialisation, IID_IDBInitialize,
                             reinterpret_cast<IUnknown**>(&source));
    if (FAILED(hr))
        return hr;
    // The data source must be initialised before Set, which creates a session on it at once.
    hr = source->Initialize();
    if (FAILED(hr))
        return hr;
    return Set(source, notify);
}

HRESULT SharedConnection::Disconnect(bool notify)
{
    if (!dataSource_)
        return E_UNEXPECTED;
    return Set(nullptr, notify);
}

} // namespace tessaron
