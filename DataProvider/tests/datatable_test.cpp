// Reply rows applied to a data table: key order, merges, deletes, resets,
// bookmarks, rows that cannot be read, and what the listeners are told.
#include "datatable.h"
#include "rows.h"
#include "tablemgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include <vogmsg/asnbuffer.h>

namespace vogprovider {
namespace {

using test::Row;

class RecordingMgr : public CTableMgr {
public:
    void OnBadReply(CDataTable& table, HRESULT hr) override
    {
        bad.push_back(hr);
        CTableMgr::OnBadReply(table, hr);
    }
    void OnUnexpectedReply(LONG type, const char*, size_t) override { unexpected.push_back(type); }
    std::vector<HRESULT> bad;
    std::vector<LONG> unexpected;
};

class DataTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mgr.BuildCatalogue();
        accounts = static_cast<CDataTableMeta*>(mgr.FindTable("VogTrdAccRep"));
        firms = static_cast<CDataTableMeta*>(mgr.FindTable("VogFirmRep"));
        ASSERT_NE(accounts, nullptr);
        ASSERT_NE(firms, nullptr);
        table = new CDataTable(*accounts, false, nullptr);
        table->Attach(&listener);
    }
    void TearDown() override
    {
        table->Detach(&listener);
        table->Release();
    }
    std::unique_ptr<Vog::VogQueryRep> Account(const std::string& id, const std::string& firm, int command = 0)
    {
        std::vector<std::pair<std::string, test::Value>> members = {
            {"seqContext.seqNum", ++sequence}, {"trdAccId", id}, {"firmId", firm}};
        if (command)
            members.push_back({"command", command});
        return Row(accounts->ChoiceId(), members);
    }
    std::vector<std::string> Keys(const CDataTable& t, const CTableMeta& meta, const std::string& column)
    {
        std::vector<std::string> keys;
        for (size_t p = 0; p < t.GetRowCount(); ++p)
            keys.push_back(test::Text(meta, *t.GetRowValues(t.GetRowIndex(p)), column));
        return keys;
    }

    RecordingMgr mgr;
    CDataTableMeta* accounts = nullptr;
    CDataTableMeta* firms = nullptr;
    CDataTable* table = nullptr;
    test::RecordingListener listener;
    int sequence = 0;
};

TEST_F(DataTableTest, RowsStayInKeyOrderWhateverOrderTheyCome)
{
    for (const char* id : {"M", "C", "X", "A", "N", "B"})
        ASSERT_EQ(table->Apply(Account(id, "F1")), S_OK);
    EXPECT_EQ(Keys(*table, *accounts, "trdAccId"), (std::vector<std::string>{"A", "B", "C", "M", "N", "X"}));
    // Bookmarks are the arrival slots + 1 and survive reordering.
    EXPECT_EQ(table->GetPosition(1), 3);
    EXPECT_EQ(table->GetRowIndex(0), 4u);
    EXPECT_TRUE(table->IsChanged());
    EXPECT_EQ(listener.events.front(), "changing insert 1");
    EXPECT_EQ(listener.events.back(), "changed insert 6");
}

// A search compares the bytes of the keys after those every stored key
// shares before it compares the keys: keys that share long beginnings, one
// that shares fewer coming late among many rows, keys that are the shared
// beginning itself or begin others, keys that differ only past the bytes
// compared first, bytes above 0x7f and the null key, in random order, with
// changes and removals among them, stay in key order.
TEST_F(DataTableTest, KeysThatShareTheirBeginningsAgreeWithAModel)
{
    std::mt19937 random(5);
    std::vector<std::string> ids;
    for (int i = 0; i < 400; ++i)
        ids.push_back("ACCOUNT-" + std::to_string(100000 + static_cast<int>(random() % 900000)));
    for (int i = 0; i < 40; ++i)
        ids.push_back("ACCOUNT-1234567890-" + std::to_string(i));
    for (const char* id : {"ACCOUNT-", "ACCOUNT", "ACCOUNT-\xE9t\xE9", "ACCOUNT-\x7F", "ACC", " "})
        ids.push_back(id);
    std::shuffle(ids.begin(), ids.end(), random);
    // Keys sharing fewer bytes come once many rows are in.
    for (const char* id : {"ACCZ", "AB", "B", "\xFF", "A"})
        ids.insert(ids.begin() + 300 + static_cast<long>(random() % 100), id);
    std::map<std::string, std::string> model;
    const auto expectModel = [&] {
        // The null key sorts first; the rest byte by byte.
        std::vector<std::string> expected;
        if (model.count(" "))
            expected.push_back(" ");
        for (const auto& [id, firm] : model)
            if (id != " ")
                expected.push_back(id);
        ASSERT_EQ(Keys(*table, *accounts, "trdAccId"), expected);
        for (size_t p = 0; p < table->GetRowCount(); ++p)
            ASSERT_EQ(test::Text(*accounts, *table->GetRowValues(table->GetRowIndex(p)), "firmId"), model[expected[p]])
                << expected[p];
    };
    for (size_t i = 0; i < ids.size(); ++i) {
        ASSERT_EQ(table->Apply(Account(ids[i], "F1")), S_OK);
        model[ids[i]] = "F1";
        // Now and then a change or a removal of a row that is there.
        if (i % 5 == 0) {
            const std::string& other = ids[random() % (i + 1)];
            if (random() % 3 == 0) {
                ASSERT_EQ(table->Apply(Account(other, "", Vog::AsnRepCommand::deleteRow)), S_OK);
                model.erase(other);
            } else {
                const std::string firm = "F" + std::to_string(i);
                ASSERT_EQ(table->Apply(Account(other, firm)), S_OK);
                model[other] = firm;
            }
        }
        if (i % 50 == 0 || i + 1 == ids.size())
            expectModel();
    }
}

