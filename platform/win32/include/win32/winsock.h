// Windows Sockets names over BSD sockets. A SOCKET is the file descriptor;
// the BSD calls (socket, bind, connect, send, recv, select, getservbyname,
// inet_addr, htons ...) are the system's own and keep their Windows meaning,
// so only what Windows adds is declared here. Failing calls leave the Windows
// Sockets code for the thread in WSAGetLastError, taken from errno.
#pragma once

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#include <win32/error.h>
#include <win32/types.h>
#include <win32/win32_export.h>

using SOCKET = int;
using SOCKADDR = sockaddr;
using SOCKADDR_IN = sockaddr_in;
using LPSOCKADDR = sockaddr*;
using HOSTENT = hostent;
using SERVENT = servent;

constexpr SOCKET INVALID_SOCKET = -1;
constexpr int SOCKET_ERROR = -1;

constexpr int WSADESCRIPTION_LEN = 256;
constexpr int WSASYS_STATUS_LEN = 128;

struct WSADATA {
    WORD wVersion;
    WORD wHighVersion;
    char szDescription[WSADESCRIPTION_LEN + 1];
    char szSystemStatus[WSASYS_STATUS_LEN + 1];
    unsigned short iMaxSockets;
    unsigned short iMaxUdpDg;
    char* lpVendorInfo;
};
using LPWSADATA = WSADATA*;

// Versions 1.0 to 2.2 are served; the answer carries the version asked for
// (capped at 2.2) in wVersion. 0 on success, else WSAVERNOTSUPPORTED with
// wVersion 2.2 so the caller can see what would be served. Starting also
// makes a broken connection an error of the call, never a SIGPIPE.
WIN32_API int WSAStartup(WORD versionRequested, LPWSADATA data);
// One call per successful WSAStartup; WSANOTINITIALISED when none is left.
WIN32_API int WSACleanup();
WIN32_API int WSAGetLastError();
WIN32_API void WSASetLastError(int code);

// Closes the socket; SOCKET_ERROR with WSAENOTSOCK for a handle that is none.
WIN32_API int closesocket(SOCKET s);

constexpr long FIONBIO_WIN = 0x8004667E;
// FIONBIO_WIN (non-blocking on/off) and FIONREAD (bytes waiting).
WIN32_API int ioctlsocket(SOCKET s, long command, unsigned long* argument);

namespace win32 {

// Records the thread's Windows Sockets code from errno (or the given errno).
WIN32_API void SetWsaErrorFromErrno();
WIN32_API void SetWsaErrorFromErrno(int err);

// The port (host byte order) of a service for a protocol ("tcp", "udp"), or
// -1 when there is none (WSAGetLastError then holds WSANO_DATA). Service
// names that an installation adds live in the file that VOG_SERVICES names
// (lines "name port/proto", '#' comments, as /etc/services); then a plain
// decimal number is the port itself; then the system's services database.
WIN32_API int ServicePort(const char* name, const char* protocol);

} // namespace win32
