// What the view pays per frame for styles: every cell of a 50 x 30
// viewport of a 1,000,000-record browse grid looked up through its record
// style, its column style and a three-level base-style chain down to the
// standard style, in cells per second.
#include <gridkit/model/browsergrid.h>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr LONG kRecords = 1000000;
constexpr ROWCOL kCols = 30;
constexpr ROWCOL kViewRows = 50;

// A data source of a million records that knows its count, each cell a
// number from its record and column.
class MillionRecords : public CGXBrowserGrid {
public:
    LONG OnGetRecordCount() override { return kRecords; }
    BOOL MoveTo(ROWCOL row) override { return GetRecordFromRow(row) >= 0; }
    BOOL OnLoadCellStyle(ROWCOL row, ROWCOL col, CGXStyle& style, LPCSTR) override
    {
        char text[32];
        std::snprintf(text, sizeof text, "%ld.%02u", static_cast<long>(GetRecordFromRow(row)), col);
        style.SetValue(text).SetValueType(GX_VT_NUMERIC);
        return TRUE;
    }
};

void SetUp(MillionRecords& grid)
{
    grid.OnGridInitialUpdate();
    grid.SetFontUnit(CSize(8, 16));
    grid.SetColCount(kCols);
    grid.SetViewportSize(CSize(static_cast<int>(kCols) * 80 + 22, static_cast<int>(kViewRows + 1) * 20));
    CGXStylesMap* map = grid.GetStylesMap();
    WORD top = map->RegisterStyle("Top", CGXStyle().SetHorizontalAlignment(DT_RIGHT).SetTextColor(RGB(0, 0, 128)));
    WORD middle = map->RegisterStyle("Middle", CGXStyle().SetBaseStyle(top).SetFormat(2).SetPlaces(2));
    WORD leaf = map->RegisterStyle("Leaf", CGXStyle().SetBaseStyle(middle).SetUserAttribute(GX_IDS_UA_NUMBERKIND, 3L));
    grid.SetStyleRange(CGXRange().SetCols(1, kCols), CGXStyle().SetBaseStyle(leaf).SetControl(5966));
}

void BM_ViewportStyleLookups(benchmark::State& state)
{
    MillionRecords grid;
    SetUp(grid);
    ROWCOL top = static_cast<ROWCOL>(kRecords / 2);
    if (!grid.SetTopRow(top)) {
        state.SkipWithError("the grid did not scroll to the middle");
        return;
    }
    ROWCOL last = grid.GetLastVisibleRow();
    if (last - top + 1 < kViewRows) {
        state.SkipWithError("the viewport shows fewer rows than it should");
        return;
    }
    for (auto _ : state) {
        for (ROWCOL row = top; row <= last; ++row)
            for (ROWCOL col = 1; col <= kCols; ++col) {
                const CGXStyle& style = grid.LookupStyleRowCol(row, col);
                benchmark::DoNotOptimize(&style);
            }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * (last - top + 1) * kCols);
    if (grid.LookupStyleRowCol(top, 1).GetUserAttribute(GX_IDS_UA_NUMBERKIND) != "3")
        state.SkipWithError("the base-style chain did not reach the cell");
}
BENCHMARK(BM_ViewportStyleLookups)->Unit(benchmark::kMicrosecond);

// The same while scrolling one row per frame, as a host burst that follows
// new rows would.
void BM_ScrollingViewportStyleLookups(benchmark::State& state)
{
    MillionRecords grid;
    SetUp(grid);
    ROWCOL top = 1;
    int64_t cells = 0;
    for (auto _ : state) {
        grid.SetTopRow(top, 0);
        ROWCOL last = grid.GetLastVisibleRow();
        for (ROWCOL row = top; row <= last; ++row)
            for (ROWCOL col = 1; col <= kCols; ++col)
                benchmark::DoNotOptimize(&grid.LookupStyleRowCol(row, col));
        cells += (last - top + 1) * kCols;
        top = top % static_cast<ROWCOL>(kRecords - kViewRows) + 1;
    }
    state.SetItemsProcessed(cells);
}
BENCHMARK(BM_ScrollingViewportStyleLookups)->Unit(benchmark::kMicrosecond);

} // namespace
