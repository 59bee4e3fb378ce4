// A stand-in for the server daemon: it creates the server block and its
// keyed objects, puts client packets into the request buffers and the queue
// as a daemon does, and reports the replies that application servers build.
// Usage: wrel_test_serverd key clients requestSize replySize packetSlots
// hostType. The server event is key+1, the queue mutex key+2, the operator
// mutex key+3, the operator event key+4 (also client slot 0's event), the
// event of client slot c key+10+c.
#include <arpa/inet.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <halmek/keyed.h>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Start of the shared block, set in main before the first command is read. The offsets below count
// from here.
uint8_t* block = nullptr;
// Set once from the arguments. The layout functions compute from them, so a change after set-up
// would move every part of the block.
int clients = 0, requestSize = 0, replySize = 0, packetSlots = 0;

// The block's own integers are in the machine's byte order, unlike the packets, which use the Wire
// functions. memcpy serves for offsets that aren't aligned.
int32_t Get(size_t at)
{
    int32_t v;
    std::memcpy(&v, block + at, 4);
    return v;
}
void Put(size_t at, int32_t v) { std::memcpy(block + at, &v, 4); }
void Put16Wire(uint8_t* at, uint16_t v)
{
    v = htons(v);
    std::memcpy(at, &v, 2);
}
void Put32Wire(uint8_t* at, uint32_t v)
{
    v = htonl(v);
    std::memcpy(at, &v, 4);
}
uint16_t Get16Wire(const uint8_t* at)
{
    uint16_t v;
    std::memcpy(&v, at, 2);
    return ntohs(v);
}
uint32_t Get32Wire(const uint8_t* at)
{
    uint32_t v;
    std::memcpy(&v, at, 4);
    return ntohl(v);
}

// The parts lie one after another: a header of 104 bytes, client slots of 48, queue entries of 12,
// states of 32, then the request and reply buffers. With 2 clients, 3 packet slots and requests of
// 1000 bytes, the queue starts at 200, the states at 272, the requests at 464 and the replies at
// 6464.
size_t ClientSlot(int c) { return 104 + 48 * static_cast<size_t>(c); }
size_t Queue() { return ClientSlot(clients); }
size_t States() { return Queue() + 12 * static_cast<size_t>(clients * packetSlots); }
size_t Requests() { return States() + 32 * static_cast<size_t>(clients * packetSlots); }
size_t Replies() { return Requests() + static_cast<size_t>(requestSize) * clients * packetSlots; }

void* queueMutex = nullptr;
void* serverEvent = nullptr;
std::vector<void*> clientEvents;

// Adds an entry at the write index and wakes the server. The request must be complete in its
// buffer before this call, as the server may read it as soon as the entry is there.
void Enqueue(int c, int p, int cls)
{
    MutexGet(queueMutex);
    const int q = clients * packetSlots;
    const int w = Get(100);
    const size_t e = Queue() + 12 * static_cast<size_t>(w);
    Put(e, c);
    Put(e + 4, p);
    Put(e + 8, cls);
    // The index runs round the queue: with 2 clients and 3 packet slots there are 6 entries, and 5
    // is followed by 0.
    Put(100, (w + 1) % q);
    MutexRelease(queueMutex);
    EventSetToUnblocked(serverEvent);
}

