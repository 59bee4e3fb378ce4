// testhost: runs the trading host's transport end until interrupted, for
// manual use and for "make run".
#include <testhost/demo.h>
#include <testhost/host.h>
#include <testhost/host_group.h>
#include <testhost/protocol_host.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <pthread.h>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Printed on stdout for --help and on stderr after an error message by Fail, so a mistyped option
// shows the full list too.
constexpr const char* kUsage =
    "usage: testhost [options]\n"
    "  --listen ADDR:PORT   TCP address and port (default 127.0.0.1:0, 0 = chosen by the kernel)\n"
    "  --udp-port N         probe port (default: the TCP port's number; 0 = chosen by the kernel)\n"
    "  --no-udp             do not answer probes at all\n"
    "  --hosts N            run N hosts on 127.0.0.1 .. 127.0.0.N sharing one pair of ports\n"
    "  --load N             load reported in probe answers (default 0)\n"
    "  --window N           window size offered to clients (default 1)\n"
    "  --host-type TEXT     host type in connect information answers\n"
    "  --require-logon      drop connections that send data before an accepted log-on\n"
    "  --echo               answer every message with a copy of itself\n"
    "  --demo               run the demo exchange (data files, matching engine)\n"
    "  --data DIR           the demo's data files (default: share/vog/testhost/data\n"
    "                       beside the program's bin/ folder)\n";

// Accepts decimal text up to max and writes out only on success, so a failed call leaves the
// caller's default alone. Trailing characters are refused: for "80x" strtoul stops at the x, where
// *end is not the terminator. A number too large for unsigned long comes back as ULONG_MAX, which
// the check against max catches for a limit such as 65535.
bool ParseNumber(std::string_view text, unsigned long max, unsigned long& out)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    // strtoul needs a terminated string, which a string_view does not promise, hence the copy.
    const std::string s(text);
    const unsigned long v = std::strtoul(s.c_str(), &end, 10);
    if (*end != '\0' || v > max)
        return false;
    out = v;
    return true;
}

// The data files installed with the program: <prefix>/share/vog/testhost/data
// for <prefix>/bin/testhost (the build tree has the same layout).
std::string DefaultDataDir()
{
    // The link names the running binary, so the result depends neither on the current directory
    // nor on how argv[0] was spelled. The error_code overload reports failure without throwing,
    // and the fallback is a path relative to the current directory.
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return "share/vog/testhost/data";
    // The first parent_path drops the program's name and the second drops bin: /opt/x/bin/testhost
    // gives /opt/x.
    return (program.parent_path().parent_path() / "share" / "vog" / "testhost" / "data").string();
}

