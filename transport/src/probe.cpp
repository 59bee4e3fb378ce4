// Probing the hosts by UDP, choosing one by load, connecting to it, and the
// load-balancing switch between packets.
#include <algorithm>
#include <cstring>

#include "client.h"

namespace {

// Classful network of an address: the class and the network number.
uint64_t ClassNetwork(uint32_t address)
{
    // The leading bits decide how much of the address is the network. A first byte of 10 gives
    // class 1, network 10; first bytes 172 and 16 give class 2, network 0xAC10.
    const uint32_t a = ntohl(address);
    if ((a & 0x80000000u) == 0)
        return (1ull << 32) | (a >> 24);
    if ((a & 0xC0000000u) == 0x80000000u)
        return (2ull << 32) | (a >> 16);
    // Takes everything with the two top bits set, so addresses above the class C range are also
    // compared by their first three bytes.
    return (3ull << 32) | (a >> 8);
}

bool InPreferredNetwork(const WRELClient& c, uint32_t address)
{
    // A preferred address of 0 means no preference, and then no host counts as inside the network.
    return c.preferredAddress != 0 && ClassNetwork(address) == ClassNetwork(c.preferredAddress);
}

std::string Dotted(uint32_t address)
{
    char text[INET_ADDRSTRLEN] = "";
    in_addr a{};
    a.s_addr = address;
    inet_ntop(AF_INET, &a, text, sizeof text);
    return text;
}

// An answer counts only from the service's port and from an address that
// was probed: a possible host itself, or a member of a probed broadcast
// network. A stray datagram must not be able to pick the host we log on to.
bool FromProbedAddress(const WRELClient& c, const sockaddr_in& from)
{
    // Both ports are in network byte order, so they are compared without conversion.
    if (from.sin_port != c.udpPort)
        return false;
    const uint32_t a = ntohl(from.sin_addr.s_addr);
    for (uint32_t host : c.possibleHosts)
        if (host == from.sin_addr.s_addr)
            return true;
    for (uint32_t target : c.broadcastAddresses) {
        const uint32_t b = ntohl(target);
        uint32_t hostBits = 0;
        // The host part of a broadcast address is taken to be its trailing one bits. If the last
        // two bytes are 2 and 255, hostBits becomes 0xFF and hosts sharing the first three bytes
        // match. An address of all ones covers every sender, and the first condition then ends the
        // loop.
        while (hostBits != 0xFFFFFFFFu && (b & ((hostBits << 1) | 1u)) == ((hostBits << 1) | 1u))
            hostBits = (hostBits << 1) | 1u;
        if ((a & ~hostBits) == (b & ~hostBits))
            return true;
    }
    return false;
}

// The load of an answer: only a whole connect information is one.
bool ProbeAnswerLoad(const uint8_t* datagram, int length, int32_t& load)
{
    if (length != WREL_CONNECTINFO_SIZE)
        return false;
    ConnectInfo info;
    std::memcpy(&info, datagram, sizeof info);
    // The same conversion serves for receiving, as swapping to network order and back is one
    // operation.
    ConnectInfo_hton(&info);
    load = static_cast<int32_t>(info.load);
    return true;
}

// Answers to an earlier probe may still be queued in the socket. Left there, they would be taken
// for answers to the next probe, with outdated loads. Each read waits 0 seconds, so the loop ends
// when the queue is empty.
int EmptySocket(WRELClient& c)
{
    TraceScope scope("EmptySocket");
    TraceDetail("EmptySocket", "Clearing out previous responses from socket");
    for (;;) {
        uint8_t answer[WREL_CONNECTINFO_SIZE];
        sockaddr_in from{};
        int n = 0;
        const int got = RecvFromWait(c.udp, answer, sizeof answer, &from, 0, &n);
        if (got == 0)
            break;
        if (got < 0) {
            TraceDetail("EmptySocket", "Error from SYSrecvfromwait: %d", WSAGetLastError());
            return WREL_PROBE_RECV_ERROR;
        }
        int32_t load = 0;
        ProbeAnswerLoad(answer, n, load);
        TraceDetail("EmptySocket", "Stale response from %s, load %d", Dotted(from.sin_addr.s_addr).c_str(), load);
    }
    TraceDetail("EmptySocket", "Socket emptying complete");
    return 0;
}

void SendToWRELHosts(WRELClient& c)
{
    TraceScope scope("SendToWRELHosts");
    ConnectInfo probe{};
    std::strncpy(probe.hostType, c.hostType.c_str(), 30);
    probe.protocolVersion = WREL_PROTOCOL_VERSION;
    probe.sendBufferSize = static_cast<uint32_t>(c.sendBufferSize);
    probe.recvBufferSize = static_cast<uint32_t>(c.recvBufferSize);
    probe.windowSize = static_cast<uint32_t>(c.windowSize);
    probe.load = 0;
    // Converted once, before the loop, since all targets get the same bytes.
    ConnectInfo_hton(&probe);
    for (const sockaddr_in& target : c.probeTargets) {
        TraceDetail("SendToWRELHosts", "Sending connect probe to %s, port %d", Dotted(target.sin_addr.s_addr).c_str(),
                    ntohs(target.sin_port));
        sendto(c.udp, &probe, sizeof probe, 0, reinterpret_cast<const sockaddr*>(&target), sizeof target);
    }
    // Each round starts with no answers, so loads from an earlier one cannot compete.
    c.answers.clear();
}

// Running out of time is a success: the caller finds in c.answers whatever came in, possibly
// nothing. Only a socket error gives another result.
int RecvFromWRELHosts(WRELClient& c, int seconds)
{
    TraceScope scope("RecvFromWRELHosts");
    // The wait restarts with each answer taken; datagrams that are not taken
    // do not restart it, so a stream of strays cannot keep collection open.
    int64_t deadline = NowSeconds() + seconds;
    for (;;) {
        if (ProbeCollectionFull(c))
            return 0;
        TraceDetail("RecvFromWRELHosts", "Waiting for response to connect probe (%d secs timeout)", seconds);
        uint8_t answer[WREL_CONNECTINFO_SIZE];
        sockaddr_in from{};
        int n = 0;
        // Held at 0 once the deadline has passed, which turns the read into a look at what has
        // already arrived.
        const int wait = static_cast<int>(std::max<int64_t>(0, deadline - NowSeconds()));
        const int got = RecvFromWait(c.udp, answer, sizeof answer, &from, wait, &n);
        if (got == 0) {
            TraceDetail("RecvFromWRELHosts", "Timeout waiting for probe response");
            return 0;
        }
        if (got < 0) {
            TraceDetail("RecvFromWRELHosts", "Error from SYSrecvfromwait: %d", WSAGetLastError());
            return WREL_PROBE_RECV_ERROR;
        }
        if (!TakeProbeAnswer(c, answer, n, from)) {
            // With the time used up, a refused datagram ends the collection; otherwise strays
            // arriving without pause would keep the loop going.
            if (wait == 0)
                return 0;
            continue;
        }
        // With 5 seconds, answers at seconds 4 and 8 keep the collection open until second 13.
        deadline = NowSeconds() + seconds;
    }
}

bool ConnectTo(WRELClient& c, uint32_t host)
{
    SOCKET s = INVALID_SOCKET;
    // The socket reaches c.tcp only on success, so GetConnect can go on testing that field for
    // INVALID_SOCKET after a failed try.
    const int error = CreateSocket(&s, 1, c.tcpPort, host, 0, 0, 0, 0);
    if (error != 0) {
        TraceDetail("GetConnect", "CreateSocket failed err %d", error);
        return false;
    }
    c.tcp = s;
    return true;
}

} // namespace

