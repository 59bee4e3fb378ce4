// The catalogue built from the protocol's descriptors, without a connection:
// which reply types are tables, their columns, keys, flags and descriptions,
// and the enumeration system tables.
#include "tablemgr.h"
#include "tables.h"

#include <gtest/gtest.h>

#include <vogmsg/VOG.h>
#include <vogmsg/VOGFIRM.h>

#include <climits>
#include <functional>
#include <map>
#include <set>
#include <sstream>

namespace vogprovider {
namespace {

// Only the resolved type is wanted here; the column mapping that ResolveType also reports is
// dropped.
const AsnTypeDesc* Base(const AsnTypeDesc* d)
{
    const CTypeMapping* mapping = nullptr;
    return ResolveType(d, &mapping);
}

// Looks one level down and returns the member's type as declared, possibly still an alias, so
// callers resolve it again before looking at its kind. The member list ends at an entry with a
// null name. A type that is no SEQUENCE, or a name it lacks, gives null.
const AsnTypeDesc* MemberType(const AsnTypeDesc* record, const std::string& name)
{
    record = Base(record);
    if (!record || record->type != AsnTypeDesc::SEQUENCE)
        return nullptr;
    for (const AsnSe_MemberDesc* m = static_cast<const AsnSe_TypeDesc*>(record)->members; m->name; ++m)
        if (name == m->name)
            return m->desc;
    return nullptr;
}

// Whether a column name is the full member path of a leaf of record (or a
// named bit of a BIT STRING member after "#").
bool NamesLeaf(const AsnTypeDesc* record, const std::string& column)
{
    // "dynamics.orderMethods#limit" splits into the path "dynamics.orderMethods" and the bit
    // "limit". Without a "#", find gives npos and substr keeps the whole name.
    const size_t hash = column.find('#');
    std::stringstream parts(column.substr(0, hash));
    std::string part;
    const AsnTypeDesc* at = record;
    while (std::getline(parts, part, '.'))
        if (!(at = MemberType(at, part)))
            return false;
    const CTypeMapping* mapping = nullptr;
    const AsnTypeDesc* leaf = ResolveType(at, &mapping);
    // A plain column must end at a type that maps to exactly one column, so a path that stops at a
    // group of several members does not pass.
    if (hash == std::string::npos)
        return mapping && mapping->GetColumnCount() == 1;
    if (!leaf || leaf->type != AsnTypeDesc::BIT_STRING)
        return false;
    for (const AsnNameDesc* n = leaf->getnames(); n && n->name; ++n)
        if (column.substr(hash + 1) == n->name)
            return true;
    return false;
}

// GoogleTest constructs a new fixture for each test, so every test gets its own manager with a
// freshly built catalogue and none sees another's changes.
class CatalogueTest : public ::testing::Test {
protected:
    void SetUp() override { mgr.BuildCatalogue(); }
    CTableMeta& Table(const std::string& name)
    {
        CTableMeta* t = mgr.FindTable(name);
        EXPECT_NE(t, nullptr) << name;
        return *t;
    }
    const CColumnDef* Column(const std::string& table, const std::string& column)
    {
        CTableMeta& t = Table(table);
        for (size_t i = 0; i < t.GetColumnCount(); ++i)
            if (t.GetColumn(i).name == column)
                return &t.GetColumn(i);
        // ASSERT macros need a void function, so the failure is only recorded here and null
        // returned. Callers therefore assert on the pointer before they use it.
        ADD_FAILURE() << "no " << column << " in " << table;
        return nullptr;
    }
    CTableMgr mgr;
};

// The reply types that are no tables: streams numbered by a sequence number
// or single answers (no sequence context first), rows with lists, and
// single queries whose request names the row instead of a context.
const std::set<std::string> kNotTables = {"VogDepAccRep",
                                          "VogHoldingChangeRep",
                                          "VogIndexRep",
                                          "VogIndexValRep",
                                          "VogSysTimeRep",
                                          "VogNegDealSingleRep",
                                          "VogNewsRep",
                                          "VogOrderSingleRep",
                                          "VogOrderbookByPriceRep",
                                          "VogPrimaryAuctionAllocInitRep",
                                          "VogSecBoardSnapshotRep",
                                          "VogTradeSingleRep",
                                          "VogTrdAccDetailsRep",
                                          "VogMktSummByPriceChangeRep",
                                          "VogMktSummByFirmChangeRep",
                                          "VogMktSummByUserChangeRep",
                                          "VogPrimaryAuctionAllocRep",
                                          "VogSecBoardConvertPriceYieldRep",
                                          "VogSecBoardConvertYieldPriceRep",
                                          "VogExternalMsgRep"};

// Runs through the alternatives of the query reply and demands one of two outcomes for each:
// listed in kNotTables and not found, or found as a table with sound columns. A new reply type in
// the protocol thus fails here until it is a table or is added to the list.
TEST_F(CatalogueTest, EveryKeyedReplyTypeIsATableWithFullPathColumns)
{
    size_t tables = 0;
    for (const AsnChoiceMemberDesc* m = Vog::VogQueryRep::_desc.members; m->name; ++m) {
        // Alternatives with choice id 0 are left out of both outcomes.
        if (m->choiceId == 0)
            continue;
        CTableMeta* t = mgr.FindTable(m->desc->name);
        if (kNotTables.count(m->desc->name)) {
            EXPECT_EQ(t, nullptr) << m->desc->name;
            continue;
        }
        // This stops the test because t is used below, while the column checks only record, so one
        // run shows every bad column.
        ASSERT_NE(t, nullptr) << m->desc->name;
        ++tables;
        EXPECT_STREQ(t->GetTableType(), "TABLE");
        EXPECT_GT(t->GetKeyCount(), 0u);
        for (size_t i = 0; i < t->GetColumnCount(); ++i) {
            const CColumnDef& c = t->GetColumn(i);
            EXPECT_TRUE(NamesLeaf(m->desc, c.name)) << t->GetName() << " " << c.name;
            EXPECT_EQ(c.ordinal, i + 1);
            // Key columns must come first, without gaps: with a key count of 1, column 0 is a key
            // and column 1 is not.
            EXPECT_EQ(c.key, i < t->GetKeyCount()) << c.name;
            EXPECT_FALSE(c.description.empty()) << c.name;
        }
    }
    // Guards against a loop that passes because it found hardly any tables.
    EXPECT_GT(tables, 30u);
}

// Flags are compared whole, so a surplus bit fails as surely as a missing one. The same member
// name can differ by table: firmId carries 0x8000 in VogFirmRep but expects 0 in VogTrdAccRep,
// whose single key is trdAccId.
TEST_F(CatalogueTest, ColumnsOfKnownTables)
{
    struct Case {
        const char* table;
        const char* column;
        DBCOLUMNFLAGS flags;
        DBTYPE type;
    };
    const Case cases[] = {
        {"VogFirmRep", "firmId", 0x40 | 0x8000, DBTYPE_STR},
        {"VogFirmRep", "statics.firmName", 0x40, DBTYPE_STR},
        {"VogFirmRep", "dynamics.firmStatus", 0x40 | 0x10 | 0x01, DBTYPE_I4},
        {"VogSecBoardRep", "dynamics.orderMethods#limit", 0x40 | 0x10, DBTYPE_BOOL},
        {"VogSecBoardRep", "statics.priceDecimals", 0x40 | 0x10, DBTYPE_I4},
        {"VogStatsRep", "dummyKey", 0x8000, DBTYPE_STR},
        {"VogTrdAccRep", "trdAccId", 0x8000, DBTYPE_STR},
        {"VogTrdAccRep", "firmId", 0, DBTYPE_STR},
    };
    for (const Case& c : cases) {
        const CColumnDef* col = Column(c.table, c.column);
        ASSERT_NE(col, nullptr);
        EXPECT_EQ(col->Flags(), c.flags) << c.table << " " << c.column;
        EXPECT_EQ(col->type->GetDBType(), c.type) << c.column;
    }
    // The command member yields no column and is not the key.
    CTableMeta& accounts = Table("VogTrdAccRep");
    EXPECT_EQ(accounts.GetColumn(0).name, "trdAccId");
    EXPECT_EQ(accounts.GetKeyCount(), 1u);
    EXPECT_EQ(Table("VogStatsRep").GetColumn(0).name, "dummyKey");
}

// A member name that occurs in several groups keeps its group to stay distinct: totalValue sits
// under both buyOrderStats and sellOrderStats. The outer "dynamics" is dropped in either case, and
// firmStatus stands alone.
TEST_F(CatalogueTest, SharedMemberNamesTakeTheirGroupsName)
{
    struct Case {
        const char* column;
        const char* memberName;
    };
    const Case cases[] = {
        {"dynamics.buyOrderStats.totalValue", "buyOrderStats.totalValue"},
        {"dynamics.sellOrderStats.totalValue", "sellOrderStats.totalValue"},
        {"dynamics.firmStatus", "firmStatus"},
        {"firmId", "firmId"},
    };
    for (const Case& c : cases) {
        const CColumnDef* col = Column("VogFirmRep", c.column);
        ASSERT_NE(col, nullptr);
        EXPECT_EQ(col->memberName, c.memberName);
    }
}

TEST_F(CatalogueTest, EnumeratedTypesAreSystemTablesOnce)
{
    // Keyed by descriptor after aliases are stripped, so a type used by many members counts once.
    // Only the presence of an entry matters below, not its count.
    std::map<const AsnTypeDesc*, int> seen;
    // A std::function, because the lambda calls itself by name. It follows aliases and sequences
    // only, so an enumeration reachable solely through another kind of type is not collected.
    std::function<void(const AsnTypeDesc*)> walk = [&](const AsnTypeDesc* d) {
        while (d && d->type == AsnTypeDesc::ALIAS)
            d = static_cast<const AsnAliasTypeDesc*>(d)->alias;
        if (d && d->type == AsnTypeDesc::ENUMERATED)
            seen[d]++;
        else if (d && d->type == AsnTypeDesc::SEQUENCE)
            for (const AsnSe_MemberDesc* m = static_cast<const AsnSe_TypeDesc*>(d)->members; m->name; ++m)
                walk(m->desc);
    };
    for (const AsnChoiceMemberDesc* m = Vog::VogQueryRep::_desc.members; m->name; ++m)
        walk(m->desc);
    // Without this, an empty walk would let the loop over seen pass without checking anything.
    ASSERT_FALSE(seen.empty());
    size_t systemTables = 0;
    for (size_t i = 0; i < mgr.GetTableCount(); ++i)
        if (std::string(mgr.GetTable(i)->GetTableType()) == "SYSTEM TABLE") {
            ++systemTables;
            EXPECT_TRUE(seen.count(mgr.GetTable(i)->GetDesc())) << mgr.GetTable(i)->GetName();
        }
    // Each system table's type was found in seen above. Equal counts, together with the lookup of
    // every type below, rule out both a missing table and a second one for the same type.
    EXPECT_EQ(systemTables, seen.size());
    for (const auto& [desc, uses] : seen) {
        CTableMeta* t = mgr.FindTableByType(desc);
        ASSERT_NE(t, nullptr) << desc->name;
        ASSERT_EQ(t->GetColumnCount(), 2u);
        EXPECT_EQ(t->GetColumn(0).name, "Value");
        EXPECT_TRUE(t->GetColumn(0).key);
        EXPECT_EQ(t->GetColumn(1).name, "Description");
        CTableBase* table = nullptr;
        ASSERT_EQ(t->OpenTable(&table, nullptr), S_OK);
        // Starting at the lowest long lets the first value be negative. The strict comparison then
        // proves ascending order and the absence of duplicates at once.
        long previous = LONG_MIN;
        for (size_t p = 0; p < table->GetRowCount(); ++p) {
            const ULONG row = table->GetRowIndex(p);
            const long value = int32_t(static_cast<const AsnInt&>(*(*table->GetRowValues(row))[0]));
            EXPECT_GT(value, previous) << desc->name;
            previous = value;
            // An enumeration row's bookmark is its value, checked in both directions: from value
            // to row and from row back to value.
            EXPECT_EQ(table->FindBookmark(static_cast<ULONG>(value)), row);
            EXPECT_EQ(table->GetBookmark(row), static_cast<ULONG>(value));
        }
        // Balances the reference handed out by OpenTable.
        table->Release();
    }
    // The enumerated column refers to its type's table; the row command's
    // type is a system table like any other.
    EXPECT_EQ(Column("VogFirmRep", "dynamics.firmStatus")->reference,
              mgr.FindTableByType(Base(MemberType(MemberType(&Vog::VogFirmRep::_desc, "dynamics"), "firmStatus"))));
    EXPECT_NE(mgr.FindTable("AsnRepCommand"), nullptr);
    // The enumeration tables come before the data tables.
    EXPECT_STREQ(mgr.GetTable(0)->GetTableType(), "SYSTEM TABLE");
}

TEST_F(CatalogueTest, EnumRowsDescribedByNameMapElseByName)
{
    CTableBase* table = nullptr;
    ASSERT_EQ(mgr.FindTable("AsnRepCommand")->OpenTable(&table, nullptr), S_OK);
    // Looks the row up by its enumeration value, 2. Row 0 means not found, as the lookup of 77
    // below shows.
    const ULONG row = table->FindBookmark(2);
    ASSERT_NE(row, 0u);
    EXPECT_STREQ(static_cast<const AsnOcts&>(*(*table->GetRowValues(row))[1]), "deleteRow");
    EXPECT_EQ(table->FindBookmark(77), 0u);
    table->Release();
}

// The abbreviated "Buy Ord Tot Val" cannot come from splitting the name into words, so it shows
// that a mapped text was used for a path whose first part is "dynamics".
TEST_F(CatalogueTest, DescriptionsComeFromTheLongestMappedSuffix)
{
    struct Case {
        const char* table;
        const char* column;
        const char* description;
    };
    const Case cases[] = {
        {"VogUserRep", "statics.firmId", "Firm Id"},
        {"VogFirmRep", "dynamics.buyOrderStats.totalValue", "Buy Ord Tot Val"},
        {"VogFirmRep", "statics.firmName", "Firm Name"},
        {"VogSecBoardRep", "dynamics.orderMethods#buyin", "OM:Buyin"},
    };
    for (const Case& c : cases) {
        const CColumnDef* col = Column(c.table, c.column);
        ASSERT_NE(col, nullptr);
        EXPECT_EQ(col->description, c.description) << c.column;
    }
    EXPECT_EQ(Table("VogFirmRep").GetDisplayText(), "Firms");
}

// Needs no catalogue, since the ids are turned into text directly. Words split where a capital
// follows a small letter, and a run of capitals gives its last letter to the next word:
// "ISINCodeY" becomes "ISIN Code Y". Dots become slashes. "Vog" and "Rep" are cut from the ends
// only while something remains, so "VogRep" still gives "Rep".
TEST(TableManager, DescribeNameDerivesTexts)
{
    CTableMgr mgr;
    struct Case {
        const char* id;
        const char* text;
    };
    const Case cases[] = {
        {"firmIdx", "Firm Idx"},
        {"statics.fooBar", "Statics/Foo Bar"},
        {"isinCodeX", "Isin Code X"},
        {"ISINCodeY", "ISIN Code Y"},
        {"VogAuditWidgetRep", "Audit Widget"},
        {"Rep", "Rep"},
        {"VogRep", "Rep"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mgr.DescribeName(c.id), c.text) << c.id;
}

// The separator runs up to a double quote or the end of the text, and a semicolon does not end it:
// "_;x" is taken whole. Without the property it is a dot.
TEST(TableManager, ColumnSeparatorFromExtendedProperties)
{
    struct Case {
        const char* text;
        const char* separator;
    };
    const Case cases[] = {
        {"Column Separator=/", "/"},       {"Column Separator=_;x", "_;x"}, {"Column Separator=\"/\"", ""},
        {"x;Column Separator=:\";y", ":"}, {"Something else", "."},
    };
    for (const Case& c : cases) {
        // A new manager for each case, so that a separator set by one cannot show up in the next.
        CTableMgr mgr;
        mgr.ParseExtendedProperties(c.text);
        EXPECT_EQ(mgr.Separator(), c.separator) << c.text;
    }
    CTableMgr mgr;
    // The properties are parsed before the catalogue is built, because column names are composed
    // with the separator at that point.
    mgr.ParseExtendedProperties("Column Separator=/");
    mgr.BuildCatalogue();
    CTableMeta* firms = mgr.FindTable("VogFirmRep");
    ASSERT_NE(firms, nullptr);
    EXPECT_EQ(firms->GetColumn(1).name, "statics/firmName");
    CTableMeta* boards = mgr.FindTable("VogSecBoardRep");
    // The separator replaces only the dots of the path; the "#" before a bit name stays.
    bool bit = false;
    for (size_t i = 0; i < boards->GetColumnCount(); ++i)
        bit |= boards->GetColumn(i).name == "dynamics/orderMethods#buyin";
    EXPECT_TRUE(bit);
}

// Blanks around key and value go, those inside stay, and a carriage return is trimmed too. Of the
// five lines, the one without a key and the one without an equals sign are skipped, leaving 3. The
// last line counts although no newline ends it.
TEST(StringMap, LinesWithBlanksAndOddLines)
{
    CStringMap map;
    map.Load("  key one \t=\t value one \r\n=no key\r\nno equals\r\nb=2\nzeta = last");
    EXPECT_STREQ(map.Lookup("key one"), "value one");
    EXPECT_STREQ(map.Lookup("b"), "2");
    EXPECT_STREQ(map.Lookup("zeta"), "last");
    EXPECT_EQ(map.Lookup(""), nullptr);
    EXPECT_EQ(map.Lookup("no equals"), nullptr);
    EXPECT_EQ(map.Size(), 3u);
    // Both languages must hold the same number of entries, so an entry added to one map has to be
    // added to the other and the number here raised.
    for (bool hungarian : {false, true}) {
        CStringMap names;
        names.Load(NameMapText(hungarian));
        EXPECT_EQ(names.Size(), 698u);
        EXPECT_NE(names.Lookup("VogFirmRep"), nullptr);
    }
    CStringMap hu;
    hu.Load(NameMapText(true));
    // The accented letter is the single byte E9, so the Hungarian texts are in a one-byte code
    // page and not in UTF-8. The escape ends before "g", which is no hex digit.
    EXPECT_STREQ(hu.Lookup("VogFirmRep"), "C\xE9gek");
}

// For a repeated key the earlier line wins: "twice" answers "first". Load replaces the map instead
// of adding to it, so keys of the previous text must no longer be found.
TEST(StringMap, AKeyNamedTwiceAnswersItsFirstTextAndALoadForgetsTheLastMap)
{
    CStringMap map;
    map.Load("twice = first\nother = x\ntwice = second");
    EXPECT_STREQ(map.Lookup("twice"), "first");
    map.Load("fresh = y");
    EXPECT_EQ(map.Lookup("twice"), nullptr);
    EXPECT_EQ(map.Lookup("other"), nullptr);
    EXPECT_STREQ(map.Lookup("fresh"), "y");
    map.Load("");
    EXPECT_EQ(map.Lookup("fresh"), nullptr);
}

} // namespace
} // namespace vogprovider
