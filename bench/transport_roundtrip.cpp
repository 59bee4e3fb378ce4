// Request/reply round trips through the transport client against the test
// host on loopback, beside a plain TCP ping-pong of the same sizes in the
// same run: the second is the physical limit the first is measured against.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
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
        connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    ~PlainTcp()
    {
        close(socket_);
        echo_.join();
        close(listener_);
    }
    PlainTcp(const PlainTcp&) = delete;
    PlainTcp& operator=(const PlainTcp&) = delete;

    void RoundTrip()
    {
        send(socket_, buffer_.data(), size_, MSG_NOSIGNAL);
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
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) {
        WRELSend(h, 300, request.data(), static_cast<int>(size), 0, 1);
        WRELRecv(h, 5);
        int length = 0;
        WRELGetMessage(h, 0, nullptr, reply.data(), static_cast<int>(reply.size()), &length, nullptr);
        benchmark::DoNotOptimize(length);
    }
    const std::chrono::duration<double> transport = std::chrono::steady_clock::now() - begin;
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size) * 2);

    // The physical limit, measured in the same run over as many round trips.
    PlainTcp tcp(size);
    const auto tcpBegin = std::chrono::steady_clock::now();
    for (benchmark::IterationCount i = 0; i < state.iterations(); ++i)
        tcp.RoundTrip();
    const std::chrono::duration<double> plain = std::chrono::steady_clock::now() - tcpBegin;
    state.counters["of_plain_tcp"] = plain.count() / transport.count();
    WRELDisconnect(h);
    host.Stop();
    std::filesystem::remove_all(dir);
}

void PlainTcpPingPong(benchmark::State& state)
{
    PlainTcp tcp(static_cast<size_t>(state.range(0)));
    for (auto _ : state)
        tcp.RoundTrip();
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * state.range(0) * 2);
}

} // namespace

BENCHMARK(TransportRoundTrip)->Arg(16)->Arg(1000)->Arg(20000)->UseRealTime();
BENCHMARK(PlainTcpPingPong)->Arg(16)->Arg(1000)->Arg(20000)->UseRealTime();

BENCHMARK_MAIN();
