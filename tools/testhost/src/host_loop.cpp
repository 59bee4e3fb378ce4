// The host's thread: one poll loop over the wake descriptor, the listening
// socket, the probe socket and every connection.
#include "host_impl.h"
#include "reply_buffers.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <system_error>

namespace testhost {

namespace {

constexpr int kBindAttempts = 32;
// ReapClosed drops the oldest entry once a 257th would be kept.
constexpr std::size_t kMaxClosedKept = 256;
// Upper bound on one poll; due chunks, probe answers and stall deadlines shorten it, and the waker
// can end it early.
constexpr auto kLongestPoll = std::chrono::milliseconds(1000);

std::string Endpoint(const sockaddr_in& sa)
{
    return FormatIPv4(sa.sin_addr) + ":" + std::to_string(ntohs(sa.sin_port));
}

} // namespace

// Both sockets are opened into locals first, and the members are set only once both exist, so an
// exception leaves listenFd, udpFd and the port numbers as they were.
void Host::Impl::Bind()
{
    address = ParseIPv4(options.address);
    // With the UDP port following the TCP port's number, a kernel-chosen TCP
    // port may already be taken for UDP; then try another.
    for (int attempt = 0;; ++attempt) {
        Fd tcp = ListenTcp(address, options.tcpPort);
        const std::uint16_t port = LocalPort(tcp);
        Fd udp;
        if (options.udp) {
            try {
                udp = BindUdp(address, options.udpPort.value_or(port));
            } catch (const std::system_error& e) {
                // Only a kernel-chosen TCP port with UDP following it can come out differently
                // next time; a fixed number would fail again. The last try is attempt 31, since 31
                // + 1 reaches the limit of 32.
                if (options.udpPort || options.tcpPort != 0 || e.code().value() != EADDRINUSE ||
                    attempt + 1 >= kBindAttempts)
                    throw;
                continue;
            }
        }
        listenFd = std::move(tcp);
        tcpPort = port;
        udpFd = std::move(udp);
        udpPort = udpFd.valid() ? LocalPort(udpFd) : 0;
        Log(LogLevel::Info,
            "listening on tcp " + options.address + ":" + std::to_string(tcpPort) +
                (udpFd.valid() ? ", udp " + options.address + ":" + std::to_string(udpPort) : ""));
        return;
    }
}

// Holds mu except inside poll and where a callee given the lock releases it. The raw pointers in
// polled outlive the unlocked poll because connections are erased only in ReapClosed, which this
// thread calls before the list is built. Connections accepted in a round are first polled in the
// next one.
void Host::Impl::Run()
{
    std::unique_lock lock(mu);
    std::vector<pollfd> fds;
    std::vector<Connection*> polled;
    while (!stopping) {
        ApplyListenPolicy();
        ReapClosed(lock);
        // ReapClosed may have released the lock to run the closed handler, so stopping can have
        // changed since the loop condition was tested.
        if (stopping)
            break;
        applied = requested;
        Changed();

        const auto now = Clock::now();
        auto wakeAt = now + kLongestPoll;
        fds.clear();
        polled.clear();
        // The front answer is the earliest, because ReadProbes never queues one due before its
        // predecessor.
        if (!probeAnswers.empty())
            wakeAt = std::min(wakeAt, probeAnswers.front().due);
        fds.push_back({waker.fd(), POLLIN, 0});
        if (listenFd.valid())
            fds.push_back({listenFd.get(), POLLIN, 0});
        if (udpFd.valid())
            fds.push_back({udpFd.get(), POLLIN, 0});
        // One to three descriptors come first, depending on which sockets are open. From here on,
        // fds[firstConnection + i] belongs to polled[i], so both lists must grow together.
        const std::size_t firstConnection = fds.size();
        for (auto& [id, c] : connections) {
            short events = POLLIN;
            // POLLOUT is asked for only when bytes can leave now. An idle socket is nearly always
            // writable, and asking regardless would make poll return at once every round. A chunk
            // due later shortens the wait instead.
            if (c->writeOffset < c->writing.size() || (!c->out.empty() && c->out.front().due <= now))
                events |= POLLOUT;
            if (!c->out.empty())
                wakeAt = std::min(wakeAt, c->out.front().due);
            if (c->partialSince)
                wakeAt = std::min(wakeAt, *c->partialSince + options.stallTimeout);
            fds.push_back({c->fd.get(), events, 0});
            polled.push_back(c.get());
        }
        // Rounded up, since 0.4 ms cut to 0 would spin until the deadline came. A deadline already
        // past is raised to zero, because poll takes a negative timeout as no timeout at all.
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(std::max(wakeAt - now, Clock::duration::zero()));

        // Other threads can take mu only while it is released, so no guarded state may be touched
        // until it is locked again.
        lock.unlock();
        const int ready = ::poll(fds.data(), fds.size(), static_cast<int>(wait.count()));
        lock.lock();
        if (ready < 0 && errno != EINTR) {
            Log(LogLevel::Error, std::string("poll failed: ") + std::strerror(errno));
            break;
        }
        if (stopping)
            break;

        // Descriptors are matched by value rather than index, as the listening or probe socket may
        // be absent.
        for (std::size_t i = 0; i < firstConnection; ++i) {
            if (!(fds[i].revents & POLLIN))
                continue;
            if (fds[i].fd == waker.fd())
                waker.Drain();
            else if (listenFd.valid() && fds[i].fd == listenFd.get())
                AcceptAll();
            else if (udpFd.valid() && fds[i].fd == udpFd.get())
                ReadProbes();
        }
        const auto after = Clock::now();
        SendDueProbeAnswers(after);
        for (std::size_t i = 0; i < polled.size(); ++i) {
            Connection& c = *polled[i];
            const short revents = fds[firstConnection + i].revents;
            // Poll reports POLLHUP and POLLERR unasked; reading then lets recv tell the end of the
            // stream or the error, which closes the connection.
            if (!c.closing && (revents & (POLLIN | POLLHUP | POLLERR)))
                ReadFrom(c);
            // This and Flush run even when the socket reported nothing, since a chunk that falls
            // due by time alone raises no event. Each step may close the connection, hence the
            // repeated test of closing.
            if (!c.closing)
                ProcessInput(c, lock);
            // Read the clock again: a reply made just now is due now, and
            // leaves in this round rather than after another poll.
            if (!c.closing)
                Flush(c, Clock::now());
            if (!c.closing && c.partialSince && after - *c.partialSince >= options.stallTimeout)
                Reject(c,
                       "incomplete record: " + std::to_string(c.in.size()) + " bytes held for " +
                           std::to_string(options.stallTimeout.count()) + " ms");
        }
        // Their rows' buffers serve the pages to come.
        if (!retired.empty()) {
            ReplyBuffers& buffers = ReplyBuffers::OfThisThread();
            for (KeptReply& k : retired)
                for (wire::OutMessage& m : k.messages)
                    buffers.Keep(std::move(m.data));
        }
        retired.clear();
    }
    // However the loop ended, the remaining connections go through ReapClosed too, so their
    // sessions are counted, recorded and reported to the closed handler.
    for (auto& [id, c] : connections)
        c->closing = true;
    ReapClosed(lock);
    applied = requested;
    Changed();
}

// Refusal works by having no listening socket, so the kernel itself turns clients away. Sessions
// already open are not touched.
void Host::Impl::ApplyListenPolicy()
{
    const bool wantListen = faults.policy != ConnectionPolicy::Refuse;
    if (!wantListen && listenFd.valid()) {
        listenFd.Reset();
        Log(LogLevel::Info, "stopped listening: connections are refused");
    } else if (wantListen && !listenFd.valid() && !listenRetryFailed) {
        // Reopens the number Bind obtained, not options.tcpPort, which may be 0 and would yield a
        // different port. After a failure listenRetryFailed stops further tries, which would
        // otherwise log an error every round.
        try {
            listenFd = ListenTcp(address, tcpPort);
            Log(LogLevel::Info, "listening again on tcp port " + std::to_string(tcpPort));
        } catch (const std::system_error& e) {
            listenRetryFailed = true;
            Log(LogLevel::Error,
                std::string("cannot listen again on tcp port ") + std::to_string(tcpPort) + ": " + e.what());
        }
    }
}

void Host::Impl::AcceptAll()
{
    for (;;) {
        sockaddr_in peer{};
        socklen_t len = sizeof peer;
        // Non-blocking, so that ReadFrom can read until EAGAIN without holding up the other
        // connections.
        Fd fd(::accept4(listenFd.get(), reinterpret_cast<sockaddr*>(&peer), &len, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!fd.valid()) {
            // These errors mean nothing is waiting or one attempt fell through; clients still
            // queued make the next poll report the socket again.
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR && errno != ECONNABORTED)
                Log(LogLevel::Error, std::string("accept failed: ") + std::strerror(errno));
            return;
        }
        // The descriptor closes as fd leaves scope; no session id is used up and
        // connectionsAccepted does not count it.
        if (faults.policy == ConnectionPolicy::CloseAtOnce) {
            ++stats.connectionsClosedAtOnce;
            Log(LogLevel::Info, "connection from " + Endpoint(peer) + " closed at once on request");
            continue;
        }
        auto c = std::make_unique<Connection>();
        c->fd = std::move(fd);
        c->info.id = nextId++;
        c->info.peerAddress = FormatIPv4(peer.sin_addr);
        c->info.peerPort = ntohs(peer.sin_port);
        c->info.peerAddressNet = peer.sin_addr.s_addr;
        // Every connection gets plugin instances of its own, in the order of the factories.
        for (const auto& make : pluginFactories)
            c->plugins.push_back(make());
        ++stats.connectionsAccepted;
        Log(LogLevel::Info, "session " + std::to_string(c->info.id) + ": connection from " + Endpoint(peer));
        connections.emplace(c->info.id, std::move(c));
    }
}

void Host::Impl::ReadProbes()
{
    for (;;) {
        std::uint8_t buffer[2048];
        sockaddr_in peer{};
        socklen_t len = sizeof peer;
        // MSG_TRUNC returns the datagram's real length even when it exceeds the buffer, so an
        // oversized probe cannot pass the size check. An empty datagram gives 0 and counts as a
        // bad probe, not as an end of stream.
        const ssize_t n =
            ::recvfrom(udpFd.get(), buffer, sizeof buffer, MSG_TRUNC, reinterpret_cast<sockaddr*>(&peer), &len);
        if (n < 0) {
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                Log(LogLevel::Error, std::string("probe receive failed: ") + std::strerror(errno));
            return;
        }
        ++stats.probesReceived;
        if (static_cast<std::size_t>(n) != wire::kConnectInfoSize) {
            ++stats.badProbes;
            ++stats.badInput;
            Log(LogLevel::Warning,
                "probe of " + std::to_string(n) + " bytes from " + Endpoint(peer) + " ignored: a probe is 52 bytes");
            continue;
        }
        const wire::ConnectInfo probe = wire::DecodeConnectInfo(
            std::span<const std::uint8_t, wire::kConnectInfoSize>(buffer, wire::kConnectInfoSize));
        // A different version is only logged; the probe is still answered.
        if (probe.protocolVersion != wire::kProtocolVersion)
            Log(LogLevel::Warning,
                "probe from " + Endpoint(peer) + " carries protocol version " + std::to_string(probe.protocolVersion));
        if (!faults.answerProbes) {
            ++stats.probesIgnored;
            continue;
        }
        // Answers keep their order whatever the delay was when they were asked for.
        auto due = Clock::now() + faults.probeDelay;
        // With a delay of 500 ms, a probe at time 0 is due at 500; if the delay then drops to 0,
        // one at 100 is also due at 500, not 100.
        if (!probeAnswers.empty())
            due = std::max(due, probeAnswers.back().due);
        // A count of 0 sends nothing, and 2 sends the same client two answers.
        for (unsigned i = 0; i < faults.probeAnswers; ++i)
            probeAnswers.push_back({due, peer});
    }
}

void Host::Impl::SendDueProbeAnswers(Clock::time_point now)
{
    // The load is read when the answer leaves, so a delayed answer reports the
    // load of that moment.
    while (!probeAnswers.empty() && probeAnswers.front().due <= now) {
        const sockaddr_in peer = probeAnswers.front().to;
        // Removed before sending, so an answer that fails to go out is logged and not tried again.
        probeAnswers.pop_front();
        const auto answer = wire::EncodeConnectInfo(OurConnectInfo());
        if (::sendto(udpFd.get(), answer.data(), answer.size(), 0, reinterpret_cast<const sockaddr*>(&peer),
                     sizeof peer) == static_cast<ssize_t>(answer.size()))
            ++stats.probesAnswered;
        else
            Log(LogLevel::Warning, "probe answer to " + Endpoint(peer) + " not sent: " + std::strerror(errno));
    }
}

void Host::Impl::ReadFrom(Connection& c)
{
    // Complete packets are consumed before the next read, so a client that
    // floods the host holds at most this much of it in memory.
    constexpr std::size_t kMaxHeld = 4 * wire::kMaxSetupPacket;
    // Tested before each recv, so the last read may go past the limit by less than one buffer.
    // What stays in the socket makes poll report it again.
    while (c.in.size() < kMaxHeld) {
        std::uint8_t buffer[16384];
        const ssize_t n = ::recv(c.fd.get(), buffer, sizeof buffer, 0);
        if (n > 0) {
            c.in.insert(c.in.end(), buffer, buffer + n);
            continue;
        }
        if (n == 0) {
            Close(c, LogLevel::Info, "the client closed the connection");
        } else if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
            return;
        } else {
            Close(c, LogLevel::Info, std::string("receive failed: ") + std::strerror(errno));
        }
        return;
    }
}

