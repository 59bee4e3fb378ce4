// The persistence protocol: one request per connection to the server's
// local socket, as one message sent to its window was on Windows.
#pragma once

#include <cstdint>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>

namespace halmek::persist {

inline constexpr const char* serverEvent = "halmek_persist_server_event";
inline constexpr const char* serverMutex = "halmek_persist_server_mutex";
inline constexpr const char* serverProgram = "halmek_o";

enum Message : uint32_t { Accept = 1, Release = 2, Query = 3, Quit = 4 };

// Object types of the protocol and their name patterns.
enum Type : int32_t { Shmem = 0, ResourceLock = 1, ControlLock = 2, Event = 3, Mutex = 4 };
inline constexpr int typeCount = 5;

struct Request {
    uint32_t message;
    int32_t type;
    int32_t key;
};

struct ReplyHead {
    int32_t result;
    uint32_t count; // query entries that follow
};

// The kernel object's name of a type and key.
std::string ObjectName(int type, int key);

// The server's socket address (abstract, per kernel-object namespace).
socklen_t ServerAddress(sockaddr_un& address);

// Sends one request and reads the head of the reply; -1 when there is no
// server or the peer is not of this user. On success the connection stays
// open in fd for the entries of a query (the caller closes it).
int Send(const Request& request, ReplyHead& reply, int& fd);

// The peer of a local connection runs as the same user.
bool PeerIsThisUser(int fd);

// Bounds every read and write on the connection, so that a peer that stops
// answering cannot hold the other side for ever.
void LimitWaits(int fd);

bool ReadAll(int fd, void* to, size_t n);
bool WriteAll(int fd, const void* from, size_t n);

} // namespace halmek::persist
