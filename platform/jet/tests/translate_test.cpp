// The statement dialect: Jet text in, SQLite text and bound values out.
// Every literal is bound, every name quoted; text that would change what a
// statement does stays a value or is refused with the token that is not
// understood.
#include "jetsql.h"
#include "values.h"

#include <gtest/gtest.h>

#include <com/variant.h>
#include <win32/codepage.h>

#include <cstdio>

namespace {

// Turns a bound value into text with a tag for its type, so a case fails when the number is right
// but the type is wrong: "i:0" and "r:0" differ.
std::string Shown(const jet::BoundValue& v)
{
    // The index counts from 0 and is shown from 1, so the first parameter reads "?1".
    if (v.parameter)
        return "?" + std::to_string(v.index + 1);
    const VARIANT& x = v.literal;
    char text[64];
    switch (x.vt) {
    case VT_NULL: return "null";
    // Takes the length from the BSTR itself, so a zero character inside wouldn't cut the text.
    // Quotes inside the value are shown as they are, not doubled.
    case VT_BSTR: return "'" + jet::Utf8(std::u16string_view(x.bstrVal, SysStringLen(x.bstrVal))) + "'";
    case VT_I8: return "i:" + std::to_string(x.llVal);
    // Nine significant digits drop trailing zeros, so 1.234560e+003 shows as "r:1234.56".
    case VT_R8: std::snprintf(text, sizeof text, "r:%.9g", x.dblVal); return text;
    case VT_BOOL: return x.boolVal ? "b:true" : "b:false";
    case VT_DATE: {
        SYSTEMTIME st{};
        // Splits the date number into calendar fields; a literal without a time shows as 00:00:00.
        VariantTimeToSystemTime(x.date, &st);
        std::snprintf(text, sizeof text, "d:%04d-%02d-%02d %02d:%02d:%02d", st.wYear, st.wMonth, st.wDay, st.wHour,
                      st.wMinute, st.wSecond);
        return text;
    }
    default: return "vt:" + std::to_string(x.vt);
    }
}

// The schema the translator asks for when it needs a table's columns, as for "SELECT *" or an
// INSERT without a column list. Names are compared exactly. The trailing spaces in "c#1.x  ", "WAI
// " and "Saját ajánlatok " belong to the names, so a translator that trimmed them would fail the
// cases.
bool Describe(const std::string& table, std::vector<std::string>& columns, std::string& why)
{
    if (table == "t") {
        columns = {"ID", "név", "ár", "d", "c#1.x  "};
        return true;
    }
    if (table == "PrivateOrderBook" || table == "Saját ajánlatok ") {
        columns = {"ID", "WAI   ", "price", "note"};
        return true;
    }
    // This text is expected to come back as the refusal of the [hiányzik] case.
    why = "The table \"" + table + "\" does not exist.";
    return false;
}

// For an accepted text, values holds the expected bindings in the order of the "?" markers. For a
// refused one only the refusal is compared.
struct Case {
    const char* jet;
    const char* sqlite; // null: refused
    std::vector<std::string> values;
    const char* refusal = ""; // a part of the refusal's text
};

// A SELECT gets rowid as its first column and as the last sort key, so rows that compare equal
// still have a fixed order. Comparisons with a bound value and sorted columns carry COLLATE
// NOCASE, while LIKE and IS NULL don't.
TEST(Translation, JetTextBecomesQuotedNamesAndBoundValues)
{
    // The form of a number decides its type: 12.500000 is bound as a real, -2 as one integer with
    // its sign. A bare VarChar becomes VARCHAR(255). An INSERT without a column list names each
    // described column, ID included, so it needs four values for PrivateOrderBook. CREATE TABLE
    // [a"b] is accepted although Describe doesn't know that table. Positions in refusals count
    // from 1: "SELECT * FROM [t] WHERE " has 24 characters, so "lower" is at position 25.
    const Case cases[] = {
        {"SELECT * FROM [t]",
         "SELECT rowid, \"ID\", \"név\", \"ár\", \"d\", \"c#1.x  \" FROM \"t\" ORDER BY rowid",
         {}},
        {"SELECT [név] FROM [t] Order By [név]",
         "SELECT rowid, \"név\" FROM \"t\" ORDER BY \"név\" COLLATE NOCASE, rowid",
         {}},
        {"SELECT * FROM [t] WHERE [d] >= #2006-01-31 15:04:05# AND [ár] < 1.234560e+003 ORDER BY [d] DESC",
         "SELECT rowid, \"ID\", \"név\", \"ár\", \"d\", \"c#1.x  \" FROM \"t\" WHERE \"d\" >= ? COLLATE NOCASE AND "
         "\"ár\" < ? COLLATE NOCASE ORDER "
         "BY \"d\" COLLATE NOCASE DESC, rowid",
         {"d:2006-01-31 15:04:05", "r:1234.56"}},
        {"select [ID] from t where [ár] <= 12.500000 or [ár] > -2 and not [ár] = 0",
         "SELECT rowid, \"ID\" FROM \"t\" WHERE \"ár\" <= ? COLLATE NOCASE OR \"ár\" > ? COLLATE NOCASE AND NOT \"ár\" "
         "= ? COLLATE NOCASE ORDER BY rowid",
         {"r:12.5", "i:-2", "i:0"}},
        {"SELECT * FROM [t] WHERE ([név] <> 'a' OR [név] IS NULL) AND [d] IS NOT NULL",
         "SELECT rowid, \"ID\", \"név\", \"ár\", \"d\", \"c#1.x  \" FROM \"t\" WHERE (\"név\" <> ? COLLATE NOCASE OR "
         "\"név\" IS NULL) "
         "AND "
         "\"d\" IS NOT NULL ORDER BY rowid",
         {"'a'"}},
        {"SELECT [ID] FROM [t] WHERE [név] LIKE 'a!%%' ESCAPE '!' AND [név] NOT LIKE ?",
         "SELECT rowid, \"ID\" FROM \"t\" WHERE \"név\" LIKE ? ESCAPE ? AND \"név\" NOT LIKE ? ORDER BY rowid",
         {"'a!%%'", "'!'", "?1"}},
        {"SELECT [ID] FROM [t] WHERE [d] = #2006.01.31# OR [d] = #1/31/2006 3:04:05 PM# OR [d] = #2006.01.31. 08:00#",
         "SELECT rowid, \"ID\" FROM \"t\" WHERE \"d\" = ? COLLATE NOCASE OR \"d\" = ? COLLATE NOCASE OR \"d\" = ? "
         "COLLATE NOCASE ORDER BY rowid",
         {"d:2006-01-31 00:00:00", "d:2006-01-31 15:04:05", "d:2006-01-31 08:00:00"}},
        {"SELECT [c#1.x  ] FROM [t] WHERE [c#1.x  ] = ?",
         "SELECT rowid, \"c#1.x  \" FROM \"t\" WHERE \"c#1.x  \" = ? COLLATE NOCASE ORDER BY rowid",
         {"?1"}},
        // Values that would end a string, a statement or a name stay values.
        {"SELECT * FROM [t] WHERE [név] = 'O''Brien'' OR ''1''=''1'",
         "SELECT rowid, \"ID\", \"név\", \"ár\", \"d\", \"c#1.x  \" FROM \"t\" WHERE \"név\" = ? COLLATE NOCASE ORDER "
         "BY rowid",
         {"'O'Brien' OR '1'='1'"}},
        {"INSERT INTO [t] ([név], [ár]) VALUES ('x''; DROP TABLE t; --', 1.5)",
         "INSERT INTO \"t\" (\"név\", \"ár\") VALUES (?, ?)",
         {"'x'; DROP TABLE t; --'", "r:1.5"}},
        {"INSERT INTO [t] ([név]) VALUES ('a] FROM [t]')", "INSERT INTO \"t\" (\"név\") VALUES (?)", {"'a] FROM [t]'"}},
        {"INSERT INTO [Saját ajánlatok ] ([WAI   ],[price],[note]) VALUES ('árvíztűrő',#2006-01-31 10:00:00#,NULL)",
         "INSERT INTO \"Saját ajánlatok \" (\"WAI   \", \"price\", \"note\") VALUES (?, ?, ?)",
         {"'árvíztűrő'", "d:2006-01-31 10:00:00", "null"}},
        {"INSERT INTO PrivateOrderBook VALUES (?, ?, True, 'n');",
         "INSERT INTO \"PrivateOrderBook\" (\"ID\", \"WAI   \", \"price\", \"note\") VALUES (?, ?, ?, ?)",
         {"?1", "?2", "b:true", "'n'"}},
        {"DELETE FROM PrivateOrderBook WHERE ID = 12",
         "DELETE FROM \"PrivateOrderBook\" WHERE \"ID\" = ? COLLATE NOCASE",
         {"i:12"}},
        {"DELETE * FROM [t]", "DELETE FROM \"t\"", {}},
        {"Create Table PrivateOrderBook([ID] Long IDENTITY(1,1) Primary Key ,[WAI   ] VarChar,[price] Double,"
         "[when] DateTime,[text] Text,[long] LongText,[yes] Bit,[any],[ref] Long REFERENCES [Other] ([ID]))",
         "CREATE TABLE \"PrivateOrderBook\" (\"ID\" INTEGER PRIMARY KEY AUTOINCREMENT, \"WAI   \" VARCHAR(255), "
         "\"price\" "
         "DOUBLE, \"when\" DATETIME, \"text\" TEXT, \"long\" LONGTEXT, \"yes\" BIT, \"any\", \"ref\" LONG REFERENCES "
         "\"Other\" (\"ID\"))",
         {}},
        {"CREATE TABLE [a\"b] ([x\"y] VarChar(20) NOT NULL)",
         "CREATE TABLE \"a\"\"b\" (\"x\"\"y\" VARCHAR(20) NOT NULL)",
         {}},
        // Outside the dialect: refused, naming what is not understood.
        {"SELECT * FROM [t]; DELETE FROM [t]", nullptr, {}, "one statement per command"},
        {"SELECT * FROM [t] WHERE [ár] = 1 -- comment", nullptr, {}, "\"-\""},
        {"SELECT * FROM [t] WHERE [ár] = 1 UNION SELECT * FROM [t]", nullptr, {}, "\"UNION\""},
        {"DROP TABLE [t]", nullptr, {}, "\"DROP\""},
        {"UPDATE [t] SET [ár] = 1", nullptr, {}, "\"UPDATE\""},
        {"SELECT * FROM [t] WHERE [név] = \"x\"", nullptr, {}, "is not part of the statement language"},
        {"SELECT * FROM [t] WHERE [név] = 'open", nullptr, {}, "not closed"},
        {"SELECT * FROM [t] WHERE [nincs] = 1", nullptr, {}, "[nincs]"},
        {"SELECT * FROM [hiányzik]", nullptr, {}, "does not exist"},
        {"SELECT * FROM [t] WHERE [d] = #31.31.2006#", nullptr, {}, "not a date"},
        {"SELECT * FROM [t] WHERE lower([név]) = 'a'", nullptr, {}, "\"lower\" (position 25)"},
        {"SELECT * FROM [t] WHERE [név]", nullptr, {}, "a comparison"},
        {"SELECT * FROM [t] WHERE [ár] = 1e", nullptr, {}, "exponent"},
        {"CREATE TABLE x ([a] Long IDENTITY(5,2))", nullptr, {}, "IDENTITY(1,1)"},
        {"CREATE TABLE x ([a] Blob)", nullptr, {}, "not a column type"},
        {"INSERT INTO [t] ([név]) VALUES (1, 2)", nullptr, {}, "2 values for 1 columns"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.jet);
        jet::JetStatement statement;
        std::string why;
        // The case texts are UTF-8 and the translator takes UTF-16, so names such as [név] are
        // converted first.
        bool ok = jet::TranslateJet(win32::MultiByteToWide(c.jet, CP_UTF8), Describe, statement, why);
        if (!c.sqlite) {
            EXPECT_FALSE(ok);
            // Only a part of the message is compared, so its wording may change around the token
            // or phrase the case names.
            EXPECT_NE(why.find(c.refusal), std::string::npos) << why;
            continue;
        }
        // An unexpected refusal ends the whole test here, while a mismatch in the text or values
        // below lets the remaining cases run.
        ASSERT_TRUE(ok) << why;
        // Compared character by character, so a change of spacing or keyword case in the output
        // needs the expected texts changed too.
        EXPECT_EQ(statement.sql, c.sqlite);
        std::vector<std::string> values;
        for (const jet::BoundValue& v : statement.values)
            values.push_back(Shown(v));
        // The markers carry no numbers, so order is all that ties a value to its place; the
        // comparison covers order and count as well as content.
        EXPECT_EQ(values, c.values);
    }
}

// A parser that calls itself for each nested condition would use stack for each level, so the
// translator must stop at a depth limit and report it as an ordinary refusal.
TEST(Translation, DeepNestingIsRefusedRatherThanExhaustingTheStack)
{
    std::u16string text = u"SELECT * FROM [t] WHERE ";
    // Opens 100,000 levels and never closes them. The text is therefore malformed as well, and the
    // check for "shallower" makes sure that it was refused for its depth and not for a missing
    // parenthesis.
    for (int i = 0; i < 100000; ++i)
        text += u"NOT (";
    text += u"[ár] = 1";
    jet::JetStatement statement;
    std::string why;
    EXPECT_FALSE(jet::TranslateJet(text, Describe, statement, why));
    EXPECT_NE(why.find("shallower"), std::string::npos) << why;
}

} // namespace
