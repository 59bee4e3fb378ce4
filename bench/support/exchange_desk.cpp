/*
 * Sets up a test host with demo data and extra orders, and starts, pumps and ends a framework
 * application against it. ExchangeDesk yields the log-in string, StartApp hands it to the
 * application, and PumpUntil keeps events running while a benchmark waits. EndApp takes over the
 * application and destroys it on return.
 */
#include "exchange_desk.h"

#include "offscreen_desk.h"
#include "quiet_host.h"

#include <mxe/dbview.h>
#include <mxe/mainframe.h>

#include <QApplication>
#include <com/classes.h>
#include <oledb/components.h>
#include <testhost/demo.h>
#include <win32/message.h>
#include <win32/registry.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace benchdesk {

std::unique_ptr<BenchApp> StartApp(const std::string& login)
{
    auto app = std::make_unique<BenchApp>(login);
    app->SetCommandLineArguments({"/nologo"});
    if (!app->InitInstance())
        return nullptr;
    MSG msg{};
    // The data source command is taken off the queue like the rest but not dispatched, so no
    // log-in happens here. A later DoDatasourceOpen(nullptr) falls back to the stored string.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        if (!(msg.message == WM_COMMAND && msg.wParam == ID_DATASOURCE_OPEN))
            DispatchMessageA(&msg);
    return app;
}

void EndApp(std::unique_ptr<BenchApp> app)
{
    app->DoDatasourceClose();
    app->m_pMainWnd->DestroyWindow();
    app->m_pMainWnd = nullptr;
    MSG msg{};
    // WM_QUIT is removed and ends the drain without being dispatched, so it cannot stop a later
    // loop on this thread.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) && msg.message != WM_QUIT)
        DispatchMessageA(&msg);
    app->ExitInstance();
}

bool PumpUntil(const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The condition is tested first, so a true one returns without running any events. The
    // deadline is checked only between passes, and a slow handler can overrun it.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

CDBView* TableViewOf(CDocument* doc)
{
    if (doc == nullptr)
        return nullptr;
    POSITION pos = doc->GetFirstViewPosition();
    return pos ? dynamic_cast<CDBView*>(doc->GetNextView(pos)) : nullptr;
}

ExchangeDesk& ExchangeDesk::Get(const char* program, int orders)
{
    // Built on the first call only; later arguments are ignored, and a desk that failed stays
    // failed.
    static ExchangeDesk desk(program, orders);
    return desk;
}

ExchangeDesk::~ExchangeDesk()
{
    if (host_)
        host_->Stop();
    win32::RegistryFlushAll();
    std::filesystem::remove_all(root_);
}

ExchangeDesk::ExchangeDesk(const char* program, int orders)
{
    root_ = MakeRegistryRoots((std::string(program) + "-bench").c_str());
    setenv("WRELEVENTLOG", (root_ + "/wrel.eventlog").c_str(), 1);
    OffscreenApplication(program);
    CoInitialize(nullptr);
    for (const char* module : {COMWREL_MODULE, VOGPROVIDER_MODULE, TESSARON_MODULE})
        if (com::RegisterServerModule(module) != S_OK) {
            failure_ = std::string("cannot register ") + module;
            return;
        }
    oledb::RegisterServiceComponents();

    host_ = benchdesk::StartQuietHost(protocol_);
    testhost::LoadExchangeFolder(protocol_, TESTHOST_DATA_DIR);
    std::ostringstream rows;
    // Order 3, for example, becomes B3 with speed index 3 and balance 103.
    for (int i = 0; i < orders; ++i)
        rows << "VogOrderRep orderId.orderNo=B" << i << " orderId.speedIndex=" << i
             << " dynamics.orderStatus=open dynamics.balance=" << 100 + i << "\n";
    std::istringstream in(rows.str());
    testhost::LoadExchangeText(protocol_, in, "orders");

    const std::string ini = root_ + "/client.ini";
    std::ofstream(ini) << "[WRELClient]\nService=" << host_->TcpPort() << "\nPossibleHosts=127.0.0.1\nConnectTime=1\n";
    // The lookup must follow the loading of the folder. Without the user, login_ stays empty.
    const auto user = protocol_.User("TRADER1");
    if (!user) {
        failure_ = "the demo exchange has no TRADER1";
        return;
    }
    login_ = "Provider=Vog Data Provider;Prompt=NoPrompt;User ID=TRADER1;Password=" + user->passwordDigest +
        ";Location=" + ini;
}

} // namespace benchdesk
