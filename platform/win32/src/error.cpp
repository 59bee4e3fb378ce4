/*
 * Keeps one last-error code per thread and translates errno values into Win32 codes, socket codes
 * and readable text. Failing calls store a code, either directly through SetLastError or from
 * errno through SetLastErrorFromErrno, and the caller reads it back on the same thread. One table
 * of errno rows feeds both ErrorFromErrno and WsaErrorFromErrno. ErrorText turns a code into a
 * sentence, and FormatMessageA copies that sentence into a caller's buffer. The tables are
 * constant, so lookups need no lock.
 */
#include <win32/error.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace {

// Each thread has its own copy, so a failure on one thread does not disturb the code another is
// about to read. FormatMessageA does not clear it on success, so look at it only after a call has
// reported failure.
thread_local DWORD lastError = ERROR_SUCCESS;

// One errno value with its two translations. FindErrno stops at the first match, so a second row
// for the same number would never be reached; on Linux that includes EWOULDBLOCK, which equals
// EAGAIN.
struct ErrnoMapping {
    int err;
    DWORD code;
    // Rows for errors without a socket counterpart, such as ENOENT, hold WSAEINVAL, the same value
    // that an errno without a row gets.
    int wsa;
};

// The translation loses detail: EPERM, EACCES, EISDIR and ECONNREFUSED all become
// ERROR_ACCESS_DENIED, so the errno value cannot be recovered from the Win32 code. The two columns
// can also differ in sense: EEXIST gives ERROR_ALREADY_EXISTS in one and WSAEADDRINUSE in the
// other.
constexpr ErrnoMapping errnoMappings[] = {
    {EPERM, ERROR_ACCESS_DENIED, WSAEACCES},
    {ENOENT, ERROR_FILE_NOT_FOUND, WSAEINVAL},
    {EINTR, ERROR_INVALID_FUNCTION, WSAEINTR},
    {EIO, ERROR_READ_FAULT, WSAEINVAL},
    {E2BIG, ERROR_FILENAME_EXCED_RANGE, WSAEINVAL},
    {ENOEXEC, ERROR_BAD_EXE_FORMAT, WSAEINVAL},
    {EBADF, ERROR_INVALID_HANDLE, WSAEBADF},
    {EAGAIN, ERROR_MORE_DATA, WSAEWOULDBLOCK},
    {ENOMEM, ERROR_NOT_ENOUGH_MEMORY, WSAENOBUFS},
    {EACCES, ERROR_ACCESS_DENIED, WSAEACCES},
    {EFAULT, ERROR_INVALID_ADDRESS, WSAEFAULT},
    {EEXIST, ERROR_ALREADY_EXISTS, WSAEADDRINUSE},
    {ENOTDIR, ERROR_PATH_NOT_FOUND, WSAEINVAL},
    {EISDIR, ERROR_ACCESS_DENIED, WSAEINVAL},
    {EINVAL, ERROR_INVALID_PARAMETER, WSAEINVAL},
    {ENFILE, ERROR_TOO_MANY_OPEN_FILES, WSAEMFILE},
    {EMFILE, ERROR_TOO_MANY_OPEN_FILES, WSAEMFILE},
    {ENOSPC, ERROR_DISK_FULL, WSAENOBUFS},
    {EPIPE, ERROR_BROKEN_PIPE, WSAESHUTDOWN},
    {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE, WSAEINVAL},
    {ENOSYS, ERROR_NOT_SUPPORTED, WSAEOPNOTSUPP},
    {ETIMEDOUT, ERROR_TIMEOUT, WSAETIMEDOUT},
    {EINPROGRESS, ERROR_MORE_DATA, WSAEINPROGRESS},
    {EALREADY, ERROR_INVALID_FUNCTION, WSAEALREADY},
    {ENOTSOCK, ERROR_INVALID_HANDLE, WSAENOTSOCK},
    {EDESTADDRREQ, ERROR_INVALID_PARAMETER, WSAEDESTADDRREQ},
    {EMSGSIZE, ERROR_INSUFFICIENT_BUFFER, WSAEMSGSIZE},
    {EPROTOTYPE, ERROR_NOT_SUPPORTED, WSAEPROTOTYPE},
    {ENOPROTOOPT, ERROR_NOT_SUPPORTED, WSAENOPROTOOPT},
    {EPROTONOSUPPORT, ERROR_NOT_SUPPORTED, WSAEPROTONOSUPPORT},
    {ESOCKTNOSUPPORT, ERROR_NOT_SUPPORTED, WSAESOCKTNOSUPPORT},
    {EOPNOTSUPP, ERROR_NOT_SUPPORTED, WSAEOPNOTSUPP},
    {EPFNOSUPPORT, ERROR_NOT_SUPPORTED, WSAEPFNOSUPPORT},
    {EAFNOSUPPORT, ERROR_NOT_SUPPORTED, WSAEAFNOSUPPORT},
    {EADDRINUSE, ERROR_ALREADY_EXISTS, WSAEADDRINUSE},
    {EADDRNOTAVAIL, ERROR_INVALID_PARAMETER, WSAEADDRNOTAVAIL},
    {ENETDOWN, ERROR_NOT_SUPPORTED, WSAENETDOWN},
    {ENETUNREACH, ERROR_NOT_SUPPORTED, WSAENETUNREACH},
    {ENETRESET, ERROR_BROKEN_PIPE, WSAENETRESET},
    {ECONNABORTED, ERROR_BROKEN_PIPE, WSAECONNABORTED},
    {ECONNRESET, ERROR_BROKEN_PIPE, WSAECONNRESET},
    {ENOBUFS, ERROR_NOT_ENOUGH_MEMORY, WSAENOBUFS},
    {EISCONN, ERROR_INVALID_FUNCTION, WSAEISCONN},
    {ENOTCONN, ERROR_INVALID_FUNCTION, WSAENOTCONN},
    {ESHUTDOWN, ERROR_BROKEN_PIPE, WSAESHUTDOWN},
    {ECONNREFUSED, ERROR_ACCESS_DENIED, WSAECONNREFUSED},
    {EHOSTDOWN, ERROR_NOT_SUPPORTED, WSAEHOSTDOWN},
    {EHOSTUNREACH, ERROR_NOT_SUPPORTED, WSAEHOSTUNREACH},
    {EOWNERDEAD, ERROR_NOT_OWNER, WSAEINVAL},
    {ENOTRECOVERABLE, ERROR_NOT_OWNER, WSAEINVAL},
};

