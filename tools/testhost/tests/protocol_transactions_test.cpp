// Transactions judged by the host's rules, and the log-on judged against
// the users it knows, over the real transport client.
#include <gtest/gtest.h>

#include <vogmsg/vogdigest.h>
#include <testhost/protocol_host.h>
#include <testhost/protocol_values.h>
#include <vogmsg/VOGORDER.h>
#include <vogmsg/VOGUSER.h>
#include <vogmsg/envelope.h>

#include "wrel_session.h"

namespace {

using namespace std::chrono_literals;
using testhost::HostProtocol;
using testhost::Transaction;
using testhost::TransactionOutcome;

// The first two identify transactions, both when a rule is set and as choiceId in what the host
// records. kOrders is a table id.
constexpr std::int32_t kOrder = 426;
constexpr std::int32_t kOrderWithdraw = 430;
constexpr std::int32_t kOrders = 285;

// Hands over a pointer into m.data, so callers keep m alive while they use the result, at the
// least to the end of the full expression.
Vog::ArrivedMessage Arrived(const wrelsession::Message& m)
{
    return Vog::ArrivedMessage(m.type, reinterpret_cast<const char*>(m.data.data()),
                               static_cast<unsigned>(m.data.size()));
}

using ProtocolTransactions = wrelsession::ProtocolHostTest;

TEST_F(ProtocolTransactions, AcceptedWithReplyOkOrSuccessText)
{
    auto session = Connect();
    ASSERT_TRUE(session->Ok());
    Vog::VogOrder order;
    testhost::proto::FillMandatory(order);
    // No rule is set yet, so this shows the host's own default: acceptance with the text OK in a
    // message of type 18.
    auto replies = session->Transact(order);
    ASSERT_EQ(replies.size(), 1u);
    std::string text;
    EXPECT_EQ(replies[0].type, 18);
    EXPECT_TRUE(Arrived(replies[0]).IsSuccess(text));
    EXPECT_EQ(text, "OK");

    // A rule set while the session is open applies from the next transaction on. SuccessText
    // arrives as type 3, yet IsSuccess recognises both forms.
    protocol.OnTransaction(
        kOrder, [](HostProtocol&, const Transaction&) { return TransactionOutcome::SuccessText("Order 12 entered"); });
    replies = session->Transact(order);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].type, 3);
    EXPECT_TRUE(Arrived(replies[0]).IsSuccess(text));
    EXPECT_EQ(text, "Order 12 entered");

    ASSERT_TRUE(protocol.WaitForTransactions(2, 5s));
    // Connect without a name logs on as trader, which is the user recorded with the transaction.
    const auto received = protocol.Transactions();
    EXPECT_EQ(received[0].choiceId, kOrder);
    EXPECT_EQ(received[0].userId, "trader");
}

TEST_F(ProtocolTransactions, RefusedWithEveryReplyHintInBothForms)
{
    auto session = Connect();
    ASSERT_TRUE(session->Ok());
    std::vector<std::int32_t> hints;
    for (std::int32_t h = 1; h <= 20; ++h)
        hints.push_back(h);
    hints.push_back(90);
    hints.push_back(91);
    // Pairs the message type expected on the wire with the function that makes the outcome. The
    // lambdas capture nothing, so they convert to plain function pointers.
    struct Form {
        int messageType;
        TransactionOutcome (*make)(std::string, std::int32_t);
    };
    const Form forms[] = {
        {17, [](std::string t, std::int32_t h) { return TransactionOutcome::Bad(std::move(t), h); }},
        {2, [](std::string t, std::int32_t h) { return TransactionOutcome::RefusalText(std::move(t), h); }},
    };
    Vog::VogOrderWithdraw withdraw;
    testhost::proto::FillMandatory(withdraw);
    for (const Form& form : forms)
        for (std::int32_t hint : hints) {
            // Each round replaces the rule for withdrawals. Capturing the loop variables by
            // reference works because Transact returns with the reply before the round ends.
            protocol.OnTransaction(kOrderWithdraw, [&](HostProtocol&, const Transaction&) {
                return form.make("Refused " + std::to_string(hint), hint);
            });
            const auto replies = session->Transact(withdraw);
            ASSERT_EQ(replies.size(), 1u) << hint;
            EXPECT_EQ(replies[0].type, form.messageType) << hint;
            std::string text;
            // Starts at a value that is not among the hints, so a hint that was never written
            // cannot pass for the right one.
            std::int32_t got = -1;
            ASSERT_TRUE(Arrived(replies[0]).IsRefusal(text, got)) << hint;
            EXPECT_EQ(got, hint);
            EXPECT_EQ(text, "Refused " + std::to_string(hint));
        }
}

