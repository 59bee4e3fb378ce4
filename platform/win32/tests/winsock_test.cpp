/*
 * Exercises the Winsock layer on real descriptors: version negotiation and the startup count, the
 * last error after a failing call, and the lookup of service ports. Each error is read right after
 * the call that failed, before another call can replace it.
 */
#include <gtest/gtest.h>
#include <vogtesting/temp_roots.h>
#include <win32/winsock.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

TEST(Win32Winsock, StartupServesTheVersionAskedFor)
{
    WSADATA data{};
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 0), &data), 0);
    EXPECT_EQ(data.wVersion, MAKEWORD(2, 0));
    // The version granted is the one asked for; the highest one offered is reported apart from it.
    EXPECT_EQ(data.wHighVersion, MAKEWORD(2, 2));
    EXPECT_EQ(WSACleanup(), 0);
    // Version 0.9 is refused and a refused startup does not count. The first startup is already
    // paired with its cleanup, so the next cleanup finds nothing to end.
    EXPECT_EQ(WSAStartup(MAKEWORD(0, 9), &data), WSAVERNOTSUPPORTED);
    EXPECT_EQ(WSACleanup(), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
}

TEST(Win32Winsock, LastErrorFollowsTheFailingCall)
{
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_NE(s, INVALID_SOCKET);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = inet_addr("127.0.0.1");
    to.sin_port = 0;
    // Port 0 on loopback refuses the connection.
    EXPECT_EQ(connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAECONNREFUSED);
    EXPECT_EQ(closesocket(s), 0);
    int fds[2];
    // A pipe end is an open descriptor but no socket, so closesocket must refuse it; close ends
    // both afterwards.
    ASSERT_EQ(pipe(fds), 0);
    EXPECT_EQ(closesocket(fds[0]), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
    close(fds[0]);
    close(fds[1]);
}

TEST(Win32Winsock, ServicePortsFromFileNumberOrSystem)
{
    vogtesting::TempRoots roots("win32-services");
    const std::string file = roots.Write("services",
                                         "# installation services\n"
                                         "wrelsvc 7001/tcp wrel # the transport\n"
                                         "wrelsvc 7002/udp\n"
                                         "broken notaport/tcp\n");
    roots.Environment().Set("VOG_SERVICES", file);
    EXPECT_EQ(win32::ServicePort("wrelsvc", "tcp"), 7001);
    EXPECT_EQ(win32::ServicePort("wrel", "tcp"), 7001);
    EXPECT_EQ(win32::ServicePort("wrelsvc", "udp"), 7002);
    EXPECT_EQ(win32::ServicePort("broken", "tcp"), -1);
    EXPECT_EQ(WSAGetLastError(), WSANO_DATA);
    // A decimal name is the port itself and needs no entry, but 70000 is above 65535 and fails.
    EXPECT_EQ(win32::ServicePort("8123", "udp"), 8123);
    EXPECT_EQ(win32::ServicePort("70000", "udp"), -1);
    roots.Environment().Unset("VOG_SERVICES");
    // The same name now fails, which shows that the earlier answers came from the file.
    EXPECT_EQ(win32::ServicePort("wrelsvc", "tcp"), -1);
}
