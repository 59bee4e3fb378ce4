// Any file content: the file strategy either reads a tree within its bounds
// or refuses the file, and a refused file leaves the node as it was.
#include <toolkit/ptn_strategy.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = "/tmp/ptn_file_fuzz." + std::to_string(::getpid());
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    // An empty input may come without a buffer, which fwrite must not get.
    if (size > 0)
        std::fwrite(data, 1, size, file);
    std::fclose(file);
    SECPTNStrategyFile strategy(path.c_str());
    SECPersistentTreeNode node("Tree");
    node.SetIntValue("Before", 1);
    bool refused = !node.Load(strategy);
    std::remove(path.c_str());
    if (refused && (node.GetIntValue("Before", 0) != 1 || node.GetChildCount() != 0))
        std::abort();
    return 0;
}
