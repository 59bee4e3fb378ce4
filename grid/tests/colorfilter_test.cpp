// The value colour rules: which cell texts a rule matches, the counts that
// every sequence of setting, replacing and removing keeps exact, and the
// "FieldColorFilter" node through the registry by a grid's column names.
#include "memory_rowsets.h"

#include <gtest/gtest.h>
#include <matrel/colorfilter.h>
#include <matrel/matrel.h>
#include <matrel/sharedgrid.h>
#include <string>
#include <toolkit/persistent_tree.h>
#include <toolkit/ptn_strategy.h>
#include <vector>

namespace {

// In a rule the cell stands on the left of the operator and the rule's value on the right: value
// 10 with GT matches the cell 11 and not the cell 9.
constexpr DWORD LT = 0, EQ = 2, GT = 4;

// Every entry as "field:value,value(R)(C)", then the array's flag and counts.
std::string Shape(const CFieldColorFilterArray& rules)
{
    // One pass builds the text and recounts the flags from the rules themselves, so the stored
    // counts are compared with a fresh tally. The checks are non-fatal: after a mismatch the full
    // shape is still returned and compared by the caller.
    std::string text;
    for (INT_PTR i = 0; i < rules.GetSize(); ++i) {
        const CFieldColorFilter& entry = rules.GetAt(i);
        text += std::to_string(entry.m_wField) + ":";
        int rows = 0, columns = 0;
        for (int r = 0; r < entry.GetSize(); ++r) {
            CValueColorFilter rule = entry.GetAt(r);
            text += (r ? "," : "") + std::string(rule.GetValue()) + (rule.IsColorRow() ? "R" : "") +
                (rule.IsColorColumn() ? "C" : "");
            rows += rule.IsColorRow() ? 1 : 0;
            columns += rule.IsColorColumn() ? 1 : 0;
        }
        // Each entry's counts are checked against its rules here, so that
        // every step of a sequence proves them.
        EXPECT_EQ(entry.m_nRowFilters, rows) << text;
        EXPECT_EQ(entry.m_nColumnFilters, columns) << text;
        // The space closes each entry, so an entry that holds no rules still shows as "4: rules"
        // and an empty array starts straight with "none".
        text += " ";
    }
    // These two totals count fields, not rules. Two colour-row rules in field 4 give rows=1, and a
    // second field with one of its own gives rows=2.
    return text + (rules.m_bHasFilters ? "rules" : "none") + " rows=" + std::to_string(rules.m_nRowFields) +
        " columns=" + std::to_string(rules.m_nColumnFields);
}

} // namespace

// Each case puts one rule into a fresh field and asks for the match, so the only possible answers
// are index 0 and -1. The part after the loop uses two rules to show the order among them.
TEST(ColorRules, ARuleMatchesNumbersAsNumbersAndTextsByteByByte)
{
    struct Case {
        const char* value;
        DWORD op;
        const char* cell;
        bool matches;
    };
    // The pairs are chosen so that the wrong kind of comparison would give the other answer. As
    // text "9" sorts after "10", yet 9 must not pass GT 10; "abc" sorts after "10" too and must
    // not pass either. An empty cell passes LT 10 but not GT 10. Among texts "b" (0x62) is greater
    // than "B" (0x42), so case counts. The operators 7 and 5 match nothing, even on equal text.
    const Case cases[] = {
        {"10", GT, "9", false},     {"10", GT, "10", false},  {"10", GT, "11", true}, {"10", GT, "100", true},
        {"10", GT, "", false},      {"10", GT, "abc", false}, {"10", LT, "", true},   {"10", EQ, "10", true},
        {"10.5", LT, "9.25", true}, {"B", LT, "A", true},     {"B", LT, "b", false},  {"B", GT, "b", true},
        {"B", EQ, "B", true},       {"B", EQ, "b", false},    {"10", 7, "11", false}, {"abc", 5, "abc", false},
    };
    for (const Case& c : cases) {
        CFieldColorFilter field(3);
        field.SetValueColor(c.value, RGB(255, 0, 0), RGB(0, 0, 255), c.op, FALSE, FALSE);
        CValueColorFilter rule;
        EXPECT_EQ(field.FindMatch(c.cell, rule), c.matches ? 0 : -1) << c.value << " op " << c.op << " " << c.cell;
        if (c.matches) {
            EXPECT_EQ(rule.GetForegroundColor(), RGB(255, 0, 0));
        }
    }

    // The first rule that matches wins; a rule without a condition is equals.
    CFieldColorFilter field(3);
    field.SetValueColor("5", RGB(1, 1, 1), RGB(2, 2, 2), GT, FALSE, FALSE);
    // The cell 8 passes both rules, being above 5 and above 7. Only this second rule colours the
    // row, so the false IsColorRow below shows that the rule handed back is the first one.
    field.SetValueColor("7", RGB(3, 3, 3), RGB(4, 4, 4), GT, TRUE, FALSE);
    CValueColorFilter rule;
    EXPECT_EQ(field.FindMatch("8", rule), 0);
    EXPECT_EQ(rule.GetBackgroundColor(), RGB(2, 2, 2));
    EXPECT_FALSE(rule.IsColorRow());
    CValueColorFilter empty;
    EXPECT_EQ(empty.GetOp(), EQ);
    EXPECT_EQ(empty.GetValue(), "");
    EXPECT_TRUE(empty.Matches(""));
}

