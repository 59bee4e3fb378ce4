// The host's state, shared by its public face (host.cpp), its event loop
// (host_loop.cpp) and its per-connection protocol (host_connection.cpp).
// Everything here is guarded by mu; only the host's thread touches sockets
// and creates or destroys connections.
#pragma once

#include <testhost/host.h>

#include <array>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "net.h"

namespace testhost {

using Clock = std::chrono::steady_clock;

struct Chunk {
    Clock::time_point due;
    std::vector<std::uint8_t> bytes;
    std::uint32_t replies = 0; // data replies that are complete once this is written
};

struct Connection {
    Fd fd;
    SessionInfo info;
    std::vector<std::unique_ptr<SessionPlugin>> plugins;
    std::vector<std::uint8_t> in; // received and not yet consumed
    std::optional<Clock::time_point> partialSince;
    std::deque<Chunk> out;
    std::vector<std::uint8_t> writing;
    std::size_t writeOffset = 0;
    std::uint32_t pendingReplies = 0; // replies inside writing
    Clock::time_point lastDue{};
    std::vector<Reply> posted;
    unsigned batchRemaining = 0;
    std::vector<std::uint8_t> batched;
    std::uint32_t batchedReplies = 0;
    bool closing = false;
};

struct Faults {
    ConnectionPolicy policy = ConnectionPolicy::Accept;
    std::array<bool, 4> silent{};
    std::array<bool, 4> drop{};
    std::chrono::milliseconds replyDelay{0};
    unsigned dropNext = 0;
    unsigned ignoreNext = 0;
    std::deque<Malformation> corrupt;
    std::optional<std::pair<std::size_t, std::chrono::milliseconds>> split;
    unsigned batch = 0;
    std::optional<std::vector<PluginMessage>> injectPlugin;
    bool answerProbes = true;
    unsigned probeAnswers = 1;
    std::chrono::milliseconds probeDelay{0};
};

struct ProbeAnswer {
    Clock::time_point due;
    sockaddr_in to{};
};

// What a user's session was answered, packet by packet, so that a packet the
// client sends again after a reconnection is answered without being executed
// twice. A fresh log-on starts a new session; a re-log-on continues it.
struct KeptReply {
    std::uint32_t sequence = 0;
    std::vector<std::uint8_t> request; // the packet's messages, to tell a resend from a new packet
    std::vector<wire::OutMessage> messages;
};

struct Host::Impl {
    explicit Impl(HostOptions o) : options(std::move(o)) {}

    // host.cpp
    void Log(LogLevel level, const std::string& text);
    HostSnapshot SnapshotLocked() const;
    void Changed() { cv.notify_all(); }
    // Waits, with mu held by lock, until the loop has acted on every request
    // made so far.
    void SyncWithLoop(std::unique_lock<std::mutex>& lock);
    Connection* Find(SessionId id);

    // host_loop.cpp
    void Bind();
    void Run();
    void ApplyListenPolicy();
    void AcceptAll();
    void ReadProbes();
    void SendDueProbeAnswers(Clock::time_point now);
    void ReadFrom(Connection& c);
    void Flush(Connection& c, Clock::time_point now);
    void ReapClosed(std::unique_lock<std::mutex>& lock);

    // host_connection.cpp
    void ProcessInput(Connection& c, std::unique_lock<std::mutex>& lock);
    void HandleConnectInfo(Connection& c, std::span<const std::uint8_t> record);
    void HandlePacket(Connection& c, std::vector<std::uint8_t> packet, std::unique_lock<std::mutex>& lock);
    void HandlePluginPacket(Connection& c, const PacketView& packet);
    void HandleLogon(Connection& c, const PacketView& packet, std::unique_lock<std::mutex>& lock);
    void HandleData(Connection& c, const PacketView& packet, std::unique_lock<std::mutex>& lock);
    void SendReply(Connection& c, std::uint32_t sequence, const std::vector<wire::OutMessage>& messages, bool data);
    void SendPlugin(Connection& c, const std::vector<PluginMessage>& messages);
    void Enqueue(Connection& c, std::vector<std::uint8_t> bytes, std::chrono::milliseconds delay,
                 std::uint32_t replies = 0);
    // A stage fault for a record that just arrived: true when it is not to be
    // answered (the connection may be closing).
    bool StageFault(Connection& c, Stage stage, const std::string& record);
    void Reject(Connection& c, const std::string& why); // bad input: log, count, drop
    void Close(Connection& c, LogLevel level, const std::string& why);
    wire::ConnectInfo OurConnectInfo() const;
    std::size_t ReplyLimit(const Connection& c) const;
    std::string Who(const Connection& c) const;

    HostOptions options;
    in_addr address{};
    std::uint16_t tcpPort = 0;
    std::uint16_t udpPort = 0;

    mutable std::mutex mu;
    mutable std::condition_variable cv;
    Waker waker;
    Fd listenFd;
    Fd udpFd;
    std::thread thread;
    bool running = false;
    bool stopping = false;
    std::uint64_t requested = 0;
    std::uint64_t applied = 0;
    bool listenRetryFailed = false;

    MessageHandler onMessage;
    LogonHandler onLogon;
    SessionClosedHandler onClosed;
    std::vector<PluginFactory> pluginFactories;

    Faults faults;
    std::deque<ProbeAnswer> probeAnswers;
    HostStats stats;
    std::map<SessionId, std::unique_ptr<Connection>> connections;
    std::deque<SessionInfo> closed;
    std::deque<LogEntry> problems;
    std::map<std::string, std::deque<KeptReply>> keptReplies; // by user, the last window's replies
    // Replies no longer kept: freed once the round's writes are out, so that
    // freeing them does not hold up the reply that replaced them.
    std::vector<KeptReply> retired;
    SessionId nextId = 1;
};

} // namespace testhost
