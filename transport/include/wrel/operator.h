// One request to the local server daemon and the first message of its
// reply, through client slot 0 of the daemon's shared memory instead of a
// connection. Every output may be null; the reply buffer holds 30 000 bytes.
#pragma once

#include <cstdint>
#include <wrel/wrel_export.h>

extern "C" {

WREL_API int WRELOperator(const char* configuration, const char* service, const char* hostType, int type,
                          const void* data, int length, int packetClass, int* replyTypeOut, void* replyBuffer,
                          int* replyLengthOut);

// Appends {client slot, packet slot, class} to the block's queue under the
// queue mutex: 1 when queued, 0 when the queue is full or the mutex fails.
WREL_API int AddToMessageQueue(void* block, void* queue, void* queueMutex, int clientSlot, int packetSlot,
                               int packetClass);

} // extern "C"
