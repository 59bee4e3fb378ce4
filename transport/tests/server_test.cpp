// The application-server interface against the stand-in daemon in another
// process: packets in through the block's queue, replies out through the
// packet slots.
#include <gtest/gtest.h>
#include <wrel/server.h>

#include <filesystem>
#include <halmek/keyed.h>
#include <string>
#include <thread>
#include <vector>
#include <win32/sync.h>
#include <wrel/operator.h>

#include "daemons/process.h"
#include "support.h"

namespace {

constexpr int kReplySize = 2000;

// Runs a daemon with a block of its own for each test. The order of the members matters: the
// daemon's arguments are built from key_, so key_ comes before daemon_, and dir_ comes first so
// that the state tree is there before the daemon starts and outlives it. The constructor does not
// connect; a test calls Attach, or checks ready_ itself when it needs the daemon without a
// connection.
class ServerBlockTest : public ::testing::Test {
protected:
    // Keys go up by 100 with each test in a process and lie 100000 apart for neighbouring process
    // ids: pid 20007 gives 700000, and its first test 700100. The largest start, 1999900000, still
    // fits an int. The step of 100 leaves key_ + 99 free for the test that needs a key without a
    // block.
    ServerBlockTest()
        : key_(static_cast<int>(getpid() % 20000) * 100000 + ++counter_ * 100),
          daemon_(WREL_TEST_SERVERD, {std::to_string(key_), "3", "2000", std::to_string(kReplySize), "2", "TESTHOST"})
    {
        config_ =
            dir_.WriteIni("wrel.ini", {{"WRELServer", {{"shmkey", std::to_string(key_)}, {"HostType", "TESTHOST"}}}});
        ready_ = daemon_.ReadLine(10000) == "ready";
    }
    ~ServerBlockTest() override
    {
        // The library lets go of the block before the daemon is told to quit. A test that did not
        // attach has no handle here.
        if (server_ != nullptr)
            WRELServerDisconnect(server_);
        daemon_.Ask("quit");
    }
    void Attach()
    {
        ASSERT_TRUE(ready_);
        ASSERT_EQ(WRELServerCreate(&server_, config_.c_str(), nullptr, nullptr), 0);
        ASSERT_EQ(WRELServerConnect(server_), 0);
    }

