// Connecting, the set-up exchanges, building and sending packets in the
// window, and receiving the host's replies.
#include <algorithm>
#include <cstring>
#include <new>
#include <strings.h>

#include "client.h"

namespace {

// With the packet and message headers, 36 bytes together, this makes a log-on packet buffer of
// 30000 bytes.
constexpr int kLogonRoom = 29964;
// The room behind the packet header in a buffer of kTransformedSize bytes, which is 16 + 29984.
constexpr int kTransformRoom = 29984;

// The wait before the next read of a set-up exchange: ReceiveTimeout before
// the first byte, CharacterTimeout after it, never past the packet time-out
// counted from the start and never below 0.
int SetupWait(const WRELClient& c, bool started, int64_t start)
{
    // With a packet time-out of 10, a character time-out of 2 and 9 seconds gone, left is 1 and
    // the wait is 1. After 11 seconds left is -1 and the wait becomes 0.
    int wait = started ? c.characterTimeout : c.receiveTimeout;
    const int64_t left = start + c.packetTimeout - NowSeconds();
    return static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(wait, left)));
}

// Reads exactly length bytes: 0, 22 on a time-out, 24 on a receive error.
int RecvExact(WRELClient& c, uint8_t* buffer, int length, int64_t start)
{
    // A read may bring only part of the bytes, so the loop adds up what came. The same start is
    // used for each wait, which keeps a slow sender from stretching the exchange past the packet
    // time-out.
    int got = 0;
    while (got < length) {
        const int wait = SetupWait(c, got > 0, start);
        TraceDetail("ClientGetProtocol", "Receive with %d sec timeout", wait);
        const int n = RecvWait(c.tcp, buffer + got, length - got, wait);
        if (n == 0) {
            TraceDetail("ClientGetProtocol", "Receive timedout");
            return WREL_SETUP_TIMEOUT;
        }
        if (n < 0) {
            TraceDetail("ClientGetProtocol", "Receive error");
            return WREL_RECV_ERROR;
        }
        got += n;
    }
    return 0;
}

// Every message header and its data must lie inside the packet, and together
// they must make up exactly its total length.
bool MessagesFit(const uint8_t* packet, const WRELPktHdr& header)
{
    // With a 16-byte packet header and 20-byte message headers, messages of 10 and 0 bytes move
    // the offset from 16 to 46 to 66, so totalLength must be 66. A packet without messages must be
    // exactly as long as its header.
    int offset = WREL_PKTHDR_SIZE;
    for (int i = 0; i < header.messageCount; ++i) {
        // Tested before the header is read, so that WRELMsgIn does not run past the packet's end.
        if (offset + WREL_MSGHDR_SIZE > header.totalLength)
            return false;
        WRELMsg m;
        WRELMsgIn(packet + offset, &m);
        offset += WREL_MSGHDR_SIZE + m.length;
        if (offset > header.totalLength)
            return false;
    }
    return offset == header.totalLength;
}

PluginPktContext* PacketContext(WRELClient& c) { return PluginsDefaultContext(c.plugins); }

// Gathers what a plug-in is told when a wait runs out. totalLength is -1 when the packet's header
// has not arrived, and the elapsed time is in milliseconds since sentTick.
PluginTimeoutInfo TimeoutInfo(WRELClient& c, int totalLength, int timeout, uint64_t sentTick, int waitedMs)
{
    return {0,           0,
            totalLength, c.recvHeld,
            timeout,     static_cast<int32_t>(NowTicks() - sentTick),
            waitedMs,    PacketContext(c)};
}

// Finds the packet a reply belongs to by its sequence number, so replies need not come in the
// order of sending. Null means that no outstanding packet has that number.
WindowSlot* FindOutstanding(WRELClient& c, uint32_t sequence)
{
    for (WindowSlot* s = c.outHead; s != nullptr; s = s->next)
        if (s->header.sequence == sequence)
            return s;
    return nullptr;
}

// Adding at the tail keeps the list in sending order. SendOutstanding relies on this to repeat
// packets oldest first, and WRELRecv takes its time-out from the head.
void AppendOutstanding(WRELClient& c, WindowSlot* slot)
{
    slot->prev = c.outTail;
    slot->next = nullptr;
    if (c.outTail != nullptr)
        c.outTail->next = slot;
    else
        c.outHead = slot;
    c.outTail = slot;
}

// Messages vary in length, so one can only be reached by stepping over those before it. The cursor
// remembers its place: from message 2, asking for 3 takes one step, while asking for 1 starts
// again at the front. Reading messages in rising order therefore walks the packet once.
int MoveCursor(WRELClient& c, int index)
{
    if (!c.haveCurrent)
        return WREL_BAD_PACKET;
    // With a message count of 0 this refuses every index, so no header is read from an empty
    // packet.
    if (index < 0 || index >= c.current.messageCount)
        return WREL_BAD_INDEX;
    if (c.cursorIndex < 0 || index < c.cursorIndex) {
        c.cursorIndex = 0;
        c.cursorOffset = WREL_PKTHDR_SIZE;
        WRELMsgIn(c.currentPacket + c.cursorOffset, &c.cursorHeader);
    }
    while (c.cursorIndex < index) {
        // No bounds are tested here, because WRELRecv lets a packet become current only after
        // MessagesFit has accepted it.
        c.cursorOffset += WREL_MSGHDR_SIZE + c.cursorHeader.length;
        ++c.cursorIndex;
        WRELMsgIn(c.currentPacket + c.cursorOffset, &c.cursorHeader);
    }
    return 0;
}

// Meaningful only after MoveCursor has returned 0. The pointer leads into the packet itself, not
// to a copy.
const uint8_t* CursorData(const WRELClient& c) { return c.currentPacket + c.cursorOffset + WREL_MSGHDR_SIZE; }

} // namespace