TEST_F(DataTableTest, UpdatesMergeAndDeletesRemove)
{
    ASSERT_EQ(table->Apply(Account("A", "F1")), S_OK);
    ASSERT_EQ(table->Apply(Account("B", "F1")), S_OK);
    ASSERT_EQ(table->Apply(Account("A", "F2")), S_OK);
    ASSERT_EQ(table->GetRowCount(), 2u);
    EXPECT_EQ(test::Text(*accounts, *table->GetRowValues(1), "firmId"), "F2");
    listener.events.clear();
    ASSERT_EQ(table->Apply(Account("A", "", Vog::AsnRepCommand::deleteRow)), S_OK);
    EXPECT_EQ(listener.events, (std::vector<std::string>{"changing delete 1", "changed delete 1"}));
    EXPECT_EQ(table->GetRowCount(), 1u);
    // The deleted row's bookmark is refused; a new row gets a new one.
    EXPECT_EQ(table->FindBookmark(1), 0u);
    EXPECT_EQ(table->GetRowValues(1), nullptr);
    ASSERT_EQ(table->Apply(Account("A", "F3")), S_OK);
    EXPECT_EQ(table->GetRowIndex(0), 3u);
    EXPECT_EQ(table->FindBookmark(3), 3u);
}

// However many listen, each is told every phase of every change: a few are
// copied into the change's round itself, more into room of their own.
TEST_F(DataTableTest, EveryListenerIsToldEveryPhaseHoweverManyListen)
{
    for (size_t more : {0u, 1u, 2u, 3u, 4u, 7u}) {
        SCOPED_TRACE(more);
        std::vector<test::RecordingListener> others(more);
        for (auto& l : others)
            table->Attach(&l);
        listener.events.clear();
        const std::string id = "K" + std::to_string(more);
        ASSERT_EQ(table->Apply(Account(id, "F1")), S_OK);
        ASSERT_EQ(table->Apply(Account(id, "F2")), S_OK);
        ASSERT_EQ(table->Apply(Account(id, "", Vog::AsnRepCommand::deleteRow)), S_OK);
        ASSERT_EQ(listener.events.size(), 6u);
        for (auto& l : others) {
            EXPECT_EQ(l.events, listener.events);
            table->Detach(&l);
        }
    }
}

TEST_F(DataTableTest, DeletesOfMissingKeysAndResetsOfEmptyTables)
{
    ASSERT_EQ(table->Apply(Account("Q", "", Vog::AsnRepCommand::deleteRow)), S_OK);
    EXPECT_TRUE(table->IsChanged());
    ASSERT_EQ(table->Apply(Account("", "", Vog::AsnRepCommand::deleteTable)), S_OK);
    EXPECT_TRUE(listener.events.empty());
    ASSERT_EQ(table->Apply(Account("A", "F1")), S_OK);
    ASSERT_EQ(table->Apply(Account("B", "F1")), S_OK);
    listener.events.clear();
    ASSERT_EQ(table->Apply(Account("", "", Vog::AsnRepCommand::deleteTable)), S_OK);
    EXPECT_EQ(listener.events, (std::vector<std::string>{"resetting", "reset"}));
    EXPECT_EQ(table->GetRowCount(), 0u);
    // Slots start again at 1 after a reset.
    ASSERT_EQ(table->Apply(Account("C", "F1")), S_OK);
    EXPECT_EQ(table->GetRowIndex(0), 1u);
}

