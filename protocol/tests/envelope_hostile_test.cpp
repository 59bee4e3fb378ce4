// Whatever the host sends, decoding an envelope value ends with a result:
// every cut of a valid message and every octet of it replaced by each value
// decodes to 1 or 0, never reads outside the octets and never crashes.
#include "envelope_support.h"

#include <vogmsg/VOG.h>
#include <vogmsg/VOGMISC.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using namespace envelope_test;

struct Seed {
    const char* octets;
    std::unique_ptr<AsnType> (*make)();
};

template <class T> std::unique_ptr<AsnType> Make() { return std::make_unique<T>(); }

const Seed kSeeds[] = {
    {"30 09 04 03 61 62 63 BF 83 1B 00", Make<Vog::VogTransReq>},
    {"30 0C 04 03 61 62 63 BF 83 21 03 80 01 05", Make<Vog::VogTransReq>},
    {"30 80 04 03 61 62 63 BF 83 21 80 80 01 05 00 00 00 00", Make<Vog::VogTransReq>},
    {"30 0E 04 03 61 62 63 BF 83 1D 05 04 03 61 62 63", Make<Vog::VogTransReq>},
    {"30 0B 24 05 04 03 61 62 63 BF 82 18 00", Make<Vog::VogQueryReq>},
    {"B1 08 04 03 61 62 63 0A 01 07", Make<Vog::VogTransRep>},
    {"B2 0B 04 03 61 62 63 04 01 78 0A 01 00", Make<Vog::VogTransRep>},
    {"BF 82 16 05 30 00 04 01 4B", Make<Vog::VogQueryRep>},
    {"BF 82 15 1D 30 00 02 01 07 30 06 02 01 01 02 01 01 0A 01 02 04 01 75 02 01 03 0A 01 02 A2 02 09 00",
     Make<Vog::VogQueryRep>},
    {"30 5A 31 58 30 2A 02 01 01 02 01 00 02 01 00 02 01 00 04 01 61 02 01 00 02 01 00 02 01 00 02 01 00 "
     "02 01 00 02 01 00 02 01 00 02 01 00 02 01 00 30 2A 02 01 02 02 01 00 02 01 00 02 01 00 04 01 62 02 01 00 "
     "02 01 00 02 01 00 02 01 00 02 01 00 02 01 00 02 01 00 02 01 00 02 01 00",
     Make<Vog::VogSysPerfAdd>},
};

// Decodes from a block of exactly the message's size, so that a read past
// its end is one the sanitizer build sees.
int DecodeExactly(const Octets& octets, AsnType& value)
{
    auto block = std::make_unique<char[]>(octets.size());
    std::copy(octets.begin(), octets.end(), block.get());
    return Vog::AsnBuffer::Decode(block.get(), static_cast<unsigned>(octets.size()), value);
}

TEST(EnvelopeHostile, CutAndCorruptedMessagesEndWithAResult)
{
    testing::internal::CaptureStderr();
    for (const Seed& seed : kSeeds) {
        const Octets whole = Hex(seed.octets);
        {
            auto value = seed.make();
            EXPECT_EQ(DecodeExactly(whole, *value), 1) << seed.octets;
        }
        for (size_t cut = 0; cut < whole.size(); ++cut) {
            auto value = seed.make();
            const int result = DecodeExactly(Octets(whole.begin(), whole.begin() + cut), *value);
            EXPECT_TRUE(result == 0 || result == 1) << seed.octets << " cut at " << cut;
        }
        for (size_t at = 0; at < whole.size(); ++at) {
            for (int v = 0; v < 256; ++v) {
                Octets changed = whole;
                changed[at] = static_cast<uint8_t>(v);
                auto value = seed.make();
                const int result = DecodeExactly(changed, *value);
                EXPECT_TRUE(result == 0 || result == 1) << seed.octets << " octet " << at << " = " << v;
            }
        }
    }
    testing::internal::GetCapturedStderr();
}

} // namespace