    static inline int counter_ = 0;
    wreltest::TempDir dir_;
    int key_;
    wreltest::DaemonProcess daemon_;
    std::string config_;
    bool ready_ = false;
    WRELServerHandle server_ = nullptr;
};

std::string Text(const void* data, int length) { return std::string(static_cast<const char*>(data), length); }

TEST_F(ServerBlockTest, RequestInReplyOut)
{
    Attach();
    // The line gives client slot, packet slot, class and sequence, then type:data for each
    // message.
    ASSERT_EQ(daemon_.Ask("request 1 1 4 77 300:hello 301:world"), "ok");
    ASSERT_EQ(WRELServerRecv(server_, 5, 0), 0);
    int count = 0;
    ASSERT_EQ(WRELServerNumMessages(server_, &count), 0);
    EXPECT_EQ(count, 2);
    char buffer[64];
    int type = 0, length = 0;
    ASSERT_EQ(WRELServerGetMessage(server_, 1, &type, buffer, sizeof buffer, &length), 0);
    EXPECT_EQ(type, 301);
    EXPECT_EQ(Text(buffer, length), "world");
    ASSERT_EQ(WRELServerGetMessage(server_, 0, &type, buffer, sizeof buffer, &length), 0);
    EXPECT_EQ(Text(buffer, length), "hello");
    uint32_t sequence = 0;
    ASSERT_EQ(WRELServerMessageSeqnum(server_, 1, &sequence), 0);
    EXPECT_EQ(sequence, 77u);
    // Two messages have the indices 0 and 1, so 2 is refused. A room of 3 is too small for the 5
    // bytes of hello, and a null buffer gets its own code although 3 would be too small as well.
    EXPECT_EQ(WRELServerGetMessage(server_, 2, &type, buffer, sizeof buffer, &length), WREL_BAD_INDEX);
    EXPECT_EQ(WRELServerGetMessage(server_, 0, &type, buffer, 3, &length), WREL_BUFFER_TOO_SMALL);
    EXPECT_EQ(WRELServerGetMessage(server_, 0, &type, nullptr, 3, &length), WREL_NULL_BUFFER);

    WRELClientMessage second{};
    ASSERT_EQ(WRELServerGetClient(server_, 1, &second), 0);
    EXPECT_EQ(second.clientSlot, 1);
    EXPECT_EQ(second.packetSlot, 1);
    ASSERT_EQ(WRELServerMessageType(server_, 0, &type), 0); // message 0 current again
    // The reply takes its address and sequence from the current message, which is why message 0 is
    // selected first: its address ends in 1, that of message 1 in 2. A second start while this
    // packet is open is refused and adds nothing.
    ASSERT_EQ(WRELServerStartPacket(server_, 400, "answer", 6), 0);
    EXPECT_EQ(WRELServerStartPacket(server_, 400, "again", 5), WREL_PACKET_OPEN);
    ASSERT_EQ(WRELServerForwardMessage(server_, second.message), 0);
    // The finished reply has 67 bytes: 16 for the packet header, 20 + 6 for answer and 20 + 5 for
    // world.
    ASSERT_EQ(WRELServerEndPacket(server_), 0);
    // type flags sequence count length, then type:data:address:slots:sequence:user value; the answer carries
    // the current message's routing, the forwarded one its own address and sequence.
    EXPECT_EQ(daemon_.Ask("reply 1 1"), "reply 2 1 77 2 67 400:answer:a000001:1:1:77:100 301:world:a000002:1:1:77:100");
    EXPECT_EQ(WRELServerEndPacket(server_), WREL_NO_OPEN_PACKET);
}

TEST_F(ServerBlockTest, ClassesTakenInQueueOrder)
{
    Attach();
    // Queued classes 3, 1, 2: slots (1,0), (1,1), (2,0).
    ASSERT_EQ(daemon_.Ask("request 1 0 3 1 1:a"), "ok");
    ASSERT_EQ(daemon_.Ask("request 1 1 1 2 1:b"), "ok");
    ASSERT_EQ(daemon_.Ask("request 2 0 2 3 1:c"), "ok");
    // A positive class takes only that class, and 0 takes whatever comes first. So 2 reaches past
    // classes 3 and 1 to c, -1 passes over class 3 and takes b of class 1, 5 matches nothing and
    // leaves a in the queue, and 0 then takes it.
    const struct {
        int cls;
        const char* data;
    } takes[] = {{2, "c"}, {-1, "b"}, {5, nullptr}, {0, "a"}, {0, nullptr}};
    for (const auto& take : takes) {
        SCOPED_TRACE(take.cls);
        const int got = WRELServerRecv(server_, 0, take.cls);
        if (take.data == nullptr) {
            EXPECT_EQ(got, WREL_TIMEOUT);
            continue;
        }
        ASSERT_EQ(got, 0);
        const void* data = nullptr;
        int length = 0;
        ASSERT_EQ(WRELServerMessage(server_, 0, nullptr, &data, &length), 0);
        EXPECT_EQ(Text(data, length), take.data);
    }
    EXPECT_EQ(daemon_.Ask("header"), "1 0 3 3 -1 TESTHOST");
}

TEST_F(ServerBlockTest, RecvWaitsForAPacketQueuedLater)
{
    Attach();
    // The daemon is asked from a second thread because this one is about to block in Recv. The
    // packet may come before or during the wait, and both have to give 0.
    std::thread later([this] { daemon_.Ask("request 2 1 1 9 5:late"); });
    EXPECT_EQ(WRELServerRecv(server_, 10, 0), 0);
    later.join();
    int type = 0;
    EXPECT_EQ(WRELServerMessageType(server_, 0, &type), 0);
    EXPECT_EQ(type, 5);
}

TEST_F(ServerBlockTest, ReplyLimitRefusesAndKeepsTheReply)
{
    Attach();
    ASSERT_EQ(daemon_.Ask("maxreply 1 100"), "ok");
    ASSERT_EQ(daemon_.Ask("request 1 0 1 5 1:x"), "ok");
    ASSERT_EQ(WRELServerRecv(server_, 5, 0), 0);
    int room = 0;
    EXPECT_EQ(WRELServerSpaceLeft(server_, &room), WREL_NO_OPEN_PACKET);
    const std::string forty(40, 'f');
    // The open reply now holds 76 bytes: 16 for the packet header, 20 for the message header and
    // 40 of text. Within the client's limit of 100, one more message header leaves room for 4
    // bytes of data.
    ASSERT_EQ(WRELServerStartPacket(server_, 7, forty.data(), 40), 0);
    ASSERT_EQ(WRELServerSpaceLeft(server_, &room), 0);
    EXPECT_EQ(room, 100 - 76 - 20);
    // A message that does not fit leaves the packet open and as it was, so the 4 bytes of tail
    // still go in and fill it to exactly 100.
    EXPECT_EQ(WRELServerAddMessage(server_, 8, forty.data(), 40), WREL_NO_ROOM);
    EXPECT_EQ(WRELServerAddMessage(server_, 8, "tail", 4), 0);
    ASSERT_EQ(WRELServerEndPacket(server_), 0);
    EXPECT_EQ(daemon_.Ask("reply 1 0"), "reply 2 1 5 2 100 7:" + forty + ":a000001:0:1:5:100 8:tail:a000001:0:1:5:100");
}

TEST_F(ServerBlockTest, RefusalsOfTheHandle)
{
    EXPECT_EQ(WRELServerRecv(nullptr, 0, 0), WREL_BAD_HANDLE);
    Attach();
    EXPECT_EQ(WRELServerRecv(server_, 0, 0), WREL_TIMEOUT);
    EXPECT_EQ(WRELServerStartPacket(server_, 1, "a", 1), WREL_NO_FREE_SLOT);
    EXPECT_EQ(WRELServerSetOption(server_, 102, 1), WREL_BAD_OPTION);
    EXPECT_EQ(WRELServerSetClient(server_, nullptr), WREL_BAD_CLIENT_RECORD);

    ASSERT_EQ(daemon_.Ask("request 1 0 1 5 1:x 2:yy"), "ok");
    ASSERT_EQ(WRELServerRecv(server_, 5, 0), 0);
    WRELClientMessage reference{};
    ASSERT_EQ(WRELServerGetClient(server_, 1, &reference), 0);
    WRELClientMessage inside = reference;
    // Four bytes further on, the pointer still lies inside the message but no longer at its start,
    // and both SetClient and ForwardMessage have to refuse it.
    inside.message = static_cast<const uint8_t*>(reference.message) + 4;
    EXPECT_EQ(WRELServerSetClient(server_, &inside), WREL_BAD_CLIENT_RECORD);
    EXPECT_EQ(WRELServerSetClient(server_, &reference), 0);
    ASSERT_EQ(WRELServerStartPacket(server_, 1, "a", 1), 0);
    EXPECT_EQ(WRELServerForwardMessage(server_, inside.message), WREL_NOT_CURRENT_CLIENT);
    EXPECT_EQ(WRELServerForwardMessage(server_, "outside the block"), WREL_NOT_CURRENT_CLIENT);
}

TEST_F(ServerBlockTest, RequestLongerThanItsBufferIsNotRead)
{
    Attach();
    // The daemon was started with request buffers of 2000 bytes, and this packet claims 2100. Recv
    // still returns 0; the refusal comes from the calls that read the packet.
    ASSERT_EQ(daemon_.Ask("damaged 1 0 1 2100"), "ok");
    ASSERT_EQ(WRELServerRecv(server_, 5, 0), 0);
    int count = 0;
    char buffer[16];
    EXPECT_EQ(WRELServerNumMessages(server_, &count), WREL_BAD_PACKET);
    EXPECT_EQ(WRELServerGetMessage(server_, 0, nullptr, buffer, sizeof buffer, nullptr), WREL_BAD_PACKET);
    // A message claiming more than its packet holds.
    ASSERT_EQ(daemon_.Ask("damaged 1 1 1 40"), "ok");
    ASSERT_EQ(WRELServerRecv(server_, 5, 0), 0);
    // The packet's own length of 40 fits the buffer, so counting works; the bad message shows only
    // when it is fetched.
    EXPECT_EQ(WRELServerNumMessages(server_, &count), 0);
    EXPECT_EQ(WRELServerGetMessage(server_, 0, nullptr, buffer, sizeof buffer, nullptr), WREL_BAD_PACKET);
}

TEST_F(ServerBlockTest, HostTypes)
{
    ASSERT_TRUE(ready_);
    WRELServerHandle other = nullptr;
    for (const char* type : {"TESTHOSU", "TESTHOS", "TESTHOSTS"})
        EXPECT_EQ(WRELServerCreate(&other, config_.c_str(), nullptr, type), WREL_HOST_TYPE_MISMATCH) << type;
    Attach();
    ASSERT_EQ(daemon_.Ask("request 1 0 1 5 1:x"), "ok");
    // The block keeps 30 characters of the name, so -CHARS is cut off. Setting the name also
    // empties the queue: its positions go back to 0, and the request queued just before is gone,
    // as the next Recv shows.
    ASSERT_EQ(WRELServerSetHostType(server_, "A-HOST-TYPE-LONGER-THAN-THIRTY-CHARS"), 0);
    EXPECT_EQ(daemon_.Ask("header"), "1 0 0 0 -1 A-HOST-TYPE-LONGER-THAN-THIRTY");
    EXPECT_EQ(WRELServerRecv(server_, 0, 0), WREL_TIMEOUT);
    EXPECT_EQ(WRELServerCreate(&other, config_.c_str(), nullptr, "A-HOST-TYPE-LONGER-THAN-THIRTY"), 0);
    // other was created but not connected, yet its disconnect takes the count of attached servers
    // from 1 to 0. After that Recv fails on server_ as well, although its handle is still there.
    WRELServerDisconnect(other);
    EXPECT_EQ(daemon_.Ask("header"), "0 0 0 0 -1 A-HOST-TYPE-LONGER-THAN-THIRTY");
    EXPECT_EQ(WRELServerRecv(server_, 0, 0), WREL_ATTEMPTS_EXHAUSTED);
}

TEST_F(ServerBlockTest, OperatorRequestAndReply)
{
    Attach();
    // A wrong host type is refused before anything stays queued or counted, so the header looks as
    // it did after Attach.
    EXPECT_EQ(WRELOperator(config_.c_str(), nullptr, "OTHER", 10, "x", 1, 1, nullptr, nullptr, nullptr),
              WREL_HOST_TYPE_MISMATCH);
    EXPECT_EQ(daemon_.Ask("header"), "1 0 0 0 -1 TESTHOST");
    int operatorResult = -1, replyType = 0, replyLength = 0;
    char reply[30000];
    // WRELOperator waits for its answer, so it runs in a thread while this one plays the server.
    // Its results are read only after join, which puts the thread's writes before these reads.
    std::thread operatorCall([&] {
        operatorResult =
            WRELOperator(config_.c_str(), nullptr, nullptr, 600, "status?", 7, 0, &replyType, reply, &replyLength);
    });
    // The operator passed class 0, but its request is queued as class 1, since Recv asks for
    // exactly that class here.
    ASSERT_EQ(WRELServerRecv(server_, 10, 1), 0);
    uint32_t address = 0;
    ASSERT_EQ(WRELServerPacketAddress(server_, &address), 0);
    EXPECT_EQ(address, 0xFFFFFFFFu);
    const void* data = nullptr;
    int type = 0, length = 0;
    ASSERT_EQ(WRELServerMessage(server_, 0, &type, &data, &length), 0);
    EXPECT_EQ(type, 600);
    EXPECT_EQ(Text(data, length), "status?");
    // The type comes back as a signed 16-bit number: 0xFFF0 is 65520, and 65520 - 65536 gives the
    // -16 below.
    ASSERT_EQ(WRELServerSend(server_, 0xFFF0, "all well", 8), 0);
    operatorCall.join();
    EXPECT_EQ(operatorResult, 0);
    EXPECT_EQ(replyType, -16);
    EXPECT_EQ(Text(reply, replyLength), "all well");
    EXPECT_EQ(daemon_.Ask("header"), "1 0 1 1 -1 TESTHOST");
}

} // namespace