TEST_F(DataTableTest, PartialUpdateKeepsTheOtherMembers)
{
    CDataTable* t = new CDataTable(*firms, false, nullptr);
    ASSERT_EQ(t->Apply(Row(firms->ChoiceId(),
                           {{"firmId", "F1"}, {"statics.firmName", "First"}, {"dynamics.usersLoggedIn", 3}})),
              S_OK);
    ASSERT_EQ(t->Apply(Row(firms->ChoiceId(), {{"firmId", "F1"}, {"dynamics.usersLoggedIn", 5}})), S_OK);
    ASSERT_EQ(t->GetRowCount(), 1u);
    const RowValues& values = *t->GetRowValues(t->GetRowIndex(0));
    EXPECT_EQ(test::Text(*firms, values, "statics.firmName"), "First");
    EXPECT_EQ(test::Int(*firms, values, "dynamics.usersLoggedIn"), 5);
    // A row without its key is dropped.
    ASSERT_EQ(t->Apply(Row(firms->ChoiceId(), {{"statics.firmName", "Nobody"}})), S_OK);
    EXPECT_EQ(t->GetRowCount(), 1u);
    t->Release();
}

// A listener that lets a reply row in while it is told of a change (as one
// that waits on the host does) sees that row applied once the change is
// done, never between its two phases.
TEST_F(DataTableTest, ARowThatComesWhileAChangeIsToldWaitsForIt)
{
    class Reentering : public test::RecordingListener {
    public:
        void OnRowChanging(ULONG bookmark, RowChange kind, const RowValues* values) override
        {
            RecordingListener::OnRowChanging(bookmark, kind, values);
            if (pending)
                table->Apply(std::move(pending));
        }
        CDataTable* table = nullptr;
        std::unique_ptr<Vog::VogQueryRep> pending;
    };
    // What the listener is told after the update's two phases, and the
    // firms of the rows in key order at the end.
    const struct {
        const char* what;
        int command;
        const char* id;
        const char* after;
        const char* firms;
    } cases[] = {
        {"update", 0, "A", "changing update 1, changed update 1", "F3, F1"},
        {"delete", Vog::AsnRepCommand::deleteRow, "A", "changing delete 1, changed delete 1", "F1"},
        {"reset", Vog::AsnRepCommand::deleteTable, "", "resetting, reset", ""},
        {"insert", 0, "C", "changing insert 3, changed insert 3", "F2, F1, F3"},
    };
    const auto join = [](const std::vector<std::string>& texts) {
        std::string joined;
        for (const std::string& t : texts)
            joined += (joined.empty() ? "" : ", ") + t;
        return joined;
    };
    for (const auto& c : cases) {
        CDataTable* t = new CDataTable(*accounts, false, nullptr);
        ASSERT_EQ(t->Apply(Account("A", "F1")), S_OK);
        ASSERT_EQ(t->Apply(Account("B", "F1")), S_OK);
        Reentering l;
        l.table = t;
        l.pending = Account(c.id, "F3", c.command);
        t->Attach(&l);
        ASSERT_EQ(t->Apply(Account("A", "F2")), S_OK) << c.what;
        EXPECT_EQ(join(l.events), std::string("changing update 1, changed update 1, ") + c.after) << c.what;
        EXPECT_EQ(join(Keys(*t, *accounts, "firmId")), c.firms) << c.what;
        t->Detach(&l);
        t->Release();
    }
}

TEST_F(DataTableTest, UnreadableRowsLeaveTheTableAsItWas)
{
    ASSERT_EQ(table->Apply(Account("A", "F1")), S_OK);
    const LONG type = accounts->ChoiceId();
    // An encoded row cut short, and bytes that are no encoding at all.
    Vog::VogQueryRep row = *Account("B", "F1");
    unsigned length = 0;
    const char* bytes = Vog::AsnBuffer::Encode(row, length);
    ASSERT_NE(bytes, nullptr);
    const std::string whole(bytes, length);
    table->OnReceive(type, whole.data(), whole.size() - 3);
    table->OnReceive(type, "\x01\x02\x03", 3);
    EXPECT_EQ(table->GetRowCount(), 1u);
    EXPECT_EQ(mgr.bad, (std::vector<HRESULT>{E_FAIL, E_FAIL}));
    table->OnReceive(type, whole.data(), whole.size());
    EXPECT_EQ(table->GetRowCount(), 2u);
    table->OnReceive(type + 1, "x", 1);
    EXPECT_EQ(mgr.unexpected, (std::vector<LONG>{type + 1}));
}

TEST_F(DataTableTest, RowsCopyTheirSequenceContextIntoTheRequest)
{
    auto row = Account("A", "F1");
    test::SetPath(*row->value, "seqContext.seqNum", 41);
    Vog::VogQueryRep copy = *row;
    unsigned length = 0;
    const char* bytes = Vog::AsnBuffer::Encode(copy, length);
    table->OnReceive(accounts->ChoiceId(), bytes, length);
    AsnType* body = table->Request().upQueryMsg->value;
    AsnType* context = body->_getref("seqContext", false);
    ASSERT_NE(context, nullptr);
    AsnType* seqNum = context->_getref("seqNum", false);
    ASSERT_NE(seqNum, nullptr);
    EXPECT_EQ(int32_t(static_cast<const AsnInt&>(*seqNum)), 41);
}

} // namespace
} // namespace vogprovider
