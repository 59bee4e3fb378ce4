// Values per second through the generated classes of the base modules: a
// date-time and a price (SEQUENCEs held in place and by pointer), and the
// security-board key that dozens of records carry.
#include <vogmsg/VOGTYPES.h>

#include <benchmark/benchmark.h>

#include <string>

using namespace Vog;

namespace {

// Times encoding and decoding of three small protocol values, each a fixed sample built by a
// helper. Two templates do the work for any type: one encodes into a stack block again and again,
// the other encodes once and then decodes those bytes repeatedly. Thin named functions pair each
// template with a sample for registration.
VogDateTime SampleDateTime()
{
    VogDateTime v;
    v.date = 20250101;
    v.time = 93000;
    return v;
}

VogPrice SamplePrice()
{
    VogPrice v;
    v.value = 1234.5625;
    // Unlike the value beside it, this member is held by pointer and has to be allocated before it
    // can be encoded.
    v.decimals = new AsnInt(4);
    return v;
}

VogSecBoardId SampleKey()
{
    VogSecBoardId v;
    v.secCode = "HU0000123456";
    v.boardId = "MAIN";
    return v;
}

template <typename T> void Encode(benchmark::State& state, T value)
{
    char block[256];
    unsigned length = 0;
    for (auto _ : state) {
        // Every round overwrites the same block, so no output buffer is allocated by the loop.
        char* p = AsnBuffer::Encode(block, sizeof block, value, length);
        if (!p) {
            state.SkipWithError("the value did not encode");
            break;
        }
        benchmark::DoNotOptimize(p);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

template <typename T> void Decode(benchmark::State& state, T value)
{
    char block[256];
    unsigned length = 0;
    const char* p = AsnBuffer::Encode(block, sizeof block, value, length);
    if (!p) {
        state.SkipWithError("the value did not encode");
        return;
    }
    // The encoding is taken from the returned pointer and length, not from the start of the block.
    const std::string bytes(p, length);
    for (auto _ : state) {
        // A new value each round keeps members of the previous decode out of this one; its
        // construction and destruction are part of the measured time.
        T back;
        if (!AsnBuffer::Decode(bytes.data(), static_cast<unsigned>(bytes.size()), back)) {
            state.SkipWithError("the value did not decode");
            break;
        }
        benchmark::DoNotOptimize(back);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void BM_EncodeDateTime(benchmark::State& state) { Encode(state, SampleDateTime()); }
void BM_DecodeDateTime(benchmark::State& state) { Decode(state, SampleDateTime()); }
void BM_EncodePrice(benchmark::State& state) { Encode(state, SamplePrice()); }
void BM_DecodePrice(benchmark::State& state) { Decode(state, SamplePrice()); }
void BM_EncodeSecBoardId(benchmark::State& state) { Encode(state, SampleKey()); }
void BM_DecodeSecBoardId(benchmark::State& state) { Decode(state, SampleKey()); }

} // namespace

BENCHMARK(BM_EncodeDateTime);
BENCHMARK(BM_DecodeDateTime);
BENCHMARK(BM_EncodePrice);
BENCHMARK(BM_DecodePrice);
BENCHMARK(BM_EncodeSecBoardId);
BENCHMARK(BM_DecodeSecBoardId);
