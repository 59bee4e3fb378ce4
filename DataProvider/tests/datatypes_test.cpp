// The column types: null rules, exchange forms, comparisons and matches.
#include "datatypes.h"
#include "flattenplan.h"

#include <gtest/gtest.h>

#include <vogmsg/COMMONTYPES.h>
#include <vogmsg/VOG.h>
#include <vogmsg/VOGSECBOARD.h>
#include <vogmsg/asnbuffer.h>

#include <cmath>
#include <cstring>

namespace vogprovider {
namespace {

// Takes the first column of the type's mapping and checks neither step, so pass only descriptors
// that have a mapping with at least one column: AsnTime has no mapping, and AsnSequenceContext and
// AsnRepCommand have one without columns.
const CDataType& TypeOf(const AsnTypeDesc& desc) { return *GetTypeMapping(&desc)->GetColumnType(0); }

// A null pointer leaves the decimals member absent, which is a different case from any number of
// decimals. The record gets an AsnInt of its own, so the caller's variable need not outlive it.
Vog::AsnFixedReal Fixed(double value, const int* decimals)
{
    Vog::AsnFixedReal f;
    f.value = value;
    if (decimals)
        f.decimals = new AsnInt(*decimals);
    return f;
}

TEST(DataTypes, NullRules)
{
    // One space is the null text, and so is a missing value, but two spaces are an ordinary text.
    const CDataType& octs = TypeOf(AsnOcts::_desc);
    const AsnOcts blank(" "), two("  ");
    EXPECT_TRUE(octs.IsNull(&blank));
    EXPECT_FALSE(octs.IsNull(&two));
    EXPECT_TRUE(octs.IsNull(nullptr));
    // Zero alone does not make a fixed real null: it takes negative decimals as well, so 0 with -1
    // is null while 0 with 2 is a plain zero. A date is null at -1.
    const int negative = -1, two_ = 2;
    const auto zeroNegative = Fixed(0, &negative), zeroTwo = Fixed(0, &two_);
    const CDataType& fixed = TypeOf(Vog::AsnFixedReal::_desc);
    EXPECT_TRUE(fixed.IsNull(&zeroNegative));
    EXPECT_FALSE(fixed.IsNull(&zeroTwo));
    const Vog::AsnDate noDate(-1);
    EXPECT_TRUE(TypeOf(Vog::AsnDate::_desc).IsNull(&noDate));
}

// The decimals become the scale, held to 0 through 28: -3 gives 0 and 40 gives 28. Absent decimals
// give 9 unless the number would not fit.
TEST(DataTypes, FixedPointKeepsItsRange)
{
    struct Case {
        double value;
        int decimals; // -99: absent
        BYTE scale;
        // The digits as one whole number without the sign, value times ten to the power of scale:
        // -2.25 at scale 2 is 225, with the sign kept apart.
        long double magnitude;
        BYTE sign;
    };
    // A DECIMAL has 96 bits for its digits, which end near 7.9e28. At scale 9 the value 5e20 would
    // need 5e29, so one place is given up and 5e28 fits at scale 8.
    const Case cases[] = {
        {1.5, 2, 2, 150, 0},
        {-2.25, 2, 2, 225, DECIMAL_NEG},
        {1.5, -99, 9, 1500000000, 0},
        // Far beyond 64 bits at scale 9: the scale gives way, the value stays.
        {5e20, -99, 8, 5e28L, 0},
        {1.0, 40, 28, 1e28L, 0},
        {7.0, -3, 0, 7, 0},
    };
    const CDataType& type = TypeOf(Vog::AsnFixedReal::_desc);
    for (const Case& c : cases) {
        const auto f = Fixed(c.value, c.decimals == -99 ? nullptr : &c.decimals);
        DECIMAL d{};
        type.ToData(f, &d);
        // The 96 bits lie in two parts, so Hi32 is raised by 64 bits before Lo64 is added. Without
        // it the cases at 1e28 and 5e28 would lose their upper part.
        const long double magnitude = std::ldexp(static_cast<long double>(d.Hi32), 64) + d.Lo64;
        EXPECT_EQ(d.scale, c.scale) << c.value;
        EXPECT_EQ(d.sign, c.sign) << c.value;
        // The ratio is compared, not the difference, so the same tolerance suits 7 and 5e28. It
        // needs a magnitude other than zero in each case.
        EXPECT_NEAR(static_cast<double>(magnitude / c.magnitude), 1.0, 1e-12) << c.value;
    }
}

// A stored row's price, whose decimals it may share with other rows or hold
// as its own, converts, sorts and tests for null as the record's price, in
// a row taken from a record and in one decoded straight into its block.
TEST(DataTypes, StoredPricesReadAsTheRecordsPrices)
{
    const CFlattenPlan plan(&Vog::VogSecBoardRep::_desc);
    const CDataType& type = TypeOf(Vog::AsnFixedReal::_desc);
    const int absent = -99;
    // Absent, negative, usual and far too large decimals. The last two lie beyond any scale a
    // DECIMAL can have, and with the value 0.0 the negative ones give a null price.
    const int decimalsOf[] = {absent, -1, 0, 2, 9, -17, 48, 1000};
    for (const double value : {0.0, 1.5, -2.25}) {
        for (const int decimals : decimalsOf) {
            SCOPED_TRACE(testing::Message() << value << " with " << decimals);
            const auto price = Fixed(value, decimals == absent ? nullptr : &decimals);
            Vog::VogQueryRep reply;
            // The row is a part of the reply, so what is set on it below is encoded with the
            // reply, and reply.choiceId then tells Decode which choice to expect.
            auto* row = static_cast<Vog::VogSecBoardRep*>(reply._getref("secBoardRep", true));
            row->seqContext = new Vog::VogSequenceContext;
            row->secBoardId = new Vog::VogSecBoardId;
            row->secBoardId->secCode = "HU1";
            row->secBoardId->boardId = "MAIN";
            row->dynamics = new Vog::VogSecBoardRepDynamic;
            row->dynamics->bidPrice = new Vog::VogPrice;
            static_cast<Vog::AsnFixedReal&>(*row->dynamics->bidPrice) = price;
            char block[512];
            unsigned length = 0;
            // The encoding is read from the returned pointer and length, not from the start of
            // block.
            const char* bytes = Vog::AsnBuffer::Encode(block, sizeof block, reply, length);
            ASSERT_NE(bytes, nullptr);
            Vog::VogSecBoardRep record = *row;
            // The same row reaches storage by both ways, once from a record and once from the
            // encoded reply, and must read alike from either.
            CStoredRow taken(plan, plan.Take(record));
            CStoredRow decoded(plan, plan.Decode(bytes, length, &Vog::VogQueryRep::BDecSink, reply.choiceId));
            ASSERT_TRUE(taken && decoded);
            // Both DECIMALs start zeroed because they are compared as raw memory, including bytes
            // that hold no part of the number.
            DECIMAL want{};
            type.ToData(price, &want);
            for (const CStoredRow* stored : {&taken, &decoded}) {
                const AsnType* read = nullptr;
                // Looks for the price by its type, so the test does not depend on its column
                // number. Columns without a value fail the cast and are passed over; the bid price
                // is the only fixed real the test fills in.
                for (size_t c = 0; c < 256 && !read; ++c)
                    if (dynamic_cast<const Vog::AsnFixedReal*>(plan.Value(*stored->Leaves(), c)))
                        read = plan.Value(*stored->Leaves(), c);
                ASSERT_NE(read, nullptr);
                DECIMAL got{};
                type.ToData(*read, &got);
                // Equal bytes mean the same scale, sign and digits: 1.5 stored as 150 at scale 2
                // would not pass for 15 at scale 1.
                EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0);
                EXPECT_EQ(type.IsNull(read), type.IsNull(&price));
                EXPECT_EQ(type.CompareForSort(read, &price), 0);
            }
        }
    }
}

TEST(DataTypes, TimestampsCarryMillisecondsAndMatchBack)
{
    const CDataType& type = TypeOf(Vog::AsnDateTimeMS::_desc);
    // Date and time are decimal digits run together: 20240131 is 31 January 2024 and 123005 is
    // 12:30:05. The fraction counts nanoseconds, so 250 milliseconds become 250000000.
    Vog::AsnDateTimeMS stamp;
    stamp.date = 20240131;
    stamp.time = 123005;
    stamp.millisec = 250;
    DBTIMESTAMP out{};
    type.ToData(stamp, &out);
    EXPECT_EQ(out.year, 2024);
    EXPECT_EQ(out.month, 1);
    EXPECT_EQ(out.day, 31);
    EXPECT_EQ(out.hour, 12);
    EXPECT_EQ(out.minute, 30);
    EXPECT_EQ(out.second, 5);
    EXPECT_EQ(out.fraction, 250000000u);
    // The way back must keep the milliseconds too, or the stamp would no longer equal itself in a
    // filter.
    const auto back = type.FromData(&out);
    EXPECT_TRUE(type.Match(&stamp, back.get(), DBCOMPAREOPS_EQ));
}

TEST(DataTypes, MatchAndSort)
{
    const CDataType& octs = TypeOf(AsnOcts::_desc);
    const CDataType& ints = TypeOf(AsnInt::_desc);
    const AsnOcts value("hello world"), upper("WORLD"), hello("hello");
    const AsnInt five(5), seven(7);
    struct Case {
        const CDataType& type;
        const AsnType* value;
        const AsnType* operand;
        DBCOMPAREOP op;
        bool match;
    };
    // The value stands left of the operator and the operand right. Null counts as less than any
    // value here and equal to null, and IGNORE matches even 5 against 7. Ignoring case is a flag
    // added to the operator: "WORLD" is found in "hello world" only with it.
    const Case cases[] = {
        {octs, &value, &upper, DBCOMPAREOPS_CONTAINS | DBCOMPAREOPS_CASEINSENSITIVE, true},
        {octs, &value, &upper, DBCOMPAREOPS_CONTAINS, false},
        {octs, &value, &hello, DBCOMPAREOPS_BEGINSWITH, true},
        {octs, &value, &hello, DBCOMPAREOPS_NOTBEGINSWITH, false},
        {octs, &value, &upper, DBCOMPAREOPS_NOTCONTAINS, true},
        {octs, &hello, &value, DBCOMPAREOPS_LT, true},
        {octs, nullptr, &hello, DBCOMPAREOPS_LT, true},
        {ints, &five, &seven, DBCOMPAREOPS_LT, true},
        {ints, &five, &seven, DBCOMPAREOPS_BEGINSWITH, false},
        {ints, &five, &five, DBCOMPAREOPS_NE, false},
        {ints, nullptr, &five, DBCOMPAREOPS_LT, true},
        {ints, nullptr, nullptr, DBCOMPAREOPS_EQ, true},
        {ints, &five, nullptr, DBCOMPAREOPS_GT, true},
        {ints, &five, nullptr, DBCOMPAREOPS_NE, true},
        {ints, &five, &seven, DBCOMPAREOPS_IGNORE, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.type.Match(c.value, c.operand, c.op), c.match) << "op " << c.op;
    // Sorting follows the same order as matching, nulls first, and answers -1, 0 or 1.
    EXPECT_EQ(ints.CompareForSort(nullptr, &five), -1);
    EXPECT_EQ(ints.CompareForSort(&five, nullptr), 1);
    EXPECT_EQ(ints.CompareForSort(nullptr, nullptr), 0);
    EXPECT_EQ(ints.CompareForSort(&seven, &five), 1);
}

// A descriptor has one of three outcomes: a mapping with a column, a mapping without columns for
// members that fill none, or no mapping at all.
TEST(DataTypes, FactoryByDescriptorIdentity)
{
    struct Case {
        const AsnTypeDesc* desc;
        int columns;
        DBTYPE type;
    };
    const Case cases[] = {
        {&Vog::AsnSequenceContext::_desc, 0, 0},
        {&Vog::AsnRepCommand::_desc, 0, 0},
        {&AsnOcts::_desc, 1, DBTYPE_STR},
        {&Vog::AsnLongTextStr::_desc, 1, DBTYPE_BSTR},
        {&AsnInt::_desc, 1, DBTYPE_I4},
        {&AsnBool::_desc, 1, DBTYPE_BOOL},
        {&AsnReal::_desc, 1, DBTYPE_R8},
        {&Vog::AsnFixedReal::_desc, 1, DBTYPE_DECIMAL},
        {&Vog::AsnFixedInt::_desc, 1, DBTYPE_DECIMAL},
        {&Vog::AsnLongInt::_desc, 1, DBTYPE_I8},
        {&Vog::AsnDate::_desc, 1, DBTYPE_DBDATE},
        {&Vog::AsnDateTime::_desc, 1, DBTYPE_DBTIMESTAMP},
        {&Vog::AsnDateTimeMS::_desc, 1, DBTYPE_DBTIMESTAMP},
    };
    for (const Case& c : cases) {
        const CTypeMapping* m = GetTypeMapping(c.desc);
        ASSERT_NE(m, nullptr) << c.desc->name;
        EXPECT_EQ(m->GetColumnCount(), c.columns) << c.desc->name;
        // A mapping without columns has no first column to ask for, so the type in those cases is
        // not looked at.
        if (c.columns) {
            EXPECT_EQ(m->GetColumnType(0)->GetDBType(), c.type) << c.desc->name;
        }
    }
    // An unmapped type answers null, not an empty mapping, so callers have to tell the two apart.
    EXPECT_EQ(GetTypeMapping(&Vog::AsnTime::_desc), nullptr);
}

} // namespace
} // namespace vogprovider
