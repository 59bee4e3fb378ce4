// The broadcast interface between processes: a sender publishing into the
// ring that the stand-in daemon empties, and two receivers reading what it
// delivered into their client blocks.
#include <gtest/gtest.h>
#include <wrel/broadcast.h>

#include <string>
#include <thread>

#include "daemons/process.h"
#include "support.h"

namespace {

class BroadcastTest : public ::testing::Test {
protected:
    explicit BroadcastTest(int ringSize = 100)
        : key_(static_cast<int>(getpid() % 20000) * 100000 + 50000 + ++counter_ * 100),
          daemon_(WREL_TEST_BCD,
                  {std::to_string(key_), std::to_string(ringSize), std::to_string(key_ + 10), std::to_string(key_ + 20),
                   "4", "400"})
    {
        config_ = dir_.WriteIni("bc.ini",
                                {{"BCServer", {{"shmkey", std::to_string(key_)}}},
                                 {"BCClient", {{"shmkey", std::to_string(key_ + 10)}}},
                                 {"Second", {{"shmkey", std::to_string(key_ + 20)}}}});
        ready_ = daemon_.ReadLine(10000) == "ready";
    }
    ~BroadcastTest() override
    {
        for (WRELBCHandle r : receivers_)
            if (r != nullptr)
                WRELBCDisconnect(r);
        if (sender_ != nullptr)
            WRELBCServerDisconnect(sender_);
        daemon_.Ask("quit");
    }
    void Open()
    {
        ASSERT_TRUE(ready_);
        ASSERT_EQ(WRELBCServerCreate(&sender_, config_.c_str(), nullptr), 0);
        ASSERT_EQ(WRELBCServerConnect(sender_), 0);
        ASSERT_EQ(WRELBCCreate(&receivers_[0], config_.c_str(), nullptr), 0);
        ASSERT_EQ(WRELBCCreate(&receivers_[1], (config_ + ",Second").c_str(), nullptr), 0);
    }
    // Three packets of 28 bytes into the ring of 100 of an open sender,
    // taken by the daemon; the fourth wraps to the start.
    void WrapBehindTheDaemon();
    // A packet with one message of five bytes: 25 bytes, 28 in the ring.
    int SendFive(uint32_t word, const char* text = "hello") { return WRELBCServerSend(sender_, word, 9, text, 5); }

