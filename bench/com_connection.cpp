// The cost of telling one event to the sinks of a connection point, as every
// live row change is told to each listening rowset's sinks.
#include <com/atl.h>

#include <benchmark/benchmark.h>

#include <vector>

// Times one call of Tick on an object that is its own connection point, with a varying number of
// sinks advised to it. Tick calls OnTick on each connected sink, which adds the value to its sum.
// After the loop the sums are added up to prove that no call was lost.
COM_DECLARE_INTERFACE(ITickEvents, "3C0D5E71-2A94-4B6F-8E13-7F2A9C4D5B60");
struct ITickEvents : IUnknown {
    STDMETHOD(OnTick)(LONG value) = 0;

protected:
    // Protected, so nobody can delete a sink through the interface; its life is ruled by Release.
    ~ITickEvents() = default;
};

namespace {

class CTickSink : public CComObjectRootEx<CComMultiThreadModel>, public ITickEvents {
public:
    BEGIN_COM_MAP(CTickSink)
    COM_INTERFACE_ENTRY(ITickEvents)
    END_COM_MAP()

    HRESULT OnTick(LONG value) override
    {
        sum += value;
        return S_OK;
    }

    LONG sum = 0;
};

class CTicker : public CComObjectRootEx<CComMultiThreadModel>,
                public IConnectionPointContainerImpl<CTicker>,
                public IConnectionPointImpl<CTicker, &IID_ITickEvents> {
public:
    BEGIN_COM_MAP(CTicker)
    COM_INTERFACE_ENTRY(IConnectionPointContainer)
    END_COM_MAP()
    BEGIN_CONNECTION_POINT_MAP(CTicker)
    CONNECTION_POINT_ENTRY(IID_ITickEvents)
    END_CONNECTION_POINT_MAP()

    [[gnu::noinline]] void Tick(LONG value)
    {
        IConnectionPointImpl<CTicker, &IID_ITickEvents>::ForEachSink<ITickEvents>(
            [value](ITickEvents* sink) { sink->OnTick(value); });
    }
};

void FireToSinks(benchmark::State& state)
{
    CComObject<CTicker>* ticker = nullptr;
    if (FAILED(CComObject<CTicker>::CreateInstance(&ticker))) {
        state.SkipWithError("cannot make the ticker");
        return;
    }
    // The new object has no references yet; this one keeps it alive.
    CComPtr<IUnknown> hold(ticker->GetUnknown());
    IConnectionPoint* point = ticker->GetConnectionPoint();
    std::vector<CComObject<CTickSink>*> sinks;
    std::vector<DWORD> cookies;
    for (int64_t i = 0; i < state.range(0); ++i) {
        CComObject<CTickSink>* sink = nullptr;
        DWORD cookie = 0;
        if (FAILED(CComObject<CTickSink>::CreateInstance(&sink))) {
            state.SkipWithError("cannot make a sink");
            return;
        }
        // Lasts for one pass only. Afterwards the connection's reference keeps the sink alive and
        // the plain pointers valid.
        CComPtr<IUnknown> sinkHold(sink->GetUnknown());
        if (FAILED(point->Advise(sinkHold, &cookie))) {
            state.SkipWithError("cannot advise a sink");
            return;
        }
        sinks.push_back(sink);
        cookies.push_back(cookie);
    }
    for (auto _ : state)
        ticker->Tick(1);
    LONG told = 0;
    for (CComObject<CTickSink>* sink : sinks)
        told += sink->sum;
    // With 8 sinks, 1,000 ticks of value 1 must sum to 8,000.
    if (told != state.iterations() * state.range(0))
        state.SkipWithError("an event did not reach every sink");
    // Comes after the sums are read, because disconnecting can free the sinks.
    for (DWORD cookie : cookies)
        point->Unadvise(cookie);
    state.SetItemsProcessed(state.iterations());
}

} // namespace

// items_per_second: events told to all of the sinks.
BENCHMARK(FireToSinks)->ArgName("sinks")->Arg(1)->Arg(2)->Arg(8);
