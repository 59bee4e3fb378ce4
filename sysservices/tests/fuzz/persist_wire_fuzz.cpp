// The persistence server's wire: the input is a run of connections, each
// one octet of length and that many octets sent on it, to a server running
// in this process over a few kernel objects that exist. Every reply is a
// whole head, and a query's holds the entries its count says.
#include "persist.h"

#include <halmek/keyed.h>

#include <vogtesting/temp_roots.h>
#include <win32/retry.h>
#include <win32/sync.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace halmek::persist;

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "persist_wire_fuzz: %s\n", what);
        std::abort();
    }
}

// One object of each type for the server to hold, keys 1 to 4; closed at
// the end, so that their names go with the run.
struct Objects {
    vogtesting::TempRoots roots{"persist-fuzz"};
    HANDLE made[4] = {
        CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, ObjectName(Shmem, 1).c_str()),
        CreateSemaphoreA(nullptr, 1, 1, ObjectName(ResourceLock, 2).c_str()),
        CreateEventA(nullptr, TRUE, FALSE, ObjectName(Event, 3).c_str()),
        CreateMutexA(nullptr, FALSE, ObjectName(Mutex, 4).c_str()),
    };
    ~Objects()
    {
        for (HANDLE h : made)
            if (h)
                CloseHandle(h);
    }
};

int Connect()
{
    sockaddr_un address;
    const socklen_t length = ServerAddress(address);
    // A server that was asked to quit is started again; wait for it.
    for (int attempt = 0; attempt < 500; ++attempt) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0)
            return fd;
        if (fd >= 0)
            close(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return -1;
}

// The server, started at the first input of a process (threads do not
// survive the fork the replay runs each input in) and again whenever an
// input asked it to quit.
void StartServer()
{
    static const bool started = [] {
        std::thread([] {
            for (;;)
                SysRunPersistServer();
        }).detach();
        return true;
    }();
    (void)started;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static const Objects objects;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartServer();
    for (size_t at = 0; at < size;) {
        const size_t length = std::min<size_t>(data[at], size - at - 1);
        const uint8_t* sent = data + at + 1;
        at += 1 + length;
        const int fd = Connect();
        Check(fd >= 0, "the server does not answer");
        LimitWaits(fd);
        WriteAll(fd, sent, length);
        shutdown(fd, SHUT_WR);
        std::vector<uint8_t> reply;
        uint8_t chunk[4096];
        // The fuzzer's own timer interrupts reads; the server's reply is
        // read through them.
        for (ssize_t n; (n = win32::RetryOnInterrupt([&] { return read(fd, chunk, sizeof chunk); })) > 0;)
            reply.insert(reply.end(), chunk, chunk + n);
        close(fd);
        if (length < sizeof(Request)) {
            Check(reply.empty(), "a reply to half a request");
            continue;
        }
        Request request;
        std::memcpy(&request, sent, sizeof request);
        Check(reply.size() >= sizeof(ReplyHead), "a reply without its head");
        ReplyHead head;
        std::memcpy(&head, reply.data(), sizeof head);
        if (request.message == Query)
            Check(reply.size() == sizeof head + head.count * sizeof(PersistEntry),
                  "a query's entries and count differ");
        else
            Check(reply.size() == sizeof head && head.count == 0, "entries after a reply that is no query's");
    }
    return 0;
}
