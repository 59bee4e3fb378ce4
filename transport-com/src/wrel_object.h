// CWrel, the connection object: one log-on, one transport client run by its
// worker, the poll timer and the list of its targets.
#pragma once

#include <comwrel/comwrel.h>

#include <com/atl.h>

#include <cstdint>
#include <vector>

#include "worker.h"

class CWrelTarget;

class CWrel : public CComObjectRootEx<CComMultiThreadModel>,
              public CComCoClass<CWrel, &CLSID_Wrel>,
              public IDispatchImpl<CWrel, IWrel>,
              public ISupportErrorInfoImpl<&IID_IWrel>,
              public IConnectionPointContainerImpl<CWrel>,
              public IConnectionPointImpl<CWrel, &IID_IWrelEvents> {
public:
    CWrel();

    static HRESULT UpdateRegistry(BOOL doRegister);

    BEGIN_COM_MAP(CWrel)
    COM_INTERFACE_ENTRY(IWrel)
    COM_INTERFACE_ENTRY(IDispatch)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
    COM_INTERFACE_ENTRY(IConnectionPointContainer)
    END_COM_MAP()

    BEGIN_CONNECTION_POINT_MAP(CWrel)
    CONNECTION_POINT_ENTRY(IID_IWrelEvents)
    END_CONNECTION_POINT_MAP()

    static const DispatchName* GetDispatchNames();
    HRESULT InvokeById(DISPID id, WORD flags, DISPPARAMS& params, VARIANT* result);

    HRESULT FinalConstruct();
    void FinalRelease();

    HRESULT Login(BSTR userName, BSTR password) override;
    HRESULT Logout() override;
    HRESULT NewTarget(IWrelTarget** pVal) override;
    HRESULT PollNow() override;
    HRESULT get_User(BSTR* pVal) override;
    HRESULT get_Polling(VARIANT_BOOL* pVal) override;
    HRESULT put_Polling(VARIANT_BOOL newVal) override;
    HRESULT get_MinPollPeriod(int* pVal) override;
    HRESULT put_MinPollPeriod(int newVal) override;
    HRESULT get_MaxPollPeriod(int* pVal) override;
    HRESULT put_MaxPollPeriod(int newVal) override;
    HRESULT get_LoginHint(LONG* pVal) override;
    HRESULT get_ConfigFile(BSTR* pVal) override;
    HRESULT put_ConfigFile(BSTR newVal) override;

    // For the targets.
    bool Send(comwrel::WrelRequest& record, bool blocking) { return worker_.Send(&record, blocking); }
    void RemoveTarget(const CWrelTarget* target);

private:
    // The worker's notifications, fanned out to the sinks.
    class Worker final : public comwrel::CWrelWorker {
    public:
        explicit Worker(CWrel& owner) : owner_(owner) {}

    private:
        void OnPacketDelivered(int count, const comwrel::WrelMessageRecord* records, BYTE* bytes) override;
        void OnCriticalError(int code, const char* text) override;
        void OnPollTick() override;
        void Hold() override;
        void Unhold() override;

        CWrel& owner_;
    };

    // A target by the id that its messages carry as caller value. Ids are
    // never reused by a connection, so a late reply for a target that is
    // gone finds nothing instead of a newer target.
    struct TargetSlot {
        CWrelTarget* target = nullptr;
        uint32_t id = 0;
    };
    CWrelTarget* FindTarget(uint32_t id) const;
    uint32_t NextTargetId();

    Worker worker_;
    std::vector<TargetSlot> targets_;
    uint32_t lastTargetId_ = 0;
    CComBSTR user_;
    int minPollPeriod_ = comwrel::kDefaultPollPeriod;
    int maxPollPeriod_ = comwrel::kDefaultPollPeriod;
};
