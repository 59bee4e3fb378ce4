// Encoding and decoding of the primitive values the protocol carries most:
// INTEGER, OCTET STRING and REAL, through the block form of Encode and
// through Decode, in octets per second.
#include <vogmsg/vogmsg.h>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Encodes one value over and over into a 64 KiB block allocated before timing starts, so the
// allocation is not measured. A null from Encode ends the run with an error.
template <class T> void EncodeLoop(benchmark::State& state, T& value)
{
    std::vector<char> block(64 * 1024);
    unsigned length = 0;
    for (auto _ : state) {
        char* p = Vog::AsnBuffer::Encode(block.data(), static_cast<unsigned>(block.size()), value, length);
        if (!p) {
            state.SkipWithError("the value did not encode");
            break;
        }
        benchmark::DoNotOptimize(p);
    }
    // Each pass encodes the same value, so the length left by the last pass holds for all of them.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * length);
}

// The value is encoded once, outside the timed loop. Each pass then decodes into a fresh T, so
// constructing and destroying it is part of the measured time.
template <class T> void DecodeLoop(benchmark::State& state, T& value)
{
    std::vector<char> block(64 * 1024);
    unsigned length = 0;
    const char* p = Vog::AsnBuffer::Encode(block.data(), static_cast<unsigned>(block.size()), value, length);
    if (!p) {
        state.SkipWithError("the value did not encode");
        return;
    }
    const std::string encoded(p, length);
    for (auto _ : state) {
        T back;
        if (!Vog::AsnBuffer::Decode(encoded.data(), length, back)) {
            state.SkipWithError("the value did not decode");
            break;
        }
        benchmark::DoNotOptimize(back);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * length);
}

void BM_EncodeInt(benchmark::State& state)
{
    AsnInt v(static_cast<int32_t>(state.range(0)));
    EncodeLoop(state, v);
}
void BM_DecodeInt(benchmark::State& state)
{
    AsnInt v(static_cast<int32_t>(state.range(0)));
    DecodeLoop(state, v);
}
// As BER contents these take one, three and four octets: 300000 is 0x0493E0, and -2000000000 needs
// the full 32 bits.
BENCHMARK(BM_EncodeInt)->Arg(5)->Arg(300000)->Arg(-2000000000);
BENCHMARK(BM_DecodeInt)->Arg(5)->Arg(300000)->Arg(-2000000000);

void BM_EncodeOcts(benchmark::State& state)
{
    const std::string text(static_cast<size_t>(state.range(0)), 'x');
    AsnOcts v(text.c_str());
    EncodeLoop(state, v);
}
void BM_DecodeOcts(benchmark::State& state)
{
    const std::string text(static_cast<size_t>(state.range(0)), 'x');
    AsnOcts v(text.c_str());
    DecodeLoop(state, v);
}
BENCHMARK(BM_EncodeOcts)->Arg(12)->Arg(256)->Arg(16384);
BENCHMARK(BM_DecodeOcts)->Arg(12)->Arg(256)->Arg(16384);

// A constructed OCTET STRING of segments of the given size, as a peer may
// send a long text.
void BM_DecodeConstructedOcts(benchmark::State& state)
{
    const size_t segment = static_cast<size_t>(state.range(0));
    // 0x24 is the OCTET STRING tag 0x04 with the constructed bit 0x20 set; 0x80 opens an
    // indefinite length, which two zero octets must close.
    std::string encoded = "\x24\x80";
    // The text is rounded up to whole segments: 16 gives 1024 of them and exactly 16384 octets,
    // 127 gives 130 and 16510.
    for (size_t total = 0; total < 16384; total += segment) {
        encoded += '\x04';
        // A single length octet holds at most 127. A segment of 128 would write 0x80, the
        // indefinite form, so larger arguments need a longer length field.
        encoded += static_cast<char>(segment);
        encoded += std::string(segment, 'y');
    }
    // Built by count, because appending a literal of null characters would stop at the first and
    // add nothing.
    encoded += std::string(2, '\0');
    for (auto _ : state) {
        AsnOcts back;
        if (!Vog::AsnBuffer::Decode(encoded.data(), static_cast<unsigned>(encoded.size()), back)) {
            state.SkipWithError("the text did not decode");
            break;
        }
        benchmark::DoNotOptimize(back);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(encoded.size()));
}
BENCHMARK(BM_DecodeConstructedOcts)->Arg(16)->Arg(127);

void BM_EncodeReal(benchmark::State& state)
{
    // The argument is a switch, not the value: 0 picks 0.5, a single binary digit, and 1 picks
    // 1234.5678, which has no finite binary form and fills the mantissa.
    AsnReal v(state.range(0) ? 1234.5678 : 0.5);
    EncodeLoop(state, v);
}
void BM_DecodeReal(benchmark::State& state)
{
    AsnReal v(state.range(0) ? 1234.5678 : 0.5);
    DecodeLoop(state, v);
}
BENCHMARK(BM_EncodeReal)->Arg(0)->Arg(1);
BENCHMARK(BM_DecodeReal)->Arg(0)->Arg(1);

} // namespace