int64_t NextReprobe(WRELClient& c)
{
    // A small generator of the handle's own, seeded at creation. The span
    // is reckoned in 64 bits and the draw has 32, so every value of the
    // largest spread the option can hold can occur.
    c.randomState = c.randomState * 6364136223846793005u + 1442695040888963407u;
    // With a spread of 30 and a time of 300, the next probe falls 300 to 359 seconds from now. The
    // upper half of the state is drawn from because the low bits of such a generator repeat
    // quickly.
    const uint64_t span = 2 * static_cast<uint64_t>(std::max<int32_t>(c.loadBalanceSpread, 1));
    return NowSeconds() + static_cast<int64_t>((c.randomState >> 32) % span) + c.loadBalanceTime;
}

bool ProbeCollectionFull(const WRELClient& c)
{
    const auto taken = static_cast<int>(c.answers.size());
    // A maxHosts of 0 leaves kMaxAddresses as the sole limit.
    return taken >= kMaxAddresses || (c.maxHosts != 0 && taken >= c.maxHosts);
}

bool TakeProbeAnswer(WRELClient& c, const uint8_t* datagram, int length, const sockaddr_in& from)
{
    int32_t load = 0;
    if (!FromProbedAddress(c, from) || !ProbeAnswerLoad(datagram, length, load))
        return false;
    TraceDetail("RecvFromWRELHosts", "Response from %s, load %d", Dotted(from.sin_addr.s_addr).c_str(), load);
    // A second answer from the same host replaces its load, so answers holds one entry per host
    // and ProbeCollectionFull counts hosts, not datagrams.
    for (ProbeAnswer& a : c.answers)
        if (a.address == from.sin_addr.s_addr) {
            a.load = load;
            return true;
        }
    c.answers.push_back({from.sin_addr.s_addr, load});
    return true;
}

