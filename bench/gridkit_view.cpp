// What a frame of a grid window costs on the offscreen platform: scrolling
// a 1,000,000-record browse grid one row a frame, and the flashing load of
// 10,000 cells a second marked dirty (167 a frame at 60 frames a second),
// once with frames back to back and once paced at 60 frames a second.
// Each reports its worst frame beside the 16 ms budget, its median and 99th
// percentile frame and its frames per second, and what a frame did: the
// cells it loaded and the memory blocks it asked for, on average and in the
// worst frame, and the processor time of the worst frame and the most any
// frame took, and how many frames went over the budget.
// GRIDKIT_VIEW_FRAMES=n lists the n worst frames of each run.
#include "support/offscreen_desk.h"

#include <benchmark/benchmark.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>
#include <gridkit/model/browsergrid.h>
#include <gridkit/view/gridwnd.h>
#include <gridkit/view/gxinit.h>
#include <mfc/app.h>

// Every block the process asks for, Qt's included (it allocates with malloc
// directly), is counted on its way to the C library's allocator.
namespace {
std::atomic<uint64_t> g_blocks{0};
}

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* malloc(size_t size)
{
    g_blocks.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size)
{
    g_blocks.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}
void* realloc(void* block, size_t size)
{
    g_blocks.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(block, size);
}
}