// Tells the host this client's buffer and window sizes and reads the host's own in return. It is
// the first exchange on a fresh connection, both in WRELConnect and in SetUpConnection.
int ClientGetProtocol(WRELClient& c)
{
    TraceScope scope("ClientGetProtocol");
    ConnectInfo info{};
    info.sendBufferSize = static_cast<uint32_t>(c.sendBufferSize);
    info.recvBufferSize = static_cast<uint32_t>(c.recvBufferSize);
    info.windowSize = static_cast<uint32_t>(c.windowSize);
    ConnectInfo_hton(&info);
    if (!SendAll(c.tcp, &info, sizeof info)) {
        TraceDetail("ClientGetProtocol", "Error while sending");
        return WREL_SEND_ERROR;
    }
    uint8_t answer[WREL_CONNECTINFO_SIZE];
    if (int error = RecvExact(c, answer, sizeof answer, NowSeconds()); error != 0)
        return error;
    std::memcpy(&info, answer, sizeof info);
    // The same conversion serves for the answer, since swapping the bytes a second time restores
    // host order.
    ConnectInfo_hton(&info);
    // A window of 0 means that the client has not chosen one. Once the server's size is adopted, a
    // later reconnection announces that size instead.
    if (c.windowSize == 0) {
        // The limit is tested before the option is set, because each slot of the window costs a
        // buffer of sendBufferSize bytes and the number comes from the other side.
        if (info.windowSize > WREL_MAX_ADOPTED_WINDOW) {
            TraceDetail("ClientGetProtocol", "Server's window size of %u is beyond %u", info.windowSize,
                        WREL_MAX_ADOPTED_WINDOW);
            return WREL_BAD_PACKET;
        }
        TraceDetail("ClientGetProtocol", "Using server's window size of %d", static_cast<int>(info.windowSize));
        // WRELSetOption refuses a new window while packets are open or outstanding, but with a
        // window of 0 there are no slots to hold any.
        return WRELSetOption(&c, WREL_OPT_WINDOW_SIZE, static_cast<int32_t>(info.windowSize));
    }
    return 0;
}

// Lets the plug-ins hold their own conversation with the host before any data flows. Each round
// sends one plug-in packet and reads one back, and rounds go on while the answer is PLUGIN_NOTED.
int DoOnConnect(WRELClient& c)
{
    TraceScope scope("DoOnConnect");
    // Started before the plug-ins hear of the connection, so that a packet is already under way
    // when they are called.
    PluginsStartPluginPkt(c.plugins);
    PluginConnectInfo connect{c.currentHost, ntohs(c.tcpPort), PacketContext(c)};
    if (PluginsOnConnectToServer(c.plugins, &connect) == PLUGIN_ABORT)
        return WREL_PLUGIN_ERROR;
    int32_t phase = 1;
    int32_t answer = 0;
    do {
        // The first round finds the packet started above; a later round starts a new one unless
        // that has already happened.
        if (!PluginsHasPluginPktStarted(c.plugins))
            PluginsStartPluginPkt(c.plugins);
        if (int error = PluginsSendPluginPkt(c.plugins, c.tcp); error != 0)
            return error;
        if (int error = PluginsRecvPluginPkt(c.plugins, c.tcp, c.receiveTimeout, c.characterTimeout, c.packetTimeout, 0,
                                             phase, &answer);
            error != 0)
            return error;
        // The receive call is told 1 for the first round and 2 for those that follow.
        phase = 2;
    } while (answer == PLUGIN_NOTED);
    return 0;
}

