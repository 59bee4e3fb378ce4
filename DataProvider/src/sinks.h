// The provider's sinks on the transport object's events; each hands the
// event to its owner through a callback and holds no reference on it.
#pragma once

#include <comwrel/comwrel.h>
#include <com/atl.h>

#include <functional>
#include <string>

namespace vogprovider {

// Turns the target's COM events into plain callbacks. An unset callback is skipped, and S_OK goes
// back either way.
class CWrelTargetEventSink : public CComObjectRootEx<CComMultiThreadModel>, public IWrelTargetEvents {
public:
    BEGIN_COM_MAP(CWrelTargetEventSink)
    COM_INTERFACE_ENTRY(IWrelTargetEvents)
    END_COM_MAP()

    HRESULT OnPoll() override
    {
        if (onPoll)
            onPoll();
        return S_OK;
    }
    HRESULT OnReceive(LONG msgType, SAFEARRAY** msgData) override
    {
        const char* bytes = nullptr;
        size_t length = 0;
        // Only a one-dimensional array is passed on, its element count taken as the length in
        // bytes; otherwise the callback gets null and 0. The pointer leads straight into the
        // event's array, so a callback must copy what it wants to keep.
        if (msgData && *msgData && (*msgData)->cDims == 1) {
            bytes = static_cast<const char*>((*msgData)->pvData);
            length = (*msgData)->rgsabound[0].cElements;
        }
        if (onReceive)
            onReceive(msgType, bytes, length);
        return S_OK;
    }

    std::function<void()> onPoll;
    std::function<void(LONG, const char*, size_t)> onReceive;
};

class CWrelEventSink : public CComObjectRootEx<CComMultiThreadModel>, public IWrelEvents {
public:
    BEGIN_COM_MAP(CWrelEventSink)
    COM_INTERFACE_ENTRY(IWrelEvents)
    END_COM_MAP()

    HRESULT OnCriticalError(LONG nCode, BSTR strDescription) override
    {
        // The converted text is a temporary that ends with this statement; a callback must copy it
        // to keep it.
        if (onCriticalError)
            onCriticalError(nCode, com::BstrToAnsi(strDescription));
        return S_OK;
    }

    std::function<void(LONG, const std::string&)> onCriticalError;
};

// A target of the connection with a sink advised on it; unadvised and
// released with the object.
class AdvisedTarget {
public:
    AdvisedTarget() = default;
    ~AdvisedTarget() { Reset(); }
    AdvisedTarget(const AdvisedTarget&) = delete;
    AdvisedTarget& operator=(const AdvisedTarget&) = delete;

    HRESULT Create(IWrel* wrel, std::function<void(LONG, const char*, size_t)> onReceive,
                   std::function<void()> onPoll = {})
    {
        Reset();
        HRESULT hr = wrel->NewTarget(&target);
        if (FAILED(hr))
            return hr;
        CComObject<CWrelTargetEventSink>* sink = nullptr;
        hr = CComObject<CWrelTargetEventSink>::CreateInstance(&sink);
        if (FAILED(hr))
            return hr;
        // CreateInstance returns the sink with a reference count of zero; this takes the first
        // reference.
        sinkHold = sink->GetUnknown();
        // The callbacks are in place before the advise, since events may arrive from then on.
        sink->onReceive = std::move(onReceive);
        sink->onPoll = std::move(onPoll);
        return AtlAdvise(target, sinkHold, IID_IWrelTargetEvents, &cookie);
    }
    // Also cleans up after a Create that stopped halfway: a zero cookie means there is no advise
    // to undo. The fields are cleared, so a second call does nothing.
    void Reset()
    {
        if (target && cookie)
            AtlUnadvise(target, IID_IWrelTargetEvents, cookie);
        cookie = 0;
        sinkHold.Release();
        target.Release();
    }

    CComPtr<IWrelTarget> target;
    CComPtr<IUnknown> sinkHold;
    DWORD cookie = 0;
};

} // namespace vogprovider
