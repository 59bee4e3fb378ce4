// The shared data-source control on a table of 100,000 trading accounts
// that the provider loaded from the test host at log-on: Find by key (each
// search from the first row to a key spread over the table, moving the
// shared current row) and Value reads of a field of the current row.
// Operations per second are the items per second.
#include "support/account_desk.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 100000;

benchcontrols::AccountDesk& Desk()
{
    static benchcontrols::AccountDesk desk(kRows, {});
    return desk;
}

std::string Key(int i) { return benchcontrols::AccountKey(i); }

void TessaronFindByKey(benchmark::State& state)
{
    benchcontrols::AccountDesk& desk = Desk();
    if (!desk.Failure().empty()) {
        state.SkipWithError(desk.Failure().c_str());
        return;
    }
    CComBSTR field("trdAccId");
    int i = 0;
    for (auto _ : state) {
        CComBSTR key(Key((i++ * 7919) % kRows).c_str());
        VARIANT_BOOL found = VARIANT_FALSE;
        if (desk.Control()->Find(field, key, VARIANT_FALSE, &found) != S_OK || !found) {
            state.SkipWithError("a key was not found");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void TessaronValue(benchmark::State& state)
{
    benchcontrols::AccountDesk& desk = Desk();
    if (!desk.Failure().empty()) {
        state.SkipWithError(desk.Failure().c_str());
        return;
    }
    VARIANT_BOOL found = VARIANT_FALSE;
    desk.Control()->Find(CComBSTR("trdAccId"), CComBSTR(Key(kRows / 2).c_str()), VARIANT_FALSE, &found);
    CComBSTR field("firmId");
    for (auto _ : state) {
        BSTR value = nullptr;
        if (desk.Control()->get_Value(field, &value) != S_OK || !value) {
            state.SkipWithError("no value");
            break;
        }
        SysFreeString(value);
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(TessaronFindByKey)->Unit(benchmark::kMicrosecond);
BENCHMARK(TessaronValue)->Unit(benchmark::kMicrosecond);
