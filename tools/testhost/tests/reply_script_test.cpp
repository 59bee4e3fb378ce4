/*
 * Drives a host whose replies come from a script: the handler picks a reply by message type, falls
 * back to the one for other types, and records each message for the test to read afterwards.
 */
#include <gtest/gtest.h>

#include <testhost/reply_script.h>

#include "raw_client.h"

namespace {

using namespace std::chrono_literals;
using rawclient::Msg;
using rawclient::PacketBytes;

TEST(ReplyScript, AnswersByTypeAndRecordsWhatCame)
{
    testhost::Host host;
    testhost::ReplyScript script;
    script.On(17, {testhost::Reply::Text(3, "accepted")});
    script.OnOther({testhost::Reply::Text(0, "")});
    host.SetMessageHandler(script.Handler());
    host.Start();
    rawclient::TcpClient client;
    ASSERT_TRUE(client.SetUp("127.0.0.1", host.TcpPort(), "trader"));
    // Both messages travel in packet 1. Type 17 has its own reply and 300 falls to OnOther; the
    // user values 11 and 12 come back to match each reply to its message.
    ASSERT_TRUE(client.Send(PacketBytes(1, {Msg{17, 11, {1, 2}}, Msg{300, 12, {}}})));
    const auto reply = client.ReadPacket();
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->messages.size(), 2u);
    EXPECT_EQ(reply->messages[0].type, 3);
    EXPECT_EQ(reply->messages[0].userValue, 11u);
    EXPECT_EQ(reply->messages[1].type, 0);
    EXPECT_EQ(reply->messages[1].userValue, 12u);
    ASSERT_TRUE(script.WaitForReceived(2, 5s));
    const auto received = script.Received();
    EXPECT_EQ(received[0].type, 17);
    EXPECT_EQ(received[0].data, (std::vector<std::uint8_t>{1, 2}));
    EXPECT_EQ(received[1].packetSequence, 1u);
    EXPECT_EQ(received[1].session, host.Sessions().at(0).id);
}

} // namespace
