#include "request_event.h"

#include <win32/retry.h>

#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace comwrel {

RequestEvent::~RequestEvent() { Close(); }

bool RequestEvent::Create()
{
    Close();
    fd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    return fd_ >= 0;
}

void RequestEvent::Close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

void RequestEvent::Set()
{
    const uint64_t one = 1;
    // A full counter is still signalled, so a failed write loses nothing.
    win32::RetryOnInterrupt([&] { return ::write(fd_, &one, sizeof one); });
}

bool RequestEvent::TryTake()
{
    uint64_t count = 0;
    const ssize_t n = win32::RetryOnInterrupt([&] { return ::read(fd_, &count, sizeof count); });
    return n == static_cast<ssize_t>(sizeof count);
}

void RequestEvent::Take()
{
    // The worker comes here as soon as it has posted a packet, long before
    // the next request: the signal is seldom set yet, so wait for it first
    // rather than try to take it first and fail.
    do {
        pollfd wait{fd_, POLLIN, 0};
        ::poll(&wait, 1, -1);
    } while (!TryTake());
}

} // namespace comwrel
