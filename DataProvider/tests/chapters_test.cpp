// Chapters over a data table: filters and sort orders kept current as rows
// are inserted, updated, deleted and the table reset; what the rowset is
// told; the fetch position; view chapters over chapters.
#include "chapters.h"
#include "datatable.h"
#include "rows.h"
#include "tablemgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <set>

namespace vogprovider {
namespace {

using test::Row;

class RecordingOwner : public CChapterOwner {
public:
    void OnRowNotify(ULONG bookmark, RowChange kind, DWORD phase) override
    {
        events.push_back(test::RecordingListener::Name(kind) + " " + std::to_string(bookmark) + "/" +
                         std::to_string(phase));
    }
    void OnRowsetNotify(DWORD phase) override { events.push_back("rowset/" + std::to_string(phase)); }
    std::vector<std::string> events;
};

class ChapterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mgr.BuildCatalogue();
        meta = static_cast<CDataTableMeta*>(mgr.FindTable("VogTrdAccRep"));
        ASSERT_NE(meta, nullptr);
        table = new CDataTable(*meta, false, nullptr);
        id = static_cast<size_t>(test::ColumnIndex(*meta, "trdAccId"));
        firm = static_cast<size_t>(test::ColumnIndex(*meta, "firmId"));
    }
    void TearDown() override { table->Release(); }
    void Put(const std::string& account, const std::string& firmId, int command = 0)
    {
        std::vector<std::pair<std::string, test::Value>> members = {
            {"seqContext.seqNum", ++sequence}, {"trdAccId", account}, {"firmId", firmId}};
        if (command)
            members.push_back({"command", command});
        ASSERT_EQ(table->Apply(Row(meta->ChoiceId(), members)), S_OK);
    }
    // firmId = firmValue, sorted by trdAccId descending when asked.
    CFilter FirmFilter(const std::string& firmValue, bool sortDescending)
    {
        CFilter filter;
        std::vector<CFilterCondition> group;
        group.push_back(
            {firm, meta->GetColumn(firm).type, std::make_unique<AsnOcts>(firmValue.c_str()), DBCOMPAREOPS_EQ});
        filter.groups.push_back(std::move(group));
        if (sortDescending)
            filter.sort.push_back({id, meta->GetColumn(id).type, true});
        return filter;
    }
    std::vector<std::string> IdsOf(const CRowSource& chapter)
    {
        std::vector<std::string> out;
        for (size_t p = 0; p < chapter.GetRowCount(); ++p)
            out.push_back(test::Text(*meta, *table->GetRowValues(chapter.GetRowIndex(p)), "trdAccId"));
        return out;
    }

    CTableMgr mgr;
    CDataTableMeta* meta = nullptr;
    CDataTable* table = nullptr;
    size_t id = 0, firm = 0;
    int sequence = 0;
    RecordingOwner owner;
};

using Ids = std::vector<std::string>;

TEST_F(ChapterTest, FilterChapterFollowsTheTable)
{
    Put("A", "F1");
    Put("B", "F2");
    Put("C", "F1");
    CNullFilterChapter chapter(owner, *table, *table, FirmFilter("F1", true));
    EXPECT_EQ(IdsOf(chapter), (Ids{"C", "A"}));
    Put("D", "F1");
    Put("E", "F2");
    EXPECT_EQ(IdsOf(chapter), (Ids{"D", "C", "A"}));
    // Leaving the filter is a delete for this rowset, entering it an insert.
    owner.events.clear();
    Put("A", "F2");
    Put("B", "F1");
    EXPECT_EQ(IdsOf(chapter), (Ids{"D", "C", "B"}));
    EXPECT_EQ(owner.events, (std::vector<std::string>{"delete 1/1", "delete 1/4", "insert 2/1", "insert 2/4"}));
    owner.events.clear();
    Put("E", "F3");
    EXPECT_TRUE(owner.events.empty()) << "a change outside the filter is not reported";
    Put("C", "", Vog::AsnRepCommand::deleteRow);
    EXPECT_EQ(IdsOf(chapter), (Ids{"D", "B"}));
    EXPECT_EQ(owner.events, (std::vector<std::string>{"delete 3/1", "delete 3/4"}));
}

