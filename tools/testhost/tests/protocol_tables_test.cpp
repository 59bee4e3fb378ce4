// Tables as a client loads and refreshes them over the real transport
// client: pages to completion, later polls with only what changed, and the
// query parameters that narrow a table.
#include <gtest/gtest.h>

#include <testhost/protocol_host.h>
#include <testhost/protocol_values.h>
#include <vogmsg/VOGMISC.h>
#include <vogmsg/VOGORDER.h>
#include <vogmsg/VOGORDERBOOK.h>
#include <vogmsg/envelope.h>

#include "wrel_session.h"

namespace {

using testhost::HostProtocol;
using testhost::proto::Int;
using testhost::proto::SetValue;
using testhost::proto::Text;

// The same numbers serve as table ids for the host and for the client's Table. kOrderSingle is
// only met here as the type of a reply.
constexpr std::int32_t kFirms = 266;
constexpr std::int32_t kTrdAccs = 306;
constexpr std::int32_t kMessages = 273;
constexpr std::int32_t kOrderbook = 287;
constexpr std::int32_t kPositions = 317;
constexpr std::int32_t kOrders = 285;
constexpr std::int32_t kOrderSingle = 286;

// Sets just the listed fields, by dotted path. A row can therefore carry its key and a single
// group, which the merge test depends on.
std::unique_ptr<AsnType> Row(HostProtocol& p, std::int32_t table,
                             const std::vector<std::pair<std::string, std::string>>& fields)
{
    auto row = p.NewRow(table);
    for (const auto& [path, value] : fields)
        SetValue(*row, path, value);
    return row;
}

// Pads to four digits, so 7 becomes F0007 and ids up to 9999 sort as text in number order.
std::string Id(int n)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "F%04d", n);
    return buf;
}

// Adds firm rows to the fixture that supplies the host, its protocol and Connect.
class ProtocolTables : public wrelsession::ProtocolHostTest {
protected:
    // The firm id is the key: a new n adds a row, and a known one updates the row that is there.
    void PutFirm(int n, const std::string& name)
    {
        protocol.Put(
            kFirms,
            *Row(protocol, kFirms, {{"firmId", Id(n)}, {"statics.firmName", name}, {"statics.clearingCode", "C"}}));
    }
};

TEST_F(ProtocolTables, LoadsInPagesUntilAPageWithoutRows)
{
    // 250 rows make six pages of 40 and a seventh of 10. The short page does not end the load;
    // only the empty eighth reply does.
    protocol.SetPageSize(40);
    for (int i = 0; i < 250; ++i)
        PutFirm(i, "Firm " + std::to_string(i));
    auto session = Connect();
    wrelsession::Table firms(*session, kFirms);
    ASSERT_TRUE(firms.Load());
    EXPECT_EQ(firms.RowCount(), 250u);
    EXPECT_EQ(firms.PagesWithRows(), 7u) << "250 rows in pages of 40";
    EXPECT_EQ(firms.Requests(), 8u) << "and one request more that brings none";
    ASSERT_NE(firms.Row({{"firmId", Id(249)}}), nullptr);
    EXPECT_EQ(Text(*firms.Row({{"firmId", Id(249)}}), "statics.firmName"), "Firm 249");
    // Every page's rows as they were put, whatever the pages before held.
    for (int i = 0; i < 250; ++i) {
        const AsnType* row = firms.Row({{"firmId", Id(i)}});
        ASSERT_NE(row, nullptr) << i;
        EXPECT_EQ(Text(*row, "statics.firmName"), "Firm " + std::to_string(i));
    }
}

TEST_F(ProtocolTables, PagesStayWithinThePacketLimit)
{
    // 40 messages of 2000 characters do not fit in one packet: the page ends
    // early and the rest follows on the next request.
    const std::string text(2000, 'x');
    for (int i = 0; i < 40; ++i)
        protocol.Put(
            kMessages,
            *Row(protocol, kMessages, {{"msgId", std::to_string(i + 1)}, {"messageText", text}, {"fromUserId", "u"}}));
    auto session = Connect();
    wrelsession::Table messages(*session, kMessages);
    ASSERT_TRUE(messages.Load());
    EXPECT_EQ(messages.RowCount(), 40u);
    // Two pages would put at least 20 rows, or 40000 characters, into one of the replies, so the
    // limit has to split the table further.
    EXPECT_GT(messages.PagesWithRows(), 2u);
    // The page was cut before it grew too large, not after a reply had overflowed.
    EXPECT_EQ(host->Stats().replyOverflows, 0u);
}

