// Log-in to the first table shown, the road of a table end to end: the
// log-in command (25001) opens the provider on the test host (in-process,
// loopback, the demo exchange with 200 orders), the provider logs on and
// loads its permanent tables, the main frame lists the tables; then the
// main frame opens "VogOrderRep", whose table view opens its rowset, and
// the time ends when its first rows are painted. Start-up before the
// log-in and the log-out after it are outside the time.
#include "support/offscreen_desk.h"

#include <benchmark/benchmark.h>

#include <mxe/app.h>
#include <mxe/dbview.h>
#include <mxe/mainframe.h>

#include <QApplication>
#include <com/classes.h>
#include <oledb/components.h>
#include <testhost/demo.h>
#include <testhost/host.h>
#include <testhost/protocol_host.h>
#include <win32/message.h>
#include <win32/registry.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

namespace {

constexpr int kOrders = 200;

class BenchApp : public CMXEApp {
public:
    explicit BenchApp(std::string text) : CMXEApp("MXE Bench"), m_text(std::move(text)) {}
    BOOL CheckComponentVersions() override { return TRUE; }
    void DoDatasourceOpen(const char* text) override { CMXEApp::DoDatasourceOpen(text ? text : m_text.c_str()); }

private:
    std::string m_text;
};

// The process's offscreen application, registry roots, registered servers
// and the test host with the demo exchange, made once.
class Desk {
public:
    static Desk& Get()
    {
        static Desk desk;
        return desk;
    }
    ~Desk()
    {
        if (host_)
            host_->Stop();
        win32::RegistryFlushAll();
        std::filesystem::remove_all(root_);
    }
    const std::string& Failure() const { return failure_; }
    const std::string& LogIn() const { return login_; }

private:
    Desk()
    {
        root_ = benchdesk::MakeRegistryRoots("first-table-bench");
        setenv("WRELEVENTLOG", (root_ + "/wrel.eventlog").c_str(), 1);
        benchdesk::OffscreenApplication("framework_first_table");
        CoInitialize(nullptr);
        for (const char* module : {COMWREL_MODULE, VOGPROVIDER_MODULE, TESSARON_MODULE})
            if (com::RegisterServerModule(module) != S_OK) {
                failure_ = std::string("cannot register ") + module;
                return;
            }
        oledb::RegisterServiceComponents();

        testhost::HostOptions options;
        options.log = [](testhost::LogLevel, const std::string&) {};
        host_ = std::make_unique<testhost::Host>(options);
        protocol_.Attach(*host_);
        host_->Start();
        testhost::LoadExchangeFolder(protocol_, TESTHOST_DATA_DIR);
        std::ostringstream orders;
        for (int i = 0; i < kOrders; ++i)
            orders << "VogOrderRep orderId.orderNo=B" << i << " orderId.speedIndex=" << i
                   << " dynamics.orderStatus=open dynamics.balance=" << 100 + i << "\n";
        std::istringstream in(orders.str());
        testhost::LoadExchangeText(protocol_, in, "orders");

        const std::string ini = root_ + "/client.ini";
        std::ofstream(ini) << "[WRELClient]\nService=" << host_->TcpPort()
                           << "\nPossibleHosts=127.0.0.1\nConnectTime=1\n";
        const auto user = protocol_.User("TRADER1");
        if (!user) {
            failure_ = "the demo exchange has no TRADER1";
            return;
        }
        login_ = "Provider=Vog Data Provider;Prompt=NoPrompt;User ID=TRADER1;Password=" + user->passwordDigest +
            ";Location=" + ini;
    }

    std::string root_;
    std::string failure_;
    std::string login_;
    testhost::HostProtocol protocol_;
    std::unique_ptr<testhost::Host> host_;
};

// Runs the loop until done, at most ten seconds.
bool PumpUntil(const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

CDBView* ViewOf(CDocument* doc)
{
    if (doc == nullptr)
        return nullptr;
    POSITION pos = doc->GetFirstViewPosition();
    return dynamic_cast<CDBView*>(doc->GetNextView(pos));
}

void LogInToTheFirstTableShown(benchmark::State& state)
{
    Desk& desk = Desk::Get();
    if (!desk.Failure().empty()) {
        state.SkipWithError(desk.Failure().c_str());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto app = std::make_unique<BenchApp>(desk.LogIn());
        app->SetCommandLineArguments({"/nologo"});
        if (!app->InitInstance()) {
            state.SkipWithError("start-up failed");
            break;
        }
        // The log-in that start-up posts is the one timed.
        MSG msg{};
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            if (!(msg.message == WM_COMMAND && msg.wParam == ID_DATASOURCE_OPEN))
                DispatchMessageA(&msg);
        state.ResumeTiming();

        app->m_pMainWnd->SendMessage(WM_COMMAND, ID_DATASOURCE_OPEN, 0);
        CDBView* view = app->Connected() ? ViewOf(GetMainFrame()->OpenTableDocument("VogOrderRep")) : nullptr;
        const bool shown = view && PumpUntil([&] { return view->GetRowCount() > 0; });
        if (shown)
            view->UpdateWindow();

        state.PauseTiming();
        if (!shown) {
            state.SkipWithError("no rows were shown");
            break;
        }
        state.counters["rows"] = static_cast<double>(view->GetRowCount());
        app->DoDatasourceClose();
        app->m_pMainWnd->DestroyWindow();
        app->m_pMainWnd = nullptr;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) && msg.message != WM_QUIT)
            DispatchMessageA(&msg);
        app->ExitInstance();
        app.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(LogInToTheFirstTableShown)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
