// The masking plug-in: after one offer and answer on connecting, the body of
// every data packet is masked byte by byte with the shared key stream.
// Masking is obfuscation, not encryption: anyone holding the library holds
// the key stream.
#include <cstdio>
#include <cstring>
#include <halmek/config.h>
#include <new>
#include <string>
#include <wrel/plugin.h>

#include "keystream.h"

namespace {

constexpr int32_t kNegotiation = 512;

// State of one loaded plug-in. The function table is shared, so whatever differs between instances
// has to live here; masking starts false and is set by OnRecvPluginPkt.
struct Instance {
    const PluginCallbacks* callbacks;
    int32_t kind;
    bool masking = false;
    int period;
    std::string key;
};

// The key stream's parameters come from the plug-in's own section (named
// by its entry in the plug-in list) when the configuration has one.
wrelmask::KeyStreamSettings ReadSettings(const PluginInitInfo* info)
{
    // Starts from the defaults, so a missing file, section or entry leaves a usable value in
    // place.
    wrelmask::KeyStreamSettings settings;
    if (info->configFile == nullptr || info->section == nullptr)
        return settings;
    void* config = ConfigOpen(info->section, info->configFile);
    if (config == nullptr)
        return settings;
    settings.seed = static_cast<uint32_t>(ConfigReadInt(config, "KeyStreamSeed", static_cast<int>(settings.seed)));
    const int length = ConfigReadInt(config, "KeyStreamLength", settings.length);
    // Out-of-range values are ignored, not clamped: 29999 is taken, while 0 or 30000 leaves the
    // default 9973.
    if (length > 0 && length < 30000)
        settings.length = length;
    const int period = ConfigReadInt(config, "InterleavePeriod", settings.period);
    if (period > 0)
        settings.period = period;
    ConfigClose(config);
    return settings;
}

// Frees the Instance that Initialise allocated with new.
int32_t Cleanup(void* instance)
{
    delete static_cast<Instance*>(instance);
    return 0;
}

int32_t OnConnectToServer(void* instance, PluginConnectInfo* info)
{
    auto* self = static_cast<Instance*>(instance);
    return self->callbacks->addMsgToPluginPkt(info->pktContext, kNegotiation, "USE", 3);
}

// Walks the plug-in messages of one packet and skips types other than kNegotiation. A server
// replies to each such message with three bytes; a client turns masking on when it reads "USE". A
// message that cannot be read aborts the packet, leaving later ones unexamined.
int32_t OnRecvPluginPkt(void* instance, PluginPktRecvInfo* info)
{
    auto* self = static_cast<Instance*>(instance);
    for (int32_t index = 0; index < info->messageCount; ++index) {
        PluginMsgInfo message{};
        message.pktContext = info->pktContext;
        const int32_t read = self->callbacks->getMsgFromPkt(info->pktContext, info->packet, index, &message);
        if (read != 0) {
            std::fprintf(stderr, "OnRecvPluginPkt: getMsgFromPkt failed %d\n", read);
            return PLUGIN_ABORT;
        }
        if (message.type != kNegotiation)
            continue;
        if (self->kind == PLUGIN_SERVER)
            self->callbacks->addMsgToPluginPkt(info->pktContext, kNegotiation, self->masking ? "USE" : "   ", 3);
        else if (self->kind == PLUGIN_CLIENT && message.length >= 3 && std::memcmp(message.data, "USE", 3) == 0)
            self->masking = true;
    }
    return 0;
}

int32_t Transform(void* instance, PluginPktInfo* info, const void* body, int32_t length, void* output, int32_t room,
                  int32_t* outputLength)
{
    auto* self = static_cast<Instance*>(instance);
    // Until the negotiation has set masking, bodies pass through the library's own copy unchanged.
    if (!self->masking)
        return self->callbacks->defaultCopy(info->pktContext, body, length, output, room, outputLength);
    // Bounded by both sizes; a negative result is turned into 0 below, so Mask then writes
    // nothing.
    const int32_t n = length < room ? length : room;
    wrelmask::Mask(self->key, self->period, static_cast<const uint8_t*>(body), n > 0 ? n : 0,
                   static_cast<uint8_t*>(output));
    *outputLength = length;
    // The output length reports the full body even when cut: 5 bytes into room for 3 writes 3,
    // reports 5 and returns PLUGIN_CUT.
    return length > room ? PLUGIN_CUT : 0;
}

// Transform fills two neighbouring slots because applying the same XOR mask again restores the
// body, so sending and receiving need no separate code.
PluginFunctions table{Cleanup, nullptr, nullptr, nullptr, nullptr,   nullptr,   OnRecvPluginPkt, OnConnectToServer,
                      nullptr, nullptr, nullptr, nullptr, Transform, Transform, nullptr,         nullptr};

} // namespace

extern "C" __attribute__((visibility("default"))) int32_t
Initialise(PluginInitInfo* info, const PluginCallbacks* callbacks, PluginFunctions** tableOut, void** instanceOut)
{
    const wrelmask::KeyStreamSettings settings = ReadSettings(info);
    std::string key;
    try {
        key = wrelmask::BuildKeyStream(settings);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "Initialise: cannot allocate memory\n");
        return 2;
    }
    if (info->interfaceVersion != WREL_PLUGIN_INTERFACE_VERSION) {
        std::fprintf(stderr, "Initialise: Version mismatch wrel %d plugin %d\n", info->interfaceVersion,
                     WREL_PLUGIN_INTERFACE_VERSION);
        return 2;
    }
    // The initialisers follow the member order of Instance. The out parameters are set after this
    // allocation has succeeded, so a failed call leaves them untouched.
    auto* instance = new (std::nothrow) Instance{callbacks, info->kind, false, settings.period, std::move(key)};
    if (instance == nullptr) {
        std::fprintf(stderr, "Initialise: plugin malloc\n");
        return 2;
    }
    *tableOut = &table;
    *instanceOut = instance;
    return 0;
}
