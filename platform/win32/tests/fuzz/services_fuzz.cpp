// Any services file named by VOG_SERVICES: looking a service up reads it
// line by line within its bounds and answers a port or -1, never more.
#include <win32/winsock.h>

#include <cstdint>
#include <cstdlib>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    char path[] = "/tmp/services-fuzz-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return 0;
    const bool whole = write(fd, data, size) == static_cast<ssize_t>(size);
    close(fd);
    if (whole) {
        setenv("VOG_SERVICES", path, 1);
        for (const char* name : {"wrel", "5555", "x"}) {
            const int port = win32::ServicePort(name, "tcp");
            if (port < -1 || port > 65535)
                std::abort();
        }
        unsetenv("VOG_SERVICES");
    }
    unlink(path);
    return 0;
}
