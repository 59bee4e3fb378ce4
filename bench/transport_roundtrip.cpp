// Request/reply round trips through the transport client against the test
// host on loopback, beside a plain TCP ping-pong of the same sizes in the
// same run: the second is the physical limit the first is measured against.
// The two alternate in rounds, so that their ratio does not follow the
// machine's load from one phase to the next, and every reply is checked.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <testhost/host.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <wrel/wrel.h>

namespace {

// The same exchange with nothing but a TCP socket and an echoing thread:
// a 36-byte header and the data each way, as a transport packet carries.
class PlainTcp {
public:
    explicit PlainTcp(size_t dataSize) : size_(dataSize + 36), buffer_(size_, 'p')
    {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        listen(listener_, 1);
        echo_ = std::thread([this] {
            int s = accept(listener_, nullptr, nullptr);
            std::vector<char> buffer(size_);
            while (ReadAll(s, buffer.data()))
                send(s, buffer.data(), size_, MSG_NOSIGNAL);
            close(s);
        });
        socket_ = socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        connected_ = connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~PlainTcp()
    {
        close(socket_);
        echo_.join();
        close(listener_);
    }
    PlainTcp(const PlainTcp&) = delete;
    PlainTcp& operator=(const PlainTcp&) = delete;

    bool Connected() const { return connected_; }
    bool RoundTrip()
    {
        return send(socket_, buffer_.data(), size_, MSG_NOSIGNAL) == static_cast<ssize_t>(size_) &&
            ReadAll(socket_, buffer_.data());
    }

private:
    bool ReadAll(int s, char* into) const
    {
        size_t got = 0;
        while (got < size_) {
            const ssize_t n = recv(s, into + got, size_ - got, 0);
            if (n <= 0)
                return false;
            got += static_cast<size_t>(n);
        }
        return true;
    }

    size_t size_;
    std::vector<char> buffer_;
    int listener_ = -1;
    int socket_ = -1;
    bool connected_ = false;
    std::thread echo_;
};

void TransportRoundTrip(benchmark::State& state)
{
    const auto size = static_cast<size_t>(state.range(0));
    testhost::HostOptions options;
    options.log = [](testhost::LogLevel, const std::string&) {};
    testhost::Host host(options);
    host.SetMessageHandler([](const testhost::SessionInfo&, const testhost::IncomingMessage& m) {
        return testhost::Replies{testhost::Reply::Bytes(m.type, m.data)};
    });
    host.Start();
    char dir[] = "/tmp/wrelbench-XXXXXX";
    const std::string ini = std::string(mkdtemp(dir)) + "/client.ini";
    std::ofstream(ini) << "[WRELClient]\nService=" << host.TcpPort() << "\nPossibleHosts=127.0.0.1\nConnectTime=1\n";
    WRELHandle h = nullptr;
    if (WRELCreate(&h, ini.c_str(), nullptr, nullptr) != 0 || WRELConnect(h) != 0) {
        state.SkipWithError("cannot connect to the test host");
        return;
    }
    std::vector<char> request(size, 'r');
    std::vector<char> reply(30000);
    // One transport round trip; false unless the host echoed the request.
    const auto transportTrip = [&] {
        int type = 0;
        int length = 0;
        return WRELSend(h, 300, request.data(), static_cast<int>(size), 0, 1) == 0 && WRELRecv(h, 5) == 0 &&
            WRELGetMessage(h, 0, &type, reply.data(), static_cast<int>(reply.size()), &length, nullptr) == 0 &&
            type == 300 && length == static_cast<int>(size) && std::memcmp(reply.data(), request.data(), size) == 0;
    };
    PlainTcp tcp(size);
    if (!tcp.Connected()) {
        state.SkipWithError("cannot open the plain TCP connection");
        return;
    }
    constexpr int kRound = 50;
    std::chrono::duration<double> transport{0};
    std::chrono::duration<double> plain{0};
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        bool ok = true;
        for (int i = 0; ok && i < kRound; ++i)
            ok = transportTrip();
        const auto middle = std::chrono::steady_clock::now();
        for (int i = 0; ok && i < kRound; ++i)
            ok = tcp.RoundTrip();
        const auto end = std::chrono::steady_clock::now();
        if (!ok) {
            state.SkipWithError("a round trip failed or its reply differed");
            break;
        }
        transport += middle - begin;
        plain += end - middle;
        state.SetIterationTime(std::chrono::duration<double>(middle - begin).count());
    }
    state.SetItemsProcessed(state.iterations() * kRound);
    state.SetBytesProcessed(state.iterations() * kRound * static_cast<int64_t>(size) * 2);
    if (transport.count() > 0)
        state.counters["of_plain_tcp"] = plain.count() / transport.count();
    WRELDisconnect(h);
    host.Stop();
    std::filesystem::remove_all(dir);
}

void PlainTcpPingPong(benchmark::State& state)
{
    PlainTcp tcp(static_cast<size_t>(state.range(0)));
    if (!tcp.Connected()) {
        state.SkipWithError("cannot open the plain TCP connection");
        return;
    }
    for (auto _ : state)
        if (!tcp.RoundTrip()) {
            state.SkipWithError("a round trip failed");
            break;
        }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * state.range(0) * 2);
}

} // namespace

// The time of each iteration is that of its transport round only.
BENCHMARK(TransportRoundTrip)->Arg(16)->Arg(1000)->Arg(20000)->UseManualTime();
BENCHMARK(PlainTcpPingPong)->Arg(16)->Arg(1000)->Arg(20000)->UseRealTime();