// Sends the stored log-on message as a packet of its own, waits for the reply and hands its first
// message to the caller's callback, which decides whether the connection stands. It uses local
// buffers throughout, so the receive buffer and the window are not touched.
int LogonExchange(WRELClient& c)
{
    std::vector<uint8_t> packet(WREL_PKTHDR_SIZE + WREL_MSGHDR_SIZE + kLogonRoom);
    PluginMsgInfo add{
        0, c.logonType, c.logonData.data(), static_cast<int32_t>(c.logonData.size()), c.logonUserValue, 0, 0,
        0, 0,           PacketContext(c)};
    int32_t length = 0;
    // The plug-ins write straight into the place behind both headers. The length they produce can
    // differ from the original, so the headers are filled in only afterwards.
    const int32_t step = PluginsAddMsg(c.plugins, &add, c.logonData.data(), static_cast<int32_t>(c.logonData.size()),
                                       packet.data() + WREL_PKTHDR_SIZE + WREL_MSGHDR_SIZE, kLogonRoom, &length);
    if (step == PLUGIN_CUT)
        return WREL_NO_ROOM;
    if (step != 0)
        return WREL_PLUGIN_ERROR;
    // The sequence number is 0, while WRELStartPacket raises the counter before using it and so
    // gives its first packet 1. For 100 bytes of data the total length is 136.
    WRELPktHdr header{WREL_PACKET_TYPE, 0, 1, 0, 0, 1, static_cast<uint16_t>(36 + length)};
    WRELMsg message{
        static_cast<uint16_t>(c.logonType), static_cast<uint16_t>(length), 0, 0, 0xFFFF, 0, c.logonUserValue};
    WRELPktHdrOut(packet.data(), &header);
    WRELMsgOut(packet.data() + WREL_PKTHDR_SIZE, &message);
    const uint64_t sentTick = NowTicks();
    const int sent = PluginsSendPacket(c.plugins, c.tcp, 0, 0, packet.data(), static_cast<int32_t>(packet.size()), 0);
    // The packet holds a copy of the log-on data, so it is wiped before the result is looked at;
    // that way a failed send is covered as well.
    explicit_bzero(packet.data(), packet.size());
    if (sent != 0)
        return sent;

    std::vector<uint8_t> reply(kRecvBufferSize);
    int total = -1;
    const int got = RecvSetupPacket(c.tcp, reply.data(), c.receiveTimeout, c.characterTimeout, c.packetTimeout, &total);
    if (got == WREL_SETUP_TIMEOUT) {
        // The plug-ins hear of the time-out first, and a non-zero answer from them replaces the
        // time-out code with WREL_PLUGIN_ERROR.
        PluginTimeoutInfo timeout = TimeoutInfo(c, total, -1, sentTick, 0);
        return PluginsOnRecvTimeout(c.plugins, &timeout) != 0 ? WREL_PLUGIN_ERROR : WREL_SETUP_TIMEOUT;
    }
    if (got != 0)
        return got;
    WRELPktHdr h;
    WRELPktHdrIn(reply.data(), &h);
    const uint8_t* body = reply.data();
    std::vector<uint8_t> transformed;
    PluginPktInfo info{h.sequence, 0, 0, reply.data(),    h.flags, h.messageCount, 0, 0, h.totalLength,
                       -1,         0, 0, PacketContext(c)};
    if (PluginsHaveRecvFromNet(c.plugins)) {
        transformed.resize(kTransformedSize);
        int32_t out = 0;
        if (PluginsRecvFromNet(c.plugins, &info, reply.data() + WREL_PKTHDR_SIZE, h.totalLength - WREL_PKTHDR_SIZE,
                               transformed.data() + WREL_PKTHDR_SIZE, kTransformRoom, &out) != 0)
            return WREL_PLUGIN_ERROR;
        // The rewritten body may have another length, so the header is written anew in front of
        // it: 120 bytes of output give a total of 136. From here on body and info refer to the
        // rewritten packet, and the watchers below see that one.
        h.totalLength = static_cast<uint16_t>(WREL_PKTHDR_SIZE + out);
        WRELPktHdrOut(transformed.data(), &h);
        body = transformed.data();
        info.packet = body;
        info.totalLength = h.totalLength;
    }
    if (PluginsOnRecvFromNet(c.plugins, &info) != 0)
        return WREL_PLUGIN_ERROR;
    // A reply without messages carries no log-on answer and is reported as a time-out.
    if (h.messageCount == 0)
        return WREL_TIMEOUT;
    WRELMsg first;
    // Two steps: the message header must lie inside the packet before it is read, and then the
    // data it announces must too. With a total of 50 and a first length of 20 the need is 16 + 20
    // + 20 = 56, so the packet is refused.
    if (h.totalLength < WREL_PKTHDR_SIZE + WREL_MSGHDR_SIZE)
        return WREL_BAD_PACKET;
    WRELMsgIn(body + WREL_PKTHDR_SIZE, &first);
    if (WREL_PKTHDR_SIZE + WREL_MSGHDR_SIZE + first.length > h.totalLength)
        return WREL_BAD_PACKET;
    std::vector<uint8_t> data(WREL_MAX_PLUGIN_PACKET);
    PluginMsgInfo get{
        0, first.type,      body + WREL_PKTHDR_SIZE + WREL_MSGHDR_SIZE, first.length, first.userValue, 0, 0, 0,
        0, PacketContext(c)};
    int32_t length2 = 0;
    const int32_t got2 = PluginsGetMsg(c.plugins, &get, get.data, first.length, data.data(),
                                       static_cast<int32_t>(data.size()), &length2);
    if (got2 == PLUGIN_CUT)
        return WREL_BUFFER_TOO_SMALL;
    if (got2 != 0)
        return WREL_PLUGIN_ERROR;
    // Only -1 refuses the log-on; any other value accepts it. The type is passed as a signed
    // 16-bit number, so 65535 arrives as -1.
    const int verdict = c.logonCallback(static_cast<int16_t>(first.type), data.data(), first.length, c.logonUserValue);
    return verdict == -1 ? WREL_LOGON_REFUSED : 0;
}

// Sends all packets still waiting for a reply over a new connection, in list order. This is also
// the first sending of packets that WRELEndPacket queued during a host switch. On an error the
// list stays as it is, so the next reconnection begins again at its head.
int SendOutstanding(WRELClient& c)
{
    for (WindowSlot* s = c.outHead; s != nullptr; s = s->next) {
        if (int error =
                PluginsSendPacket(c.plugins, c.tcp, 0, 0, s->buffer.data(), static_cast<int32_t>(s->buffer.size()), 1);
            error != 0)
            return error;
        // The stamps are renewed so that time-outs and round-trip times count from this sending,
        // not from one on the lost connection.
        s->sendTick = NowTicks();
        s->sendTime = NowSeconds();
    }
    return 0;
}

// Runs the set-up steps on a connected socket and stops at the first error. It leaves the socket
// open then; Reconnect closes it. The outstanding packets come last, once negotiation, plug-ins
// and log-on have all succeeded.
int SetUpConnection(WRELClient& c)
{
    if (int error = ClientGetProtocol(c); error != 0) {
        TraceDetail("WRELConnect", "Error from ClientGetProtocol: err %d", error);
        return error;
    }
    if (int error = DoOnConnect(c); error != 0) {
        TraceDetail("WRELConnect", "Error from DoOnConnect: err %d", error);
        return error;
    }
    if (c.hasLogon)
        if (int error = LogonExchange(c); error != 0)
            return error;
    return SendOutstanding(c);
}

// Makes one attempt and counts nothing: WRELEndPacket and WRELRecv keep sendAttempts and decide
// whether to call again. On return tcp is either fully set up or closed.
int Reconnect(WRELClient& c)
{
    CloseTcp(c);
    int error = GetConnect(c);
    if (error == 0)
        error = SetUpConnection(c);
    if (error != 0)
        CloseTcp(c);
    return error;
}

