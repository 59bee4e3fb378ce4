// A stand-in for the broadcast daemons: it owns a sender block with two
// receiver entries and two client blocks, takes the packets that senders
// publish into the ring and delivers each into both client blocks, as the
// daemons of the sending and the receiving machines do between them.
// Usage: wrel_test_bcd senderKey ringSize clientKey1 clientKey2 packets
// dataSize. The ring's lock is senderKey+1 and the event of both receiver
// entries senderKey+2; client block k has its lock at k+1 and its event at
// k+2. Each client block's data area has two regions of half its size.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <halmek/keyed.h>
#include <halmek/sys.h>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

int32_t Get(const uint8_t* b, size_t at)
{
    int32_t v;
    std::memcpy(&v, b + at, 4);
    return v;
}
void Put(uint8_t* b, size_t at, int32_t v) { std::memcpy(b + at, &v, 4); }
int Pad(int n) { return (4 - n % 4) % 4; }

struct ClientBlock {
    void* shmem = nullptr;
    void* lock = nullptr;
    void* event = nullptr;
    uint8_t* base = nullptr;
    int packets = 0;
    int dataSize = 0;
    int writePlace = 0;
    int writeIndex = 0;
    uint8_t* Table() const { return base + 30172; }
    uint8_t* Data() const { return Table() + 16 * packets; }

    // Writes a table entry (and the packet into the data area at place).
    void Entry(int place, const uint8_t* packet, int length)
    {
        ReslockGetWrite(lock);
        if (packet != nullptr)
            std::memcpy(Data() + place, packet, static_cast<size_t>(length));
        uint8_t* e = Table() + 16 * writeIndex;
        Put(e, 0, place);
        Put(e, 4, 0);
        Put(e, 12, length);
        Put(e, 8, 0);
        writeIndex = (writeIndex + 1) % packets;
        ReslockReleaseWrite(lock);
        EventSetToUnblocked(event);
    }
    void Deliver(const uint8_t* packet, int length)
    {
        const int taken = length + Pad(length);
        if (writePlace + taken > dataSize / 2) {
            Put(base, 132, writePlace);
            writePlace = 0;
        }
        Entry(writePlace, packet, length);
        writePlace += taken;
    }
};

uint8_t* sender = nullptr;
void* ringLock = nullptr;
void* relayEvent = nullptr;
int ringSize = 0;
std::vector<ClientBlock> clients(2);

uint8_t* Ring() { return sender + 96 + 2 * 80 + 2 * 16; }

// Takes the next packet from the ring (waiting up to ten seconds), delivers
// it when asked and describes it.
std::string Take(bool deliver)
{
    for (int waits = 0; Get(sender, 44) == Get(sender, 48); ++waits) {
        if (waits == 10)
            return "none";
        EventWait(relayEvent, 1);
        EventSetToBlocked(relayEvent);
    }
    int read = Get(sender, 44);
    if (read == Get(sender, 52) && Get(sender, 48) < read)
        read = 0;
    const uint8_t* p = Ring() + read;
    uint32_t word, sequence;
    uint16_t count, length;
    std::memcpy(&word, p, 4);
    std::memcpy(&sequence, p + 4, 4);
    std::memcpy(&count, p + 12, 2);
    std::memcpy(&length, p + 14, 2);
    std::vector<uint8_t> packet(p, p + length);
    ReslockGetRead(ringLock);
    Put(sender, 44, read + length + Pad(length));
    ReslockReleaseRead(ringLock);
    if (deliver)
        for (auto& c : clients)
            c.Deliver(packet.data(), length);
    std::ostringstream out;
    out << "packet " << word << " " << sequence << " " << count << " " << length << " at " << read;
    return out.str();
}

