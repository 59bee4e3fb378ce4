// Feeds arbitrary bytes to the client's connection set-up as if the host had
// sent them: the connect information, the answers of the plug-in
// negotiation and the log-on reply, read in that order from one stream.
// Built twice: without plug-ins, and with the masking plug-in loaded.
#include <cstdint>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <wrel/wrel.h>

#include "client.h"
#include "fuzz_client.h"

namespace {

int AcceptAny(int16_t, const void*, int, uint32_t) { return 0; }

WRELHandle Handle()
{
    static WRELHandle handle = [] {
        // WindowSize 0: the host's window is adopted, so its bound is read too.
        std::string text =
            "[WRELClient]\nService=5555\nPacketTimeout=1\nReceiveTimeout=1\nCharacterTimeout=1\nWindowSize=0\n";
#ifdef WRELMASK_LIBRARY
        // With the masking plug-in loaded, its negotiation reads the plug-in
        // packet's messages and its receive step unmasks the log-on reply.
        text += "[WRELClient_plugins]\nmask=" WRELMASK_LIBRARY ",Initialise\n";
#endif
        WRELHandle h = MakeFuzzClient("wrelsetupfuzz", text);
        const std::string logon(76, 'x');
        if (h != nullptr)
            WRELSetLogonMessage(h, 129, logon.data(), static_cast<int>(logon.size()), 7, AcceptAny);
        return h;
    }();
    return handle;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Handle();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WRELHandle h = Handle();
    if (h == nullptr || size > 200000)
        return 0;
    const int peer = ConnectToInput(*h, data, size);
    if (peer < 0)
        return 0;
    SetUpConnection(*h);
    close(peer);
    CloseTcp(*h);
    WRELSetOption(h, WREL_OPT_WINDOW_SIZE, 0);
    return 0;
}
