/*
 * Keeps one COM error object per thread, so that a failing method can leave a description for its
 * caller to pick up. ReportError builds an ErrorObject, fills it in and stores it through
 * SetErrorInfo; GetErrorInfo later hands it over and empties the slot. The slot owns one reference
 * to its object, and replacing the object, clearing the slot or ending the thread releases that
 * reference.
 */
#include <com/errorinfo.h>

#include <win32/codepage.h>

#include "thread_state.h"

#include <atomic>
#include <mutex>
#include <new>
#include <string>

namespace com {
namespace {

// The error object the library hands out: written once by its creator, then read.
class ErrorObject final : public ICreateErrorInfo, public IErrorInfo {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        // The object has two IUnknown bases, so IUnknown is always answered through
        // ICreateErrorInfo. COM identity depends on getting the same pointer each time.
        if (iid == IID_IUnknown || iid == IID_ICreateErrorInfo)
            *object = static_cast<ICreateErrorInfo*>(this);
        else if (iid == IID_IErrorInfo)
            *object = static_cast<IErrorInfo*>(this);
        else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override
    {
        // The new count is kept in a local because refs_ no longer exists after the delete.
        ULONG left = --refs_;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT SetGUID(REFGUID guid) override
    {
        std::lock_guard lock(mutex_);
        guid_ = guid;
        return S_OK;
    }
    HRESULT SetSource(LPOLESTR text) override { return Store(source_, text); }
    HRESULT SetDescription(LPOLESTR text) override { return Store(description_, text); }
    HRESULT SetHelpFile(LPOLESTR text) override { return Store(helpFile_, text); }
    HRESULT SetHelpContext(DWORD context) override
    {
        std::lock_guard lock(mutex_);
        helpContext_ = context;
        return S_OK;
    }

    HRESULT GetGUID(GUID* guid) override
    {
        if (!guid)
            return E_INVALIDARG;
        std::lock_guard lock(mutex_);
        *guid = guid_;
        return S_OK;
    }
    HRESULT GetSource(BSTR* text) override { return Load(source_, text); }
    HRESULT GetDescription(BSTR* text) override { return Load(description_, text); }
    HRESULT GetHelpFile(BSTR* text) override { return Load(helpFile_, text); }
    HRESULT GetHelpContext(DWORD* context) override
    {
        if (!context)
            return E_INVALIDARG;
        std::lock_guard lock(mutex_);
        *context = helpContext_;
        return S_OK;
    }

private:
    // Private, so the object cannot be put on the stack or deleted from outside; it ends only
    // through Release.
    ~ErrorObject() = default;

    // Copies the text, so the caller may free its own buffer afterwards. A null text is stored as
    // an empty string.
    HRESULT Store(std::u16string& field, LPOLESTR text)
    {
        std::lock_guard lock(mutex_);
        field.assign(text ? text : u"");
        return S_OK;
    }
    // Allocates a new BSTR that the caller must free. An empty field still gives a valid empty
    // string, so a null result means that memory ran out.
    HRESULT Load(const std::u16string& field, BSTR* text)
    {
        if (!text)
            return E_INVALIDARG;
        std::lock_guard lock(mutex_);
        *text = SysAllocStringLen(field.data(), static_cast<UINT>(field.size()));
        return *text ? S_OK : E_OUTOFMEMORY;
    }

    // Starts at 1, which is the reference CreateErrorInfo gives to its caller without another
    // AddRef.
    std::atomic<ULONG> refs_{1};
    std::mutex mutex_;
    GUID guid_{};
    std::u16string source_, description_, helpFile_;
    DWORD helpContext_ = 0;
};

// The thread's error object; released when the thread ends.
struct ThreadError {
    IErrorInfo* info = nullptr;
    ~ThreadError() { Replace(nullptr); }
    void Replace(IErrorInfo* next)
    {
        // The new object is referenced before the old one is released. If both are the same
        // object, the other order could destroy it in between.
        if (next)
            next->AddRef();
        IErrorInfo* old = info;
        // The slot is updated before the old object is released, so code run by that Release
        // already sees the new state.
        info = next;
        if (old)
            old->Release();
    }
};
thread_local ThreadError t_error;

} // namespace

void ClearThreadErrorInfo() { t_error.Replace(nullptr); }

// Returns hr unchanged whether or not the error object could be made, so a method can end with a
// return of this call.
HRESULT ReportError(HRESULT hr, REFGUID interfaceId, const char* source, const char* description)
{
    ICreateErrorInfo* create = nullptr;
    if (SUCCEEDED(CreateErrorInfo(&create))) {
        std::u16string wideSource = win32::MultiByteToWide(source ? source : "");
        std::u16string wideDescription = win32::MultiByteToWide(description ? description : "");
        create->SetGUID(interfaceId);
        create->SetSource(wideSource.data());
        create->SetDescription(wideDescription.data());
        IErrorInfo* info = nullptr;
        if (SUCCEEDED(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info)))) {
            // The slot takes its own reference. The two releases that follow give up the ones held
            // here, which leaves the thread as the only owner.
            SetErrorInfo(0, info);
            info->Release();
        }
        create->Release();
    }
    return hr;
}

} // namespace com

HRESULT CreateErrorInfo(ICreateErrorInfo** out)
{
    if (!out)
        return E_INVALIDARG;
    *out = new (std::nothrow) com::ErrorObject();
    return *out ? S_OK : E_OUTOFMEMORY;
}

// A null info clears the slot. The caller keeps its own reference, because Replace adds a separate
// one.
HRESULT SetErrorInfo(ULONG, IErrorInfo* info)
{
    com::t_error.Replace(info);
    return S_OK;
}

HRESULT GetErrorInfo(ULONG, IErrorInfo** info)
{
    if (!info)
        return E_INVALIDARG;
    *info = com::t_error.info;
    // The slot's reference passes to the caller, so there is neither an AddRef nor a Release. A
    // second call finds the slot empty and returns S_FALSE with a null pointer.
    com::t_error.info = nullptr;
    return *info ? S_OK : S_FALSE;
}
