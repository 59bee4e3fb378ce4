// Kernel objects: events, mutexes, semaphores and file mappings, named or
// unnamed, waits on them, critical sections and interlocked operations.
//
// A named object is one POSIX shared-memory object per name, shared by every
// process of the same user and machine root (win32::KernelNamespace()). It
// holds a robust process-shared lock, the object's state and the list of
// processes that hold handles on it; the object ends when the last holder
// closes its last handle or dies, as on Windows. Names of all kinds share
// one namespace: creating an object under a name that another kind holds
// fails with ERROR_INVALID_HANDLE. Creating one whose name exists opens it
// and leaves ERROR_ALREADY_EXISTS as the last error.
//
// A mutex whose owning thread ends (or whose process dies) is abandoned: the
// next wait gets it with WAIT_ABANDONED. Handles survive fork(), so a child
// shares its parent's objects (the inheritable handles of Windows).
#pragma once

#include <pthread.h>
#include <string>
#include <win32/time.h>
#include <win32/types.h>
#include <win32/win32_export.h>

struct SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
};
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_ABANDONED = 0x80;
constexpr DWORD WAIT_ABANDONED_0 = 0x80;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;
constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;

constexpr DWORD SYNCHRONIZE = 0x00100000;
constexpr DWORD EVENT_MODIFY_STATE = 0x0002;
constexpr DWORD EVENT_ALL_ACCESS = 0x1F0003;
constexpr DWORD MUTEX_MODIFY_STATE = 0x0001;
constexpr DWORD MUTEX_ALL_ACCESS = 0x1F0001;
constexpr DWORD SEMAPHORE_MODIFY_STATE = 0x0002;
constexpr DWORD SEMAPHORE_ALL_ACCESS = 0x1F0003;

constexpr DWORD PAGE_READONLY = 0x02;
constexpr DWORD PAGE_READWRITE = 0x04;
constexpr DWORD FILE_MAP_COPY = 0x0001;
constexpr DWORD FILE_MAP_WRITE = 0x0002;
constexpr DWORD FILE_MAP_READ = 0x0004;
constexpr DWORD FILE_MAP_ALL_ACCESS = 0xF001F;

WIN32_API HANDLE CreateEventA(LPSECURITY_ATTRIBUTES sa, BOOL manualReset, BOOL initialState, LPCSTR name);
WIN32_API HANDLE OpenEventA(DWORD access, BOOL inherit, LPCSTR name);
WIN32_API BOOL SetEvent(HANDLE event);
WIN32_API BOOL ResetEvent(HANDLE event);

// initialOwner takes ownership only when the mutex is new.
WIN32_API HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES sa, BOOL initialOwner, LPCSTR name);
WIN32_API HANDLE OpenMutexA(DWORD access, BOOL inherit, LPCSTR name);
// FALSE with ERROR_NOT_OWNER unless the calling thread owns the mutex.
WIN32_API BOOL ReleaseMutex(HANDLE mutex);

WIN32_API HANDLE CreateSemaphoreA(LPSECURITY_ATTRIBUTES sa, LONG initialCount, LONG maximumCount, LPCSTR name);
WIN32_API HANDLE OpenSemaphoreA(DWORD access, BOOL inherit, LPCSTR name);
// FALSE with ERROR_TOO_MANY_POSTS when the count would pass the maximum.
WIN32_API BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LONG* previousCount);

// Only page-file mappings (file = INVALID_HANDLE_VALUE); a size of 0 fails
// with ERROR_INVALID_PARAMETER. Pages read as zeros when new.
WIN32_API HANDLE CreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES sa, DWORD protect, DWORD maximumSizeHigh,
                                    DWORD maximumSizeLow, LPCSTR name);
WIN32_API HANDLE OpenFileMappingA(DWORD access, BOOL inherit, LPCSTR name);
// bytes 0 maps from the offset to the end. A view keeps its mapping alive
// after the mapping's handle is closed.
WIN32_API LPVOID MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes);
// Maps at base exactly, or fails with ERROR_INVALID_ADDRESS (null base: anywhere).
WIN32_API LPVOID MapViewOfFileEx(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes,
                                 LPVOID base);
WIN32_API BOOL UnmapViewOfFile(LPCVOID base);

// Events, mutexes, semaphores, threads and processes. waitAll = FALSE: the
// first ready object in array order is taken. waitAll = TRUE: all are taken
// together or none (what was taken is given back and the wait goes on), and
// the same object twice fails with ERROR_INVALID_PARAMETER.
WIN32_API DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
WIN32_API DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);

// Every kind of handle of this layer (kernel objects, threads, processes).
WIN32_API BOOL CloseHandle(HANDLE handle);

struct CRITICAL_SECTION {
    pthread_mutex_t mutex;
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;

WIN32_API void InitializeCriticalSection(LPCRITICAL_SECTION cs);
WIN32_API void EnterCriticalSection(LPCRITICAL_SECTION cs);
WIN32_API BOOL TryEnterCriticalSection(LPCRITICAL_SECTION cs);
WIN32_API void LeaveCriticalSection(LPCRITICAL_SECTION cs);
WIN32_API void DeleteCriticalSection(LPCRITICAL_SECTION cs);

inline LONG InterlockedIncrement(LONG volatile* v) { return __atomic_add_fetch(v, 1, __ATOMIC_SEQ_CST); }
inline LONG InterlockedDecrement(LONG volatile* v) { return __atomic_sub_fetch(v, 1, __ATOMIC_SEQ_CST); }
inline LONG InterlockedExchange(LONG volatile* v, LONG value)
{
    return __atomic_exchange_n(v, value, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedExchangeAdd(LONG volatile* v, LONG value)
{
    return __atomic_fetch_add(v, value, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedCompareExchange(LONG volatile* v, LONG exchange, LONG comparand)
{
    __atomic_compare_exchange_n(v, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return comparand;
}

namespace win32 {

// The namespace of named kernel objects: one per user and machine root, so
// that tests with a machine root of their own never meet each other's objects.
WIN32_API std::string KernelNamespace();

} // namespace win32
