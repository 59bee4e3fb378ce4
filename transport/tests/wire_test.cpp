/*
 * Pins down the byte layout of the transport's records and the results of its helpers for
 * addresses, configuration strings, versions, shared memory keys and sockets. Expected bytes are
 * written out by hand, so a change in field order or byte order shows up here. Numbers go
 * big-endian on the wire, while addresses, which Ip already gives in network order, stay as they
 * are. The last two tests go beyond memory: one reads INI files from a temporary tree, the other
 * opens real sockets.
 */
#include <arpa/inet.h>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>
#include <wrel/wrel.h>

#include "support.h"

namespace {

std::vector<uint8_t> Bytes(const void* p, size_t n)
{
    const auto* b = static_cast<const uint8_t*>(p);
    return {b, b + n};
}

uint32_t Ip(const char* text) { return inet_addr(text); }

TEST(WrelWire, PacketAndMessageHeadersAreBigEndianWithAddressesUntouched)
{
    WRELPktHdr h{2, 0, 0x0102, Ip("10.1.2.3"), 0x0A0B0C0D, 3, 0x0124};
    uint8_t wire[16];
    WRELPktHdrOut(wire, &h);
    EXPECT_EQ(Bytes(wire, 16),
              (std::vector<uint8_t>{2, 0, 0x01, 0x02, 10, 1, 2, 3, 0x0A, 0x0B, 0x0C, 0x0D, 0, 3, 0x01, 0x24}));
    WRELPktHdr back{};
    WRELPktHdrIn(wire, &back);
    // back starts out as zeros, so comparing the whole record shows a field that the reading side
    // left out.
    EXPECT_EQ(0, std::memcmp(&back, &h, sizeof h));

    WRELMsg m{129, 76, Ip("192.168.0.9"), 7, 0xFFFF, 0x11223344, 0xCAFEBABE};
    uint8_t mw[20];
    WRELMsgOut(mw, &m);
    EXPECT_EQ(Bytes(mw, 20), (std::vector<uint8_t>{0,    129,  0,    76,   192,  168,  0,    9,    0,    7,
                                                   0xFF, 0xFF, 0x11, 0x22, 0x33, 0x44, 0xCA, 0xFE, 0xBA, 0xBE}));
    WRELMsg mb{};
    WRELMsgIn(mw, &mb);
    EXPECT_EQ(0, std::memcmp(&mb, &m, sizeof m));
}

TEST(WrelWire, ConnectInfoAndBroadcastRecords)
{
    ConnectInfo c{};
    std::strcpy(c.hostType, "VOG");
    c.protocolVersion = WREL_PROTOCOL_VERSION;
    c.sendBufferSize = 30000;
    c.recvBufferSize = 1000;
    c.windowSize = 1;
    c.load = 7;
    // Converts in place, so afterwards c no longer holds host numbers. The name fills the first 32
    // bytes and five 4-byte numbers follow: 40201 becomes 00 00 9D 09 and 30000 becomes 00 00 75
    // 30.
    ConnectInfo_hton(&c);
    const auto b = Bytes(&c, 52);
    EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.begin() + 4), (std::vector<uint8_t>{'V', 'O', 'G', 0}));
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 32, b.end()),
              (std::vector<uint8_t>{0, 0, 0x9D, 0x09, 0, 0, 0x75, 0x30, 0, 0, 0x03, 0xE8, 0, 0, 0, 1, 0, 0, 0, 7}));

    WRELBCMsg bm{0x0203, 5};
    uint8_t bw[4];
    WRELBCMsgOut(bw, &bm);
    EXPECT_EQ(Bytes(bw, 4), (std::vector<uint8_t>{2, 3, 0, 5}));
    BCConnectInfo bc{1, 2, 3, Ip("1.2.3.4"), 5, 6, 7};
    BCConnectInfo_hton(&bc);
    EXPECT_EQ(Bytes(&bc, 28), (std::vector<uint8_t>{0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 1, 2,
                                                    3, 4, 0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0, 7}));
}

TEST(WrelWire, AddressArithmetic)
{
    struct Case {
        const char* address;
        const char* mask;
    } cases[] = {{"10.0.0.0", "255.0.0.0"},
                 {"10.1.0.0", "255.255.255.255"},
                 {"172.16.0.0", "255.255.0.0"},
                 {"192.168.1.0", "255.255.255.0"},
                 {"192.168.1.7", "255.255.255.255"}};
    for (const Case& c : cases)
        EXPECT_EQ(GetDefaultNetmask(Ip(c.address)), Ip(c.mask)) << c.address;
    EXPECT_EQ(1, CheckAddressAndNetmask(Ip("192.168.1.0"), Ip("255.255.255.0")));
    EXPECT_EQ(0, CheckAddressAndNetmask(Ip("192.168.1.1"), Ip("255.255.255.0")));
    // Merging sets the bits that the mask leaves open, which turns the network's address into its
    // broadcast address.
    EXPECT_EQ(Ip("192.168.1.255"), MergeAddressAndNetmask(Ip("192.168.1.0"), Ip("255.255.255.0")));
    EXPECT_EQ(1, AddressIsInNetwork(Ip("10.1.2.3"), Ip("10.9.9.9"), Ip("255.0.0.0")));
    EXPECT_EQ(0, AddressIsInNetwork(Ip("10.1.2.3"), Ip("11.1.2.3"), Ip("255.0.0.0")));
    EXPECT_EQ(1, AddressIsMulticast(Ip("224.0.0.1")));
    EXPECT_EQ(1, AddressIsMulticast(Ip("239.255.255.255")));
    EXPECT_EQ(0, AddressIsMulticast(Ip("240.0.0.1")));
}

