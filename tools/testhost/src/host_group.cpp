#include <testhost/host_group.h>

#include <cerrno>
#include <system_error>

namespace testhost {

namespace {

constexpr int kAttempts = 32;

} // namespace

HostGroup::HostGroup(std::size_t count, const HostOptions& options)
{
    // The first host takes kernel-chosen ports; the others ask for the same
    // numbers on their own addresses, which may be taken there, so the whole
    // group retries with fresh numbers until every host has them.
    for (int attempt = 0;; ++attempt) {
        hosts_.clear();
        try {
            for (std::size_t i = 0; i < count; ++i) {
                HostOptions o = options;
                o.address = "127.0.0." + std::to_string(i + 1);
                o.name = options.name + "-" + std::to_string(i + 1);
                o.tcpPort = i == 0 ? 0 : hosts_.front()->TcpPort();
                if (i > 0 && o.udp)
                    o.udpPort = hosts_.front()->UdpPort();
                auto host = std::make_unique<Host>(o);
                host->Start();
                hosts_.push_back(std::move(host));
            }
            return;
        } catch (const std::system_error& e) {
            if (e.code().value() != EADDRINUSE || attempt + 1 >= kAttempts)
                throw;
        }
    }
}

HostGroup::~HostGroup() = default;

std::uint16_t HostGroup::TcpPort() const { return hosts_.empty() ? 0 : hosts_.front()->TcpPort(); }
std::uint16_t HostGroup::UdpPort() const { return hosts_.empty() ? 0 : hosts_.front()->UdpPort(); }

} // namespace testhost
