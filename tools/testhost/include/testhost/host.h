// The trading host's transport end, run in-process by tests and by the
// testhost program: it answers the UDP probe with its load, takes TCP
// connections through the connect information exchange, the plug-in
// negotiation and the log-on, and answers every data packet with one reply
// packet carrying the request's sequence number, each reply message carrying
// its request message's user value. What the replies say is up to the message
// handler that the test (or the host protocol on top) installs.
//
// One thread per host does all socket work; every public function may be
// called from any thread. Handlers run on the host's thread, one at a time,
// without the host's lock held, so they may call back into the host (except
// Stop). Log sinks run with the lock held and must not call back.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <testhost/logon.h>
#include <testhost/messages.h>
#include <testhost/plugin.h>
#include <testhost/session.h>
#include <testhost/testhost_export.h>

namespace testhost {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level = LogLevel::Info;
    std::string text;
};

using LogSink = std::function<void(LogLevel, const std::string&)>;

struct HostOptions {
    std::string name = "testhost"; // prefix of every log line
    std::string address = "127.0.0.1";
    std::uint16_t tcpPort = 0; // 0: chosen by the kernel
    // Unset: the UDP port has the TCP port's number, as a service of the
    // service database usually has. 0: chosen by the kernel.
    std::optional<std::uint16_t> udpPort;
    bool udp = true;
    // What the host's connect information answers carry.
    std::string hostType;
    std::uint32_t load = 0;
    std::uint32_t windowSize = 1;
    std::uint32_t sendBufferSize = 30000;
    std::uint32_t recvBufferSize = 30000; // also the largest packet the host takes
    bool requireLogon = false; // data packets before an accepted log-on drop the connection
    // A connection that leaves a record half-sent this long is dropped.
    std::chrono::milliseconds stallTimeout{10000};
    LogSink log; // default: standard error
};

// What happens to a TCP connection attempt.
enum class ConnectionPolicy {
    Accept,
    CloseAtOnce, // accept it and close it before anything is exchanged
    Refuse, // stop listening, so that connecting fails
};

// Ways to break the next data reply.
enum class Malformation {
    BadType, // packet type 1
    TotalLengthTooSmall, // total length 15
    TotalLengthAboveClientLimit, // one byte over the client's receive buffer
    UnknownSequence, // a sequence number the client never sent
    CountTooHigh, // one message more announced than sent
    MessageLengthPastEnd, // a message states more data than the packet holds
};

struct HostStats {
    std::uint64_t probesReceived = 0;
    std::uint64_t probesAnswered = 0;
    std::uint64_t probesIgnored = 0; // not answered on purpose
    std::uint64_t badProbes = 0;
    std::uint64_t connectionsAccepted = 0;
    std::uint64_t connectionsClosedAtOnce = 0;
    std::uint64_t sessionsClosed = 0;
    std::uint64_t pluginPacketsReceived = 0;
    std::uint64_t pluginPacketsSent = 0;
    std::uint64_t logonsAccepted = 0;
    std::uint64_t logonsRefused = 0;
    std::uint64_t logoffs = 0;
    std::uint64_t packetsReceived = 0; // data packets
    std::uint64_t repliesSent = 0;
    std::uint64_t badInput = 0; // malformed records from clients
    std::uint64_t windowViolations = 0;
    std::uint64_t replyOverflows = 0;
    std::uint64_t resendsAnsweredAgain = 0; // resent packets answered from the session's kept replies
};

struct HostSnapshot {
    HostStats stats;
    std::vector<SessionInfo> sessions; // open connections
    std::vector<SessionInfo> closedSessions; // most recent last
    std::vector<LogEntry> problems; // warnings and errors, oldest first
};

using MessageHandler = std::function<Replies(const SessionInfo&, const IncomingMessage&)>;
using LogonHandler = std::function<LogonDecision(const SessionInfo&, const LogonRequest&)>;
using SessionClosedHandler = std::function<void(const SessionInfo&)>;

class TESTHOST_API Host {
public:
    explicit Host(HostOptions options = {});
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // Binds the sockets and starts the host's thread; throws std::system_error
    // when a socket cannot be had. The ports are known when it returns.
    void Start();
    // Closes every connection and socket and joins the thread; idempotent.
    void Stop();
    bool Running() const;

    const std::string& Address() const;
    std::uint16_t TcpPort() const;
    std::uint16_t UdpPort() const; // 0 without UDP

    // Without a handler every data packet is answered by a reply packet
    // without messages. Without a log-on handler every well-formed log-on is
    // accepted with hint 0 and any other refused.
    void SetMessageHandler(MessageHandler handler);
    void SetLogonHandler(LogonHandler handler);
    void SetSessionClosedHandler(SessionClosedHandler handler);
    // For connections accepted from now on.
    void SetPlugins(std::vector<PluginFactory> plugins);

    void SetLoad(std::uint32_t load);
    void SetAnswerProbes(bool answer);
    // Each probe is answered this many times (duplicate answers).
    void SetProbeAnswerCount(unsigned count);
    // Probes are answered this long after they arrive (late answers).
    void SetProbeDelay(std::chrono::milliseconds delay);

    // Fault injection. Those that act on sockets have taken effect when they
    // return.
    void SetConnectionPolicy(ConnectionPolicy policy);
    // Read and never answer at that stage, or close the connection when a
    // record of that stage arrives (dropping takes precedence).
    void SetSilentAt(Stage stage, bool silent);
    void SetDropAt(Stage stage, bool drop);
    void SetReplyDelay(std::chrono::milliseconds delay);
    // The next count data packets close their connection instead of being
    // answered (their messages are not handled).
    void DropOnNextPackets(unsigned count);
    // The next count data packets are read and never answered.
    void IgnoreNextPackets(unsigned count);
    void CorruptNextReply(Malformation malformation);
    // The next reply goes out in two writes: firstBytes, then the rest after gap.
    void SplitNextReply(std::size_t firstBytes, std::chrono::milliseconds gap);
    // The next count replies go out together in one write.
    void BatchNextReplies(unsigned count);
    // The next reply is preceded, in the same write, by this plug-in packet.
    void InjectPluginPacketBeforeNextReply(std::vector<PluginMessage> messages);
    void DropSession(SessionId id);
    void DropAllSessions();

    // Server-initiated traffic. Post queues a message to ride in the next reply
    // packet of that session, ahead of the replies. false: no such session.
    bool Post(SessionId id, Reply message);
    bool SendPluginPacket(SessionId id, std::vector<PluginMessage> messages);
    bool SendRaw(SessionId id, std::vector<std::uint8_t> bytes);

    HostSnapshot Snapshot() const;
    HostStats Stats() const;
    std::vector<SessionInfo> Sessions() const;
    // Waits until the predicate holds on the host's state, or the timeout ends.
    bool WaitFor(const std::function<bool(const HostSnapshot&)>& predicate, std::chrono::milliseconds timeout) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace testhost