// Moves due chunks into writing and sends until done or the socket is full. If 6000 of 10000 bytes
// go out, writeOffset stays at 6000, the next call resumes there, and newly due chunks are
// appended behind.
void Host::Impl::Flush(Connection& c, Clock::time_point now)
{
    while (!c.out.empty() && c.out.front().due <= now) {
        auto& bytes = c.out.front().bytes;
        // Nothing left to write: the chunk's bytes are taken over, not copied.
        if (c.writing.empty())
            c.writing.swap(bytes);
        else
            c.writing.insert(c.writing.end(), bytes.begin(), bytes.end());
        c.pendingReplies += c.out.front().replies;
        c.out.pop_front();
    }
    while (c.writeOffset < c.writing.size()) {
        // Without MSG_NOSIGNAL, writing to a connection the client has closed would raise SIGPIPE,
        // which by default ends the process.
        const ssize_t n = ::send(c.fd.get(), c.writing.data() + c.writeOffset, c.writing.size() - c.writeOffset,
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                return;
            Close(c, LogLevel::Info, std::string("send failed: ") + std::strerror(errno));
            return;
        }
        c.writeOffset += static_cast<std::size_t>(n);
    }
    c.writing.clear();
    c.writeOffset = 0;
    // Replies count as answered only once the whole buffer is sent. The minimum keeps the unsigned
    // counter from wrapping below zero.
    c.info.unanswered -= std::min(c.info.unanswered, c.pendingReplies);
    c.pendingReplies = 0;
}