// Our own wording; the numbers are the ones Windows callers test for.
constexpr std::pair<DWORD, const char*> errorTexts[] = {
    {ERROR_SUCCESS, "The operation completed successfully."},
    {ERROR_INVALID_FUNCTION, "The function is not valid here."},
    {ERROR_FILE_NOT_FOUND, "The file or object was not found."},
    {ERROR_PATH_NOT_FOUND, "The path was not found."},
    {ERROR_TOO_MANY_OPEN_FILES, "Too many files are open."},
    {ERROR_ACCESS_DENIED, "Access is denied."},
    {ERROR_INVALID_HANDLE, "The handle is not valid."},
    {ERROR_NOT_ENOUGH_MEMORY, "Not enough memory is available."},
    {ERROR_INVALID_DATA, "The data are not valid."},
    {ERROR_OUTOFMEMORY, "Memory ran out."},
    {ERROR_WRITE_FAULT, "A write failed."},
    {ERROR_READ_FAULT, "A read failed."},
    {ERROR_NOT_SUPPORTED, "The request is not supported."},
    {ERROR_FILE_EXISTS, "The file exists."},
    {ERROR_INVALID_PARAMETER, "A parameter is not valid."},
    {ERROR_BROKEN_PIPE, "The connection was closed."},
    {ERROR_DISK_FULL, "There is no space left on the disk."},
    {ERROR_INSUFFICIENT_BUFFER, "The buffer is too small."},
    {ERROR_INVALID_NAME, "The name is not valid."},
    {ERROR_MOD_NOT_FOUND, "The library was not found."},
    {ERROR_PROC_NOT_FOUND, "The function was not found in the library."},
    {ERROR_BAD_PATHNAME, "The path name is not valid."},
    {ERROR_ALREADY_EXISTS, "The object exists already."},
    {ERROR_BAD_EXE_FORMAT, "The program cannot be run."},
    {ERROR_ENVVAR_NOT_FOUND, "The environment variable is not set."},
    {ERROR_FILENAME_EXCED_RANGE, "The name or command line is too long."},
    {ERROR_MORE_DATA, "More data are available."},
    {ERROR_WAIT_TIMEOUT, "The wait timed out."},
    {ERROR_NOT_OWNER, "The caller does not own the mutex."},
    {ERROR_TOO_MANY_POSTS, "The semaphore cannot be released that far."},
    {ERROR_INVALID_ADDRESS, "The address is not valid."},
    {ERROR_TIMEOUT, "The operation timed out."},
    {ERROR_CANCELLED, "The operation was cancelled by the user."},
    {WSAEINTR, "The socket call was interrupted."},
    {WSAEBADF, "The socket handle is not valid."},
    {WSAEACCES, "Access to the socket was denied."},
    {WSAEFAULT, "A socket address is not valid."},
    {WSAEINVAL, "A socket argument is not valid."},
    {WSAEMFILE, "Too many sockets are open."},
    {WSAEWOULDBLOCK, "The socket operation would block."},
    {WSAEINPROGRESS, "A socket operation is in progress."},
    {WSAEALREADY, "The socket operation is already under way."},
    {WSAENOTSOCK, "The handle is not a socket."},
    {WSAEDESTADDRREQ, "A destination address is required."},
    {WSAEMSGSIZE, "The message is too long for the socket."},
    {WSAEPROTOTYPE, "The protocol does not suit the socket."},
    {WSAENOPROTOOPT, "The socket option is not known."},
    {WSAEPROTONOSUPPORT, "The protocol is not supported."},
    {WSAESOCKTNOSUPPORT, "The socket type is not supported."},
    {WSAEOPNOTSUPP, "The socket operation is not supported."},
    {WSAEPFNOSUPPORT, "The protocol family is not supported."},
    {WSAEAFNOSUPPORT, "The address family is not supported."},
    {WSAEADDRINUSE, "The address is in use."},
    {WSAEADDRNOTAVAIL, "The address is not available."},
    {WSAENETDOWN, "The network is down."},
    {WSAENETUNREACH, "The network cannot be reached."},
    {WSAENETRESET, "The network dropped the connection."},
    {WSAECONNABORTED, "The connection was aborted."},
    {WSAECONNRESET, "The connection was reset by the peer."},
    {WSAENOBUFS, "No buffer space is available for the socket."},
    {WSAEISCONN, "The socket is connected already."},
    {WSAENOTCONN, "The socket is not connected."},
    {WSAESHUTDOWN, "The socket has been shut down."},
    {WSAETIMEDOUT, "The connection timed out."},
    {WSAECONNREFUSED, "The connection was refused."},
    {WSAEHOSTDOWN, "The host is down."},
    {WSAEHOSTUNREACH, "The host cannot be reached."},
    {WSASYSNOTREADY, "The network subsystem is not ready."},
    {WSAVERNOTSUPPORTED, "The sockets version is not supported."},
    {WSANOTINITIALISED, "Sockets have not been started."},
    {WSAHOST_NOT_FOUND, "The host is not known."},
    {WSANO_DATA, "The name is known but has no data of the kind asked for."},
};

