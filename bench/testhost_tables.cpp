// Rows per second the test host serves to one client loading a table of
// 100,000 firms: requests carrying the last row's sequence context, each
// answered with a page of rows and the end-of-reply message, until a page
// brings none. The client only counts the rows and reads each page's last
// sequence context, so the figure is the host's and the transport's.
#include <benchmark/benchmark.h>
#include <testhost/host.h>
#include <testhost/protocol_host.h>
#include <testhost/protocol_values.h>
#include <vogmsg/asnbuffer.h>
#include <wrel/wrel.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

constexpr std::int32_t kFirms = 266;
constexpr int kRows = 100000;

// Answers -1 for message type 192 and 0 for any other type; the contents of the message play no
// part.
int AcceptLogon(int16_t type, const void*, int, uint32_t) { return type == 192 ? -1 : 0; }

// The table is filled and the client logged on before the timed loop, so that only the paging is
// measured. The benchmark's argument is the page size: at 100 rows a page, a full load takes 1,000
// filled pages and one more request that brings no row.
void BM_TableLoad(benchmark::State& state)
{
    testhost::HostOptions options;
    options.log = [](testhost::LogLevel, const std::string&) {};
    testhost::Host host(options);
    testhost::HostProtocol protocol;
    protocol.SetPageSize(static_cast<std::size_t>(state.range(0)));
    for (int i = 0; i < kRows; ++i) {
        auto row = protocol.NewRow(kFirms);
        char id[16];
        // Row 42 gets "F000042"; the last row, 99999, still has six digits, so the ids sort in row
        // order.
        std::snprintf(id, sizeof id, "F%06d", i);
        testhost::proto::SetText(*row, "firmId", id);
        testhost::proto::SetText(*row, "statics.firmName", std::string("Firm ") + id);
        testhost::proto::SetText(*row, "statics.clearingCode", "CLR");
        protocol.Put(kFirms, *row);
    }
    protocol.Attach(host);
    host.Start();

    std::string pattern = (std::filesystem::temp_directory_path() / "testhost-bench-XXXXXX").string();
    const std::filesystem::path dir = mkdtemp(pattern.data());
    // The roots and the event log point into the run's own directory, and are set before the first
    // client call.
    setenv("VOG_MACHINE_ROOT", (dir / "machine").c_str(), 1);
    setenv("VOG_USER_ROOT", (dir / "user").c_str(), 1);
    setenv("WRELEVENTLOG", (dir / "wrel.eventlog").c_str(), 1);
    const std::string ini = (dir / "client.ini").string();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before WRELCreate is given its path.
    std::ofstream(ini) << "[WRELClient]\nService=" << host.TcpPort() << "\nPossibleHosts=127.0.0.1\nReceiveTimeout=5\n";
    WRELHandle h = nullptr;
    std::string logon = "bench";
    // Blanks pad the logon data to 76 bytes: five letters and 71 blanks.
    logon.resize(76, ' ');
    if (WRELCreate(&h, ini.c_str(), nullptr, nullptr) != 0 ||
        WRELSetLogonMessage(h, 129, logon.data(), static_cast<int>(logon.size()), 1, AcceptLogon) != 0 ||
        WRELConnect(h) != 0) {
        state.SkipWithError("the client cannot log on");
        return;
    }

    std::int64_t served = 0;
    for (auto _ : state) {
        Vog::VogQueryReq request;
        request.userId = "bench";
        request.upQueryMsg = new Vog::VogQueryReqChoice;
        AsnType* body = request.upQueryMsg->_getref("firmReq", true);
        // Creates the sequence context once per load; the paging loop then overwrites its number
        // in the same request.
        body->_getref("seqContext", true);
        for (;;) {
            unsigned length = 0;
            const char* octets = Vog::AsnBuffer::Encode(request, length);
            if (WRELSend(h, kFirms, octets, static_cast<int>(length), 0, 1) != 0 || WRELRecv(h, 5) != 0) {
                state.SkipWithError("a request went unanswered");
                break;
            }
            int count = 0;
            WRELNumMessages(h, &count);
            // The end-of-reply message counts too, so a count of 1 means a page without rows and
            // ends the load.
            if (count <= 1)
                break;
            served += count - 1;
            int type = 0, size = 0;
            const void* data = nullptr;
            uint32_t value = 0;
            Vog::VogQueryRep last;
            // The end-of-reply message is the last one, at count - 1, so the last row is at count
            // - 2: index 99 of 101 messages.
            if (WRELMessage(h, count - 2, &type, &data, &size, &value) != 0 ||
                !Vog::AsnBuffer::Decode(static_cast<const char*>(data), static_cast<unsigned>(size), last) ||
                !last.value) {
                state.SkipWithError("a reply row did not decode");
                break;
            }
            const auto seq = testhost::proto::Int(*last.value, "seqContext.seqNum");
            // The next request continues after this row; without the update the same page would
            // come again.
            testhost::proto::SetInt(*body, "seqContext.seqNum", seq.value_or(0));
        }
    }
    state.SetItemsProcessed(served);
    state.counters["rows"] = benchmark::Counter(static_cast<double>(served), benchmark::Counter::kIsRate);
    WRELDisconnect(h);
    host.Stop();
    std::filesystem::remove_all(dir);
}

// Wall-clock time is used because the client spends much of a load waiting for replies, which its
// own CPU time would not show.
BENCHMARK(BM_TableLoad)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
