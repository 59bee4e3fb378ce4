// A plug-in for the transport's tests. Its entry name in the configuration
// chooses what it does:
//   full          every slot: counts observers, adds "hello" to the
//                 negotiation, appends '!' to added messages and strips it
//                 when they are read, passes packets through unchanged
//   observerN     observers only, each answering N
//   overheadonly  a packet overhead without a send step (refused)
//   sendonly      a send step only (clashes with full)
//   bigadd        observers; on connecting fills the plug-in packet to the
//                 byte and records the answers
//   fail          refuses to initialise
#include <cstring>
#include <string>
#include <wrel/plugin.h>

#include "test_plugin_state.h"

namespace {

// One record for the whole loaded library, shared by all instances. Nothing in here sets it back,
// so the counts add up from one instance to the next.
TestPluginStateRecord state;

// Made by TestPluginInit and handed to the host as an untyped pointer; Cleanup deletes it.
// callbacks is only borrowed, so the host's table has to outlive the instance.
struct Instance {
    std::string mode;
    int answer = 0;
    const PluginCallbacks* callbacks = nullptr;
};

int32_t Cleanup(void* instance)
{
    ++state.cleanups;
    delete static_cast<Instance*>(instance);
    return 0;
}

// slot is the function's position in PluginFunctions, counted from 0 at Cleanup, and also the
// index into calls: OnAddMsg is 1 and GetMsgOverhead 15. A slot added to the table needs a longer
// array and may move these numbers.
int32_t Observer(void* instance, int slot)
{
    ++state.calls[slot];
    ++state.observerCalls;
    return static_cast<Instance*>(instance)->answer;
}

int32_t OnAddMsg(void* i, PluginMsgInfo*) { return Observer(i, 1); }
int32_t OnGetMsg(void* i, PluginMsgInfo*) { return Observer(i, 2); }
int32_t OnSendToNet(void* i, PluginPktInfo*) { return Observer(i, 3); }
int32_t OnRecvFromNet(void* i, PluginPktInfo*) { return Observer(i, 4); }
int32_t OnRecvTimeout(void* i, PluginTimeoutInfo*) { return Observer(i, 5); }
int32_t OnRecvPluginPkt(void* i, PluginPktRecvInfo* info)
{
    auto* self = static_cast<Instance*>(i);
    state.lastPhase = info->phase;
    if (self->mode == "full") {
        PluginMsgInfo m{};
        m.pktContext = info->pktContext;
        // Reads only the first message, index 0. The text is copied by its length, so it needs no
        // terminator, and a failed read leaves the text recorded earlier in place.
        if (self->callbacks->getMsgFromPkt(info->pktContext, info->packet, 0, &m) == 0)
            state.lastPluginMessage.assign(static_cast<const char*>(m.data), static_cast<size_t>(m.length));
    }
    return Observer(i, 6);
}
int32_t OnConnectToServer(void* i, PluginConnectInfo* info)
{
    auto* self = static_cast<Instance*>(i);
    if (self->mode == "full")
        self->callbacks->addMsgToPluginPkt(info->pktContext, 512, "hello", 5);
    if (self->mode == "bigadd") {
        static char big[29965];
        // The longer message is tried first, while the packet is still empty; if it is refused,
        // the same room is there for the one that is a byte shorter. The empty message then asks
        // whether even a header still fits. The answers are recorded here and not judged.
        state.addAnswers[0] = self->callbacks->addMsgToPluginPkt(info->pktContext, 512, big, 29965);
        state.addAnswers[1] = self->callbacks->addMsgToPluginPkt(info->pktContext, 512, big, 29964);
        state.addAnswers[2] = self->callbacks->addMsgToPluginPkt(info->pktContext, 512, big, 0);
    }
    return Observer(i, 7);
}
int32_t OnClientConnect(void* i, void*) { return Observer(i, 8); }
int32_t OnClientDisconnect(void* i, void*) { return Observer(i, 9); }

int32_t Copy(const void* data, int32_t length, void* output, int32_t room, int32_t* outputLength)
{
    // A length equal to room fits. A refusal touches neither output, and memmove allows input and
    // output to overlap.
    if (length > room)
        return PLUGIN_CUT;
    std::memmove(output, data, static_cast<size_t>(length));
    *outputLength = length;
    return 0;
}

int32_t AddMsg(void*, PluginMsgInfo*, const void* data, int32_t length, void* output, int32_t room, int32_t* out)
{
    ++state.calls[10];
    // Room for the mark is checked before anything is written: hello needs 6 bytes, so a room of 5
    // is refused. After this check Copy cannot refuse, which is why its answer is not looked at.
    if (length + 1 > room)
        return PLUGIN_CUT;
    Copy(data, length, output, room, out);
    static_cast<char*>(output)[length] = '!';
    *out = length + 1;
    return 0;
}

int32_t GetMsg(void*, PluginMsgInfo*, const void* data, int32_t length, void* output, int32_t room, int32_t* out)
{
    ++state.calls[11];
    // Only one mark is taken off, so hi! travels as hi!! and comes back as hi!. The length is
    // tested first because an empty message has no last byte to look at.
    if (length > 0 && static_cast<const char*>(data)[length - 1] == '!')
        --length;
    return Copy(data, length, output, room, out);
}

int32_t SendToNet(void*, PluginPktInfo*, const void* body, int32_t length, void* output, int32_t room, int32_t* out)
{
    ++state.calls[12];
    return Copy(body, length, output, room, out);
}

int32_t RecvFromNet(void*, PluginPktInfo*, const void* body, int32_t length, void* output, int32_t room, int32_t* out)
{
    ++state.calls[13];
    return Copy(body, length, output, room, out);
}

int32_t GetPktOverhead(void*, PluginPktInfo*, int32_t* bytes)
{
    ++state.calls[14];
    *bytes = 0;
    return 0;
}

int32_t GetMsgOverhead(void*, PluginMsgInfo*, int32_t* bytes)
{
    // The answer has to agree with AddMsg, which makes a message 1 byte longer.
    ++state.calls[15];
    *bytes = 1;
    return 0;
}

// Filled by position, so the order has to match both PluginFunctions and the slot numbers used
// above.
PluginFunctions fullTable{Cleanup,         OnAddMsg,           OnGetMsg,        OnSendToNet,
                          OnRecvFromNet,   OnRecvTimeout,      OnRecvPluginPkt, OnConnectToServer,
                          OnClientConnect, OnClientDisconnect, AddMsg,          GetMsg,
                          SendToNet,       RecvFromNet,        GetPktOverhead,  GetMsgOverhead};
PluginFunctions observerTable{Cleanup,       OnAddMsg,        OnGetMsg,          OnSendToNet,     OnRecvFromNet,
                              OnRecvTimeout, OnRecvPluginPkt, OnConnectToServer, OnClientConnect, OnClientDisconnect,
                              nullptr,       nullptr,         nullptr,           nullptr,         nullptr,
                              nullptr};
PluginFunctions overheadOnlyTable{Cleanup, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,        nullptr,
                                  nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, GetPktOverhead, nullptr};
PluginFunctions sendOnlyTable{Cleanup, nullptr, nullptr, nullptr, nullptr,   nullptr, nullptr, nullptr,
                              nullptr, nullptr, nullptr, nullptr, SendToNet, nullptr, nullptr, nullptr};

} // namespace

