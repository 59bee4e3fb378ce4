/*
 * Checks the wrappers for processes, threads, shared libraries, timed socket waits, option parsing
 * and password hashing, mostly through their return values. Waits are tried with a zero limit,
 * which must time out at once, and with a generous limit for the case that should succeed. Library
 * names are read both from a real test library and from damaged ELF files built in memory. Option
 * parsing runs in a forked child that sends its answers back through a pipe, because the parser
 * keeps state for the whole process.
 */
#include <gtest/gtest.h>
#include <halmek/option.h>
#include <halmek/process.h>
#include <halmek/shlib.h>
#include <halmek/sockwait.h>
#include <halmek/sys.h>

#include <win32/error.h>
#include <win32/sync.h>

#include "elfnames.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <elf.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

TEST(HalmekProcess, StartWaitExitCodeAndKill)
{
    // The program false exits with 1, which tells its real exit code apart from the 99 that code
    // starts with.
    void* p = ProcessStart("false", nullptr);
    ASSERT_NE(p, nullptr) << SysErrorString();
    EXPECT_EQ(ProcessWait(p, 10000), 1);
    unsigned long code = 99;
    EXPECT_EQ(ProcessExitCode(p, &code), 1);
    EXPECT_EQ(code, 1u);
    EXPECT_EQ(ProcessClose(p), 1);

    void* sleeper = ProcessStart("sleep", "30", nullptr);
    ASSERT_NE(sleeper, nullptr);
    EXPECT_EQ(ProcessWait(sleeper, 0), 0);
    EXPECT_EQ(ProcessKill(sleeper), 1);
    EXPECT_EQ(ProcessWait(sleeper, 10000), 1);
    EXPECT_EQ(ProcessExitCode(sleeper, &code), 1);
    // A killed process reports 0. The variable still held 1 from the first process, so the 0 was
    // really written.
    EXPECT_EQ(code, 0u);
    ProcessClose(sleeper);
}

TEST(HalmekProcess, OverlongCommandLineIsRefused)
{
    // One character too long: "true", a space, 250 characters, a space and "more" make 4 + 1 + 250
    // + 1 + 4 = 260, while the 259 tried below are accepted.
    std::string longArg(250, 'x');
    EXPECT_NE(ProcessStart("true", "a", nullptr), nullptr);
    EXPECT_EQ(ProcessStart("true", longArg.c_str(), "more", nullptr), nullptr);
    EXPECT_EQ(SysError(), static_cast<unsigned long>(ERROR_FILENAME_EXCED_RANGE));
    std::string exact(254, 'x'); // "true " + 254 = 259 characters
    void* p = ProcessStart("true", exact.c_str(), nullptr);
    EXPECT_NE(p, nullptr);
    ProcessWait(p, 10000);
    ProcessClose(p);
}

// Set by the thread and read by the test; a global, because the thread function is a lambda that
// cannot capture.
std::atomic<int> ran{0};

TEST(HalmekThread, StartAndWait)
{
    // The thread blocks on this event, so the zero wait below must time out however the threads
    // are scheduled.
    void* go = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    void* t = ThreadStart(
        [](void* arg) {
            WaitForSingleObject(arg, INFINITE);
            ran = 1;
        },
        go);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(ThreadWait(t, 0), 0);
    SetEvent(go);
    EXPECT_EQ(ThreadWait(t, 10000), 1);
    EXPECT_EQ(ran.load(), 1);
    // A thread that has already finished cannot be killed, and the call says so with 0.
    EXPECT_EQ(ThreadKill(t), 0);
    CloseHandle(t);
    CloseHandle(go);
    EXPECT_EQ(ThreadStart(nullptr, nullptr), nullptr);
}

