// The filter matrix: where conditions go, how link conditions replace and
// leave, the queries, and the "Filter" node written to and read back from
// the registry in the mixin flavour.
#include <matrel/filter.h>

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <toolkit/persistent_tree.h>
#include <toolkit/ptn_strategy.h>
#include <vector>
#include <vogtesting/temp_roots.h>

namespace {

using Matrix = std::vector<std::string>;

// One alternative as text: its slots in position order, "." for a free slot,
// else the field, the operator and the value, "*" before a link condition.
Matrix Shape(const CFilterArray& filter)
{
    // The table is indexed by m_dwCompareOp itself, so its order has to follow the operators'
    // numbers: 2 prints as "=", 5 as "^" and 8 as nothing.
    static const char* const ops[] = {"<", "<=", "=", ">=", ">", "^", "~", "!=", "", "!^", "!~"};
    Matrix rows;
    for (int r = 0; r < filter.GetRowCount(); ++r) {
        std::string row;
        for (INT_PTR p = 0; p < filter.GetAt(r).GetSize(); ++p) {
            const CFilterEntry& e = filter.GetAt(r).GetAt(p);
            // Each slot prints at least one character, so an empty row can only mean the first
            // slot, which gets no space before it.
            if (!row.empty())
                row += ' ';
            // A free slot still prints, so a condition's place in the text is its position in the
            // filter: in ". 2<3" field 2 stands at position 1.
            if (!e.IsUsed()) {
                row += '.';
                continue;
            }
            row +=
                (e.m_bLink ? "*" : "") + std::to_string(e.m_nField) + ops[e.m_dwCompareOp] + e.m_strValue.GetString();
        }
        rows.push_back(row);
    }
    return rows;
}

// A link of 1 makes a link condition, which the filter places and replaces by other rules than a
// user's condition.
CFilterEntry Cond(short field, unsigned long op, const char* value, int link = 0)
{
    return CFilterEntry(field, op, value, link);
}

// These three take the entry by value, so a case can pass the temporary that Cond returns while
// the filter is handed a named object.
void And(CFilterArray& f, CFilterEntry e) { f.And(e); }
void Or(CFilterArray& f, CFilterEntry e) { f.Or(e); }
void AndAll(CFilterArray& f, CFilterEntry e) { f.AndAll(e); }

// These numbers are also indexes into the table in Shape: EQ prints as "=" and BEGINSWITH as "^".
constexpr unsigned long LT = 0, LE = 1, EQ = 2, GE = 3, GT = 4, BEGINSWITH = 5;

// An object with named columns for Save and Load to look names up in. A condition's field number
// is the column's place counted from 1: with {"firmId", "price"} field 2 is price.
class TestMixin : public NonOLEMatrelMixin {
public:
    explicit TestMixin(std::vector<const char*> names)
    {
        for (const char* name : names) {
            CGridColumnInfo info;
            info.m_strName = name;
            columns_.Add(info);
        }
    }
    CGridColumnList GetColumns() override { return columns_; }

private:
    CGridColumnList columns_;
};

} // namespace

