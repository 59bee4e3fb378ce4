// Plug-ins that watch and transform a handle's traffic. A plug-in library
// exports an initialisation function named in the configuration; it receives
// a PluginInitInfo and the four PluginCallbacks and hands back its table of
// sixteen PluginFunctions and an instance pointer. Observers (slots 1-9) may
// be filled by every plug-in of a set; each transformer (slots 10-13) has one
// owner. Records passed to plug-ins are in-process structures: numbers are
// 32-bit, pointers are the platform's.
#pragma once

#include <cstdint>
#include <win32/winsock.h>
#include <wrel/wrel_export.h>

extern "C" {

constexpr int32_t WREL_PLUGIN_INTERFACE_VERSION = 260;
constexpr int WREL_MAX_PLUGINS = 8;

enum PluginKind : int32_t { PLUGIN_SERVER = 0, PLUGIN_CLIENT = 1, PLUGIN_BC_SENDER = 2, PLUGIN_BC_CLIENT = 3 };

// Observer answers; transformers answer 0, 2 or 3.
enum PluginAnswer : int32_t { PLUGIN_OK = 0, PLUGIN_NOTED = 1, PLUGIN_ABORT = 2, PLUGIN_CUT = 3 };

struct PluginsContext;
struct PluginPktContext;

struct PluginInitInfo {
    int32_t interfaceVersion;
    const char* configFile;
    const char* section;
    int32_t word1;
    int32_t word2;
    int32_t kind;
};

struct PluginMsgInfo {
    int32_t index;
    int32_t type;
    const void* data;
    int32_t length;
    uint32_t userValue;
    int32_t client1;
    int32_t client2;
    int32_t roundTripMs;
    int32_t server;
    PluginPktContext* pktContext;
};

struct PluginPktInfo {
    uint32_t sequence;
    int32_t server1;
    int32_t server2;
    const void* packet;
    int32_t flags;
    int32_t messageCount;
    int32_t resend;
    int32_t reserved;
    int32_t totalLength;
    int32_t timeout;
    int32_t roundTripMs;
    int32_t waitedMs;
    PluginPktContext* pktContext;
};

struct PluginTimeoutInfo {
    int32_t reserved1;
    int32_t reserved2;
    int32_t totalLength;
    int32_t held;
    int32_t timeout;
    int32_t sinceSentMs;
    int32_t waitedMs;
    PluginPktContext* pktContext;
};

struct PluginPktRecvInfo {
    int32_t phase; // 1 first negotiation reply, 2 a later one, 3 between replies
    int32_t word;
    int32_t reserved;
    const void* packet;
    int32_t messageCount;
    int32_t totalLength;
    PluginPktContext* pktContext;
};

struct PluginConnectInfo {
    uint32_t address; // network order
    int32_t port; // host order
    PluginPktContext* pktContext;
};

struct PluginCallbacks {
    int32_t (*getMsgFromPkt)(PluginPktContext* context, const void* packet, int32_t index, PluginMsgInfo* out);
    int32_t (*addMsgToPluginPkt)(PluginPktContext* context, int32_t type, const void* data, int32_t length);
    int32_t (*defaultCopy)(void* context, const void* data, int32_t length, void* output, int32_t room,
                           int32_t* outputLength);
    void (*printToEventLog)(int level, const char* location, int systemError, const char* format, ...);
};

using PluginTransform = int32_t (*)(void* instance, void* info, const void* data, int32_t length, void* output,
                                    int32_t room, int32_t* outputLength);

struct PluginFunctions {
    int32_t (*Cleanup)(void* instance);
    int32_t (*OnAddMsg)(void* instance, PluginMsgInfo* info);
    int32_t (*OnGetMsg)(void* instance, PluginMsgInfo* info);
    int32_t (*OnSendToNet)(void* instance, PluginPktInfo* info);
    int32_t (*OnRecvFromNet)(void* instance, PluginPktInfo* info);
    int32_t (*OnRecvTimeout)(void* instance, PluginTimeoutInfo* info);
    int32_t (*OnRecvPluginPkt)(void* instance, PluginPktRecvInfo* info);
    int32_t (*OnConnectToServer)(void* instance, PluginConnectInfo* info);
    int32_t (*OnClientConnect)(void* instance, void* info);
    int32_t (*OnClientDisconnect)(void* instance, void* info);
    int32_t (*AddMsg)(void* instance, PluginMsgInfo* info, const void* data, int32_t length, void* output, int32_t room,
                      int32_t* outputLength);
    int32_t (*GetMsg)(void* instance, PluginMsgInfo* info, const void* data, int32_t length, void* output, int32_t room,
                      int32_t* outputLength);
    int32_t (*SendToNet)(void* instance, PluginPktInfo* info, const void* body, int32_t length, void* output,
                         int32_t room, int32_t* outputLength);
    int32_t (*RecvFromNet)(void* instance, PluginPktInfo* info, const void* body, int32_t length, void* output,
                           int32_t room, int32_t* outputLength);
    int32_t (*GetPktOverhead)(void* instance, PluginPktInfo* info, int32_t* bytes);
    int32_t (*GetMsgOverhead)(void* instance, PluginMsgInfo* info, int32_t* bytes);
};

// The initialisation function a plug-in library exports: 0 and a table, or
// non-zero to refuse.
using PluginInitFunction = int32_t (*)(PluginInitInfo* info, const PluginCallbacks* callbacks,
                                       PluginFunctions** tableOut, void** instanceOut);

// Loading. The buffer, when given, holds the set's plug-in packet; a mutex
// key other than 0 guards it with that keyed mutex.
WREL_API PluginsContext* PluginsInit(PluginInitInfo* info, void* pluginPacketBuffer, int32_t mutexKey);
WREL_API void PluginsCleanup(PluginsContext* context);

// Observers: 2 stops the dispatch and is its answer; else 1 when any
// plug-in answered 1; else 0.
WREL_API int32_t PluginsOnAddMsg(PluginsContext* context, PluginMsgInfo* info);
WREL_API int32_t PluginsOnGetMsg(PluginsContext* context, PluginMsgInfo* info);
WREL_API int32_t PluginsOnSendToNet(PluginsContext* context, PluginPktInfo* info);
WREL_API int32_t PluginsOnRecvFromNet(PluginsContext* context, PluginPktInfo* info);
WREL_API int32_t PluginsOnRecvTimeout(PluginsContext* context, PluginTimeoutInfo* info);
WREL_API int32_t PluginsOnRecvPluginPkt(PluginsContext* context, PluginPktRecvInfo* info);
WREL_API int32_t PluginsOnConnectToServer(PluginsContext* context, PluginConnectInfo* info);
WREL_API int32_t PluginsOnClientConnect(PluginsContext* context, void* info);
WREL_API int32_t PluginsOnClientDisconnect(PluginsContext* context, void* info);

// Transformers: the owner's slot, or the default copy when none owns it.
WREL_API int32_t PluginsAddMsg(PluginsContext* context, PluginMsgInfo* info, const void* data, int32_t length,
                               void* output, int32_t room, int32_t* outputLength);
WREL_API int32_t PluginsGetMsg(PluginsContext* context, PluginMsgInfo* info, const void* data, int32_t length,
                               void* output, int32_t room, int32_t* outputLength);
WREL_API int32_t PluginsSendToNet(PluginsContext* context, PluginPktInfo* info, const void* data, int32_t length,
                                  void* output, int32_t room, int32_t* outputLength);
WREL_API int32_t PluginsRecvFromNet(PluginsContext* context, PluginPktInfo* info, const void* data, int32_t length,
                                    void* output, int32_t room, int32_t* outputLength);
WREL_API int32_t PluginsGetPktOverhead(PluginsContext* context, PluginPktInfo* info, int32_t* bytes);
WREL_API int32_t PluginsGetMsgOverhead(PluginsContext* context, PluginMsgInfo* info, int32_t* bytes);
WREL_API int32_t PluginsHaveGetMsg(PluginsContext* context);
WREL_API int32_t PluginsHaveSendToNet(PluginsContext* context);
WREL_API int32_t PluginsHaveRecvFromNet(PluginsContext* context);

// Sends one packet of a slot buffer (wire form) through the send step.
WREL_API int32_t PluginsSendPacket(PluginsContext* context, SOCKET socket, int32_t server1, int32_t server2,
                                   const void* packet, int32_t bufferSize, int32_t resend);

// Plug-in packets.
WREL_API PluginPktContext* PluginsDefaultContext(PluginsContext* context);
WREL_API int32_t PluginsContextStartPluginPkt(PluginPktContext* context);
WREL_API int32_t PluginsContextHasPluginPktStarted(PluginPktContext* context);
WREL_API int32_t PluginsContextSendPluginPkt(PluginPktContext* context, SOCKET socket);
WREL_API int32_t PluginsContextRecvPluginPkt(PluginPktContext* context, SOCKET socket, int32_t firstWait,
                                             int32_t laterWait, int32_t totalSeconds, int32_t word, int32_t phase,
                                             int32_t* answerOut);
WREL_API int32_t PluginsStartPluginPkt(PluginsContext* context);
WREL_API int32_t PluginsHasPluginPktStarted(PluginsContext* context);
WREL_API int32_t PluginsSendPluginPkt(PluginsContext* context, SOCKET socket);
WREL_API int32_t PluginsRecvPluginPkt(PluginsContext* context, SOCKET socket, int32_t firstWait, int32_t laterWait,
                                      int32_t totalSeconds, int32_t word, int32_t phase, int32_t* answerOut);

} // extern "C"
