// The key order against a plain vector of slots: inserts and removals at
// random places, enough of them to split blocks and empty them, and after
// each step every position, every slot's position and every search agree.
// An order that carries numbers keeps each slot's beside it wherever the
// slot goes.
#include "keyorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <random>
#include <string>

namespace vogprovider {
namespace {

// What each slot carries, in an order that carries numbers: empty for one
// that does not. A slot's number is set when it is placed and changed when
// it moves.
struct Numbers {
    bool carried = false;
    std::vector<double> of;

    double Placed(ULONG slot, std::mt19937& random)
    {
        if (of.size() <= slot)
            of.resize(slot + 1);
        of[slot] = carried ? static_cast<double>(random() % 1000) / 4 : 0;
        return of[slot];
    }
    CKeyOrder::Carried Of(ULONG slot) const { return CKeyOrder::Carried{std::bit_cast<uint64_t>(of[slot])}; }
    void ExpectCarried(CKeyOrder::Carried c, ULONG slot, const std::string& where) const
    {
        if (carried) {
            ASSERT_EQ(std::bit_cast<double>(c.mark), of[slot]) << where;
        } else {
            ASSERT_EQ(c.mark, 0u) << where;
        }
    }
    // What lies beside every slot, and searches whose preds read it.
    void Expect(const CKeyOrder& order, const std::vector<ULONG>& model) const
    {
        if (!carried)
            return;
        for (size_t p = 0; p < model.size(); ++p) {
            const CKeyOrder::Spot spot = order.SpotOf(model[p]);
            ExpectCarried(order.CarriedAt(spot), model[p], "at " + std::to_string(p));
            ASSERT_EQ(order.NumberAt(spot), of[model[p]]) << "at " << p;
            if (p > 0) {
                ASSERT_EQ(order.NumberBeside(spot, false), of[model[p - 1]]) << "before " << p;
            }
            if (p + 1 < model.size()) {
                ASSERT_EQ(order.NumberBeside(spot, true), of[model[p + 1]]) << "after " << p;
            }
            if (p > 0) {
                ExpectCarried(order.CarriedBeside(spot, false), model[p - 1], "before " + std::to_string(p));
            }
            if (p + 1 < model.size()) {
                ExpectCarried(order.CarriedBeside(spot, true), model[p + 1], "after " + std::to_string(p));
            }
        }
        for (size_t point = 0; point <= model.size(); point += 7) {
            const auto pred = [&](ULONG s, const CKeyOrder::Carried& c) {
                EXPECT_EQ(c.mark, std::bit_cast<uint64_t>(of[s]));
                return order.PositionOf(s) < static_cast<long>(point);
            };
            ASSERT_EQ(order.PartitionPoint(pred), point) << "point " << point;
            const auto numbered = [&](ULONG s, double number) {
                EXPECT_EQ(number, of[s]);
                return order.PositionOf(s) < static_cast<long>(point);
            };
            ASSERT_EQ(order.PartitionPoint(numbered), point) << "point " << point;
        }
    }
    // Every slot given new numbers at once.
    void Recarry(CKeyOrder& order, std::mt19937& random)
    {
        if (!carried)
            return;
        order.Recarry([&](ULONG s, CKeyOrder::Carried c) {
            EXPECT_EQ(c.mark, std::bit_cast<uint64_t>(of[s]));
            Placed(s, random);
            return Of(s);
        });
    }
};

// How an order keeps its slots' places: kept at every change, kept but
// deferred (as while a table loads) until settled, or read from the blocks.
enum class Places { kept, deferred, read };

// What a case names in its trace: the kind of order it drives.
std::string Kind(Places places, bool carriesNumbers)
{
    const char* kept = places == Places::kept ? "places kept"
        : places == Places::deferred          ? "places deferred, then settled"
                                              : "places read from the blocks";
    return std::string(kept) + (carriesNumbers ? ", numbers carried" : "");
}

// An order of the kind a case drives.
CKeyOrder OrderOfKind(Places places, bool carriesNumbers)
{
    CKeyOrder order(places != Places::read, carriesNumbers);
    if (places == Places::deferred)
        order.DeferPlaces();
    return order;
}

void Place(CKeyOrder& order, std::vector<ULONG>& model, Numbers& numbers, size_t at, ULONG slot, std::mt19937& random)
{
    order.PrepareInsert(at, slot);
    numbers.Placed(slot, random);
    if (random() % 2)
        order.Insert(at, slot, numbers.Of(slot));
    else
        order.Insert(at, slot, numbers.of[slot]);
    model.insert(model.begin() + static_cast<long>(at), slot);
}

void ExpectSame(const CKeyOrder& order, const std::vector<ULONG>& model, ULONG slots, const Numbers& numbers)
{
    numbers.Expect(order, model);
    ASSERT_EQ(order.size(), model.size());
    for (size_t p = 0; p < model.size(); ++p)
        ASSERT_EQ(order.at(p), model[p]) << "at " << p;
    std::vector<long> placeOf(slots + 2, -1);
    for (ULONG s = 0; s < slots + 2; ++s) {
        const auto it = std::find(model.begin(), model.end(), s);
        placeOf[s] = it == model.end() ? -1 : static_cast<long>(it - model.begin());
        ASSERT_EQ(order.PositionOf(s), placeOf[s]) << "slot " << s;
    }
    // A search by a predicate that holds before a position finds that
    // position, at every block boundary and inside blocks alike.
    for (size_t point = 0; point <= model.size(); ++point)
        ASSERT_EQ(order.PartitionPoint([&](ULONG s) { return placeOf[s] < static_cast<long>(point); }), point)
            << "point " << point;
}

// Moves a random slot of the model to a random point, the point found by a
// search over the order with the slot still in place: near the slot, in its
// own block, and far from it.
void Move(CKeyOrder& order, std::vector<ULONG>& model, Numbers& numbers, std::mt19937& random)
{
    const size_t at = random() % model.size();
    size_t point = 0;
    switch (random() % 3) {
    case 0: point = at + (random() % 2 ? 2 : 0); break;
    case 1: {
        const size_t distance = random() % 100;
        point = random() % 2 ? at + distance : at - std::min(at, distance);
        break;
    }
    default: point = random() % (model.size() + 1); break;
    }
    point = std::min(point, model.size());
    const ULONG slot = model[at];
    // A row whose sort number changed takes its new number before it moves.
    if (numbers.carried) {
        order.SetNumber(order.SpotOf(slot), numbers.Placed(slot, random));
    }
    const auto before = [&](ULONG s) { return order.PositionOf(s) < static_cast<long>(point); };
    const CKeyOrder::Spot spot = order.PartitionSpot(before);
    if (point > at + 1 || point < at) {
        // Searched outward from the slot, the same spot, the slot itself
        // never asked.
        const CKeyOrder::Spot near = order.PartitionSpotFrom(order.SpotOf(slot), point > at, [&](ULONG s) {
            EXPECT_NE(s, slot);
            return before(s);
        });
        ASSERT_EQ(near.rank, spot.rank) << "from " << at << " to " << point;
        ASSERT_EQ(near.place, spot.place) << "from " << at << " to " << point;
        if (numbers.carried) {
            const CKeyOrder::Spot numbered =
                order.PartitionSpotFrom(order.SpotOf(slot), point > at, [&](ULONG s, double number) {
                    EXPECT_NE(s, slot);
                    EXPECT_EQ(number, numbers.of[s]);
                    return before(s);
                });
            ASSERT_EQ(numbered.rank, spot.rank) << "from " << at << " to " << point;
            ASSERT_EQ(numbered.place, spot.place) << "from " << at << " to " << point;
        }
    }
    const size_t now = point > at ? point - 1 : point;
    ASSERT_EQ(order.Move(order.SpotOf(slot), spot), now) << "from " << at << " to " << point;
    model.erase(model.begin() + static_cast<long>(at));
    model.insert(model.begin() + static_cast<long>(now), slot);
}

TEST(KeyOrder, FollowsInsertsAndRemovalsAnywhere)
{
    struct Case {
        const char* name;
        int inserts;
        int eraseEvery; // a removal after every so many inserts, 0 for none
        bool append;
        bool drain; // then every row removed, emptying every block
        int moveEvery = 0; // a move after every so many inserts, 0 for none
    };
    const Case cases[] = {
        {"appends", 1500, 0, true, false},
        {"random places", 1500, 0, false, false},
        {"random places with removals", 3000, 2, false, false},
        {"drained to nothing, then filled again", 1500, 0, false, true},
        {"random places with moves and removals", 3000, 3, false, false, 1},
    };
    for (const Places places : {Places::kept, Places::deferred, Places::read})
        for (const bool carriesNumbers : {false, true})
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(c.name) + ", " + Kind(places, carriesNumbers));
                CKeyOrder order = OrderOfKind(places, carriesNumbers);
                Numbers numbers{carriesNumbers, {}};
                std::mt19937 random(11);
                std::vector<ULONG> model;
                ULONG next = 0;
                for (int i = 0; i < c.inserts; ++i) {
                    const size_t at = c.append ? model.size() : random() % (model.size() + 1);
                    Place(order, model, numbers, at, next++, random);
                    if (c.moveEvery && i % c.moveEvery == 0)
                        Move(order, model, numbers, random);
                    if (c.eraseEvery && i % c.eraseEvery == 0 && !model.empty()) {
                        const size_t gone = random() % model.size();
                        order.Erase(gone);
                        model.erase(model.begin() + static_cast<long>(gone));
                    }
                    if (i % 97 == 0)
                        ExpectSame(order, model, next, numbers);
                }
                ExpectSame(order, model, next, numbers);
                order.Settle();
                ExpectSame(order, model, next, numbers);
                // Rows still come, go and move once the blocks let go of
                // their room.
                order.Compact();
                numbers.Recarry(order, random);
                ExpectSame(order, model, next, numbers);
                if (c.drain) {
                    while (!model.empty()) {
                        const size_t gone = random() % model.size();
                        order.Erase(gone);
                        model.erase(model.begin() + static_cast<long>(gone));
                        if (model.size() % 97 == 0)
                            ExpectSame(order, model, next, numbers);
                    }
                    for (int i = 0; i < 600; ++i)
                        Place(order, model, numbers, random() % (model.size() + 1), next++, random);
                    ExpectSame(order, model, next, numbers);
                }
                order.Clear();
                EXPECT_TRUE(order.empty());
                EXPECT_EQ(order.PositionOf(0), -1);
            }
}

