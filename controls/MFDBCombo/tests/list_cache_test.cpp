// The list cache on its own: room from none to 16 entries, then doubling;
// bookmarks compared by the cache's length only.
#include "list_cache.h"

#include <gtest/gtest.h>

namespace mfdbcombo {
namespace {

TEST(ListCache, GrowsFromSixteenByDoublingAndFindsOnlyBookmarksOfItsLength)
{
    ListCache cache;
    cache.Reset(4);
    EXPECT_EQ(cache.Capacity(), 0);
    struct Step {
        int entries;
        LONG capacity;
    } steps[] = {{1, 16}, {16, 16}, {17, 32}, {33, 64}};
    int added = 0;
    for (const Step& step : steps) {
        for (; added < step.entries; ++added) {
            uint32_t bookmark = 1000 + static_cast<uint32_t>(added);
            std::optional<std::string> text;
            if (added % 2 == 0)
                text = "row " + std::to_string(added);
            ASSERT_TRUE(cache.Append(reinterpret_cast<const BYTE*>(&bookmark), text));
        }
        EXPECT_EQ(cache.Count(), step.entries);
        EXPECT_EQ(cache.Capacity(), step.capacity);
    }
    EXPECT_EQ(cache.Text(20), std::optional<std::string>("row 20"));
    EXPECT_EQ(cache.Text(21), std::nullopt);

    uint64_t wide = 1020;
    uint32_t narrow = 1020;
    EXPECT_EQ(cache.Find(reinterpret_cast<const BYTE*>(&narrow), 4), 20);
    EXPECT_EQ(cache.Find(reinterpret_cast<const BYTE*>(&wide), 8), -1) << "another length matches nothing";
    EXPECT_EQ(cache.Find(reinterpret_cast<const BYTE*>(&narrow), 2), -1);
    uint32_t absent = 7;
    EXPECT_EQ(cache.Find(reinterpret_cast<const BYTE*>(&absent), 4), -1);

    // Without bookmarks the texts are kept and nothing is found.
    cache.Reset(0);
    ASSERT_TRUE(cache.Append(nullptr, std::string("only")));
    EXPECT_EQ(cache.Find(reinterpret_cast<const BYTE*>(&narrow), 4), -1);
    EXPECT_EQ(cache.Count(), 1);
}

} // namespace
} // namespace mfdbcombo