TEST_F(ChapterTest, EqualSortKeysKeepKeyOrderAndOrGroupsWiden)
{
    Put("B", "F1");
    Put("A", "F1");
    Put("C", "F2");
    CFilter filter = FirmFilter("F1", false);
    filter.sort.push_back({firm, meta->GetColumn(firm).type, false});
    std::vector<CFilterCondition> second;
    second.push_back({id, meta->GetColumn(id).type, std::make_unique<AsnOcts>("C"), DBCOMPAREOPS_EQ});
    filter.groups.push_back(std::move(second));
    CNullFilterChapter chapter(owner, *table, *table, std::move(filter));
    EXPECT_EQ(IdsOf(chapter), (Ids{"A", "B", "C"}));
}

TEST_F(ChapterTest, FetchPositionStaysOnItsRow)
{
    for (const char* a : {"B", "D", "F"})
        Put(a, "F1");
    CNullChapter chapter(owner, *table, *table);
    chapter.SetFetchPosition(2, false); // next fetch: F
    Put("A", "F1");
    EXPECT_EQ(chapter.FetchPosition(), 3);
    Put("B", "", Vog::AsnRepCommand::deleteRow);
    EXPECT_EQ(chapter.FetchPosition(), 2);
    Put("G", "F1");
    EXPECT_EQ(chapter.FetchPosition(), 2);
    EXPECT_EQ(test::Text(*meta, *table->GetRowValues(chapter.GetRowIndex(2)), "trdAccId"), "F");
}

TEST_F(ChapterTest, ARowWhoseSortKeyChangesMovesAndEveryPlaceStaysTrue)
{
    for (const auto& [account, firmId] : std::vector<std::pair<const char*, const char*>>{
             {"A", "F3"}, {"B", "F1"}, {"C", "F5"}, {"D", "F2"}, {"E", "F4"}})
        Put(account, firmId);
    CFilter byFirm;
    byFirm.sort.push_back({firm, meta->GetColumn(firm).type, false});
    CNullFilterChapter chapter(owner, *table, *table, std::move(byFirm));
    ASSERT_EQ(IdsOf(chapter), (Ids{"B", "D", "A", "E", "C"}));
    chapter.SetFetchPosition(2, false); // next fetch: A

    struct Case {
        const char* account;
        const char* firmId;
        Ids order;
    };
    const Case cases[] = {
        {"C", "F0", {"C", "B", "D", "A", "E"}}, // from the end to the front
        {"B", "F9", {"C", "D", "A", "E", "B"}}, // from near the front to the end
        {"D", "F35", {"C", "A", "D", "E", "B"}}, // one place on
        {"E", "F4", {"C", "A", "D", "E", "B"}}, // in place
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.account);
        owner.events.clear();
        Put(c.account, c.firmId);
        EXPECT_EQ(IdsOf(chapter), c.order);
        for (size_t p = 0; p < chapter.GetRowCount(); ++p)
            EXPECT_EQ(chapter.GetPosition(chapter.GetRowIndex(p)), static_cast<long>(p));
        EXPECT_EQ(test::Text(*meta, *table->GetRowValues(chapter.GetRowIndex(chapter.FetchPosition())), "trdAccId"),
                  "A");
        // The rows took their slots in the order they came: A is 1.
        const std::string bookmark = std::to_string(c.account[0] - 'A' + 1);
        EXPECT_EQ(owner.events, (std::vector<std::string>{"update " + bookmark + "/1", "update " + bookmark + "/4"}));
    }
}

TEST_F(ChapterTest, ViewChapterOverAChapterAndReset)
{
    Put("A", "F1");
    Put("B", "F2");
    CNullChapter base(owner, *table, *table);
    auto* view = new CFilterChapter(base, FirmFilter("F1", true));
    auto* viewOfView = new CFilterChapter(*view, FirmFilter("F1", false));
    EXPECT_EQ(IdsOf(*view), (Ids{"A"}));
    Put("C", "F1");
    Put("D", "F1");
    Put("A", "", Vog::AsnRepCommand::deleteRow);
    EXPECT_EQ(IdsOf(*view), (Ids{"D", "C"}));
    EXPECT_EQ(IdsOf(*viewOfView), (Ids{"D", "C"}));
    owner.events.clear();
    Put("", "", Vog::AsnRepCommand::deleteTable);
    EXPECT_EQ(owner.events, (std::vector<std::string>{"rowset/1", "rowset/4"}));
    EXPECT_EQ(view->GetRowCount(), 0u);
    EXPECT_EQ(base.FetchPosition(), -1);
    Put("E", "F1");
    EXPECT_EQ(IdsOf(*viewOfView), (Ids{"E"}));
    viewOfView->Release();
    view->Release();
}

