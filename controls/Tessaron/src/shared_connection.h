// The process's one OLE DB data source and session, shared by every
// instance of the control, with the list of live instances that a change of
// the data source drops the rowsets of. Everything runs on the one
// apartment thread that creates the instances, so nothing here is locked.
#pragma once

#include <com/atl.h>
#include <oledb/oledb.h>

#include <vector>

namespace tessaron {

class CTessaron;

class SharedConnection {
public:
    // The record, made by the first instance; null once the last has gone.
    static SharedConnection* Get();

    // Instances register at construction and unregister at destruction;
    // the last one out releases the session, then the data source.
    static void Register(CTessaron* instance);
    static void Unregister(CTessaron* instance);

    // The data source (null: disconnected); equal identities change nothing,
    // a new one answers for a session first. With notify, every registered
    // instance drops its rowset, in registration order.
    HRESULT Set(IUnknown* dataSource, bool notify);
    // E_UNEXPECTED when a data source is set already; the initialised data
    // source of the string through the data initialisation service.
    HRESULT Connect(LPCOLESTR initialisation, bool notify);
    HRESULT Disconnect(bool notify);

    IUnknown* DataSource() const { return dataSource_; }
    IOpenRowset* Session() const { return session_; }
    size_t Instances() const { return instances_.size(); }

private:
    SharedConnection() = default;

    CComPtr<IUnknown> dataSource_;
    CComPtr<IOpenRowset> session_;
    // Not counted: an instance leaves the list before it goes.
    std::vector<CTessaron*> instances_;
};

} // namespace tessaron