// The result codes of the component layers that callers hand to
// FormatMessage, by number (the layers above name them). Codes of the
// Win32 facility take the text of their Win32 code.
constexpr std::pair<DWORD, const char*> resultTexts[] = {
    {0x80004001u, "The operation is not implemented."},
    {0x80004002u, "The object does not offer the interface asked for."},
    {0x80004003u, "A pointer is not valid."},
    {0x80004004u, "The operation was aborted."},
    {0x80004005u, "The operation failed for an unspecified reason."},
    {0x8000000Au, "The data needed are not yet available."},
    {0x8000000Bu, "The operation was attempted outside the valid range."},
    {0x8000FFFFu, "A catastrophic failure occurred."},
    {0x80010106u, "The threading mode cannot be changed once it is set."},
    {0x80020003u, "The member was not found."},
    {0x80020004u, "The parameter was not found."},
    {0x80020005u, "The types do not match."},
    {0x80020006u, "The name is not known."},
    {0x80020008u, "The variable type is not valid."},
    {0x80020009u, "The object raised an exception."},
    {0x8002000Au, "The value is out of the range of its type."},
    {0x8002000Bu, "The index is not valid."},
    {0x8002000Eu, "The number of parameters is not valid."},
    {0x8002000Fu, "A parameter that is not optional is missing."},
    {0x80040110u, "The class cannot be aggregated."},
    {0x80040111u, "The class factory cannot supply the class asked for."},
    {0x80040154u, "The class is not registered."},
    {0x80040200u, "The connection does not exist."},
    {0x80040201u, "The connection point has reached its limit of connections."},
    {0x80040202u, "The sink cannot be connected."},
    {0x800401F0u, "The component layer has not been initialised."},
    {0x800401F3u, "The class string is not valid."},
    {0x800401F5u, "The program of the class was not found."},
    {0x800401F8u, "The library of the class was not found."},
    {0x800401F9u, "The library of the class is damaged."},
};

