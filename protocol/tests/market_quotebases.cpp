// The quote-bases text of a security: built from identifiers for the
// transaction and read back into identifiers.
#include "market_cases.h"

#include <vogmsg/quotebases.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Ids = std::vector<std::string>;

// Each identifier takes exactly two characters, padded on the left, so the text needs no
// separator.
TEST(QuoteBases, IdentifiersPaddedToTwoAndUpperCase)
{
    // An empty list gives an empty text, whereas nullopt means refusal: one identifier that is
    // empty, too long or already padded spoils the whole list.
    struct Case {
        Ids ids;
        std::optional<std::string> text;
    } const cases[] = {
        {{}, std::string()},
        {{"A"}, std::string(" A")},
        {{"a", "b1", "XY"}, std::string(" AB1XY")},
        {{"ABC"}, std::nullopt},
        {{"A", ""}, std::nullopt},
        {{" A"}, std::nullopt},
        {{"\xE9"}, std::string(" \xE9")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.ids));
        EXPECT_EQ(Vog::QuoteBasesText(c.ids), c.text);
    }
}

TEST(QuoteBases, TextReadBackIntoIdentifiers)
{
    EXPECT_EQ(Vog::QuoteBasesIds(" AB1XY"), (Ids{"A", "B1", "XY"}));
    EXPECT_EQ(Vog::QuoteBasesIds(""), Ids{});
    // A blank pair is skipped, so two spaces followed by " A" give one identifier.
    EXPECT_EQ(Vog::QuoteBasesIds("   A"), (Ids{"A"}));
    // An odd length leaves a single character at the end, which counts as an identifier.
    EXPECT_EQ(Vog::QuoteBasesIds(" AB"), (Ids{"A", "B"}));
}

TEST(QuoteBases, TransactionCarriesTheText)
{
    Vog::VogSecSetQuoteBases transaction;
    transaction.secCode = "S";
    ASSERT_TRUE(Vog::SetQuoteBases(transaction, {"a", "BB"}));
    EXPECT_EQ(trading_test::EncodeHex(transaction), "30 09 04 01 53 04 04 20 41 42 42");
    // A refused list leaves the earlier text in place.
    EXPECT_FALSE(Vog::SetQuoteBases(transaction, {"TOO"}));
    EXPECT_EQ(trading_test::GetText(transaction, "quoteBases"), " ABB");
}

} // namespace
