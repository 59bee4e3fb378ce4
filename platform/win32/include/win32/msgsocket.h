// The message socket: a local socket through which another program of the
// same user lists some windows of this process and sends one of them a
// registered message, as a program on one desktop reaches another's
// windows. It is off until a process opens it; the protocol it speaks is
// in src/message_socket.md beside the code.
//
// The socket is "msg.<namespace>.<process id>" in the user's directory
// MessageSocketDirectory() (mode 0700), and is itself of mode 0600; the
// namespace is that of the named kernel objects (the user and the machine
// root), so it lies beside the process's shared memory. One thread of the
// process opens it; requests are carried out on that thread: the socket's
// own thread hands each to a message-only window of it, which lists and
// sends there. Sent messages carry an LPARAM of 0.
#pragma once

#include <functional>
#include <string>
#include <vector>
#include <win32/types.h>
#include <win32/win32_export.h>

namespace win32 {

struct MessageSocketPolicy {
    // Whether a window is listed and may be sent to; asked on the thread
    // that opened the socket.
    std::function<bool(HWND)> listed;
    // The registered messages (0xC000 to 0xFFFF) that may be sent.
    std::vector<UINT> messages;
};

// Opens the socket for the calling thread. FALSE with the last error when
// it cannot be made or is open already (ERROR_ALREADY_EXISTS).
WIN32_API BOOL OpenMessageSocket(MessageSocketPolicy policy);
// Closes it; a request under way is answered with an error. Only the
// thread that opened it may close it; once that thread has ended, every
// request is answered with an error until then.
WIN32_API void CloseMessageSocket();
// The socket's path while it is open, else empty.
WIN32_API std::string MessageSocketPath();
// $XDG_RUNTIME_DIR/vog when that is set, else /tmp/vog-<uid>.
WIN32_API std::string MessageSocketDirectory();

} // namespace win32