// Rule values are held in English notation whatever the user's language, while cells arrive as the
// user sees them. The same rule value must therefore work against either notation.
TEST(ColorRules, RuleValuesInEnglishMatchCellsInTheUsersNotation)
{
    vogtesting::TempRoots roots{"matrel-rules-language"};
    struct Case {
        LANGID language;
        const char* value;
        DWORD op;
        const char* cell;
        bool matches;
    };
    // The last case guards against reading a Hungarian cell as English: 10.25 would then be below
    // 10.5 and match. The Hungarian cells that do match carry a decimal comma.
    const Case cases[] = {
        {LANG_ENGLISH_US, "1234.5", GT, "1,234.75", true}, {LANG_ENGLISH_US, "1234.5", EQ, "1234.5", true},
        {LANG_HUNGARIAN_HU, "10.5", GT, "11,25", true},    {LANG_HUNGARIAN_HU, "10.5", EQ, "10,5", true},
        {LANG_HUNGARIAN_HU, "10.5", LT, "10.25", false},
    };
    for (const Case& c : cases) {
        // The language is switched before the formats and the shared grid are set up, and this
        // happens in each pass, so that no case works with the notation of the one before it.
        matrel_test::UseLanguage(c.language);
        InitLocaleFormats();
        CSharedGrid::Init();
        CFieldColorFilter field(1);
        field.SetValueColor(c.value, 0, 0, c.op, FALSE, FALSE);
        CValueColorFilter rule;
        // A non-fatal check, so that a failing case still reaches the Exit that pairs with this
        // pass's Init.
        EXPECT_EQ(field.FindMatch(c.cell, rule), c.matches ? 0 : -1) << c.language << " " << c.value << " " << c.cell;
        CSharedGrid::Exit();
    }
}

