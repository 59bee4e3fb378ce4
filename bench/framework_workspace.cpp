// Opening a workspace of ten grid windows: logged in on the test host
// (in-process, loopback, the demo exchange with 200 orders), the user's
// workspace holds a table view of each of ten tables, each with its layout;
// the time runs from the open (the workspace manager reading the tree,
// remaking the documents, frames and views, each view opening its rowset
// and taking its layout) until every window shows its rows. Closing the
// desktop between the opens is outside the time.
#include "support/exchange_desk.h"

#include <benchmark/benchmark.h>

#include <mxe/app.h>
#include <mxe/dbdoc.h>
#include <mxe/dbview.h>
#include <mxe/mainframe.h>
#include <mxe/workspace.h>

#include <QApplication>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kOrders = 200;
const char* const kTables[] = {"VogOrderRep",    "VogFirmRep",   "VogUserRep",  "VogTrdAccRep", "VogSecRep",
                               "VogSecBoardRep", "VogMarketRep", "VogInstrRep", "VogBoardRep",  "VogPermissionRep"};

std::vector<CDBView*> TableViews(CMXEApp& app)
{
    std::vector<CDBView*> views;
    for (size_t t = 0; t < app.GetDocTemplateCount(); ++t)
        for (POSITION pos = app.GetDocTemplate(t)->GetFirstDocPosition(); pos;)
            if (CDBView* view = benchdesk::TableViewOf(app.GetDocTemplate(t)->GetNextDoc(pos)))
                views.push_back(view);
    return views;
}

bool AllShowRows(const std::vector<CDBView*>& views)
{
    for (CDBView* view : views)
        if (view->GetRowCount() == 0)
            return false;
    return true;
}

// The desktop emptied without saving it; FALSE when windows stay.
bool Close(CMXEApp& app, CWorkspaceManager& manager)
{
    app.CloseAllDocuments(FALSE);
    manager.SECWorkspaceManagerEx::CloseWorkspace();
    const bool closed = benchdesk::PumpUntil([&] { return TableViews(app).empty(); });
    // Widgets whose deletion waits for the event loop go now, as the
    // program's loop would take them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return closed;
}

void OpenAWorkspaceOfTenGridWindows(benchmark::State& state)
{
    benchdesk::ExchangeDesk& desk = benchdesk::ExchangeDesk::Get("framework_workspace", kOrders);
    if (!desk.Failure().empty()) {
        state.SkipWithError(desk.Failure().c_str());
        return;
    }
    std::unique_ptr<benchdesk::BenchApp> app = benchdesk::StartApp(desk.LogIn());
    if (!app) {
        state.SkipWithError("start-up failed");
        return;
    }
    app->m_pMainWnd->SendMessage(WM_COMMAND, ID_DATASOURCE_OPEN, 0);
    auto* manager = dynamic_cast<CWorkspaceManager*>(GetMainFrame()->m_pWorkspaceMgr);
    if (!app->Connected() || manager == nullptr) {
        state.SkipWithError("no log-in");
        return;
    }
    // A run after the first finds the workspace it saved reopened at log-in.
    Close(*app, *manager);
    for (const char* table : kTables)
        if (CDBView* view = benchdesk::TableViewOf(GetMainFrame()->OpenTableDocument(table)))
            view->SetFrozenCols(1);
    if (!benchdesk::PumpUntil([&] { return AllShowRows(TableViews(*app)); }) || !manager->SaveWorkspace("Ten")) {
        state.SkipWithError("the workspace could not be made");
        return;
    }
    size_t windows = 0;
    Close(*app, *manager);
    const auto widgetsBefore = QApplication::allWidgets().size();
    for (auto _ : state) {
        state.PauseTiming();
        if (!Close(*app, *manager)) {
            const std::string error = std::to_string(TableViews(*app).size()) + " windows stay open";
            state.SkipWithError(error.c_str());
            break;
        }
        state.ResumeTiming();

        const bool opened = manager->OpenWorkspace("Ten");
        std::vector<CDBView*> views = TableViews(*app);
        const bool shown =
            opened && views.size() == std::size(kTables) && benchdesk::PumpUntil([&] { return AllShowRows(views); });
        for (CDBView* view : views)
            view->UpdateWindow();

        if (!shown) {
            std::string empty;
            for (CDBView* view : views)
                if (view->GetRowCount() == 0)
                    empty += " " + std::string(view->GetDocument()->GetTitle().GetString());
            const std::string error = std::string(opened ? "opened, " : "not opened, ") + "of " +
                std::to_string(views.size()) + " windows, these show no rows:" + empty;
            state.SkipWithError(error.c_str());
            break;
        }
        windows = views.size();
    }
    state.counters["windows"] = static_cast<double>(windows);
    // Widgets the opens left behind once the desktop closed, per open.
    Close(*app, *manager);
    state.counters["widgets_left"] = static_cast<double>(QApplication::allWidgets().size() - widgetsBefore) /
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    benchdesk::EndApp(std::move(app));
}
BENCHMARK(OpenAWorkspaceOfTenGridWindows)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
