// Where protocol values live: every size keeps its content and its
// alignment, blocks given back are taken again, whichever thread gives them
// back and whether or not the thread that took them still runs.
#include <vogmsg/asntype.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace {

template <size_t N> struct Sized : AsnType {
    unsigned char bytes[N];
};

// A value of some size, filled with a pattern of its own.
struct Made {
    AsnType* value;
    unsigned char* bytes;
    size_t size;
    unsigned char mark;
};

template <size_t N> Made Make(unsigned char mark, bool nothrow)
{
    auto* value = nothrow ? new (std::nothrow) Sized<N> : new Sized<N>;
    std::memset(value->bytes, mark, N);
    return {value, value->bytes, N, mark};
}

bool Intact(const Made& m)
{
    for (size_t i = 0; i < m.size; ++i)
        if (m.bytes[i] != m.mark)
            return false;
    return true;
}

std::vector<Made> MakeMany(int count, unsigned char firstMark)
{
    std::vector<Made> made;
    for (int i = 0; i < count; ++i) {
        const auto mark = static_cast<unsigned char>(firstMark + i);
        const bool nothrow = i % 2 != 0;
        switch (i % 7) {
        case 0: made.push_back(Make<1>(mark, nothrow)); break;
        case 1: made.push_back(Make<8>(mark, nothrow)); break;
        case 2: made.push_back(Make<24>(mark, nothrow)); break;
        case 3: made.push_back(Make<56>(mark, nothrow)); break;
        case 4: made.push_back(Make<400>(mark, nothrow)); break;
        case 5: made.push_back(Make<4088>(mark, nothrow)); break;
        default: made.push_back(Make<70000>(mark, nothrow)); break;
        }
    }
    return made;
}

void Free(std::vector<Made>& made)
{
    for (const Made& m : made)
        delete m.value;
    made.clear();
}

TEST(RuntimePool, EverySizeKeepsItsContentAndItsAlignment)
{
    std::vector<Made> made = MakeMany(700, 1);
    for (const Made& m : made) {
        ASSERT_TRUE(Intact(m)) << m.size;
        const auto address = reinterpret_cast<uintptr_t>(m.value);
        EXPECT_EQ(address % alignof(AsnType), 0u) << m.size;
        if ((sizeof(AsnType) + m.size) % 16 == 0) {
            EXPECT_EQ(address % 16, 0u) << m.size;
        }
    }
    // Given back and taken again, in another order, nothing overlaps.
    for (size_t i = 0; i < made.size(); i += 2)
        delete made[i].value;
    std::vector<Made> kept;
    for (size_t i = 1; i < made.size(); i += 2)
        kept.push_back(made[i]);
    std::vector<Made> again = MakeMany(700, 100);
    for (const Made& m : kept)
        EXPECT_TRUE(Intact(m)) << m.size;
    for (const Made& m : again)
        EXPECT_TRUE(Intact(m)) << m.size;
    Free(kept);
    Free(again);
}

TEST(RuntimePool, BlocksComeBackWhateverThreadGivesThemBack)
{
#if !VOGMSG_ASN_POOL
    GTEST_SKIP() << "the sanitizers' build gives every value its own allocation";
#else
    // Taken on threads that end, given back here.
    std::vector<Made> fromThreads[4];
    {
        std::vector<std::thread> threads;
        for (auto& made : fromThreads)
            threads.emplace_back([&made] { made = MakeMany(350, 7); });
        for (auto& t : threads)
            t.join();
    }
    for (auto& made : fromThreads) {
        for (const Made& m : made)
            ASSERT_TRUE(Intact(m));
        Free(made);
    }
    // Taken and given back on a thread that then ends: what it held is
    // shared, and taken again here without cutting anything new.
    std::thread([] {
        std::vector<Made> made = MakeMany(350, 9);
        Free(made);
    }).join();
    const size_t freeBefore = AsnType::PooledFreeBytes();
    std::vector<Made> here;
    for (int i = 0; i < 1000; ++i)
        here.push_back(Make<24>(static_cast<unsigned char>(i), false));
    EXPECT_EQ(AsnType::PooledFreeBytes(), freeBefore - 1000 * (sizeof(AsnType) + 24));
    for (const Made& m : here)
        EXPECT_TRUE(Intact(m));
    Free(here);
    EXPECT_EQ(AsnType::PooledFreeBytes(), freeBefore);
#endif
}

// Blocks asked for directly, by size, as the provider does for its rows,
// go back where they came from: the pools hold as much free as before,
// whatever the size, 0 and those at and past the largest class included.
TEST(RuntimePool, BlocksAskedForBySizeGoBackWhereTheyCameFrom)
{
    for (const size_t size : {size_t{0}, size_t{1}, size_t{4095}, size_t{4096}, size_t{4097}, size_t{70000}}) {
        // The first block of a size may cut a new chunk.
        AsnType::operator delete(AsnType::operator new(size), size);
        const size_t freeBefore = AsnType::PooledFreeBytes();
        void* block = AsnType::operator new(size);
        ASSERT_NE(block, nullptr) << size;
        std::memset(block, 0x5A, size);
        AsnType::operator delete(block, size);
        EXPECT_EQ(AsnType::PooledFreeBytes(), freeBefore) << size;
    }
#if VOGMSG_ASN_POOL
    // A block of no size is one of the smallest class: the next block of
    // that class taken is the one given back.
    void* none = AsnType::operator new(0);
    AsnType::operator delete (none, size_t{0});
    void* smallest = AsnType::operator new(1);
    EXPECT_EQ(smallest, none);
    AsnType::operator delete (smallest, size_t{1});
#endif
}

TEST(RuntimePool, AThreadThatOnlyGivesBlocksBackHandsThemOver)
{
#if !VOGMSG_ASN_POOL
    GTEST_SKIP() << "the sanitizers' build gives every value its own allocation";
#else
    std::vector<Made> made;
    for (int i = 0; i < 100; ++i)
        made.push_back(Make<24>(static_cast<unsigned char>(i), i % 2 != 0));
    const size_t freeBefore = AsnType::PooledFreeBytes();
    std::thread([&made] { Free(made); }).join();
    EXPECT_EQ(AsnType::PooledFreeBytes(), freeBefore + 100 * (sizeof(AsnType) + 24));
#endif
}

} // namespace
