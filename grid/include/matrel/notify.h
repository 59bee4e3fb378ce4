// Notification sinks embedded in their owner instead of created as COM
// objects of their own: a sink answers IUnknown and its interface T, counts
// no references (its life is its owner's) and leaves its connection when it
// is destroyed.
//
// The owner advises: AtlAdvise(rowset, &sink, IID_IRowsetNotify,
// &sink.m_dwCookie), and only when that succeeds sets sink.m_spSource to the
// rowset. An owner that ends the connection earlier calls AtlUnadvise with
// the stored source and cookie and then releases m_spSource. Whatever
// connection remains at destruction, the destructor ends; a source that
// still held the sink after its owner was gone would call freed memory.
#pragma once

#include <Matrel/Matrel_export.h>
#include <com/atl.h>
#include <oledb/interfaces.h>

template <class T> class CNotify : public T {
public:
    CNotify() = default;
    // A copy would leave the same cookie twice.
    CNotify(const CNotify&) = delete;
    CNotify& operator=(const CNotify&) = delete;

    STDMETHOD(QueryInterface)(REFIID iid, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        if (iid == IID_IUnknown || iid == IidOf<T>()) {
            *object = static_cast<T*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHOD_(ULONG, AddRef)() override { return 1; }
    STDMETHOD_(ULONG, Release)() override { return 1; }

    virtual ~CNotify()
    {
        // Every result is ignored: a source without the point, or one that
        // refuses, is simply let go.
        if (m_spSource)
            AtlUnadvise(m_spSource, IidOf<T>(), m_dwCookie);
        m_spSource.Release();
    }

    CComPtr<IUnknown> m_spSource; // null while not advised
    DWORD m_dwCookie = 0; // meaningful while m_spSource is set
};

// Row and rowset notifications; the defaults want none of them.
class MATREL_API CRowsetNotify : public CNotify<IRowsetNotify> {
public:
    CRowsetNotify();
    ~CRowsetNotify() override;

    STDMETHOD(OnFieldChange)
    (IRowset* pRowset, HROW hRow, DBORDINAL cColumns, DBORDINAL rgColumns[], DBREASON eReason, DBEVENTPHASE ePhase,
     BOOL fCantDeny) override;
    STDMETHOD(OnRowChange)
    (IRowset* pRowset, DBCOUNTITEM cRows, const HROW rghRows[], DBREASON eReason, DBEVENTPHASE ePhase,
     BOOL fCantDeny) override;
    STDMETHOD(OnRowsetChange)(IRowset* pRowset, DBREASON eReason, DBEVENTPHASE ePhase, BOOL fCantDeny) override;
};

// The progress of a data source's asynchronous initialisation; the defaults
// answer S_OK.
class MATREL_API CAsynchNotify : public CNotify<IDBAsynchNotify> {
public:
    CAsynchNotify();
    ~CAsynchNotify() override;

    STDMETHOD(OnLowResource)(DB_DWRESERVE dwReserved) override;
    STDMETHOD(OnProgress)
    (HCHAPTER hChapter, DBASYNCHOP eOperation, DBCOUNTITEM ulProgress, DBCOUNTITEM ulProgressMax,
     DBASYNCHPHASE eAsynchPhase, LPOLESTR pwszStatusText) override;
    STDMETHOD(OnStop)(HCHAPTER hChapter, DBASYNCHOP eOperation, HRESULT hrStatus, LPOLESTR pwszStatusText) override;
};
