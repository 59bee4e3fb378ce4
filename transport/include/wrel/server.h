// The host side of the transport: application servers take client packets
// out of the server daemon's shared-memory block and build the replies in
// it. Every integer of the block is 32-bit in host order except the packet
// and message headers, which stay in wire form. Every function answers 0 or
// a code of wrel.h; 21 for a null handle or one of another kind.
#pragma once

#include <cstdint>
#include <wrel/wrel.h>
#include <wrel/wrel_export.h>

extern "C" {

struct WRELServer;
using WRELServerHandle = WRELServer*;

constexpr int WREL_SERVER_OPT_MAX_SEND_BUFSIZE = 101;

// Creates (create non-zero, zero-filled) or opens the block of C client
// slots of P packet slots, R-byte request and S-byte reply buffers; the
// shared-memory handle goes to shmemOut. Null on failure.
WREL_API void* GetWRELSharedMemory(void** shmemOut, int32_t key, int clients, int requestSize, int replySize,
                                   int packetSlots, int create);

WREL_API int WRELServerCreate(WRELServerHandle* handleOut, const char* configuration, const char* service,
                              const char* hostType);
WREL_API int WRELServerConnect(WRELServerHandle handle);
WREL_API int WRELServerDisconnect(WRELServerHandle handle);
WREL_API int WRELServerSetOption(WRELServerHandle handle, int option, int value);
// timeout in seconds, negative without limit; class 0 takes the oldest
// packet, a positive class that class, a negative one any class up to its
// absolute value.
WREL_API int WRELServerRecv(WRELServerHandle handle, int timeout, int packetClass);
WREL_API int WRELServerNumMessages(WRELServerHandle handle, int* countOut);
WREL_API int WRELServerGetMessage(WRELServerHandle handle, int index, int* typeOut, void* buffer, int size,
                                  int* lengthOut);
WREL_API int WRELServerMessage(WRELServerHandle handle, int index, int* typeOut, const void** dataOut, int* lengthOut);
WREL_API int WRELServerMessageType(WRELServerHandle handle, int index, int* typeOut);
WREL_API int WRELServerMessageSeqnum(WRELServerHandle handle, int index, uint32_t* sequenceOut);
WREL_API int WRELServerMessageAddress(WRELServerHandle handle, int index, uint32_t* addressOut);
WREL_API int WRELServerPacket(WRELServerHandle handle, const void** packetOut);
WREL_API int WRELServerPacketAddress(WRELServerHandle handle, uint32_t* addressOut);
WREL_API int WRELServerStartPacket(WRELServerHandle handle, int type, const void* data, int length);
WREL_API int WRELServerAddMessage(WRELServerHandle handle, int type, const void* data, int length);
WREL_API int WRELServerSend(WRELServerHandle handle, int type, const void* data, int length);
WREL_API int WRELServerSpaceLeft(WRELServerHandle handle, int* roomOut);
// message: a message header (wire form) inside the current request buffer.
WREL_API int WRELServerForwardMessage(WRELServerHandle handle, const void* message);
WREL_API int WRELServerEndPacket(WRELServerHandle handle);
WREL_API int WRELServerSendBufsize(WRELServerHandle handle, int* sizeOut);
WREL_API int WRELServerGetClient(WRELServerHandle handle, int index, WRELClientMessage* referenceOut);
WREL_API int WRELServerSetClient(WRELServerHandle handle, const WRELClientMessage* reference);
WREL_API int WRELServerSetHostType(WRELServerHandle handle, const char* hostType);
// 0 with the slots of the packet taken from the queue, -1 when none.
WREL_API int GetNextPacket(WRELServerHandle handle, int packetClass, int* clientOut, int* packetOut);

} // extern "C"
