/*
 * Client side of the persistence protocol: it has the server take or drop holds on keyed objects
 * and passes the server's list on to a window. Register is the one path that starts a server; the
 * others do nothing useful without one. A named event, shared with the server, tells when it is
 * ready for connections.
 */
#include "persist.h"
#include "persist_register.h"

#include <halmek/keyed.h>

#include <win32/error.h>
#include <win32/message.h>
#include <win32/module.h>
#include <win32/process.h>
#include <win32/sync.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace halmek::persist {
namespace {

constexpr DWORD serverStartMs = 10000;

// Keeps the thread's last error across clean-up calls.
class KeepLastError {
public:
    KeepLastError() : saved_(GetLastError()) {}
    ~KeepLastError() { SetLastError(saved_); }
    KeepLastError(const KeepLastError&) = delete;
    KeepLastError& operator=(const KeepLastError&) = delete;

private:
    DWORD saved_;
};

// The program beside this library, never one from the current directory;
// an installation may name another with VOG_PERSIST_SERVER.
std::string ServerPath()
{
    // A variable that is set but empty counts as not set.
    if (const char* configured = std::getenv("VOG_PERSIST_SERVER"); configured && *configured)
        return configured;
    // The function's address serves only to find the module that contains it; /opt/lib/x.so leads
    // to /opt/lib/ plus the program name.
    std::string self = win32::ModulePathOf(reinterpret_cast<const void*>(&SysRunPersistServer));
    size_t slash = self.rfind('/');
    if (slash == std::string::npos)
        return {};
    return self.substr(0, slash + 1) + serverProgram;
}

bool StartServer()
{
    std::string path = ServerPath();
    if (path.empty() || access(path.c_str(), X_OK) != 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return false;
    }
    // CreateProcessA takes a writable command line, so the constant is copied into a string.
    std::string commandLine = serverProgram;
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // From the root directory, so that it keeps no caller's directory busy.
    if (!CreateProcessA(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr, "/", &si,
                        &pi))
        return false;
    CloseHandle(pi.hProcess);
    return true;
}

} // namespace

bool Register(int type, int key)
{
    // Manual reset, so one signal from the server releases all waiters and stays on for later
    // callers.
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, serverEvent);
    if (!event)
        return false;
    // The last error must be read before another call changes it. If the event already existed, a
    // server or another client has it open, so this call only waits.
    bool ok = GetLastError() == ERROR_ALREADY_EXISTS || StartServer();
    if (ok && WaitForSingleObject(event, serverStartMs) != WAIT_OBJECT_0) {
        SetLastError(ERROR_TIMEOUT);
        ok = false;
    }
    {
        // CloseHandle may change the last error, which the caller needs for the failure above.
        KeepLastError keep;
        CloseHandle(event);
    }
    if (!ok)
        return false;
    ReplyHead reply{};
    int fd = -1;
    if (Send(Request{Accept, type, key}, reply, fd) != 0)
        return false;
    close(fd);
    return true;
}

void Unregister(int type, int key)
{
    KeepLastError keep;
    ReplyHead reply{};
    int fd = -1;
    if (Send(Request{Release, type, key}, reply, fd) == 0)
        close(fd);
}

} // namespace halmek::persist

int SysQueryPersistServer(HWND window, LPARAM value)
{
    using namespace halmek::persist;
    ReplyHead reply{};
    int fd = -1;
    if (Send(Request{Query, 0, 0}, reply, fd) != 0)
        return 0;
    // The count comes from the other side and sizes the vector, so it is limited to 1048576 before
    // memory is set aside.
    bool ok = reply.count <= 1u << 20;
    std::vector<PersistEntry> entries(ok ? reply.count : 0);
    ok = ok && ReadAll(fd, entries.data(), entries.size() * sizeof(PersistEntry));
    close(fd);
    if (!ok)
        return 0;
    COPYDATASTRUCT data{static_cast<ULONG_PTR>(value), static_cast<DWORD>(entries.size() * sizeof(PersistEntry)),
                        entries.empty() ? nullptr : entries.data()};
    // SendMessageA returns after the window has handled the message, so entries outlives its use;
    // the receiver must copy what it wants to keep. An empty list is still sent, with a null
    // pointer and size 0.
    SendMessageA(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
    return 1;
}
