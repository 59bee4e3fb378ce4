// Transaction replies: refusals with and without a hint, each reply hint as
// BER and behind a plain-text refusal, successes, and what is no reply.
#include "envelope_support.h"

#include <vogmsg/VOG.h>
#include <vogmsg/VOGMISC.h>
#include <vogmsg/messagetypes.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace envelope_test;

struct Hint {
    int value;
    const char* name;
};

// The order counts as well as the values, since the names are compared row by row. The numbering
// jumps from 20 to 90, so a value cannot serve as an index into this table.
const Hint kHints[] = {
    {0, "none"},
    {1, "account"},
    {2, "cpaccount"},
    {3, "security"},
    {4, "username"},
    {5, "price"},
    {6, "yield"},
    {7, "quantity"},
    {8, "hiddenquantity"},
    {9, "expirydate"},
    {10, "expirytime"},
    {11, "buyresell"},
    {12, "ordertype"},
    {13, "firmid"},
    {14, "priceoperator"},
    {15, "counterparty"},
    {16, "stopprice"},
    {17, "timeout"},
    {18, "orderuppricesoftlimit"},
    {19, "orderdownpricesoftlimit"},
    {20, "orderqtysoftlimit"},
    {90, "logoff"},
    {91, "password"},
};

TEST(TransRep, HintNumberingIsTheEnumerations)
{
    const AsnNameDesc* names = Vog::VogReplyHintType::_desc.getnames();
    ASSERT_NE(names, nullptr);
    for (const Hint& h : kHints) {
        ASSERT_NE(names->name, nullptr) << "missing " << h.name;
        EXPECT_STREQ(names->name, h.name);
        EXPECT_EQ(names->value, h.value) << h.name;
        ++names;
    }
    // The enumeration's list ends with a null name and the value -1, so a name added there without
    // a row here fails at this point.
    EXPECT_EQ(names->name, nullptr);
    EXPECT_EQ(names->value, -1);
}

// The prefix ends with the hint's length 01, so the hint must fit one signed octet, up to 127; the
// largest used here is 91. The length 08 is 5 octets for "abc" plus 3 for the hint.
Octets Refusal(int hint)
{
    Octets octets = Hex("B1 08 04 03 61 62 63 0A 01");
    octets.push_back(static_cast<uint8_t>(hint));
    return octets;
}

TEST(TransRep, RefusalCarriesEachHint)
{
    for (const Hint& h : kHints) {
        Vog::VogTransRep rep;
        auto* bad = static_cast<Vog::VogReplyBad*>(rep._getref("replyBad", true));
        ASSERT_NE(bad, nullptr);
        bad->infoMessage = "abc";
        // The hint is an optional member held by pointer, so it takes a new object, which is left
        // to the record.
        bad->replyHint = new Vog::VogReplyHintType(h.value);
        EXPECT_EQ(rep.choiceId, Vog::MSG_REPLY_BAD);
        EXPECT_EQ(ToHex(Encode(rep)), ToHex(Refusal(h.value))) << h.name;

        // Decoding starts from the expected octets and not from the encoder's output, so an error
        // made alike in both directions cannot cancel itself out.
        Vog::VogTransRep back;
        ASSERT_EQ(Decode(Refusal(h.value), back).result, 1) << h.name;
        EXPECT_EQ(back.choiceId, 17);
        auto* got = static_cast<Vog::VogReplyBad*>(back._getref("replyBad", false));
        ASSERT_NE(got, nullptr);
        EXPECT_STREQ(static_cast<const char*>(got->infoMessage), "abc");
        ASSERT_NE(got->replyHint, nullptr) << h.name;
        EXPECT_EQ(static_cast<int>(*got->replyHint), h.value);

        // The NUL is appended as a character because it would end a C string. For hint 90 this
        // gives "abc", NUL, "90", 6 octets in all, and the explicit size carries them past the
        // NUL.
        std::string text = std::string("abc", 3) + '\0' + std::to_string(h.value);
        Vog::TextReply plain = Vog::ReadTextReply(text.data(), static_cast<unsigned>(text.size()));
        EXPECT_EQ(plain.text, "abc");
        EXPECT_EQ(plain.replyHint, h.value) << h.name;
    }
}

TEST(TransRep, RefusalWithoutAHint)
{
    Vog::VogTransRep rep;
    ASSERT_EQ(Decode(Hex("B1 05 04 03 61 62 63"), rep).result, 1);
    EXPECT_EQ(rep.choiceId, 17);
    auto* bad = static_cast<Vog::VogReplyBad*>(rep._getref("replyBad", false));
    ASSERT_NE(bad, nullptr);
    EXPECT_STREQ(static_cast<const char*>(bad->infoMessage), "abc");
    // An absent hint stays a null pointer and is not turned into the value 0, "none". Encoding
    // again therefore gives the same 05 length without a hint element.
    EXPECT_EQ(bad->replyHint, nullptr);
    EXPECT_EQ(ToHex(Encode(rep)), "B1 05 04 03 61 62 63");
}

TEST(TransRep, HintWithoutANameDecodesAsItsNumber)
{
    Vog::VogTransRep rep;
    // 21 lies in the gap between 20 and 90. The decoder does not check the number against the
    // names, so code that looks up a hint's name must expect to find none.
    ASSERT_EQ(Decode(Refusal(21), rep).result, 1);
    auto* bad = static_cast<Vog::VogReplyBad*>(rep._getref("replyBad", false));
    ASSERT_NE(bad, nullptr);
    ASSERT_NE(bad->replyHint, nullptr);
    EXPECT_EQ(static_cast<int>(*bad->replyHint), 21);
}

TEST(TransRep, SuccessWithExtraInformation)
{
    Vog::VogTransRep rep;
    // The length 0B covers 5 octets for "abc", 3 for the extra text "x" and 3 for the hint.
    ASSERT_EQ(Decode(Hex("B2 0B 04 03 61 62 63 04 01 78 0A 01 00"), rep).result, 1);
    EXPECT_EQ(rep.choiceId, 18);
    auto* ok = static_cast<Vog::VogReplyOK*>(rep._getref("replyOK", false));
    ASSERT_NE(ok, nullptr);
    EXPECT_STREQ(static_cast<const char*>(ok->infoMessage), "abc");
    ASSERT_NE(ok->extraInfo, nullptr);
    EXPECT_STREQ(static_cast<const char*>(*ok->extraInfo), "x");
    // The hint was sent with value 0, so the pointer is set; presence is told by the pointer and
    // not by the value.
    ASSERT_NE(ok->replyHint, nullptr);
}

TEST(TransRep, WhatIsNoTransactionReply)
{
    Vog::VogTransRep rep;
    // 30 is the tag of a plain sequence, which names no alternative, so the choice itself refuses
    // it with its own code.
    Decoded d = Decode(Hex("30 00"), rep);
    EXPECT_EQ(d.result, 0);
    EXPECT_EQ(d.code, -111);
    EXPECT_NE(d.error.find("ERROR - unexpected tag in CHOICE\n"), std::string::npos) << d.error;

    // The null alternative does decode, with result 1. A caller that waits for a refusal or a
    // success must therefore look at the id too and not rely on the result alone.
    Vog::VogTransRep null;
    ASSERT_EQ(Decode(Hex("A0 00"), null).result, 1);
    EXPECT_EQ(null.choiceId, 0);
    Vog::VogTransRep fresh;
    EXPECT_EQ(ToHex(Encode(fresh)), "A0 00");
}

} // namespace