TEST(HalmekShlib, ProcsUnderscoreRetryAndNames)
{
    void* lib = ShlibLoad(TESTLIB_PATH);
    ASSERT_NE(lib, nullptr) << SysErrorString();
    auto plain = reinterpret_cast<int (*)()>(ShlibGetProc(lib, "Plain"));
    // The library exports this function only as "_OnlyUnderscored", so the lookup has to try again
    // with a leading underscore. The name list further down still shows the real name.
    auto under = reinterpret_cast<int (*)()>(ShlibGetProc(lib, "OnlyUnderscored"));
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(under, nullptr);
    EXPECT_EQ(plain(), 1);
    EXPECT_EQ(under(), 2);
    EXPECT_EQ(ShlibGetProc(lib, "Hidden"), nullptr);
    const char* names = ShlibGetNames(lib);
    std::vector<std::string> listed;
    // The names lie one after another, each ended by a NUL, and an empty name ends the list.
    for (const char* n = names; *n; n += std::strlen(n) + 1)
        listed.emplace_back(n);
    // Sorted; instrumented builds may add names of their own.
    EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end()));
    for (const char* name : {"CallsHidden", "Plain", "_OnlyUnderscored", "exportedData"})
        EXPECT_NE(std::find(listed.begin(), listed.end(), name), listed.end()) << name;
    EXPECT_EQ(std::find(listed.begin(), listed.end(), "Hidden"), listed.end());
    // Asking again returns the same pointer, so the list belongs to the library handle and is not
    // the caller's to free.
    EXPECT_EQ(ShlibGetNames(lib), names);
    EXPECT_EQ(ShlibUnload(lib), 1);
    EXPECT_EQ(ShlibLoad("no-such-library-here"), nullptr);
}

// Library files are outside input: offsets in them may point anywhere and
// need not be aligned. Each damaged file gives no names and reads nothing
// outside itself (the sanitizer build stops on any misaligned read).
TEST(HalmekShlib, DamagedLibraryFilesGiveNoNames)
{
    // Builds a zero-filled file of the given size that starts with an ELF header. The copy is cut
    // to the file size, so 40 bytes hold only part of the 64-byte header.
    auto elf = [](size_t size, uint64_t shoff, uint16_t shnum) {
        std::string b(size, '\0');
        Elf64_Ehdr eh{};
        std::memcpy(eh.e_ident, ELFMAG, SELFMAG);
        eh.e_ident[EI_CLASS] = ELFCLASS64;
        eh.e_shentsize = sizeof(Elf64_Shdr);
        eh.e_shoff = shoff;
        eh.e_shnum = shnum;
        std::memcpy(b.data(), &eh, std::min(size, sizeof eh));
        return b;
    };
    // Makes 64 + 2 * 64 + 1 = 193 bytes with two section headers at the odd offset 65, so the
    // table is misaligned but ends exactly at the end of the file. Section 0 is the symbol table
    // under test and names section 1, the first 8 bytes of the file, as its strings.
    auto withSymbols = [&](uint64_t symOffset, uint64_t symSize) {
        std::string b = elf(64 + 2 * sizeof(Elf64_Shdr) + 1, 65, 2);
        Elf64_Shdr sh[2]{};
        sh[0].sh_type = SHT_DYNSYM;
        sh[0].sh_entsize = sizeof(Elf64_Sym);
        sh[0].sh_link = 1;
        sh[0].sh_offset = symOffset;
        sh[0].sh_size = symSize;
        sh[1].sh_offset = 0;
        sh[1].sh_size = 8;
        std::memcpy(b.data() + 65, sh, sizeof sh);
        return b;
    };
    // In the fourth case the offset is 2^64 - 9; adding one 64-byte header wraps round to 55,
    // which would pass a plain comparison with the file size of 64. In the last case the single
    // 24-byte symbol lies at offsets 3 to 27, inside the file but misaligned.
    const std::pair<const char*, std::string> cases[] = {
        {"a header cut short", elf(40, 0, 0)},
        {"a misaligned section table in 65 bytes", elf(65, 1, 1)},
        {"more sections than the file holds", elf(65, 1, 200)},
        {"a section table past the end", elf(64, ~uint64_t{0} - 8, 1)},
        {"symbols past the end", withSymbols(1u << 20, 10 * sizeof(Elf64_Sym))},
        {"misaligned symbols that fit", withSymbols(3, sizeof(Elf64_Sym))},
    };
    for (const auto& [what, bytes] : cases) {
        // mkstemp overwrites the X characters in place, so the template has to be made afresh for
        // each case.
        char path[] = "/tmp/elf-names-XXXXXX";
        int fd = ::mkstemp(path);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(fd);
        EXPECT_EQ(halmek::ExportNameList(path), "") << what;
        ::unlink(path);
    }
}

