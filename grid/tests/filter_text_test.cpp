// The filter of an object that is no OLE DB grid as an ADO filter text:
// the example of two alternatives, what is left out (free slots, link
// conditions, operators ADO cannot say, empty values, fields outside the
// column list), quotes inside text values, and values of other columns
// that do not read as numbers, which would change the text's meaning.
#include "user_language.h"

#include <gtest/gtest.h>
#include <matrel/filter.h>
#include <oledb/oledb.h>
#include <string>
#include <vector>
#include <vogtesting/temp_roots.h>

namespace {

// Fields 1 to 5 are a to e. The types decide how a value is written: b, c and e are text and get
// quotes, a and d are numbers and do not.
class Columns : public NonOLEMatrelMixin {
public:
    CGridColumnList GetColumns() override
    {
        CGridColumnList columns;
        for (CGridColumnInfo info : {CGridColumnInfo{"a", "A", DBTYPE_I4}, CGridColumnInfo{"b", "B", DBTYPE_STR},
                                     CGridColumnInfo{"c", "C", DBTYPE_WSTR}, CGridColumnInfo{"d", "D", DBTYPE_R8},
                                     CGridColumnInfo{"e", "E", DBTYPE_BSTR}})
            columns.Add(info);
        return columns;
    }
};

struct Condition {
    bool newAlternative;
    short field;
    DWORD op;
    const char* value;
    int link = 0;
};

// Applies the conditions in order to a new mixin's own filter and returns its ADO text. Or on an
// empty filter simply starts the first alternative, so a list may begin with either kind.
std::string Text(const std::vector<Condition>& conditions)
{
    Columns mixin;
    for (const Condition& c : conditions) {
        CFilterEntry e(c.field, c.op, c.value, c.link);
        if (c.newAlternative)
            mixin.m_filter.Or(e);
        else
            mixin.m_filter.And(e);
    }
    // The text is copied into the std::string before the mixin goes out of scope.
    return mixin.FilterToString().GetString();
}

class FilterText : public ::testing::Test {
protected:
    void SetUp() override { matrel_test::UseLanguage(LANG_ENGLISH_US); }
    vogtesting::TempRoots roots_{"matrel-filtertext"};
};

TEST_F(FilterText, TwoAlternativesAreEachInParenthesesJoinedByOr)
{
    // Operator 5 becomes LIKE with "*" added after the value. The parentheses appear because two
    // alternatives have something to say; one alone is written without them.
    EXPECT_EQ(Text({{true, 1, 2, "1"}, {true, 2, 5, "x"}}), "(a = 1) OR (b LIKE 'x*')");
}

TEST_F(FilterText, EachConditionIsWrittenOrLeftOutAsADOCanSayIt)
{
    struct Case {
        const char* what;
        std::vector<Condition> conditions;
        const char* text;
    };
    // Operators are the numbers of the filter entries: 0 "<", 1 "<=", 2 "=", 3 ">=", 4 ">", 5
    // begins with. A condition that cannot be written is dropped and the rest stays. If that
    // empties an alternative, its OR and parentheses go as well: {1, 7, "1"} or {1, 2, "5"} gives
    // just "a = 5". Valid fields are 1 to 5, so 0 and 6 drop out.
    const Case cases[] = {
        {"no filter", {}, ""},
        {"one alternative alone", {{true, 1, 3, "2.5"}, {false, 4, 0, "-1e3"}}, "a >= 2.5 AND d < -1e3"},
        {"every text type quoted",
         {{true, 2, 2, "p"}, {false, 3, 4, "q"}, {false, 5, 1, "r"}},
         "b = 'p' AND c > 'q' AND e <= 'r'"},
        {"link conditions are the source's", {{true, 1, 2, "1", 1}, {false, 2, 2, "y"}}, "b = 'y'"},
        {"operators ADO has no text for",
         {{true, 1, 7, "1"}, {false, 2, 6, "x"}, {false, 2, 10, "x"}, {false, 4, 2, "3"}},
         "d = 3"},
        {"an empty value", {{true, 2, 2, ""}, {false, 1, 2, "4"}}, "a = 4"},
        {"a field outside the column list", {{true, 6, 2, "1"}, {false, 0, 2, "1"}, {false, 1, 4, "0"}}, "a > 0"},
        {"an alternative with nothing to say", {{true, 1, 7, "1"}, {true, 1, 2, "5"}}, "a = 5"},
        {"a quote inside a text value is doubled",
         {{true, 2, 2, "O'Neil"}, {true, 3, 5, "it's"}},
         "(b = 'O''Neil') OR (c LIKE 'it''s*')"},
        {"a number value that is no number", {{true, 1, 2, "1 OR b = 'x'"}, {false, 4, 2, "3"}}, "d = 3"},
        {"numbers only in English notation",
         {{true, 4, 2, "1,5"}, {true, 4, 2, "1.5"}, {true, 1, 2, "+7"}},
         "(d = 1.5) OR (a = +7)"},
        {"a text that begins like a number", {{true, 1, 2, "12abc"}, {true, 1, 2, "."}, {true, 1, 2, "1e"}}, ""},
        {"begins-with on a number column", {{true, 1, 5, "1"}, {false, 4, 2, "2"}}, "d = 2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(c.conditions), c.text) << c.what;
}

TEST(FilterColumns, ANameIsFoundExactlyAndAnIndexOnlyInsideTheList)
{
    // Indexes here count from 0 while fields in a filter count from 1: "c" is index 2 but field 3.
    CGridColumnList columns = Columns().GetColumns();
    EXPECT_EQ(NonOLEMatrelMixin::FindColumn(columns, "c"), 2);
    EXPECT_EQ(NonOLEMatrelMixin::FindColumn(columns, "C"), -1) << "the description is no name";
    EXPECT_EQ(NonOLEMatrelMixin::FindColumn(columns, "x"), -1);
    ASSERT_NE(NonOLEMatrelMixin::GetColumnAt(columns, 0), nullptr);
    EXPECT_EQ(NonOLEMatrelMixin::GetColumnAt(columns, 4)->m_strName, "e");
    // Both ends are tried just outside the valid indexes 0 to 4 of the five columns.
    EXPECT_EQ(NonOLEMatrelMixin::GetColumnAt(columns, -1), nullptr);
    EXPECT_EQ(NonOLEMatrelMixin::GetColumnAt(columns, 5), nullptr);
}

} // namespace
