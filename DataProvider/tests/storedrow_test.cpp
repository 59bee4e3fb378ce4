// A stored row's block of values against the records it stands for: rows of
// random members are stored, merged with random live changes carried out or
// dropped, and at every step the stored row, the merged row and the reply
// encode exactly as the records that the generated merge makes of them.
#include "flattenplan.h"

#include <vogmsg/VOG.h>
#include <vogmsg/VOGSECBOARD.h>
#include <vogmsg/asnbuffer.h>

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace vogprovider {
namespace {

using Random = std::mt19937;

bool Coin(Random& random) { return random() % 2 == 0; }

Vog::VogPrice* Price(Random& random)
{
    auto* p = new Vog::VogPrice;
    p->value = static_cast<double>(random() % 10000) / 4;
    if (Coin(random))
        p->decimals = new AsnInt(static_cast<int32_t>(random() % 4));
    return p;
}

Vog::VogSecBoardId* Id(int code)
{
    auto* id = new Vog::VogSecBoardId;
    id->secCode = ("HU" + std::to_string(code)).c_str();
    id->boardId = "MAIN";
    return id;
}

// A row of row's key with a random part of the members a security board
// carries: sequence context, statics with their own groups, dynamics, and
// prices with and without their decimals, long texts and short.
Vog::VogSecBoardRep RandomRow(Random& random, int row)
{
    Vog::VogSecBoardRep r;
    if (Coin(random)) {
        r.seqContext = new Vog::VogSequenceContext;
        if (Coin(random))
            r.seqContext->seqNum = new Vog::AsnSequenceNumber(static_cast<int32_t>(random() % 100));
        if (Coin(random))
            r.seqContext->recNum = new Vog::AsnSequenceNumber(static_cast<int32_t>(random() % 100));
    }
    r.secBoardId = Id(row);
    if (Coin(random)) {
        auto* s = new Vog::VogSecBoardRepStatic;
        s->secName = ("name " + std::to_string(random() % 100)).c_str();
        // Texts longer than a value holds in itself live in blocks of their
        // own, which a merged row takes over from the stored row or the reply.
        s->secShortName = Coin(random) ? "short" : "a short name that is not short at all";
        s->lotSize = static_cast<int32_t>(random() % 1000);
        s->negDealInitiator = static_cast<int32_t>(random() % 3);
        if (Coin(random))
            s->isinCode = new Vog::VogISINCode(("ISIN" + std::to_string(random() % 100)).c_str());
        if (Coin(random))
            s->faceValue = Price(random);
        if (Coin(random))
            s->underlyingId = Id(static_cast<int>(random() % 50));
        r.statics = s;
    }
    if (Coin(random)) {
        auto* d = new Vog::VogSecBoardRepDynamic;
        if (Coin(random))
            d->bidPrice = Price(random);
        if (Coin(random))
            d->offerPrice = Price(random);
        if (Coin(random))
            d->bidDepth = new Vog::VogQuantity(static_cast<int32_t>(random() % 500));
        if (Coin(random))
            d->numTrades = new Vog::VogInteger(static_cast<int32_t>(random() % 500));
        if (Coin(random))
            d->sessionName = new Vog::VogSessionName("session");
        r.dynamics = d;
    }
    return r;
}

// Makes every member of value that its descriptor names, and theirs, each
// with its type's first value: a row with all its members, far longer than
// any a host sends.
void Fill(AsnType& value, const AsnTypeDesc* desc)
{
    while (desc && desc->type == AsnTypeDesc::ALIAS)
        desc = static_cast<const AsnAliasTypeDesc*>(desc)->alias;
    if (!desc || desc->type != AsnTypeDesc::SEQUENCE)
        return;
    for (const AsnSe_MemberDesc* m = static_cast<const AsnSe_TypeDesc*>(desc)->members; m->name; ++m)
        if (AsnType* member = value._getref(m->name, true))
            Fill(*member, m->desc);
}

Vog::VogSecBoardRep FullRow(int row)
{
    Vog::VogSecBoardRep r;
    Fill(r, &Vog::VogSecBoardRep::_desc);
    r.secBoardId->secCode = ("HU" + std::to_string(row)).c_str();
    return r;
}

std::string Encoded(AsnType& value)
{
    char block[4096];
    unsigned length = 0;
    const char* bytes = Vog::AsnBuffer::Encode(block, sizeof block, value, length);
    return bytes ? std::string(bytes, length) : std::string();
}

// What a stored row encodes as, through the record the disk cache makes of
// it; the row keeps its values.
std::string Encoded(const CFlattenPlan& plan, const CRowLeaves& row)
{
    Vog::VogSecBoardRep record;
    std::vector<AsnType*> groups;
    EXPECT_TRUE(plan.Compose(row, record, groups));
    std::string bytes = Encoded(record);
    plan.Release(row, record, groups);
    return bytes;
}

// A live change of stored, the row model stands for, by reply: the merged
// row, and the stored row and the reply until the change is carried out or
// let go, encode as the records the generated merge makes of them.
void Change(const CFlattenPlan& plan, CStoredRow& stored, Vog::VogSecBoardRep& model, Vog::VogSecBoardRep& reply,
            bool letGo)
{
    Vog::VogSecBoardRep changed = model;
    changed |= reply;
    const std::string before = Encoded(model);
    const std::string replyBytes = Encoded(reply);
    CStoredRow taken(plan, plan.Take(reply));
    CMergeTrace met;
    CRowLeaves* merged = plan.Merge(*stored.Leaves(), *taken.Leaves(), met);
    EXPECT_EQ(Encoded(plan, *merged), Encoded(changed));
    EXPECT_EQ(Encoded(plan, *stored.Leaves()), before);
    if (letGo) {
        plan.Abort(merged, met);
        EXPECT_EQ(Encoded(plan, *stored.Leaves()), before);
        EXPECT_EQ(Encoded(plan, *taken.Leaves()), replyBytes);
        return;
    }
    stored = CStoredRow(plan, plan.Commit(stored.Release(), taken.Release(), merged, met));
    model = changed;
    EXPECT_EQ(Encoded(plan, *stored.Leaves()), Encoded(model));
}

TEST(StoredRow, LiveChangesMergeAsTheRecordsDo)
{
    const CFlattenPlan plan(&Vog::VogSecBoardRep::_desc);
    Random random(23);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        Vog::VogSecBoardRep model = RandomRow(random, round);
        Vog::VogSecBoardRep first = model;
        CStoredRow stored(plan, plan.Take(first));
        ASSERT_EQ(Encoded(plan, *stored.Leaves()), Encoded(model));
        for (int change = 0; change < 8; ++change) {
            SCOPED_TRACE(change);
            Vog::VogSecBoardRep reply = RandomRow(random, round);
            const bool letGo = Coin(random);
            Change(plan, stored, model, reply, letGo);
        }
    }
}

// A row whose values need more room than most keeps them as well: a row
// with every member merged with random changes, and a random row with a
// change that gives it every member.
TEST(StoredRow, RowsWithEveryMemberMergeAsTheRecordsDo)
{
    const CFlattenPlan plan(&Vog::VogSecBoardRep::_desc);
    Random random(5);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        const bool full = round % 2 == 0;
        Vog::VogSecBoardRep model = full ? FullRow(round) : RandomRow(random, round);
        Vog::VogSecBoardRep first = model;
        CStoredRow stored(plan, plan.Take(first));
        ASSERT_EQ(Encoded(plan, *stored.Leaves()), Encoded(model));
        for (int change = 0; change < 4; ++change) {
            SCOPED_TRACE(change);
            Vog::VogSecBoardRep reply = full ? RandomRow(random, round) : FullRow(round);
            Change(plan, stored, model, reply, change == 0);
        }
    }
}

