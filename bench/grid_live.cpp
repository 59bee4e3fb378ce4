// A grid window on the offscreen platform following host row updates: a
// table of trading accounts in the data provider, shown by the grid over
// the provider's rowset, takes update rows as the host sends them (each
// merged into its stored row, told to the grid, which redraws the row when
// it is in view and lets it flash). The rows of a frame arrive together, as
// the rows of one poll reply do, and the frame ends when the event loop has
// painted them.
// - At 10,000 rows a second (frames every 1/60 s): the rows applied per
//   second and the worst frame beside the 16 ms budget.
// - Frames back to back: the most rows a second the grid follows.
#include "datatable.h"
#include "rowset.h"
#include "tablemgr.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <com/classes.h>
#include <cstdlib>
#include <gridkit/view/gridwnd.h>
#include <gridkit/view/gxinit.h>
#include <matrel/matrel.h>
#include <matrel/oledbparam.h>
#include <memory>
#include <mfc/app.h>
#include <mfc/exceptions.h>
#include <string>
#include <thread>
#include <utilities/localeformats.h>

// After the provider's headers, which Qt's keyword macros would break.
#include "support/offscreen_desk.h"

namespace {

using namespace vogprovider;
using Clock = std::chrono::steady_clock;

constexpr double kBudgetMs = 16.0;
constexpr int kRowsPerSecond = 10000;
constexpr int kFramesPerSecond = 60;
constexpr int kRowsPerFrame = kRowsPerSecond / kFramesPerSecond + 1;

QApplication& Application() { return benchdesk::OffscreenApplication("grid_live"); }

// An account row as the host sends it; `generation` changes its firm, so
// that every update carries a new value.
std::unique_ptr<Vog::VogQueryRep> Account(int key, int generation)
{
    auto row = std::make_unique<Vog::VogQueryRep>();
    AsnType* body = row->_getref("trdAccRep", true);
    static_cast<AsnOcts&>(*body->_getref("trdAccId", true)).ReSet(("ACC" + std::to_string(key)).c_str());
    static_cast<AsnOcts&>(*body->_getref("firmId", true)).ReSet(("FIRM" + std::to_string(generation)).c_str());
    static_cast<AsnOcts&>(*body->_getref("trdAccGrpId", true)).ReSet("GROUP");
    static_cast<AsnEnum&>(*body->_getref("trdAccStatus", true)) = key % 2;
    static_cast<AsnEnum&>(*body->_getref("closeOutStatus", true)) = 2;
    return row;
}

// The grid joined with a window as the library's views join them: timers
// reach the grid core, which ends the flashing rows.
class LiveWnd : public CWnd, public COLEMatrel {
public:
    LiveWnd() : COLEMatrel(this, nullptr, FALSE) {}
    void ChangeLinkText() override {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_TIMER && OnGridTimer(wParam))
            return 0;
        return GXGridWindowProc(*this, *this, message, wParam, lParam,
                                [](CWnd& wnd, UINT m, WPARAM w, LPARAM l) { return wnd.CWnd::WindowProc(m, w, l); });
    }
    void AfterRowChange(DBREASON reason, HROW row) override
    {
        COLEMatrel::AfterRowChange(reason, row);
        applied += reason == DBREASON_ROW_UPDATE;
    }
    int64_t applied = 0;
};

struct Fixture {
    explicit Fixture(int rows) : rows(rows)
    {
        Application();
        CoInitialize(nullptr);
        InitLocaleFormats();
        GXInit();
        mgr.BuildCatalogue();
        meta = static_cast<CDataTableMeta*>(mgr.FindTable("VogTrdAccRep"));
        table = new CDataTable(*meta, false, nullptr);
        for (int i = 0; i < rows; ++i)
            table->Apply(Account(i, 0));
        CDPRowset::Create(nullptr, rowset);
        rowset->SetTableMgr(&mgr);
        rowset->SetTable(table);
        rowset->CreateDefaultChapter(nullptr, CFilter{});
        main.CreateEx(0, AFX_WND_CLASS, "bench", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 1280, 900, nullptr, nullptr);
        grid.CreateEx(0, GX_GRIDWND_CLASS, "", WS_CHILD | WS_VISIBLE, 0, 0, 1280, 900, main,
                      reinterpret_cast<HMENU>(static_cast<intptr_t>(100)));
        GXInitializeGrid(grid);
        CComPtr<IRowset> shown;
        rowset->QueryInterface(IID_IRowset, reinterpret_cast<void**>(&shown));
        grid.AttachRowset(shown);
        Frame();
    }
    ~Fixture()
    {
        grid.CloseRowset();
        grid.DestroyWindow();
        main.DestroyWindow();
        rowset.Release();
        table->Release();
    }
    static void Frame() { QApplication::processEvents(); }
    // One frame's rows: spread over the table, a share of them in view.
    void Apply(int count)
    {
        for (int i = 0; i < count; ++i) {
            seed = seed * 1103515245 + 12345;
            table->Apply(Account(static_cast<int>((seed >> 8) % static_cast<unsigned>(rows)), ++generation));
        }
    }

