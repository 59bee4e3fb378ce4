// What the benchmarks of the framework stand on: the offscreen application,
// private registry roots, the transport's, the provider's and the shared
// control's servers registered, and the test host serving the demo
// exchange with a number of open orders of its own, made once per process.
#pragma once

#include <mxe/app.h>

#include <testhost/host.h>
#include <testhost/protocol_host.h>

#include <functional>
#include <memory>
#include <string>

class CDBView;

namespace benchdesk {

// The program's application as far as the benchmarks need it: its log-in
// hands the framework the desk's initialisation string.
class BenchApp : public CMXEApp {
public:
    explicit BenchApp(std::string text) : CMXEApp("MXE Bench"), m_text(std::move(text)) {}
    BOOL CheckComponentVersions() override { return TRUE; }
    void DoDatasourceOpen(const char* text) override { CMXEApp::DoDatasourceOpen(text ? text : m_text.c_str()); }

private:
    std::string m_text;
};

// Started, with the log-in that start-up posts still waiting in the queue;
// null when start-up failed.
std::unique_ptr<BenchApp> StartApp(const std::string& login);
// Logged out, its main window gone and ended, as the platform ends it.
void EndApp(std::unique_ptr<BenchApp> app);
// Runs the loop until done, at most ten seconds.
bool PumpUntil(const std::function<bool()>& done);
// The document's first view when it is a table view.
CDBView* TableViewOf(CDocument* doc);

class ExchangeDesk {
public:
    // The process's desk; the orders of the first call count.
    static ExchangeDesk& Get(const char* program, int orders);
    ~ExchangeDesk();
    ExchangeDesk(const ExchangeDesk&) = delete;
    ExchangeDesk& operator=(const ExchangeDesk&) = delete;

    // Why the desk could not be set up; empty when it stands.
    const std::string& Failure() const { return failure_; }
    // The initialisation string that logs TRADER1 on to the host.
    const std::string& LogIn() const { return login_; }

private:
    ExchangeDesk(const char* program, int orders);

    std::string root_;
    std::string failure_;
    std::string login_;
    testhost::HostProtocol protocol_;
    std::unique_ptr<testhost::Host> host_;
};

} // namespace benchdesk