// Returns the chosen address, or 0 when no answers are left, and takes it out of c.answers.
// Repeated calls therefore go through the hosts one by one, which GetConnect and LoadBalanceCheck
// rely on to end their loops.
uint32_t SelectWRELHost(WRELClient& c, uint32_t current)
{
    TraceScope scope("SelectWRELHost");
    if (c.answers.empty()) {
        TraceDetail("SelectWRELHost", "Selecting %s (%.8x)", "<none>", 0u);
        return 0;
    }
    int preferred = -1, bestInNetwork = -1, best = -1, currentIndex = -1;
    for (int i = 0; i < static_cast<int>(c.answers.size()); ++i) {
        const ProbeAnswer& a = c.answers[static_cast<size_t>(i)];
        // The preferred host wins whatever its load, so the search can stop.
        if (c.preferredAddress != 0 && a.address == c.preferredAddress) {
            preferred = i;
            break;
        }
        // Loads are compared with a strict less-than, so the earlier answer wins a tie.
        if (InPreferredNetwork(c, a.address) &&
            (bestInNetwork < 0 || a.load < c.answers[static_cast<size_t>(bestInNetwork)].load))
            bestInNetwork = i;
        if (best < 0 || a.load < c.answers[static_cast<size_t>(best)].load)
            best = i;
        if (current != 0 && a.address == current)
            currentIndex = i;
    }
    int choice = preferred >= 0 ? preferred : (bestInNetwork >= 0 ? bestInNetwork : best);
    // Keeps the client from hopping between hosts of similar load. With a threshold of 10 and a
    // best load of 40, the current host is kept at 50 and given up at 51.
    if (preferred < 0 && currentIndex >= 0 && currentIndex != choice) {
        const ProbeAnswer& chosen = c.answers[static_cast<size_t>(choice)];
        const ProbeAnswer& kept = c.answers[static_cast<size_t>(currentIndex)];
        const bool noneInNetwork = bestInNetwork < 0;
        const bool allInNetwork = InPreferredNetwork(c, chosen.address) && chosen.address != c.preferredAddress &&
            InPreferredNetwork(c, kept.address);
        // A host may announce any 32-bit load: the tolerance is added where
        // it cannot overflow.
        const int64_t tolerated = int64_t{chosen.load} + c.loadBalanceThreshold;
        // The current host is kept if no answer came from the preferred network or if both hosts
        // are in it. A current host outside gives way to one inside, however small the difference
        // in load.
        if (kept.load <= tolerated && (noneInNetwork || allInNetwork))
            choice = currentIndex;
    }
    const uint32_t address = c.answers[static_cast<size_t>(choice)].address;
    // The last answer fills the gap, so the order of the rest changes. The address had to be
    // copied out before this.
    c.answers[static_cast<size_t>(choice)] = c.answers.back();
    c.answers.pop_back();
    TraceDetail("SelectWRELHost", "Selecting %.8x", ntohl(address));
    TraceDetail("SelectWRELHost", "Selecting %s (%.8x)", Dotted(address).c_str(), ntohl(address));
    return address;
}

