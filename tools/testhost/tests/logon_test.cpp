/*
 * Exercises log-on handling by direct calls, with no host or socket: text built by the raw client
 * goes through ParseLogonRequest, and decisions go through LogonReplyMessages.
 */
#include <gtest/gtest.h>

#include <testhost/logon.h>

#include "raw_client.h"

namespace {

using testhost::LogonDecision;
using testhost::ParseLogonRequest;

TEST(Logon, ParsesUserAndPassword)
{
    const auto text = rawclient::LogonText("abc", "D", false);
    ASSERT_EQ(text.size(), 76u);
    const auto r = ParseLogonRequest(129, 5, text);
    EXPECT_TRUE(r.wellFormed);
    EXPECT_EQ(r.user, "abc");
    EXPECT_EQ(r.password, "D");
    EXPECT_FALSE(r.relogon);
    EXPECT_EQ(r.userValue, 5u);
}

TEST(Logon, RecognisesTheRelogonMark)
{
    // A password of 64 characters must come back whole, without the mark running into it.
    const auto r = ParseLogonRequest(129, 0, rawclient::LogonText("trader", std::string(64, 'F'), true));
    EXPECT_TRUE(r.wellFormed);
    EXPECT_TRUE(r.relogon);
    EXPECT_EQ(r.password, std::string(64, 'F'));
}

TEST(Logon, RejectsOtherShapes)
{
    auto text = rawclient::LogonText("abc", "D");
    // Type 130 fails whatever the text. The next two calls keep type 129 and break the length
    // instead: one byte too many, then 75 where 76 are needed.
    EXPECT_FALSE(ParseLogonRequest(130, 0, text).wellFormed);
    text.push_back('X');
    EXPECT_FALSE(ParseLogonRequest(129, 0, text).wellFormed);
    EXPECT_FALSE(ParseLogonRequest(129, 0, std::vector<std::uint8_t>(75, ' ')).wellFormed);
}

TEST(Logon, DecisionsBecomeReplyMessages)
{
    const auto accepted = testhost::LogonReplyMessages(LogonDecision::Accept(91));
    ASSERT_EQ(accepted.size(), 1u);
    EXPECT_EQ(accepted[0].type, 193);
    EXPECT_EQ(std::string(accepted[0].data.begin(), accepted[0].data.end()), "91");
    const auto refused = testhost::LogonReplyMessages(LogonDecision::Refuse("No such user"));
    EXPECT_EQ(refused[0].type, 192);
    EXPECT_EQ(std::string(refused[0].data.begin(), refused[0].data.end()), "No such user");
    // A scripted decision may hold no messages, so a caller cannot count on a first entry.
    EXPECT_TRUE(testhost::LogonReplyMessages(LogonDecision::Scripted({}, true)).empty());
}

} // namespace
