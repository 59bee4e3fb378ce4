/*
 * Controls a test host from other threads while one loop thread serves the connections. Calls that
 * read or change running state take the single mutex in Impl; the fault setters just store values
 * that the loop picks up when it next handles a packet. Work that must not wait for incoming
 * traffic also wakes the loop, and the calls that drop sessions or change the connection policy
 * then wait for it to catch up. Start binds before it launches the thread, and Stop joins the
 * thread before it clears what that thread was using.
 */
#include "host_impl.h"

#include <cstdio>
#include <stdexcept>

namespace testhost {

namespace {

// Log discards the oldest problem beyond this number, so a long run cannot grow the list without
// bound.
constexpr std::size_t kMaxProblemsKept = 1000;
constexpr auto kSyncBound = std::chrono::seconds(5);

const char* LevelName(LogLevel level)
{
    switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "?";
}

} // namespace

// Runs with the mutex held, since it changes the problem list that snapshots copy. The log
// callback is therefore called under the mutex too and must not call back into the host's locking
// methods.
void Host::Impl::Log(LogLevel level, const std::string& text)
{
    const std::string line = options.name + ": " + text;
    if (level != LogLevel::Info) {
        problems.push_back({level, text});
        if (problems.size() > kMaxProblemsKept)
            problems.pop_front();
    }
    if (options.log)
        options.log(level, line);
    else
        std::fprintf(stderr, "%s [%s]\n", line.c_str(), LevelName(level));
}

HostSnapshot Host::Impl::SnapshotLocked() const
{
    HostSnapshot s;
    s.stats = stats;
    for (const auto& [id, c] : connections)
        s.sessions.push_back(c->info);
    s.closedSessions.assign(closed.begin(), closed.end());
    s.problems.assign(problems.begin(), problems.end());
    return s;
}

// Takes a numbered ticket and waits until the loop reports that number or a later one. If four
// requests were made before, this one is 5, and applied values of 5 or 6 both satisfy it. Stopping
// also ends the wait, and a timeout is logged, not thrown. The wait releases the mutex, which lets
// the loop do the work.
void Host::Impl::SyncWithLoop(std::unique_lock<std::mutex>& lock)
{
    if (!running)
        return;
    const std::uint64_t ticket = ++requested;
    waker.Wake();
    if (!cv.wait_for(lock, kSyncBound, [&] { return applied >= ticket || !running; }))
        Log(LogLevel::Error, "the host's thread did not act on a request within 5 s");
}

// Treats a closing connection like an unknown id, so callers cannot queue more work on it. Use the
// pointer only while the mutex is held.
Connection* Host::Impl::Find(SessionId id)
{
    const auto it = connections.find(id);
    return it == connections.end() || it->second->closing ? nullptr : it->second.get();
}

Host::Host(HostOptions options) : impl_(std::make_unique<Impl>(std::move(options)))
{
    impl_->faults.policy = ConnectionPolicy::Accept;
}

Host::~Host() { Stop(); }

void Host::Start()
{
    std::unique_lock lock(impl_->mu);
    if (impl_->running)
        throw std::logic_error("host already started");
    // Binding comes before running is set, so an exception here leaves the host in its unstarted
    // state.
    impl_->Bind();
    impl_->running = true;
    impl_->stopping = false;
    impl_->thread = std::thread([impl = impl_.get()] { impl->Run(); });
    // Faults set before the start (a refused listen) hold from the first
    // connection on.
    impl_->SyncWithLoop(lock);
}

void Host::Stop()
{
    std::unique_lock lock(impl_->mu);
    if (!impl_->thread.joinable())
        return;
    // A thread cannot join itself, so a handler running on the loop thread gets an exception
    // instead of a deadlock.
    if (std::this_thread::get_id() == impl_->thread.get_id())
        throw std::logic_error("Host::Stop called from one of the host's own handlers");
    impl_->stopping = true;
    impl_->waker.Wake();
    // The loop needs the mutex to finish its current work; joining while holding it would block
    // both threads.
    lock.unlock();
    impl_->thread.join();
    lock.lock();
    impl_->running = false;
    impl_->connections.clear();
    impl_->listenFd.Reset();
    impl_->udpFd.Reset();
    impl_->Changed();
}

bool Host::Running() const
{
    std::lock_guard lock(impl_->mu);
    return impl_->running;
}

const std::string& Host::Address() const { return impl_->options.address; }
std::uint16_t Host::TcpPort() const
{
    std::lock_guard lock(impl_->mu);
    return impl_->tcpPort;
}
std::uint16_t Host::UdpPort() const
{
    std::lock_guard lock(impl_->mu);
    return impl_->udpPort;
}

// HandleData copies the handler before each message, so a replacement takes effect from the next
// message, even within one packet.
void Host::SetMessageHandler(MessageHandler handler)
{
    std::lock_guard lock(impl_->mu);
    impl_->onMessage = std::move(handler);
}

void Host::SetLogonHandler(LogonHandler handler)
{
    std::lock_guard lock(impl_->mu);
    impl_->onLogon = std::move(handler);
}

void Host::SetSessionClosedHandler(SessionClosedHandler handler)
{
    std::lock_guard lock(impl_->mu);
    impl_->onClosed = std::move(handler);
}

void Host::SetPlugins(std::vector<PluginFactory> plugins)
{
    std::lock_guard lock(impl_->mu);
    impl_->pluginFactories = std::move(plugins);
}

void Host::SetLoad(std::uint32_t load)
{
    std::lock_guard lock(impl_->mu);
    impl_->options.load = load;
}

void Host::SetAnswerProbes(bool answer)
{
    std::lock_guard lock(impl_->mu);
    impl_->faults.answerProbes = answer;
}

void Host::SetProbeAnswerCount(unsigned count)
{
    std::lock_guard lock(impl_->mu);
    impl_->faults.probeAnswers = count;
}

void Host::SetProbeDelay(std::chrono::milliseconds delay)
{
    std::lock_guard lock(impl_->mu);
    impl_->faults.probeDelay = delay;
}

void Host::SetConnectionPolicy(ConnectionPolicy policy)
{
    std::unique_lock lock(impl_->mu);
    impl_->faults.policy = policy;
    impl_->listenRetryFailed = false;
    impl_->SyncWithLoop(lock);
}

void Host::SetSilentAt(Stage stage, bool silent)
{
    std::lock_guard lock(impl_->mu);
    impl_->faults.silent[static_cast<std::size_t>(stage)] = silent;
}

// Stays in force until changed. Where a stage is set to both drop and silent, StageFault checks
// the drop first.
void Host::SetDropAt(Stage stage, bool drop)
{
    std::lock_guard lock(impl_->mu);
    impl_->faults.drop[static_cast<std::size_t>(stage)] = drop;
}

void Host::SetReplyDelay(std::chrono::milliseconds delay)
{
    std::lock_guard lock(impl_->mu);
    impl_->faults.replyDelay = delay;
}

void Host::DropOnNextPackets(unsigned count)
{
    std::lock_guard lock(impl_->mu);
    impl_->faults.dropNext = count;
}

// The count is shared by the sessions and falls by one per data packet ignored. A pending drop
// count is used up first.
void Host::IgnoreNextPackets(unsigned count)
{
    std::lock_guard lock(impl_->mu);
    impl_->faults.ignoreNext = count;
}

// Requests queue up: two calls damage two successive data replies, in call order.
void Host::CorruptNextReply(Malformation malformation)
{
    std::lock_guard lock(impl_->mu);
    impl_->faults.corrupt.push_back(malformation);
}

void Host::SplitNextReply(std::size_t firstBytes, std::chrono::milliseconds gap)
{
    std::lock_guard lock(impl_->mu);
    impl_->faults.split = std::make_pair(firstBytes, gap);
}

void Host::BatchNextReplies(unsigned count)
{
    std::lock_guard lock(impl_->mu);
    impl_->faults.batch = count;
}

void Host::InjectPluginPacketBeforeNextReply(std::vector<PluginMessage> messages)
{
    std::lock_guard lock(impl_->mu);
    impl_->faults.injectPlugin = std::move(messages);
}

void Host::DropSession(SessionId id)
{
    std::unique_lock lock(impl_->mu);
    if (Connection* c = impl_->Find(id))
        impl_->Close(*c, LogLevel::Info, "dropped on request");
    impl_->SyncWithLoop(lock);
}

void Host::DropAllSessions()
{
    std::unique_lock lock(impl_->mu);
    // Close marks the connection without erasing it from the map, so this iteration stays valid.
    for (auto& [id, c] : impl_->connections)
        if (!c->closing)
            impl_->Close(*c, LogLevel::Info, "dropped on request");
    impl_->SyncWithLoop(lock);
}

// The message waits for the session's next data reply and goes ahead of that packet's own answers,
// so no wake is needed.
bool Host::Post(SessionId id, Reply message)
{
    std::lock_guard lock(impl_->mu);
    Connection* c = impl_->Find(id);
    if (!c)
        return false;
    c->posted.push_back(std::move(message));
    return true;
}

bool Host::SendPluginPacket(SessionId id, std::vector<PluginMessage> messages)
{
    std::lock_guard lock(impl_->mu);
    Connection* c = impl_->Find(id);
    if (!c)
        return false;
    impl_->SendPlugin(*c, messages);
    impl_->waker.Wake();
    return true;
}

// Bypasses packet building, plug-ins and reply faults, but still takes its place behind output
// queued earlier.
bool Host::SendRaw(SessionId id, std::vector<std::uint8_t> bytes)
{
    std::lock_guard lock(impl_->mu);
    Connection* c = impl_->Find(id);
    if (!c)
        return false;
    impl_->Enqueue(*c, std::move(bytes), std::chrono::milliseconds(0));
    impl_->waker.Wake();
    return true;
}

HostSnapshot Host::Snapshot() const
{
    std::lock_guard lock(impl_->mu);
    return impl_->SnapshotLocked();
}

HostStats Host::Stats() const
{
    std::lock_guard lock(impl_->mu);
    return impl_->stats;
}

std::vector<SessionInfo> Host::Sessions() const
{
    std::lock_guard lock(impl_->mu);
    return impl_->SnapshotLocked().sessions;
}

// The predicate sees a fresh copy under the mutex at each check, so it must not call the host's
// locking methods. On timeout the result is the predicate's last value.
bool Host::WaitFor(const std::function<bool(const HostSnapshot&)>& predicate, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(impl_->mu);
    return impl_->cv.wait_for(lock, timeout, [&] { return predicate(impl_->SnapshotLocked()); });
}

} // namespace testhost
