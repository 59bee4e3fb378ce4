// What the benchmarks that log on through the transport object share: a
// machine and user tree of their own, which they leave as they found the
// system, the clock of the calling thread's processor time and the count of
// its sleeps.
#pragma once

#include <com/atl.h>
#include <win32/registry.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>

namespace benchdesk {

// The calling thread's processor time in seconds: set beside the wall time
// of a run, what its waits took is the difference.
inline double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// How often the calling thread has slept so far: each wait on another
// thread or on the host that did not find its answer ready.
inline int64_t ThreadSleeps()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
}

// A fresh temporary directory holding the machine and user trees and the
// transport's event log, with COM started on the thread; ended, the
// registry is flushed and the directory goes. Declared before a host or a
// connection, it outlives them.
class PrivateRoot {
public:
    // prefix names the directory under /tmp.
    explicit PrivateRoot(const std::string& prefix)
    {
        std::string pattern = "/tmp/" + prefix + "-XXXXXX";
        if (const char* made = mkdtemp(pattern.data()))
            root_ = made;
        setenv("VOG_MACHINE_ROOT", (root_ + "/machine").c_str(), 1);
        setenv("VOG_USER_ROOT", (root_ + "/user").c_str(), 1);
        setenv("WRELEVENTLOG", (root_ + "/wrel.eventlog").c_str(), 1);
        CoInitialize(nullptr);
    }
    ~PrivateRoot()
    {
        win32::RegistryFlushAll();
        CoUninitialize();
        if (!root_.empty())
            std::filesystem::remove_all(root_);
    }
    PrivateRoot(const PrivateRoot&) = delete;
    PrivateRoot& operator=(const PrivateRoot&) = delete;

    // A client configuration for the test host on port, with a short
    // connect time and a receive timeout a loaded machine does not reach;
    // its path.
    std::string WriteClientConfig(std::uint16_t port) const
    {
        const std::string ini = root_ + "/client.ini";
        std::ofstream(ini) << "[WRELClient]\nService=" << port
                           << "\nPossibleHosts=127.0.0.1\nConnectTime=1\nReceiveTimeout=10\n";
        return ini;
    }

private:
    std::string root_;
};

} // namespace benchdesk
