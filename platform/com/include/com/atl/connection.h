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
// by a reference each. A sink may unadvise itself or another, or advise,
// during its call: a sink unadvised before its turn is not called, and one
// advised during a round is called in that round.
//
// Firing is the hot path (every live row change is told to every rowset's
// sinks) while advising is rare, so the sinks are kept in an immutable list
// that Advise and Unadvise replace whole under the point's lock. A round
// reads the current list without the lock; it only announces itself in a
// count of rounds running, so that a replaced list, with the references it
// holds, is kept until no round can still be walking it. After each call a
// round looks whether the list was replaced meanwhile and, if so, goes on in
// the new one after the cookie it reached.
//
// Most rounds run on the thread that made the point (a rowset's changes are
// told on the thread that applies them, which made the rowset), and they
// count themselves without a bus-locked instruction: that thread alone writes
// its count. A thread that replaces the list from elsewhere first makes every
// thread of the process pass a memory barrier (com::detail::BarrierEverywhere)
// and only then reads that count; so either it sees the round, or the round
// sees the new list. Rounds on other threads count themselves atomically.
#pragma once

#include <com/atl/enumerator.h>
#include <com/atl/object.h>
#include <com/com_export.h>
#include <com/connection.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace com::detail {

// Whether this process can have every one of its threads pass a memory
// barrier (asked once).
COM_API bool CanBarrierEverywhere();
// Has every thread of the process pass a full memory barrier before it
// returns; false when it could not.
COM_API bool BarrierEverywhere();

} // namespace com::detail