// All steps work on one array, so each expected shape is the sum of the steps before it. A step
// added in the middle changes the shapes that follow.
TEST(ColorRules, SettingReplacingAndRemovingKeepEveryCountExact)
{
    struct Step {
        bool set;
        WORD field;
        const char* value;
        BOOL row;
        BOOL column;
        const char* shape;
    };
    // A field leaves the row total only when its last colour-row rule goes. With 10R and 20R in
    // field 4, making 20 plain leaves the total at 2 (fields 4 and 7); making 10 plain as well
    // brings it down to 1.
    const Step steps[] = {
        {true, 4, "10", FALSE, FALSE, "4:10 rules rows=0 columns=0"},
        {true, 4, "20", FALSE, FALSE, "4:10,20 rules rows=0 columns=0"},
        // A field whose first colour-row rule comes after plain ones.
        {true, 4, "20", TRUE, FALSE, "4:10,20R rules rows=1 columns=0"},
        {true, 4, "10", TRUE, FALSE, "4:10R,20R rules rows=1 columns=0"},
        // Replacing a colour-row rule by another leaves the count as it was.
        {true, 4, "10", TRUE, FALSE, "4:10R,20R rules rows=1 columns=0"},
        {true, 7, "#ENTIRE COLUMN#", FALSE, TRUE, "4:10R,20R 7:#ENTIRE COLUMN#C rules rows=1 columns=1"},
        {true, 7, "x", TRUE, TRUE, "4:10R,20R 7:#ENTIRE COLUMN#C,xRC rules rows=2 columns=1"},
        {true, 4, "20", FALSE, FALSE, "4:10R,20 7:#ENTIRE COLUMN#C,xRC rules rows=2 columns=1"},
        {true, 4, "10", FALSE, FALSE, "4:10,20 7:#ENTIRE COLUMN#C,xRC rules rows=1 columns=1"},
        {false, 7, "x", FALSE, FALSE, "4:10,20 7:#ENTIRE COLUMN#C rules rows=0 columns=1"},
        {false, 7, "not there", FALSE, FALSE, "4:10,20 7:#ENTIRE COLUMN#C rules rows=0 columns=1"},
        {false, 9, "10", FALSE, FALSE, "4:10,20 7:#ENTIRE COLUMN#C rules rows=0 columns=1"},
        // Removing the last rule of a field removes its entry.
        {false, 7, "#ENTIRE COLUMN#", FALSE, FALSE, "4:10,20 rules rows=0 columns=0"},
        {false, 4, "10", FALSE, FALSE, "4:20 rules rows=0 columns=0"},
        // Removing the last entry clears the array's flag.
        {false, 4, "20", FALSE, FALSE, "none rows=0 columns=0"},
        {true, 2, "a", TRUE, FALSE, "2:aR rules rows=1 columns=0"},
    };
    CFieldColorFilterArray rules;
    for (const Step& s : steps) {
        if (s.set)
            rules.SetValueColor(s.field, s.value, RGB(9, 9, 9), RGB(8, 8, 8), EQ, s.row, s.column);
        else
            rules.RemoveValueColor(s.field, s.value);
        EXPECT_EQ(Shape(rules), s.shape) << (s.set ? "set " : "remove ") << s.field << " " << s.value;
    }
    // A replaced rule keeps its place.
    rules.SetValueColor(2, "b", 0, 0, EQ, FALSE, FALSE);
    // The value alone identifies a rule within its field. Setting "a" again with another operator
    // overwrites colours, operator and flags together instead of adding a second "a", and the lost
    // row flag takes the row total from 1 to 0.
    rules.SetValueColor(2, "a", RGB(1, 2, 3), 0, GT, FALSE, FALSE);
    CFieldColorFilter entry;
    ASSERT_EQ(rules.Find(2, entry), 0);
    CValueColorFilter rule;
    EXPECT_EQ(entry.FindValue("a", rule), 0);
    EXPECT_EQ(rule.GetOp(), GT);
    EXPECT_EQ(rule.GetForegroundColor(), RGB(1, 2, 3));
    EXPECT_EQ(Shape(rules), "2:a,b rules rows=0 columns=0");

    // The array now holds field 2 at index 0, field 5 at index 1 and field 6 at index 2. The
    // searches return the array index and hand the entry back through the second argument; the
    // column search from 2 finds nothing, because field 5 lies behind it.
    rules.SetValueColor(5, "x", 0, 0, EQ, FALSE, TRUE);
    rules.SetValueColor(6, "y", 0, 0, EQ, TRUE, FALSE);
    EXPECT_EQ(rules.FindNextRowFilter(0, entry), 2);
    EXPECT_EQ(entry.m_wField, 6);
    EXPECT_EQ(rules.FindNextColumnFilter(0, entry), 1);
    EXPECT_EQ(rules.FindNextColumnFilter(2, entry), -1);
    rules.RemoveAll();
    EXPECT_EQ(Shape(rules), "none rows=0 columns=0");
}

