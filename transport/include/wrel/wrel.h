// The message transport's client: a handle per connection to the trading
// host, packets of typed messages in a window of packet slots, replies routed
// back by sequence number and user value, and transparent reconnection.
// Every function answers 0 or one of the codes below; WRELGetError gives the
// text of a code in the configured language.
#pragma once

#include <cstdint>
#include <vector>
#include <win32/winsock.h>
#include <wrel/plugin.h>
#include <wrel/wire.h>
#include <wrel/wrel_export.h>

extern "C" {

enum WRELError : int {
    WREL_OK = 0,
    WREL_NO_MEMORY = 1,
    WREL_NO_FREE_SLOT = 2,
    WREL_NOTHING_OUTSTANDING = 3,
    WREL_PACKET_OPEN = 4,
    WREL_NO_OPEN_PACKET = 5,
    WREL_NO_ROOM = 6,
    WREL_ATTEMPTS_EXHAUSTED = 7,
    WREL_TIMEOUT = 9,
    WREL_BAD_PACKET = 10,
    WREL_BAD_INDEX = 11,
    WREL_UNKNOWN_SERVICE = 12,
    WREL_NO_SHARED_MEMORY = 13,
    WREL_HOST_TYPE_MISMATCH = 14,
    WREL_NO_MUTEX = 15,
    WREL_NO_EVENT = 16,
    WREL_LOCK_FAILED = 17,
    WREL_OPERATOR_BUSY = 18,
    WREL_OPERATOR_NO_EVENT = 19,
    WREL_OPERATOR_QUEUE = 20,
    WREL_BAD_HANDLE = 21,
    WREL_SETUP_TIMEOUT = 22,
    WREL_SEND_ERROR = 23,
    WREL_RECV_ERROR = 24,
    WREL_LOGON_REFUSED = 25,
    WREL_NO_SOCKET = 26,
    WREL_CONNECT_FAILED = 27,
    WREL_BIND_FAILED = 28,
    WREL_PROBE_RECV_ERROR = 29,
    WREL_BC_NOT_ACTIVE = 35,
    WREL_BC_NO_CONNECTION = 36,
    WREL_BC_OVERWRITTEN = 38,
    WREL_BC_NOTHING = 39,
    WREL_NO_CONFIG = 40,
    WREL_BAD_OPTION = 41,
    WREL_NOT_CURRENT_CLIENT = 43,
    WREL_BAD_CLIENT_RECORD = 44,
    WREL_SOCKET_OPTION = 46,
    WREL_LISTEN_FAILED = 47,
    WREL_DIRECT_ACCESS_REFUSED = 49,
    WREL_BUFFER_TOO_SMALL = 50,
    WREL_PLUGINS_NOT_LOADED = 51,
    WREL_PLUGIN_ERROR = 52,
    WREL_NO_PROBE_TARGETS = 53,
    WREL_NULL_BUFFER = 54,
};

enum WRELOption : int {
    WREL_OPT_PREFERRED_IP_ADDRESS = 1,
    WREL_OPT_BROADCAST_ADDRESS = 2,
    WREL_OPT_POSSIBLE_HOSTS = 3,
    WREL_OPT_PACKET_TIMEOUT = 4,
    WREL_OPT_CHARACTER_TIMEOUT = 5,
    WREL_OPT_RECEIVE_TIMEOUT = 6,
    WREL_OPT_CONNECT_TIME = 7,
    WREL_OPT_CONNECT_TRIES = 8,
    WREL_OPT_SEND_TRIES = 9,
    WREL_OPT_MAX_HOSTS = 10,
    WREL_OPT_RECV_BUFFER_SIZE = 11,
    WREL_OPT_SEND_BUFFER_SIZE = 12,
    WREL_OPT_WINDOW_SIZE = 13,
    WREL_OPT_LOAD_BALANCE_TIME = 14,
    WREL_OPT_LOAD_BALANCE_THRESHOLD = 15,
    WREL_OPT_LOAD_BALANCE_SPREAD = 16,
};

struct WRELClient;
using WRELHandle = WRELClient*;

// Judges the reply to the log-on message: (type of the reply's first message,
// its data, its length, the log-on message's user value). -1 refuses.
using WRELLogonCallback = int (*)(int16_t type, const void* data, int length, uint32_t userValue);

// What the server interface hands out for a received client message; the
// client relays it with WRELForwardMessage.
struct WRELClientMessage {
    uint16_t clientSlot;
    uint16_t packetSlot;
    const void* message; // the message's header in wire form, data behind it
    const void* packet; // the packet that carries it, in wire form
};

// Shared functions.
WREL_API int CreateSocket(SOCKET* socketOut, int kind, uint16_t port, uint32_t address, int sendSize, int recvSize,
                          int noDelay, uint32_t localAddress);
WREL_API uint32_t GetDefaultNetmask(uint32_t address);
WREL_API int CheckAddressAndNetmask(uint32_t address, uint32_t mask);
WREL_API uint32_t MergeAddressAndNetmask(uint32_t address, uint32_t mask);
WREL_API int AddressIsInNetwork(uint32_t a, uint32_t b, uint32_t mask);
WREL_API int AddressIsMulticast(uint32_t address);
WREL_API void SplitWRELConfigString(const char* text, char* file, int fileSize, char* section, int sectionSize);
WREL_API int GetSharedMemoryKey(const char* configFile, const char* service, const char* section, int32_t* keyOut);
WREL_API int EvenBoundary(int n);
WREL_API void sigpipehandler(int signal);
[[noreturn]] WREL_API void WRELExit(int status);

WREL_API int WRELVersionMajor();
WREL_API int WRELVersionMinor();
WREL_API int WRELVersionBuild();
WREL_API const char* WRELVersionString();
WREL_API int WRELVersionInteger();
WREL_API int WRELVersionProtocol();

// The client handle.
WREL_API int WRELCreate(WRELHandle* handleOut, const char* configuration, const char* service, const char* hostType);
// Options 1 to 3 take a text (a const char* carried in the value), the
// others an integer.
WREL_API int WRELSetOption(WRELHandle handle, int option, intptr_t value);
WREL_API int WRELSetLogonMessage(WRELHandle handle, int type, const void* data, int length, uint32_t userValue,
                                 WRELLogonCallback callback);
WREL_API int WRELDisconnect(WRELHandle handle);

// Connection, packets and replies.
WREL_API int WRELConnect(WRELHandle handle);
WREL_API int WRELSend(WRELHandle handle, int type, const void* data, int length, int flags, uint32_t userValue);
WREL_API int WRELStartPacket(WRELHandle handle, int type, const void* data, int length, int flags, uint32_t userValue);
WREL_API int WRELAddMessage(WRELHandle handle, int type, const void* data, int length, uint32_t userValue);
WREL_API int WRELSpaceLeft(WRELHandle handle, int* roomOut);
WREL_API int WRELEndPacket(WRELHandle handle);
WREL_API int WRELResetPacket(WRELHandle handle);
WREL_API int WRELForwardMessage(WRELHandle handle, const WRELClientMessage* client, uint32_t userValue);
WREL_API int WRELForwardPacket(WRELHandle handle, const void* packet);
WREL_API int WRELRecv(WRELHandle handle, int timeoutSeconds);
WREL_API int WRELNumMessages(WRELHandle handle, int* countOut);
WREL_API int WRELGetMessage(WRELHandle handle, int index, int* typeOut, void* buffer, int bufferSize, int* lengthOut,
                            uint32_t* userValueOut);
WREL_API int WRELMessage(WRELHandle handle, int index, int* typeOut, const void** dataOut, int* lengthOut,
                         uint32_t* userValueOut);
WREL_API int WRELMessageHandle(WRELHandle handle, int index, const WRELMsg** headerOut);
WREL_API int WRELMessageType(WRELHandle handle, int index, int* typeOut);

// For a caller that waits on the connection together with its own events
// instead of polling WRELRecv: the connection's socket (INVALID_SOCKET while
// none is open) and, in buffered, the bytes already received and not yet
// handed out. With bytes buffered WRELRecv may answer without the socket
// becoming readable.
WREL_API SOCKET WRELGetSocket(WRELHandle handle, int* buffered);

// Error texts and the event log.
WREL_API const char* WRELGetError(int code);
WREL_API int WRELSetMessageFile(const char* path);
WREL_API int WRELSetLanguage(const char* language);

enum WRELLogLevel : int { WREL_FATAL = 0, WREL_WARNING = 1, WREL_INFORMATION = 2 };
WREL_API void PrintToEventLog(int level, const char* location, int systemError, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

} // extern "C"

// The received packet handed over whole, its header and every message as
// they arrived (its messages fill it exactly), for a caller that keeps it
// past the next WRELRecv: it lands in into at *offsetOut, *lengthOut bytes
// long. With nothing received after it the handle's receive buffer and into
// change places, so the bytes are not copied; otherwise they are. The handle
// then has no current packet until the next WRELRecv. Refused while any
// plug-in is loaded: messages then reach the caller only through
// WRELGetMessage.
WREL_API int WRELTakePacket(WRELHandle handle, std::vector<uint8_t>& into, uint32_t* offsetOut, int* lengthOut);
