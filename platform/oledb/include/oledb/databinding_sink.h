// The listener a consumer of a data source embeds: part of its owner, so it
// counts no references of its own, answering IUnknown and
// DataSourceListener, and handing each change, addition and removal of a
// data member to the owner's handler with the member's name.
#pragma once

#include <oledb/databinding.h>

template <class Owner, void (Owner::*handler)(DataMember)>
class DataSourceListenerSink final : public DataSourceListener {
public:
    explicit DataSourceListenerSink(Owner& owner) : owner_(owner) {}

    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        if (iid != IID_IUnknown && iid != IID_DataSourceListener) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        *out = static_cast<DataSourceListener*>(this);
        return S_OK;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT dataMemberChanged(DataMember bstrDM) override { return Tell(bstrDM); }
    HRESULT dataMemberAdded(DataMember bstrDM) override { return Tell(bstrDM); }
    HRESULT dataMemberRemoved(DataMember bstrDM) override { return Tell(bstrDM); }

private:
    HRESULT Tell(DataMember name)
    {
        (owner_.*handler)(name);
        return S_OK;
    }

    Owner& owner_;
};