TEST_F(ProtocolTransactions, ARefusalWithoutHintCarriesNone)
{
    auto session = Connect();
    // The default rule judges transactions that have no rule of their own, here the order.
    protocol.SetDefaultRule([](HostProtocol&, const Transaction&) { return TransactionOutcome::Bad("No"); });
    Vog::VogOrder order;
    testhost::proto::FillMandatory(order);
    const auto replies = session->Transact(order);
    ASSERT_EQ(replies.size(), 1u);
    std::string text;
    std::int32_t hint = -1;
    ASSERT_TRUE(Arrived(replies[0]).IsRefusal(text, hint));
    // The hint started at -1, so the 0 was written by IsRefusal: zero is how a refusal without a
    // hint reads.
    EXPECT_EQ(hint, 0);
}

TEST_F(ProtocolTransactions, RulesChangeTablesThatLaterPollsBring)
{
    auto row = protocol.NewRow(kOrders);
    testhost::proto::SetValue(*row, "orderId.orderNo", "77");
    testhost::proto::SetValue(*row, "dynamics.orderStatus", "1");
    protocol.Put(kOrders, *row);
    // The change holds only the key and the new status, and Put merges it into the stored order.
    // Text is dereferenced unchecked, so the withdrawal has to carry an order number, as the one
    // sent below does.
    protocol.OnTransaction(kOrderWithdraw, [](HostProtocol& p, const Transaction& t) {
        auto change = p.NewRow(kOrders);
        testhost::proto::SetValue(*change, "orderId.orderNo", *testhost::proto::Text(t.record, "orderId.orderNo"));
        testhost::proto::SetValue(*change, "dynamics.orderStatus", "4");
        p.Put(kOrders, *change);
        return TransactionOutcome::Ok("Withdrawn");
    });
    auto session = Connect();
    wrelsession::Table orders(*session, kOrders);
    ASSERT_TRUE(orders.Load());
    Vog::VogOrderWithdraw withdraw;
    testhost::proto::FillMandatory(withdraw);
    testhost::proto::SetValue(withdraw, "orderId.orderNo", "77");
    // The rule has run by the time its reply arrives, so the poll that follows is sure to see the
    // change. at(0) throws if there is no reply.
    ASSERT_EQ(session->Transact(withdraw).at(0).type, 18);
    ASSERT_TRUE(orders.Poll());
    // Only the order changed since the load comes back, with its status gone from 1 to 4.
    EXPECT_EQ(orders.RowsInLastReply(), 1u);
    EXPECT_EQ(testhost::proto::Int(*orders.Row({{"orderId.orderNo", "77"}}), "dynamics.orderStatus"), 4);
}

TEST_F(ProtocolTransactions, ASoftLimitRefusalThenTheResendThatAllowsIt)
{
    protocol.OnTransaction(kOrder, [](HostProtocol&, const Transaction& t) {
        // A flag that is absent counts as not set, so the first order is refused and only the
        // explicit permission gets through.
        if (testhost::proto::Bool(t.record, "order.allowSoftPriceLimit").value_or(false))
            return TransactionOutcome::Ok();
        return TransactionOutcome::Bad("Above the upper soft price limit", 18);
    });
    auto session = Connect();
    Vog::VogOrder order;
    testhost::proto::FillMandatory(order);
    std::string text;
    std::int32_t hint = 0;
    ASSERT_TRUE(Arrived(session->Transact(order).at(0)).IsRefusal(text, hint));
    // This 18 is the reply hint given by the rule; the 18 checked after the resend is the message
    // type of an acceptance.
    EXPECT_EQ(hint, 18);
    testhost::proto::SetBool(order, "order.allowSoftPriceLimit", true);
    EXPECT_EQ(session->Transact(order).at(0).type, 18);
}