TEST_F(ProtocolTables, PollsBringOnlyInsertsAndMergedUpdates)
{
    for (int i = 0; i < 5; ++i)
        PutFirm(i, "Firm " + std::to_string(i));
    auto session = Connect();
    wrelsession::Table firms(*session, kFirms);
    ASSERT_TRUE(firms.Load());
    // Load has already taken all five rows, so this poll starts from the state the load ended
    // with.
    ASSERT_TRUE(firms.Poll());
    EXPECT_EQ(firms.RowsInLastReply(), 0u) << "nothing changed";

    PutFirm(7, "New firm");
    // An update that carries only the dynamic group keeps the static one.
    protocol.Put(
        kFirms,
        *Row(protocol, kFirms, {{"firmId", Id(2)}, {"dynamics.firmStatus", "1"}, {"dynamics.closeOutStatus", "0"}}));
    ASSERT_TRUE(firms.Poll());
    // One insert and one update since the last poll make two rows, but only the insert adds to the
    // count: 5 + 1 = 6.
    EXPECT_EQ(firms.RowsInLastReply(), 2u);
    EXPECT_EQ(firms.RowCount(), 6u);
    const AsnType* updated = firms.Row({{"firmId", Id(2)}});
    ASSERT_NE(updated, nullptr);
    EXPECT_EQ(Text(*updated, "statics.firmName"), "Firm 2");
    EXPECT_EQ(Int(*updated, "dynamics.firmStatus"), 1);
    // Find looks the host's row up by the key in the row passed to it, so the client's copy can
    // serve as the search row.
    EXPECT_EQ(Text(*protocol.Find(kFirms, *updated), "statics.firmName"), "Firm 2") << "the host merged it too";

    // The previous poll used up both changes; they are not sent again to this session.
    ASSERT_TRUE(firms.Poll());
    EXPECT_EQ(firms.RowsInLastReply(), 0u);

    // A client that starts afresh gets every row once, in its latest state.
    auto other = Connect();
    wrelsession::Table fresh(*other, kFirms);
    ASSERT_TRUE(fresh.Load());
    EXPECT_EQ(fresh.RowCount(), 6u);
    // Int yields an optional, so a field that is absent fails the comparison instead of reading as
    // some number.
    EXPECT_EQ(Int(*fresh.Row({{"firmId", Id(2)}}), "dynamics.firmStatus"), 1);
}

TEST_F(ProtocolTables, PollsBringDeletedRowsAndResets)
{
    // Builds a new row on each call, so the same account can be put, removed and removed again by
    // its key without keeping the first row.
    const auto account = [&](const std::string& id) {
        return Row(protocol, kTrdAccs, {{"trdAccId", id}, {"firmId", "F1"}, {"trdAccGrpId", "G"}});
    };
    for (const char* id : {"A1", "A2", "A3"})
        protocol.Put(kTrdAccs, *account(id));
    auto session = Connect();
    wrelsession::Table accounts(*session, kTrdAccs);
    ASSERT_TRUE(accounts.Load());
    ASSERT_EQ(accounts.RowCount(), 3u);

    EXPECT_TRUE(protocol.Remove(kTrdAccs, *account("A2")));
    EXPECT_FALSE(protocol.Remove(kTrdAccs, *account("A2"))) << "already gone";
    ASSERT_TRUE(accounts.Poll());
    // A deletion travels as a row of its own: the reply holds one row while the client's table
    // shrinks from three to two.
    EXPECT_EQ(accounts.RowsInLastReply(), 1u);
    EXPECT_EQ(accounts.RowCount(), 2u);
    EXPECT_EQ(accounts.Row({{"trdAccId", "A2"}}), nullptr);

    protocol.Reset(kTrdAccs);
    // Put after the reset, so that it belongs to the new contents. The poll then has to drop A1
    // and A3 and add B1, leaving one row.
    protocol.Put(kTrdAccs, *account("B1"));
    ASSERT_TRUE(accounts.Poll());
    EXPECT_EQ(accounts.Resets(), 1u);
    EXPECT_EQ(accounts.RowCount(), 1u);
    EXPECT_NE(accounts.Row({{"trdAccId", "B1"}}), nullptr);

    // A fresh client is not told to drop what it never had.
    auto other = Connect();
    wrelsession::Table fresh(*other, kTrdAccs);
    ASSERT_TRUE(fresh.Load());
    EXPECT_EQ(fresh.Resets(), 0u);
    EXPECT_EQ(fresh.RowCount(), 1u);
}