extern "C" {

// The first connection of a handle. It takes the same steps as SetUpConnection but also sizes the
// socket buffers, and it does not send outstanding packets.
int WRELConnect(WRELHandle handle)
{
    if (!IsClient(handle))
        return WREL_BAD_HANDLE;
    WRELClient& c = *handle;
    TraceScope scope("WRELConnect");
    if (c.probeTargets.empty())
        return WREL_NO_PROBE_TARGETS;
    if (int error = GetConnect(c); error != 0)
        return error;
    // A connection whose set-up failed is closed rather than left half
    // negotiated for the next send to stumble on.
    if (int error = ClientGetProtocol(c); error != 0) {
        TraceDetail("WRELConnect", "Error from ClientGetProtocol: err %d", error);
        CloseTcp(c);
        return error;
    }
    if (int error = DoOnConnect(c); error != 0) {
        TraceDetail("WRELConnect", "Error from DoOnConnect: err %d", error);
        CloseTcp(c);
        return error;
    }
    // Computed after ClientGetProtocol, which may have adopted the server's window. A window of 1
    // with buffers of 30000 gives 30000; a window of 2 would give 60000 and is cut to 58254. A
    // window of 0 counts as 1.
    const int recvSize = std::min(c.recvBufferSize * std::max(c.windowSize, 1), 58254);
    const int sendSize = std::min(c.sendBufferSize * std::max(c.windowSize, 1), 58254);
    setsockopt(c.tcp, SOL_SOCKET, SO_RCVBUF, &recvSize, sizeof recvSize);
    setsockopt(c.tcp, SOL_SOCKET, SO_SNDBUF, &sendSize, sizeof sendSize);
    if (c.hasLogon)
        if (int error = LogonExchange(c); error != 0) {
            CloseTcp(c);
            return error;
        }
    return 0;
}

// Sends a packet with a single message. If WRELEndPacket fails the packet stays open, so the
// caller has to drop it with WRELResetPacket before starting another.
int WRELSend(WRELHandle handle, int type, const void* data, int length, int flags, uint32_t userValue)
{
    if (int error = WRELStartPacket(handle, type, data, length, flags, userValue); error != 0)
        return error;
    return WRELEndPacket(handle);
}

// Opens a packet and puts its first message in. One packet can be open at a time, and it occupies
// a window slot from now until it is answered or reset.
int WRELStartPacket(WRELHandle handle, int type, const void* data, int length, int flags, uint32_t userValue)
{
    if (!IsClient(handle))
        return WREL_BAD_HANDLE;
    WRELClient& c = *handle;
    if (c.openSlot != nullptr)
        return WREL_PACKET_OPEN;
    WindowSlot* slot = nullptr;
    for (auto& s : c.slots)
        if (s->free) {
            slot = s.get();
            break;
        }
    // All slots hold packets that still await replies; WRELRecv frees one when a reply arrives.
    if (slot == nullptr)
        return WREL_NO_FREE_SLOT;
    PluginPktInfo last{c.haveCurrent ? c.current.sequence : 0u,
                       0,
                       0,
                       c.currentPacket,
                       c.haveCurrent ? c.current.flags : 0,
                       c.haveCurrent ? c.current.messageCount : 0,
                       0,
                       0,
                       c.haveCurrent ? c.current.totalLength : 0,
                       -1,
                       c.roundTripMs,
                       0,
                       PacketContext(c)};
    PluginMsgInfo lastMsg{0, 0, nullptr, 0, 0, 0, 0, c.roundTripMs, 0, PacketContext(c)};
    // The plug-ins are asked for their overheads before the slot is taken, so an abort leaves
    // nothing to undo. The values are kept for WRELAddMessage and WRELSpaceLeft.
    if (PluginsGetPktOverhead(c.plugins, &last, &c.packetOverhead) == PLUGIN_ABORT ||
        PluginsGetMsgOverhead(c.plugins, &lastMsg, &c.messageOverhead) == PLUGIN_ABORT)
        return WREL_PLUGIN_ERROR;
    slot->free = false;
    // Flags below 1 become 1. The total length starts at the header's size and doubles as the
    // offset at which the next message is written.
    slot->header = {WREL_PACKET_TYPE, 0, static_cast<uint16_t>(flags < 1 ? 1 : flags), 0, ++c.sequenceCounter, 0,
                    WREL_PKTHDR_SIZE};
    c.openSlot = slot;
    // The slot had to be made the open one first, because WRELAddMessage works on openSlot. If the
    // message fails, both changes are taken back and the packet never existed for the caller; its
    // sequence number is simply skipped.
    if (int error = WRELAddMessage(handle, type, data, length, userValue); error != 0) {
        c.openSlot = nullptr;
        slot->free = true;
        return error;
    }
    return 0;
}

int WRELAddMessage(WRELHandle handle, int type, const void* data, int length, uint32_t userValue)
{
    if (!IsClient(handle))
        return WREL_BAD_HANDLE;
    WRELClient& c = *handle;
    if (c.openSlot == nullptr)
        return WREL_NO_OPEN_PACKET;
    // Null data is not an error: nothing is added and 0 is returned. WRELStartPacket can thus open
    // a packet without messages. Data of length 0 is different and adds a message that is only a
    // header.
    if (data == nullptr || length < 0)
        return 0;
    WRELPktHdr& h = c.openSlot->header;
    // A fresh packet with a 30000-byte buffer and no overhead has 30000 - 16 - 20 = 29964 bytes of
    // room. A room of 0 still takes an empty message; only a negative one is refused.
    const int room = c.sendBufferSize - c.packetOverhead - h.totalLength - WREL_MSGHDR_SIZE;
    if (room < 0)
        return WREL_NO_ROOM;
    uint8_t* at = c.openSlot->buffer.data() + h.totalLength;
    PluginMsgInfo info{h.messageCount, type, data, length, userValue, 0, 0, 0, 0, PacketContext(c)};
    int32_t outLength = 0;
    // Room bounds what the plug-ins write, not what the caller passed in. Until this has succeeded
    // the packet's length and count are unchanged, so a message that does not fit leaves the
    // packet usable.
    const int32_t step = PluginsAddMsg(c.plugins, &info, data, length, at + WREL_MSGHDR_SIZE, room, &outLength);
    if (step == PLUGIN_CUT)
        return WREL_NO_ROOM;
    if (step != 0)
        return WREL_PLUGIN_ERROR;
    WRELMsg m{static_cast<uint16_t>(type), static_cast<uint16_t>(outLength), 0, 0, 0xFFFF, h.sequence, userValue};
    WRELMsgOut(at, &m);
    h.totalLength = static_cast<uint16_t>(h.totalLength + WREL_MSGHDR_SIZE + outLength);
    ++h.messageCount;
    // The watchers are shown the message as it was stored, not the caller's original data.
    info.data = at + WREL_MSGHDR_SIZE;
    info.length = outLength;
    return PluginsOnAddMsg(c.plugins, &info) == PLUGIN_ABORT ? WREL_PLUGIN_ERROR : 0;
}

// Unlike the test in WRELAddMessage this also takes off the message overhead, because the caller
// wants to know how much of its own data fits. With 16 bytes used and overheads of 8 and 4, a
// 30000-byte buffer leaves 30000 - 16 - 8 - 4 - 20 = 29952.
int WRELSpaceLeft(WRELHandle handle, int* roomOut)
{
    if (!IsClient(handle))
        return WREL_BAD_HANDLE;
    WRELClient& c = *handle;
    if (c.openSlot == nullptr)
        return WREL_NO_OPEN_PACKET;
    const int room =
        c.sendBufferSize - c.openSlot->header.totalLength - c.messageOverhead - c.packetOverhead - WREL_MSGHDR_SIZE;
    if (roomOut != nullptr)
        *roomOut = std::max(room, 0);
    return 0;
}

// Sends the open packet and moves it to the outstanding list. On an error the packet remains open
// and keeps its slot.
int WRELEndPacket(WRELHandle handle)
{
    if (!IsClient(handle))
        return WREL_BAD_HANDLE;
    WRELClient& c = *handle;
    WindowSlot* slot = c.openSlot;
    if (slot == nullptr)
        return WREL_NO_OPEN_PACKET;
    // The header is written last, since its length and message count grow with each message added.
    WRELPktHdrOut(slot->buffer.data(), &slot->header);
    // The attempts are counted in the handle, across calls, until WRELRecv gets a complete packet.
    // With sendTries 1 a failed send raises the count to 1, which allows one reconnection and one
    // more send; a second failure makes it 2 and ends the loop.
    while (c.sendAttempts <= c.sendTries) {
        bool failed = false;
        // A plug-in packet under way goes out ahead of the data, and its failure counts as a
        // failed send.
        if (PluginsHasPluginPktStarted(c.plugins))
            failed = PluginsSendPluginPkt(c.plugins, c.tcp) != 0;
        // While a host switch is pending the packet is only queued, with a send time of 0. When it
        // reaches the head of the list, WRELRecv computes a wait of 0 from that, and if nothing
        // can be read it reconnects, which sends the packet through SendOutstanding.
        if (!failed && !c.switchPending) {
            const int32_t result = PluginsSendPacket(c.plugins, c.tcp, 0, 0, slot->buffer.data(),
                                                     static_cast<int32_t>(slot->buffer.size()), 0);
            // A plug-in's refusal would not be cured by a new connection, so it is returned at
            // once instead of being retried.
            if (result == WREL_PLUGIN_ERROR)
                return WREL_PLUGIN_ERROR;
            failed = result != 0;
        }
        if (!failed) {
            slot->sendTick = NowTicks();
            slot->sendTime = c.switchPending ? 0 : NowSeconds();
            // The packet joins the outstanding list only after success. Were it linked earlier,
            // Reconnect would send it through SendOutstanding and this loop would send it again.
            c.openSlot = nullptr;
            AppendOutstanding(c, slot);
            return 0;
        }
        ++c.sendAttempts;
        bool reconnected = false;
        while (c.sendAttempts <= c.sendTries) {
            if (Reconnect(c) == 0) {
                reconnected = true;
                break;
            }
            ++c.sendAttempts;
        }
        if (!reconnected)
            break;
    }
    return WREL_ATTEMPTS_EXHAUSTED;
}

// Drops the open packet without sending it. It was never linked into the outstanding list, so
// marking the slot free is enough and FreeSlot is not needed.
int WRELResetPacket(WRELHandle handle)
{
    if (!IsClient(handle))
        return WREL_BAD_HANDLE;
    WRELClient& c = *handle;
    if (c.openSlot == nullptr)
        return WREL_NO_OPEN_PACKET;
    c.openSlot->free = true;
    c.openSlot = nullptr;
    return 0;
}

// Adds a message received from elsewhere to the open packet without passing it through the
// plug-ins. Type, length and data stay as they are, while the slot numbers come from the client
// record and the user value from the caller.
int WRELForwardMessage(WRELHandle handle, const WRELClientMessage* client, uint32_t userValue)
{
    if (!IsClient(handle))
        return WREL_BAD_HANDLE;
    WRELClient& c = *handle;
    if (c.openSlot == nullptr)
        return WREL_NO_OPEN_PACKET;
    if (client == nullptr || client->message == nullptr || client->packet == nullptr)
        return WREL_BAD_CLIENT_RECORD;
    WRELMsg m;
    WRELMsgIn(client->message, &m);
    WRELPktHdr& h = c.openSlot->header;
    if (h.totalLength + WREL_MSGHDR_SIZE + m.length > c.sendBufferSize)
        return WREL_NO_ROOM;
    // A message that names no address takes the one of the packet that carried it, so the origin
    // is still known after the message has moved to another packet.
    if (m.address == 0) {
        WRELPktHdr carrier;
        WRELPktHdrIn(client->packet, &carrier);
        m.address = carrier.address;
    }
    m.packetSlot = client->packetSlot;
    m.clientSlot = client->clientSlot;
    m.userValue = userValue;
    uint8_t* at = c.openSlot->buffer.data() + h.totalLength;
    WRELMsgOut(at, &m);
    std::memcpy(at + WREL_MSGHDR_SIZE, static_cast<const uint8_t*>(client->message) + WREL_MSGHDR_SIZE, m.length);
    h.totalLength = static_cast<uint16_t>(h.totalLength + WREL_MSGHDR_SIZE + m.length);
    ++h.messageCount;
    return 0;
}

// Sends a complete packet as it stands, under a new sequence number. It needs a free slot and no
// open packet, just as WRELStartPacket does.
int WRELForwardPacket(WRELHandle handle, const void* packet)
{
    if (!IsClient(handle))
        return WREL_BAD_HANDLE;
    WRELClient& c = *handle;
    if (c.openSlot != nullptr)
        return WREL_PACKET_OPEN;
    WindowSlot* slot = nullptr;
    for (auto& s : c.slots)
        if (s->free) {
            slot = s.get();
            break;
        }
    if (slot == nullptr)
        return WREL_NO_FREE_SLOT;
    WRELPktHdr h;
    WRELPktHdrIn(packet, &h);
    // Tested before the copy, as the slot's buffer holds sendBufferSize bytes.
    if (h.totalLength > c.sendBufferSize || h.totalLength < WREL_PKTHDR_SIZE)
        return WREL_NO_ROOM;
    std::memcpy(slot->buffer.data(), packet, h.totalLength);
    // Replies are matched by sequence number, so the packet needs one from this client's own
    // counter. Only the slot's header is changed here; WRELEndPacket then writes it over the
    // copied one.
    h.sequence = ++c.sequenceCounter;
    slot->header = h;
    slot->free = false;
    c.openSlot = slot;
    return WRELEndPacket(handle);
}

// Waits for the next reply and makes it the current packet. Each pass first tries to take a whole
// packet from the receive buffer and only then reads more. Plug-in packets are dealt with inside
// the loop, and a failed or silent connection is replaced up to the allowed number of attempts.
int WRELRecv(WRELHandle handle, int timeout)
{
    if (!IsClient(handle))
        return WREL_BAD_HANDLE;
    WRELClient& c = *handle;
    if (c.outHead == nullptr)
        return WREL_NOTHING_OUTSTANDING;
    const int64_t start = NowSeconds();
    int waitedMs = 0;
    for (;;) {
        // Taken anew in each pass, because a reconnection renews the send times. The head is the
        // packet that has waited longest, and the time-out is measured from it.
        const int64_t sentTime = c.outHead != nullptr ? c.outHead->sendTime : NowSeconds();
        const uint64_t sentTick = c.outHead != nullptr ? c.outHead->sendTick : NowTicks();
        int packetLength = -1;
        if (c.recvHeld >= WREL_PKTHDR_SIZE) {
            uint8_t* at = c.recvBuffer.data() + c.recvPos;
            WRELPktHdr h;
            WRELPktHdrIn(at, &h);
            if (h.totalLength < WREL_PKTHDR_SIZE || h.totalLength > c.recvBufferSize || h.type != WREL_PACKET_TYPE)
                return WREL_BAD_PACKET;
            packetLength = h.totalLength;
            if (c.recvHeld >= h.totalLength) {
                // A complete packet shows that the connection works, so the count of failed
                // attempts starts again. The cursor is dropped because it described the previous
                // packet.
                c.sendAttempts = 0;
                c.cursorIndex = -1;
                // A body that a plug-in rewrites is checked once rewritten:
                // before that its message lengths may be masked.
                if (!PluginsHaveRecvFromNet(c.plugins) && !MessagesFit(at, h))
                    return WREL_BAD_PACKET;
                // Packets with this sequence number belong to the plug-ins and answer no
                // outstanding packet, so they take the branch further down.
                if (h.sequence != WREL_PLUGIN_SEQUENCE) {
                    WindowSlot* slot = FindOutstanding(c, h.sequence);
                    if (slot == nullptr)
                        return WREL_BAD_PACKET;
                    c.roundTripMs = static_cast<int32_t>(NowTicks() - slot->sendTick);
                    // The slot can be used for a new packet from here on, even if a plug-in
                    // rejects the reply below.
                    FreeSlot(c, slot);
                    PluginPktInfo info{h.sequence,
                                       0,
                                       0,
                                       at,
                                       h.flags,
                                       h.messageCount,
                                       0,
                                       0,
                                       h.totalLength,
                                       timeout,
                                       c.roundTripMs,
                                       waitedMs,
                                       PacketContext(c)};
                    const uint8_t* current = at;
                    WRELPktHdr currentHeader = h;
                    if (PluginsHaveRecvFromNet(c.plugins)) {
                        int32_t out = 0;
                        if (PluginsRecvFromNet(c.plugins, &info, at + WREL_PKTHDR_SIZE,
                                               h.totalLength - WREL_PKTHDR_SIZE,
                                               c.transformed.data() + WREL_PKTHDR_SIZE, kTransformRoom, &out) != 0)
                            return WREL_PLUGIN_ERROR;
                        // The caller sees the rewritten length, while h keeps the length on the
                        // wire, which is what must be removed from the receive buffer.
                        currentHeader.totalLength = static_cast<uint16_t>(WREL_PKTHDR_SIZE + out);
                        WRELPktHdrOut(c.transformed.data(), &currentHeader);
                        current = c.transformed.data();
                        if (!MessagesFit(current, currentHeader))
                            return WREL_BAD_PACKET;
                        info.packet = current;
                        info.totalLength = currentHeader.totalLength;
                    }
                    c.haveCurrent = true;
                    c.current = currentHeader;
                    c.currentPacket = current;
                    if (PluginsOnRecvFromNet(c.plugins, &info) != 0)
                        return WREL_PLUGIN_ERROR;
                    if (currentHeader.messageCount != 0) {
                        c.cursorIndex = 0;
                        c.cursorOffset = WREL_PKTHDR_SIZE;
                        WRELMsgIn(current + WREL_PKTHDR_SIZE, &c.cursorHeader);
                    }
                    // Only the position moves; the bytes stay where they are, so currentPacket
                    // remains valid after the return. A later WRELRecv may overwrite or move them,
                    // which ends the life of pointers given out by WRELMessage.
                    c.recvPos += h.totalLength;
                    c.recvHeld -= h.totalLength;
                    if (c.recvHeld == 0)
                        c.recvPos = 0;
                    // Looking for a better host is pointless on the preferred one or when only a
                    // single host is asked for. It comes after the reply has been taken, so the
                    // caller still gets its packet.
                    if (c.preferredAddress != c.currentHost && c.maxHosts != 1)
                        LoadBalanceCheck(c);
                    return 0;
                }
                if (!MessagesFit(at, h))
                    return WREL_BAD_PACKET;
                PluginPktRecvInfo plug{3, 0, 0, at, h.messageCount, h.totalLength, PacketContext(c)};
                if (PluginsOnRecvPluginPkt(c.plugins, &plug) != 0)
                    return WREL_PLUGIN_ERROR;
                // The plug-in packet is consumed and the loop goes on: it frees no slot, and the
                // caller is not told of it.
                c.recvPos += h.totalLength;
                c.recvHeld -= h.totalLength;
                if (c.recvHeld == 0)
                    c.recvPos = 0;
                continue;
            }
            // Moves a partial packet to the front when its missing part would not fit behind it.
            // At position 50000 with 4000 of 12000 bytes held, 6000 bytes are free but 8000 are
            // missing. After the move there is enough room, as accepted packets have at most
            // recvBufferSize bytes.
            if (kRecvBufferSize - c.recvPos - c.recvHeld < h.totalLength - c.recvHeld) {
                std::memmove(c.recvBuffer.data(), at, static_cast<size_t>(c.recvHeld));
                c.recvPos = 0;
            }
        }
        int wait = c.recvPos == 0 ? c.receiveTimeout : c.characterTimeout;
        // The wait never runs past the packet time-out of the oldest packet: sent 8 seconds ago
        // with a limit of 10, a wait of 5 is cut to 2.
        wait =
            static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(wait, sentTime + c.packetTimeout - NowSeconds())));
        // Tells apart two kinds of silence. If the caller's limit was the shorter one, its end
        // says nothing about the connection; if the client's own wait ran out, the connection is
        // treated as broken. A negative timeout sets no limit.
        const bool callerLimited = timeout >= 0 && timeout < wait;
        if (callerLimited)
            wait = timeout;
        const uint64_t before = NowTicks();
        const int n = RecvWait(c.tcp, c.recvBuffer.data() + c.recvPos + c.recvHeld,
                               kRecvBufferSize - c.recvPos - c.recvHeld, wait);
        waitedMs += static_cast<int>(NowTicks() - before);
        if (n > 0) {
            c.recvHeld += n;
            continue;
        }
        if (n < 0 || !callerLimited) {
            PluginTimeoutInfo info = TimeoutInfo(c, packetLength, timeout, sentTick, waitedMs);
            if (PluginsOnRecvTimeout(c.plugins, &info) != 0)
                return WREL_PLUGIN_ERROR;
            // With sendTries 1 the count goes from 0 to 1 and one reconnection is tried. If it
            // fails the count becomes 2, the loop ends and the attempts are exhausted. With
            // sendTries 0 no reconnection is tried at all.
            ++c.sendAttempts;
            while (c.sendAttempts - 1 < c.sendTries) {
                if (Reconnect(c) == 0)
                    break;
                ++c.sendAttempts;
            }
            if (c.sendAttempts > c.sendTries) {
                CloseTcp(c);
                return WREL_ATTEMPTS_EXHAUSTED;
            }
            // Waiting is counted afresh for the new connection, but start is kept, so the caller's
            // time limit goes on running through reconnections.
            waitedMs = 0;
            continue;
        }
        // A timeout of 0 ends after one look at the socket. Otherwise the loop continues until the
        // caller's seconds have passed. The packet stays outstanding and the connection open, so
        // the caller can simply call again.
        if (timeout == 0 || (timeout > 0 && NowSeconds() - start >= timeout)) {
            PluginTimeoutInfo info = TimeoutInfo(c, packetLength, timeout, sentTick, waitedMs);
            return PluginsOnRecvTimeout(c.plugins, &info) != 0 ? WREL_PLUGIN_ERROR : WREL_TIMEOUT;
        }
    }
}