namespace {

// Puts a grid over a rowset held in memory with a single trade in it, so that rules can be saved
// and loaded against real column names. The column numbers are looked up from the grid, not fixed
// in the tests.
class RulesOverMemory : public matrel_test::MemoryRowsets {
protected:
    void SetUp() override
    {
        MemoryRowsets::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be asked
        // for here before the rowset is used.
        ASSERT_FALSE(HasFatalFailure());
        AddTrade(1, "FIRMA", 10.5, 1, 0);
        grid_.OnGridInitialUpdate();
        grid_.AttachRowset(Open());
        // The lookup by name comes after the rowset is attached, since the columns are the
        // rowset's.
        firm_ = static_cast<WORD>(grid_.FindFieldByName("firm"));
        price_ = static_cast<WORD>(grid_.FindFieldByName("price"));
    }
    void TearDown() override
    {
        // The grid lets go of its rowset before the base takes down what the rowset was opened
        // from.
        grid_.CloseRowset();
        MemoryRowsets::TearDown();
    }

    class Grid : public COLEMatrel {
    public:
        Grid() : COLEMatrel(nullptr, nullptr, FALSE) {}
        void ChangeLinkText() override {}
    } grid_;
    WORD firm_ = 0, price_ = 0;
};

} // namespace

// Saves three rules over two fields to the registry, reads them into another array and compares
// the shapes, then checks the empty case in both directions.
TEST_F(RulesOverMemory, TheRulesGoThroughTheRegistryAndComeBackByColumnName)
{
    const char* const key = "Software\\Marrowfield\\Workstation\\Tables\\Trades";
    CFieldColorFilterArray& rules = grid_.GetFieldColorFilters();
    rules.SetValueColor(firm_, "FIRMA", RGB(255, 0, 0), RGB(255, 255, 0), EQ, TRUE, FALSE);
    rules.SetValueColor(firm_, "#ENTIRE COLUMN#", RGB(0, 0, 255), RGB(200, 200, 200), EQ, FALSE, TRUE);
    rules.SetValueColor(price_, "10.5", RGB(0, 128, 0), RGB(255, 255, 255), GT, FALSE, FALSE);
    const std::string shape = Shape(rules);
    {
        // The block confines the saving factory, so the load below works with a second factory and
        // gets its values from the registry key alone.
        SECPTNFactory factory;
        SECPersistentTreeNode* root = factory.CreateNode("Trades");
        ASSERT_TRUE(rules.Save(root, &factory, &grid_));
        SECPersistentTreeNode* rule =
            root->FindChildNode("FieldColorFilter")->FindChildNode("FieldColor-0")->FindChildNode("ValueColor-1");
        ASSERT_NE(rule, nullptr);
        // The fallback -1 is a value no RGB colour gives, so a missing entry cannot pass for a
        // stored one.
        EXPECT_EQ(rule->GetIntValue("BackgroundColor", -1), static_cast<LONG>(RGB(200, 200, 200)));
        EXPECT_EQ(rule->GetBoolValue("ColorColumn", FALSE), TRUE);
        // The condition names its column by text, not by number; that is why both Save and Load
        // are given the grid.
        EXPECT_EQ(rule->FindChildNode("Filter")->FindChildNode("Or-0")->FindChildNode("Entry-0")->GetStringValue(
                      "Column", ""),
                  "firm");
        SECPTNStrategyRegistry strategy(key, HKEY_CURRENT_USER);
        ASSERT_TRUE(root->Save(strategy));
    }
    SECPTNFactory factory;
    SECPersistentTreeNode* root = factory.CreateNode("Trades");
    SECPTNStrategyRegistry strategy(key, HKEY_CURRENT_USER);
    ASSERT_TRUE(root->Load(strategy));
    CFieldColorFilterArray loaded;
    // This rule must be gone after the load: Load replaces the array's contents and doesn't merge
    // into them.
    loaded.SetValueColor(1, "replaced by the load", 0, 0, EQ, TRUE, TRUE);
    ASSERT_TRUE(loaded.Load(root, &grid_));
    EXPECT_EQ(Shape(loaded), shape);
    CFieldColorFilter entry;
    ASSERT_EQ(loaded.Find(price_, entry), 1);
    CValueColorFilter rule;
    // The operator survived the trip as well: 11 is above 10.5, whereas under equals it would not
    // match.
    ASSERT_EQ(entry.FindMatch("11", rule), 0);
    EXPECT_EQ(rule.GetForegroundColor(), RGB(0, 128, 0));

    // Nothing is written without rules, and a tree without the node loads
    // none.
    CFieldColorFilterArray none;
    SECPersistentTreeNode* bare = factory.CreateNode("Bare");
    ASSERT_TRUE(none.Save(bare, &factory, &grid_));
    EXPECT_EQ(bare->GetChildCount(), 0);
    ASSERT_TRUE(loaded.Load(bare, &grid_));
    EXPECT_EQ(Shape(loaded), "none rows=0 columns=0");
}