// Random inserts, changes of the sort key, deletes and resets against a
// model: a view sorted by a key with many ties, a view over it with a filter
// and no sort (so its order is wholly its source's), every place and every
// row's position true after each step, and a fetch position that stays
// after its row (the row before it) whenever another row changes.
TEST_F(ChapterTest, RandomChangesAgreeWithAModel)
{
    const std::vector<std::string> firms = {"F0", "F1", "F2", "F3", "F4"};
    CFilter sorted;
    for (const char* f : {"F1", "F2", "F3"}) {
        std::vector<CFilterCondition> group;
        group.push_back({firm, meta->GetColumn(firm).type, std::make_unique<AsnOcts>(f), DBCOMPAREOPS_EQ});
        sorted.groups.push_back(std::move(group));
    }
    sorted.sort.push_back({firm, meta->GetColumn(firm).type, false});
    CFilter narrower;
    for (const char* f : {"F1", "F2"}) {
        std::vector<CFilterCondition> group;
        group.push_back({firm, meta->GetColumn(firm).type, std::make_unique<AsnOcts>(f), DBCOMPAREOPS_EQ});
        narrower.groups.push_back(std::move(group));
    }

    std::mt19937 random(5);
    std::map<std::string, std::string> model; // account to firm, in key order
    const auto put = [&](const std::string& account) {
        const std::string& f = firms[random() % firms.size()];
        Put(account, f);
        model[account] = f;
    };
    for (int i = 0; i < 300; ++i)
        put("A" + std::to_string(random() % 1000));
    CNullFilterChapter chapter(owner, *table, *table, std::move(sorted));
    auto* view = new CFilterChapter(chapter, std::move(narrower));

    const auto expected = [&](const std::set<std::string>& wanted, const Ids& order) {
        Ids out;
        for (const std::string& account : order)
            if (wanted.count(model[account]))
                out.push_back(account);
        return out;
    };
    const auto check = [&](const CRowSource& source, const Ids& want) {
        ASSERT_EQ(IdsOf(source), want);
        for (size_t p = 0; p < source.GetRowCount(); ++p)
            ASSERT_EQ(source.GetPosition(source.GetRowIndex(p)), static_cast<long>(p));
    };
    for (int step = 0; step < 3000; ++step) {
        SCOPED_TRACE(step);
        const auto fetch = static_cast<long>(random() % (chapter.GetRowCount() + 1));
        chapter.SetFetchPosition(fetch, false);
        const std::string before = fetch ? IdsOf(chapter)[static_cast<size_t>(fetch - 1)] : "";
        const int what = static_cast<int>(random() % 100);
        const bool hadRows = !model.empty();
        std::string changed;
        if (what == 0) {
            Put("", "", Vog::AsnRepCommand::deleteTable);
            model.clear();
        } else if (what < 25 && !model.empty()) {
            auto it = model.begin();
            std::advance(it, static_cast<long>(random() % model.size()));
            changed = it->first;
            Put(changed, "", Vog::AsnRepCommand::deleteRow);
            model.erase(it);
        } else {
            changed = "A" + std::to_string(random() % 1000);
            put(changed);
        }
        Ids keyOrder;
        for (const auto& [account, f] : model)
            keyOrder.push_back(account);
        Ids sortedOrder = expected({"F1", "F2", "F3"}, keyOrder);
        std::stable_sort(sortedOrder.begin(), sortedOrder.end(),
                         [&](const std::string& a, const std::string& b) { return model[a] < model[b]; });
        check(chapter, sortedOrder);
        check(*view, expected({"F1", "F2"}, sortedOrder));
        if (what == 0) {
            ASSERT_EQ(chapter.FetchPosition(), hadRows ? -1 : fetch);
        } else if (before.empty()) {
            ASSERT_EQ(chapter.FetchPosition(), 0);
        } else if (before != changed) {
            ASSERT_EQ(IdsOf(chapter).at(static_cast<size_t>(chapter.FetchPosition() - 1)), before);
        }
    }
    view->Release();
}

