// A permanent table loaded by the data provider from the test host on
// loopback: request pages, decode every reply row and place it in the
// key-sorted table (merging rows whose key is already there), at log-on.
// One rate: rows per second from the start of the log-on to the last row
// stored. Beside it, in the same iterations, the host serving the same pages
// in-process with no client at all, timed the same way: the rate the
// provider's load is measured against.
#include "datatable.h"
#include "tablemgr.h"
#include "support/provider_bench.h"

#include <benchmark/benchmark.h>

#include <com/classes.h>
#include <testhost/host.h>
#include <testhost/protocol_host.h>
#include <vogmsg/asnbuffer.h>
#include <win32/registry.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

int AccountChoice() { return Vog::VogQueryRep::_desc.choicebyname("trdAccRep"); }

std::unique_ptr<Vog::VogQueryRep> Account(int i)
{
    auto row = std::make_unique<Vog::VogQueryRep>();
    AsnType* body = row->_getref("trdAccRep", true);
    // Keys arrive out of order, so the table's inserts are not all appends.
    const int key = (i * 7919) % 100000;
    static_cast<AsnOcts&>(*body->_getref("trdAccId", true)).ReSet(("ACC" + std::to_string(key)).c_str());
    static_cast<AsnOcts&>(*body->_getref("firmId", true)).ReSet("FIRM1");
    static_cast<AsnOcts&>(*body->_getref("trdAccGrpId", true)).ReSet("GROUP");
    return row;
}

// The host's pages for one full read of the table, answered in-process;
// -1 when a reply row does not decode.
int64_t ServeAll(testhost::HostProtocol& protocol)
{
    testhost::SessionInfo session;
    session.id = 1;
    session.loggedOn = true;
    Vog::VogQueryReq request;
    request.userId = "bench";
    AsnType* body = request._getref("upQueryMsg", true)->_getref("trdAccReq", true);
    body->_getref("seqContext", true);
    int64_t rows = 0;
    for (;;) {
        unsigned length = 0;
        const char* bytes = Vog::AsnBuffer::Encode(request, length);
        const std::string encoded(bytes, length);
        testhost::IncomingMessage message;
        message.type = static_cast<uint16_t>(AccountChoice());
        message.data = std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(encoded.data()), encoded.size());
        ++session.lastSequence;
        message.packetSequence = session.lastSequence;
        const testhost::Replies replies = protocol.Handle(session, message);
        int64_t page = 0;
        const testhost::Reply* last = nullptr;
        for (const testhost::Reply& r : replies)
            if (r.type == AccountChoice()) {
                ++page;
                last = &r;
            }
        if (page == 0)
            return rows;
        rows += page;
        Vog::VogQueryRep row;
        if (!Vog::AsnBuffer::Decode(reinterpret_cast<const char*>(last->data.data()),
                                    static_cast<unsigned>(last->data.size()), row) ||
            !row.value || !row.value->_getref("seqContext", false))
            return -1;
        static_cast<Vog::AsnSequenceContext&>(*body->_getref("seqContext", true)) =
            static_cast<const Vog::AsnSequenceContext&>(*row.value->_getref("seqContext", false));
    }
}

void ProviderTableLoad(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    char pattern[] = "/tmp/provider-bench-XXXXXX";
    const std::string root = mkdtemp(pattern);
    setenv("VOG_MACHINE_ROOT", (root + "/machine").c_str(), 1);
    setenv("VOG_USER_ROOT", (root + "/user").c_str(), 1);
    setenv("WRELEVENTLOG", (root + "/wrel.eventlog").c_str(), 1);
    CoInitialize(nullptr);
    if (com::RegisterServerModule(COMWREL_MODULE) != S_OK) {
        state.SkipWithError("cannot register the transport object");
        return;
    }
    benchprovider::SetLoadSettings("VogTrdAccRep");

    testhost::HostOptions options;
    options.log = [](testhost::LogLevel, const std::string&) {};
    testhost::Host host(options);
    testhost::HostProtocol protocol;
    protocol.Attach(host);
    host.Start();
    {
        auto stats = std::make_unique<Vog::VogQueryRep>();
        AsnType* s = stats->_getref("statsRep", true);
        static_cast<AsnOcts&>(*s->_getref("dummyKey", true)).ReSet("stats");
        protocol.Put(Vog::VogQueryRep::statsRepCid, *s);
    }
    for (int i = 0; i < rows; ++i)
        protocol.Put(AccountChoice(), *Account(i)->value);
    const std::string ini = root + "/client.ini";
    std::ofstream(ini) << "[WRELClient]\nService=" << host.TcpPort() << "\nPossibleHosts=127.0.0.1\nConnectTime=1\n";

    const int64_t size = static_cast<int64_t>(protocol.Size(AccountChoice()));
    double loadSeconds = 0;
    double hostSeconds = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        vogprovider::CTableMgr mgr;
        if (mgr.CreateWrel() != S_OK || mgr.Logon("bench", "", ini) != S_OK) {
            state.SkipWithError("cannot log on to the test host");
            break;
        }
        const HRESULT hr = mgr.Connect();
        const double load = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        auto* meta = static_cast<vogprovider::CDataTableMeta*>(mgr.FindTable("VogTrdAccRep"));
        if (FAILED(hr) || !meta || !meta->SharedTable() ||
            static_cast<int64_t>(meta->SharedTable()->GetRowCount()) != size) {
            state.SkipWithError("the table did not load whole");
            break;
        }
        state.SetIterationTime(load);
        loadSeconds += load;

        const auto hostBegin = std::chrono::steady_clock::now();
        const int64_t served = ServeAll(protocol);
        hostSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - hostBegin).count();
        if (served != size) {
            state.SkipWithError("the host did not serve the table whole");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * size);
    if (loadSeconds > 0 && hostSeconds > 0) {
        state.counters["host_rows_per_s"] =
            benchmark::Counter(static_cast<double>(state.iterations() * size) / hostSeconds);
        state.counters["of_host_rate"] = hostSeconds / loadSeconds;
    }
    host.Stop();
    win32::RegistryFlushAll();
    CoUninitialize();
    std::filesystem::remove_all(root);
}

} // namespace

// Each iteration's time is its provider load alone: items_per_second is the
// provider's rate from log-on to the last row stored.
BENCHMARK(ProviderTableLoad)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseManualTime();
