// The records that travel on the transport's TCP connections, UDP probes and
// broadcast packets. On the wire every 16- and 32-bit integer is big-endian;
// in memory a record is in host order once its In converter has run. The
// 4-byte address fields are IPv4 addresses, already in network order, and are
// never swapped. Every converter works on byte buffers of any alignment.
#pragma once

#include <cstddef>
#include <cstdint>
#include <wrel/wrel_export.h>

extern "C" {

struct WRELPktHdr {
    uint8_t type; // 2 for every packet of this protocol
    uint8_t reserved;
    uint16_t flags;
    uint32_t address; // network order, filled by the server side
    uint32_t sequence;
    uint16_t messageCount;
    uint16_t totalLength; // the whole packet, header included
};

struct WRELMsg {
    uint16_t type;
    uint16_t length; // data bytes that follow the header
    uint32_t address; // network order
    uint16_t packetSlot;
    uint16_t clientSlot;
    uint32_t packetSequence;
    uint32_t userValue;
};

struct ConnectInfo {
    char hostType[32];
    uint32_t protocolVersion;
    uint32_t sendBufferSize;
    uint32_t recvBufferSize;
    uint32_t windowSize;
    uint32_t load;
};

struct WRELBCPktHdr {
    uint32_t word0;
    uint32_t word1;
    uint32_t word2;
    uint16_t messageCount;
    uint16_t totalLength;
};

struct WRELBCMsg {
    uint16_t type;
    uint16_t length;
};

struct BCConnectInfo {
    uint32_t word0;
    uint32_t word1;
    uint32_t word2;
    uint32_t address; // network order
    uint32_t word4;
    uint32_t word5;
    uint32_t word6;
};

struct ErrorRequest {
    uint32_t word0;
    uint32_t word1;
    uint32_t word2;
};

static_assert(sizeof(WRELPktHdr) == 16 && sizeof(WRELMsg) == 20 && sizeof(ConnectInfo) == 52 &&
              sizeof(WRELBCPktHdr) == 16 && sizeof(WRELBCMsg) == 4 && sizeof(BCConnectInfo) == 28 &&
              sizeof(ErrorRequest) == 12);

// Each _hton converter swaps in place and is its own inverse. In converters
// take the wire buffer first and fill the host record; Out converters store
// a swapped copy of the host record into the wire buffer.
WREL_API void WRELPktHdr_hton(WRELPktHdr* header);
WREL_API void WRELPktHdrIn(const void* wire, WRELPktHdr* host);
WREL_API void WRELPktHdrOut(void* wire, const WRELPktHdr* host);
WREL_API void WRELMsg_hton(WRELMsg* message);
WREL_API void WRELMsgIn(const void* wire, WRELMsg* host);
WREL_API void WRELMsgOut(void* wire, const WRELMsg* host);
WREL_API void ConnectInfo_hton(ConnectInfo* info);
WREL_API void WRELBCPktHdr_hton(WRELBCPktHdr* header);
WREL_API void WRELBCPktHdrIn(const void* wire, WRELBCPktHdr* host);
WREL_API void WRELBCPktHdrOut(void* wire, const WRELBCPktHdr* host);
WREL_API void WRELBCMsg_hton(WRELBCMsg* message);
WREL_API void WRELBCMsgIn(const void* wire, WRELBCMsg* host);
WREL_API void WRELBCMsgOut(void* wire, const WRELBCMsg* host);
WREL_API void BCConnectInfo_hton(BCConnectInfo* info);
WREL_API void ErrorRequest_hton(ErrorRequest* request);

constexpr uint8_t WREL_PACKET_TYPE = 2;
constexpr uint32_t WREL_PLUGIN_SEQUENCE = 0xFFFFFFFFu;
constexpr uint32_t WREL_PROTOCOL_VERSION = 40201;
constexpr int WREL_PKTHDR_SIZE = 16;
constexpr int WREL_MSGHDR_SIZE = 20;
constexpr int WREL_CONNECTINFO_SIZE = 52;
// Largest plug-in packet, and largest packet read while a connection is set up.
constexpr int WREL_MAX_PLUGIN_PACKET = 30000;
constexpr int WREL_MAX_SETUP_PACKET = 60000;
// The most packet slots a client takes from the host's connect information when its own
// WindowSize is 0: each slot holds a send buffer, so an absurd announcement must not become
// an allocation the size of the machine.
constexpr uint32_t WREL_MAX_ADOPTED_WINDOW = 256;

} // extern "C"
