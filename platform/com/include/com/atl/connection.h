// Connection points in the shape of ATL's IConnectionPointImpl and
// IConnectionPointContainerImpl.
//
//   class CThing : ..., public IConnectionPointContainerImpl<CThing>,
//                  public IConnectionPointImpl<CThing, &IID_IThingEvents> {
//       BEGIN_CONNECTION_POINT_MAP(CThing)
//           CONNECTION_POINT_ENTRY(IID_IThingEvents)
//       END_CONNECTION_POINT_MAP()
//       void Fire()
//       {
//           IConnectionPointImpl<CThing, &IID_IThingEvents>::ForEachSink<IThingEvents>(
//               [](IThingEvents* sink) { sink->OnThing(); });
//       }
//   };
//
// A connection point is an object of its own (its QueryInterface answers
// IConnectionPoint) whose references count on the container. Sinks are held
// by a reference each. Firing fetches one sink at a time under the point's
// lock and calls it outside the lock with a reference held, so a sink may
// unadvise itself or another, or advise, during its call: a sink unadvised
// before its turn is not called, and one advised during a round is called
// in that round.
#pragma once

#include <com/atl/enumerator.h>
#include <com/atl/object.h>
#include <com/connection.h>

#include <mutex>
#include <utility>
#include <vector>

template <class T, const IID* piid> class IConnectionPointImpl {
public:
    IConnectionPoint* GetConnectionPoint() { return &m_point; }

    // Calls f(Sink*) for each connected sink, as described above.
    template <class Sink, class F> void ForEachSink(F&& f)
    {
        DWORD position = 0;
        CComPtr<IUnknown> sink;
        while (m_point.NextSink(position, sink))
            f(static_cast<Sink*>(sink.p));
    }
    // The sink connected after cookie `position` (0: the first), with a
    // reference; position moves on to its cookie. False when none is left.
    bool NextSink(DWORD& position, CComPtr<IUnknown>& sink) { return m_point.NextSink(position, sink); }
    size_t ConnectionCount() { return m_point.Count(); }

protected:
    IConnectionPointImpl() : m_point(this) {}
    ~IConnectionPointImpl() = default;

private:
    class Point final : public IConnectionPoint {
    public:
        explicit Point(IConnectionPointImpl* impl) : impl_(impl) {}
        ~Point()
        {
            for (auto& connection : connections_)
                connection.second->Release();
        }
        Point(const Point&) = delete;
        Point& operator=(const Point&) = delete;

        HRESULT QueryInterface(REFIID iid, void** out) override
        {
            if (!out)
                return E_POINTER;
            if (iid != IID_IUnknown && iid != IID_IConnectionPoint) {
                *out = nullptr;
                return E_NOINTERFACE;
            }
            AddRef();
            *out = static_cast<IConnectionPoint*>(this);
            return S_OK;
        }
        ULONG AddRef() override { return Owner()->AddRef(); }
        ULONG Release() override { return Owner()->Release(); }

        HRESULT GetConnectionInterface(IID* iid) override
        {
            if (!iid)
                return E_POINTER;
            *iid = *piid;
            return S_OK;
        }
        HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) override
        {
            if (!container)
                return E_POINTER;
            return Owner()->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(container));
        }
        HRESULT Advise(IUnknown* sink, DWORD* cookie) override
        {
            if (!cookie)
                return E_POINTER;
            *cookie = 0;
            if (!sink)
                return E_POINTER;
            void* typed = nullptr;
            if (FAILED(sink->QueryInterface(*piid, &typed)) || !typed)
                return CONNECT_E_CANNOTCONNECT;
            std::lock_guard lock(mutex_);
            if (nextCookie_ == 0)
                nextCookie_ = 1;
            *cookie = nextCookie_++;
            connections_.emplace_back(*cookie, static_cast<IUnknown*>(typed));
            return S_OK;
        }
        HRESULT Unadvise(DWORD cookie) override
        {
            IUnknown* sink = nullptr;
            {
                std::lock_guard lock(mutex_);
                for (auto it = connections_.begin(); it != connections_.end(); ++it) {
                    if (it->first == cookie) {
                        sink = it->second;
                        connections_.erase(it);
                        break;
                    }
                }
            }
            if (!sink)
                return CONNECT_E_NOCONNECTION;
            // Released outside the lock: the sink's end may call back into us.
            sink->Release();
            return S_OK;
        }
        HRESULT EnumConnections(IEnumConnections** out) override
        {
            if (!out)
                return E_POINTER;
            std::vector<CONNECTDATA> items;
            std::lock_guard lock(mutex_);
            for (auto& connection : connections_)
                items.push_back(CONNECTDATA{connection.second, connection.first});
            // The snapshot takes its own references before the lock is left.
            return CComEnumConnections::Create(items, out);
        }

        bool NextSink(DWORD& position, CComPtr<IUnknown>& sink)
        {
            std::lock_guard lock(mutex_);
            for (auto& connection : connections_) {
                if (connection.first > position) {
                    position = connection.first;
                    sink = connection.second;
                    return true;
                }
            }
            sink.Release();
            return false;
        }
        size_t Count()
        {
            std::lock_guard lock(mutex_);
            return connections_.size();
        }

    private:
        IUnknown* Owner() { return static_cast<T*>(impl_)->GetUnknown(); }

        IConnectionPointImpl* impl_;
        std::mutex mutex_;
        std::vector<std::pair<DWORD, IUnknown*>> connections_; // in cookie order
        DWORD nextCookie_ = 1;
    };

    Point m_point;
};

struct _ATL_CONNMAP_ENTRY {
    const IID* piid;
    IConnectionPoint* (*get)(void* object);
};

#define BEGIN_CONNECTION_POINT_MAP(cls)                                                                                \
    using _CpMapClass = cls;                                                                                           \
    static const _ATL_CONNMAP_ENTRY* _GetConnMap()                                                                     \
    {                                                                                                                  \
        static const _ATL_CONNMAP_ENTRY entries[] = {
#define CONNECTION_POINT_ENTRY(iid)                                                                                    \
    {&(iid), [](void* object) -> IConnectionPoint* {                                                                   \
         return static_cast<IConnectionPointImpl<_CpMapClass, &(iid)>*>(static_cast<_CpMapClass*>(object))             \
             ->GetConnectionPoint();                                                                                   \
     }},
#define END_CONNECTION_POINT_MAP()                                                                                     \
    {                                                                                                                  \
        nullptr, nullptr                                                                                               \
    }                                                                                                                  \
    }                                                                                                                  \
    ;                                                                                                                  \
    return entries;                                                                                                    \
    }

template <class T> class IConnectionPointContainerImpl : public IConnectionPointContainer {
public:
    HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) override
    {
        if (!point)
            return E_POINTER;
        *point = nullptr;
        for (const _ATL_CONNMAP_ENTRY* e = T::_GetConnMap(); e->piid; ++e) {
            if (*e->piid == iid) {
                *point = e->get(static_cast<T*>(this));
                (*point)->AddRef();
                return S_OK;
            }
        }
        return CONNECT_E_NOCONNECTION;
    }
    HRESULT EnumConnectionPoints(IEnumConnectionPoints** out) override
    {
        if (!out)
            return E_POINTER;
        std::vector<IConnectionPoint*> points;
        for (const _ATL_CONNMAP_ENTRY* e = T::_GetConnMap(); e->piid; ++e)
            points.push_back(e->get(static_cast<T*>(this)));
        return CComEnumConnectionPoints::Create(points, out);
    }

protected:
    ~IConnectionPointContainerImpl() = default;
};
