// What a frame of a grid window costs on the offscreen platform: scrolling
// a 1,000,000-record browse grid one row a frame, and the flashing load of
// 10,000 cells a second marked dirty (167 a frame at 60 frames a second),
// once with frames back to back and once paced at 60 frames a second.
// Each reports its worst frame beside the 16 ms budget and its frames per
// second.
#include <benchmark/benchmark.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <gridkit/model/browsergrid.h>
#include <gridkit/view/gridwnd.h>
#include <gridkit/view/gxinit.h>
#include <mfc/app.h>

namespace {

constexpr LONG kRecords = 1000000;
constexpr ROWCOL kCols = 20;
constexpr double kBudgetMs = 16.0;
constexpr int kDirtyPerFrame = 10000 / 60 + 1;

QApplication& Application()
{
    static int argc = 1;
    static char name[] = "gridkit_view";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return new QApplication(argc, argv);
    }();
    return *app;
}

// A browse grid window as the library's grid windows are: a window joined
// with a browser grid whose records are a million numbered rows.
class BrowseWnd : public CWnd, public CGXBrowserGrid {
public:
    unsigned generation = 0;
    LONG OnGetRecordCount() override { return kRecords; }
    BOOL MoveTo(ROWCOL row) override { return GetRecordFromRow(row) >= 0; }
    BOOL OnLoadCellStyle(ROWCOL row, ROWCOL col, CGXStyle& style, LPCSTR) override
    {
        char text[40];
        std::snprintf(text, sizeof text, "%ld.%02u/%u", static_cast<long>(GetRecordFromRow(row)), col, generation);
        style.SetValue(text).SetValueType(GX_VT_NUMERIC);
        return TRUE;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        return GXGridWindowProc(*this, *this, message, wParam, lParam,
                                [](CWnd& wnd, UINT m, WPARAM w, LPARAM l) { return wnd.CWnd::WindowProc(m, w, l); });
    }
};

struct Window {
    CWinApp app{"bench"};
    CWnd main;
    BrowseWnd grid;

    Window()
    {
        Application();
        GXInit();
        main.CreateEx(0, AFX_WND_CLASS, "bench", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 1280, 900, nullptr, nullptr);
        grid.CreateEx(0, GX_GRIDWND_CLASS, "", WS_CHILD | WS_VISIBLE, 0, 0, 1280, 900, main,
                      reinterpret_cast<HMENU>(static_cast<intptr_t>(100)));
        GXInitializeGrid(grid);
        grid.SetColCount(kCols);
        grid.GetWidget()->resize(1280, 900);
        Frame();
    }

    static void Frame() { QApplication::processEvents(); }
};

// Runs one frame per iteration and reports the worst and the rate.
template <typename Step> void Frames(benchmark::State& state, Step step)
{
    double worst = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        step();
        Window::Frame();
        worst = std::max(worst,
                         std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["worst_frame_ms"] = worst;
    state.counters["budget_ms"] = kBudgetMs;
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ScrollMillionRecords(benchmark::State& state)
{
    Window window;
    ROWCOL top = window.grid.GetFrozenRows() + 1;
    Frames(state, [&] {
        top = top + 1 >= static_cast<ROWCOL>(kRecords) ? 1 : top + 1;
        window.grid.SetTopRow(top, GX_INVALIDATE);
    });
    if (window.grid.GetRowCount() != static_cast<ROWCOL>(kRecords))
        state.SkipWithError("the grid does not show a million records");
}
BENCHMARK(BM_ScrollMillionRecords)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Cells of the rows in view marked dirty at random, each frame's values new.
struct FlashingCells {
    Window& window;
    ROWCOL top;
    ROWCOL rows;
    unsigned seed = 1;

    explicit FlashingCells(Window& w) : window(w), top(0), rows(0)
    {
        window.grid.SetTopRow(static_cast<ROWCOL>(kRecords / 2), GX_INVALIDATE);
        Window::Frame();
        top = window.grid.GetTopRow();
        rows = window.grid.GetLastVisibleRow() - top + 1;
    }
    void Mark(int64_t cells)
    {
        ++window.grid.generation;
        for (int64_t i = 0; i < cells; ++i) {
            seed = seed * 1103515245 + 12345;
            window.grid.RedrawRowCol(top + (seed >> 8) % rows, 1 + (seed >> 20) % kCols, GX_INVALIDATE, FALSE);
        }
    }
};

void BM_FlashingLoad(benchmark::State& state)
{
    Window window;
    FlashingCells cells(window);
    Frames(state, [&] { cells.Mark(kDirtyPerFrame); });
    state.counters["dirty_cells_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kDirtyPerFrame, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FlashingLoad)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same load at the rate a host burst brings it: frames start every
// 1/60 s, so 10,000 cells a second are marked dirty; the worst frame is the
// work of one frame, the rate the frames that kept up.
void BM_FlashingLoadAtTenThousandCellsPerSecond(benchmark::State& state)
{
    Window window;
    FlashingCells cells(window);
    constexpr auto kFrame = std::chrono::microseconds(1000000 / 60);
    auto next = std::chrono::steady_clock::now();
    double worst = 0;
    int64_t dirty = 0;
    auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::this_thread::sleep_until(next);
        next += kFrame;
        auto start = std::chrono::steady_clock::now();
        // Frames that fell behind catch up no faster than the rate.
        int64_t allowed = (start - begin) / std::chrono::microseconds(100) + kDirtyPerFrame;
        int64_t marked = std::min<int64_t>(kDirtyPerFrame, std::max<int64_t>(0, allowed - dirty));
        cells.Mark(marked);
        dirty += marked;
        Window::Frame();
        worst = std::max(worst,
                         std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    state.counters["worst_frame_ms"] = worst;
    state.counters["budget_ms"] = kBudgetMs;
    state.counters["frames_per_s"] = static_cast<double>(state.iterations()) / seconds;
    state.counters["dirty_cells_per_s"] = static_cast<double>(dirty) / seconds;
}
BENCHMARK(BM_FlashingLoadAtTenThousandCellsPerSecond)->Unit(benchmark::kMillisecond)->Iterations(180)->UseRealTime();

} // namespace
