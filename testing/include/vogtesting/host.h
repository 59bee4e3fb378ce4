// The test host in-process on a loopback port the kernel chooses, and the
// transport client's configuration that reaches it, so tests run in
// parallel without fixed ports.
#pragma once

#include <testhost/host.h>
#include <testhost/protocol_host.h>

#include <map>
#include <memory>
#include <string>

namespace vogtesting {

// Host options that log nothing.
testhost::HostOptions QuietHostOptions();

// A started host; with a protocol, it speaks the host protocol through it
// (the protocol must outlive the host).
std::unique_ptr<testhost::Host> StartHost(testhost::HostProtocol* protocol = nullptr,
                                          testhost::HostOptions options = QuietHostOptions());

// The client's time-outs in seconds. The short ones keep tests that wait
// for a time-out quick; Patient() suits tests that move much data.
struct ClientTimeouts {
    int connect = 1;
    int packet = 2;
    int receive = 1;
    int character = 1;

    static ClientTimeouts Patient() { return {2, 5, 5, 2}; }
};

// The keys of the client section for a host on loopback.
std::map<std::string, std::string> LoopbackClientKeys(int port, const ClientTimeouts& timeouts = {},
                                                      const std::string& hosts = "127.0.0.1");

// Writes a configuration file with the client section and answers its path.
std::string WriteClientConfig(const std::string& path, int port, const ClientTimeouts& timeouts = {});

} // namespace vogtesting