namespace {

constexpr LONG kRecords = 1000000;
constexpr ROWCOL kCols = 20;
constexpr double kBudgetMs = 16.0;
constexpr int kDirtyPerFrame = 10000 / 60 + 1;

QApplication& Application() { return benchdesk::OffscreenApplication("gridkit_view"); }

// A browse grid window as the library's grid windows are: a window joined
// with a browser grid whose records are a million numbered rows.
class BrowseWnd : public CWnd, public CGXBrowserGrid {
public:
    unsigned generation = 0;
    uint64_t loads = 0;
    LONG OnGetRecordCount() override { return kRecords; }
    BOOL MoveTo(ROWCOL row) override { return GetRecordFromRow(row) >= 0; }
    BOOL OnLoadCellStyle(ROWCOL row, ROWCOL col, CGXStyle& style, LPCSTR) override
    {
        ++loads;
        // A price of the record's that every new generation changes and
        // that fits its column, as a host's row changes are.
        char text[40];
        unsigned long record = static_cast<unsigned long>(GetRecordFromRow(row));
        std::snprintf(text, sizeof text, "%lu.%02u", (record * 31 + col * 7 + generation) % 100000,
                      (generation + col) % 100);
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

    // The grid hands Qt the region its requests of one turn of the event
    // loop coalesced to, and Qt paints it in the turn after, so a frame is
    // two turns: marks made to cells painted.
    static void Frame()
    {
        QApplication::processEvents();
        QApplication::processEvents();
    }
};

// What one frame took and did.
struct FrameRecord {
    double ms;
    // The thread's processor time in the frame: on a loaded machine a frame
    // also waits for a processor, which this leaves out.
    double cpuMs;
    uint64_t loads;
    uint64_t blocks;
};

double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The frames of one run, measured from before the frame's work to after
// the event loop painted it.
class FrameLog {
public:
    explicit FrameLog(const BrowseWnd& grid) : m_grid(grid) { m_frames.reserve(1 << 16); }
    void Start()
    {
        m_loads = m_grid.loads;
        m_blocks = g_blocks.load(std::memory_order_relaxed);
        m_cpu = ThreadCpuMs();
        m_start = std::chrono::steady_clock::now();
    }
    void Stop()
    {
        auto stop = std::chrono::steady_clock::now();
        m_frames.push_back(FrameRecord{std::chrono::duration<double, std::milli>(stop - m_start).count(),
                                       ThreadCpuMs() - m_cpu, m_grid.loads - m_loads,
                                       g_blocks.load(std::memory_order_relaxed) - m_blocks});
    }
    void Report(benchmark::State& state, const char* name)
    {
        if (m_frames.empty())
            return;
        std::vector<FrameRecord> sorted = m_frames;
        std::sort(sorted.begin(), sorted.end(), [](const FrameRecord& a, const FrameRecord& b) { return a.ms < b.ms; });
        auto at = [&](double share) { return sorted[static_cast<size_t>(share * (sorted.size() - 1))].ms; };
        double loads = 0, blocks = 0, cpu = 0, over = 0;
        for (const FrameRecord& frame : m_frames) {
            loads += static_cast<double>(frame.loads);
            blocks += static_cast<double>(frame.blocks);
            cpu = std::max(cpu, frame.cpuMs);
            over += frame.ms > kBudgetMs;
        }
        const FrameRecord& worst = sorted.back();
        state.counters["worst_frame_ms"] = worst.ms;
        state.counters["p99_frame_ms"] = at(0.99);
        state.counters["p50_frame_ms"] = at(0.5);
        state.counters["budget_ms"] = kBudgetMs;
        state.counters["cells_per_frame"] = loads / static_cast<double>(m_frames.size());
        state.counters["blocks_per_frame"] = blocks / static_cast<double>(m_frames.size());
        state.counters["worst_cells"] = static_cast<double>(worst.loads);
        state.counters["worst_blocks"] = static_cast<double>(worst.blocks);
        state.counters["worst_cpu_ms"] = worst.cpuMs;
        state.counters["most_cpu_ms"] = cpu;
        state.counters["frames_over_budget"] = over;
        if (const char* listed = std::getenv("GRIDKIT_VIEW_FRAMES")) {
            size_t count = std::min<size_t>(std::strtoul(listed, nullptr, 10), m_frames.size());
            std::fprintf(stderr, "%s: %zu frames, worst:\n", name, m_frames.size());
            std::vector<size_t> order(m_frames.size());
            for (size_t i = 0; i < order.size(); ++i)
                order[i] = i;
            std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(count), order.end(),
                              [&](size_t a, size_t b) { return m_frames[a].ms > m_frames[b].ms; });
            for (size_t i = 0; i < count; ++i) {
                const FrameRecord& frame = m_frames[order[i]];
                std::fprintf(stderr, "  frame %6zu %7.2f ms (%.2f ms processor) %6llu cells %7llu blocks\n", order[i],
                             frame.ms, frame.cpuMs, static_cast<unsigned long long>(frame.loads),
                             static_cast<unsigned long long>(frame.blocks));
            }
        }
    }

private:
    const BrowseWnd& m_grid;
    std::vector<FrameRecord> m_frames;
    uint64_t m_loads = 0;
    uint64_t m_blocks = 0;
    double m_cpu = 0;
    std::chrono::steady_clock::time_point m_start;
};

// Runs one frame per iteration and reports the frames and the rate.
template <typename Step> void Frames(benchmark::State& state, const char* name, const BrowseWnd& grid, Step step)
{
    FrameLog log(grid);
    for (auto _ : state) {
        log.Start();
        step();
        Window::Frame();
        log.Stop();
    }
    log.Report(state, name);
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ScrollMillionRecords(benchmark::State& state)
{
    Window window;
    ROWCOL top = window.grid.GetFrozenRows() + 1;
    Frames(state, "scroll", window.grid, [&] {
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
    Frames(state, "flashing", window.grid, [&] { cells.Mark(kDirtyPerFrame); });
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
    FrameLog log(window.grid);
    int64_t dirty = 0;
    auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::this_thread::sleep_until(next);
        next += kFrame;
        log.Start();
        auto start = std::chrono::steady_clock::now();
        // Frames that fell behind catch up no faster than the rate.
        int64_t allowed = (start - begin) / std::chrono::microseconds(100) + kDirtyPerFrame;
        int64_t marked = std::min<int64_t>(kDirtyPerFrame, std::max<int64_t>(0, allowed - dirty));
        cells.Mark(marked);
        dirty += marked;
        Window::Frame();
        log.Stop();
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    log.Report(state, "paced");
    state.counters["frames_per_s"] = static_cast<double>(state.iterations()) / seconds;
    state.counters["dirty_cells_per_s"] = static_cast<double>(dirty) / seconds;
}
BENCHMARK(BM_FlashingLoadAtTenThousandCellsPerSecond)->Unit(benchmark::kMillisecond)->Iterations(600)->UseRealTime();

} // namespace
