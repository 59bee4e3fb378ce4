// The IUnknown of a library object that offers one interface (with the
// interfaces it derives from): counted references, deleted at the last.
#pragma once

#include <com/com.h>

#include <atomic>

namespace com {

template <class Interface, const IID*... iids> class SingleInterfaceObject : public Interface {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        if (iid != IID_IUnknown && ((iid != *iids) && ...)) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        this->AddRef();
        *out = static_cast<Interface*>(this);
        return S_OK;
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override
    {
        ULONG left = --refs_;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    virtual ~SingleInterfaceObject() = default;

private:
    std::atomic<ULONG> refs_{1};
};

} // namespace com