// Each case fills a new filter and compares the whole matrix, free slots included. A user's And
// goes into the last alternative and Or starts another; a field reuses the position it has, and
// places without a condition become free slots.
TEST(Filter, ConditionsTakeTheirFieldsPositionsAndLinkConditionsReplace)
{
    struct Case {
        const char* what;
        std::function<void(CFilterArray&)> build;
        Matrix shape;
    };
    const Case cases[] = {
        {"one And on an empty filter", [](CFilterArray& f) { And(f, Cond(1, EQ, "A")); }, {"1=A"}},
        {"And on another field adds a position",
         [](CFilterArray& f) {
             And(f, Cond(1, EQ, "A"));
             And(f, Cond(2, GT, "5"));
         },
         {"1=A 2>5"}},
        {"a range on one field takes two positions",
         [](CFilterArray& f) {
             // Field 3 already fills its position in this alternative, so the second condition
             // cannot share it and gets position 1.
             And(f, Cond(3, GE, "10"));
             And(f, Cond(3, LE, "20"));
         },
         {"3>=10 3<=20"}},
        {"Or joins the position an earlier alternative uses for its field",
         [](CFilterArray& f) {
             // Field 2 sits at position 1 in the first alternative, so the Or puts its condition
             // there too and leaves position 0 free.
             And(f, Cond(1, EQ, "A"));
             And(f, Cond(2, GT, "5"));
             Or(f, Cond(2, LT, "3"));
         },
         {"1=A 2>5", ". 2<3"}},
        {"Or of a new field adds a position to every alternative",
         [](CFilterArray& f) {
             // Field 4 has no position yet. It gets position 1, and the first alternative grows by
             // a free slot to stay as long as the second.
             And(f, Cond(1, EQ, "A"));
             Or(f, Cond(4, BEGINSWITH, "X"));
         },
         {"1=A .", ". 4^X"}},
        {"AndAll puts the condition into every alternative",
         [](CFilterArray& f) {
             // The And and the two Ors make three alternatives before AndAll runs, so 2=7 has to
             // appear three times.
             And(f, Cond(1, EQ, "A"));
             Or(f, Cond(1, EQ, "B"));
             Or(f, Cond(1, EQ, "C"));
             AndAll(f, Cond(2, EQ, "7"));
         },
         {"1=A 2=7", "1=B 2=7", "1=C 2=7"}},
        {"AndAll of a link condition overwrites the link condition of its field",
         [](CFilterArray& f) {
             // The second AndAll finds field 5 already linked and overwrites it in place, where a
             // user's condition on a field in use would take a further position.
             And(f, Cond(1, EQ, "A"));
             Or(f, Cond(1, EQ, "B"));
             AndAll(f, Cond(5, EQ, "old", 1));
             AndAll(f, Cond(5, EQ, "new", 1));
         },
         {"1=A *5=new", "1=B *5=new"}},
        {"And of a link condition on a linked field changes it everywhere",
         [](CFilterArray& f) {
             // Once AndAll has linked field 5 in both alternatives, neither And nor Or acts on one
             // alternative: each replaces the link condition in both, and the Or adds no third
             // alternative.
             And(f, Cond(1, EQ, "A"));
             Or(f, Cond(1, EQ, "B"));
             AndAll(f, Cond(5, EQ, "old", 1));
             And(f, Cond(5, EQ, "new", 1));
             Or(f, Cond(5, EQ, "newer", 1));
         },
         {"1=A *5=newer", "1=B *5=newer"}},
        {"AndAll on an empty filter creates the alternative",
         [](CFilterArray& f) { AndAll(f, Cond(1, EQ, "A")); },
         {"1=A"}},
    };
    for (const Case& c : cases) {
        CFilterArray filter;
        c.build(filter);
        EXPECT_EQ(Shape(filter), c.shape) << c.what;
        // Equal lengths are what let one position number stand for the same column of the matrix
        // in every alternative.
        for (int r = 0; r < filter.GetRowCount(); ++r)
            EXPECT_EQ(filter.GetAt(r).GetSize(), filter.GetColCount()) << c.what << ": every alternative alike";
    }
}

