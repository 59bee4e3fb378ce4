// Feeds arbitrary bytes to the operator client's reading of its reply: the
// input is what an application server left in the first reply buffer of
// client slot 0 of an otherwise sound server block. A reply read is the
// first message as it stands in the buffer; one without messages leaves
// the outputs as they were.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <wrel/server.h>

#include "fuzz_client.h"
#include "server_block.h"

namespace {

using namespace wrelsrv;

constexpr int kReplyBytes = 30000;

PluginsContext* Plugins()
{
    static PluginsContext* plugins = MakeFuzzPlugins("wreloperatorfuzz", PLUGIN_CLIENT);
    return plugins;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (Plugins() == nullptr)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kReplyBytes)
        return 0;
    static std::vector<uint8_t> block(ServerBlock::SizeFor(1, 64, kReplyBytes, 1));
    std::memset(block.data(), 0, block.size());
    const int32_t counts[] = {1, 64, kReplyBytes, 1};
    std::memcpy(block.data() + kClients, counts, sizeof counts);
    ServerBlock b;
    if (!b.Attach(block.data(), block.size()))
        std::abort();
    if (size > 0)
        std::memcpy(b.Reply(0), data, size);
    static char buffer[30000];
    for (char* out : {buffer, static_cast<char*>(nullptr)}) {
        int type = -1000000, length = -1000000;
        const int result = ReadOperatorReply(b, Plugins(), &type, out, &length);
        if (result != 0)
            continue;
        const uint8_t* reply = b.Reply(0);
        const bool hasMessage = reply[12] != 0 || reply[13] != 0;
        if (!hasMessage) {
            if (type != -1000000 || length != -1000000)
                std::abort();
            continue;
        }
        constexpr int kHeaders = WREL_PKTHDR_SIZE + WREL_MSGHDR_SIZE;
        if (length < 0 || kHeaders + length > kReplyBytes ||
            (out != nullptr && std::memcmp(out, reply + kHeaders, static_cast<size_t>(length)) != 0))
            std::abort();
    }
    return 0;
}
