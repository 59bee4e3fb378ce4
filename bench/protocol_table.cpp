// Rows per second on the data provider's main road: a page of 100
// security-board reply rows arrives as 100 encoded VogQueryRep values. On the
// first load of a table each is decoded into a new row that is kept as it is;
// later each is decoded and merged into the stored row of its key with
// operator|=. Measured for the first load (rows with both halves, no stored
// rows), for a refresh of stored rows by such whole rows, and for a page of
// live updates (rows that carry a few changed dynamic members only).
#include "support/secboard_rows.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

using namespace Vog;

namespace {

constexpr int kRows = 100;

std::vector<std::string> Page(bool full, int tick)
{
    std::vector<std::string> page;
    for (int row = 0; row < kRows; ++row) {
        VogQueryRep rep = benchrows::SecBoardRow(row, full, tick);
        std::string bytes = benchrows::Encoded(rep);
        if (bytes.empty())
            return {};
        page.push_back(std::move(bytes));
    }
    return page;
}

bool DecodeRow(const std::string& bytes, VogQueryRep& rep)
{
    return AsnBuffer::Decode(bytes.data(), static_cast<unsigned>(bytes.size()), rep) &&
        rep.choiceId == VogQueryRep::secBoardRepCid;
}

// The rows of a first load are kept as decoded; freeing the page's rows
// between iterations is not part of the load.
void FirstLoad(benchmark::State& state)
{
    const std::vector<std::string> page = Page(true, 0);
    if (page.empty()) {
        state.SkipWithError("a row did not encode");
        return;
    }
    std::vector<std::unique_ptr<VogQueryRep>> stored;
    stored.reserve(kRows);
    for (auto _ : state) {
        for (const std::string& bytes : page) {
            auto rep = std::make_unique<VogQueryRep>();
            if (!DecodeRow(bytes, *rep)) {
                state.SkipWithError("a row did not decode");
                return;
            }
            stored.push_back(std::move(rep));
        }
        benchmark::ClobberMemory();
        state.PauseTiming();
        stored.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kRows);
}

void MergePage(benchmark::State& state, bool full)
{
    const std::vector<std::string> page = Page(full, 1);
    if (page.empty()) {
        state.SkipWithError("a row did not encode");
        return;
    }
    std::vector<VogSecBoardRep> stored(kRows);
    for (int row = 0; row < kRows; ++row)
        stored[row] = *benchrows::SecBoardRow(row, true, 0).secBoardRep;
    for (auto _ : state) {
        for (int row = 0; row < kRows; ++row) {
            VogQueryRep rep;
            if (!DecodeRow(page[row], rep)) {
                state.SkipWithError("a row did not decode");
                return;
            }
            stored[row] |= *rep.secBoardRep;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kRows);
}

void RefreshPage(benchmark::State& state) { MergePage(state, true); }
void LiveUpdates(benchmark::State& state) { MergePage(state, false); }

} // namespace

BENCHMARK(FirstLoad);
BENCHMARK(RefreshPage);
BENCHMARK(LiveUpdates);