template <class T, const IID* piid> class IConnectionPointImpl {
public:
    IConnectionPoint* GetConnectionPoint() { return &m_point; }

    // Calls f(Sink*) for each connected sink, as described above.
    template <class Sink, class F> void ForEachSink(F&& f)
    {
        typename Point::Round round(m_point);
        const typename Point::List* list = round.List();
        for (auto at = list->begin(); at != list->end();) {
            // The list holds a reference on the sink for as long as a round
            // may walk it, so the call needs none of its own.
            f(static_cast<Sink*>(at->second));
            const typename Point::List* now = round.List();
            if (now == list) {
                ++at;
                continue;
            }
            // A replaced list is kept until the round ends: the cookie just
            // called tells where to go on in the new one.
            const DWORD position = at->first;
            list = now;
            at = list->begin() + static_cast<std::ptrdiff_t>(Point::After(*list, position));
        }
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
        // In cookie order; each entry holds a reference on its sink.
        using List = std::vector<std::pair<DWORD, IUnknown*>>;

        // A walk over the current list; while any is running, replaced
        // lists are kept.
        class Round {
        public:
            explicit Round(Point& point) : point_(point), home_(point.OnHome())
            {
                if (!home_) {
                    point_.rounds_.fetch_add(1);
                    return;
                }
                point_.homeRounds_.store(point_.homeRounds_.load(std::memory_order_relaxed) + 1,
                                         std::memory_order_relaxed);
                // Kept before the list is read by the compiler; the processor
                // is held to it by the barrier a replacing thread raises.
                std::atomic_signal_fence(std::memory_order_seq_cst);
            }
            ~Round()
            {
                if (!home_) {
                    if (point_.rounds_.fetch_sub(1) == 1 && point_.retiredWaiting_.load())
                        point_.FreeRetired(false);
                    return;
                }
                const int left = point_.homeRounds_.load(std::memory_order_relaxed) - 1;
                point_.homeRounds_.store(left, std::memory_order_release);
                std::atomic_signal_fence(std::memory_order_seq_cst);
                if (left == 0 && point_.retiredWaiting_.load())
                    point_.FreeRetired(true);
            }
            Round(const Round&) = delete;
            Round& operator=(const Round&) = delete;
            const Point::List* List() const { return point_.list_.load(); }

        private:
            Point& point_;
            const bool home_;
        };

        explicit Point(IConnectionPointImpl* impl)
            : impl_(impl), list_(new List), home_(com::detail::CanBarrierEverywhere() ? ThreadMark() : nullptr)
        {
        }
        ~Point()
        {
            Drop(std::unique_ptr<const List>(list_.load()));
            for (auto& list : retired_)
                Drop(std::move(list));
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
            std::vector<std::unique_ptr<const List>> freed;
            {
                std::lock_guard lock(mutex_);
                if (nextCookie_ == 0)
                    nextCookie_ = 1;
                *cookie = nextCookie_++;
                auto list = std::make_unique<List>(*list_.load());
                for (auto& connection : *list)
                    connection.second->AddRef();
                // The reference that QueryInterface took is the new list's.
                list->emplace_back(*cookie, static_cast<IUnknown*>(typed));
                Replace(std::move(list), freed);
            }
            for (auto& list : freed)
                Drop(std::move(list));
            return S_OK;
        }
        HRESULT Unadvise(DWORD cookie) override
        {
            std::vector<std::unique_ptr<const List>> freed;
            {
                std::lock_guard lock(mutex_);
                const List& current = *list_.load();
                auto list = std::make_unique<List>();
                list->reserve(current.size());
                bool found = false;
                for (auto& connection : current) {
                    if (connection.first == cookie && !found) {
                        found = true;
                        continue;
                    }
                    list->push_back(connection);
                }
                if (!found)
                    return CONNECT_E_NOCONNECTION;
                for (auto& connection : *list)
                    connection.second->AddRef();
                Replace(std::move(list), freed);
            }
            // Released outside the lock: the sink's end may call back into
            // us. When a round is running the sink's last reference goes with
            // the replaced list at the round's end.
            for (auto& list : freed)
                Drop(std::move(list));
            return S_OK;
        }
        HRESULT EnumConnections(IEnumConnections** out) override
        {
            if (!out)
                return E_POINTER;
            std::vector<CONNECTDATA> items;
            std::lock_guard lock(mutex_);
            for (auto& connection : *list_.load())
                items.push_back(CONNECTDATA{connection.second, connection.first});
            // The snapshot takes its own references before the lock is left.
            return CComEnumConnections::Create(items, out);
        }

        bool NextSink(DWORD& position, CComPtr<IUnknown>& sink)
        {
            Round round(*this);
            const List& list = *round.List();
            const size_t index = After(list, position);
            if (index == list.size()) {
                sink.Release();
                return false;
            }
            position = list[index].first;
            sink = list[index].second;
            return true;
        }
        size_t Count()
        {
            Round round(*this);
            return round.List()->size();
        }

        // The index of the first connection after cookie `position`.
        static size_t After(const List& list, DWORD position)
        {
            size_t index = 0;
            while (index < list.size() && list[index].first <= position)
                ++index;
            return index;
        }

    private:
        IUnknown* Owner() { return static_cast<T*>(impl_)->GetUnknown(); }

        // Under the lock: makes `list` current; the old one is kept while a
        // round runs, else handed to `freed` to be dropped outside the lock.
        void Replace(std::unique_ptr<List> list, std::vector<std::unique_ptr<const List>>& freed)
        {
            retired_.emplace_back(list_.exchange(list.release()));
            // Said before the rounds are counted: either this sees none
            // running, or the last round to end sees the lists waiting.
            retiredWaiting_.store(true);
            // The home thread's count is seen from elsewhere only once every
            // thread passed a barrier; without one it is not known, and the
            // home thread's next round or change drops the lists.
            if (home_ && !OnHome() && !com::detail::BarrierEverywhere())
                homeUnknown_ = true;
            if (Unwalked(OnHome()))
                TakeRetired(freed);
        }
        // Called by the last round to end when lists wait to be dropped.
        void FreeRetired(bool home)
        {
            std::vector<std::unique_ptr<const List>> freed;
            {
                std::lock_guard lock(mutex_);
                // A round may have begun since; it sees only the current
                // list, but the retired ones wait for it all the same.
                if (!Unwalked(home))
                    return;
                TakeRetired(freed);
            }
            for (auto& list : freed)
                Drop(std::move(list));
        }
        // Under the lock: whether no round can be walking a retired list.
        bool Unwalked(bool home) const
        {
            return rounds_.load() == 0 && homeRounds_.load(std::memory_order_acquire) == 0 && (home || !homeUnknown_);
        }
        void TakeRetired(std::vector<std::unique_ptr<const List>>& freed)
        {
            freed = std::move(retired_);
            retired_.clear();
            retiredWaiting_.store(false);
            homeUnknown_ = false;
        }
        // The thread's own mark, without a call.
        static const void* ThreadMark() { return __builtin_thread_pointer(); }
        // No thread's mark is null, so a point without a home thread has none.
        bool OnHome() const { return home_ == ThreadMark(); }
        static void Drop(std::unique_ptr<const List> list)
        {
            if (!list)
                return;
            for (auto& connection : *list)
                connection.second->Release();
        }

        IConnectionPointImpl* impl_;
        std::mutex mutex_;
        std::atomic<const List*> list_;
        std::vector<std::unique_ptr<const List>> retired_; // under mutex_
        // Rounds on threads other than the home one.
        std::atomic<int> rounds_{0};
        // Rounds on the home thread, written by it alone.
        std::atomic<int> homeRounds_{0};
        std::atomic<bool> retiredWaiting_{false};
        // The thread that made the point, null when no barrier can be had.
        const void* const home_;
        bool homeUnknown_ = false; // under mutex_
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
