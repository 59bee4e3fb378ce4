// Rows per second on the data provider's main road: a page of 100
// security-board reply rows arrives as 100 encoded VogQueryRep values. On the
// first load of a table each is decoded into a new row that is kept as it is;
// later each is decoded and merged into the stored row of its key with
// operator|=. Measured for the first load (rows with both halves, no stored
// rows), for a refresh of stored rows by such whole rows, and for a page of
// live updates (rows that carry a few changed dynamic members only).
#include <vogmsg/VOG.h>
#include <vogmsg/VOGSECBOARD.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace Vog;

namespace {

constexpr int kRows = 100;

VogPrice* Price(double value, int decimals)
{
    auto* p = new VogPrice;
    p->value = value;
    p->decimals = new AsnInt(decimals);
    return p;
}

VogSecBoardRepStatic* Statics(int row)
{
    auto* s = new VogSecBoardRepStatic;
    char code[16];
    std::snprintf(code, sizeof code, "HU%010d", row);
    s->secName = "Security of the benchmark page";
    s->secShortName = code;
    s->isinCode = new VogISINCode(code);
    s->issuerId = "ISSUER";
    s->currencyId = "HUF";
    s->marketId = "EQ";
    s->secClassId = VogSecClassId::equity;
    s->instrId = "SHARES";
    s->lotSize = 1;
    s->priceDecimals = 2;
    s->negDealInitiator = VogNegDealInitiator::either;
    s->totVolume = new VogLargeQty;
    s->totVolume->value = 1e9;
    s->totValue = new VogLargePrice;
    s->totValue->value = 4.5e12;
    s->faceValue = Price(100, 0);
    return s;
}

VogSecBoardRepDynamic* Dynamics(int row, int tick)
{
    auto* d = new VogSecBoardRepDynamic;
    d->bidPrice = Price(1000 + row + tick * 0.25, 2);
    d->offerPrice = Price(1001 + row + tick * 0.25, 2);
    d->bidDepth = new VogQuantity(100 * (tick + 1));
    d->offerDepth = new VogQuantity(50 * (tick + 1));
    d->numBids = new VogInteger(3);
    d->numOffers = new VogInteger(4);
    return d;
}

VogQueryRep Row(int row, bool full, int tick)
{
    VogQueryRep rep;
    auto* r = static_cast<VogSecBoardRep*>(rep._getref("secBoardRep", true));
    r->seqContext = new VogSequenceContext;
    r->seqContext->recNum = new AsnSequenceNumber(row + tick * kRows);
    char code[16];
    std::snprintf(code, sizeof code, "HU%010d", row);
    r->secBoardId = new VogSecBoardId;
    r->secBoardId->secCode = code;
    r->secBoardId->boardId = "MAIN";
    if (full)
        r->statics = Statics(row);
    r->dynamics = Dynamics(row, tick);
    return rep;
}

std::vector<std::string> Page(bool full, int tick)
{
    std::vector<std::string> page;
    char block[4096];
    for (int row = 0; row < kRows; ++row) {
        VogQueryRep rep = Row(row, full, tick);
        unsigned length = 0;
        const char* p = AsnBuffer::Encode(block, sizeof block, rep, length);
        if (!p)
            return {};
        page.emplace_back(p, length);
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
        stored[row] = *Row(row, true, 0).secBoardRep;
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

}  // namespace

BENCHMARK(FirstLoad);
BENCHMARK(RefreshPage);
BENCHMARK(LiveUpdates);
