// Receiving and accepting on a socket with a time limit.
#pragma once

#include <halmek/halmek_export.h>
#include <win32/winsock.h>

extern "C" {

// Waits until the socket is readable or timeout passes (null: no limit).
// 0 on timeout; -1 when the wait fails (with a perror-style line on the
// error stream); else the receive's result, 0 also when the peer closed.
HALMEK_API int SYSrecvwait(SOCKET s, char* buffer, int length, int flags, timeval* timeout);
HALMEK_API int SYSrecvfromwait(SOCKET s, char* buffer, int length, int flags, sockaddr* from, socklen_t* fromLength,
                               timeval* timeout);
// The accepted socket, 0 on timeout, -1 on error.
HALMEK_API SOCKET SYSacceptwait(SOCKET s, sockaddr* address, socklen_t* addressLength, timeval* timeout);
// 1 when sockets start with version 2.0 exactly.
HALMEK_API int SYSSocketStartup();

} // extern "C"
