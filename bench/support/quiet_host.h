// The test host as the benchmarks run it: in-process, logging nothing, so
// that its log costs the measured loops nothing.
#pragma once

#include <testhost/host.h>
#include <testhost/protocol_host.h>

#include <memory>

namespace benchdesk {

// A started host that speaks the host protocol through protocol (which
// must outlive it).
inline std::unique_ptr<testhost::Host> StartQuietHost(testhost::HostProtocol& protocol)
{
    testhost::HostOptions options;
    options.log = [](testhost::LogLevel, const std::string&) {};
    auto host = std::make_unique<testhost::Host>(options);
    protocol.Attach(*host);
    host->Start();
    return host;
}

} // namespace benchdesk