// Destroys the connections marked closing, so no reference to one may be held across this call.
// The lock is held again on return, but guarded state may have changed meanwhile.
void Host::Impl::ReapClosed(std::unique_lock<std::mutex>& lock)
{
    std::vector<SessionInfo> ended;
    for (auto it = connections.begin(); it != connections.end();) {
        if (!it->second->closing) {
            ++it;
            continue;
        }
        SessionInfo info = it->second->info;
        info.open = false;
        ++stats.sessionsClosed;
        closed.push_back(info);
        if (closed.size() > kMaxClosedKept)
            closed.pop_front();
        ended.push_back(std::move(info));
        it = connections.erase(it);
    }
    if (ended.empty() || !onClosed)
        return;
    // Copied under the lock, because onClosed may be replaced while the handler runs unlocked.
    // Running it unlocked lets it use calls that take mu without deadlock.
    const SessionClosedHandler handler = onClosed;
    lock.unlock();
    std::vector<std::string> failures;
    for (const auto& info : ended) {
        try {
            handler(info);
        } catch (const std::exception& e) {
            // Kept until the lock is held again, as logging touches guarded state. One failing
            // handler call does not stop the calls for the other sessions.
            failures.push_back("session " + std::to_string(info.id) +
                               ": the session-closed handler failed: " + e.what());
        }
    }
    lock.lock();
    for (const auto& failure : failures)
        Log(LogLevel::Error, failure);
}

} // namespace testhost
