// The message socket: its own thread accepts one connection at a time and
// reads request lines; each line is handed by SendMessage to a message-only
// window of the thread that opened the socket, which carries it out there.
#include <win32/error.h>
#include <win32/message.h>
#include <win32/msgsocket.h>
#include <win32/process.h>
#include <win32/retry.h>
#include <win32/sync.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace win32 {
namespace {

// The limit counts the newline: a line of 4095 bytes and its newline passes, one byte more is
// refused.
constexpr size_t kLongestRequest = 4096;
// A client that says nothing for this long loses its connection, so that
// one idle client does not keep every other waiting.
constexpr int kIdleMilliseconds = 30000;
constexpr UINT kCarryRequest = WM_USER + 1;
constexpr const char* kWindowClass = "VogMessageSocket";

// Lives on the worker's stack in Serve while its address travels in lParam; SendMessageA returns
// only once the request is dealt with, so the pointer stays good. carried tells a reply written by
// the window procedure from a send that came back without reaching it.
struct Request {
    std::string line;
    std::string reply;
    bool carried = false;
};

// The lock serves opening, closing and asking for the path. The worker must never take it, since
// CloseMessageSocket joins the worker while holding it; that is why Work gets the descriptors and
// the window as arguments.
struct Socket {
    std::mutex lock;
    bool open = false;
    DWORD thread = 0;
    HWND window = nullptr;
    int listenFd = -1;
    int stopFd = -1;
    std::string path;
    MessageSocketPolicy policy;
    std::thread worker;
};

Socket& TheSocket()
{
    // Outlives the static destructors of the windows that might close it.
    static Socket* const socket = new Socket;
    return *socket;
}

// A whole unsigned decimal number of the text, nothing else.
template <typename T> bool ParseNumber(std::string_view text, T& value)
{
    // from_chars stops at the first character that is no digit, so "12x" leaves end short of the
    // text and fails; a number too large for T comes back as an error.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty() && text.front() != '-';
}

// The words are views into line, which must outlive them. Runs of spaces give no empty words: in
// "SEND  5" the second space is found at its own position, so nothing is pushed for it.
std::vector<std::string_view> Words(std::string_view line)
{
    std::vector<std::string_view> words;
    size_t at = 0;
    while (at < line.size()) {
        size_t end = line.find(' ', at);
        if (end == std::string_view::npos)
            end = line.size();
        if (end > at)
            words.push_back(line.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

struct Listing {
    const MessageSocketPolicy* policy;
    std::vector<HWND> windows;
};

BOOL CALLBACK ListWindow(HWND hwnd, LPARAM lParam)
{
    auto* listing = reinterpret_cast<Listing*>(lParam);
    if (listing->policy->listed && listing->policy->listed(hwnd))
        listing->windows.push_back(hwnd);
    return TRUE;
}

BOOL CALLBACK ListTopLevel(HWND hwnd, LPARAM lParam)
{
    ListWindow(hwnd, lParam);
    // Runs whether or not the top-level window itself was listed, so a listed child of an unlisted
    // window is still found.
    EnumChildWindows(hwnd, ListWindow, lParam);
    return TRUE;
}

std::string ListReply(const MessageSocketPolicy& policy)
{
    Listing listing{&policy, {}};
    // Covers the windows of the opening thread, where this runs. The socket's own window is
    // message-only and so is not among the top-level ones walked here.
    EnumThreadWindows(GetCurrentThreadId(), ListTopLevel, reinterpret_cast<LPARAM>(&listing));
    std::string reply = "OK " + std::to_string(listing.windows.size()) + "\n";
    for (HWND hwnd : listing.windows) {
        char title[1024] = {};
        GetWindowTextA(hwnd, title, sizeof title);
        std::string text = title;
        // A line break in a title would split its entry in two and belie the count in the first
        // line. The cast keeps bytes from 0x80 up from comparing as negative.
        std::replace_if(
            text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }, ' ');
        reply += std::to_string(reinterpret_cast<uintptr_t>(hwnd)) + " " + text + "\n";
    }
    return reply;
}

std::string SendReply(const MessageSocketPolicy& policy, const std::vector<std::string_view>& words)
{
    uintptr_t handle = 0;
    UINT message = 0;
    WPARAM wParam = 0;
    if (words.size() != 4 || !ParseNumber(words[1], handle) || !ParseNumber(words[2], message) ||
        !ParseNumber(words[3], wParam))
        return "ERR usage: SEND <window> <message> <wparam>\n";
    HWND hwnd = reinterpret_cast<HWND>(handle);
    // IsWindow comes first, so that the policy is asked only about handles of existing windows.
    // Without a listed callback every window is refused.
    if (!IsWindow(hwnd) || !policy.listed || !policy.listed(hwnd))
        return "ERR no such window\n";
    if (std::find(policy.messages.begin(), policy.messages.end(), message) == policy.messages.end())
        return "ERR message not allowed\n";
    // The request has no field for lParam, so the window gets 0 there.
    LRESULT result = SendMessageA(hwnd, message, wParam, 0);
    return "OK " + std::to_string(static_cast<long long>(result)) + "\n";
}

// On the opening thread.
std::string Carry(const std::string& line)
{
    // The policy is read without the lock: it is set and cleared on this same thread.
    Socket& s = TheSocket();
    std::vector<std::string_view> words = Words(line);
    if (words.size() == 1 && words[0] == "LIST")
        return ListReply(s.policy);
    if (!words.empty() && words[0] == "SEND")
        return SendReply(s.policy, words);
    return "ERR unknown request\n";
}

LRESULT CALLBACK SocketWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != kCarryRequest)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    auto* request = reinterpret_cast<Request*>(lParam);
    request->reply = Carry(request->line);
    request->carried = true;
    return 1;
}

bool WriteAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        // send may take only part of the text, hence the loop. MSG_NOSIGNAL makes a client that
        // has gone an error here instead of a SIGPIPE, which by default ends the process.
        ssize_t n = send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Waits until fd is readable; false on the stop signal, an error or the
// idle limit.
bool WaitReadable(int fd, int stopFd, int timeout)
{
    pollfd fds[2] = {{fd, POLLIN, 0}, {stopFd, POLLIN, 0}};
    int n = RetryOnInterrupt([&] { return poll(fds, 2, timeout); });
    // The stop signal wins when both descriptors are ready. A hang-up or error counts as readable,
    // so that the caller's next call on fd reports it.
    return n > 0 && !(fds[1].revents & POLLIN) && (fds[0].revents & (POLLIN | POLLHUP | POLLERR));
}

// Cuts the byte stream into lines: a chunk may hold several requests or part of one, and what
// follows the last newline stays in buffer for the next chunk. Requests are answered one by one,
// in order. The caller closes client.
void Serve(int client, HWND window, int stopFd)
{
    std::string buffer;
    char chunk[1024];
    while (WaitReadable(client, stopFd, kIdleMilliseconds)) {
        ssize_t n = RetryOnInterrupt([&] { return recv(client, chunk, sizeof chunk, 0); });
        if (n <= 0)
            return;
        buffer.append(chunk, static_cast<size_t>(n));
        size_t end;
        while ((end = buffer.find('\n')) != std::string::npos) {
            if (end + 1 > kLongestRequest) {
                WriteAll(client, "ERR request too long\n");
                return;
            }
            Request request{buffer.substr(0, end), {}, false};
            if (!request.line.empty() && request.line.back() == '\r')
                request.line.pop_back();
            buffer.erase(0, end + 1);
            // Blocks until the opening thread handles the message, so that thread has to keep
            // processing its messages. The stop descriptor goes unseen meanwhile; destroying the
            // window is what ends this wait.
            SendMessageA(window, kCarryRequest, 0, reinterpret_cast<LPARAM>(&request));
            if (!request.carried)
                request.reply = "ERR closing\n";
            if (!WriteAll(client, request.reply))
                return;
        }
        // No newline is left in buffer here, so 4096 bytes are the start of a line that can no
        // longer fit.
        if (buffer.size() >= kLongestRequest) {
            WriteAll(client, "ERR request too long\n");
            return;
        }
    }
}

// The next client is accepted only after Serve is done with the last; others wait in the listen
// backlog. With no time limit, only the stop signal or a failed poll ends the loop.
void Work(int listenFd, HWND window, int stopFd)
{
    while (WaitReadable(listenFd, stopFd, -1)) {
        int client = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        Serve(client, window, stopFd);
        close(client);
    }
}

// The directory, made when absent; refused unless it is a directory of the
// user's alone.
bool PrepareDirectory(const std::string& dir)
{
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        SetLastErrorFromErrno();
        return false;
    }
    struct stat st {};
    // lstat looks at a symbolic link itself, so a link to a directory fails the S_ISDIR test
    // below.
    if (lstat(dir.c_str(), &st) != 0) {
        SetLastErrorFromErrno();
        return false;
    }
    // Any permission for group or others refuses it: 0700 & 077 is 0, while 0750 & 077 leaves 050.
    if (!S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 077) != 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    return true;
}