// Selects the upper half of a result, which tells a wrapped Win32 code from other results. Its
// complement, 0x0000FFFF, keeps the code itself.
constexpr DWORD kWin32ResultMask = 0xFFFF0000u;
// The failure bit with the Win32 facility: 0x80070005 carries code 5, ERROR_ACCESS_DENIED, in its
// low half.
constexpr DWORD kWin32Results = 0x80070000u;

// Null means that the value has no row. The callers test for it and supply their own fallback,
// which differs between Win32 and socket codes.
const ErrnoMapping* FindErrno(int err)
{
    for (const auto& m : errnoMappings)
        if (m.err == err)
            return &m;
    return nullptr;
}

} // namespace

DWORD GetLastError() { return lastError; }

void SetLastError(DWORD code) { lastError = code; }

// Takes the sentence from ErrorText and copies it with its terminating zero, which the return
// value leaves out: for code 5, "Access is denied." needs a size of at least 18 and gives 17. The
// unnamed parameters play no part, and no line break is appended. A result of 0 means failure,
// with the reason in the last error.
DWORD FormatMessageA(DWORD flags, LPCVOID, DWORD messageId, DWORD, LPSTR buffer, DWORD size, void*)
{
    if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) || !buffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string text = win32::ErrorText(messageId);
    // An empty text is how ErrorText reports a code that is in neither table.
    if (text.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Nothing is copied unless the whole text and its zero fit, so a short buffer is left
    // untouched rather than given a cut-off sentence.
    if (text.size() + 1 > size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<DWORD>(text.size());
}

namespace win32 {

// A value without a row, such as EXDEV, becomes ERROR_INVALID_FUNCTION, so a nonzero errno value
// never turns into success.
DWORD ErrorFromErrno(int err)
{
    if (err == 0)
        return ERROR_SUCCESS;
    const ErrnoMapping* m = FindErrno(err);
    return m ? m->code : ERROR_INVALID_FUNCTION;
}

// Uses the other column of the same row: EPIPE gives WSAESHUTDOWN here and ERROR_BROKEN_PIPE from
// ErrorFromErrno. It only translates and leaves the last error alone.
int WsaErrorFromErrno(int err)
{
    if (err == 0)
        return 0;
    const ErrnoMapping* m = FindErrno(err);
    return m ? m->wsa : WSAEINVAL;
}

// Reads errno at the moment of the call, so it must come straight after the failing call; a
// library call in between may overwrite errno.
void SetLastErrorFromErrno() { SetLastError(ErrorFromErrno(errno)); }

// For callers that hold the error number themselves. GetCurrentDirectoryA passes ENOENT this way
// for a condition it found without errno being set.
void SetLastErrorFromErrno(int err) { SetLastError(ErrorFromErrno(err)); }

// Reduces a wrapped Win32 code to its plain number, then searches the two tables in turn. An
// unknown code gives an empty string and does not set the last error.
std::string ErrorText(DWORD code)
{
    // 0x80072746 becomes 0x2746, which is 10054 or WSAECONNRESET, and so finds that text. A result
    // such as 0x80004005 keeps all its bits and is found in the second table.
    if ((code & kWin32ResultMask) == kWin32Results)
        code &= ~kWin32ResultMask;
    for (const auto& [c, text] : errorTexts)
        if (c == code)
            return text;
    // The keys here have the top bit set and those of errorTexts do not, so the two tables never
    // compete for a code.
    for (const auto& [c, text] : resultTexts)
        if (c == code)
            return text;
    return {};
}

} // namespace win32