// A sort by one column of a number type holds each row's number instead of
// its value: rows of two statuses, descending, changed and deleted at
// random, keep the order of a model (ties in key order) and every place
// stays true.
TEST_F(ChapterTest, ASortByANumberColumnAgreesWithAModel)
{
    const auto status = static_cast<size_t>(test::ColumnIndex(*meta, "trdAccStatus"));
    ASSERT_TRUE(meta->GetColumn(status).type->OrdersByNumber());
    CFilter byStatus;
    byStatus.sort.push_back({status, meta->GetColumn(status).type, true});

    std::mt19937 random(11);
    std::map<std::string, int> model; // account to status
    const auto put = [&](const std::string& account) {
        const int value = static_cast<int>(random() % 2);
        ASSERT_EQ(
            table->Apply(Row(
                meta->ChoiceId(),
                {{"seqContext.seqNum", ++sequence}, {"trdAccId", account}, {"firmId", "F1"}, {"trdAccStatus", value}})),
            S_OK);
        model[account] = value;
    };
    for (int i = 0; i < 200; ++i)
        put("A" + std::to_string(random() % 500));
    CNullFilterChapter chapter(owner, *table, *table, std::move(byStatus));
    for (int step = 0; step < 1000; ++step) {
        SCOPED_TRACE(step);
        if (random() % 5 == 0 && !model.empty()) {
            auto it = model.begin();
            std::advance(it, static_cast<long>(random() % model.size()));
            Put(it->first, "", Vog::AsnRepCommand::deleteRow);
            model.erase(it);
        } else {
            put("A" + std::to_string(random() % 500));
        }
        Ids want;
        for (const auto& [account, value] : model)
            want.push_back(account);
        std::stable_sort(want.begin(), want.end(),
                         [&](const std::string& a, const std::string& b) { return model[a] > model[b]; });
        ASSERT_EQ(IdsOf(chapter), want);
        for (size_t p = 0; p < chapter.GetRowCount(); ++p)
            ASSERT_EQ(chapter.GetPosition(chapter.GetRowIndex(p)), static_cast<long>(p));
    }
}

// The names of a model in the order a sort by their values gives them:
// ties in the order of the names, as the table's key order has them.
Ids SortedByValue(const std::map<std::string, int>& model, bool descending)
{
    Ids sorted;
    for (const auto& [name, value] : model)
        sorted.push_back(name);
    std::stable_sort(sorted.begin(), sorted.end(), [&](const std::string& a, const std::string& b) {
        return descending ? model.at(a) > model.at(b) : model.at(a) < model.at(b);
    });
    return sorted;
}

