// What the windowing layer costs with 250, 1,000 and 4,000 windows open:
// the idle pass (WM_IDLEUPDATECMDUI and the temporary objects), the tab
// walk of a dialog (GetNextDlgTabItem) and one mouse move over a control.
#include "support/offscreen_desk.h"

#include <benchmark/benchmark.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <cstdlib>
#include <memory>
#include <mfc/app.h>
#include <mfc/wnd.h>
#include <vector>

namespace {

QApplication& Application() { return benchdesk::OffscreenApplication("mfc_windows"); }

// A main window with count controls, each a tab stop, as a large form or a
// workstation with many windows open has them.
struct Desktop {
    CWinApp app{"bench"};
    CWnd main;
    std::vector<std::unique_ptr<CWnd>> controls;

    explicit Desktop(int count)
    {
        Application();
        main.CreateEx(0, AFX_WND_CLASS, "bench", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr);
        app.m_pMainWnd = &main;
        for (int i = 0; i < count; ++i) {
            auto control = std::make_unique<CWnd>();
            control->CreateEx(0, AFX_WND_CLASS, nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP, (i % 40) * 20,
                              (i / 40) * 5, 18, 4, main, reinterpret_cast<HMENU>(static_cast<intptr_t>(100 + i)));
            controls.push_back(std::move(control));
        }
    }
    ~Desktop() { app.m_pMainWnd = nullptr; }
};

void IdlePass(benchmark::State& state)
{
    Desktop desktop(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        desktop.app.OnIdle(0);
        desktop.app.OnIdle(1);
    }
    state.counters["windows"] = static_cast<double>(state.range(0));
}

void NextTabItem(benchmark::State& state)
{
    Desktop desktop(static_cast<int>(state.range(0)));
    CWnd* at = desktop.controls[desktop.controls.size() / 2].get();
    for (auto _ : state) {
        CWnd* next = desktop.main.GetNextDlgTabItem(at);
        CWnd* back = desktop.main.GetNextDlgTabItem(next, TRUE);
        if (back != at)
            state.SkipWithError("the tab walk went astray");
        benchmark::DoNotOptimize(next);
    }
    state.counters["windows"] = static_cast<double>(state.range(0));
}

void MouseMove(benchmark::State& state)
{
    Desktop desktop(static_cast<int>(state.range(0)));
    QWidget* widget = desktop.controls[desktop.controls.size() / 2]->GetWidget();
    int x = 0;
    for (auto _ : state) {
        QPoint at(x++ % 10, 1);
        QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
        // What the loop does between two moves: before it waits for the
        // next event it runs the idle pass when one is due.
        emit QAbstractEventDispatcher::instance()->aboutToBlock();
    }
    state.counters["windows"] = static_cast<double>(state.range(0));
}

} // namespace

BENCHMARK(IdlePass)->Arg(250)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);
BENCHMARK(NextTabItem)->Arg(250)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);
BENCHMARK(MouseMove)->Arg(1000)->Unit(benchmark::kMicrosecond);