    static inline int counter_ = 0;
    wreltest::TempDir dir_;
    int key_;
    wreltest::DaemonProcess daemon_;
    std::string config_;
    bool ready_ = false;
    WRELBCServerHandle sender_ = nullptr;
    WRELBCHandle receivers_[2] = {nullptr, nullptr};
};

std::string Text(const void* data, int length) { return std::string(static_cast<const char*>(data), length); }

TEST_F(BroadcastTest, SentOnceReceivedByBoth)
{
    Open();
    ASSERT_EQ(WRELBCServerStartPacket(sender_, 41, 300, "hello", 5), 0);
    EXPECT_EQ(WRELBCServerStartPacket(sender_, 41, 300, "again", 5), WREL_PACKET_OPEN);
    ASSERT_EQ(WRELBCServerAddMessage(sender_, 301, "wo", 2), 0);
    ASSERT_EQ(WRELBCServerEndPacket(sender_), 0);
    EXPECT_EQ(daemon_.Ask("relay"), "packet 41 0 2 34 at 0");
    EXPECT_EQ(daemon_.Ask("sender"), "2 1 36 36 0");
    for (WRELBCHandle r : receivers_) {
        ASSERT_EQ(WRELBCRecv(r, 5), 0);
        int count = 0;
        ASSERT_EQ(WRELBCNumMessages(r, &count), 0);
        EXPECT_EQ(count, 2);
        uint32_t sequence = 99;
        ASSERT_EQ(WRELBCPacketSeqnum(r, &sequence), 0);
        EXPECT_EQ(sequence, 0u);
        const void* first = nullptr;
        const void* second = nullptr;
        int type = 0, length = 0;
        ASSERT_EQ(WRELBCMessage(r, 1, &type, &second, &length), 0);
        EXPECT_EQ(type, 301);
        EXPECT_EQ(Text(second, length), "wo");
        ASSERT_EQ(WRELBCMessage(r, 0, &type, &first, &length), 0);
        EXPECT_EQ(Text(first, length), "hello");
        // The second message starts on the next multiple of four: 28.
        EXPECT_EQ(static_cast<const char*>(second) - static_cast<const char*>(first), 28 - 16);
        char buffer[8];
        EXPECT_EQ(WRELBCGetMessage(r, 1, &type, buffer, sizeof buffer, &length), 0);
        EXPECT_EQ(Text(buffer, length), "wo");
        EXPECT_EQ(WRELBCGetMessage(r, 0, &type, buffer, 4, &length), WREL_BUFFER_TOO_SMALL);
        EXPECT_EQ(WRELBCGetMessage(r, 0, &type, nullptr, 4, &length), WREL_NULL_BUFFER);
        EXPECT_EQ(WRELBCMessageType(r, 2, &type), WREL_BAD_INDEX);
        EXPECT_EQ(WRELBCRecv(r, 0), WREL_TIMEOUT);
        EXPECT_EQ(WRELBCNumMessages(r, &count), WREL_BC_NOTHING);
    }
    EXPECT_EQ(daemon_.Ask("fronts 0"), "36 -1 200 -1 1");
}

TEST_F(BroadcastTest, RingWrapsBehindTheDaemon)
{
    Open();
    WrapBehindTheDaemon();
}

// The ring is as large as the block was when the sender attached, whatever
// size the header claims later: following the claim would write past the
// block.
TEST_F(BroadcastTest, RingClaimedLargerLaterIsNotFollowed)
{
    Open();
    ASSERT_EQ(daemon_.Ask("ringsize 1000000"), "ok");
    WrapBehindTheDaemon();
}

// The sequence is a 32-bit count that goes on from the largest to 0.
TEST_F(BroadcastTest, SequenceGoesOnPastTheLargest)
{
    Open();
    ASSERT_EQ(daemon_.Ask("sequence 2147483647"), "ok");
    ASSERT_EQ(SendFive(1), 0);
    ASSERT_EQ(SendFive(2), 0);
    EXPECT_EQ(daemon_.Ask("take"), "packet 1 2147483647 1 25 at 0");
    EXPECT_EQ(daemon_.Ask("take"), "packet 2 2147483648 1 25 at 28");
}

void BroadcastTest::WrapBehindTheDaemon()
{
    for (uint32_t word = 1; word <= 3; ++word)
        ASSERT_EQ(SendFive(word), 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(daemon_.Ask("take"),
                  "packet " + std::to_string(i + 1) + " " + std::to_string(i) + " 1 25 at " + std::to_string(28 * i));
    ASSERT_EQ(SendFive(4), 0);
    EXPECT_EQ(daemon_.Ask("sender"), "2 4 84 28 84");
    EXPECT_EQ(daemon_.Ask("relay"), "packet 4 3 1 25 at 0");
    ASSERT_EQ(WRELBCRecv(receivers_[1], 5), 0);
    const void* data = nullptr;
    int length = 0;
    ASSERT_EQ(WRELBCMessage(receivers_[1], 0, nullptr, &data, &length), 0);
    EXPECT_EQ(Text(data, length), "hello");
}

TEST_F(BroadcastTest, FullRingWaitsForTheDaemon)
{
    Open();
    for (uint32_t word = 1; word <= 3; ++word)
        ASSERT_EQ(SendFive(word), 0);
    // The fourth would wrap onto the unread first packet.
    int result = -1;
    std::thread blocked([&] { result = SendFive(4); });
    EXPECT_EQ(daemon_.Ask("take"), "packet 1 0 1 25 at 0");
    EXPECT_EQ(daemon_.Ask("take"), "packet 2 1 1 25 at 28");
    blocked.join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(daemon_.Ask("sender"), "2 4 56 28 84");

    // Full again (the 28 free bytes would close the gap to the daemon): the
    // sender gives up when publishing is closed.
    std::thread refused([&] { result = SendFive(6); });
    EXPECT_EQ(daemon_.Ask("close"), "ok");
    refused.join();
    EXPECT_EQ(result, WREL_BC_NOT_ACTIVE);
    // The refused packet stays open for another try.
    EXPECT_EQ(WRELBCServerEndPacket(sender_), WREL_BC_NOT_ACTIVE);
    EXPECT_EQ(WRELBCServerResetPacket(sender_), 0);
}

TEST_F(BroadcastTest, SenderRefusals)
{
    Open();
    EXPECT_EQ(WRELBCServerEndPacket(sender_), WREL_NO_OPEN_PACKET);
    EXPECT_EQ(WRELBCServerAddMessage(sender_, 1, "a", 1), WREL_NO_OPEN_PACKET);
    ASSERT_EQ(WRELBCServerStartPacket(sender_, 1, 1, "a", 1), 0);
    EXPECT_EQ(WRELBCServerAddMessage(sender_, 1, nullptr, 1), 0);
    const std::string big(29990, 'b');
    EXPECT_EQ(WRELBCServerAddMessage(sender_, 2, big.data(), static_cast<int>(big.size())), WREL_NO_ROOM);
    EXPECT_EQ(WRELBCServerResetPacket(sender_), 0);
    EXPECT_EQ(WRELBCServerResetPacket(sender_), WREL_NO_OPEN_PACKET);
    // Larger than the whole ring: refused instead of waiting for ever.
    const std::string sixty(60, 's');
    EXPECT_EQ(WRELBCServerSend(sender_, 1, 1, sixty.data(), static_cast<int>(sixty.size())), 0);
    const std::string ninety(90, 'n');
    EXPECT_EQ(WRELBCServerSend(sender_, 1, 1, ninety.data(), static_cast<int>(ninety.size())), WREL_NO_ROOM);
    EXPECT_EQ(WRELBCServerSend(nullptr, 1, 1, "a", 1), WREL_BAD_HANDLE);
    EXPECT_EQ(WRELBCRecv(reinterpret_cast<WRELBCHandle>(sender_), 0), WREL_BAD_HANDLE);
}

TEST_F(BroadcastTest, ReceiverFindsDamageAndTheDaemonsErrors)
{
    Open();
    WRELBCHandle r = receivers_[0];
    EXPECT_EQ(WRELBCRecv(r, 0), WREL_TIMEOUT);
    ASSERT_EQ(daemon_.Ask("error 0 7"), "ok");
    EXPECT_EQ(WRELBCRecv(r, 0), 7);
    EXPECT_EQ(WRELBCRecv(r, 0), WREL_TIMEOUT);
    // A packet placed where neither read front is: overwritten.
    ASSERT_EQ(daemon_.Ask("overwrite 0"), "ok");
    EXPECT_EQ(WRELBCRecv(r, 0), WREL_BC_OVERWRITTEN);
    EXPECT_EQ(WRELBCNumMessages(r, nullptr), WREL_BC_NOTHING);
}

TEST_F(BroadcastTest, EntryLongerThanAPacketIsNotCopied)
{
    Open();
    WRELBCHandle r = receivers_[1];
    ASSERT_EQ(daemon_.Ask("huge 1"), "ok");
    EXPECT_EQ(WRELBCRecv(r, 0), WREL_BC_OVERWRITTEN);
    ASSERT_EQ(SendFive(5, "after"), 0);
    EXPECT_EQ(daemon_.Ask("relay"), "packet 5 0 1 25 at 0");
    ASSERT_EQ(WRELBCRecv(r, 5), 0);
    const void* data = nullptr;
    int length = 0;
    ASSERT_EQ(WRELBCMessage(r, 0, nullptr, &data, &length), 0);
    EXPECT_EQ(Text(data, length), "after");
}

TEST_F(BroadcastTest, ConnectAndStop)
{
    Open();
    int result = -1;
    std::thread connecting([&] { result = WRELBCConnect(receivers_[0], -5); });
    EXPECT_EQ(daemon_.Ask("accept 0"), "-1");
    connecting.join();
    EXPECT_EQ(result, 0);
    ASSERT_EQ(daemon_.Ask("stop 1"), "ok");
    EXPECT_EQ(WRELBCRecv(receivers_[1], 0), WREL_BC_NO_CONNECTION);
    EXPECT_EQ(WRELBCConnect(receivers_[1], 3), WREL_BC_NO_CONNECTION);
    receivers_[1] = nullptr; // gone with the refusal
}

} // namespace

namespace {

TEST_F(BroadcastTest, ReceiverFollowsTheDaemonBackToTheRegionStart)
{
    Open();
    // Seven packets of 28 bytes fill the first region's 200 bytes; the
    // eighth goes back to its start, behind the end mark 196.
    for (uint32_t word = 1; word <= 8; ++word) {
        SCOPED_TRACE(word);
        ASSERT_EQ(SendFive(word, word == 8 ? "eight" : "other"), 0);
        ASSERT_NE(daemon_.Ask("relay"), "none");
        for (WRELBCHandle r : receivers_)
            ASSERT_EQ(WRELBCRecv(r, 5), 0);
    }
    const void* data = nullptr;
    int length = 0;
    ASSERT_EQ(WRELBCMessage(receivers_[0], 0, nullptr, &data, &length), 0);
    EXPECT_EQ(Text(data, length), "eight");
    EXPECT_EQ(daemon_.Ask("fronts 0"), "28 -1 200 -1 0");
}

} // namespace
