/*
 * Starts a test host within the process and describes it to a client, as a map of keys or as a
 * configuration file holding those keys.
 */
#include <vogtesting/host.h>

#include <fstream>
#include <stdexcept>

namespace vogtesting {

testhost::HostOptions QuietHostOptions()
{
    testhost::HostOptions options;
    options.log = [](testhost::LogLevel, const std::string&) {};
    return options;
}

std::unique_ptr<testhost::Host> StartHost(testhost::HostProtocol* protocol, testhost::HostOptions options)
{
    auto host = std::make_unique<testhost::Host>(std::move(options));
    // Attached before Start, so the protocol is in place when the host begins; null starts a host
    // without one.
    if (protocol != nullptr)
        protocol->Attach(*host);
    host->Start();
    return host;
}

std::map<std::string, std::string> LoopbackClientKeys(int port, const ClientTimeouts& timeouts,
                                                      const std::string& hosts)
{
    return {{"Service", std::to_string(port)},
            {"PossibleHosts", hosts},
            {"ConnectTime", std::to_string(timeouts.connect)},
            {"PacketTimeout", std::to_string(timeouts.packet)},
            {"ReceiveTimeout", std::to_string(timeouts.receive)},
            {"CharacterTimeout", std::to_string(timeouts.character)}};
}

std::string WriteClientConfig(const std::string& path, int port, const ClientTimeouts& timeouts)
{
    std::ofstream out(path);
    out << "[WRELClient]\n";
    for (const auto& [key, value] : LoopbackClientKeys(port, timeouts))
        out << key << "=" << value << "\n";
    // Flushing here brings out a failed open or write while it can still be thrown; the stream's
    // destructor would swallow it.
    if (!out.flush())
        throw std::runtime_error("cannot write the client configuration " + path);
    return path;
}

} // namespace vogtesting