// Lets a caller wait on the socket itself. It should look at the buffered count first, since bytes
// already read into the receive buffer no longer make the socket readable.
SOCKET WRELGetSocket(WRELHandle handle, int* buffered)
{
    if (buffered != nullptr)
        *buffered = 0;
    if (!IsClient(handle))
        return INVALID_SOCKET;
    if (buffered != nullptr)
        *buffered = handle->recvHeld;
    return handle->tcp;
}

int WRELNumMessages(WRELHandle handle, int* countOut)
{
    if (!IsClient(handle))
        return WREL_BAD_HANDLE;
    // There is no current packet before the first reply, nor after WRELTakePacket has handed it
    // over.
    if (!handle->haveCurrent)
        return WREL_BAD_PACKET;
    if (countOut != nullptr)
        *countOut = handle->current.messageCount;
    return 0;
}

// Copies one message of the current packet into the caller's buffer, through the plug-ins if there
// are any. The output values are set only once the copy has succeeded, so a buffer that is too
// small leaves them as they were.
int WRELGetMessage(WRELHandle handle, int index, int* typeOut, void* buffer, int bufferSize, int* lengthOut,
                   uint32_t* userValueOut)
{
    if (!IsClient(handle))
        return WREL_BAD_HANDLE;
    WRELClient& c = *handle;
    if (buffer == nullptr)
        return WREL_NULL_BUFFER;
    if (int error = MoveCursor(c, index); error != 0)
        return error;
    auto answer = [&](int32_t length) {
        if (typeOut != nullptr)
            *typeOut = c.cursorHeader.type;
        if (lengthOut != nullptr)
            *lengthOut = length;
        if (userValueOut != nullptr)
            *userValueOut = c.cursorHeader.userValue;
    };
    int32_t length = 0;
    // A packet's every message comes this way: without a plug-in to
    // transform or watch them they are copied as they stand.
    if (PluginsNone(c.plugins)) {
        if (DefaultCopy(nullptr, CursorData(c), c.cursorHeader.length, buffer, std::max(bufferSize, 0), &length) ==
            PLUGIN_CUT)
            return WREL_BUFFER_TOO_SMALL;
        answer(length);
        return 0;
    }
    // The plug-ins get the stored bytes and write their result to the caller's buffer, so the
    // length returned is that of the result and may differ from the one in the message header.
    PluginMsgInfo info{
        index, c.cursorHeader.type, CursorData(c), c.cursorHeader.length, c.cursorHeader.userValue, 0, 0, c.roundTripMs,
        0,     PacketContext(c)};
    const int32_t step =
        PluginsGetMsg(c.plugins, &info, CursorData(c), c.cursorHeader.length, buffer, std::max(bufferSize, 0), &length);
    if (step == PLUGIN_CUT)
        return WREL_BUFFER_TOO_SMALL;
    if (step != 0)
        return WREL_PLUGIN_ERROR;
    answer(length);
    // The watchers are shown the data as the caller receives it.
    info.data = buffer;
    info.length = length;
    return PluginsOnGetMsg(c.plugins, &info) == PLUGIN_ABORT ? WREL_PLUGIN_ERROR : 0;
}

