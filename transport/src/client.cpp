/*
 * Creates, configures and destroys client handles, and keeps the register that tells a live handle
 * from a dead one. WRELCreate opens the configuration, registers a new record and feeds the
 * settings through WRELSetOption, the same path a caller uses later; then it makes the probe
 * socket and loads the plug-ins. Because WRELSetOption begins with IsClient, a record has to be
 * registered before its options can be set. Release takes a handle apart both for WRELDisconnect
 * and for a creation that fails after registration. Window slots are allocated here, while the
 * packet code fills, links and frees them.
 */
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <mutex>
#include <unordered_set>
#include <halmek/config.h>

#include "client.h"

namespace {

// Live handles. A freed handle must answer 21, not be read after free, so
// validity is membership here rather than a tag in memory that may be gone.
std::mutex liveMutex;
// Built on first use, so it exists whatever the order in which static objects are set up. Callers
// hold liveMutex while they touch the set.
std::unordered_set<const WRELClient*>& LiveHandles()
{
    static std::unordered_set<const WRELClient*> live;
    return live;
}
// The handle last found live, asked for again and again by the thread that
// runs it (once for every message of a packet): it is forgotten under the
// lock before its handle goes, so finding it here is as true as a look-up.
std::atomic<const WRELClient*> lastFoundLive{nullptr};

std::once_flag socketStartup;

// The log-on message carries the password digest: it is wiped, not just
// freed, whenever it is dropped.
void WipeLogon(WRELClient& c)
{
    // The bytes must be wiped before clear(), which sets the size to 0 and would leave nothing to
    // measure the wipe by. explicit_bzero is used because a plain memset before a free may be
    // optimised away.
    if (!c.logonData.empty())
        explicit_bzero(c.logonData.data(), c.logonData.size());
    c.logonData.clear();
    c.hasLogon = false;
}

// Accepts only the four-part dotted form and gives the address in network order. On failure the
// output is left untouched, so callers supply their own substitute.
bool ParseDotted(const char* text, uint32_t& address)
{
    in_addr a{};
    if (text == nullptr || inet_pton(AF_INET, text, &a) != 1)
        return false;
    address = a.s_addr;
    return true;
}

// Splits at commas and trims blanks and tabs, keeping empty items: "a, ,b" gives "a", "" and "b".
// An empty text gives one empty item, not none, which is why both list builders test for it first.
std::vector<std::string> SplitList(const char* text)
{
    std::vector<std::string> items;
    if (text == nullptr)
        return items;
    std::string item;
    for (const char* p = text;; ++p) {
        if (*p == ',' || *p == '\0') {
            size_t b = item.find_first_not_of(" \t");
            size_t e = item.find_last_not_of(" \t");
            items.push_back(b == std::string::npos ? std::string() : item.substr(b, e - b + 1));
            item.clear();
            if (*p == '\0')
                break;
        } else {
            item += *p;
        }
    }
    return items;
}

std::vector<uint32_t> BroadcastList(const char* text)
{
    std::vector<uint32_t> list;
    if (text == nullptr || text[0] == '\0')
        return list;
    for (const std::string& item : SplitList(text)) {
        if (list.size() == kMaxAddresses)
            break;
        uint32_t a = 0;
        list.push_back(ParseDotted(item.c_str(), a) ? a : INADDR_BROADCAST);
    }
    return list;
}

// Resolves names as well as dotted addresses, so it can block on a name look-up. Items that are
// empty or do not resolve are skipped, and a name with several addresses takes several of the
// kMaxAddresses places.
std::vector<uint32_t> HostList(const char* text)
{
    std::vector<uint32_t> list;
    if (text == nullptr || text[0] == '\0')
        return list;
    for (const std::string& item : SplitList(text)) {
        if (item.empty())
            continue;
        addrinfo hints{};
        // Asking for IPv4 alone is what makes the cast to sockaddr_in below valid; asking for one
        // socket type keeps an address from being listed once per type.
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        if (getaddrinfo(item.c_str(), nullptr, &hints, &found) != 0)
            continue;
        for (addrinfo* ai = found; ai != nullptr && list.size() < kMaxAddresses; ai = ai->ai_next)
            list.push_back(reinterpret_cast<sockaddr_in*>(ai->ai_addr)->sin_addr.s_addr);
        freeaddrinfo(found);
    }
    return list;
}

int16_t AsShort(intptr_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }

// Brings the number of slots to size, dropping from the end or adding new ones with full buffers.
// Slots are held by unique_ptr, so their addresses stay the same when the vector grows.
// WRELSetOption makes sure that no packet is open or outstanding before this runs.
int ResizeWindow(WRELClient& c, int size)
{
    c.windowSize = size;
    while (static_cast<int>(c.slots.size()) > size)
        c.slots.pop_back();
    while (static_cast<int>(c.slots.size()) < size) {
        auto slot = std::make_unique<WindowSlot>();
        try {
            slot->buffer.resize(static_cast<size_t>(c.sendBufferSize));
            c.slots.push_back(std::move(slot));
        } catch (const std::bad_alloc&) {
            // The window is set to the slots that were really made, so windowSize and slots.size()
            // still agree after a failure.
            c.windowSize = static_cast<int32_t>(c.slots.size());
            return WREL_NO_MEMORY;
        }
    }
    return 0;
}

// Also called for half-built handles, hence the tests for plug-ins and a probe socket that may not
// exist yet.
void Release(WRELClient* c)
{
    {
        // The handle leaves the register before anything is taken apart, so a later IsClient no
        // longer finds it while its members are being destroyed.
        std::lock_guard lock(liveMutex);
        LiveHandles().erase(c);
        if (lastFoundLive.load() == c)
            lastFoundLive.store(nullptr);
    }
    if (c->plugins != nullptr)
        PluginsCleanup(c->plugins);
    c->tag = 0;
    WipeLogon(*c);
    CloseTcp(*c);
    if (c->udp != INVALID_SOCKET)
        closesocket(c->udp);
    delete c;
}

std::string ReadText(void* config, const char* key, const char* fallback)
{
    char text[128] = "";
    ConfigReadString(config, key, text, sizeof text, fallback);
    return text;
}

} // namespace