TEST_F(ProtocolTables, RowsOfTablesWithoutCommandCannotBeDeleted)
{
    PutFirm(1, "x");
    // The firm exists, so the exception comes from the kind of table and not from a missing row;
    // in a table that allows deletion, a missing row just gives false.
    EXPECT_THROW(protocol.Remove(kFirms, *Row(protocol, kFirms, {{"firmId", Id(1)}})), std::invalid_argument);
    EXPECT_THROW(protocol.Reset(kFirms), std::invalid_argument);
    // Without firmId the row has no key to be stored under.
    EXPECT_THROW(protocol.Put(kFirms, *Row(protocol, kFirms, {{"statics.firmName", "no key"}})), std::invalid_argument);
    EXPECT_THROW(protocol.Put(kTrdAccs, *Row(protocol, kFirms, {{"firmId", "x"}})), std::invalid_argument)
        << "a row of another type";
}

// One query and the number of rows it should bring. Each pair in filter is a path in the request
// and its value; several pairs must all match, and an empty list asks for the whole table.
struct FilterCase {
    const char* what;
    std::int32_t table;
    std::vector<std::pair<std::string, std::string>> filter;
    std::size_t rows;
};

TEST_F(ProtocolTables, ParametersNarrowTheTable)
{
    // Two accounts with three securities each give six positions. T1 belongs to F1 and T2 to F2,
    // so either parameter alone leaves three rows, and F1 together with T2 leaves none.
    for (const char* acc : {"T1", "T2"})
        for (const char* sec : {"S1", "S2", "S3"})
            protocol.Put(kPositions,
                         *Row(protocol, kPositions,
                              {{"trdAccPosition.secCode", sec},
                               {"trdAccPosition.trdAccId", acc},
                               {"firmId", std::string(acc) == "T1" ? "F1" : "F2"},
                               {"longQty", "10"},
                               {"wAvgBuyPrice", "1.5"},
                               {"wAvgSellPrice", "1.5"}}));
    // The order book's rows do not name their board: each is put in the
    // scope of the request that asks for that board.
    for (const char* board : {"B1", "B2"}) {
        // This request is never sent; it only tells Put which board the rows belong to, using the
        // same fields the client later filters by.
        auto scope = std::unique_ptr<AsnType>(Vog::VogOrderbookByOrderReq::_desc.create());
        SetValue(*scope, "secBoardId.secCode", "S1");
        SetValue(*scope, "secBoardId.boardId", board);
        // The ids 1 and 2 occur on both boards. The counts of 3 and 2 hold only if rows with equal
        // ids in different scopes stay separate.
        for (int i = 0; i < (std::string(board) == "B1" ? 3 : 2); ++i)
            protocol.Put(kOrderbook,
                         *Row(protocol, kOrderbook,
                              {{"orderBookId", std::to_string(i + 1)},
                               {"order.buySell", "0"},
                               {"order.price", "10.5"},
                               {"order.quantity", "100"}}),
                         scope.get());
    }
    const std::vector<FilterCase> cases = {
        {"every position", kPositions, {}, 6},
        {"positions of one account", kPositions, {{"trdAccId", "T2"}}, 3},
        {"positions of one firm", kPositions, {{"firmId", "F1"}}, 3},
        {"positions of a firm and an account of another", kPositions, {{"firmId", "F1"}, {"trdAccId", "T2"}}, 0},
        {"the book of board B1", kOrderbook, {{"secBoardId.secCode", "S1"}, {"secBoardId.boardId", "B1"}}, 3},
        {"the book of board B2", kOrderbook, {{"secBoardId.secCode", "S1"}, {"secBoardId.boardId", "B2"}}, 2},
        {"the book of a board without orders",
         kOrderbook,
         {{"secBoardId.secCode", "S9"}, {"secBoardId.boardId", "B1"}},
         0},
    };
    auto session = Connect();
    for (const FilterCase& c : cases) {
        // Each case starts with a new Table, so no filter or row is carried over from the case
        // before.
        wrelsession::Table t(*session, c.table);
        for (const auto& [path, value] : c.filter)
            t.SetFilter(path, value);
        ASSERT_TRUE(t.Load()) << c.what;
        EXPECT_EQ(t.RowCount(), c.rows) << c.what;
    }
}

