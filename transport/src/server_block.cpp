// Places of the server block's parts, and the block itself.
#include <cstdio>
#include <halmek/keyed.h>
#include <limits>
#include <wrel/server.h>

#include "server_block.h"

namespace wrelsrv {

// Finds the one mapping that holds p and returns the bytes from p to its end: for p at 0x70000100
// in 70000000-70002000 that is 0x1F00, or 7936. A neighbouring mapping is not added, even if it
// follows without a gap.
size_t MappedBytes(const void* p)
{
    // The kernel's list of this process's mappings is the one account of
    // how far a view of a block reaches; the block's own header may lie.
    std::FILE* maps = std::fopen("/proc/self/maps", "r");
    // With 0 as the answer, Attach refuses the block, since 0 is below kHeaderSize.
    if (maps == nullptr)
        return 0;
    const auto at = reinterpret_cast<uintptr_t>(p);
    uintptr_t end = 0;
    unsigned long start = 0;
    unsigned long stop = 0;
    char line[512];
    while (std::fgets(line, sizeof line, maps) != nullptr) {
        if (std::sscanf(line, "%lx-%lx", &start, &stop) != 2)
            continue;
        // The kernel gives the end as the first address past the mapping, so stop itself lies
        // outside.
        if (at >= start && at < stop) {
            end = stop;
            break;
        }
    }
    std::fclose(maps);
    return end == 0 ? 0 : static_cast<size_t>(end - at);
}

uint64_t ServerBlock::SizeFor(int64_t clients, int64_t requestSize, int64_t replySize, int64_t packetSlots)
{
    // Each packet slot takes a queue entry (12) and a state (32), hence 44, besides its two
    // buffers; 48 is a client slot and 104 the header. Two clients, 3 slots, requests of 100 and
    // replies of 200 make (344 * 3 + 48) * 2 + 104 = 2264.
    return static_cast<uint64_t>(((requestSize + replySize + 44) * packetSlots + 48) * clients + 104);
}

bool ServerBlock::Attach(uint8_t* base, size_t mapped)
{
    if (base == nullptr || mapped < kHeaderSize)
        return false;
    // Word reads through base_, so it must be set before the counts are fetched. It stays set when
    // a later check fails, while the counts and places change only on success.
    base_ = base;
    const int64_t c = Word(kClients), r = Word(kRequestSize), s = Word(kReplySize), p = Word(kPacketSlots);
    constexpr int64_t limit = std::numeric_limits<int32_t>::max();
    // The bounds come before SizeFor so that its 64-bit products cannot overflow on counts taken
    // from the block.
    if (c <= 0 || r < 0 || s < 0 || p <= 0 || c > limit / 48 || p > limit || r > limit || s > limit ||
        c * p > limit / 48)
        return false;
    const uint64_t size = SizeFor(c, r, s, p);
    if (size > static_cast<uint64_t>(limit) || size > mapped)
        return false;
    // The counts are kept as copies, so a later change in the header moves none of the places
    // computed from them.
    clients_ = static_cast<int>(c);
    packetSlots_ = static_cast<int>(p);
    requestSize_ = static_cast<int>(r);
    replySize_ = static_cast<int>(s);
    const size_t slots = static_cast<size_t>(c * p);
    // The parts follow one another without gaps. With 2 clients, 3 slots, requests of 100 and
    // replies of 200, the queue is at 200, states at 272, requests at 464 and replies at 1064,
    // ending at 2264 as SizeFor says.
    queue_ = kHeaderSize + static_cast<size_t>(c) * kClientSlotSize;
    states_ = queue_ + slots * kQueueEntrySize;
    requests_ = states_ + slots * kSlotStateSize;
    replies_ = requests_ + slots * static_cast<size_t>(r);
    return true;
}

bool ServerBlock::EntryEmpty(int i) const
{
    const size_t e = QueueEntry(i);
    const int32_t client = Word(e), packet = Word(e + 4), cls = Word(e + 8);
    if (client == -1 || packet == -1 || cls == -1)
        return true;
    return !ValidSlot(client, packet);
}

void ServerBlock::ClearEntry(int i) const
{
    const size_t e = QueueEntry(i);
    // The first write alone already makes EntryEmpty answer true.
    SetWord(e, -1);
    SetWord(e + 4, -1);
    SetWord(e + 8, -1);
}

} // namespace wrelsrv

