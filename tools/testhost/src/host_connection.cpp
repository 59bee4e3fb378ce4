// The transport protocol of one connection, as the host speaks it.
#include "host_impl.h"

#include <algorithm>
#include <stdexcept>

#include "bytes.h"

namespace testhost {

namespace {

using wire::kPacketHeaderSize;

// Runs f without the mutex so that a handler can call the host's own methods. The local object's
// destructor takes the lock again on return and on exception alike, so callers and catch blocks
// hold it as before. Other threads may have changed shared state meanwhile, which is why callers
// check closing afterwards.
template <class F> auto Unlocked(std::unique_lock<std::mutex>& lock, F&& f)
{
    lock.unlock();
    struct Relock {
        std::unique_lock<std::mutex>& lock;
        ~Relock() { lock.lock(); }
    } relock{lock};
    return f();
}

std::size_t StageIndex(Stage stage) { return static_cast<std::size_t>(stage); }

// The plug-in sequence number goes into each message header as well as into the packet header made
// by PluginPacketHeader.
std::vector<wire::OutMessage> PluginPacketMessages(const std::vector<PluginMessage>& messages)
{
    std::vector<wire::OutMessage> out;
    for (const auto& m : messages) {
        wire::OutMessage o;
        o.header.type = m.type;
        o.header.packetSequence = wire::kPluginSequence;
        o.data = m.data;
        out.push_back(std::move(o));
    }
    return out;
}

wire::PacketHeader PluginPacketHeader()
{
    wire::PacketHeader header;
    header.sequence = wire::kPluginSequence;
    return header;
}

} // namespace

std::string Host::Impl::Who(const Connection& c) const { return "session " + std::to_string(c.info.id); }

wire::ConnectInfo Host::Impl::OurConnectInfo() const
{
    wire::ConnectInfo info;
    info.hostType = options.hostType;
    info.protocolVersion = wire::kProtocolVersion;
    info.sendBufferSize = options.sendBufferSize;
    info.recvBufferSize = options.recvBufferSize;
    info.windowSize = options.windowSize;
    info.load = options.load;
    return info;
}

std::size_t Host::Impl::ReplyLimit(const Connection& c) const
{
    // The client takes data replies up to its receive buffer, which it told
    // us on connecting.
    const std::uint32_t stated = c.info.clientInfo.recvBufferSize;
    // Zero counts as no stated limit. Other values are held between a bare header and the largest
    // 16-bit length: 8 becomes 16, and 100000 becomes 65535.
    if (stated == 0)
        return wire::kMaxPacket;
    return std::clamp<std::size_t>(stated, kPacketHeaderSize, 0xFFFF);
}

// Marks the connection and wakes the loop; the object stays usable for the rest of the caller's
// work. The first reason wins, since later calls return before logging.
void Host::Impl::Close(Connection& c, LogLevel level, const std::string& why)
{
    if (c.closing)
        return;
    c.closing = true;
    Log(level, Who(c) + " closed: " + why);
    waker.Wake();
}

void Host::Impl::Reject(Connection& c, const std::string& why)
{
    ++stats.badInput;
    Close(c, LogLevel::Error,
          "bad input from " + c.info.peerAddress + ":" + std::to_string(c.info.peerPort) + ": " + why);
}

// True means the caller must send no answer, either because the connection is now closing or
// because it is to stay silent. The settings are read, not used up, so the fault repeats for later
// records at the same stage.
bool Host::Impl::StageFault(Connection& c, Stage stage, const std::string& record)
{
    if (faults.drop[StageIndex(stage)]) {
        Close(c, LogLevel::Info, "dropped on request at " + record);
        return true;
    }
    if (faults.silent[StageIndex(stage)]) {
        Log(LogLevel::Info, Who(c) + ": " + record + " left unanswered on request");
        return true;
    }
    return false;
}

// Cuts complete records from the input buffer and handles them in order until too few bytes
// remain. Entered with the mutex held; handlers reached through HandlePacket may release it for a
// while, so closing and stopping are tested again on each pass.
void Host::Impl::ProcessInput(Connection& c, std::unique_lock<std::mutex>& lock)
{
    // Tells a new partial record from an old one. If a 40-byte packet is consumed and 10 bytes
    // remain, the stall clock restarts; if a few more bytes merely join an unfinished record, it
    // keeps its earlier start.
    bool consumed = false;
    while (!c.closing && !stopping) {
        if (c.info.stage == Stage::ConnectInfo) {
            if (c.in.size() < wire::kConnectInfoSize)
                break;
            std::vector<std::uint8_t> record(c.in.begin(), c.in.begin() + wire::kConnectInfoSize);
            c.in.erase(c.in.begin(), c.in.begin() + wire::kConnectInfoSize);
            consumed = true;
            HandleConnectInfo(c, record);
            continue;
        }
        if (c.in.size() < kPacketHeaderSize)
            break;
        const auto header =
            wire::DecodePacketHeader(std::span<const std::uint8_t, kPacketHeaderSize>(c.in.data(), kPacketHeaderSize));
        if (header.type != wire::kPacketType) {
            Reject(c, "packet type " + std::to_string(header.type) + ", expected 2");
            break;
        }
        // Checked before waiting for the body, so a stated length of 10 is rejected at once
        // instead of being waited on. The upper bound is the receive buffer size that this host
        // announces in its connect information.
        if (header.totalLength < kPacketHeaderSize || header.totalLength > options.recvBufferSize) {
            Reject(c,
                   "packet total length " + std::to_string(header.totalLength) + " outside 16 to " +
                       std::to_string(options.recvBufferSize));
            break;
        }
        if (c.in.size() < header.totalLength)
            break;
        // The packet is copied out and removed before it is handled, so the handlers work on bytes
        // that do not depend on the input buffer.
        std::vector<std::uint8_t> packet(c.in.begin(), c.in.begin() + header.totalLength);
        c.in.erase(c.in.begin(), c.in.begin() + header.totalLength);
        consumed = true;
        try {
            HandlePacket(c, std::move(packet), lock);
        } catch (const std::exception& e) {
            // A handler or plug-in that throws fails its connection, not the host.
            Close(c, LogLevel::Error, "packet " + std::to_string(header.sequence) + " failed: " + e.what());
        }
    }
    // The stall clock runs from the moment the record now in hand began.
    if (c.in.empty())
        c.partialSince.reset();
    else if (consumed || !c.partialSince)
        c.partialSince = Clock::now();
}

void Host::Impl::HandleConnectInfo(Connection& c, std::span<const std::uint8_t> record)
{
    c.info.clientInfo =
        wire::DecodeConnectInfo(std::span<const std::uint8_t, wire::kConnectInfoSize>(record.data(), record.size()));
    // The stage moves on before the fault check, so even when the host stays silent, the bytes
    // that follow are read as packets and not as another connect record.
    c.info.stage = Stage::Negotiation;
    const auto& ci = c.info.clientInfo;
    Log(LogLevel::Info,
        Who(c) + ": connect information: send buffer " + std::to_string(ci.sendBufferSize) + ", receive buffer " +
            std::to_string(ci.recvBufferSize) + ", window " + std::to_string(ci.windowSize));
    // Unusual values lead to a warning and nothing more; the connection is still answered.
    const bool expected = ci.protocolVersion == 0 && ci.load == 0 &&
        std::all_of(record.begin(), record.begin() + wire::kHostTypeField, [](std::uint8_t b) { return b == 0; });
    if (!expected)
        Log(LogLevel::Warning,
            Who(c) + ": connect information carries host type '" + ci.hostType + "', protocol version " +
                std::to_string(ci.protocolVersion) + ", load " + std::to_string(ci.load) +
                "; a client sends them empty");
    if (StageFault(c, Stage::ConnectInfo, "connect information"))
        return;
    const auto answer = wire::EncodeConnectInfo(OurConnectInfo());
    Enqueue(c, std::vector<std::uint8_t>(answer.begin(), answer.end()), std::chrono::milliseconds(0));
}

// Undoes the plug-ins' body transform first, then parses the result and picks the handler by
// sequence number. Plug-in and log-on packets carry reserved numbers; the rest are data.
void Host::Impl::HandlePacket(Connection& c, std::vector<std::uint8_t> packet, std::unique_lock<std::mutex>& lock)
{
    const auto header =
        wire::DecodePacketHeader(std::span<const std::uint8_t, kPacketHeaderSize>(packet.data(), kPacketHeaderSize));
    // Plug-in packets skip the transform, just as SendPlugin sends them without one.
    if (header.sequence != wire::kPluginSequence && !c.plugins.empty()) {
        std::vector<std::uint8_t> body(packet.begin() + kPacketHeaderSize, packet.end());
        // Plug-ins run in list order here and in reverse in SendReply. With A and B, input passes
        // A then B and output passes B then A, so A stays nearest the network in both directions.
        for (auto& plugin : c.plugins) {
            if (!plugin->RecvFromNet(body)) {
                Reject(c, "a plug-in rejected the body of packet " + std::to_string(header.sequence));
                return;
            }
        }
        // The length field has 16 bits, so with the 16-byte header a body may hold up to 65519
        // bytes.
        if (body.size() > 0xFFFF - kPacketHeaderSize) {
            Reject(c, "a plug-in's receive step grew packet " + std::to_string(header.sequence) + " past 65535 bytes");
            return;
        }
        packet.resize(kPacketHeaderSize);
        packet.insert(packet.end(), body.begin(), body.end());
        // The transform may have changed the body's size, so the total length at offset 14 must be
        // rewritten before ReadPacket parses the packet.
        PutBE16(packet.data() + 14, static_cast<std::uint16_t>(packet.size()));
    }
    const PacketReadResult read = ReadPacket(packet, packet.size());
    if (!read.ok()) {
        Reject(c, "packet " + std::to_string(header.sequence) + ": " + read.detail);
        return;
    }
    if (header.sequence == wire::kPluginSequence)
        HandlePluginPacket(c, read.packet);
    else if (header.sequence == wire::kLogonSequence)
        HandleLogon(c, read.packet, lock);
    else
        HandleData(c, read.packet, lock);
}

// The plug-ins add to one shared answer in list order, and the first to refuse closes the
// connection, so later ones do not see the packet.
void Host::Impl::HandlePluginPacket(Connection& c, const PacketView& packet)
{
    ++stats.pluginPacketsReceived;
    ++c.info.pluginPacketsReceived;
    const bool duringSetup = c.info.stage == Stage::Negotiation;
    std::vector<PluginMessage> answer;
    for (auto& plugin : c.plugins) {
        if (!plugin->OnPluginPacket(c.info, packet.messages, duringSetup, answer)) {
            Close(c, LogLevel::Warning, "a plug-in refused the plug-in packet");
            return;
        }
    }
    // After setup, a plug-in packet is answered only if some plug-in supplied messages. During
    // negotiation the client gets an answer even when it is empty, unless a stage fault stops it.
    if (!duringSetup) {
        if (!answer.empty())
            SendPlugin(c, answer);
        return;
    }
    if (StageFault(c, Stage::Negotiation, "plug-in packet"))
        return;
    SendPlugin(c, answer);
}

// An oversize packet is left out whole and logged, not trimmed as a reply would be. Nothing is
// counted as sent in that case.
void Host::Impl::SendPlugin(Connection& c, const std::vector<PluginMessage>& messages)
{
    const std::vector<wire::OutMessage> out = PluginPacketMessages(messages);
    if (wire::PacketSize(out) > wire::kMaxPacket) {
        Log(LogLevel::Error,
            Who(c) + ": plug-in packet of " + std::to_string(wire::PacketSize(out)) +
                " bytes not sent: a plug-in packet is at most 30000 bytes");
        return;
    }
    ++stats.pluginPacketsSent;
    Enqueue(c, wire::BuildPacket(PluginPacketHeader(), out), std::chrono::milliseconds(0));
}

void Host::Impl::HandleLogon(Connection& c, const PacketView& packet, std::unique_lock<std::mutex>& lock)
{
    c.info.stage = Stage::LoggingOn;
    // A drop takes effect before the log-on handler runs. Silence is checked further down, after
    // the decision has been recorded, so a silenced log-on still changes the session's state and
    // the counters.
    if (faults.drop[StageIndex(Stage::LoggingOn)]) {
        StageFault(c, Stage::LoggingOn, "log-on");
        return;
    }
    LogonRequest request;
    // Only the first message is read as the log-on request; a packet without messages leaves the
    // request at its defaults.
    if (!packet.messages.empty()) {
        const MessageView& m = packet.messages.front();
        request = ParseLogonRequest(m.header.type, m.header.userValue, m.data);
    }
    if (!request.wellFormed)
        Log(LogLevel::Warning,
            Who(c) + ": malformed log-on: " +
                (request.hasMessage
                     ? "type " + std::to_string(request.type) + ", " + std::to_string(request.data.size()) + " bytes"
                     : std::string("no message")));
    c.info.user = request.user;
    c.info.relogon = request.relogon;
    // Handler and session data are copied under the mutex, because another thread may replace or
    // change the originals while the handler runs without it.
    const LogonHandler handler = onLogon;
    const SessionInfo info = c.info;
    LogonDecision decision = handler ? Unlocked(lock, [&] { return handler(info, request); })
        : request.wellFormed         ? LogonDecision::Accept()
                                     : LogonDecision::Refuse("Malformed log-on message");
    // The session may have been dropped while the handler ran; its decision is then discarded.
    if (c.closing)
        return;
    c.info.stage = Stage::Ready;
    // A fresh accepted log-on starts with no reply history for the user. A repeated log-on keeps
    // it, so packets resent over a new connection can still be recognised.
    if (decision.accept && !request.relogon)
        keptReplies.erase(request.user);
    c.info.loggedOn = decision.accept;
    c.info.logonRefused = !decision.accept;
    ++(decision.accept ? stats.logonsAccepted : stats.logonsRefused);
    Log(LogLevel::Info,
        Who(c) + ": log-on of '" + request.user + "'" + (request.relogon ? " (again)" : "") +
            (decision.accept ? " accepted, hint " + std::to_string(decision.hint) : " refused: " + decision.text));
    if (StageFault(c, Stage::LoggingOn, "log-on"))
        return;
    std::vector<wire::OutMessage> out;
    for (auto& r : LogonReplyMessages(decision)) {
        wire::OutMessage o;
        o.header.type = r.type;
        o.header.address = c.info.peerAddressNet;
        // A reply without its own user value echoes the one from the request.
        o.header.userValue = r.userValue.value_or(request.userValue);
        o.data = std::move(r.data);
        out.push_back(std::move(o));
    }
    SendReply(c, packet.header.sequence, std::move(out), false);
}

// Checks the session, applies the faults, answers known resends from the kept replies, and
// otherwise runs the handler for each message and sends one combined reply. The order matters: a
// packet that is dropped or ignored on request never reaches the handler.
void Host::Impl::HandleData(Connection& c, const PacketView& packet, std::unique_lock<std::mutex>& lock)
{
    const std::uint32_t sequence = packet.header.sequence;
    // A client may send data straight after the connect information, without plug-in negotiation
    // or log-on.
    if (c.info.stage == Stage::Negotiation)
        c.info.stage = Stage::Ready;
    // A refused log-on bars data even when the options do not require a log-on.
    if (c.info.logonRefused || (options.requireLogon && !c.info.loggedOn)) {
        Reject(c, "data packet " + std::to_string(sequence) + " without an accepted log-on");
        return;
    }
    ++stats.packetsReceived;
    ++c.info.packetsReceived;
    ++c.info.unanswered;
    c.info.lastSequence = sequence;
    // The client's stated window applies, with the host's own as fallback when it is zero. With a
    // window of 4, a fifth unanswered packet is counted and logged as a violation but is still
    // processed.
    const std::uint32_t window = c.info.clientInfo.windowSize ? c.info.clientInfo.windowSize : options.windowSize;
    if (c.info.unanswered > window) {
        ++stats.windowViolations;
        Log(LogLevel::Warning,
            Who(c) + ": " + std::to_string(c.info.unanswered) + " packets await replies, more than the window of " +
                std::to_string(window));
    }
    if (faults.dropNext > 0) {
        --faults.dropNext;
        Close(c, LogLevel::Info, "dropped on request instead of answering packet " + std::to_string(sequence));
        return;
    }
    if (faults.ignoreNext > 0) {
        --faults.ignoreNext;
        Log(LogLevel::Info, Who(c) + ": packet " + std::to_string(sequence) + " left unanswered on request");
        return;
    }
    if (StageFault(c, Stage::Ready, "packet " + std::to_string(sequence)))
        return;

    // Builds the bytes that identify this request: each message's type, high byte first, followed
    // by its data. Type 0x0102 with the single data byte AA gives 01 02 AA. User values are left
    // out, so a resend that differs only there still matches.
    std::vector<std::uint8_t> request;
    for (const MessageView& m : packet.messages) {
        request.push_back(static_cast<std::uint8_t>(m.header.type >> 8));
        request.push_back(static_cast<std::uint8_t>(m.header.type));
        request.insert(request.end(), m.data.begin(), m.data.end());
    }
    // Sequence number and content must both match, so a different request that reuses a number is
    // executed. The history belongs to the user name, not the connection, and therefore outlives a
    // reconnect.
    for (const KeptReply& k : keptReplies[c.info.user]) {
        if (k.sequence == sequence && k.request == request) {
            ++stats.resendsAnsweredAgain;
            Log(LogLevel::Info,
                Who(c) + ": packet " + std::to_string(sequence) +
                    " was executed before; answered again without executing it");
            SendReply(c, sequence, k.messages, true);
            return;
        }
    }

    std::vector<std::pair<std::uint32_t, Replies>> answers;
    for (std::size_t i = 0; i < packet.messages.size(); ++i) {
        const MessageView& m = packet.messages[i];
        // Log-off is recorded here, yet the message still goes to the handler like the others.
        if (m.header.type == wire::kLogoffMessage) {
            c.info.loggedOff = true;
            ++stats.logoffs;
            Log(LogLevel::Info, Who(c) + ": log-off");
        }
        IncomingMessage in{m.header.type, m.header.userValue, sequence, packet.header.flags, i, m.data};
        const MessageHandler handler = onMessage;
        const SessionInfo info = c.info;
        Replies replies = handler ? Unlocked(lock, [&] { return handler(info, in); }) : Replies{};
        answers.emplace_back(m.header.userValue, std::move(replies));
        // A session closed during the handler call gets no reply, and the packet's remaining
        // messages are not handled.
        if (c.closing)
            return;
    }

    std::vector<wire::OutMessage> out;
    std::size_t count = c.posted.size();
    for (const auto& [value, replies] : answers)
        count += replies.size();
    out.reserve(count);
    const auto add = [&](Reply& r, std::uint32_t requestValue) {
        wire::OutMessage o;
        o.header.type = r.type;
        o.header.address = c.info.peerAddressNet;
        o.header.packetSequence = sequence;
        o.header.userValue = r.userValue.value_or(requestValue);
        o.data = std::move(r.data);
        out.push_back(std::move(o));
    };
    // Posted messages are collected after the handlers have run, so one posted by a handler for
    // its own session joins this very reply. They come first, and their user value is 0 unless
    // they set one. The exchange empties the queue so they go out once.
    for (auto& r : std::exchange(c.posted, {}))
        add(r, 0);
    for (auto& [value, replies] : answers)
        for (auto& r : replies)
            add(r, value);
    // SendReply does not alter this list even if it must drop messages to fit, so the full answer
    // can be kept and measured again against the limit of a later connection.
    SendReply(c, sequence, out, true);
    // Looked up again: the handlers ran without the lock.
    std::deque<KeptReply>& kept = keptReplies[c.info.user];
    kept.push_back(KeptReply{sequence, std::move(request), std::move(out)});
    // Keeps as many replies as the window allows, and at least one. With a window of 4, the fifth
    // moves the oldest to the retired list.
    while (kept.size() > std::max<std::uint32_t>(window, 1)) {
        retired.push_back(std::move(kept.front()));
        kept.pop_front();
    }
}

// Trims the messages to the limit, builds the packet, transforms its body, then applies the
// requested faults and queues the result. The data flag separates data replies from log-on
// replies, which use the setup limit and leave the reply faults and delay untouched.
void Host::Impl::SendReply(Connection& c, std::uint32_t sequence, const std::vector<wire::OutMessage>& all, bool data)
{
    const std::size_t limit = data ? ReplyLimit(c) : wire::kMaxSetupPacket;
    std::span<const wire::OutMessage> messages(all);
    if (wire::PacketSize(messages) > limit) {
        const std::size_t before = messages.size();
        // Whole messages are removed from the end until the packet fits, so the client still
        // receives a well-formed packet with the earlier messages.
        while (!messages.empty() && wire::PacketSize(messages) > limit)
            messages = messages.first(messages.size() - 1);
        ++stats.replyOverflows;
        Log(LogLevel::Error,
            Who(c) + ": reply to packet " + std::to_string(sequence) + " exceeds the client's limit of " +
                std::to_string(limit) + " bytes; " + std::to_string(before - messages.size()) + " of " +
                std::to_string(before) + " messages dropped");
    }
    bool malformed = data && !faults.corrupt.empty();
    Malformation malformation = Malformation::BadType;
    if (malformed) {
        malformation = faults.corrupt.front();
        faults.corrupt.pop_front();
    }
    wire::PacketHeader header;
    header.address = c.info.peerAddressNet;
    header.sequence = sequence;
    std::vector<std::uint8_t> bytes = wire::BuildPacket(header, messages);
    // Raises the first message's stated length by 1000, so 20 data bytes are announced as 1020. A
    // reply without messages has no such field and gets a wrong message count instead.
    if (malformed && malformation == Malformation::MessageLengthPastEnd) {
        // The message lengths lie inside the body, which a plug-in may transform,
        // so this one is made before the transform.
        if (messages.empty())
            malformation = Malformation::CountTooHigh;
        else
            PutBE16(bytes.data() + kPacketHeaderSize + 2,
                    static_cast<std::uint16_t>(messages.front().data.size() + 1000));
    }
    if (!c.plugins.empty()) {
        std::vector<std::uint8_t> body(bytes.begin() + kPacketHeaderSize, bytes.end());
        // Reverse order, so that each plug-in's work is layered the opposite way from the receive
        // side.
        for (auto it = c.plugins.rbegin(); it != c.plugins.rend(); ++it) {
            if (!(*it)->SendToNet(body)) {
                Close(c, LogLevel::Error, "a plug-in failed to send the reply to packet " + std::to_string(sequence));
                return;
            }
        }
        if (body.size() > 0xFFFF - kPacketHeaderSize) {
            Close(c, LogLevel::Error, "a plug-in's send step grew the reply past 65535 bytes");
            return;
        }
        bytes.resize(kPacketHeaderSize);
        bytes.insert(bytes.end(), body.begin(), body.end());
        PutBE16(bytes.data() + 14, static_cast<std::uint16_t>(bytes.size()));
    }
    // Header damage comes after the plug-in step, which rewrites the total length and would
    // otherwise undo it.
    if (malformed) {
        switch (malformation) {
        case Malformation::BadType: bytes[0] = 1; break;
        case Malformation::TotalLengthTooSmall: PutBE16(bytes.data() + 14, 15); break;
        // The packet is padded with zeros up to the stated length, so the client meets an
        // excessive length and not a missing tail. A limit of 30000 gives a packet of 30001 bytes.
        case Malformation::TotalLengthAboveClientLimit: {
            const std::size_t n = std::min<std::size_t>(ReplyLimit(c) + 1, 0xFFFF);
            bytes.resize(std::max(bytes.size(), n));
            PutBE16(bytes.data() + 14, static_cast<std::uint16_t>(n));
            break;
        }
        // Adding 0x10000 turns sequence 5 into 65541. If the sum lands on one of the two reserved
        // numbers, a fixed value is used, as the reply would otherwise pass for a plug-in or
        // log-on packet.
        case Malformation::UnknownSequence: {
            std::uint32_t other = sequence + 0x10000;
            if (other == wire::kPluginSequence || other == wire::kLogonSequence)
                other = 0x7FFF0000;
            PutBE32(bytes.data() + 8, other);
            break;
        }
        case Malformation::CountTooHigh:
            PutBE16(bytes.data() + 12, static_cast<std::uint16_t>(messages.size() + 1));
            break;
        case Malformation::MessageLengthPastEnd: break;
        }
        Log(LogLevel::Info, Who(c) + ": reply to packet " + std::to_string(sequence) + " malformed on request");
    }
    if (data) {
        ++stats.repliesSent;
        ++c.info.repliesSent;
    }
    // The plug-in packet is placed in front of the reply in the same buffer, so the two share one
    // delay, batch and split.
    if (data && faults.injectPlugin) {
        std::vector<std::uint8_t> both =
            wire::BuildPacket(PluginPacketHeader(), PluginPacketMessages(*faults.injectPlugin));
        faults.injectPlugin.reset();
        ++stats.pluginPacketsSent;
        both.insert(both.end(), bytes.begin(), bytes.end());
        bytes = std::move(both);
    }
    const auto delay = data ? faults.replyDelay : std::chrono::milliseconds(0);
    // A new batch starts only when this connection has none open, and taking the count clears it
    // for other connections. A count of 1 is ignored, since there is nothing to join.
    if (data && c.batchRemaining == 0 && faults.batch > 1) {
        c.batchRemaining = std::exchange(faults.batch, 0);
    }
    std::uint32_t replies = data ? 1 : 0;
    // With a batch of 3, the first two replies are stored and the method returns; the third takes
    // the stored bytes with its own appended and goes out with a reply count of 3.
    if (data && c.batchRemaining > 0) {
        c.batched.insert(c.batched.end(), bytes.begin(), bytes.end());
        ++c.batchedReplies;
        if (--c.batchRemaining > 0)
            return;
        bytes = std::exchange(c.batched, {});
        replies = std::exchange(c.batchedReplies, 0);
    }
    if (data && faults.split && bytes.size() > 1) {
        const auto [first, gap] = *faults.split;
        faults.split.reset();
        // Both pieces must hold at least one byte: for 10 bytes, a requested cut of 0 becomes 1
        // and one of 50 becomes 9.
        const std::size_t cut = std::clamp<std::size_t>(first, 1, bytes.size() - 1);
        Enqueue(c, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut)), delay);
        // The reply count travels with the second piece, because the reply is not complete until
        // that is written.
        Enqueue(c, std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(cut), bytes.end()),
                delay + gap, replies);
        return;
    }
    Enqueue(c, std::move(bytes), delay, replies);
}

// Adds to the output queue without waking the loop, so callers on other threads do that
// themselves. If one write is due in 500 ms and another follows at once with no delay, the second
// is given the first one's due time.
void Host::Impl::Enqueue(Connection& c, std::vector<std::uint8_t> bytes, std::chrono::milliseconds delay,
                         std::uint32_t replies)
{
    // Later writes never overtake earlier ones, whatever their delays.
    const auto due = std::max(Clock::now() + delay, c.lastDue);
    c.lastDue = due;
    c.out.push_back({due, std::move(bytes), replies});
}

} // namespace testhost
