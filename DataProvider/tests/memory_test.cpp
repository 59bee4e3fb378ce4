// Running out of memory while rows are stored: the row is refused with
// E_OUTOFMEMORY, the table and its listeners stay as they were, and the
// process goes on. Every allocation of the path is made to fail in turn.
#include "datatable.h"
#include "keyorder.h"
#include "rows.h"
#include "tablemgr.h"

#include <vogmsg/asnbuffer.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// A protocol record's copy that fails half-way keeps what it had made
// (reported to the generator's engineer); the table's own behaviour is what
// this test is about, so what the failing copies leave is not counted.
#define VOG_IGNORE_LEAKS_BEGIN() __lsan_disable()
#define VOG_IGNORE_LEAKS_END() __lsan_enable()
#else
#define VOG_IGNORE_LEAKS_BEGIN()
#define VOG_IGNORE_LEAKS_END()
#endif

// The replacement pair below allocates with malloc and frees with free, which
// the compiler cannot tell from a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

thread_local long allocationsLeft = -1;

} // namespace

void* operator new(std::size_t size)
{
    if (allocationsLeft == 0)
        throw std::bad_alloc();
    if (allocationsLeft > 0)
        --allocationsLeft;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    if (allocationsLeft == 0)
        return nullptr;
    if (allocationsLeft > 0)
        --allocationsLeft;
    return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace vogprovider {
namespace {

using test::Row;

// Counts without allocating, so that only the table's own allocations fail.
class CountingListener : public CTableListener {
public:
    void OnRowChanging(ULONG, RowChange, const RowValues*) override { ++events; }
    void OnRowChanged(ULONG, RowChange) override { ++events; }
    void OnResetting() override { ++events; }
    void OnReset() override { ++events; }
    int events = 0;
};

using Members = std::vector<std::pair<std::string, test::Value>>;

// Applies a row with each of its allocations failing in turn until the row
// is stored: until then every try answers E_OUTOFMEMORY, tells the listener
// nothing and leaves the table as unchanged finds it.
template <class Unchanged>
void StoredOnceMemoryIsThere(CDataTable& table, CountingListener& listener, const Members& members, const char* what,
                             Unchanged unchanged)
{
    const int choice = table.DataMeta().ChoiceId();
    bool stored = false;
    for (long failAt = 0; failAt < 200 && !stored; ++failAt) {
        auto row = Row(choice, members);
        VOG_IGNORE_LEAKS_BEGIN();
        allocationsLeft = failAt;
        const HRESULT hr = table.Apply(std::move(row));
        allocationsLeft = -1;
        VOG_IGNORE_LEAKS_END();
        if (hr == S_OK) {
            stored = true;
            break;
        }
        ASSERT_EQ(hr, E_OUTOFMEMORY) << what << " " << failAt;
        EXPECT_EQ(listener.events, 0) << what << " " << failAt;
        unchanged(failAt);
    }
    EXPECT_TRUE(stored) << what;
    listener.events = 0;
}

// A table of the catalogue with a counting listener attached.
struct ListenedTable {
    explicit ListenedTable(const char* name)
    {
        mgr.BuildCatalogue();
        meta = static_cast<CDataTableMeta*>(mgr.FindTable(name));
        if (meta) {
            table = new CDataTable(*meta, false, nullptr);
            table->Attach(&listener);
        }
    }
    ~ListenedTable()
    {
        if (table) {
            table->Detach(&listener);
            table->Release();
        }
    }
    ListenedTable(const ListenedTable&) = delete;
    ListenedTable& operator=(const ListenedTable&) = delete;

    CTableMgr mgr;
    CDataTableMeta* meta = nullptr;
    CDataTable* table = nullptr;
    CountingListener listener;
};

TEST(OutOfMemory, RowsThatCannotBeStoredLeaveTheTableAsItWas)
{
    ListenedTable fixture("VogFirmRep");
    ASSERT_NE(fixture.meta, nullptr);
    ASSERT_EQ(fixture.table->Apply(Row(fixture.meta->ChoiceId(), {{"firmId", "F1"}, {"statics.firmName", "One"}})),
              S_OK);
    fixture.listener.events = 0;

    struct Case {
        const char* what;
        Members members;
    };
    const Case cases[] = {
        {"insert", {{"firmId", "F0"}, {"statics.firmName", "Zero"}}},
        {"update", {{"firmId", "F1"}, {"statics.firmName", "Uno"}}},
    };
    for (const Case& c : cases)
        StoredOnceMemoryIsThere(*fixture.table, fixture.listener, c.members, c.what, [&](long failAt) {
            const RowValues* values = fixture.table->GetRowValues(1);
            ASSERT_NE(values, nullptr);
            EXPECT_EQ(test::Text(*fixture.meta, *values, "statics.firmName"), "One") << c.what << " " << failAt;
        });
    EXPECT_EQ(fixture.table->GetRowCount(), 2u);
    EXPECT_EQ(test::Text(*fixture.meta, *fixture.table->GetRowValues(1), "statics.firmName"), "Uno");
}

// A live change carrying more values than a merge notes in place: the room
// for the rest comes before the stored row shares any of them.
TEST(OutOfMemory, ALiveChangeOfManyMembersThatCannotBeMergedLeavesTheRowAsItWas)
{
    ListenedTable fixture("VogSecBoardRep");
    ASSERT_NE(fixture.meta, nullptr);
    const char* const numbers[] = {"dynamics.bidDepth",          "dynamics.offerDepth",    "dynamics.impliedBidDepth",
                                   "dynamics.impliedOfferDepth", "dynamics.bidDepthTotal", "dynamics.offerDepthTotal",
                                   "dynamics.numBids",           "dynamics.numOffers",     "statics.lotSize",
                                   "statics.priceDecimals",      "statics.yieldDecimals"};
    const char* const texts[] = {"statics.secName",  "statics.secShortName", "statics.issuerId", "statics.currencyId",
                                 "statics.marketId", "statics.instrId",      "statics.sectorId"};
    // The change's sequence context takes the stored one's member it lacks,
    // which both then share until the change is done.
    const auto row = [&](int number, const std::string& text) {
        Members members = {{"secBoardId.secCode", "HU1"},
                           {"secBoardId.boardId", "MAIN"},
                           {number == 1 ? "seqContext.seqNum" : "seqContext.recNum", number}};
        for (const char* n : numbers)
            members.emplace_back(n, number);
        for (const char* t : texts)
            members.emplace_back(t, text);
        return members;
    };
    ASSERT_EQ(fixture.table->Apply(Row(fixture.meta->ChoiceId(), row(1, "one"))), S_OK);
    fixture.listener.events = 0;
    StoredOnceMemoryIsThere(*fixture.table, fixture.listener, row(2, "two"), "update", [&](long failAt) {
        const RowValues* values = fixture.table->GetRowValues(1);
        ASSERT_NE(values, nullptr);
        for (const char* n : numbers)
            EXPECT_EQ(test::Int(*fixture.meta, *values, n), 1) << n << " " << failAt;
        for (const char* t : texts)
            EXPECT_EQ(test::Text(*fixture.meta, *values, t), "one") << t << " " << failAt;
    });
    ASSERT_EQ(fixture.table->GetRowCount(), 1u);
    for (const char* n : numbers)
        EXPECT_EQ(test::Int(*fixture.meta, *fixture.table->GetRowValues(1), n), 2) << n;
    for (const char* t : texts)
        EXPECT_EQ(test::Text(*fixture.meta, *fixture.table->GetRowValues(1), t), "two") << t;
}

// A live change that adds members moves the row to a block of its own, made
// before the stored row shares anything with the change: long texts too,
// which the block takes over rather than copies.
TEST(OutOfMemory, ALiveChangeThatAddsMembersLeavesTheRowAsItWasUntilItFits)
{
    ListenedTable fixture("VogSecBoardRep");
    ASSERT_NE(fixture.meta, nullptr);
    const std::string longName = "a security name longer than a short text";
    ASSERT_EQ(fixture.table->Apply(Row(fixture.meta->ChoiceId(),
                                       {{"secBoardId.secCode", "HU1"},
                                        {"secBoardId.boardId", "MAIN"},
                                        {"statics.secName", longName},
                                        {"statics.lotSize", 1},
                                        {"dynamics.numOffers", 9}})),
              S_OK);
    fixture.listener.events = 0;
    const Members change = {{"secBoardId.secCode", "HU1"},      {"secBoardId.boardId", "MAIN"},
                            {"statics.secShortName", longName}, {"statics.lotSize", 2},
                            {"dynamics.bidDepth", 3},           {"dynamics.numBids", 4}};
    const long bids = test::ColumnIndex(*fixture.meta, "dynamics.bidDepth");
    ASSERT_GE(bids, 0);
    StoredOnceMemoryIsThere(*fixture.table, fixture.listener, change, "update", [&](long failAt) {
        const RowValues* values = fixture.table->GetRowValues(1);
        ASSERT_NE(values, nullptr);
        EXPECT_EQ(test::Text(*fixture.meta, *values, "statics.secName"), longName) << failAt;
        EXPECT_EQ(test::Int(*fixture.meta, *values, "statics.lotSize"), 1) << failAt;
        EXPECT_EQ((*values)[static_cast<size_t>(bids)], nullptr) << failAt;
    });
    const RowValues& values = *fixture.table->GetRowValues(1);
    EXPECT_EQ(test::Int(*fixture.meta, values, "dynamics.numOffers"), 9);
    EXPECT_EQ(test::Text(*fixture.meta, values, "statics.secShortName"), longName);
    EXPECT_EQ(test::Int(*fixture.meta, values, "statics.lotSize"), 2);
    EXPECT_EQ(test::Int(*fixture.meta, values, "dynamics.bidDepth"), 3);
    EXPECT_EQ(test::Int(*fixture.meta, values, "dynamics.numBids"), 4);
}

// A reply's octets decoded straight into a block that run out of memory on
// the way keep nothing of what they made; the reply then goes the record's
// way, and the table stays as it was until memory is there.
TEST(OutOfMemory, RepliesDecodedIntoBlocksThatCannotBeMadeKeepNothing)
{
    ListenedTable fixture("VogFirmRep");
    ASSERT_NE(fixture.meta, nullptr);
    const CDataTableMeta& meta = *fixture.meta;
    ASSERT_EQ(fixture.table->Apply(Row(meta.ChoiceId(), {{"firmId", "F1"}, {"statics.firmName", "One"}})), S_OK);
    fixture.listener.events = 0;

    auto reply =
        Row(meta.ChoiceId(),
            {{"seqContext.seqNum", 7}, {"firmId", "F1"}, {"statics.firmName", "Uno"}, {"dynamics.usersLoggedIn", 3}});
    unsigned length = 0;
    const char* encoded = Vog::AsnBuffer::Encode(*reply, length);
    ASSERT_NE(encoded, nullptr);
    const std::string bytes(encoded, length);
    const CFlattenPlan& plan = meta.Plan();
    bool made = false;
    for (long failAt = 0; failAt < 200 && !made; ++failAt) {
        allocationsLeft = failAt;
        CRowLeaves* block = nullptr;
        try {
            block = plan.Decode(bytes.data(), bytes.size(), &Vog::VogQueryRep::BDecSink, meta.ChoiceId());
        } catch (const std::bad_alloc&) {
        }
        allocationsLeft = -1;
        made = block != nullptr;
        plan.Free(block);
    }
    EXPECT_TRUE(made);

    bool stored = false;
    for (long failAt = 0; failAt < 200 && !stored; ++failAt) {
        VOG_IGNORE_LEAKS_BEGIN();
        allocationsLeft = failAt;
        fixture.table->OnReceive(meta.ChoiceId(), bytes.data(), bytes.size());
        allocationsLeft = -1;
        VOG_IGNORE_LEAKS_END();
        stored = test::Text(meta, *fixture.table->GetRowValues(1), "statics.firmName") == "Uno";
        if (!stored) {
            EXPECT_EQ(fixture.listener.events, 0) << failAt;
        }
    }
    EXPECT_TRUE(stored);
    EXPECT_EQ(fixture.table->GetRowCount(), 1u);
}

// A key order that runs out of memory while it makes room for a row, for its
// first row, for a row that splits a block and for a row that grows the
// slots' arrays: it stays as it was, and takes the row once memory is there.
TEST(OutOfMemory, AKeyOrderThatCannotMakeRoomStaysWhole)
{
    for (const ULONG rows : {0u, 127u, 1000u}) {
        bool placed = false;
        for (long failAt = 0; failAt < 50 && !placed; ++failAt) {
            CKeyOrder order;
            for (ULONG s = 0; s < rows; ++s) {
                order.PrepareInsert(s, s);
                order.Insert(s, s);
            }
            const size_t at = rows / 2;
            allocationsLeft = failAt;
            try {
                order.PrepareInsert(at, rows);
                placed = true;
            } catch (const std::bad_alloc&) {
            }
            allocationsLeft = -1;
            if (!placed)
                order.PrepareInsert(at, rows);
            order.Insert(at, rows);
            // Another row after it, with memory to spare.
            order.PrepareInsert(0, rows + 1);
            order.Insert(0, rows + 1);
            ASSERT_EQ(order.size(), rows + 2) << rows << " " << failAt;
            for (ULONG s = 0; s < rows; ++s) {
                const long expected = static_cast<long>(s) + 1 + (s >= at ? 1 : 0);
                ASSERT_EQ(order.PositionOf(s), expected) << rows << " " << failAt << " slot " << s;
                ASSERT_EQ(order.at(static_cast<size_t>(expected)), s);
            }
            ASSERT_EQ(order.PositionOf(rows), static_cast<long>(at) + 1) << rows << " " << failAt;
            ASSERT_EQ(order.PositionOf(rows + 1), 0) << rows << " " << failAt;
        }
        EXPECT_TRUE(placed) << rows;
    }
}

// A sorted view's order that runs out of memory while it makes room to move
// a row into a full block: every row stays where it was, and the move is
// made once memory is there.
TEST(OutOfMemory, AKeyOrderThatCannotMakeRoomForAMoveStaysWhole)
{
    bool moved = false;
    bool threw = false;
    for (long failAt = 0; failAt < 50 && !moved; ++failAt) {
        // Appends fill the last block of two to the most it holds.
        CKeyOrder order(false);
        const ULONG rows = 190;
        for (ULONG s = 0; s < rows; ++s) {
            order.PrepareInsert(s, s);
            order.Insert(s, s);
        }
        const ULONG point = rows - 20;
        const CKeyOrder::Spot to =
            order.PartitionSpot([&](ULONG s) { return order.PositionOf(s) < static_cast<long>(point); });
        allocationsLeft = failAt;
        try {
            ASSERT_EQ(order.Move(order.SpotOf(0), to), point - 1);
            moved = true;
        } catch (const std::bad_alloc&) {
        }
        allocationsLeft = -1;
        for (ULONG s = 0; s < rows; ++s) {
            const long expected = !moved ? s : (s == 0 ? point - 1 : (s < point ? s - 1 : s));
            ASSERT_EQ(order.PositionOf(s), expected) << failAt << " slot " << s;
            ASSERT_EQ(order.at(static_cast<size_t>(expected)), s) << failAt;
        }
        if (!moved) {
            threw = true;
            EXPECT_EQ(order.Move(order.SpotOf(0), to), point - 1) << failAt;
        }
        ASSERT_EQ(order.PositionOf(0), static_cast<long>(point) - 1) << failAt;
    }
    EXPECT_TRUE(moved);
    EXPECT_TRUE(threw) << "a move into a full block makes room";
}

} // namespace
} // namespace vogprovider