// The return value tells whether a link condition was freed, not whether the filter changed: the
// case of free slots expects FALSE although the filter ends up empty.
TEST(Filter, ChangeLinksFreesLinkConditionsAndEmptiesAFilterLeftWithout)
{
    struct Case {
        const char* what;
        std::function<void(CFilterArray&)> build;
        BOOL changed;
        Matrix shape;
    };
    const Case cases[] = {
        {"only link conditions", [](CFilterArray& f) { AndAll(f, Cond(5, EQ, "x", 1)); }, TRUE, {}},
        {"user and link conditions",
         [](CFilterArray& f) {
             // The user's condition keeps the alternative alive, so the link condition's slot
             // stays behind as a free one and the positions do not shift.
             And(f, Cond(1, EQ, "A"));
             AndAll(f, Cond(5, EQ, "x", 1));
         },
         TRUE,
         {"1=A ."}},
        {"no link conditions", [](CFilterArray& f) { And(f, Cond(1, EQ, "A")); }, FALSE, {"1=A"}},
        {"free slots only",
         [](CFilterArray& f) {
             // Assigning a default entry is how these tests free a slot. The alternative then
             // holds no condition, and ChangeLinks drops it without having met a link.
             And(f, Cond(1, EQ, "A"));
             f.ElementAt(0).ElementAt(0) = CFilterEntry();
         },
         FALSE,
         {}},
        {"nothing at all", [](CFilterArray&) {}, FALSE, {}},
    };
    for (const Case& c : cases) {
        CFilterArray filter;
        c.build(filter);
        EXPECT_EQ(filter.ChangeLinks(), c.changed) << c.what;
        EXPECT_EQ(Shape(filter), c.shape) << c.what;
        EXPECT_EQ(filter.IsFiltered() != 0, !c.shape.empty()) << c.what;
    }
}

TEST(Filter, QueriesCopiesAndTheCaseFlag)
{
    CFilterArray filter;
    EXPECT_EQ(filter.FindFieldPos(1), -1) << "no alternative";
    EXPECT_EQ(filter.GetCaseSensitiveValue(), 0x2000);
    // Fields 7, -3 and 9 get positions 0, 1 and 2 in the order they arrive; the last Or finds
    // field 7 at position 0 again. The queries below rely on this layout.
    And(filter, Cond(7, EQ, "first"));
    And(filter, Cond(-3, EQ, "negative"));
    Or(filter, Cond(9, EQ, "second"));
    Or(filter, Cond(7, EQ, "Second"));
    EXPECT_EQ(Shape(filter), (Matrix{"7=first -3=negative .", ". . 9=second", "7=Second . ."}));
    EXPECT_EQ(filter.FindFieldPos(7), 0);
    EXPECT_EQ(filter.FindFieldPos(9), -1) << "the first alternative only";
    // 0xFFFD is 65533, which as a signed 16-bit number is -3, the field at position 1.
    EXPECT_EQ(filter.FindFieldPos(0xFFFD), 1) << "fields compare as signed 16-bit numbers";
    // The search runs down position 0 through the alternatives: "first", a free slot, then
    // "Second" in alternative 2.
    EXPECT_EQ(filter.FindStringInPos(0, "Second"), 2);
    EXPECT_EQ(filter.FindStringInPos(0, "second"), -1) << "values compare exactly";
    EXPECT_EQ(filter.FindStringInPos(-1, "first"), -1);
    EXPECT_TRUE(filter.IsValue(1, 2, "second"));
    EXPECT_FALSE(filter.IsValue(1, 0, "")) << "a free slot holds no value";
    // Position 2 is free in alternatives 0 and 2, so the answer is alternative 1, which holds
    // 9=second.
    EXPECT_EQ(filter.GetValidFieldPtr(2), 1);
    EXPECT_TRUE(filter.IsNormalFiltered());

    // Alternative 2 still has field 7 at position 0, but FindFieldPos looks at the first
    // alternative, where the slot is now free.
    filter.ElementAt(0).ElementAt(0) = CFilterEntry();
    EXPECT_EQ(filter.FindFieldPos(7), -1) << "free slots are ignored";

    filter.SetCaseSensitive(TRUE);
    CFilterArray copy(filter);
    EXPECT_EQ(Shape(copy), Shape(filter));
    EXPECT_EQ(copy.GetCaseSensitiveValue(), 0x1000);
    CFilterArray assigned;
    assigned = filter;
    // Assigning a filter to itself must not empty it before its entries are copied.
    assigned = assigned;
    EXPECT_EQ(Shape(assigned), Shape(filter));
    EXPECT_EQ(assigned.m_lCaseSensitive, 0x1000);
    // A copy that shared its alternatives with the source would change both filters here, and the
    // two shapes would still match.
    And(copy, Cond(1, EQ, "only in the copy"));
    EXPECT_NE(Shape(copy), Shape(filter)) << "copies share nothing";

    CFilterArray links;
    AndAll(links, Cond(5, EQ, "x", 1));
    EXPECT_FALSE(links.IsNormalFiltered());
}

