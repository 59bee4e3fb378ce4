// An IRowsetNotify sink that records what it is told, and can veto one
// reason in its first phase.
#pragma once

#include <oledb/oledb.h>

#include <com/atl.h>

#include <string>
#include <vector>

class CNotifySink : public CComObjectRootEx<CComSingleThreadModel>, public IRowsetNotify {
public:
    BEGIN_COM_MAP(CNotifySink)
    COM_INTERFACE_ENTRY(IRowsetNotify)
    END_COM_MAP()

    struct Event {
        DBREASON reason;
        DBEVENTPHASE phase;
        DBCOUNTITEM rows;
        bool operator==(const Event&) const = default;
    };

    HRESULT OnFieldChange(IRowset*, HROW, DBORDINAL, DBORDINAL[], DBREASON eReason, DBEVENTPHASE ePhase, BOOL) override
    {
        events.push_back({eReason, ePhase, 1});
        return S_OK;
    }
    HRESULT OnRowChange(IRowset*, DBCOUNTITEM cRows, const HROW[], DBREASON eReason, DBEVENTPHASE ePhase,
                        BOOL fCantDeny) override
    {
        events.push_back({eReason, ePhase, cRows});
        return !fCantDeny && eReason == veto && ePhase == DBEVENTPHASE_OKTODO ? S_FALSE : S_OK;
    }
    HRESULT OnRowsetChange(IRowset*, DBREASON eReason, DBEVENTPHASE ePhase, BOOL) override
    {
        events.push_back({eReason, ePhase, 0});
        return S_OK;
    }

    std::vector<Event> events;
    DBREASON veto = ~DBREASON{0};
};

// A sink advised to the rowset, kept alive by the returned pointer.
inline CComObject<CNotifySink>* Listen(IUnknown* rowset, CComPtr<IUnknown>& keep)
{
    CComObject<CNotifySink>* sink = nullptr;
    CComObject<CNotifySink>::CreateInstance(&sink);
    keep = sink->GetUnknown();
    DWORD cookie = 0;
    AtlAdvise(rowset, keep, IID_IRowsetNotify, &cookie);
    return sink;
}