// A reply decoded straight into its block reads as the record the reply's
// own decode makes, and sets the context it is given to the record's, each
// number there or not, as the context's assignment does.
TEST(StoredRow, ARowDecodedIntoItsBlockReadsAsItsRecordAndCarriesItsContext)
{
    const CFlattenPlan plan(&Vog::VogSecBoardRep::_desc);
    Random random(11);
    int rows = 0;
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        Vog::VogQueryRep reply;
        auto* row = static_cast<Vog::VogSecBoardRep*>(reply._getref("secBoardRep", true));
        *row = RandomRow(random, round);
        // A reply always carries its context, if an empty one.
        if (!row->seqContext)
            row->seqContext = new Vog::VogSequenceContext;
        const std::string bytes = Encoded(reply);
        Vog::VogSequenceContext context;
        context.seqNum = new Vog::AsnSequenceNumber(1000);
        if (Coin(random))
            context.recNum = new Vog::AsnSequenceNumber(2000);
        Vog::VogSequenceContext expected = *row->seqContext;
        CStoredRow stored(
            plan, plan.Decode(bytes.data(), bytes.size(), &Vog::VogQueryRep::BDecSink, reply.choiceId, &context));
        // Random groups may lack members their type must carry: the block
        // is refused where the record is.
        Vog::VogQueryRep decoded;
        const bool accepted = Vog::AsnBuffer::Decode(bytes.data(), static_cast<unsigned>(bytes.size()), decoded);
        ASSERT_EQ(static_cast<bool>(stored), accepted);
        if (!accepted)
            continue;
        ++rows;
        EXPECT_EQ(Encoded(plan, *stored.Leaves()), Encoded(*row));
        EXPECT_EQ(Encoded(context), Encoded(expected));
    }
    EXPECT_GT(rows, 50);
}