TEST_F(ProtocolTables, ASingleOrderIsAnsweredFromTheOrdersTable)
{
    protocol.Put(kOrders, *Row(protocol, kOrders, {{"orderId.orderNo", "1"}, {"statics.quantity", "5"}}));
    protocol.Put(kOrders, *Row(protocol, kOrders, {{"orderId.orderNo", "2"}, {"statics.quantity", "7"}}));
    auto session = Connect();
    auto request = std::unique_ptr<AsnType>(Vog::VogOrderSingleReq::_desc.create());
    SetValue(*request, "orderId.orderNo", "2");
    const auto replies = session->Query(*request);
    // The row comes first, then the message of type 0 that ends the reply. The row was put under
    // kOrders but arrives with the type of the single-order query.
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0].type, kOrderSingle);
    EXPECT_EQ(replies[1].type, 0);
    Vog::ArrivedMessage row(replies[0].type, reinterpret_cast<const char*>(replies[0].data.data()),
                            static_cast<unsigned>(replies[0].data.size()));
    ASSERT_NE(row.QueryRep(), nullptr);
    ASSERT_TRUE(row.Decoded());
    // The quantity 7 belongs to order 2; order 1 has 5, so a wrong pick would show.
    EXPECT_EQ(Int(*row.QueryRep()->value, "statics.quantity"), 7);
}

TEST_F(ProtocolTables, EveryReplyTypeIsAnswered)
{
    auto session = Connect();
    for (std::int32_t id : HostProtocol::TableIds()) {
        Vog::VogQueryReqChoice choice;
        // A table id is also the value of its request in the choice, so going through the ids
        // reaches the request for each table without naming the types.
        AsnType* body = choice._getref(Vog::VogQueryReqChoice::_desc.choicebyvalue(id), true);
        ASSERT_NE(body, nullptr) << id;
        // The mandatory fields need values before the request can be sent.
        testhost::proto::FillMandatory(*body);
        const auto replies = session->Query(*body);
        // An assertion rather than an expectation, because back() on an empty vector is undefined.
        // No rows were put, so the end message may be all there is.
        ASSERT_FALSE(replies.empty()) << id;
        EXPECT_EQ(replies.back().type, 0) << id << " ends with the end of the reply";
    }
}

TEST_F(ProtocolTables, HostTimeIsAnsweredWithTheCurrentTime)
{
    auto session = Connect();
    Vog::VogSysTimeReq request;
    const auto replies = session->Query(request);
    ASSERT_EQ(replies.size(), 2u);
    Vog::ArrivedMessage row(replies[0].type, reinterpret_cast<const char*>(replies[0].data.data()),
                            static_cast<unsigned>(replies[0].data.size()));
    ASSERT_NE(row.QueryRep(), nullptr);
    const auto date = Int(*row.QueryRep()->value, "currentTime.date");
    ASSERT_TRUE(date);
    // The date is one number with the year first, so a plain comparison follows the calendar. The
    // lower bound is enough to catch an empty or zero date.
    EXPECT_GT(*date, 20200101);
}

} // namespace
