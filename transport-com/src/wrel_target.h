// CWrelTarget: the address that replies come back to. Every message sent
// through a target carries its id as the caller value; every received
// message with that value is an OnReceive on the target.
#pragma once

#include <comwrel/comwrel.h>

#include <com/atl.h>

#include <cstdint>

class CWrel;

class CWrelTarget : public CComObjectRootEx<CComMultiThreadModel>,
                    public CComCoClass<CWrelTarget, &CLSID_WrelTarget>,
                    public IDispatchImpl<CWrelTarget, IWrelTarget>,
                    public ISupportErrorInfoImpl<&IID_IWrelTarget>,
                    public IConnectionPointContainerImpl<CWrelTarget>,
                    public IConnectionPointImpl<CWrelTarget, &IID_IWrelTargetEvents> {
public:
    BEGIN_COM_MAP(CWrelTarget)
    COM_INTERFACE_ENTRY(IWrelTarget)
    COM_INTERFACE_ENTRY(IDispatch)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
    COM_INTERFACE_ENTRY(IConnectionPointContainer)
    END_COM_MAP()

    BEGIN_CONNECTION_POINT_MAP(CWrelTarget)
    CONNECTION_POINT_ENTRY(IID_IWrelTargetEvents)
    END_CONNECTION_POINT_MAP()

    static const DispatchName* GetDispatchNames();
    HRESULT InvokeById(DISPID id, WORD flags, DISPPARAMS& params, VARIANT* result);

    // The parent's reference, taken by NewTarget, is given back here.
    void FinalRelease();
    void Attach(CWrel* parent, uint32_t id);

    void FirePoll();
    // bytes stay the server's: the sinks see them through a locked array.
    void FireReceive(int msgType, BYTE* bytes, int length);
    // The reference of the delivery running is the only one left.
    bool HeldOnlyByDelivery() const { return m_dwRef.load() == 1; }

    HRESULT get_Parent(IWrel** pVal) override;
    HRESULT SendMsg(LONG msgType, SAFEARRAY** msgData, VARIANT_BOOL bBlocking) override;

private:
    CWrel* parent_ = nullptr;
    uint32_t id_ = 0;
};