TEST_F(ProtocolTransactions, ATableQueryRefusedWithLogOff)
{
    // A filled optional takes the place of the table's answer. The refusal is then the whole
    // reply, with no message of type 0 after it.
    protocol.OnQuery(266, [](HostProtocol&, const testhost::Query&) {
        return std::optional<testhost::Replies>(
            HostProtocol::OutcomeReplies(TransactionOutcome::Bad("Session ended", 90)));
    });
    auto session = Connect();
    Vog::VogQueryReqChoice choice;
    AsnType* body = choice._getref("firmReq", true);
    testhost::proto::FillMandatory(*body);
    const auto replies = session->Query(*body);
    ASSERT_EQ(replies.size(), 1u);
    std::string text;
    std::int32_t hint = 0;
    ASSERT_TRUE(Arrived(replies[0]).IsRefusal(text, hint));
    EXPECT_EQ(replies[0].type, 17);
    EXPECT_EQ(hint, 90);
}

TEST_F(ProtocolTransactions, ASessionCannotActForAnotherUser)
{
    auto session = Connect("trader");
    ASSERT_TRUE(session->Ok());
    Vog::VogOrder order;
    testhost::proto::FillMandatory(order);
    // The request is encoded by hand so that it names someone while the session is logged on as
    // trader. The host compares the two and refuses with hint 4.
    Vog::BorrowedTransReq request("someone", order);
    unsigned length = 0;
    const char* octets = request.Encode(length);
    // The octets are copied into a vector of their own for Exchange, which sends them under the
    // given message type.
    const auto replies = session->Exchange(request.MessageType(), std::vector<std::uint8_t>(octets, octets + length));
    ASSERT_EQ(replies.size(), 1u);
    std::string text;
    std::int32_t hint = 0;
    ASSERT_TRUE(Arrived(replies[0]).IsRefusal(text, hint));
    EXPECT_EQ(hint, 4);
}

TEST_F(ProtocolTransactions, UnreadableTransactionIsRefused)
{
    auto session = Connect();
    // These octets cannot be read as an order. The host refuses that one message and leaves the
    // session open.
    const auto replies = session->Exchange(kOrder, {0x30, 0x03, 0x02, 0x01});
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].type, 17);
    EXPECT_TRUE(host->Sessions().at(0).open);
}

// One log-on and its answer. replyText is only the beginning of the expected text.
struct LogonCase {
    const char* what;
    std::string user;
    std::string password;
    int replyType;
    std::string replyText;
};

TEST_F(ProtocolTransactions, LogonChecksUserAndPasswordDigest)
{
    // The digest is made from password and user name together, so both sides must use the same
    // pair. The third value comes back in the accepting reply, and the last one marks a suspended
    // user.
    protocol.AddUser({"trader", Vog::MakePasswordDigest("secret", "trader"), 0, false});
    protocol.AddUser({"newbie", Vog::MakePasswordDigest("start", "newbie"), 91, false});
    protocol.AddUser({"gone", Vog::MakePasswordDigest("x", "gone"), 0, true});
    // Type 193 accepts and 192 refuses. An accepted log-on carries the user's number as text, 0 or
    // 91. A wrong password and an unknown user get the same words, so the reply does not tell
    // which it was.
    const std::vector<LogonCase> cases = {
        {"right password", "trader", "secret", 193, "0"},
        {"must change the password", "newbie", "start", 193, "91"},
        {"wrong password", "trader", "Secret", 192, "Invalid user name or password"},
        {"unknown user", "nobody", "secret", 192, "Invalid user name or password"},
        {"suspended user", "gone", "x", 192, "User suspended"},
    };
    for (const LogonCase& c : cases) {
        wrelsession::Session s(host->TcpPort(), c.user, Vog::MakePasswordDigest(c.password, c.user));
        EXPECT_EQ(s.Ok(), c.replyType == 193) << c.what;
        EXPECT_EQ(s.LogonReplyType(), c.replyType) << c.what;
        // substr stops at the end of a shorter text, so a reply that is too short fails the
        // comparison without throwing.
        EXPECT_EQ(s.LogonReplyText().substr(0, c.replyText.size()), c.replyText) << c.what;
    }
}

} // namespace