// request c p class sequence type:text ...
void Request(std::istringstream& in)
{
    int c, p, cls;
    uint32_t sequence;
    in >> c >> p >> cls >> sequence;
    // Buffers are grouped by client: with 3 packet slots, client 1's slot 2 has index 5.
    const int index = c * packetSlots + p;
    uint8_t* packet = block + Requests() + static_cast<size_t>(requestSize) * index;
    Put(ClientSlot(c), 1);
    // Messages start behind the 16 byte packet header, which is filled in after the loop because
    // it needs their count and the total length. A single "300:abc" ends at 16 + 20 + 3 = 39.
    int at = 16, count = 0;
    std::string item;
    while (in >> item) {
        const auto colon = item.find(':');
        // The text runs from the first colon to the next blank, so it may hold more colons but no
        // spaces.
        const std::string text = item.substr(colon + 1);
        uint8_t* m = packet + at;
        Put16Wire(m, static_cast<uint16_t>(std::atoi(item.substr(0, colon).c_str())));
        Put16Wire(m + 2, static_cast<uint16_t>(text.size()));
        // This field and the one at 16 grow with each message, so a reply line shows which message
        // its values were taken from.
        Put32Wire(m + 4, 0x0A000001u + static_cast<uint32_t>(count));
        Put16Wire(m + 8, static_cast<uint16_t>(p));
        Put16Wire(m + 10, static_cast<uint16_t>(c));
        Put32Wire(m + 12, sequence);
        Put32Wire(m + 16, 100u + static_cast<uint32_t>(count));
        std::memcpy(m + 20, text.data(), text.size());
        at += 20 + static_cast<int>(text.size());
        ++count;
    }
    packet[0] = 2;
    packet[1] = 0;
    Put16Wire(packet + 2, static_cast<uint16_t>(cls));
    Put32Wire(packet + 4, 0x7F000001u);
    Put32Wire(packet + 8, sequence);
    Put16Wire(packet + 12, static_cast<uint16_t>(count));
    Put16Wire(packet + 14, static_cast<uint16_t>(at));
    Enqueue(c, p, cls);
}

// damaged c p class totalLength: one message header claiming the length.
void Damaged(std::istringstream& in)
{
    int c, p, cls, total;
    in >> c >> p >> cls >> total;
    uint8_t* packet = block + Requests() + static_cast<size_t>(requestSize) * (c * packetSlots + p);
    // Clears the packet header and one message header, 16 + 20 bytes, so that what an earlier
    // request left there can't show through.
    std::memset(packet, 0, 36);
    packet[0] = 2;
    Put16Wire(packet + 12, 1);
    Put16Wire(packet + 14, static_cast<uint16_t>(total));
    // The message claims as many data bytes as the whole packet has. With a total of 50 its data
    // would end at 16 + 20 + 50 = 86, past the packet's end.
    Put16Wire(packet + 18, static_cast<uint16_t>(total));
    Enqueue(c, p, cls);
}

