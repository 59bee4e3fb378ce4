// The criteria grammar as a table of texts and what they parse to, and the
// comparisons the parsed values take part in.
#include "criteria.h"
#include "criteria_cases.h"
#include "keys.h"

#include <gtest/gtest.h>

#include <oledb/helpers.h>

namespace ado::test {
namespace {

// Narrow text for trace messages and for comparing parsed column names with plain char literals.
std::string Ansi(const char16_t* text) { return oledb::AnsiFromOle(text); }

TEST(Criteria, FiltersParseToTheirStructureAndMalformedOnesSayWhere)
{
    for (const FilterCase& c : kFilterCases) {
        // Every case fails on the same source lines, so the trace is what tells which text a
        // failure belongs to.
        SCOPED_TRACE(Ansi(c.text));
        ParseError error;
        std::unique_ptr<Criteria> criteria = ParseFilter(c.text, error);
        // A null structure marks a malformed text; those rows carry the error instead.
        if (c.parsed) {
            // The criteria are dereferenced next, so a null result has to end the test here rather
            // than just be noted.
            ASSERT_TRUE(criteria) << error.message;
            EXPECT_EQ(Describe(*criteria), c.parsed);
            // The structure written out is a filter text of its own that parses the same.
            const std::string again = Describe(*criteria);
            // Copying char by char into UTF-16 is right for ASCII only, which all the texts in the
            // table are. For example "a = 1 OR b = 2 AND c = 3" comes back as "(([a] = 1) OR (([b]
            // = 2) AND ([c] = 3)))", and reading that must give the same grouping.
            std::unique_ptr<Criteria> reparsed = ParseFilter(std::u16string(again.begin(), again.end()), error);
            ASSERT_TRUE(reparsed) << error.message;
            EXPECT_EQ(Describe(*reparsed), again);
        } else {
            EXPECT_FALSE(criteria);
            EXPECT_NE(error.message.find(c.error), std::string::npos) << error.message;
            // Searching backwards from position 0 can match only at the very start, so this tests
            // a prefix.
            EXPECT_EQ(error.message.rfind("The criteria \"", 0), 0u) << error.message;
        }
    }
}

TEST(Criteria, ErrorsNameTheCharacterWhereTheTextWentWrong)
{
    ParseError error;
    // Characters count from 1: "a = 1 AND " takes ten, b is the 11th, the space the 12th and the
    // "?" the 13th.
    EXPECT_FALSE(ParseFilter(u"a = 1 AND b ? 2", error));
    EXPECT_EQ(error.message,
              "The criteria \"a = 1 AND b ? 2\" are not valid at character 13: an operator (=, <>, <, "
              "<=, >, >= or LIKE) is expected, not \"?\".");
}

TEST(Criteria, FindTakesOneTerm)
{
    struct Case {
        const char16_t* text;
        const char* column; // nullptr: refused
        const char* error;
    };
    // A search is narrower than a filter: the joined and the parenthesised condition here would
    // both pass ParseFilter but are refused as a search.
    const Case cases[] = {
        {u"typeIndex = 0", "typeIndex", nullptr},
        {u"Description= 'T'", "Description", nullptr},
        {u"  instrId = 'SHARE'  ", "instrId", nullptr},
        {u"a = 1 AND b = 2", nullptr, "a search takes one condition; \"AND\" follows it"},
        {u"(a = 1)", nullptr, "a column name is expected, not \"(a\""},
        {u"a =", nullptr, "a value is expected after the operator"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Ansi(c.text));
        ParseError error;
        std::optional<Term> term = ParseFindTerm(c.text, error);
        if (c.column) {
            ASSERT_TRUE(term) << error.message;
            EXPECT_EQ(Ansi(term->column.c_str()), c.column);
        } else {
            EXPECT_FALSE(term);
            EXPECT_NE(error.message.find(c.error), std::string::npos) << error.message;
        }
    }
}

TEST(Criteria, SortKeysWithTheirDirections)
{
    // The bool of each key is true for descending; a key without a direction, such as d below, is
    // ascending.
    struct Case {
        const char16_t* text;
        std::vector<std::pair<std::string, bool>> keys;
        const char* error;
    };
    const Case cases[] = {
        {u"statics.expiryDate ASC", {{"statics.expiryDate", false}}, nullptr},
        {u"a DESC, [b c] asc,d", {{"a", true}, {"b c", false}, {"d", false}}, nullptr},
        {u"   ", {}, nullptr},
        {u"a ASC b", {}, "a comma or the end is expected after a sort key, not \"b\""},
        {u"a,", {}, "a column name is expected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Ansi(c.text));
        ParseError error;
        auto keys = ParseSort(c.text, error);
        // The error decides, not the empty key list: the blank text has no keys either, yet it
        // must parse, to an empty list.
        if (c.error) {
            EXPECT_FALSE(keys);
            EXPECT_NE(error.message.find(c.error), std::string::npos) << error.message;
            continue;
        }
        ASSERT_TRUE(keys) << error.message;
        std::vector<std::pair<std::string, bool>> got;
        for (const SortKey& key : *keys)
            got.emplace_back(Ansi(key.column.c_str()), key.descending);
        // Compared as sequences, since the first key outranks the ones after it.
        EXPECT_EQ(got, c.keys);
    }
}

TEST(Criteria, TextsCompareWithoutRegardToCaseAndLikeTakesBothWildcards)
{
    EXPECT_EQ(Fold(u"ÁRVÍZTŰRŐ Tükörfúrógép"), u"árvíztűrő tükörfúrógép");
    struct Case {
        const char16_t* text;
        const char16_t* pattern;
        bool matches;
    };
    // Without a wildcard the pattern must cover the whole text, so "bolt" misses "bolt works". A
    // wildcard may stand for nothing, as in the empty text against "*". "abcab" fails "a*c*c"
    // because it has one c where the pattern needs two.
    const Case cases[] = {
        {u"bolt works", u"b*", true},    {u"bolt works", u"%works", true}, {u"bolt works", u"*olt*", true},
        {u"bolt works", u"bolt", false}, {u"bolt", u"bolt", true},         {u"", u"*", true},
        {u"abcabc", u"a*c*c", true},     {u"abcab", u"a*c*c", false},      {u"a*b", u"a*b", true},
        {u"acme", u"a%%e", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LikeMatch(c.text, c.pattern), c.matches) << Ansi(c.text) << " LIKE " << Ansi(c.pattern);
}

} // namespace
} // namespace ado::test