// Gives a pointer into the current packet and copies nothing. It is refused when a plug-in
// transforms messages as they are read, because the stored bytes would then not be what
// WRELGetMessage delivers.
int WRELMessage(WRELHandle handle, int index, int* typeOut, const void** dataOut, int* lengthOut,
                uint32_t* userValueOut)
{
    if (!IsClient(handle))
        return WREL_BAD_HANDLE;
    WRELClient& c = *handle;
    if (PluginsHaveGetMsg(c.plugins))
        return WREL_DIRECT_ACCESS_REFUSED;
    if (int error = MoveCursor(c, index); error != 0)
        return error;
    if (typeOut != nullptr)
        *typeOut = c.cursorHeader.type;
    if (dataOut != nullptr)
        *dataOut = CursorData(c);
    if (lengthOut != nullptr)
        *lengthOut = c.cursorHeader.length;
    if (userValueOut != nullptr)
        *userValueOut = c.cursorHeader.userValue;
    return 0;
}

// Points at the message header as it lies in the packet, not at the converted copy in
// cursorHeader. Its fields have to be read through WRELMsgIn, as WRELForwardMessage does.
int WRELMessageHandle(WRELHandle handle, int index, const WRELMsg** headerOut)
{
    if (!IsClient(handle))
        return WREL_BAD_HANDLE;
    WRELClient& c = *handle;
    if (int error = MoveCursor(c, index); error != 0)
        return error;
    if (headerOut != nullptr)
        *headerOut = reinterpret_cast<const WRELMsg*>(c.currentPacket + c.cursorOffset);
    return 0;
}