TEST_F(RulesOverMemory, LoadingStopsAtTheFirstMissingNumberAndSkipsWhatCannotBeRead)
{
    SECPTNFactory factory;
    SECPersistentTreeNode* root = factory.CreateNode("Trades");
    SECPersistentTreeNode* node = factory.CreateNode("FieldColorFilter", root);
    // Writes one rule node as Save lays it out, with the value kept inside a filter condition.
    // With colours set it leaves out the background and stores text where a flag belongs; without
    // them it stores the condition alone.
    auto rule = [&](SECPersistentTreeNode* field, const char* name, const char* value, bool colours) {
        SECPersistentTreeNode* r = factory.CreateNode(name, field);
        if (colours) {
            r->SetIntValue("ForegroundColor", static_cast<LONG>(RGB(1, 2, 3)));
            r->SetBoolValue("ColorRow", TRUE);
            r->SetStringValue("ColorColumn", "not a number");
        }
        CFilterArray filter;
        CFilterEntry condition(static_cast<short>(firm_), EQ, value, 0);
        filter.And(condition);
        ASSERT_TRUE(filter.Save(r, &factory, &grid_));
    };
    SECPersistentTreeNode* first = factory.CreateNode("FieldColor-0", node);
    first->SetIntValue("FieldId", firm_);
    rule(first, "ValueColor-0", "A", true);
    rule(first, "ValueColor-1", "B", false);
    // Number 2 is missing, so reading this field's rules ends after number 1.
    rule(first, "ValueColor-3", "after a gap", false);
    // An entry without its field is skipped, and the next one still read.
    SECPersistentTreeNode* unnamed = factory.CreateNode("FieldColor-1", node);
    rule(unnamed, "ValueColor-0", "lost", false);
    SECPersistentTreeNode* third = factory.CreateNode("FieldColor-2", node);
    // This entry has a field but no rules. It is kept, and shows as the price field with nothing
    // after its colon.
    third->SetIntValue("FieldId", price_);
    // After a gap in the entries nothing more is read.
    SECPersistentTreeNode* late = factory.CreateNode("FieldColor-4", node);
    late->SetIntValue("FieldId", 6);
    rule(late, "ValueColor-0", "late", false);

    CFieldColorFilterArray loaded;
    ASSERT_TRUE(loaded.Load(root, &grid_));
    const std::string firm = std::to_string(firm_), price = std::to_string(price_);
    // Of the texts stored, only A and B come back: "after a gap" and "late" lie behind missing
    // numbers, and "lost" sits in the entry without a field. The one row field is the firm's, from
    // rule A.
    EXPECT_EQ(Shape(loaded), firm + ":AR,B " + price + ": rules rows=1 columns=0");
    CFieldColorFilter entry;
    ASSERT_EQ(loaded.Find(firm_, entry), 0);
    CValueColorFilter a = entry.GetAt(0), b = entry.GetAt(1);
    EXPECT_EQ(a.GetForegroundColor(), RGB(1, 2, 3));
    EXPECT_EQ(a.GetBackgroundColor(), RGB(255, 255, 255)) << "what is not stored keeps its default";
    EXPECT_FALSE(a.IsColorColumn()) << "what cannot be read keeps its default";
    EXPECT_EQ(b.GetForegroundColor(), RGB(0, 0, 0));
}