ClientBlock& Client(std::istringstream& in)
{
    size_t i = 0;
    in >> i;
    return clients[i % 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 7)
        return 2;
    const int senderKey = std::atoi(argv[1]);
    ringSize = std::atoi(argv[2]);
    void* senderShmem = ShmemCreate(senderKey, static_cast<unsigned>(((1 + 5) * 2 + 6) * 16 + ringSize));
    ringLock = ReslockCreate(senderKey + 1);
    relayEvent = EventCreate(senderKey + 2);
    if (senderShmem == nullptr || ringLock == nullptr || relayEvent == nullptr)
        return 3;
    sender = static_cast<uint8_t*>(ShmemGetPointer(senderShmem));
    Put(sender, 12, ringSize);
    Put(sender, 20, 2);
    Put(sender, 24, 1);
    Put(sender, 36, 1);
    Put(sender, 76, senderKey + 1);
    Put(sender, 96 + 12, senderKey + 2);
    Put(sender, 96 + 80 + 12, senderKey + 2);
    for (size_t i = 0; i < 2; ++i) {
        ClientBlock& c = clients[i];
        const int key = std::atoi(argv[3 + i]);
        c.packets = std::atoi(argv[5]);
        c.dataSize = std::atoi(argv[6]);
        c.shmem = ShmemCreate(key, static_cast<unsigned>(16 * c.packets + c.dataSize + 30412));
        c.lock = ReslockCreate(key + 1);
        c.event = EventCreate(key + 2);
        if (c.shmem == nullptr || c.lock == nullptr || c.event == nullptr)
            return 3;
        c.base = static_cast<uint8_t*>(ShmemGetPointer(c.shmem));
        Put(c.base, 8, key + 1);
        Put(c.base, 12, key + 2);
        Put(c.base, 28, 1);
        Put(c.base, 72, c.dataSize / 2);
        Put(c.base, 80, c.packets);
        Put(c.base, 100, 1);
        Put(c.base, 124, 0);
        Put(c.base, 132, -1);
        Put(c.base, 136, c.dataSize / 2);
        Put(c.base, 144, -1);
        for (int e = 0; e < c.packets; ++e)
            Put(c.Table(), 16 * static_cast<size_t>(e) + 8, -1);
    }
    std::cout << "ready" << std::endl;

    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string command;
        in >> command;
        if (command == "relay" || command == "take") {
            std::cout << Take(command == "relay") << std::endl;
        } else if (command == "sender") {
            std::cout << Get(sender, 4) << " " << Get(sender, 16) << " " << Get(sender, 44) << " " << Get(sender, 48)
                      << " " << Get(sender, 52) << std::endl;
        } else if (command == "close") {
            Put(sender, 4, 0);
            std::cout << "ok" << std::endl;
        } else if (command == "ringsize" || command == "sequence") {
            // A ring size in the header other than the block's, or the
            // sequence of the next packet.
            int value = 0;
            in >> value;
            Put(sender, command == "ringsize" ? 12 : 16, value);
            std::cout << "ok" << std::endl;
        } else if (command == "overwrite") {
            // An entry at a place neither read front has reached.
            ClientBlock& c = Client(in);
            const uint8_t packet[20] = {};
            c.Entry(c.dataSize / 2 + 4, packet, 20);
            std::cout << "ok" << std::endl;
        } else if (command == "huge") {
            Client(in).Entry(0, nullptr, 40000);
            std::cout << "ok" << std::endl;
        } else if (command == "error") {
            ClientBlock& c = Client(in);
            int code = 0;
            in >> code;
            Put(c.base, 40, code);
            std::cout << "ok" << std::endl;
        } else if (command == "stop") {
            Put(Client(in).base, 28, 0);
            std::cout << "ok" << std::endl;
        } else if (command == "accept") {
            ClientBlock& c = Client(in);
            for (int waits = 0; Get(c.base, 92) == 0 && waits < 10000; ++waits)
                SysSleep(1);
            Put(c.base, 92, 0);
            std::cout << Get(c.base, 88) << std::endl;
        } else if (command == "fronts") {
            ClientBlock& c = Client(in);
            std::cout << Get(c.base, 124) << " " << Get(c.base, 132) << " " << Get(c.base, 136) << " "
                      << Get(c.base, 144) << " " << Get(c.base, 84) << std::endl;
        } else if (command == "quit") {
            break;
        } else {
            std::cout << "unknown" << std::endl;
        }
    }
    for (auto& c : clients) {
        EventCondemn(c.event);
        EventClose(c.event);
        ReslockCondemn(c.lock);
        ReslockClose(c.lock);
        ShmemCondemn(c.shmem);
        ShmemClose(c.shmem);
    }
    EventCondemn(relayEvent);
    EventClose(relayEvent);
    ReslockCondemn(ringLock);
    ReslockClose(ringLock);
    ShmemCondemn(senderShmem);
    ShmemClose(senderShmem);
    return 0;
}
