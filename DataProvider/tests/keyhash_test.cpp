// The key hash against a plain map: entries made, found and removed at
// random with hashes drawn from a small range, so that probes run over
// collisions and over entries marked gone, through growth and clearing.
#include "keyhash.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace vogprovider {
namespace {

TEST(KeyHash, FindsWhatWasEnteredThroughCollisionsAndRemovals)
{
    struct Case {
        const char* name;
        size_t hashes; // the range hashes are drawn from
        int steps;
    };
    const Case cases[] = {
        {"spread hashes", 1u << 30, 20000},
        {"many rows per hash", 7, 3000},
        {"one hash for every row", 1, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 random(3);
        CKeyHash hash;
        std::map<ULONG, size_t> model; // slot to its hash
        std::map<ULONG, size_t> erased;
        ULONG next = 0;
        const auto check = [&] {
            for (const auto& [slot, h] : model)
                ASSERT_EQ(hash.Find(h, [want = slot](ULONG s) { return s == want; }), slot) << "slot " << slot;
            for (const auto& [slot, h] : erased)
                ASSERT_EQ(hash.Find(h, [want = slot](ULONG s) { return s == want; }), CKeyHash::kNone)
                    << "slot " << slot;
        };
        for (int step = 0; step < c.steps; ++step) {
            if (!model.empty() && random() % 3 == 0) {
                auto it = model.begin();
                std::advance(it, static_cast<long>(random() % model.size()));
                hash.Erase(it->second, it->first);
                erased.insert(*it);
                model.erase(it);
            } else {
                const size_t h = random() % c.hashes;
                hash.Reserve();
                hash.Insert(h, next);
                model[next++] = h;
            }
            if (step % 211 == 0)
                check();
            if (step == c.steps / 2) {
                hash.Clear();
                erased.insert(model.begin(), model.end());
                model.clear();
            }
        }
        check();
    }
}

} // namespace
} // namespace vogprovider