void RebuildProbeTargets(WRELClient& c)
{
    c.probeTargets.clear();
    auto add = [&c](uint32_t address) {
        if (c.probeTargets.size() == kMaxAddresses)
            return;
        sockaddr_in target{};
        target.sin_family = AF_INET;
        target.sin_port = c.udpPort;
        target.sin_addr.s_addr = address;
        c.probeTargets.push_back(target);
    };
    // Single hosts are added before broadcast addresses, so if the limit is reached it is the
    // latter that are left out.
    for (uint32_t a : c.possibleHosts)
        add(a);
    for (uint32_t a : c.broadcastAddresses)
        add(a);
}

int GetConnect(WRELClient& c)
{
    TraceScope scope("GetConnect");
    c.switchPending = false;
    c.reprobeTime = c.loadBalanceTime != 0 ? NextReprobe(c) : 0;
    if (EmptySocket(c) != 0)
        return WREL_PROBE_RECV_ERROR;
    for (int attempt = 0; attempt < c.connectTries; ++attempt) {
        if (c.tcp != INVALID_SOCKET)
            break;
        // With no current host, the first pick of each attempt goes by preference and load alone.
        c.currentHost = 0;
        SendToWRELHosts(c);
        if (RecvFromWRELHosts(c, c.connectTime) != 0)
            return WREL_PROBE_RECV_ERROR;
        // Tries the answering hosts in order of choice until one connects or the answers run out;
        // a new attempt then probes again.
        while (c.tcp == INVALID_SOCKET) {
            const uint32_t host = SelectWRELHost(c, c.currentHost);
            if (host == 0)
                break;
            c.currentHost = host;
            ConnectTo(c, host);
        }
    }
    if (c.tcp == INVALID_SOCKET)
        return WREL_ATTEMPTS_EXHAUSTED;
    // Bytes held from an earlier connection must not be read as the start of this one.
    c.recvPos = 0;
    c.recvHeld = 0;
    return 0;
}

// Works in stages spread over several calls, so the caller is not held up while answers arrive:
// send a probe, collect once connectTime has passed, then switch when the outgoing queue allows
// it.
void LoadBalanceCheck(WRELClient& c)
{
    const int64_t now = NowSeconds();
    if (c.reprobeTime != 0 && now > c.reprobeTime) {
        SendToWRELHosts(c);
        // Cleared so that no second probe goes out while answers to this one are awaited; it is
        // set again after collection.
        c.reprobeTime = 0;
        c.collectDeadline = now + c.connectTime;
    }
    if (c.collectDeadline != 0 && now > c.collectDeadline) {
        // The answers have been gathering in the socket since the probe, so they are picked up
        // without waiting.
        RecvFromWRELHosts(c, 0);
        const uint32_t host = SelectWRELHost(c, c.currentHost);
        // No answer at all is no reason to leave a working host.
        if (host != 0 && host != c.currentHost) {
            c.switchPending = true;
            c.switchHost = host;
        }
        if (c.loadBalanceTime != 0)
            c.reprobeTime = NextReprobe(c);
        c.collectDeadline = 0;
    }
    if (!c.switchPending)
        return;
    // A first message with a send time set puts the switch off. switchPending stays true, so a
    // later call tries again.
    if (c.outHead != nullptr && c.outHead->sendTime != 0)
        return;
    c.switchPending = false;
    CloseTcp(c);
    c.currentHost = 0;
    // Begins with the host chosen earlier and falls back on the remaining answers. Passing 0 as
    // current removes the leaning towards the old host, which can still be picked on its load.
    for (uint32_t host = c.switchHost; host != 0; host = SelectWRELHost(c, 0)) {
        if (!ConnectTo(c, host))
            continue;
        c.recvPos = 0;
        c.recvHeld = 0;
        // A host becomes current only after the connection is fully set up; until then it is
        // closed and the next one tried. If all fail, currentHost stays 0.
        if (SetUpConnection(c) == 0) {
            c.currentHost = host;
            return;
        }
        CloseTcp(c);
    }
}
