// Parsing and writing initialisation strings.
#include <oledb/initstring.h>

#include <gtest/gtest.h>

namespace {

using oledb::InitEntries;

// Parsing is checked with a table of texts, where nullopt marks one that must be refused.
// Formatting is checked by parsing its result again, and the filter for secrets with keys that
// only look alike. Entries are compared as whole lists, so a lost, added or reordered entry fails
// as well.
TEST(OleDbInitString, ParsesKeysValuesAndQuotes)
{
    struct Case {
        const char* text;
        std::optional<InitEntries> expected;
    } cases[] = {
        {"Provider=VogData.Provider.1;Data Source=Exchange",
         InitEntries{{"Provider", "VogData.Provider.1"}, {"Data Source", "Exchange"}}},
        {" User ID = trader ; Prompt=NoPrompt; ", InitEntries{{"User ID", "trader"}, {"Prompt", "NoPrompt"}}},
        {"Extended Properties=\"Sep=.;Role=x\";Location=a",
         InitEntries{{"Extended Properties", "Sep=.;Role=x"}, {"Location", "a"}}},
        {"Data Source='it''s';", InitEntries{{"Data Source", "it's"}}},
        {"Data Source=\"say \"\"hi\"\"\"", InitEntries{{"Data Source", "say \"hi\""}}},
        {"Data Source=", InitEntries{{"Data Source", ""}}},
        {"", InitEntries{}},
        {";;", InitEntries{}},
        {"Provider", std::nullopt},
        {"=value", std::nullopt},
        {"Data Source=\"open", std::nullopt},
        {"Data Source=\"closed\" trailing", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(oledb::ParseInitString(c.text), c.expected);
    }
}

TEST(OleDbInitString, WrittenStringsParseBack)
{
    // Each value but the first is awkward to write: a separator with double quotes, outer spaces
    // that parsing trims from unquoted text, an apostrophe, and nothing at all.
    InitEntries entries{{"Provider", "VogData.Provider.1"},
                        {"Extended Properties", "Sep=.;Role=\"x\""},
                        {"Data Source", " padded "},
                        {"User ID", "it's"},
                        {"Location", ""}};
    std::string text = oledb::FormatInitString(entries);
    // Searching backwards from position 0 can match only at the very start, so 0 means that the
    // text begins with the provider.
    EXPECT_EQ(text.rfind("Provider=VogData.Provider.1;", 0), 0u);
    EXPECT_EQ(oledb::ParseInitString(text), entries);
}

// What is stored or shown again keeps every entry but the secrets.
TEST(OleDbInitString, SecretsAreLeftOutAndNothingElse)
{
    // Keys match in any letter case, with a space inside or as part of a longer key. Only keys
    // count: the value "Password" under Data Source stays.
    InitEntries entries{{"Provider", "VogTest.Provider.1"},
                        {"Password", "a"},
                        {"User ID", "trader"},
                        {"pwd", "b"},
                        {"Jet OLEDB:Database Password", "c"},
                        {"Jet OLEDB:New Database Password", "d"},
                        {"PASS WORD", "e"},
                        {"Persist Security Info", "False"},
                        {"Data Source", "Password"}};
    InitEntries kept{{"Provider", "VogTest.Provider.1"},
                     {"User ID", "trader"},
                     {"Persist Security Info", "False"},
                     {"Data Source", "Password"}};
    EXPECT_EQ(oledb::WithoutSecrets(entries), kept);
}

} // namespace