// Gives a test a TCP listener on the loopback address and, through Connect, clients for it. The
// test closes the sockets it gets from Connect or from accepting; TearDown closes only the
// listener.
class SocketPair : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SYSSocketStartup(), 1);
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        ASSERT_EQ(listen(listener_, 4), 0);
        socklen_t len = sizeof address_;
        // The port was left at 0 in bind, so the system picked a free one; it is read back here
        // for Connect to use.
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address_), &len);
    }
    void TearDown() override
    {
        closesocket(listener_);
        WSACleanup();
    }
    SOCKET Connect()
    {
        SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
        EXPECT_EQ(connect(s, reinterpret_cast<sockaddr*>(&address_), sizeof address_), 0);
        return s;
    }
    SOCKET listener_ = INVALID_SOCKET;
    sockaddr_in address_{};
};

TEST_F(SocketPair, WaitsTimeOutReceiveAndSeeTheClose)
{
    timeval zero{0, 0};
    EXPECT_EQ(SYSacceptwait(listener_, nullptr, nullptr, &zero), 0);
    SOCKET client = Connect();
    timeval bound{10, 0};
    SOCKET server = SYSacceptwait(listener_, nullptr, nullptr, &bound);
    ASSERT_GT(server, 0);
    char buffer[16];
    EXPECT_EQ(SYSrecvwait(server, buffer, sizeof buffer, 0, &zero), 0);
    ASSERT_EQ(send(client, "ping", 4, 0), 4);
    EXPECT_EQ(SYSrecvwait(server, buffer, sizeof buffer, 0, &bound), 4);
    EXPECT_EQ(std::string(buffer, 4), "ping");
    closesocket(client);
    // Without a time limit a 0 can only mean that the peer has closed, whereas with a limit it
    // could also mean a timeout.
    EXPECT_EQ(SYSrecvwait(server, buffer, sizeof buffer, 0, nullptr), 0);
    closesocket(server);
    testing::internal::CaptureStderr();
    // The descriptor is closed by now, so the wait itself fails: the answer is -1 and a message
    // beginning with the function's name goes to standard error.
    EXPECT_EQ(SYSrecvwait(server, buffer, sizeof buffer, 0, &zero), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr().rfind("SYSrecvwait: ", 0), 0u);
}