// A stored price shares its decimals with every row whose price has as
// many, and keeps its own beyond the counts shared: rows and replies of each
// kind, made by a decode or taken from a record, merge, let go and commit
// as the records do.
TEST(StoredRow, PricesKeepTheirDecimalsSharedOrTheirOwn)
{
    const CFlattenPlan plan(&Vog::VogSecBoardRep::_desc);
    constexpr int kNone = INT32_MIN;
    const int decimals[] = {kNone, -17, -16, 2, 47, 48};
    const auto make = [](int count, double value) {
        Vog::VogSecBoardRep r;
        r.seqContext = new Vog::VogSequenceContext;
        r.secBoardId = Id(1);
        r.dynamics = new Vog::VogSecBoardRepDynamic;
        r.dynamics->bidPrice = new Vog::VogPrice;
        r.dynamics->bidPrice->value = value;
        if (count != kNone)
            r.dynamics->bidPrice->decimals = new AsnInt(count);
        return r;
    };
    const auto store = [&](Vog::VogSecBoardRep& r, bool decoded) {
        if (!decoded)
            return CStoredRow(plan, plan.Take(r));
        Vog::VogQueryRep reply;
        *static_cast<Vog::VogSecBoardRep*>(reply._getref("secBoardRep", true)) = r;
        const std::string bytes = Encoded(reply);
        return CStoredRow(plan, plan.Decode(bytes.data(), bytes.size(), &Vog::VogQueryRep::BDecSink, reply.choiceId));
    };
    for (const int had : decimals) {
        for (const int gets : decimals) {
            for (const bool decoded : {false, true}) {
                SCOPED_TRACE(testing::Message() << had << " then " << gets << (decoded ? ", decoded" : ", taken"));
                Vog::VogSecBoardRep model = make(had, 1.5);
                Vog::VogSecBoardRep reply = make(gets, 2.5);
                Vog::VogSecBoardRep changed = model;
                changed |= reply;
                const std::string before = Encoded(model);
                const std::string replyBytes = Encoded(reply);
                CStoredRow stored = store(model, decoded);
                CStoredRow taken = store(reply, decoded);
                ASSERT_TRUE(stored && taken);
                CMergeTrace met;
                plan.Abort(plan.Merge(*stored.Leaves(), *taken.Leaves(), met), met);
                EXPECT_EQ(Encoded(plan, *stored.Leaves()), before);
                EXPECT_EQ(Encoded(plan, *taken.Leaves()), replyBytes);
                CMergeTrace again;
                CRowLeaves* merged = plan.Merge(*stored.Leaves(), *taken.Leaves(), again);
                EXPECT_EQ(Encoded(plan, *merged), Encoded(changed));
                stored = CStoredRow(plan, plan.Commit(stored.Release(), taken.Release(), merged, again));
                EXPECT_EQ(Encoded(plan, *stored.Leaves()), Encoded(changed));
            }
        }
    }
}