// Returns 2 for a bad command line, which a script can tell from the 1 that main returns when
// loading or starting fails.
int Fail(const std::string& message)
{
    std::fprintf(stderr, "testhost: %s\n%s", message.c_str(), kUsage);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    testhost::HostOptions options;
    unsigned long hosts = 1;
    bool echo = false;
    bool demo = false;
    std::string dataDir = DefaultDataDir();
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        // Takes the next argument and moves i past it, so the loop does not read it as an option.
        // At the end of the line it yields an empty view, which ParseNumber and --data refuse but
        // --host-type accepts as an empty text.
        const auto value = [&]() -> std::string_view { return i + 1 < args.size() ? args[++i] : std::string_view(); };
        unsigned long n = 0;
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == "--listen") {
            const std::string_view v = value();
            const auto colon = v.rfind(':');
            if (colon == std::string_view::npos || !ParseNumber(v.substr(colon + 1), 65535, n))
                return Fail("--listen needs ADDR:PORT");
            options.address = std::string(v.substr(0, colon));
            options.tcpPort = static_cast<std::uint16_t>(n);
        } else if (a == "--udp-port") {
            if (!ParseNumber(value(), 65535, n))
                return Fail("--udp-port needs a port number");
            options.udpPort = static_cast<std::uint16_t>(n);
        } else if (a == "--no-udp") {
            options.udp = false;
        } else if (a == "--hosts") {
            // ParseNumber has no lower bound, so 0 is refused separately. The upper limit keeps N
            // usable as the last part of 127.0.0.N.
            if (!ParseNumber(value(), 254, hosts) || hosts == 0)
                return Fail("--hosts needs a number from 1 to 254");
        } else if (a == "--load") {
            if (!ParseNumber(value(), 0xFFFFFFFFul, n))
                return Fail("--load needs a number");
            options.load = static_cast<std::uint32_t>(n);
        } else if (a == "--window") {
            if (!ParseNumber(value(), 0xFFFFFFFFul, n))
                return Fail("--window needs a number");
            options.windowSize = static_cast<std::uint32_t>(n);
        } else if (a == "--host-type") {
            options.hostType = std::string(value());
        } else if (a == "--require-logon") {
            options.requireLogon = true;
        } else if (a == "--echo") {
            echo = true;
        } else if (a == "--demo") {
            demo = true;
        } else if (a == "--data") {
            dataDir = std::string(value());
            if (dataDir.empty())
                return Fail("--data needs a folder");
        } else {
            return Fail("unknown option " + std::string(a));
        }
    }

    // Block the stop signals before any host thread exists, so that only the
    // sigwait below receives them.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    // Threads inherit the mask of the thread that creates them. A stop signal that arrives during
    // loading or start-up stays pending and is taken by sigwait later.
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    // Declared before the hosts because locals are destroyed in reverse order: the handlers that
    // Attach installs point to this object, so it must outlive single and group.
    testhost::HostProtocol protocol;
    std::unique_ptr<testhost::DemoExchange> exchange;
    if (demo) {
        // The demo knows its users: nothing is answered before a log-on.
        options.requireLogon = true;
        // Loading comes before any host starts, so a folder that cannot be read ends the program
        // with nothing listening.
        try {
            testhost::LoadExchangeFolder(protocol, dataDir);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "testhost: the demo exchange cannot be loaded: %s\n", e.what());
            return 1;
        }
        exchange = std::make_unique<testhost::DemoExchange>(protocol);
    }

    // Plain pointers for the loop below; single or group owns the hosts and lives until main
    // returns.
    std::vector<testhost::Host*> running;
    std::unique_ptr<testhost::Host> single;
    std::unique_ptr<testhost::HostGroup> group;
    try {
        if (hosts == 1) {
            single = std::make_unique<testhost::Host>(options);
            single->Start();
            running.push_back(single.get());
        } else {
            group = std::make_unique<testhost::HostGroup>(hosts, options);
            for (std::size_t i = 0; i < group->size(); ++i)
                running.push_back(&(*group)[i]);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "testhost: cannot start: %s\n", e.what());
        return 1;
    }
    // With both --demo and --echo the demo wins. With neither, no message handler is set here.
    for (testhost::Host* host : running) {
        if (demo)
            protocol.Attach(*host);
        else if (echo)
            host->SetMessageHandler([](const testhost::SessionInfo&, const testhost::IncomingMessage& m) {
                return testhost::Replies{testhost::Reply::Bytes(m.type, m.data)};
            });
        // Address and ports are read from the host, since the port in options may still be 0,
        // meaning the kernel's choice.
        std::printf("testhost: listening on %s tcp %u udp %u load %u\n", host->Address().c_str(),
                    static_cast<unsigned>(host->TcpPort()), static_cast<unsigned>(host->UdpPort()),
                    static_cast<unsigned>(options.load));
    }
    if (demo)
        std::printf("testhost: demo exchange loaded from %s\n", dataDir.c_str());
    // Into a pipe or file stdout is normally fully buffered, and main is about to block; without
    // the flush a script waiting for the port numbers would not see them.
    std::fflush(stdout);

    int signal = 0;
    sigwait(&stop, &signal);
    std::printf("testhost: stopping\n");
    return 0;
}
