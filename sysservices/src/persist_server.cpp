/*
 * Runs the process that keeps named kernel objects alive by holding open handles to them after
 * their users have gone. A mutex admits one server at a time, and an event tells clients when it
 * can be reached. Run then takes connections one by one, and Serve turns each request into a
 * change to, or a listing of, the holdings. A quit request or an ending signal stops the loop. A
 * client that asked to quit gets its answer last, after the handles and names have been given up.
 */
#include "persist.h"

#include <halmek/keyed.h>

#include <win32/error.h>
#include <win32/sync.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <list>
#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>
#include <vector>

namespace halmek::persist {
namespace {

struct Held {
    HANDLE handle;
    int key;
};

// The server's holds, one list per type, the latest registration first.
class Holdings {
public:
    ~Holdings()
    {
        for (auto& list : lists_)
            for (const Held& h : list)
                CloseHandle(h.handle);
    }

    // Opens the object by name, so it must already exist. Each call adds a handle of its own, even
    // for a key already held: two registrations of key 7 need two releases.
    void Accept(int type, int key)
    {
        if (type < 0 || type >= typeCount)
            return;
        std::string name = ObjectName(type, key);
        HANDLE h = Open(type, name.c_str());
        if (!h)
            return;
        std::fprintf(stderr, "Opening resource handle: type=%d keyId=%d name=%s\n", type, key, name.c_str());
        lists_[type].push_front(Held{h, key});
    }

    // Drops a single hold, the latest one for the key; an unknown key changes nothing.
    void Release(int type, int key)
    {
        if (type < 0 || type >= typeCount)
            return;
        auto& list = lists_[type];
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (it->key == key) {
                std::fprintf(stderr, "Closing resource handle: type=%d keyId=%d\n", type, key);
                CloseHandle(it->handle);
                list.erase(it);
                return;
            }
        }
    }

    // Locks are listed by their resource semaphores only.
    std::vector<PersistEntry> Query() const
    {
        std::vector<PersistEntry> out;
        // Entries come out grouped in this order, and within a type the latest registration comes
        // first.
        const std::pair<int, int32_t> order[] = {
            {Shmem, PERSIST_SHMEM}, {ResourceLock, PERSIST_RESLOCK}, {Event, PERSIST_EVENT}, {Mutex, PERSIST_MUTEX}};
        for (auto [type, kind] : order)
            for (const Held& h : lists_[type])
                out.push_back(PersistEntry{h.key, kind});
        return out;
    }

private:
    static HANDLE Open(int type, const char* name)
    {
        switch (type) {
        case Shmem: return OpenFileMappingA(FILE_MAP_ALL_ACCESS, TRUE, name);
        case ResourceLock:
        case ControlLock: return OpenSemaphoreA(SEMAPHORE_ALL_ACCESS, TRUE, name);
        case Event: return OpenEventA(EVENT_ALL_ACCESS, TRUE, name);
        // Only Mutex gets here, because Accept has already refused types out of range.
        default: return OpenMutexA(MUTEX_ALL_ACCESS, TRUE, name);
        }
    }

    std::list<Held> lists_[typeCount];
};

// Serves one connection; false when it asked the server to quit.
bool Serve(int fd, Holdings& holdings)
{
    Request request{};
    // A peer that is refused or sends too little gets no reply, just a closed connection, and the
    // server goes on.
    if (!PeerIsThisUser(fd) || !ReadAll(fd, &request, sizeof request))
        return true;
    ReplyHead reply{0, 0};
    std::vector<PersistEntry> entries;
    switch (request.message) {
    case Accept: holdings.Accept(request.type, request.key); break;
    case Release: holdings.Release(request.type, request.key); break;
    case Query:
        entries = holdings.Query();
        // The count tells the client how many entries to read after the head.
        reply = ReplyHead{1, static_cast<uint32_t>(entries.size())};
        break;
    case Quit:
        // Answered once everything is let go, so the asker knows when.
        return false;
    default: break;
    }
    if (WriteAll(fd, &reply, sizeof reply) && !entries.empty())
        WriteAll(fd, entries.data(), entries.size() * sizeof(PersistEntry));
    return true;
}

class Listener {
public:
    Listener()
    {
        fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address;
        socklen_t len = ServerAddress(address);
        // Binding fails when the address is already taken; Fd() then gives -1, which the caller
        // must check.
        if (fd_ >= 0 && (bind(fd_, reinterpret_cast<sockaddr*>(&address), len) != 0 || listen(fd_, 16) != 0)) {
            close(fd_);
            fd_ = -1;
        }
    }
    ~Listener()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;
    int Fd() const { return fd_; }

private:
    int fd_ = -1;
};

// Ending signals arrive as data on a descriptor while the server runs.
class EndSignals {
public:
    EndSignals()
    {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGTERM);
        sigaddset(&set, SIGINT);
        // Blocking comes before signalfd: an unblocked signal would take its normal action instead
        // of waiting to be seen on the descriptor.
        pthread_sigmask(SIG_BLOCK, &set, &previous_);
        fd_ = signalfd(-1, &set, SFD_CLOEXEC);
    }
    ~EndSignals()
    {
        if (fd_ >= 0)
            close(fd_);
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;
    int Fd() const { return fd_; }

private:
    int fd_ = -1;
    sigset_t previous_;
};

// Serves until asked to quit; answers the connection that asked, or -1.
int Run(int listener, int signals, Holdings& holdings)
{
    for (;;) {
        pollfd fds[2] = {{listener, POLLIN, 0}, {signals, POLLIN, 0}};
        // Without a signal descriptor just the listener is watched, and the signals stay blocked.
        int n = poll(fds, signals >= 0 ? 2 : 1, -1);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        // Looked at before the listener, so that a steady flow of clients cannot put off the end.
        if (signals >= 0 && (fds[1].revents & POLLIN))
            return -1;
        if (!(fds[0].revents & POLLIN))
            continue;
        int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        // Clients are served in turn, so one that stalls would otherwise hold up all those behind
        // it.
        LimitWaits(client);
        if (!Serve(client, holdings))
            return client;
        close(client);
    }
}

} // namespace
} // namespace halmek::persist

int SysRunPersistServer()
{
    using namespace halmek::persist;
    HANDLE mutex = CreateMutexA(nullptr, TRUE, serverMutex);
    if (!mutex)
        return 1;
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        // This handle must go too, or it could keep the mutex's name alive after the other server
        // ends.
        CloseHandle(mutex);
        return ERROR_ALREADY_EXISTS;
    }
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, serverEvent);
    if (!event) {
        ReleaseMutex(mutex);
        CloseHandle(mutex);
        return 1;
    }
    int rc = 0;
    int asker = -1;
    {
        Listener listener;
        if (listener.Fd() < 0) {
            std::fputs("Unable to create window\n", stderr);
            rc = 1;
        } else {
            // Declared before holdings and so destroyed after it: the holds are let go while the
            // signals are still blocked.
            EndSignals signals;
            Holdings holdings;
            // Set only once the socket is listening, so a client woken by it can connect at once,
            // even before Run accepts.
            SetEvent(event);
            asker = Run(listener.Fd(), signals.Fd(), holdings);
            // Clients that look now must not take the server for running.
            ResetEvent(event);
        }
    }
    CloseHandle(event);
    ReleaseMutex(mutex);
    CloseHandle(mutex);
    if (asker >= 0) {
        // By now the listener, the holds and the mutex are gone, so whoever gets this answer no
        // longer finds this server in the way of a new one.
        ReplyHead done{1, 0};
        WriteAll(asker, &done, sizeof done);
        close(asker);
    }
    return rc;
}