// The quick path compares with the last handle found and takes no lock. Otherwise membership is
// tested before the tag, because reading the tag of a handle not in the set could read freed
// memory.
bool IsClient(WRELHandle handle)
{
    if (handle == nullptr)
        return false;
    if (handle == lastFoundLive.load())
        return true;
    std::lock_guard lock(liveMutex);
    if (LiveHandles().count(handle) == 0 || handle->tag != kClientTag)
        return false;
    lastFoundLive.store(handle);
    return true;
}

// Wall-clock seconds, used for deadlines and send times. Their origin differs from that of
// NowTicks, so the two must not be mixed in one calculation.
int64_t NowSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Milliseconds of a clock that does not jump when the system time is set, which suits it to
// round-trip and waiting times.
uint64_t NowTicks()
{
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

// Resetting the member makes a second call do nothing and lets other code tell from tcp whether a
// connection exists.
void CloseTcp(WRELClient& c)
{
    if (c.tcp != INVALID_SOCKET) {
        closesocket(c.tcp);
        c.tcp = INVALID_SOCKET;
    }
}

// Unlinks the slot from the outstanding list, moving head or tail when it stood at an end. The
// buffer is kept for the next packet. The head and tail comparisons leave the list alone if the
// slot was not linked.
void FreeSlot(WRELClient& c, WindowSlot* slot)
{
    if (slot->prev != nullptr)
        slot->prev->next = slot->next;
    else if (c.outHead == slot)
        c.outHead = slot->next;
    if (slot->next != nullptr)
        slot->next->prev = slot->prev;
    else if (c.outTail == slot)
        c.outTail = slot->prev;
    slot->next = slot->prev = nullptr;
    slot->free = true;
}

extern "C" {

int WRELCreate(WRELHandle* handleOut, const char* configuration, const char* service, const char* hostType)
{
    std::call_once(socketStartup, [] {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 0), &data);
    });
    // The caller's handle is null until creation has succeeded completely, so no error return
    // leaves it pointing at a released record.
    if (handleOut != nullptr)
        *handleOut = nullptr;
    if (configuration == nullptr)
        configuration = std::getenv("WRELCONFIG");
    if (configuration == nullptr || handleOut == nullptr)
        return WREL_NO_CONFIG;

    char file[260];
    char section[128];
    SplitWRELConfigString(configuration, file, sizeof file, section, sizeof section);
    if (section[0] == '\0')
        std::strcpy(section, "WRELClient");
    void* config = ConfigOpen(section, file);
    if (config == nullptr)
        return WREL_NO_CONFIG;

    auto* c = new (std::nothrow) WRELClient;
    if (c == nullptr) {
        ConfigClose(config);
        return WREL_NO_MEMORY;
    }
    c->configFile = file;
    c->section = section;

    std::string serviceName = service != nullptr && service[0] != '\0' ? service : ReadText(config, "Service", "");
    const int tcpPort = win32::ServicePort(serviceName.c_str(), "tcp");
    // The second look-up is skipped when the first failed, so that the error read below belongs to
    // the look-up named in the event log.
    const int udpPort = tcpPort < 0 ? -1 : win32::ServicePort(serviceName.c_str(), "udp");
    if (tcpPort < 0 || udpPort < 0) {
        // Read at once, because the clean-up calls that follow may change the last error.
        const int error = WSAGetLastError();
        // The record is not registered yet and owns no sockets or plug-ins, so a plain delete is
        // enough here; later failures go through Release.
        delete c;
        ConfigClose(config);
        PrintToEventLog(WREL_INFORMATION, nullptr, error,
                        tcpPort < 0 ? "getservbyname tcp failed for service '%s'"
                                    : "getservbyname udp failed for service '%s'",
                        serviceName.c_str());
        return WREL_UNKNOWN_SERVICE;
    }
    c->tcpPort = htons(static_cast<uint16_t>(tcpPort));
    c->udpPort = htons(static_cast<uint16_t>(udpPort));
    c->hostType =
        (hostType != nullptr && hostType[0] != '\0' ? std::string(hostType) : ReadText(config, "HostType", ""))
            .substr(0, 30);
    c->tag = kClientTag;
    {
        // Registration has to come before the settings are read, since WRELSetOption refuses a
        // handle that IsClient does not find.
        std::lock_guard lock(liveMutex);
        LiveHandles().insert(c);
    }

    struct Key {
        int option;
        const char* key;
        const char* fallback;
    };
    static const Key texts[] = {{WREL_OPT_PREFERRED_IP_ADDRESS, "PreferredIPAddress", ""},
                                {WREL_OPT_BROADCAST_ADDRESS, "BroadcastAddress", ""},
                                {WREL_OPT_POSSIBLE_HOSTS, "PossibleHosts", ""}};
    // The empty fallbacks for the two buffer sizes become 0 in strtol, which is out of range for
    // WRELSetOption and so selects 30000.
    static const Key numbers[] = {{WREL_OPT_PACKET_TIMEOUT, "PacketTimeout", "10"},
                                  {WREL_OPT_CHARACTER_TIMEOUT, "CharacterTimeout", "2"},
                                  {WREL_OPT_RECEIVE_TIMEOUT, "ReceiveTimeout", "5"},
                                  {WREL_OPT_CONNECT_TIME, "ConnectTime", "10"},
                                  {WREL_OPT_CONNECT_TRIES, "ConnectTries", "1"},
                                  {WREL_OPT_SEND_TRIES, "SendTries", "1"},
                                  {WREL_OPT_MAX_HOSTS, "MaxHosts", "1"},
                                  {WREL_OPT_WINDOW_SIZE, "WindowSize", "1"},
                                  {WREL_OPT_SEND_BUFFER_SIZE, "SendBufferSize", ""},
                                  {WREL_OPT_RECV_BUFFER_SIZE, "RecvBufferSize", ""},
                                  {WREL_OPT_LOAD_BALANCE_TIME, "LoadBalanceTime", "0"},
                                  {WREL_OPT_LOAD_BALANCE_THRESHOLD, "LoadBalanceThreshold", "0"},
                                  {WREL_OPT_LOAD_BALANCE_SPREAD, "LoadBalanceSpread", "30"}};
    int result = 0;
    for (const Key& k : texts) {
        std::string value = ReadText(config, k.key, k.fallback);
        if ((result = WRELSetOption(c, k.option, reinterpret_cast<intptr_t>(value.c_str()))) != 0)
            break;
    }
    for (size_t i = 0; result == 0 && i < std::size(numbers); ++i) {
        std::string value = ReadText(config, numbers[i].key, numbers[i].fallback);
        result = WRELSetOption(c, numbers[i].option, std::strtol(value.c_str(), nullptr, 10));
    }
    if (result != 0) {
        Release(c);
        ConfigClose(config);
        return result;
    }
    c->pluginSection = ReadText(config, "PluginSection", (c->section + "_plugins").c_str());
    ConfigClose(config);

    if ((result = CreateSocket(&c->udp, 2, 0, 0, 0, 0, 0, 0)) != 0) {
        // Whatever the failed call left in udp must not be closed by Release.
        c->udp = INVALID_SOCKET;
        Release(c);
        return result;
    }
    // The address options set above skipped this step because the probe socket did not exist yet,
    // so the targets are built once here.
    RebuildProbeTargets(*c);

    PluginInitInfo init{
        WREL_PLUGIN_INTERFACE_VERSION, c->configFile.c_str(), c->pluginSection.c_str(), 1, 1, PLUGIN_CLIENT};
    c->plugins = PluginsInit(&init, nullptr, 0);
    if (c->plugins == nullptr) {
        Release(c);
        return WREL_PLUGINS_NOT_LOADED;
    }
    // The low bit is forced on so that the random state cannot start at 0.
    c->randomState = static_cast<uint64_t>(NowTicks()) | 1u;
    *handleOut = c;
    return 0;
}