TEST(Filter, TheFilterNodeRoundTripsThroughTheRegistryByColumnName)
{
    // Declared first, so it is destroyed last, after the factories and strategies below.
    vogtesting::TempRoots roots{"matrel-filter"};
    const char* const key = "Software\\Marrowfield\\Workstation\\Workspaces\\Filter";
    TestMixin view({"firmId", "price", "side"});
    CFilterArray filter;
    // Fields 1 to 3 are firmId, price and side; 9 lies beyond the list, so Save has no column name
    // to write for it.
    And(filter, Cond(1, EQ, "F1"));
    And(filter, Cond(2, GE, "10.5"));
    Or(filter, Cond(3, EQ, "B", 1));
    And(filter, Cond(9, EQ, "no such column"));
    // Or needs a condition to start an alternative. Freeing its slot afterwards leaves a third
    // alternative of nothing but free slots.
    Or(filter, Cond(1, EQ, "placeholder"));
    filter.ElementAt(2).ElementAt(0) = CFilterEntry();
    ASSERT_EQ(Shape(filter), (Matrix{"1=F1 2>=10.5 . .", ". . *3=B 9=no such column", ". . . ."}));
    {
        // This factory and its tree end with the block, so the second half can get the conditions
        // only through the registry key.
        SECPTNFactory factory;
        SECPersistentTreeNode* root = factory.CreateNode("View");
        EXPECT_TRUE(filter.Save(root, &factory, &view));
        SECPersistentTreeNode* saved = root->FindChildNode("Filter");
        ASSERT_NE(saved, nullptr);
        ASSERT_NE(saved->FindChildNode("Or-1"), nullptr);
        EXPECT_EQ(saved->FindChildNode("Or-1")->GetChildCount(), 1) << "no node for a field outside the list";
        ASSERT_NE(saved->FindChildNode("Or-2"), nullptr) << "an alternative of free slots is written";
        EXPECT_EQ(saved->FindChildNode("Or-2")->GetChildCount(), 0);
        SECPersistentTreeNode* entry = saved->FindChildNode("Or-0")->FindChildNode("Entry-1");
        ASSERT_NE(entry, nullptr);
        // The fallbacks here, "", -1 and TRUE, all differ from the expected values, so a value
        // that was never written fails the check.
        EXPECT_EQ(entry->GetStringValue("Column", ""), "price");
        EXPECT_EQ(entry->GetIntValue("CompareOp", -1), 3);
        EXPECT_EQ(entry->GetStringValue("Value", ""), "10.5");
        EXPECT_EQ(entry->GetBoolValue("Link", TRUE), FALSE);
        SECPTNStrategyRegistry strategy(key, HKEY_CURRENT_USER);
        ASSERT_TRUE(root->Save(strategy));
    }
    SECPTNFactory factory;
    SECPersistentTreeNode* root = factory.CreateNode("View");
    SECPTNStrategyRegistry strategy(key, HKEY_CURRENT_USER);
    // The tree has to be filled from the registry first, because CFilterArray::Load reads nodes
    // and not the registry.
    ASSERT_TRUE(root->Load(strategy));
    CFilterArray loaded;
    // The old condition must vanish in the load while the case flag set next must survive it.
    And(loaded, Cond(1, EQ, "replaced by the load"));
    loaded.SetCaseSensitive(TRUE);
    EXPECT_TRUE(loaded.Load(root, &view));
    // Field 9 was never written, so three positions remain instead of four, and the Or-2 node
    // without entries brings back no alternative.
    EXPECT_EQ(Shape(loaded), (Matrix{"1=F1 2>=10.5 .", ". . *3=B"})) << "positions from the placement rule";
    EXPECT_EQ(loaded.m_lCaseSensitive, 0x1000) << "the case flag is not stored";
}