// A change of values the row has takes their places: a reader of the row
// finds every column where it was, the changed ones with their new values.
TEST(StoredRow, AChangeOfValuesTheRowHasKeepsEveryValueWhereItWas)
{
    const CFlattenPlan plan(&Vog::VogSecBoardRep::_desc);
    Random random(7);
    Vog::VogSecBoardRep first = RandomRow(random, 1);
    if (!first.dynamics)
        first.dynamics = new Vog::VogSecBoardRepDynamic;
    first.dynamics->bidPrice = Price(random);
    first.dynamics->numTrades = new Vog::VogInteger(1);
    CStoredRow stored(plan, plan.Take(first));
    constexpr size_t kColumns = 256;
    std::vector<const AsnType*> before;
    for (size_t c = 0; c < kColumns; ++c)
        before.push_back(stored.Values()[c]);

    Vog::VogSecBoardRep change;
    change.secBoardId = Id(1);
    change.dynamics = new Vog::VogSecBoardRepDynamic;
    change.dynamics->numTrades = new Vog::VogInteger(2);
    CStoredRow taken(plan, plan.Take(change));
    CMergeTrace met;
    CRowLeaves* merged = plan.Merge(*stored.Leaves(), *taken.Leaves(), met);
    stored = CStoredRow(plan, plan.Commit(stored.Release(), taken.Release(), merged, met));
    for (size_t c = 0; c < kColumns; ++c)
        EXPECT_EQ(stored.Values()[c], before[c]) << c;
    const CFlattenPlan& p = plan;
    int changed = 0;
    for (size_t c = 0; c < kColumns; ++c)
        if (const auto* v = dynamic_cast<const Vog::VogInteger*>(p.Value(*stored.Leaves(), c)))
            changed += static_cast<int>(*v) == 2;
    EXPECT_EQ(changed, 1);
}

// A live change that would have moved the row to a block of its own, let go,
// gives that block back as the block it was made: every list of the values'
// pools is as it was before the change.
TEST(StoredRow, AChangeLetGoGivesBackTheBlockMadeForTheRowAsItWasMade)
{
#if !VOGMSG_ASN_POOL
    GTEST_SKIP() << "the sanitizers' build gives every value its own allocation";
#else
    const CFlattenPlan plan(&Vog::VogSecBoardRep::_desc);
    Vog::VogSecBoardRep first;
    first.secBoardId = Id(1);
    CStoredRow stored(plan, plan.Take(first));
    // The change adds a member the row does not have.
    Vog::VogSecBoardRep change;
    change.secBoardId = Id(1);
    change.dynamics = new Vog::VogSecBoardRepDynamic;
    change.dynamics->numTrades = new Vog::VogInteger(2);
    CStoredRow taken(plan, plan.Take(change));
    // The blocks the change takes are ones that held nothing but zeros, as
    // a fresh chunk's do.
    for (size_t size = AsnPoolLists::grain; size <= 1024; size += AsnPoolLists::grain) {
        void* block = AsnType::operator new(size);
        std::memset(block, 0, size);
        AsnType::operator delete(block, size);
    }
    std::vector<AsnPoolLists::Block*> before(asnPoolLists.free, asnPoolLists.free + AsnPoolLists::classes);
    CMergeTrace met;
    plan.Abort(plan.Merge(*stored.Leaves(), *taken.Leaves(), met), met);
    for (size_t c = 0; c < AsnPoolLists::classes; ++c)
        EXPECT_EQ(asnPoolLists.free[c], before[c]) << "the blocks of " << (c + 1) * AsnPoolLists::grain << " bytes";
#endif
}

} // namespace
} // namespace vogprovider