TEST(WrelWire, ConfigStringSplitsAtTheFirstComma)
{
    struct Case {
        const char* text;
        const char* file;
        const char* section;
    } cases[] = {
        {"file.ini", "file.ini", ""}, {"file.ini,Other", "file.ini", "Other"}, {"a,b,c", "a", "b,c"}, {",S", "", "S"}};
    for (const Case& c : cases) {
        char file[260], section[128];
        SplitWRELConfigString(c.text, file, sizeof file, section, sizeof section);
        EXPECT_STREQ(c.file, file) << c.text;
        EXPECT_STREQ(c.section, section) << c.text;
    }
    // Each part is cut to its own buffer, with room kept for the terminator: 3 letters in 4 bytes,
    // 2 letters in 3. Cutting the file name does not shift where the section begins.
    char file[4], section[3];
    SplitWRELConfigString("longname,longsection", file, sizeof file, section, sizeof section);
    EXPECT_STREQ("lon", file);
    EXPECT_STREQ("lo", section);
}

TEST(WrelWire, EvenBoundaryAndVersions)
{
    // The padding brings n up to a multiple of 4: 5 needs 3 more, 4 needs none.
    const int pads[] = {0, 3, 2, 1, 0, 3};
    for (int n = 0; n < 6; ++n)
        EXPECT_EQ(pads[n], EvenBoundary(n));
    EXPECT_EQ(4, WRELVersionMajor());
    EXPECT_EQ(4, WRELVersionMinor());
    EXPECT_EQ(12, WRELVersionBuild());
    EXPECT_STREQ("WREL Version 4.4 Build 12", WRELVersionString());
    // Made up as 4 * 10000 + 4 * 100 + 12; the protocol's number is separate from it.
    EXPECT_EQ(40412, WRELVersionInteger());
    EXPECT_EQ(40201, WRELVersionProtocol());
}

TEST(WrelWire, SharedMemoryKeyFromTheConfiguration)
{
    wreltest::TempDir dir;
    // Text that starts with a letter gives its first four bytes, the first one highest and zeros
    // behind a short one: AB is 0x41420000. Hexadecimal needs a lower-case 0x; 0X1F counts only as
    // its leading 0.
    struct Case {
        const char* shmkey;
        int32_t key;
    } cases[] = {{"ABCDE", 0x41424344}, {"AB", 0x41420000}, {"0x1F", 31}, {"12", 12}, {"0X1F", 0}};
    for (const Case& c : cases) {
        const std::string ini = dir.WriteIni("key.ini", {{"Server", {{"shmkey", c.shmkey}}}});
        int32_t key = -1;
        ASSERT_EQ(0, GetSharedMemoryKey(ini.c_str(), nullptr, "Server", &key)) << c.shmkey;
        EXPECT_EQ(c.key, key) << c.shmkey;
    }
    // Without a key, the service's port as the services database has it.
    const std::string ini = dir.WriteIni("port.ini", {{"Server", {{"Service", "5000"}}}});
    int32_t key = 0;
    ASSERT_EQ(0, GetSharedMemoryKey(ini.c_str(), nullptr, "Server", &key));
    // 5000 is 0x1388. In network order a little-endian host reads it as 0x8813, or 34835, and as a
    // signed 16-bit number that is 34835 - 65536 = -30701.
    EXPECT_EQ(-30701, key);
    // The service passed as an argument goes before the one in the file, which would have been
    // found.
    EXPECT_EQ(WREL_UNKNOWN_SERVICE, GetSharedMemoryKey(ini.c_str(), "no-such-service", "Server", &key));
    EXPECT_EQ(WREL_NO_CONFIG, GetSharedMemoryKey(nullptr, nullptr, "Server", &key));
}

TEST(WrelWire, CreateSocketCapsBufferSizes)
{
    SOCKET s = INVALID_SOCKET;
    ASSERT_EQ(0, CreateSocket(&s, 2, 0, 0, 100000, 100000, 0, 0));
    int size = 0;
    socklen_t length = sizeof size;
    ASSERT_EQ(0, getsockopt(s, SOL_SOCKET, SO_SNDBUF, &size, &length));
    // The kernel reports twice what was asked for.
    EXPECT_EQ(2 * 58254, size);
    closesocket(s);

    // Nothing listens on the port: the connect fails and the socket is gone.
    SOCKET listener = INVALID_SOCKET;
    // Port 0 lets the kernel choose a free port. sin_port is already in network order and is
    // passed on unchanged once the socket is closed.
    ASSERT_EQ(0, CreateSocket(&listener, 1, 0, 0, 0, 0, 0, 0));
    sockaddr_in bound{};
    socklen_t boundLength = sizeof bound;
    getsockname(listener, reinterpret_cast<sockaddr*>(&bound), &boundLength);
    closesocket(listener);
    // Starts as 0 so that INVALID_SOCKET can only have come from the failed call.
    SOCKET client = 0;
    EXPECT_EQ(WREL_CONNECT_FAILED, CreateSocket(&client, 1, bound.sin_port, Ip("127.0.0.1"), 0, 0, 0, 0));
    EXPECT_EQ(INVALID_SOCKET, client);
}

} // namespace
