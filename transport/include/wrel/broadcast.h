// Broadcast packets: a sender publishes packets of typed messages into the
// ring of its machine's sender block, from which a broadcast daemon spreads
// them; receivers read what their daemon delivered into their client block.
// Every function answers 0 or a code of wrel.h; 21 for a null handle or one
// of another kind.
#pragma once

#include <cstdint>
#include <wrel/wrel.h>
#include <wrel/wrel_export.h>

extern "C" {

struct WRELBCClient;
struct WRELBCSender;
using WRELBCHandle = WRELBCClient*;
using WRELBCServerHandle = WRELBCSender*;

// The largest broadcast packet, header included.
constexpr int WREL_BC_MAX_PACKET = 30000;

// Create (create non-zero, zero-filled) or open a block; the shared-memory
// handle goes to shmemOut. The sender block serves C receivers with E
// entries each and a ring of D bytes; the client block N packet entries and
// M bytes of data; the third block is the daemons' own.
WREL_API void* GetBCSSharedMemory(void** shmemOut, int32_t key, int receivers, int entries, int ringSize, int create);
WREL_API void* GetBCCSharedMemory(void** shmemOut, int32_t key, int packets, int dataSize, int create);
WREL_API void* GetBCRSharedMemory(void** shmemOut, int32_t key, int create);

// Receiving side.
WREL_API int WRELBCCreate(WRELBCHandle* handleOut, const char* configuration, const char* service);
// On 36 or the daemon's error the handle is gone, as after WRELBCDisconnect.
WREL_API int WRELBCConnect(WRELBCHandle handle, int timeout);
WREL_API int WRELBCDisconnect(WRELBCHandle handle);
// timeout in seconds: 0 does not wait, -1 waits without limit.
WREL_API int WRELBCRecv(WRELBCHandle handle, int timeout);
// The sequence the sender gave the current packet.
WREL_API int WRELBCPacketSeqnum(WRELBCHandle handle, uint32_t* sequenceOut);
WREL_API int WRELBCNumMessages(WRELBCHandle handle, int* countOut);
WREL_API int WRELBCGetMessage(WRELBCHandle handle, int index, int* typeOut, void* buffer, int size, int* lengthOut);
WREL_API int WRELBCMessage(WRELBCHandle handle, int index, int* typeOut, const void** dataOut, int* lengthOut);
WREL_API int WRELBCMessageType(WRELBCHandle handle, int index, int* typeOut);

// Sending side.
WREL_API int WRELBCServerCreate(WRELBCServerHandle* handleOut, const char* configuration, const char* service);
WREL_API int WRELBCServerConnect(WRELBCServerHandle handle);
WREL_API int WRELBCServerSetActive(WRELBCServerHandle handle, int active);
WREL_API int WRELBCServerDisconnect(WRELBCServerHandle handle);
WREL_API int WRELBCServerStartPacket(WRELBCServerHandle handle, uint32_t word, int type, const void* data, int length);
WREL_API int WRELBCServerAddMessage(WRELBCServerHandle handle, int type, const void* data, int length);
WREL_API int WRELBCServerEndPacket(WRELBCServerHandle handle);
WREL_API int WRELBCServerResetPacket(WRELBCServerHandle handle);
WREL_API int WRELBCServerSend(WRELBCServerHandle handle, uint32_t word, int type, const void* data, int length);

} // extern "C"