extern "C" {

void* GetWRELSharedMemory(void** shmemOut, int32_t key, int clients, int requestSize, int replySize, int packetSlots,
                          int create)
{
    void* shmem = nullptr;
    if (create != 0) {
        const uint64_t size = wrelsrv::ServerBlock::SizeFor(clients, requestSize, replySize, packetSlots);
        if (clients <= 0 || packetSlots <= 0 || requestSize < 0 || replySize < 0 || size > 0xFFFFFFFFu)
            return nullptr;
        shmem = ShmemCreate(key, static_cast<unsigned>(size));
    } else {
        // Opening takes the block by key alone; the counts passed in are not looked at.
        shmem = ShmemOpen(key);
    }
    // The handle goes out here and the address is the return value. A refused size returns earlier
    // and leaves *shmemOut as it was.
    if (shmemOut != nullptr)
        *shmemOut = shmem;
    return shmem == nullptr ? nullptr : ShmemGetPointer(shmem);
}

} // extern "C"

#include <algorithm>
#include <cstdlib>
#include <halmek/config.h>
#include <mutex>
#include <halmek/sockwait.h>

namespace wrelsrv {

HostConfig::~HostConfig()
{
    if (config != nullptr)
        ConfigClose(config);
}

int HostConfig::Open(const char* configuration, const char* defaultSection)
{
    if (configuration == nullptr)
        configuration = std::getenv("WRELCONFIG");
    if (configuration == nullptr)
        return WREL_NO_CONFIG;
    char fileName[1024];
    char sectionName[256];
    SplitWRELConfigString(configuration, fileName, sizeof fileName, sectionName, sizeof sectionName);
    file = fileName;
    // "host.ini,Second" opens section Second of host.ini; "host.ini" alone takes defaultSection,
    // which must then not be null.
    section = sectionName[0] != '\0' ? sectionName : defaultSection;
    config = ConfigOpen(section.c_str(), file.c_str());
    return config == nullptr ? WREL_NO_CONFIG : 0;
}

std::string HostConfig::Text(const char* key, const char* fallback) const
{
    char text[1024];
    ConfigReadString(config, key, text, sizeof text, fallback);
    return text;
}

std::string HostConfig::ArgumentOr(const char* argument, const char* key) const
{
    return argument != nullptr && argument[0] != '\0' ? std::string(argument) : Text(key, "");
}

int HostConfig::OpenForBlock(const char* configuration, const char* defaultSection, const char* service, int32_t& key)
{
    StartSockets();
    if (int error = Open(configuration, defaultSection); error != 0)
        return error;
    const std::string serviceName = ArgumentOr(service, "Service");
    // Needs the section that Open has just settled: for section Second the fallback is
    // "Second_plugins".
    pluginSection = Text("PluginSection", (section + "_plugins").c_str());
    return GetSharedMemoryKey(file.c_str(), serviceName.c_str(), section.c_str(), &key);
}

int CopyOutMessage(PluginsContext* plugins, PluginMsgInfo& info, void* buffer, int size, int* lengthOut)
{
    int32_t length = 0;
    // A negative size counts as 0 here, so the plug-ins are never given one.
    const int32_t step = PluginsGetMsg(plugins, &info, info.data, info.length, buffer, std::max(size, 0), &length);
    if (step == PLUGIN_CUT)
        return WREL_BUFFER_TOO_SMALL;
    if (step != 0)
        return WREL_PLUGIN_ERROR;
    if (lengthOut != nullptr)
        *lengthOut = length;
    // The observers are shown the caller's copy, not the source, so info is turned to it first and
    // stays so after the return. If an observer aborts, the buffer and *lengthOut have already
    // been written.
    info.data = buffer;
    info.length = length;
    return PluginsOnGetMsg(plugins, &info) == PLUGIN_ABORT ? WREL_PLUGIN_ERROR : 0;
}

void StartSockets()
{
    static std::once_flag started;
    // Threads arriving during the first call wait until it has finished.
    std::call_once(started, [] { SYSSocketStartup(); });
}

} // namespace wrelsrv
