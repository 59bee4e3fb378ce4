/*
 * Converts packet headers, message headers and connection records between host and network byte
 * order. Each record has one function that swaps its multi-byte fields in place, and some also
 * have In and Out forms that copy between a raw buffer and a record around that swap. Swapping
 * twice restores the original, so the same function serves both directions.
 */
#include <arpa/inet.h>
#include <cstring>
#include <wrel/wire.h>

namespace {

// On a little-endian host 0x1234 becomes 0x3412; on a big-endian one nothing changes.
void Swap16(uint16_t& v) { v = ntohs(v); }
void Swap32(uint32_t& v) { v = ntohl(v); }

template <typename Record> void In(const void* wire, Record* host, void (*swap)(Record*))
{
    // Copying bytes lets the wire pointer be unaligned, but sizeof(Record) bytes must be readable
    // there.
    std::memcpy(host, wire, sizeof(Record));
    swap(host);
}

template <typename Record> void Out(void* wire, const Record* host, void (*swap)(Record*))
{
    // The swap works on a copy, so the caller's record stays in host order and can be used again.
    Record copy;
    std::memcpy(&copy, host, sizeof(Record));
    swap(&copy);
    std::memcpy(wire, &copy, sizeof(Record));
}

} // namespace

extern "C" {

void WRELPktHdr_hton(WRELPktHdr* h)
{
    Swap16(h->flags);
    Swap32(h->sequence);
    Swap16(h->messageCount);
    Swap16(h->totalLength);
}
void WRELPktHdrIn(const void* wire, WRELPktHdr* host) { In(wire, host, WRELPktHdr_hton); }
void WRELPktHdrOut(void* wire, const WRELPktHdr* host) { Out(wire, host, WRELPktHdr_hton); }

void WRELMsg_hton(WRELMsg* m)
{
    Swap16(m->type);
    Swap16(m->length);
    Swap16(m->packetSlot);
    Swap16(m->clientSlot);
    Swap32(m->packetSequence);
    Swap32(m->userValue);
}
void WRELMsgIn(const void* wire, WRELMsg* host) { In(wire, host, WRELMsg_hton); }
void WRELMsgOut(void* wire, const WRELMsg* host) { Out(wire, host, WRELMsg_hton); }

// Converts in place, so the caller must track which order the record is in; a second call undoes
// the first.
void ConnectInfo_hton(ConnectInfo* c)
{
    Swap32(c->protocolVersion);
    Swap32(c->sendBufferSize);
    Swap32(c->recvBufferSize);
    Swap32(c->windowSize);
    Swap32(c->load);
}

void WRELBCPktHdr_hton(WRELBCPktHdr* h)
{
    Swap32(h->word0);
    Swap32(h->word1);
    Swap32(h->word2);
    Swap16(h->messageCount);
    Swap16(h->totalLength);
}
void WRELBCPktHdrIn(const void* wire, WRELBCPktHdr* host) { In(wire, host, WRELBCPktHdr_hton); }
void WRELBCPktHdrOut(void* wire, const WRELBCPktHdr* host) { Out(wire, host, WRELBCPktHdr_hton); }

void WRELBCMsg_hton(WRELBCMsg* m)
{
    Swap16(m->type);
    Swap16(m->length);
}
void WRELBCMsgIn(const void* wire, WRELBCMsg* host) { In(wire, host, WRELBCMsg_hton); }
void WRELBCMsgOut(void* wire, const WRELBCMsg* host) { Out(wire, host, WRELBCMsg_hton); }

void BCConnectInfo_hton(BCConnectInfo* c)
{
    Swap32(c->word0);
    Swap32(c->word1);
    Swap32(c->word2);
    Swap32(c->word4);
    Swap32(c->word5);
    Swap32(c->word6);
}

void ErrorRequest_hton(ErrorRequest* r)
{
    Swap32(r->word0);
    Swap32(r->word1);
    Swap32(r->word2);
}

} // extern "C"
