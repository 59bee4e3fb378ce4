// Kernel objects named by an integer key and shared between processes:
// manual-reset events, mutexes, readers-writer locks of 20 readers and
// shared memory. An object created under a non-zero key is registered with
// the persistence server (the program "halmek_o" beside this library, or the
// one VOG_PERSIST_SERVER names), which holds it until a condemned handle of
// it is closed; key 0 makes a private, unnamed object. Failures answer null
// or 0 with the reason in SysErrorString().
#pragma once

#include <cstdint>
#include <halmek/halmek_export.h>
#include <win32/types.h>

// Kinds in the persistence protocol's queries.
enum PersistKind { PERSIST_SHMEM = 0, PERSIST_RESLOCK = 1, PERSIST_EVENT = 2, PERSIST_MUTEX = 3 };

// One entry of a query's answer.
struct PersistEntry {
    int32_t key;
    int32_t kind;
};

extern "C" {

HALMEK_API void* EventCreate(int key);
HALMEK_API void* EventOpen(int key);
HALMEK_API int EventSetToUnblocked(void* event);
HALMEK_API int EventSetToBlocked(void* event);
// A negative number of seconds waits without limit.
HALMEK_API int EventWait(void* event, int seconds);
HALMEK_API void EventCondemn(void* event);
HALMEK_API int EventClose(void* event);

HALMEK_API void* MutexCreate(int key);
HALMEK_API void* MutexOpen(int key);
// Waits without limit; a mutex whose holder died is taken over.
HALMEK_API int MutexGet(void* mutex);
HALMEK_API int MutexRelease(void* mutex);
HALMEK_API void MutexCondemn(void* mutex);
HALMEK_API int MutexClose(void* mutex);

HALMEK_API void* ReslockCreate(int key);
HALMEK_API void* ReslockOpen(int key);
HALMEK_API int ReslockGetRead(void* lock);
HALMEK_API int ReslockReleaseRead(void* lock);
HALMEK_API int ReslockGetWrite(void* lock);
HALMEK_API int ReslockReleaseWrite(void* lock);
HALMEK_API void ReslockCondemn(void* lock);
HALMEK_API int ReslockClose(void* lock);

// size 0 fails; the memory reads as zeros when created.
HALMEK_API void* ShmemCreate(int key, unsigned int size);
HALMEK_API void* ShmemOpen(int key);
HALMEK_API void* ShmemGetPointer(void* shmem);
// Maps the memory again read-only or writable. 1 when the view stays at its
// address; when it cannot, the view lands elsewhere (or nowhere) and the
// handle holds the new address (null), answering 0.
HALMEK_API int ShmemReadOnly(void* shmem);
HALMEK_API int ShmemReadWrite(void* shmem);
HALMEK_API void ShmemCondemn(void* shmem);
HALMEK_API int ShmemClose(void* shmem);

// The server's body: 183 at once when another server runs, else it serves
// until asked to quit (or SIGTERM, SIGINT) and answers 0; 1 when it cannot
// start.
HALMEK_API int SysRunPersistServer();
// Asks the running server for what it holds. The answer reaches window as
// WM_COPYDATA before this returns: wParam 0 (the server has no window in
// this process), dwData value, cbData 8 x n, lpData n PersistEntry records
// (null when n is 0), valid only while the window handles the message;
// shared memory first, then locks, events and mutexes, each kind latest
// registration first. 1 when the server was found and answered, else 0.
HALMEK_API int SysQueryPersistServer(HWND window, LPARAM value);

} // extern "C"
