// The other program of the agent's tests, as an outside agent drives a
// grid: it finds the workstation's message socket by the process id, lists
// the grid windows, picks the one of the title, writes a command's row and
// column into the shared memory, sends the registered message through the
// socket and prints the result and the first two output DWORDs.
//
//   matrel_agent_client <workstation pid> <window title> <command> <row> <col>
//
// Output lines: "windows <n>", "memory yes|no", "result <r>", "out <d0> <d1>";
// "refused: <why>" and exit status 2 when the socket cannot be reached.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <win32/message.h>
#include <win32/msgsocket.h>
#include <win32/sync.h>

namespace {

class Connection {
public:
    explicit Connection(const std::string& path)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd_ >= 0 && connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(fd_);
            fd_ = -1;
        }
    }
    ~Connection()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    bool Open() const { return fd_ >= 0; }
    bool Send(const std::string& line) { return write(fd_, line.data(), line.size()) == ssize_t(line.size()); }
    // One reply line without its line feed; empty when the socket closed.
    std::string Line()
    {
        std::string line;
        char c;
        while (read(fd_, &c, 1) == 1 && c != '\n')
            line.push_back(c);
        return line;
    }

private:
    int fd_ = -1;
};

DWORD Dword(const BYTE* p) { return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24; }

void PutDword(BYTE* p, DWORD value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<BYTE>(value >> (8 * i));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s <pid> <title> <command> <row> <col>\n", argv[0]);
        return 1;
    }
    const std::string title = argv[2];
    const std::string path = win32::MessageSocketDirectory() + "/msg." + win32::KernelNamespace() + "." + argv[1];
    const UINT message = RegisterWindowMessageA("WR_ST_SVC_MSG_STR");
    Connection connection(path);
    if (!connection.Open()) {
        std::printf("refused: no socket\n");
        return 2;
    }
    connection.Send("LIST\n");
    std::string head = connection.Line();
    if (head.rfind("OK ", 0) != 0) {
        std::printf("refused: %s\n", head.c_str());
        return 2;
    }
    int count = std::atoi(head.c_str() + 3);
    std::printf("windows %d\n", count);
    std::string window;
    for (int i = 0; i < count; ++i) {
        std::string line = connection.Line();
        size_t blank = line.find(' ');
        if (blank != std::string::npos && line.substr(blank + 1) == title)
            window = line.substr(0, blank);
    }
    if (window.empty()) {
        std::printf("refused: no window %s\n", title.c_str());
        return 2;
    }

    HANDLE mapping = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, "ST2WR_IO_PARAM");
    BYTE* memory = mapping ? static_cast<BYTE*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 4096)) : nullptr;
    std::printf("memory %s\n", memory ? "yes" : "no");
    if (memory) {
        PutDword(memory, static_cast<DWORD>(std::strtoul(argv[4], nullptr, 10)));
        PutDword(memory + 4, static_cast<DWORD>(std::strtoul(argv[5], nullptr, 10)));
    }
    connection.Send("SEND " + window + " " + std::to_string(message) + " " + argv[3] + "\n");
    std::string reply = connection.Line();
    if (reply.rfind("OK ", 0) != 0) {
        std::printf("refused: %s\n", reply.c_str());
        return 2;
    }
    std::printf("result %s\n", reply.c_str() + 3);
    if (memory) {
        std::printf("out %lu %lu\n", static_cast<unsigned long>(Dword(memory)),
                    static_cast<unsigned long>(Dword(memory + 4)));
        UnmapViewOfFile(memory);
    }
    if (mapping)
        CloseHandle(mapping);
    return 0;
}