    int rows;
    unsigned seed = 1;
    int generation = 0;
    CWinApp app{"bench"};
    CTableMgr mgr;
    CDataTableMeta* meta = nullptr;
    CDataTable* table = nullptr;
    CComPtr<CComObject<CDPRowset>> rowset;
    CWnd main;
    LiveWnd grid;
};

// The frames of a run: each one's rows applied and painted, the worst and
// the mean beside the budget, and the rows the grid was told of a second.
class Frames {
public:
    explicit Frames(benchmark::State& state) : m_state(state)
    {
        try {
            m_fixture = std::make_unique<Fixture>(static_cast<int>(state.range(0)));
        } catch (CException* e) {
            e->Delete();
            state.SkipWithError("the grid cannot attach the table");
        }
    }
    Fixture* operator->() const { return m_fixture.get(); }
    explicit operator bool() const { return m_fixture != nullptr; }
    void Run(int rows)
    {
        const auto start = Clock::now();
        m_fixture->Apply(rows);
        Fixture::Frame();
        const double frame = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        m_worst = std::max(m_worst, frame);
        m_busy += frame;
    }
    void Report()
    {
        const double seconds = std::chrono::duration<double>(Clock::now() - m_begin).count();
        m_state.counters["rows_applied_per_s"] = static_cast<double>(m_fixture->grid.applied) / seconds;
        m_state.counters["worst_frame_ms"] = m_worst;
        m_state.counters["mean_frame_ms"] = m_busy / static_cast<double>(m_state.iterations());
        m_state.counters["budget_ms"] = kBudgetMs;
        m_state.counters["frames_per_s"] = static_cast<double>(m_state.iterations()) / seconds;
    }
    Clock::time_point Begin() const { return m_begin; }

private:
    benchmark::State& m_state;
    std::unique_ptr<Fixture> m_fixture;
    Clock::time_point m_begin = Clock::now();
    double m_worst = 0;
    double m_busy = 0;
};

// 10,000 rows a second in frames every 1/60 s; a frame that fell behind
// takes no more than the rate allows.
void BM_HostUpdatesAtTenThousandRowsPerSecond(benchmark::State& state)
{
    Frames frames(state);
    if (!frames)
        return;
    constexpr auto kFrame = std::chrono::microseconds(1000000 / kFramesPerSecond);
    auto next = frames.Begin();
    int64_t sent = 0;
    for (auto _ : state) {
        std::this_thread::sleep_until(next);
        next += kFrame;
        const int64_t allowed =
            (Clock::now() - frames.Begin()) / std::chrono::microseconds(1000000 / kRowsPerSecond) + kRowsPerFrame;
        const int64_t count = std::min<int64_t>(kRowsPerFrame, std::max<int64_t>(0, allowed - sent));
        frames.Run(static_cast<int>(count));
        sent += count;
    }
    if (frames->grid.applied != sent)
        state.SkipWithError("the grid was not told of every row");
    frames.Report();
}
BENCHMARK(BM_HostUpdatesAtTenThousandRowsPerSecond)
    ->Arg(1000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kFramesPerSecond * 3)
    ->UseRealTime();

// Frames of the same size back to back: how many rows a second the grid
// can follow at all.
void BM_HostUpdatesAsFastAsTheyCome(benchmark::State& state)
{
    Frames frames(state);
    if (!frames)
        return;
    for (auto _ : state)
        frames.Run(kRowsPerFrame);
    frames.Report();
}
BENCHMARK(BM_HostUpdatesAsFastAsTheyCome)->Arg(1000)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

} // namespace
