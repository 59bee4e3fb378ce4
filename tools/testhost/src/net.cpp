#include "net.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdint>
#include <stdexcept>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <system_error>
#include <unistd.h>

namespace testhost {

void Fd::Reset()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

in_addr ParseIPv4(const std::string& text)
{
    in_addr a{};
    if (::inet_pton(AF_INET, text.c_str(), &a) != 1)
        throw std::invalid_argument("not an IPv4 address: " + text);
    return a;
}

std::string FormatIPv4(in_addr address)
{
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &address, text, sizeof text);
    return text;
}

namespace {

[[noreturn]] void Throw(const std::string& what) { throw std::system_error(errno, std::generic_category(), what); }

Fd Bound(int type, in_addr address, std::uint16_t port)
{
    Fd fd(::socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd.valid())
        Throw("socket");
    // A listening port is reused across the TIME_WAIT of earlier runs. The
    // probe port is not: a client's probe socket sets SO_REUSEADDR, and were
    // the host's set too, the kernel could give a client the host's port,
    // and answers meant for that client would reach the host instead.
    const int one = 1;
    if (type == SOCK_STREAM && ::setsockopt(fd.get(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) != 0)
        Throw("setsockopt SO_REUSEADDR");
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr = address;
    sa.sin_port = htons(port);
    if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0)
        Throw("bind " + FormatIPv4(address) + ":" + std::to_string(port));
    return fd;
}

} // namespace

Fd ListenTcp(in_addr address, std::uint16_t port)
{
    Fd fd = Bound(SOCK_STREAM, address, port);
    if (::listen(fd.get(), 20) != 0)
        Throw("listen");
    return fd;
}

Fd BindUdp(in_addr address, std::uint16_t port) { return Bound(SOCK_DGRAM, address, port); }

std::uint16_t LocalPort(const Fd& fd)
{
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    if (::getsockname(fd.get(), reinterpret_cast<sockaddr*>(&sa), &len) != 0)
        Throw("getsockname");
    return ntohs(sa.sin_port);
}

Waker::Waker() : fd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
    if (!fd_.valid())
        Throw("eventfd");
}

void Waker::Wake() const
{
    const std::uint64_t one = 1;
    // A full counter still leaves the descriptor readable, which is all a wake needs.
    [[maybe_unused]] auto n = ::write(fd_.get(), &one, sizeof one);
}

void Waker::Drain() const
{
    std::uint64_t value = 0;
    [[maybe_unused]] auto n = ::read(fd_.get(), &value, sizeof value);
}

} // namespace testhost
