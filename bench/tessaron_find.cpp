// The shared data-source control on a table of 100,000 trading accounts
// that the provider loaded from the test host at log-on: Find by key (each
// search from the first row to a key spread over the table, moving the
// shared current row) and Value reads of a field of the current row.
// Operations per second are the items per second.
#include "support/provider_bench.h"

#include <benchmark/benchmark.h>

#include <com/atl.h>
#include <com/classes.h>
#include <oledb/components.h>
#include <oledb/oledb.h>
#include <tessaron/tessaron.h>
#include <testhost/host.h>
#include <testhost/protocol_host.h>
#include <vogmsg/VOG.h>
#include <win32/registry.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr int kRows = 100000;

int AccountChoice() { return Vog::VogQueryRep::_desc.choicebyname("trdAccRep"); }

std::string Key(int i) { return "ACC" + std::to_string(i); }

// A host with the accounts, the provider logged on to it and one control on
// the table, made once for every benchmark of the program.
class Desk {
public:
    static Desk& Get()
    {
        static Desk desk;
        return desk;
    }
    ~Desk()
    {
        control_.Release();
        if (host_)
            host_->Stop();
        win32::RegistryFlushAll();
        CoUninitialize();
        std::filesystem::remove_all(root_);
    }
    ITessaron* Control() const { return control_; }
    const std::string& Failure() const { return failure_; }

private:
    Desk()
    {
        char pattern[] = "/tmp/tessaron-bench-XXXXXX";
        root_ = mkdtemp(pattern);
        setenv("VOG_MACHINE_ROOT", (root_ + "/machine").c_str(), 1);
        setenv("VOG_USER_ROOT", (root_ + "/user").c_str(), 1);
        setenv("WRELEVENTLOG", (root_ + "/wrel.eventlog").c_str(), 1);
        CoInitialize(nullptr);
        for (const char* module : {COMWREL_MODULE, VOGPROVIDER_MODULE, TESSARON_MODULE})
            if (com::RegisterServerModule(module) != S_OK) {
                failure_ = std::string("cannot register ") + module;
                return;
            }
        oledb::RegisterServiceComponents();
        benchprovider::SetLoadSettings("VogTrdAccRep");

        testhost::HostOptions options;
        options.log = [](testhost::LogLevel, const std::string&) {};
        host_ = std::make_unique<testhost::Host>(options);
        protocol_.Attach(*host_);
        host_->Start();
        auto stats = std::make_unique<Vog::VogQueryRep>();
        AsnType* s = stats->_getref("statsRep", true);
        static_cast<AsnOcts&>(*s->_getref("dummyKey", true)).ReSet("stats");
        protocol_.Put(Vog::VogQueryRep::statsRepCid, *s);
        for (int i = 0; i < kRows; ++i) {
            auto row = std::make_unique<Vog::VogQueryRep>();
            AsnType* body = row->_getref("trdAccRep", true);
            static_cast<AsnOcts&>(*body->_getref("trdAccId", true)).ReSet(Key(i).c_str());
            static_cast<AsnOcts&>(*body->_getref("firmId", true)).ReSet(i % 2 ? "FIRM1" : "FIRM2");
            static_cast<AsnOcts&>(*body->_getref("trdAccGrpId", true)).ReSet("GROUP");
            protocol_.Put(AccountChoice(), *row->value);
        }
        const std::string ini = root_ + "/client.ini";
        std::ofstream(ini) << "[WRELClient]\nService=" << host_->TcpPort()
                           << "\nPossibleHosts=127.0.0.1\nConnectTime=1\n";

        if (control_.CoCreateInstance(CLSID_Tessaron) != S_OK) {
            failure_ = "cannot create the control";
            return;
        }
        CComBSTR text(("Provider=Vog Data Provider;Prompt=NoPrompt;User ID=bench;Location=" + ini).c_str());
        if (control_->Connect(text) != S_OK || control_->put_Table(CComBSTR("VogTrdAccRep")) != S_OK) {
            failure_ = "cannot connect the control";
            return;
        }
        CComPtr<IUnknown> rowset;
        if (control_->get_Rowset(&rowset) != S_OK)
            failure_ = "cannot open the table";
    }

    std::string root_;
    testhost::HostProtocol protocol_;
    std::unique_ptr<testhost::Host> host_;
    CComPtr<ITessaron> control_;
    std::string failure_;
};

void TessaronFindByKey(benchmark::State& state)
{
    Desk& desk = Desk::Get();
    if (!desk.Failure().empty()) {
        state.SkipWithError(desk.Failure().c_str());
        return;
    }
    CComBSTR field("trdAccId");
    int i = 0;
    for (auto _ : state) {
        CComBSTR key(Key((i++ * 7919) % kRows).c_str());
        VARIANT_BOOL found = VARIANT_FALSE;
        if (desk.Control()->Find(field, key, VARIANT_FALSE, &found) != S_OK || !found) {
            state.SkipWithError("a key was not found");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void TessaronValue(benchmark::State& state)
{
    Desk& desk = Desk::Get();
    if (!desk.Failure().empty()) {
        state.SkipWithError(desk.Failure().c_str());
        return;
    }
    VARIANT_BOOL found = VARIANT_FALSE;
    desk.Control()->Find(CComBSTR("trdAccId"), CComBSTR(Key(kRows / 2).c_str()), VARIANT_FALSE, &found);
    CComBSTR field("firmId");
    for (auto _ : state) {
        BSTR value = nullptr;
        if (desk.Control()->get_Value(field, &value) != S_OK || !value) {
            state.SkipWithError("no value");
            break;
        }
        SysFreeString(value);
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(TessaronFindByKey)->Unit(benchmark::kMicrosecond);
BENCHMARK(TessaronValue)->Unit(benchmark::kMicrosecond);