TEST(Filter, LoadingSkipsWhatCannotBeReadAndKeepsAlternativesApart)
{
    TestMixin view({"firmId", "price"});
    SECPTNFactory factory;
    // Writes one entry node with the four values Load expects; withLink false leaves out Link to
    // make an entry that cannot be read.
    auto entry = [&](SECPersistentTreeNode* alternative, const char* name, const char* column, LONG op,
                     const char* value, bool withLink = true) {
        SECPersistentTreeNode* node = factory.CreateNode(name, alternative);
        node->SetStringValue("Column", column);
        node->SetIntValue("CompareOp", op);
        node->SetStringValue("Value", value);
        if (withLink)
            node->SetBoolValue("Link", FALSE);
    };
    SECPersistentTreeNode* root = factory.CreateNode("View");
    SECPersistentTreeNode* filter = factory.CreateNode("Filter", root);
    // Entries 1 and 2 are skipped and reading goes on to Entry-3. Entry-4 does not exist, which
    // ends the alternative, so Entry-5 is not reached.
    SECPersistentTreeNode* or0 = factory.CreateNode("Or-0", filter);
    entry(or0, "Entry-0", "firmId", EQ, "F1");
    entry(or0, "Entry-1", "price", GT, "1", false);
    entry(or0, "Entry-2", "gone", EQ, "x");
    entry(or0, "Entry-3", "price", LT, "9");
    entry(or0, "Entry-5", "price", LT, "beyond a gap");
    // With Entry-0 skipped, Entry-1 has to start the new alternative; otherwise F2 would be added
    // to the first one.
    SECPersistentTreeNode* or1 = factory.CreateNode("Or-1", filter);
    entry(or1, "Entry-0", "gone", EQ, "skipped");
    entry(or1, "Entry-1", "firmId", EQ, "F2");
    entry(or1, "Entry-2", "price", GE, "5");
    // There is no Or-2, so reading stops before this node.
    SECPersistentTreeNode* or3 = factory.CreateNode("Or-3", filter);
    entry(or3, "Entry-0", "firmId", EQ, "beyond a gap");

    CFilterArray loaded;
    EXPECT_TRUE(loaded.Load(root, &view));
    EXPECT_EQ(Shape(loaded), (Matrix{"1=F1 2<9", "1=F2 2>=5"}))
        << "an entry without Link and one whose column is gone are skipped; the second alternative "
           "stays an alternative of its own although its entry 0 was skipped";

    // A missing "Filter" node counts as success, and the condition set here is gone all the same.
    CFilterArray untouched;
    And(untouched, Cond(1, EQ, "A"));
    EXPECT_TRUE(untouched.Load(factory.CreateNode("NoFilter"), &view));
    EXPECT_EQ(untouched.GetRowCount(), 0) << "loading empties the filter first";
}

TEST(Filter, MixinAndSortKeysHoldTheirValues)
{
    TestMixin view({"a"});
    EXPECT_EQ(view.GetFilter().GetRowCount(), 0);
    EXPECT_EQ(view.GetFilter().GetCaseSensitiveValue(), 0x2000);
    CFilterArray filter;
    And(filter, Cond(1, EQ, "x"));
    view.SetFilter(filter);
    // The copy constructor has to bring the filter along with the columns.
    TestMixin copy(view);
    EXPECT_EQ(Shape(copy.GetFilter()), (Matrix{"1=x"}));

    CSortArray sort;
    // The arguments are field and order; different values in both show that the copies keep each
    // entry's members and the sequence of the keys.
    CSortEntry descending(3, 1), ascending(1, 0);
    sort.Add(descending);
    sort.Add(ascending);
    CSortArray copied(sort);
    ASSERT_EQ(copied.GetSize(), 2);
    EXPECT_EQ(copied[0].m_nField, 3);
    EXPECT_EQ(copied[0].m_dwOrder, 1u);
    CSortEntry assigned;
    assigned = copied[1];
    EXPECT_EQ(assigned.m_nField, 1);
}
