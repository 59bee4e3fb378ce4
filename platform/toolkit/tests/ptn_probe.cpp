// A process of its own for the storage tests: writes, reads or keeps
// rewriting a tree in the registry, so that a test can read what another
// process wrote, kill a writer in the middle of a save, or read as a user
// without write permission. Roots come from the environment, as in a program.
//
//   ptn_probe [--as-nobody] write HKCU|HKLM <key>     the grid library's shapes under "Grid"
//   ptn_probe [--as-nobody] dump HKCU|HKLM <key>      prints "Grid" as read, or the error
//   ptn_probe [--as-nobody] open HKCU|HKLM <key>      opens the key as the option pages do
//   ptn_probe rewrite HKCU|HKLM <key>                 saves generation 1, 2, ... until killed,
//                                                     printing "saved <n>" after each
#include <toolkit/ptn_strategy.h>
#include <toolkit/registry_key.h>

#include "tree_shapes.h"

#include <win32/error.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: ptn_probe [--as-nobody] write|dump|open|rewrite HKCU|HKLM <key>\n");
    return 2;
}

// The shape the rewrite test checks: every value of every node holds the generation.
void FillGeneration(SECPTNFactory& factory, SECPersistentTreeNode* root, int generation)
{
    root->SetIntValue("Generation", generation);
    for (int n = 0; n < toolkit_test::kGenerationNodes; ++n) {
        SECPersistentTreeNode* node = factory.CreateNode(("Node" + std::to_string(n)).c_str(), root);
        for (int v = 0; v < toolkit_test::kGenerationValues; ++v)
            node->SetIntValue(("Value" + std::to_string(v)).c_str(), generation);
    }
}

} // namespace

int main(int argc, char** argv)
{
    int first = 1;
    if (argc > 1 && std::strcmp(argv[1], "--as-nobody") == 0) {
        // Root may write anywhere, so a read-only tree is read by nobody.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            return 5;
        first = 2;
    }
    if (argc != first + 3)
        return Usage();
    std::string command = argv[first];
    std::string hive = argv[first + 1];
    const char* key = argv[first + 2];
    HKEY root = hive == "HKLM" ? HKEY_LOCAL_MACHINE : hive == "HKCU" ? HKEY_CURRENT_USER : nullptr;
    if (!root)
        return Usage();

    SECPTNStrategyRegistry strategy(key, root);
    if (command == "write") {
        SECPTNFactory factory;
        SECPersistentTreeNode* grid = factory.CreateNode("Grid");
        toolkit_test::AddGridShapes(factory, grid);
        if (!grid->Save(strategy)) {
            std::printf("error %u\n", GetLastError());
            return 3;
        }
        return 0;
    }
    if (command == "dump") {
        SECPersistentTreeNode grid("Grid");
        if (!grid.Load(strategy)) {
            std::printf("error %u\n", GetLastError());
            return 3;
        }
        std::fputs(toolkit_test::Dump(grid).c_str(), stdout);
        return 0;
    }
    if (command == "open") {
        SECRegistry registry;
        if (!registry.Connect(root) || !registry.Open(key, TRUE)) {
            std::printf("error %u\n", GetLastError());
            return 3;
        }
        std::printf("read-only %d\n", registry.IsReadOnly() ? 1 : 0);
        std::printf("write %s\n", registry.SetDWORDValue("Probe", 1) ? "done" : "refused");
        return 0;
    }
    if (command == "rewrite") {
        std::setvbuf(stdout, nullptr, _IONBF, 0);
        for (int generation = 1;; ++generation) {
            SECPTNFactory factory;
            SECPersistentTreeNode* tree = factory.CreateNode("Big");
            FillGeneration(factory, tree, generation);
            if (!tree->Save(strategy)) {
                std::printf("error %u\n", GetLastError());
                return 3;
            }
            std::printf("saved %d\n", generation);
        }
    }
    return Usage();
}