// Reads only the converted header, so it works with plug-ins loaded and needs no buffer.
int WRELMessageType(WRELHandle handle, int index, int* typeOut)
{
    if (!IsClient(handle))
        return WREL_BAD_HANDLE;
    WRELClient& c = *handle;
    if (int error = MoveCursor(c, index); error != 0)
        return error;
    if (typeOut != nullptr)
        *typeOut = c.cursorHeader.type;
    return 0;
}

} // extern "C"

// Hands the whole current packet to the caller, if possible by exchanging buffers instead of
// copying. The packet then starts at the returned offset in into, which can be larger than the
// packet.
int WRELTakePacket(WRELHandle handle, std::vector<uint8_t>& into, uint32_t* offsetOut, int* lengthOut)
{
    if (!IsClient(handle))
        return WREL_BAD_HANDLE;
    WRELClient& c = *handle;
    if (!PluginsNone(c.plugins))
        return WREL_DIRECT_ACCESS_REFUSED;
    if (!c.haveCurrent)
        return WREL_BAD_PACKET;
    const uint8_t* packet = c.currentPacket;
    const size_t length = c.current.totalLength;
    // The current packet lies either in the receive buffer or in the buffer for rewritten packets;
    // only the former can be exchanged. With recvHeld at 0 no bytes of a following packet would be
    // lost.
    const bool inReceiveBuffer = packet >= c.recvBuffer.data() && packet < c.recvBuffer.data() + c.recvBuffer.size();
    size_t offset = 0;
    try {
        // The receive loop counts on a buffer of its full size.
        if (inReceiveBuffer && c.recvHeld == 0) {
            if (into.size() < static_cast<size_t>(kRecvBufferSize))
                into.resize(kRecvBufferSize);
            // Taken before the swap, while recvBuffer still holds the packet. If a 100-byte packet
            // came before this one in the same buffer, the offset is 100.
            offset = static_cast<size_t>(packet - c.recvBuffer.data());
            into.swap(c.recvBuffer);
        } else {
            if (into.size() < length)
                into.resize(length);
            std::memcpy(into.data(), packet, length);
        }
    } catch (const std::bad_alloc&) {
        // A failed resize leaves the current packet untouched, so the caller can still read it in
        // the ordinary way.
        return WREL_NO_MEMORY;
    }
    // The packet belongs to the caller now, and its old place may hold other bytes, so message
    // calls fail until WRELRecv brings a new one.
    c.haveCurrent = false;
    c.currentPacket = nullptr;
    c.cursorIndex = -1;
    if (offsetOut != nullptr)
        *offsetOut = static_cast<uint32_t>(offset);
    if (lengthOut != nullptr)
        *lengthOut = static_cast<int>(length);
    return 0;
}
