// A class object with static lifetime for objects made in this process:
// the process's class table keeps it to the end, so its reference count
// has nothing to free.
#pragma once

#include <com/unknown.h>

namespace oledb {

class StaticClassFactory final : public IClassFactory {
public:
    // Makes a new object with one reference for the caller.
    using Creator = HRESULT (*)(IUnknown** out);
    explicit constexpr StaticClassFactory(Creator create) : create_(create) {}

    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        if (iid != IID_IUnknown && iid != IID_IClassFactory) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        *out = static_cast<IClassFactory*>(this);
        return S_OK;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }

    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        IUnknown* object = nullptr;
        HRESULT hr = create_(&object);
        if (FAILED(hr))
            return hr;
        hr = object->QueryInterface(iid, out);
        object->Release();
        return hr;
    }
    HRESULT LockServer(BOOL) override { return S_OK; }

private:
    Creator create_;
};

} // namespace oledb