// Thousands of rows in many blocks, their sort keys changed by a little and
// by a lot, rows coming and going: a changed row's new place is searched
// from its old one, over ties and across blocks, and found where a sort of
// the whole table puts it.
TEST_F(ChapterTest, SortsOfManyRowsAgreeWithAModel)
{
    struct Case {
        const char* name;
        const char* column;
        bool descending;
        int values; // the keys come from this many values
    };
    const Case cases[] = {
        {"a number of two values, many rows tied", "trdAccStatus", true, 2},
        {"a text of many values, moved a little or far", "firmId", false, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        table->Release();
        table = new CDataTable(*meta, false, nullptr);
        const auto column = static_cast<size_t>(test::ColumnIndex(*meta, c.column));
        const bool number = meta->GetColumn(column).type->OrdersByNumber();
        CFilter sort;
        sort.sort.push_back({column, meta->GetColumn(column).type, c.descending});
        std::mt19937 random(17);
        std::map<std::string, int> model; // account to the key's value
        const auto put = [&](const std::string& account, int value) {
            char firmId[8];
            std::snprintf(firmId, sizeof firmId, "F%03d", number ? 0 : value);
            ASSERT_EQ(table->Apply(Row(meta->ChoiceId(),
                                       {{"seqContext.seqNum", ++sequence},
                                        {"trdAccId", account},
                                        {"firmId", firmId},
                                        {"trdAccStatus", number ? value : 0}})),
                      S_OK);
            model[account] = value;
        };
        const auto account = [&] {
            char text[8];
            std::snprintf(text, sizeof text, "A%04d", static_cast<int>(random() % 4000));
            return std::string(text);
        };
        for (int i = 0; i < 3000; ++i)
            put(account(), static_cast<int>(random() % static_cast<unsigned>(c.values)));
        CNullFilterChapter chapter(owner, *table, *table, std::move(sort));
        for (int step = 0; step < 3000; ++step) {
            SCOPED_TRACE(step);
            const unsigned what = random() % 10;
            if (what == 0) {
                auto it = model.begin();
                std::advance(it, static_cast<long>(random() % model.size()));
                Put(it->first, "", Vog::AsnRepCommand::deleteRow);
                model.erase(it);
            } else if (what < 6 && !model.empty()) {
                // A row of the table changed by a step of its key.
                auto it = model.begin();
                std::advance(it, static_cast<long>(random() % model.size()));
                const int moved = it->second + (random() % 2 ? 1 : c.values - 1);
                put(it->first, moved % c.values);
            } else {
                put(account(), static_cast<int>(random() % static_cast<unsigned>(c.values)));
            }
            if (step % 50 != 0)
                continue;
            ASSERT_EQ(IdsOf(chapter), SortedByValue(model, c.descending));
            for (size_t p = 0; p < chapter.GetRowCount(); ++p)
                ASSERT_EQ(chapter.GetPosition(chapter.GetRowIndex(p)), static_cast<long>(p));
        }
    }
}

// A sort by a number that some rows do not carry: those rows sort below
// every number, first in an ascending sort and last in a descending one, as
// rows come and change.
TEST_F(ChapterTest, ASortByANumberSomeRowsLackAgreesWithAModel)
{
    auto* firms = static_cast<CDataTableMeta*>(mgr.FindTable("VogFirmRep"));
    ASSERT_NE(firms, nullptr);
    const auto column = static_cast<size_t>(test::ColumnIndex(*firms, "dynamics.usersLoggedIn"));
    const CDataType* type = firms->GetColumn(column).type;
    ASSERT_TRUE(type->OrdersByNumber());
    for (const bool descending : {false, true}) {
        SCOPED_TRACE(descending ? "descending" : "ascending");
        auto* t = new CDataTable(*firms, false, nullptr);
        std::mt19937 random(23);
        std::map<std::string, int> model; // firm to its number, -1 for none
        const auto put = [&](const std::string& firm) {
            std::vector<std::pair<std::string, test::Value>> members = {{"seqContext.seqNum", ++sequence},
                                                                        {"firmId", firm}};
            // A change that does not carry the number leaves the row's own.
            const int value = static_cast<int>(random() % 8) - 1;
            if (value >= 0)
                members.push_back({"dynamics.usersLoggedIn", value});
            ASSERT_EQ(t->Apply(Row(firms->ChoiceId(), members)), S_OK);
            if (value >= 0 || !model.count(firm))
                model[firm] = value;
        };
        const auto firm = [&] { return "F" + std::to_string(random() % 400); };
        for (int i = 0; i < 300; ++i)
            put(firm());
        CFilter sort;
        sort.sort.push_back({column, type, descending});
        // The chapter lets go of the table before the table goes.
        auto chapter = std::make_unique<CNullFilterChapter>(owner, *t, *t, std::move(sort));
        for (int step = 0; step < 600; ++step) {
            SCOPED_TRACE(step);
            put(firm());
            if (step % 10 != 0)
                continue;
            Ids have;
            for (size_t p = 0; p < chapter->GetRowCount(); ++p)
                have.push_back(test::Text(*firms, *t->GetRowValues(chapter->GetRowIndex(p)), "firmId"));
            ASSERT_EQ(have, SortedByValue(model, descending));
        }
        chapter.reset();
        t->Release();
    }
}

} // namespace
} // namespace vogprovider