// The reply of slot (c, p) once complete, as one line.
std::string Reply(int c, int p)
{
    const size_t state = States() + 32 * static_cast<size_t>(c * packetSlots + p);
    // The state is looked at before each wait, and again after the event is blocked, so a reply
    // finished between the wait and the blocking is still seen. After ten waits the answer is
    // "none".
    for (int waits = 0; block[state + 28] != 3; ++waits) {
        if (waits == 10)
            return "none";
        EventWait(clientEvents[static_cast<size_t>(c)], 1);
        EventSetToBlocked(clientEvents[static_cast<size_t>(c)]);
    }
    const uint8_t* r = block + Replies() + static_cast<size_t>(replySize) * (c * packetSlots + p);
    std::ostringstream out;
    const int count = Get16Wire(r + 12);
    // Packet fields first, then for each message type, text and the fields at 4, 8, 10, 12 and 16,
    // joined by colons. The one at 4 is printed in hexadecimal.
    out << "reply " << int(r[0]) << " " << Get16Wire(r + 2) << " " << Get32Wire(r + 8) << " " << count << " "
        << Get16Wire(r + 14);
    int at = 16;
    for (int i = 0; i < count; ++i) {
        const uint8_t* m = r + at;
        const int length = Get16Wire(m + 2);
        out << " " << Get16Wire(m) << ":" << std::string(reinterpret_cast<const char*>(m + 20), length) << ":"
            << std::hex << Get32Wire(m + 4) << std::dec << ":" << Get16Wire(m + 8) << ":" << Get16Wire(m + 10) << ":"
            << Get32Wire(m + 12) << ":" << Get32Wire(m + 16);
        at += 20 + length;
    }
    // Reset after the reply has been read out, so that asking for the same slot again waits for a
    // new reply.
    block[state + 28] = 0;
    return out.str();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 7)
        return 2;
    const int key = std::atoi(argv[1]);
    clients = std::atoi(argv[2]);
    requestSize = std::atoi(argv[3]);
    replySize = std::atoi(argv[4]);
    packetSlots = std::atoi(argv[5]);
    // The 44 is a queue entry and a state, 12 + 32, for each packet slot. With 2 clients, 3 slots
    // and buffers of 1000 bytes this gives 12464, just where the last reply buffer ends.
    const size_t size = static_cast<size_t>(((requestSize + replySize + 44) * packetSlots + 48) * clients + 104);
    void* shmem = ShmemCreate(key, static_cast<unsigned>(size));
    serverEvent = EventCreate(key + 1);
    queueMutex = MutexCreate(key + 2);
    void* operatorMutex = MutexCreate(key + 3);
    void* operatorEvent = EventCreate(key + 4);
    if (shmem == nullptr || serverEvent == nullptr || queueMutex == nullptr || operatorMutex == nullptr ||
        operatorEvent == nullptr)
        return 3;
    block = static_cast<uint8_t*>(ShmemGetPointer(shmem));
    Put(8, key + 1);
    Put(12, key + 2);
    Put(16, key + 3);
    Put(24, key + 4);
    std::strncpy(reinterpret_cast<char*>(block + 36), argv[6], 30);
    Put(72, clients);
    Put(76, requestSize);
    Put(80, replySize);
    Put(84, packetSlots);
    // The vector is indexed by client number, and client 0 uses the operator event, so this has to
    // go in before the loop adds the others.
    clientEvents.push_back(operatorEvent);
    for (int c = 0; c < clients; ++c) {
        Put(ClientSlot(c) + 16, -1);
        Put(ClientSlot(c) + 20, replySize);
        Put(ClientSlot(c) + 28, c == 0 ? key + 4 : key + 10 + c);
        Put(ClientSlot(c) + 36, -1);
        Put(ClientSlot(c) + 40, -1);
        if (c > 0)
            clientEvents.push_back(EventCreate(key + 10 + c));
    }
    // All three numbers of an entry start as -1, which marks it as not yet written.
    for (int i = 0; i < clients * packetSlots; ++i)
        for (int f = 0; f < 3; ++f)
            Put(Queue() + 12 * static_cast<size_t>(i) + 4 * f, -1);
    // Printed once the block is filled in, so whoever waits for this line finds the objects ready.
    // endl flushes, which a pipe needs.
    std::cout << "ready" << std::endl;

    std::string line;
    // Ends at "quit" or when the input is closed; both lead to the clean-up below.
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string command;
        in >> command;
        if (command == "request") {
            Request(in);
            std::cout << "ok" << std::endl;
        } else if (command == "damaged") {
            Damaged(in);
            std::cout << "ok" << std::endl;
        } else if (command == "reply") {
            int c, p;
            in >> c >> p;
            std::cout << Reply(c, p) << std::endl;
        } else if (command == "maxreply") {
            int c, size;
            in >> c >> size;
            Put(ClientSlot(c) + 20, size);
            std::cout << "ok" << std::endl;
        } else if (command == "poke") {
            // poke part index field value: part is "header", "client" or "queue".
            std::string part;
            size_t index = 0, field = 0;
            int32_t value = 0;
            in >> part >> index >> field >> value;
            // For "header" the field is the offset from the start of the block and the index is
            // ignored; any other unknown part is treated the same way.
            const size_t at = part == "client" ? ClientSlot(static_cast<int>(index)) + field
                : part == "queue"              ? Queue() + 12 * index + field
                                               : field;
            Put(at, value);
            std::cout << "ok" << std::endl;
        } else if (command == "header") {
            // active, operators, read and write index, client slot 0's state
            std::cout << Get(32) << " " << Get(68) << " " << Get(96) << " " << Get(100) << " "
                      << Get(ClientSlot(0) + 16) << " " << reinterpret_cast<const char*>(block + 36) << std::endl;
        } else if (command == "quit") {
            break;
        } else {
            std::cout << "unknown" << std::endl;
        }
    }
    // The operator event is the first entry here, so it isn't closed once more below.
    for (void* e : clientEvents) {
        EventCondemn(e);
        EventClose(e);
    }
    EventCondemn(serverEvent);
    EventClose(serverEvent);
    for (void* m : {queueMutex, operatorMutex}) {
        MutexCondemn(m);
        MutexClose(m);
    }
    ShmemCondemn(shmem);
    ShmemClose(shmem);
    return 0;
}