// Values out of range are mostly replaced by a default instead of refused; an error means a bad
// handle, an unknown option, a setting that cannot change now, or no memory.
int WRELSetOption(WRELHandle handle, int option, intptr_t value)
{
    if (!IsClient(handle))
        return WREL_BAD_HANDLE;
    WRELClient& c = *handle;
    // Both sizes are announced to the host during connection set-up, so they stay fixed while a
    // connection exists.
    if ((option == WREL_OPT_RECV_BUFFER_SIZE || option == WREL_OPT_SEND_BUFFER_SIZE) && c.tcp != INVALID_SOCKET)
        return WREL_BAD_OPTION;
    // A packet being built lives in a slot as well; removing its slot would
    // leave the open packet pointing at freed memory.
    if (option == WREL_OPT_WINDOW_SIZE && (c.outHead != nullptr || c.openSlot != nullptr))
        return WREL_BAD_OPTION;
    if (option < 1 || option > 16)
        return WREL_BAD_OPTION;

    const char* text = reinterpret_cast<const char*>(value);
    switch (option) {
    case WREL_OPT_PREFERRED_IP_ADDRESS: {
        uint32_t a = 0;
        c.preferredAddress = ParseDotted(text, a) ? a : 0;
        return 0;
    }
    case WREL_OPT_BROADCAST_ADDRESS:
        c.broadcastAddresses = BroadcastList(text);
        if (c.udp != INVALID_SOCKET)
            RebuildProbeTargets(c);
        return 0;
    case WREL_OPT_POSSIBLE_HOSTS:
        c.possibleHosts = HostList(text);
        if (c.udp != INVALID_SOCKET)
            RebuildProbeTargets(c);
        return 0;
    case WREL_OPT_PACKET_TIMEOUT: c.packetTimeout = AsShort(value > 0 ? value : 10); return 0;
    case WREL_OPT_CHARACTER_TIMEOUT: c.characterTimeout = AsShort(value > 0 ? value : 2); return 0;
    case WREL_OPT_RECEIVE_TIMEOUT: c.receiveTimeout = AsShort(value > 0 ? value : 5); return 0;
    case WREL_OPT_CONNECT_TIME: c.connectTime = AsShort(value > 0 ? value : 10); return 0;
    case WREL_OPT_CONNECT_TRIES: c.connectTries = AsShort(value > 0 ? value : 1); return 0;
    case WREL_OPT_SEND_TRIES: c.sendTries = AsShort(value >= 0 ? value : 1); return 0;
    case WREL_OPT_MAX_HOSTS: c.maxHosts = AsShort(value >= 0 ? value : 1); return 0;
    case WREL_OPT_RECV_BUFFER_SIZE:
        c.recvBufferSize = value >= 1000 && value <= 30000 ? static_cast<int32_t>(value) : 30000;
        return 0;
    case WREL_OPT_SEND_BUFFER_SIZE:
        c.sendBufferSize = value >= 1000 && value <= 30000 ? static_cast<int32_t>(value) : 30000;
        // Existing slots must grow or shrink with the option, since packet building measures its
        // room by sendBufferSize and not by the buffer itself.
        try {
            for (auto& slot : c.slots)
                slot->buffer.resize(static_cast<size_t>(c.sendBufferSize));
        } catch (const std::bad_alloc&) {
            return WREL_NO_MEMORY;
        }
        return 0;
    // A window of 0 is allowed and leaves no slots; ClientGetProtocol then adopts the server's
    // window size.
    case WREL_OPT_WINDOW_SIZE: return ResizeWindow(c, value >= 0 ? static_cast<int>(value) : 1);
    case WREL_OPT_LOAD_BALANCE_TIME: c.loadBalanceTime = value > 0 ? static_cast<int32_t>(value) : 0; return 0;
    case WREL_OPT_LOAD_BALANCE_THRESHOLD:
        c.loadBalanceThreshold = value >= 1 && value <= 100 ? static_cast<int32_t>(value) : 0;
        return 0;
    case WREL_OPT_LOAD_BALANCE_SPREAD: c.loadBalanceSpread = value >= 1 ? static_cast<int32_t>(value) : 30; return 0;
    }
    return WREL_BAD_OPTION;
}

// Replaces the log-on message. Null data, a null callback or a negative length just removes the
// old one and returns 0, so later connections skip the log-on exchange.
int WRELSetLogonMessage(WRELHandle handle, int type, const void* data, int length, uint32_t userValue,
                        WRELLogonCallback callback)
{
    if (!IsClient(handle))
        return WREL_BAD_HANDLE;
    WRELClient& c = *handle;
    WipeLogon(c);
    if (data == nullptr || callback == nullptr || length < 0)
        return 0;
    try {
        c.logonData.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + length);
    } catch (const std::bad_alloc&) {
        return WREL_NO_MEMORY;
    }
    // Set only after the copy succeeded; when memory runs out the old message is already wiped and
    // no log-on is left.
    c.hasLogon = true;
    c.logonType = type;
    c.logonUserValue = userValue;
    c.logonCallback = callback;
    return 0;
}

int WRELDisconnect(WRELHandle handle)
{
    if (!IsClient(handle))
        return WREL_BAD_HANDLE;
    Release(handle);
    return 0;
}

} // extern "C"