// A table of many thousand rows: enough blocks that they are counted in
// groups, with rows coming and going in every group and blocks splitting and
// emptying in the middle of the order.
void LargeOrderAgreesWithAModel(Places places, bool carriesNumbers)
{
    SCOPED_TRACE(Kind(places, carriesNumbers));
    CKeyOrder order = OrderOfKind(places, carriesNumbers);
    Numbers numbers{carriesNumbers, {}};
    std::mt19937 random(29);
    std::vector<ULONG> model;
    ULONG next = 0;
    const auto check = [&] {
        ASSERT_EQ(order.size(), model.size());
        std::vector<long> placeOf(next, -1);
        for (size_t p = 0; p < model.size(); ++p) {
            ASSERT_EQ(order.at(p), model[p]) << "at " << p;
            placeOf[model[p]] = static_cast<long>(p);
        }
        for (ULONG s = 0; s < next; ++s) {
            ASSERT_EQ(order.PositionOf(s), placeOf[s]) << "slot " << s;
            if (placeOf[s] < 0) {
                ASSERT_EQ(order.OrderOf(s), -1) << "slot " << s;
            }
        }
        // The order numbers order the slots as their positions do.
        for (size_t p = 1; p < model.size(); ++p)
            ASSERT_LT(order.OrderOf(model[p - 1]), order.OrderOf(model[p])) << "at " << p;
        if (!model.empty()) {
            ASSERT_GE(order.OrderOf(model[0]), 0);
            ASSERT_EQ(order.back(), model.back());
        }
        for (size_t p = 1; p < model.size(); ++p) {
            ASSERT_EQ(order.Beside(model[p], false), model[p - 1]) << "before " << p;
            ASSERT_EQ(order.Beside(model[p - 1], true), model[p]) << "after " << p - 1;
        }
        for (size_t point = 0; point <= model.size(); point += 61)
            ASSERT_EQ(order.PartitionPoint([&](ULONG s) { return placeOf[s] < static_cast<long>(point); }), point)
                << "point " << point;
        numbers.Expect(order, model);
    };
    for (int i = 0; i < 60000; ++i) {
        // Inserts and removals alike once the order is large, so that
        // blocks empty as well as split; moves throughout.
        if (!model.empty() && random() % 3 == 0) {
            Move(order, model, numbers, random);
        } else if (model.size() > 30000 && random() % 2 == 0) {
            // By position or by slot, in turn.
            const size_t gone = random() % model.size();
            if (i % 4 == 0)
                order.Erase(gone);
            else
                order.EraseSlot(model[gone]);
            model.erase(model.begin() + static_cast<long>(gone));
        } else {
            Place(order, model, numbers, random() % (model.size() + 1), next++, random);
        }
        if (i % 7919 == 0)
            check();
        // Settled halfway, with rows still to come, go and move.
        if (i == 30000) {
            check();
            order.Settle();
            check();
            order.Compact();
            numbers.Recarry(order, random);
            check();
        }
    }
    check();
    // Every row removed from the front, block by block.
    while (!model.empty()) {
        order.Erase(0);
        model.erase(model.begin());
        if (model.size() % 4999 == 0)
            check();
    }
}

TEST(KeyOrder, LargeOrdersAgreeWithAModel)
{
    for (const Places places : {Places::kept, Places::deferred, Places::read})
        for (const bool carriesNumbers : {false, true})
            LargeOrderAgreesWithAModel(places, carriesNumbers);
}

} // namespace
} // namespace vogprovider
