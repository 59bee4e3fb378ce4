// What the framework's start-up costs until it posts the log-in: OLE, the
// registry quota test (a thousand values written and removed), the grid kit,
// the shared data-source control, the templates, the main frame and its
// workspace manager, the command line and the main window shown. The user's
// registry holds 200 stored workspaces of 20 documents each, as a desk that
// has worked for years has, so every rewrite of the hive is a large one.
#include "support/offscreen_desk.h"

#include <benchmark/benchmark.h>

#include <mxe/app.h>
#include <mxe/mainframe.h>

#include <QApplication>
#include <com/classes.h>
#include <oledb/components.h>
#include <win32/message.h>
#include <win32/registry.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr int kWorkspaces = 200;
constexpr int kDocuments = 20;

class BenchApp : public CMXEApp {
public:
    BenchApp() : CMXEApp("MXE Bench") {}
    BOOL CheckComponentVersions() override { return TRUE; }
};

// The process's offscreen application, registry roots and the control's
// registration, made once.
class Desk {
public:
    static Desk& Get()
    {
        static Desk desk;
        return desk;
    }
    ~Desk()
    {
        win32::RegistryFlushAll();
        std::filesystem::remove_all(root_);
    }
    const std::string& Failure() const { return failure_; }

private:
    Desk()
    {
        root_ = benchdesk::MakeRegistryRoots("framework-bench");
        benchdesk::OffscreenApplication("framework_startup");
        CoInitialize(nullptr);
        if (com::RegisterServerModule(TESSARON_MODULE) != S_OK) {
            failure_ = "cannot register the shared data-source control";
            return;
        }
        oledb::RegisterServiceComponents();
        FillWorkspaces();
    }

    // The stored workspaces, in the shape the workspace manager writes them.
    void FillWorkspaces()
    {
        win32::RegistryBatch batch;
        const std::string base = "Software\\Marrowfield\\MXE Bench\\Workspaces\\";
        for (int w = 0; w < kWorkspaces; ++w)
            for (int d = 0; d < kDocuments; ++d) {
                std::string key = base + "Desk" + std::to_string(w) + "\\ChildFrames\\Document" + std::to_string(d);
                HKEY handle = nullptr;
                if (RegCreateKey(HKEY_CURRENT_USER, key.c_str(), &handle) != ERROR_SUCCESS) {
                    failure_ = "cannot fill the workspaces";
                    return;
                }
                const std::string path = "VogOrderRep";
                RegSetValueEx(handle, "PathName", 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                              static_cast<DWORD>(path.size() + 1));
                DWORD tmpl = 129;
                RegSetValueEx(handle, "Template", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&tmpl), sizeof tmpl);
                RegCloseKey(handle);
            }
        if (batch.Commit() != ERROR_SUCCESS)
            failure_ = "cannot write the workspaces";
    }

    std::string root_;
    std::string failure_;
};

void StartUpToTheLogIn(benchmark::State& state)
{
    Desk& desk = Desk::Get();
    if (!desk.Failure().empty()) {
        state.SkipWithError(desk.Failure().c_str());
        return;
    }
    const unsigned long rewrites = win32::RegistryFileRewrites();
    for (auto _ : state) {
        auto app = std::make_unique<BenchApp>();
        app->SetCommandLineArguments({"/nologo"});
        if (!app->InitInstance()) {
            state.SkipWithError("start-up failed");
            break;
        }
        state.PauseTiming();
        MSG msg{};
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {}
        app->m_pMainWnd->DestroyWindow();
        app->m_pMainWnd = nullptr;
        app->ExitInstance();
        app.reset();
        state.ResumeTiming();
    }
    state.counters["hive rewrites"] = benchmark::Counter(static_cast<double>(win32::RegistryFileRewrites() - rewrites),
                                                         benchmark::Counter::kAvgIterations);
}
BENCHMARK(StartUpToTheLogIn)->Unit(benchmark::kMillisecond);

} // namespace
