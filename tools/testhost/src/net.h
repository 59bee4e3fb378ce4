// Thin owners of the host's sockets.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include <netinet/in.h>

namespace testhost {

class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() { Reset(); }
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd& operator=(Fd&& other) noexcept
    {
        if (this != &other) {
            Reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    void Reset();

private:
    int fd_ = -1;
};

// Dotted IPv4 text to an address in network order; throws std::invalid_argument.
in_addr ParseIPv4(const std::string& text);
std::string FormatIPv4(in_addr address);

// Non-blocking, close-on-exec sockets bound to address:port (0: kernel's
// choice). Throw std::system_error naming what failed.
Fd ListenTcp(in_addr address, std::uint16_t port);
Fd BindUdp(in_addr address, std::uint16_t port);
std::uint16_t LocalPort(const Fd& fd);

// A readiness descriptor that other threads use to wake the host's thread.
class Waker {
public:
    Waker();
    void Wake() const;
    void Drain() const;
    int fd() const { return fd_.get(); }

private:
    Fd fd_;
};

} // namespace testhost
