// Log-in to the first table shown, the road of a table end to end: the
// log-in command (25001) opens the provider on the test host (in-process,
// loopback, the demo exchange with 200 orders), the provider logs on and
// loads its permanent tables, the main frame lists the tables; then the
// main frame opens "VogOrderRep", whose table view opens its rowset, and
// the time ends when its first rows are painted. Start-up before the
// log-in and the log-out after it are outside the time.
#include "support/exchange_desk.h"

#include <benchmark/benchmark.h>

#include <mxe/app.h>
#include <mxe/dbview.h>
#include <mxe/mainframe.h>

#include <memory>
#include <utility>

namespace {

constexpr int kOrders = 200;

void LogInToTheFirstTableShown(benchmark::State& state)
{
    benchdesk::ExchangeDesk& desk = benchdesk::ExchangeDesk::Get("framework_first_table", kOrders);
    if (!desk.Failure().empty()) {
        state.SkipWithError(desk.Failure().c_str());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // The log-in that start-up posts is the one timed.
        std::unique_ptr<benchdesk::BenchApp> app = benchdesk::StartApp(desk.LogIn());
        if (!app) {
            state.SkipWithError("start-up failed");
            break;
        }
        state.ResumeTiming();

        app->m_pMainWnd->SendMessage(WM_COMMAND, ID_DATASOURCE_OPEN, 0);
        CDBView* view =
            app->Connected() ? benchdesk::TableViewOf(GetMainFrame()->OpenTableDocument("VogOrderRep")) : nullptr;
        const bool shown = view && benchdesk::PumpUntil([&] { return view->GetRowCount() > 0; });
        if (shown)
            view->UpdateWindow();

        state.PauseTiming();
        if (!shown) {
            state.SkipWithError("no rows were shown");
            break;
        }
        state.counters["rows"] = static_cast<double>(view->GetRowCount());
        benchdesk::EndApp(std::move(app));
        state.ResumeTiming();
    }
}
BENCHMARK(LogInToTheFirstTableShown)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
