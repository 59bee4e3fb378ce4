// IPersistStreamInit for a control, over the persisted property list of its
// coclass's type information (activex/persist.h). The class derives from
// RawProperties for its raw entries and answers IDispatch; SetDirty marks
// what a save has to write, as the control's setters do. IPersistStorage
// keeps the same stream as the storage's stream "Contents".
#pragma once

#include <activex/persist.h>
#include <com/atl/base.h>
#include <com/storage.h>

// T must derive from this template and supply GetUnknown, and it is passed as the RawProperties
// that handles the raw entries.
template <class T, const com::CoclassDesc* coclass> class IPersistStreamInitImpl : public IPersistStreamInit {
public:
    HRESULT GetClassID(CLSID* clsid) override
    {
        // Only the out pointer is checked; the class id comes straight from the coclass
        // description, so no object state is involved.
        if (!clsid)
            return E_POINTER;
        *clsid = *coclass->clsid;
        return S_OK;
    }
    HRESULT IsDirty() override { return m_bRequiresSave ? S_OK : S_FALSE; }
    HRESULT Load(IStream* stream) override
    {
        CComQIPtr<IDispatch> control(static_cast<T*>(this)->GetUnknown());
        HRESULT hr = activex::LoadProperties(control, *static_cast<T*>(this), coclass->persisted, stream);
        // Loading goes through property puts, whose setters may call SetDirty, so the flag is
        // cleared afterwards. A failed load leaves it as it stands, and entries applied before the
        // failure stay applied.
        if (SUCCEEDED(hr))
            m_bRequiresSave = FALSE;
        return hr;
    }
    HRESULT Save(IStream* stream, BOOL clearDirty) override
    {
        CComQIPtr<IDispatch> control(static_cast<T*>(this)->GetUnknown());
        HRESULT hr = activex::SaveProperties(control, *static_cast<T*>(this), coclass->persisted, stream);
        if (SUCCEEDED(hr) && clearDirty)
            m_bRequiresSave = FALSE;
        return hr;
    }
    HRESULT GetSizeMax(ULARGE_INTEGER* size) override
    {
        if (!size)
            return E_POINTER;
        // The size is measured by a trial save into memory, so it is the exact length for the
        // present values. Passing FALSE keeps the trial from marking the control as saved, and on
        // failure the caller's size is not written.
        CComPtr<IStream> scratch;
        HRESULT hr = com::CreateMemoryStream(nullptr, 0, &scratch);
        if (SUCCEEDED(hr))
            hr = Save(scratch, FALSE);
        std::string bytes;
        if (SUCCEEDED(hr))
            hr = com::StreamContents(scratch, bytes);
        if (SUCCEEDED(hr))
            size->QuadPart = bytes.size();
        return hr;
    }
    HRESULT InitNew() override
    {
        // No property is set here: the values the control already holds count as its clean initial
        // state.
        m_bRequiresSave = FALSE;
        return S_OK;
    }

    void SetDirty(BOOL dirty) { m_bRequiresSave = dirty; }
    BOOL GetDirty() const { return m_bRequiresSave; }

protected:
    ~IPersistStreamInitImpl() = default;

    BOOL m_bRequiresSave = FALSE;
};

// IPersistStorage through the class's IPersistStreamInit.
template <class T> class IPersistStorageImpl : public IPersistStorage {
public:
    HRESULT GetClassID(CLSID* clsid) override { return Stream()->GetClassID(clsid); }
    HRESULT IsDirty() override { return Stream()->IsDirty(); }
    // The storage is only checked for null and never kept, which is why SaveCompleted and
    // HandsOffStorage have nothing to do.
    HRESULT InitNew(IStorage* storage) override { return storage ? Stream()->InitNew() : E_POINTER; }
    HRESULT Load(IStorage* storage) override
    {
        if (!storage)
            return E_POINTER;
        CComPtr<IStream> contents;
        HRESULT hr = storage->OpenStream(u"Contents", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &contents);
        return FAILED(hr) ? hr : Stream()->Load(contents);
    }
    HRESULT Save(IStorage* storage, BOOL) override
    {
        if (!storage)
            return E_POINTER;
        CComPtr<IStream> contents;
        // STGM_CREATE replaces an existing stream, so a shorter save leaves no old bytes behind
        // the new ones.
        HRESULT hr =
            storage->CreateStream(u"Contents", STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &contents);
        return FAILED(hr) ? hr : Stream()->Save(contents, TRUE);
    }
    HRESULT SaveCompleted(IStorage*) override { return S_OK; }
    HRESULT HandsOffStorage() override { return S_OK; }

protected:
    ~IPersistStorageImpl() = default;

private:
    // The cast goes down to T and up again because the two interfaces are sibling bases, related
    // only through T.
    IPersistStreamInit* Stream() { return static_cast<IPersistStreamInit*>(static_cast<T*>(this)); }
};