int Listen(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The closing NUL must fit too, so a path as long as sun_path is already too long.
    if (path.size() >= sizeof address.sun_path) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return -1;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        SetLastErrorFromErrno();
        return -1;
    }
    // A socket of this name is a dead process's of the same number.
    unlink(path.c_str());
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || chmod(path.c_str(), 0600) != 0 ||
        listen(fd, 8) != 0) {
        // Taken before close and unlink, which may change errno.
        SetLastErrorFromErrno();
        close(fd);
        unlink(path.c_str());
        return -1;
    }
    return fd;
}

HWND MakeWindow()
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = SocketWindowProc;
    wc.lpszClassName = kWindowClass;
    // The class stays registered after a close, so finding it there on a later open is no failure.
    if (!RegisterClassA(&wc) && GetLastError() != static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS))
        return nullptr;
    return CreateWindowExA(0, kWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
}

} // namespace

std::string MessageSocketDirectory()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime)
        return std::string(runtime) + "/vog";
    return "/tmp/vog-" + std::to_string(getuid());
}

BOOL OpenMessageSocket(MessageSocketPolicy policy)
{
    Socket& s = TheSocket();
    std::lock_guard<std::mutex> g(s.lock);
    if (s.open) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return FALSE;
    }
    std::string dir = MessageSocketDirectory();
    if (!PrepareDirectory(dir))
        return FALSE;
    std::string path = dir + "/msg." + KernelNamespace() + "." + std::to_string(getpid());
    HWND window = MakeWindow();
    if (!window)
        return FALSE;
    int stopFd = eventfd(0, EFD_CLOEXEC);
    // Skipped when eventfd failed, which leaves errno for the branch below; Listen sets the last
    // error itself.
    int listenFd = stopFd < 0 ? -1 : Listen(path);
    if (listenFd < 0) {
        if (stopFd < 0)
            SetLastErrorFromErrno();
        else
            close(stopFd);
        DestroyWindow(window);
        return FALSE;
    }
    s.policy = std::move(policy);
    s.thread = GetCurrentThreadId();
    s.window = window;
    s.listenFd = listenFd;
    s.stopFd = stopFd;
    s.path = path;
    s.worker = std::thread(Work, listenFd, window, stopFd);
    s.open = true;
    return TRUE;
}

void CloseMessageSocket()
{
    Socket& s = TheSocket();
    std::lock_guard<std::mutex> g(s.lock);
    // A window can be destroyed only by its own thread, so a call from another thread does
    // nothing.
    if (!s.open || s.thread != GetCurrentThreadId())
        return;
    uint64_t one = 1;
    // Nobody reads the eventfd, so it stays raised: it ends the wait in Serve and then the one in
    // Work.
    RetryOnInterrupt([&] { return write(s.stopFd, &one, sizeof one); });
    // A request waiting for this thread is answered (not carried) as the
    // window goes, so the worker never waits for the join below.
    DestroyWindow(s.window);
    s.worker.join();
    // Closed only after the join; earlier, the worker could still be polling these numbers.
    close(s.listenFd);
    close(s.stopFd);
    unlink(s.path.c_str());
    s.open = false;
    s.thread = 0;
    s.window = nullptr;
    s.listenFd = s.stopFd = -1;
    s.path.clear();
    s.policy = {};
}

std::string MessageSocketPath()
{
    Socket& s = TheSocket();
    std::lock_guard<std::mutex> g(s.lock);
    return s.open ? s.path : std::string();
}

} // namespace win32
