// The client handle and the operations its parts share.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>
#include <wrel/wrel.h>

constexpr uint32_t kClientTag = 19018;
constexpr int kMaxAddresses = 32;
constexpr int kRecvBufferSize = 60000;
constexpr int kTransformedSize = 16 + 29984;

struct ProbeAnswer {
    uint32_t address; // network order
    int32_t load;
};

struct WindowSlot {
    WRELPktHdr header{}; // host order
    int64_t sendTime = 0; // seconds; 0 while queued behind a host switch
    uint64_t sendTick = 0; // milliseconds
    WindowSlot* next = nullptr;
    WindowSlot* prev = nullptr;
    std::vector<uint8_t> buffer;
    bool free = true;
};

struct WRELClient {
    uint32_t tag = 0;
    SOCKET tcp = INVALID_SOCKET;
    SOCKET udp = INVALID_SOCKET;
    uint16_t tcpPort = 0; // network order
    uint16_t udpPort = 0; // network order
    std::string hostType;
    std::string configFile;
    std::string section;

    // Options.
    uint32_t preferredAddress = 0;
    std::vector<uint32_t> broadcastAddresses;
    std::vector<uint32_t> possibleHosts;
    int16_t receiveTimeout = 5;
    int16_t characterTimeout = 2;
    int16_t packetTimeout = 10;
    int16_t connectTime = 10;
    int16_t connectTries = 1;
    int16_t sendTries = 1;
    int16_t maxHosts = 1;
    int32_t windowSize = 0;
    int32_t sendBufferSize = 30000;
    int32_t recvBufferSize = 30000;
    int32_t loadBalanceTime = 0;
    int32_t loadBalanceThreshold = 0;
    int32_t loadBalanceSpread = 30;

    // Probing and host selection.
    std::vector<sockaddr_in> probeTargets;
    std::vector<ProbeAnswer> answers;
    uint32_t currentHost = 0;
    int64_t reprobeTime = 0;
    int64_t collectDeadline = 0;
    bool switchPending = false;
    uint32_t switchHost = 0;
    uint64_t randomState = 1;

    // Log-on message.
    bool hasLogon = false;
    int logonType = 0;
    std::vector<uint8_t> logonData;
    uint32_t logonUserValue = 0;
    WRELLogonCallback logonCallback = nullptr;

    // Packet window.
    std::vector<std::unique_ptr<WindowSlot>> slots;
    WindowSlot* outHead = nullptr;
    WindowSlot* outTail = nullptr;
    WindowSlot* openSlot = nullptr;
    uint32_t sequenceCounter = 0;
    uint16_t sendAttempts = 0;
    int32_t packetOverhead = 0;
    int32_t messageOverhead = 0;

    // Reception.
    std::vector<uint8_t> recvBuffer = std::vector<uint8_t>(kRecvBufferSize);
    int recvPos = 0;
    int recvHeld = 0;
    std::vector<uint8_t> transformed = std::vector<uint8_t>(kTransformedSize);

    // The current packet: the last data packet received.
    bool haveCurrent = false;
    WRELPktHdr current{};
    const uint8_t* currentPacket = nullptr;
    std::vector<uint8_t> currentCopy;
    int32_t roundTripMs = 0;
    int cursorIndex = -1;
    int cursorOffset = 0;
    WRELMsg cursorHeader{};

    std::string pluginSection;
    PluginsContext* plugins = nullptr;
};

// Valid handles only: null or another kind of record answers false.
bool IsClient(WRELHandle handle);

// Plug-ins: none loaded that could transform or watch anything; and the copy
// of a message as it stands that the transforms default to.
bool PluginsNone(const PluginsContext* context);
int32_t DefaultCopy(void*, const void* data, int32_t length, void* output, int32_t room, int32_t* outputLength);

// Seconds and milliseconds of the clocks the window uses.
int64_t NowSeconds();
uint64_t NowTicks();

void CloseTcp(WRELClient& c);
void RebuildProbeTargets(WRELClient& c);
int GetConnect(WRELClient& c);
// Whether the answers recorded end the collection: all places taken, or
// MaxHosts of them.
bool ProbeCollectionFull(const WRELClient& c);
// Reads a datagram that arrived on the probe socket from an address as a
// host's answer (length is the datagram's real size; the bytes read are at
// most a connect information's): true when it counted, its load recorded
// or renewed for a host already recorded; false when it is no answer to
// this client's probe.
bool TakeProbeAnswer(WRELClient& c, const uint8_t* datagram, int length, const sockaddr_in& from);
// The next re-probe time: now + a random number from 0 to
// 2 x LoadBalanceSpread - 1 + LoadBalanceTime, in whole seconds.
int64_t NextReprobe(WRELClient& c);
// Picks a host from the probe answers and removes it from them; 0 for none.
uint32_t SelectWRELHost(WRELClient& c, uint32_t current);
void LoadBalanceCheck(WRELClient& c);
int ClientGetProtocol(WRELClient& c);
int DoOnConnect(WRELClient& c);
int LogonExchange(WRELClient& c);
int SendOutstanding(WRELClient& c);
// Connects a fresh TCP connection to a given host and runs what follows a
// connect; on failure the connection is closed.
int SetUpConnection(WRELClient& c);
// The reconnection that send and receive run after a broken connection.
int Reconnect(WRELClient& c);
void FreeSlot(WRELClient& c, WindowSlot* slot);
// Waits on a socket for at most the given seconds and reads what is there:
// bytes read, 0 on timeout, -1 on error or a closed connection.
int RecvWait(SOCKET s, void* buffer, int length, int seconds);
// Writes all length bytes, however the system splits the writes; false
// when the connection fails first.
bool SendAll(SOCKET s, const void* data, int length);
// Reads exactly one packet of a connection's set-up into buffer (room for
// 60 000 bytes): each wait firstWait before the first byte and laterWait
// after it, cut to what is left of totalSeconds. 0, WREL_SETUP_TIMEOUT,
// WREL_RECV_ERROR, or WREL_BAD_PACKET for a length outside 16 to 60 000;
// totalOut is the packet's length, -1 while its header is not in.
int RecvSetupPacket(SOCKET s, uint8_t* buffer, int firstWait, int laterWait, int totalSeconds, int* totalOut);
// Waits for one datagram: 1 when one arrived (its size in received), 0 on
// timeout, -1 on error.
int RecvFromWait(SOCKET s, void* buffer, int length, sockaddr_in* from, int seconds, int* received);

// Trace output under the module name "wrelcli".
uint32_t ClientTraceMask();
void TraceDetail(const char* function, const char* format, ...) __attribute__((format(printf, 2, 3)));

class TraceScope {
public:
    explicit TraceScope(const char* function);
    ~TraceScope();
    TraceScope(const TraceScope&) = delete;
    TraceScope& operator=(const TraceScope&) = delete;

private:
    const char* function_;
    bool on_;
};
