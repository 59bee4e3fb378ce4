// The message socket as another program speaks it: a client thread
// connects, lists the windows the policy offers and sends one a message the
// policy allows, while the opening thread delivers; malformed, refused and
// over-long requests get their errors; the socket and its directory are the
// user's alone and go when it closes.
#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <vogtesting/environment.h>
#include <vogtesting/temp_roots.h>
#include <vogtesting/wait.h>
#include <win32/error.h>
#include <win32/message.h>
#include <win32/msgsocket.h>

namespace {

// Registering the same name again gives the same number, so the window procedure and the requests
// agree without a shared variable.
UINT TestMessage() { return RegisterWindowMessageA("VogMessageSocketTest"); }

LRESULT CALLBACK TimesSeven(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The answer depends on both parameters, so a request with wParam 6 gives 42 only if the
    // socket passes an lParam of 0.
    if (message == TestMessage())
        return static_cast<LRESULT>(wParam * 7) + lParam;
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Returns a connected descriptor that the caller must close, or -1 with nothing left open.
int Connect(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// What the socket answered to the text, until `lines` lines or its end.
std::string Ask(int fd, const std::string& text, size_t lines)
{
    // A short write counts as a failure. The text returned matches none of the expected replies,
    // so the comparison in the test fails and shows it.
    if (write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        return "write failed";
    std::string reply;
    char c;
    // Also stops when the other side closes. A test that asks for more lines than it expects thus
    // checks that the connection ended.
    while (lines > 0 && read(fd, &c, 1) == 1) {
        reply.push_back(c);
        if (c == '\n')
            --lines;
    }
    return reply;
}

class MessageSocket : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Has to be set before the socket is opened, since the socket's path is derived from it
        // and should lie in the temporary directory.
        environment_.Set("XDG_RUNTIME_DIR", roots_.File("run"));
        std::filesystem::create_directories(roots_.File("run"));
        WNDCLASSA wc{};
        wc.lpfnWndProc = TimesSeven;
        wc.lpszClassName = "MessageSocketTestWindow";
        RegisterClassA(&wc);
        listed_ =
            CreateWindowA("MessageSocketTestWindow", "Quotes", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        other_ =
            CreateWindowA("MessageSocketTestWindow", "Hidden", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(listed_ && other_);
        win32::MessageSocketPolicy policy;
        // Both windows share a class and a procedure, so this predicate is the one thing that
        // separates the offered window from the other.
        policy.listed = [this](HWND hwnd) { return hwnd == listed_; };
        policy.messages = {TestMessage()};
        ASSERT_TRUE(win32::OpenMessageSocket(policy));
    }
    void TearDown() override
    {
        // Closed before the windows go, as the policy's predicate still refers to the fixture and
        // its window handle.
        win32::CloseMessageSocket();
        DestroyWindow(listed_);
        DestroyWindow(other_);
    }
    // The client's exchange on its own thread while this one delivers.
    std::string Exchange(const std::string& text, size_t lines)
    {
        std::atomic<bool> done = false;
        std::string reply;
        // The client blocks in its read, so it needs its own thread: the reply depends on this
        // thread pumping messages in the meantime.
        std::thread client([&] {
            int fd = Connect(win32::MessageSocketPath());
            reply = fd < 0 ? "no connection" : Ask(fd, text, lines);
            if (fd >= 0)
                close(fd);
            // Set last, after the reply is stored and the descriptor closed, so the pump goes on
            // for the whole exchange. The join then makes the reply readable here.
            done = true;
        });
        EXPECT_TRUE(vogtesting::PumpUntil([&] { return done.load(); }));
        client.join();
        return reply;
    }
    static std::string Handle(HWND hwnd) { return std::to_string(reinterpret_cast<uintptr_t>(hwnd)); }

    vogtesting::TempRoots roots_{"msgsocket"};
    vogtesting::ScopedEnvironment environment_;
    HWND listed_ = nullptr;
    HWND other_ = nullptr;
};

} // namespace

TEST_F(MessageSocket, ListsTheOfferedWindowsAndSendsTheAllowedMessage)
{
    EXPECT_EQ(Exchange("LIST\n", 2), "OK 1\n" + Handle(listed_) + " Quotes\n");
    // The handle and the message number are sent in decimal. This request ends in a carriage
    // return and newline where LIST ends in a plain newline, so both endings must be accepted.
    const std::string send = "SEND " + Handle(listed_) + " " + std::to_string(TestMessage()) + " 6\r\n";
    EXPECT_EQ(Exchange(send, 1), "OK 42\n") << "the window's answer, its LPARAM 0";
    // Both requests arrive in one write, so the socket has to split them at the newline and answer
    // them one after the other.
    EXPECT_EQ(Exchange("LIST\n" + send, 3), "OK 1\n" + Handle(listed_) + " Quotes\nOK 42\n") << "in order";
}

TEST_F(MessageSocket, RefusesWhatThePolicyDoesNotOffer)
{
    const std::string message = std::to_string(TestMessage());
    struct Case {
        std::string request;
        std::string reply;
    };
    // The window that is not offered gets the same reply as a number that names no window, so a
    // client cannot tell the two apart. The usage cases show that the fields are unsigned decimal:
    // a missing wparam, -1 and 0x10 are refused.
    const Case cases[] = {
        {"SEND " + Handle(other_) + " " + message + " 1\n", "ERR no such window\n"},
        {"SEND 999999 " + message + " 1\n", "ERR no such window\n"},
        {"SEND " + Handle(listed_) + " 12 1\n", "ERR message not allowed\n"},
        {"SEND " + Handle(listed_) + " " + message + "\n", "ERR usage: SEND <window> <message> <wparam>\n"},
        {"SEND " + Handle(listed_) + " " + message + " -1\n", "ERR usage: SEND <window> <message> <wparam>\n"},
        {"SEND " + Handle(listed_) + " 0x10 1\n", "ERR usage: SEND <window> <message> <wparam>\n"},
        {"HELLO\n", "ERR unknown request\n"},
        {"\n", "ERR unknown request\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Exchange(c.request, 1), c.reply) << c.request;
}

TEST_F(MessageSocket, AnOverlongRequestEndsTheConnection)
{
    // No newline follows, so the refusal has to come from the length alone. Two lines are asked
    // for and one arrives, which means that the read ended because the connection closed.
    EXPECT_EQ(Exchange(std::string(5000, 'L'), 2), "ERR request too long\n") << "answered, then closed";
    // A newline at the end does not save a request that is over the limit.
    EXPECT_EQ(Exchange(std::string(4200, 'L') + "\n", 2), "ERR request too long\n");
    EXPECT_EQ(Exchange("LIST\n", 1), "OK 1\n") << "the next client is served";
}

TEST_F(MessageSocket, IsTheUsersAloneAndGoesWhenClosed)
{
    namespace fs = std::filesystem;
    // Kept in a variable because the function returns an empty string once the socket is closed,
    // and the path is needed after that.
    const std::string path = win32::MessageSocketPath();
    EXPECT_EQ(fs::path(path).parent_path(), fs::path(roots_.File("run")) / "vog");
    // The mask drops bits outside the read, write and execute permissions. What remains is 0600
    // for the socket and 0700 for its directory.
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(fs::path(path).parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
    win32::MessageSocketPolicy again;
    // Refused because the fixture's socket is still open, whatever the new policy holds.
    EXPECT_FALSE(win32::OpenMessageSocket(again));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    // TearDown closes once more after this, so a second call has to be tolerated.
    win32::CloseMessageSocket();
    EXPECT_TRUE(win32::MessageSocketPath().empty());
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(Connect(path), -1);
}

TEST_F(MessageSocket, ADirectoryOthersMayEnterIsRefused)
{
    win32::CloseMessageSocket();
    std::string dir = roots_.File("run") + "/vog";
    // Succeeds because closing removes the socket but leaves its directory in place. Mode 0755
    // then lets group and others list and enter it.
    ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
    win32::MessageSocketPolicy policy;
    // The existing directory is refused as it stands; opening does not tighten its permissions and
    // carry on.
    EXPECT_FALSE(win32::OpenMessageSocket(policy));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}
