// What a workspace save and load cost: a tree of 50 nodes of 100 integer and
// text values (5,000 values) saved through the registry strategy (one batch,
// one hive rewrite) and loaded back, beside writing the same 5,000 values one
// by one with no key held open, where each write is a rewrite of its own.
#include <benchmark/benchmark.h>
#include <toolkit/ptn_strategy.h>
#include <win32/registry.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int kNodes = 50;
constexpr int kValues = 100;

// Machine and user roots of the run's own, removed at its end.
class Roots {
public:
    Roots()
    {
        char pattern[] = "/tmp/toolkit-tree-bench-XXXXXX";
        m_root = mkdtemp(pattern);
        setenv("VOG_MACHINE_ROOT", (m_root + "/machine").c_str(), 1);
        setenv("VOG_USER_ROOT", (m_root + "/user").c_str(), 1);
    }
    ~Roots()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

private:
    std::string m_root;
};

void Fill(SECPTNFactory& factory, SECPersistentTreeNode* root)
{
    for (int n = 0; n < kNodes; ++n) {
        SECPersistentTreeNode* node = factory.CreateNode(("Frame" + std::to_string(n)).c_str(), root);
        for (int v = 0; v < kValues; v += 2) {
            node->SetIntValue(("Width" + std::to_string(v)).c_str(), v * 7);
            node->SetStringValue(("Column" + std::to_string(v)).c_str(), "secBoardId.secCode");
        }
    }
}

void SaveTree(benchmark::State& state)
{
    Roots roots;
    SECPTNFactory factory;
    SECPersistentTreeNode* root = factory.CreateNode("Workspace");
    Fill(factory, root);
    SECPTNStrategyRegistry strategy("Software\\Bench\\Workspaces\\", HKEY_CURRENT_USER);
    for (auto _ : state)
        if (!root->Save(strategy))
            state.SkipWithError("save failed");
    state.SetItemsProcessed(state.iterations() * kNodes * kValues);
}
BENCHMARK(SaveTree)->Unit(benchmark::kMillisecond);

void LoadTree(benchmark::State& state)
{
    Roots roots;
    SECPTNFactory factory;
    SECPersistentTreeNode* root = factory.CreateNode("Workspace");
    Fill(factory, root);
    SECPTNStrategyRegistry strategy("Software\\Bench\\Workspaces\\", HKEY_CURRENT_USER);
    if (!root->Save(strategy))
        state.SkipWithError("save failed");
    for (auto _ : state) {
        SECPersistentTreeNode back("Workspace");
        if (!back.Load(strategy))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(back.GetChildCount());
    }
    state.SetItemsProcessed(state.iterations() * kNodes * kValues);
}
BENCHMARK(LoadTree)->Unit(benchmark::kMillisecond);

// Each value through a key opened and closed for it alone: the close of the
// hive's last open key writes the hive out, so every value is a rewrite.
void ValuesOneByOneOutsideABatch(benchmark::State& state)
{
    Roots roots;
    const std::string text = "secBoardId.secCode";
    for (auto _ : state) {
        for (int n = 0; n < kNodes; ++n) {
            std::string path = "Software\\Bench\\Loose\\Frame" + std::to_string(n);
            for (int v = 0; v < kValues; v += 2) {
                DWORD width = static_cast<DWORD>(v * 7);
                HKEY key = nullptr;
                RegCreateKey(HKEY_CURRENT_USER, path.c_str(), &key);
                RegSetValueEx(key, ("Width" + std::to_string(v)).c_str(), 0, REG_DWORD,
                              reinterpret_cast<const BYTE*>(&width), sizeof width);
                RegCloseKey(key);
                RegCreateKey(HKEY_CURRENT_USER, path.c_str(), &key);
                RegSetValueEx(key, ("Column" + std::to_string(v)).c_str(), 0, REG_SZ,
                              reinterpret_cast<const BYTE*>(text.c_str()), static_cast<DWORD>(text.size() + 1));
                RegCloseKey(key);
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kNodes * kValues);
}
BENCHMARK(ValuesOneByOneOutsideABatch)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
