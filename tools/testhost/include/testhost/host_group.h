// Several hosts on one machine that a client reaches as one service: each on
// its own loopback address (127.0.0.1, 127.0.0.2, ...), all with the same TCP
// and UDP port numbers, as the hosts of one service share its ports.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include <testhost/host.h>
#include <testhost/testhost_export.h>

namespace testhost {

class TESTHOST_API HostGroup {
public:
    // options is the pattern for every host; its address, ports and name are
    // set per host. Throws std::system_error when no common ports can be had.
    HostGroup(std::size_t count, const HostOptions& options = {});
    ~HostGroup();
    HostGroup(const HostGroup&) = delete;
    HostGroup& operator=(const HostGroup&) = delete;

    std::size_t size() const { return hosts_.size(); }
    Host& operator[](std::size_t i) { return *hosts_.at(i); }
    std::uint16_t TcpPort() const;
    std::uint16_t UdpPort() const;

private:
    std::vector<std::unique_ptr<Host>> hosts_;
};

} // namespace testhost