namespace {

TEST_F(ServerBlockTest, OperatorReplyWithoutMessagesLeavesTheOutputs)
{
    Attach();
    int result = -1, replyType = 77, replyLength = 88;
    std::thread operatorCall([&] {
        result = WRELOperator(config_.c_str(), nullptr, nullptr, 600, "q", 1, 3, &replyType, nullptr, &replyLength);
    });
    // The operator's class travels in the queue entry.
    ASSERT_EQ(WRELServerRecv(server_, 10, 3), 0);
    // Null data of length 0 opens a packet without any message. The operator call still succeeds
    // but has nothing to store, so 77 and 88 stay as they were.
    ASSERT_EQ(WRELServerStartPacket(server_, 1, nullptr, 0), 0);
    ASSERT_EQ(WRELServerEndPacket(server_), 0);
    operatorCall.join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(replyType, 77);
    EXPECT_EQ(replyLength, 88);
}

// The count of operators in progress goes on past the largest value and
// back.
TEST_F(ServerBlockTest, OperatorCountGoesOnPastTheLargest)
{
    Attach();
    ASSERT_EQ(daemon_.Ask("poke header 0 68 2147483647"), "ok");
    int result = -1;
    std::thread operatorCall(
        [&] { result = WRELOperator(config_.c_str(), nullptr, nullptr, 600, "q", 1, 1, nullptr, nullptr, nullptr); });
    // The header is read only after this Recv, because a request that has arrived shows that its
    // operator has been counted; the second header waits for join, when the operator has been
    // taken off again.
    ASSERT_EQ(WRELServerRecv(server_, 10, 1), 0);
    EXPECT_EQ(daemon_.Ask("header"), "1 -2147483648 1 1 0 TESTHOST");
    ASSERT_EQ(WRELServerSend(server_, 1, "a", 1), 0);
    operatorCall.join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(daemon_.Ask("header"), "1 2147483647 1 1 -1 TESTHOST");
}

TEST_F(ServerBlockTest, AttachRefusals)
{
    ASSERT_TRUE(ready_);
    const std::string noBlock =
        dir_.WriteIni("none.ini", {{"WRELServer", {{"shmkey", std::to_string(key_ + 99)}, {"HostType", "TESTHOST"}}}});
    const struct {
        const char* configuration;
        int code;
    } cases[] = {{nullptr, WREL_NO_CONFIG}, {noBlock.c_str(), WREL_NO_SHARED_MEMORY}};
    for (const auto& c : cases) {
        WRELServerHandle h = nullptr;
        EXPECT_EQ(WRELServerCreate(&h, c.configuration, nullptr, nullptr), c.code);
        EXPECT_EQ(h, nullptr);
        EXPECT_EQ(WRELOperator(c.configuration, nullptr, nullptr, 1, "x", 1, 1, nullptr, nullptr, nullptr), c.code);
    }
}

} // namespace