extern "C" __attribute__((visibility("default"))) int32_t
TestPluginInit(PluginInitInfo* info, const PluginCallbacks* callbacks, PluginFunctions** tableOut, void** instanceOut)
{
    // A null section becomes an empty name, which matches no mode and is refused at the end.
    const std::string mode = info->section != nullptr ? info->section : "";
    if (info->interfaceVersion != WREL_PLUGIN_INTERFACE_VERSION || mode == "fail")
        return 1;
    auto* instance = new Instance{mode, 0, callbacks};
    if (mode == "full")
        *tableOut = &fullTable;
    else if (mode == "bigadd")
        *tableOut = &observerTable;
    else if (mode.rfind("observer", 0) == 0) {
        *tableOut = &observerTable;
        // Uses the one character after the 8 letters of observer: observer3 answers 3, plain
        // observer 0, and observer12 would answer 1.
        instance->answer = mode.size() > 8 ? mode[8] - '0' : 0;
    } else if (mode == "overheadonly")
        *tableOut = &overheadOnlyTable;
    else if (mode == "sendonly")
        *tableOut = &sendOnlyTable;
    else {
        // On failure the host is given no instance and so could not clean this one up.
        delete instance;
        return 1;
    }
    ++state.inits;
    *instanceOut = instance;
    return 0;
}

// Hands out the live record and not a copy, so the pointer holds only while the library stays
// loaded.
extern "C" __attribute__((visibility("default"))) void* TestPluginState() { return &state; }
