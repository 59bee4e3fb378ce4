// The host end of the transport's plug-ins. Each connection gets its own
// instance of every installed plug-in. During connection set-up the host
// answers each plug-in packet with exactly one plug-in packet holding what
// the plug-ins add (possibly nothing); once the set-up is over, a plug-in
// packet is answered only when a plug-in adds something. Plug-in packets are
// never transformed; every other packet's body (all after its 16-byte header)
// passes through the plug-ins' transforms, in installation order on receipt
// and in reverse order on sending.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include <testhost/packet_reader.h>
#include <testhost/session.h>

namespace testhost {

struct PluginMessage {
    std::uint16_t type = 0;
    std::vector<std::uint8_t> data;
};

class SessionPlugin {
public:
    virtual ~SessionPlugin() = default;

    // duringSetup is true for the plug-in packets of the negotiation that
    // follows the connect information. Messages for the answer go to answer.
    // false aborts the connection.
    virtual bool OnPluginPacket(const SessionInfo& session, std::span<const MessageView> messages, bool duringSetup,
                                std::vector<PluginMessage>& answer) = 0;

    // Transform a received or outgoing packet body in place (its length may
    // change). false rejects the packet and drops the connection.
    virtual bool RecvFromNet(std::vector<std::uint8_t>& /*body*/) { return true; }
    virtual bool SendToNet(std::vector<std::uint8_t>& /*body*/) { return true; }
};

using PluginFactory = std::function<std::unique_ptr<SessionPlugin>()>;

} // namespace testhost