namespace {

// Whatever the daemon left in the block, the library stays inside it.
TEST_F(ServerBlockTest, DamagedBlockIsNotFollowedOutside)
{
    Attach();
    // The daemon has 3 client slots, 0 to 2, so 3 is one past the last. The other queue damage
    // puts -5 in the packet slot.
    const struct {
        const char* damage;
        int recv;
    } cases[] = {
        {"poke header 0 96 1000", WREL_TIMEOUT}, // read index past the queue
        {"poke header 0 96 -7", WREL_TIMEOUT},
        {"poke queue 0 0 3", WREL_TIMEOUT}, // an entry naming a client slot that does not exist
        {"poke queue 0 4 -5", WREL_TIMEOUT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damage);
        ASSERT_EQ(daemon_.Ask("request 1 0 1 5 1:x"), "ok");
        ASSERT_EQ(daemon_.Ask(c.damage), "ok");
        EXPECT_EQ(WRELServerRecv(server_, 0, 0), c.recv);
        EXPECT_EQ(WRELServerRecv(server_, 0, 2), c.recv);
        ASSERT_EQ(WRELServerSetHostType(server_, "TESTHOST"), 0); // empties the queue
    }
    // A client that claims to take more than the reply buffer holds gets
    // what the buffer holds.
    ASSERT_EQ(daemon_.Ask("poke client 2 20 1000000"), "ok");
    ASSERT_EQ(daemon_.Ask("request 2 1 1 5 1:x"), "ok");
    ASSERT_EQ(WRELServerRecv(server_, 0, 0), 0);
    int size = 0;
    ASSERT_EQ(WRELServerSendBufsize(server_, &size), 0);
    EXPECT_EQ(size, kReplySize);
    const std::string big(kReplySize, 'b');
    ASSERT_EQ(WRELServerStartPacket(server_, 1, "a", 1), 0);
    // 2000 bytes of text would fill the buffer alone, and the two headers and the first message
    // already use 16 + 20 + 1.
    EXPECT_EQ(WRELServerAddMessage(server_, 2, big.data(), kReplySize), WREL_NO_ROOM);
}

} // namespace

