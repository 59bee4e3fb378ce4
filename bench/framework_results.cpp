// How many results a second the Results page takes once it is full, so
// that every new line first drops the oldest whole lines: the replies of a
// busy trading session arrive at this rate at most before the page holds
// the user up. The page's limit is the range argument in characters.
#include "support/offscreen_desk.h"

#include <benchmark/benchmark.h>

#include <mxe/outputwnd.h>

#include <QApplication>
#include <cstdlib>
#include <mfc/app.h>
#include <mfc/wnd.h>
#include <string>

namespace {

QApplication& Application() { return benchdesk::OffscreenApplication("framework_results"); }

void AppendToAFullPage(benchmark::State& state)
{
    Application();
    CWinApp app("bench");
    CWnd main;
    main.CreateEx(0, AFX_WND_CLASS, "bench", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 800, 300, nullptr, nullptr);
    app.m_pMainWnd = &main;
    CHistoryEdit page;
    if (!page.Create(WS_VISIBLE, CRect(0, 0, 800, 300), &main, 101)) {
        state.SkipWithError("the Results page could not be made");
        return;
    }
    const int limit = static_cast<int>(state.range(0));
    page.SetLimitText(static_cast<UINT>(limit));
    long long n = 0;
    auto line = [&n] { return "Order " + std::to_string(++n) + " accepted: 100 VOGX at 1234.50 on account ACC1"; };
    while (page.GetWindowTextLength() < limit - 100)
        page.AddString(line().c_str());
    for (auto _ : state)
        page.AddString(line().c_str());
    state.SetItemsProcessed(state.iterations());
    state.counters["limit"] = static_cast<double>(limit);
    page.DestroyWindow();
    app.m_pMainWnd = nullptr;
    main.DestroyWindow();
}

} // namespace

BENCHMARK(AppendToAFullPage)->Arg(4096)->Arg(30000)->Unit(benchmark::kMicrosecond);