TEST_F(SocketPair, DatagramWait)
{
    SOCKET a = socket(AF_INET, SOCK_DGRAM, 0);
    SOCKET b = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(b, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    socklen_t len = sizeof at;
    getsockname(b, reinterpret_cast<sockaddr*>(&at), &len);
    timeval zero{0, 0}, bound{10, 0};
    char buffer[8];
    sockaddr_in from{};
    socklen_t fromLen = sizeof from;
    EXPECT_EQ(SYSrecvfromwait(b, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &fromLen, &zero), 0);
    ASSERT_EQ(sendto(a, "dg", 2, 0, reinterpret_cast<sockaddr*>(&at), sizeof at), 2);
    EXPECT_EQ(SYSrecvfromwait(b, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &fromLen, &bound), 2);
    // Only the address is compared, since the sender never bound a port and the system chose one
    // for it.
    EXPECT_EQ(from.sin_addr.s_addr, htonl(INADDR_LOOPBACK));
    closesocket(a);
    closesocket(b);
}

// The option parser's state lives for the process: each case runs in a
// child of its own and reports the answers it saw.
std::string Options(std::vector<const char*> args, const char* options)
{
    int fds[2];
    if (pipe(fds) != 0)
        return "pipe";
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::string out;
        // The list must end in a null pointer like a real argv, and argc leaves that entry out.
        args.push_back(nullptr);
        int argc = static_cast<int>(args.size()) - 1;
        auto* argv = const_cast<char* const*>(args.data());
        for (int i = 0; i < 8; ++i) {
            int c = OptionGet(argc, argv, options);
            out += c == -1 ? std::string("-1") : std::string(1, static_cast<char>(c));
            if (c != -1 && OptionArg())
                out += std::string("=") + OptionArg();
            out += " ";
            // Stops only after two ends in a row, since parsing may go on after a first -1: for
            // "--", "-a" the answers are -1, a, -1, -1. The loop's limit of 8 calls covers a
            // parser that never settles.
            if (c == -1 && i > 0 && out.size() >= 6 && out.substr(out.size() - 6) == "-1 -1 ")
                break;
        }
        out += "@" + std::to_string(OptionIndex());
        ssize_t n = write(fds[1], out.data(), out.size());
        _exit(n == static_cast<ssize_t>(out.size()) ? 0 : 1);
    }
    // The parent's copy of the write end must be closed, or the read loop would never see the end
    // of the pipe.
    close(fds[1]);
    std::string got;
    char buffer[256];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
        got.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    return got;
}

// The text in seen lists the answers in order, an argument after "=", then "@" and the final
// option index.
struct OptionCase {
    std::vector<const char*> args;
    const char* options;
    const char* seen;
};

TEST(HalmekOption, Cases)
{
    // A single colon demands an argument, attached or in the next word; a double colon accepts
    // only an attached one. If it is missing the answer is "?", or ":" when the option string
    // itself starts with a colon.
    const OptionCase cases[] = {
        {{"prog", "-a", "-bfoo", "x"}, "ab:", "a b=foo -1 -1 @3"},
        {{"prog", "-ab", "x"}, "ab", "a b -1 -1 @2"},
        {{"prog", "-o"}, "o::", "o -1 -1 @2"},
        {{"prog", "-ofile"}, "o::", "o=file -1 -1 @2"},
        {{"prog", "-b"}, ":b:", ": -1 -1 @2"},
        {{"prog", "-b"}, "b:", "? -1 -1 @2"},
        {{"prog", "-b", "arg", "rest"}, "b:", "b=arg -1 -1 @3"},
        {{"prog", "-z", "x"}, "ab", "? -1 -1 @2"},
        // Two hyphens end this call; the next call reads on.
        {{"prog", "--", "-a"}, "a", "-1 a -1 -1 @3"},
        {{"prog", "-", "-a"}, "a", "-1 a -1 -1 @3"},
    };
    for (const OptionCase& c : cases)
        EXPECT_EQ(Options(c.args, c.options), c.seen) << c.args[1] << " with " << c.options;
}

TEST(HalmekCrypt, TraditionalHash)
{
    // The result is copied into a string at once, because the next call overwrites the buffer it
    // points to.
    std::string hash = SysCrypt("password", "ab");
    ASSERT_EQ(hash.size(), 13u);
    EXPECT_EQ(hash.substr(0, 2), "ab");
    EXPECT_EQ(hash.find_first_not_of("./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"),
              std::string::npos);
    // Only the first eight characters count.
    EXPECT_EQ(std::string(SysCrypt("password-and-more", "ab")), hash);
    // Differs only in the eighth character, the last one that counts.
    EXPECT_NE(std::string(SysCrypt("passwore", "ab")), hash);
    // A salt of one character is used as if it were doubled.
    std::string one = SysCrypt("key", "q");
    EXPECT_EQ(one, std::string(SysCrypt("key", "qq")));
    // One buffer, overwritten by the next call.
    const char* first = SysCrypt("a", "zz");
    EXPECT_EQ(first, SysCrypt("b", "zz"));
}

} // namespace