namespace {

TEST_F(ServerBlockTest, ReplyLimitIsTheOptionUnlessTheClientTakesLess)
{
    Attach();
    ASSERT_EQ(daemon_.Ask("maxreply 1 100"), "ok");
    // The smaller of the two limits holds, and an option of 0 or less sets none: 60 wins against
    // 100, 500 does not, and -5 leaves 100.
    const struct {
        int option;
        int limit;
    } cases[] = {{0, 100}, {60, 60}, {100, 100}, {500, 100}, {-5, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        ASSERT_EQ(WRELServerSetOption(server_, WREL_SERVER_OPT_MAX_SEND_BUFSIZE, c.option), 0);
        ASSERT_EQ(daemon_.Ask("request 1 0 1 5 1:x"), "ok");
        ASSERT_EQ(WRELServerRecv(server_, 5, 0), 0);
        int size = 0;
        ASSERT_EQ(WRELServerSendBufsize(server_, &size), 0);
        EXPECT_EQ(size, c.limit);
    }
}

std::vector<std::string> SharedMemoryNamesStartingWith(const std::string& prefix)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/shm")) {
        std::string name = entry.path().filename().string();
        if (name.starts_with(prefix))
            names.push_back(name);
    }
    return names;
}

TEST(TestTree, StopsItsPersistenceServerAndLeavesNoKernelObjects)
{
    // Declared outside the inner scope because the last check comes after dir is gone, and filled
    // inside it while dir's environment is in force. The closing dot keeps out namespaces that
    // merely begin with the same text.
    std::string prefix;
    {
        wreltest::TempDir dir;
        dir.Environment().Set("VOG_PERSIST_SERVER", WREL_TEST_PERSIST);
        dir.Environment().Set("WREL_TEST_OWNER", std::to_string(getpid()));
        prefix = "vogk." + win32::KernelNamespace() + ".";
        void* event = EventCreate(3);
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(EventClose(event), 1);
        // The server keeps the event and its own objects while it runs.
        EXPECT_FALSE(SharedMemoryNamesStartingWith(prefix).empty());
    }
    EXPECT_EQ(SharedMemoryNamesStartingWith(prefix), std::vector<std::string>{});
}

} // namespace
