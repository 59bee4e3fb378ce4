// What the host knows of one client connection, handed to the handlers and
// to tests as a snapshot.
#pragma once

#include <cstdint>
#include <string>

#include <testhost/wire.h>

namespace testhost {

using SessionId = std::uint32_t;

// How far a connection has come. Every connection starts by sending its
// connect information, then exchanges plug-in packets until its first packet
// that is not one: the log-on packet or a data packet.
enum class Stage { ConnectInfo, Negotiation, LoggingOn, Ready };

struct SessionInfo {
    SessionId id = 0;
    std::string peerAddress;
    std::uint16_t peerPort = 0;
    std::uint32_t peerAddressNet = 0; // network order, as it goes into address fields
    Stage stage = Stage::ConnectInfo;
    bool open = true;
    wire::ConnectInfo clientInfo; // as the client sent it on connecting
    bool loggedOn = false;
    bool logonRefused = false;
    bool loggedOff = false;
    bool relogon = false; // the log-on message carried the re-log-on mark
    std::string user;
    std::uint32_t pluginPacketsReceived = 0;
    std::uint32_t packetsReceived = 0; // data packets, the log-on excluded
    std::uint32_t repliesSent = 0;
    std::uint32_t lastSequence = 0;
    std::uint32_t unanswered = 0; // data packets received and not yet answered
};

} // namespace testhost
