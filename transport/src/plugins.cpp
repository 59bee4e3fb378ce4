// Loading plug-ins, dispatching to them, and the plug-in packets they
// exchange with their counterparts on the host.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>
#include <halmek/config.h>
#include <halmek/keyed.h>
#include <halmek/sys.h>
#include <win32/module.h>

#include "client.h"

namespace {

// One loaded plug-in: the instance its init function returned is handed back as the first argument
// of each call through the table.
struct PluginEntry {
    void* library;
    void* instance;
    PluginFunctions* table;
    int32_t lastAnswer;
};

// Indexes into PluginsContext::owner, with kTransformers as the count, so it must stay last. A new
// role also needs a -1 in the owner initialiser, where a left-out element would be 0 and name the
// first plug-in, and a line in both ownership steps of LoadPlugin.
enum Transformer { kAddMsg, kGetMsg, kSendToNet, kRecvFromNet, kTransformers };

} // namespace

// The plug-in packet under construction. Its state is kept in the header inside the buffer: flags
// of zero mean that no packet is open, and totalLength is where the next message goes.
struct PluginPktContext {
    uint8_t* buffer = nullptr;
    // Null when PluginsInit was given a mutex key of 0; PacketLock then does nothing.
    void* mutex = nullptr;
    PluginsContext* owner = nullptr;
};

struct PluginsContext {
    bool broadcast = false;
    std::vector<PluginEntry> entries;
    // Position in entries of the one plug-in holding each role, or -1 for none. An index stays
    // valid when the vector grows during loading, which a pointer would not.
    int owner[kTransformers] = {-1, -1, -1, -1};
    // Plug-ins get the address of this table at initialisation, so it lives in the context and not
    // on the stack of PluginsInit.
    PluginCallbacks callbacks{};
    PluginPktContext packet;
    // Backs packet.buffer when the caller supplies no buffer. It must not be resized after that,
    // as packet.buffer points into it.
    std::vector<uint8_t> ownBuffer;
};

namespace {

class PacketLock {
public:
    explicit PacketLock(PluginPktContext* c) : mutex_(c->mutex)
    {
        if (mutex_ != nullptr)
            MutexGet(mutex_);
    }
    ~PacketLock()
    {
        if (mutex_ != nullptr)
            MutexRelease(mutex_);
    }
    PacketLock(const PacketLock&) = delete;
    PacketLock& operator=(const PacketLock&) = delete;

private:
    void* mutex_;
};

// Gives a decoded copy: a change to it reaches the packet only through WRELPktHdrOut.
WRELPktHdr PacketHeader(const PluginPktContext* c)
{
    WRELPktHdr h;
    WRELPktHdrIn(c->buffer, &h);
    return h;
}

// Messages are read only inside the packet's stated length, which itself
// stays within the largest packet a buffer holds; a message that would lie
// beyond it is out of range like a bad index.
int32_t ReadMessage(const uint8_t* packet, int32_t index, PluginMsgInfo* out)
{
    WRELPktHdr h;
    WRELPktHdrIn(packet, &h);
    // Result codes: 2 for a packet of another type, 3 for a message out of range, 0 for success.
    if (h.type != WREL_PACKET_TYPE)
        return 2;
    if (index < 0 || index >= h.messageCount)
        return 3;
    // A null out asks whether the index exists, which is answered from the message count alone,
    // without walking the packet.
    if (out == nullptr)
        return 0;
    const int total = std::min<int>(h.totalLength, WREL_MAX_SETUP_PACKET);
    int offset = WREL_PKTHDR_SIZE;
    WRELMsg m;
    // Messages vary in length and carry no index, so they are walked from the first. If message 0
    // has 10 bytes of data, message 1 starts at WREL_PKTHDR_SIZE + WREL_MSGHDR_SIZE + 10.
    for (int i = 0;; ++i) {
        if (offset + WREL_MSGHDR_SIZE > total)
            return 3;
        WRELMsgIn(packet + offset, &m);
        if (offset + WREL_MSGHDR_SIZE + m.length > total)
            return 3;
        // The data pointer stored below points into the packet itself, so it lasts no longer than
        // that buffer. The caller's pktContext is carried over.
        if (i == index)
            break;
        offset += WREL_MSGHDR_SIZE + m.length;
    }
    *out = {index, m.type, packet + offset + WREL_MSGHDR_SIZE, m.length, m.userValue, 0, 0, 0, -1, out->pktContext};
    return 0;
}

// The unused first parameter is there because this and the broadcast reader fill the same callback
// slot.
int32_t GetMsgFromPkt(PluginPktContext*, const void* packet, int32_t index, PluginMsgInfo* out)
{
    return ReadMessage(static_cast<const uint8_t*>(packet), index, out);
}

// Broadcast sets see two kinds of packet: a plug-in packet behind a 16-byte
// prefix whose second word is all ones, or a broadcast packet.
int32_t GetMsgFromBroadcastPkt(PluginPktContext*, const void* packet, int32_t index, PluginMsgInfo* out)
{
    // The fields are fetched with memcpy since the packet may lie at any alignment.
    const auto* p = static_cast<const uint8_t*>(packet);
    uint32_t second;
    std::memcpy(&second, p + 4, 4);
    if (second == WREL_PLUGIN_SEQUENCE)
        return ReadMessage(p + 16, index, out);
    uint16_t count;
    uint16_t length;
    // Count and length of a broadcast packet are used as stored, at bytes 12 and 14; messages with
    // 4-byte headers begin at byte 16.
    std::memcpy(&count, p + 12, 2);
    std::memcpy(&length, p + 14, 2);
    if (index < 0 || index >= count)
        return 3;
    if (out == nullptr)
        return 0;
    const int total = std::min<int>(length, WREL_MAX_PLUGIN_PACKET);
    int offset = 16;
    WRELBCMsg m;
    for (int i = 0;; ++i) {
        if (offset + 4 > total)
            return 3;
        WRELBCMsgIn(p + offset, &m);
        if (offset + 4 + m.length > total)
            return 3;
        if (i == index)
            break;
        offset += 4 + m.length;
        // Unlike the other packet kind, padding may follow a message. After 5 bytes of data at
        // offset 16 the walk stands at 16 + 4 + 5 = 25 and then adds EvenBoundary(25).
        offset += EvenBoundary(offset);
    }
    *out = {index, m.type, p + offset + 4, m.length, 0, 0, 0, 0, -1, out->pktContext};
    return 0;
}

// Returns 1 when the message does not fit, leaving the packet as it was. A negative length is
// skipped and reported as success.
int32_t AddMsgToPluginPkt(PluginPktContext* c, int32_t type, const void* data, int32_t length)
{
    if (length < 0)
        return 0;
    PacketLock lock(c);
    WRELPktHdr h = PacketHeader(c);
    // No packet is open, so the first message starts one and a plug-in need not call the start
    // function. PluginsInit and a successful send both leave the flags at zero.
    if (h.flags == 0) {
        h = {WREL_PACKET_TYPE, 0, 1, 0, WREL_PLUGIN_SEQUENCE, 0, WREL_PKTHDR_SIZE};
    }
    // Written as a subtraction from the limit because length comes from a plug-in: with
    // 2147483647, adding the header sizes to it would overflow.
    if (length > WREL_MAX_PLUGIN_PACKET - WREL_MSGHDR_SIZE - h.totalLength)
        return 1;
    WRELMsg m{static_cast<uint16_t>(type), static_cast<uint16_t>(length), 0, 0, 0xFFFF, WREL_PLUGIN_SEQUENCE, 0};
    WRELMsgOut(c->buffer + h.totalLength, &m);
    if (length > 0)
        std::memcpy(c->buffer + h.totalLength + WREL_MSGHDR_SIZE, data, static_cast<size_t>(length));
    // Until the header is written back, the new message lies beyond the stated length and does not
    // belong to the packet.
    h.totalLength = static_cast<uint16_t>(h.totalLength + WREL_MSGHDR_SIZE + length);
    ++h.messageCount;
    WRELPktHdrOut(c->buffer, &h);
    return 0;
}

// The three strings are passed whatever the format uses, so it may hold up to three %s; surplus
// arguments are ignored by printf-style formatting.
void FatalLog(const char* format, const char* a, const char* b = "", const char* c = "")
{
    PrintToEventLog(WREL_FATAL, nullptr, -1, format, a, b, c);
}

// Asks the plug-ins in load order. An abort ends the round at once, so later plug-ins do not see
// the event; otherwise one PLUGIN_NOTED is enough for that result. Answers of 0, PLUGIN_NOTED and
// 0 give PLUGIN_NOTED. Other values are kept in lastAnswer but not returned.
template <typename Info, typename Slot> int32_t Observe(PluginsContext* context, Info* info, Slot slot)
{
    if (context == nullptr)
        return 0;
    int32_t answer = 0;
    for (PluginEntry& e : context->entries) {
        auto function = e.table->*slot;
        if (function == nullptr)
            continue;
        e.lastAnswer = function(e.instance, info);
        if (e.lastAnswer == PLUGIN_ABORT)
            return PLUGIN_ABORT;
        if (e.lastAnswer == PLUGIN_NOTED)
            answer = PLUGIN_NOTED;
    }
    return answer;
}

// Hands the data to the one plug-in that owns the role and returns its answer unchanged. Without a
// context or an owner the bytes are copied as they are, so callers need no separate path.
template <typename Info, typename Slot>
int32_t Transform(PluginsContext* context, Transformer which, Slot slot, Info* info, const void* data, int32_t length,
                  void* output, int32_t room, int32_t* outputLength)
{
    if (context == nullptr || context->owner[which] < 0)
        return DefaultCopy(nullptr, data, length, output, room, outputLength);
    PluginEntry& e = context->entries[static_cast<size_t>(context->owner[which])];
    e.lastAnswer = (e.table->*slot)(e.instance, info, data, length, output, room, outputLength);
    return e.lastAnswer;
}

// The exported name, or failing that the name with a leading underscore, as
// some compilers decorate it.
PluginInitFunction FindInit(void* library, const std::string& name)
{
    auto* module = static_cast<HMODULE>(library);
    FARPROC found = GetProcAddress(module, name.c_str());
    if (found == nullptr)
        found = GetProcAddress(module, ("_" + name).c_str());
    return reinterpret_cast<PluginInitFunction>(found);
}

// Splits the value at its first comma into library and init function: "a.dll,Init" has the comma
// at 5 and gives "a.dll" and "Init". Nothing is trimmed, so a blank after the comma becomes part
// of the function name. The plug-in enters the context after all checks have passed.
bool LoadPlugin(PluginsContext& context, PluginInitInfo& info, const char* name, const std::string& value)
{
    const size_t comma = value.find(',');
    if (comma == std::string::npos) {
        FatalLog("Invalid entry in config file for plugin %s", name);
        return false;
    }
    const std::string file = value.substr(0, comma);
    const std::string function = value.substr(comma + 1);
    void* library = LoadLibraryA(file.c_str());
    PluginInitFunction init = nullptr;
    PluginFunctions* table = nullptr;
    void* instance = nullptr;
    bool loaded = false;
    if (library == nullptr) {
        FatalLog("Unable to load the shared library %s", file.c_str());
    } else if ((init = FindInit(library, function)) == nullptr) {
        FatalLog("Unable to locate plugin %s init function %s in library %s", name, function.c_str(), file.c_str());
    } else {
        // The one info structure serves all plug-ins in turn, with the section set to the
        // plug-in's own name. PluginsInit puts the original back.
        info.section = name;
        // An init function that reports success but leaves no table counts as failed, since the
        // checks below read the table.
        if (init(&info, &context.callbacks, &table, &instance) != 0 || table == nullptr)
            FatalLog("Plugin %s initialisation failed", name);
        else
            loaded = true;
    }
    if (!loaded) {
        FatalLog("Unable to load plugin \"%s\"", name);
        return false;
    }
    // Overhead functions are asked only of the plug-in that owns the matching transformer, so one
    // without the other could not be reached. Each transformer may have a single owner; observers
    // may be shared by any number of plug-ins.
    const char* refusal = nullptr;
    if (table->GetPktOverhead != nullptr && table->SendToNet == nullptr)
        refusal = "Plugin %s attempted to define \"packet overhead\" function without defining the corresponding "
                  "\"send to net\" function";
    else if (table->GetMsgOverhead != nullptr && table->AddMsg == nullptr)
        refusal = "Plugin %s attempted to define \"message overhead\" function without defining the corresponding "
                  "\"add message\" function";
    else if ((table->AddMsg != nullptr && context.owner[kAddMsg] >= 0) ||
             (table->GetMsg != nullptr && context.owner[kGetMsg] >= 0) ||
             (table->SendToNet != nullptr && context.owner[kSendToNet] >= 0) ||
             (table->RecvFromNet != nullptr && context.owner[kRecvFromNet] >= 0))
        refusal = "Plugin %s attempted to redefine the modification functions";
    if (refusal != nullptr) {
        FatalLog(refusal, name);
        // Initialisation has succeeded but the plug-in is not in entries, so PluginsCleanup would
        // not reach it and its instance has to be released here.
        if (table->Cleanup != nullptr)
            table->Cleanup(instance);
        return false;
    }
    // The size before push_back is the position the new entry gets: the third plug-in has index 2.
    // It may take several roles under that index.
    const int index = static_cast<int>(context.entries.size());
    context.entries.push_back({library, instance, table, 0});
    if (table->AddMsg != nullptr)
        context.owner[kAddMsg] = index;
    if (table->GetMsg != nullptr)
        context.owner[kGetMsg] = index;
    if (table->SendToNet != nullptr)
        context.owner[kSendToNet] = index;
    if (table->RecvFromNet != nullptr)
        context.owner[kRecvFromNet] = index;
    return true;
}

} // namespace

int32_t DefaultCopy(void*, const void* data, int32_t length, void* output, int32_t room, int32_t* outputLength)
{
    // With length 10 and room 4, four bytes are copied, outputLength becomes 4 and the result is
    // PLUGIN_CUT. A length of zero or less copies nothing and succeeds.
    int32_t n = length < 1 ? 0 : std::min(length, room);
    // memmove, because plug-ins can call this through the callback table with input and output
    // that overlap.
    if (n > 0)
        std::memmove(output, data, static_cast<size_t>(n));
    if (outputLength != nullptr)
        *outputLength = n;
    return length > room ? PLUGIN_CUT : 0;
}

bool PluginsNone(const PluginsContext* context) { return context == nullptr || context->entries.empty(); }

extern "C" {

// Either all the configured plug-ins load, up to the limit, or the result is null and what was set
// up is undone. One refused plug-in fails the whole set.
PluginsContext* PluginsInit(PluginInitInfo* info, void* pluginPacketBuffer, int32_t mutexKey)
{
    auto* context = new (std::nothrow) PluginsContext;
    if (context == nullptr)
        return nullptr;
    context->broadcast = info->kind == PLUGIN_BC_SENDER || info->kind == PLUGIN_BC_CLIENT;
    context->callbacks = {context->broadcast ? GetMsgFromBroadcastPkt : GetMsgFromPkt, AddMsgToPluginPkt, DefaultCopy,
                          PrintToEventLog};
    context->packet.owner = context;
    // A buffer from the caller stays the caller's and must hold WREL_MAX_PLUGIN_PACKET bytes, the
    // limit AddMsgToPluginPkt fills up to.
    if (pluginPacketBuffer != nullptr) {
        context->packet.buffer = static_cast<uint8_t*>(pluginPacketBuffer);
    } else {
        // The exception is caught here so that it does not leave a function with C linkage;
        // callers see null, as for the other failures.
        try {
            context->ownBuffer.resize(WREL_MAX_PLUGIN_PACKET);
        } catch (const std::bad_alloc&) {
            delete context;
            return nullptr;
        }
        context->packet.buffer = context->ownBuffer.data();
    }
    if (mutexKey != 0 && (context->packet.mutex = MutexOpen(mutexKey)) == nullptr) {
        delete context;
        return nullptr;
    }
    void* config = ConfigOpen(info->section, info->configFile);
    if (config == nullptr) {
        PrintToEventLog(WREL_FATAL, nullptr, -1, "Unable to read plugins from config file - %s", SysErrorString());
        PluginsCleanup(context);
        return nullptr;
    }
    // Remembered because LoadPlugin overwrites info->section.
    const char* section = info->section;
    char names[1024] = "";
    ConfigReadString(config, nullptr, names, sizeof names, "");
    bool ok = true;
    // The names stand one behind the other, each with its terminator, and an empty one ends the
    // list. For "a" and "b" the step is strlen + 1 = 2 characters each time.
    for (const char* name = names; *name != '\0' && ok; name += std::strlen(name) + 1) {
        // Entries beyond the limit are left out without an error.
        if (context->entries.size() == WREL_MAX_PLUGINS)
            break;
        char value[128] = "";
        ConfigReadString(config, name, value, sizeof value, "");
        ok = LoadPlugin(*context, *info, name, value);
    }
    ConfigClose(config);
    // Without this, section would go on pointing into the local names array after the return.
    info->section = section;
    if (!ok) {
        // Plug-ins loaded before the failing one get their Cleanup call here.
        PluginsCleanup(context);
        return nullptr;
    }
    // A zeroed header means no open packet. It is cleared after loading, so a message added by a
    // plug-in while it was being initialised is dropped, as are old contents of a caller's buffer.
    std::memset(context->packet.buffer, 0, WREL_PKTHDR_SIZE);
    return context;
}

void PluginsCleanup(PluginsContext* context)
{
    if (context == nullptr)
        return;
    // Plug-ins are cleaned up while the packet, its mutex and the callback table still exist, as
    // they hold pointers to the table.
    for (PluginEntry& e : context->entries)
        if (e.table->Cleanup != nullptr)
            e.table->Cleanup(e.instance);
    if (context->packet.mutex != nullptr)
        MutexClose(context->packet.mutex);
    delete context;
}

// The entry points from here to PluginsOnClientDisconnect just pick the table member for their
// event. Observe does the rest, including the answer 0 for a null context.
int32_t PluginsOnAddMsg(PluginsContext* c, PluginMsgInfo* i) { return Observe(c, i, &PluginFunctions::OnAddMsg); }
int32_t PluginsOnGetMsg(PluginsContext* c, PluginMsgInfo* i) { return Observe(c, i, &PluginFunctions::OnGetMsg); }
int32_t PluginsOnSendToNet(PluginsContext* c, PluginPktInfo* i) { return Observe(c, i, &PluginFunctions::OnSendToNet); }
int32_t PluginsOnRecvFromNet(PluginsContext* c, PluginPktInfo* i)
{
    return Observe(c, i, &PluginFunctions::OnRecvFromNet);
}
int32_t PluginsOnRecvTimeout(PluginsContext* c, PluginTimeoutInfo* i)
{
    return Observe(c, i, &PluginFunctions::OnRecvTimeout);
}
int32_t PluginsOnRecvPluginPkt(PluginsContext* c, PluginPktRecvInfo* i)
{
    return Observe(c, i, &PluginFunctions::OnRecvPluginPkt);
}
int32_t PluginsOnConnectToServer(PluginsContext* c, PluginConnectInfo* i)
{
    return Observe(c, i, &PluginFunctions::OnConnectToServer);
}
int32_t PluginsOnClientConnect(PluginsContext* c, void* i) { return Observe(c, i, &PluginFunctions::OnClientConnect); }
int32_t PluginsOnClientDisconnect(PluginsContext* c, void* i)
{
    return Observe(c, i, &PluginFunctions::OnClientDisconnect);
}

// In each of the four transformer calls the role appears twice, as owner index and as table
// member. The two must agree: LoadPlugin checks the member for null only when it assigns that same
// role.
int32_t PluginsAddMsg(PluginsContext* c, PluginMsgInfo* info, const void* data, int32_t length, void* output,
                      int32_t room, int32_t* outputLength)
{
    return Transform(c, kAddMsg, &PluginFunctions::AddMsg, info, data, length, output, room, outputLength);
}
int32_t PluginsGetMsg(PluginsContext* c, PluginMsgInfo* info, const void* data, int32_t length, void* output,
                      int32_t room, int32_t* outputLength)
{
    return Transform(c, kGetMsg, &PluginFunctions::GetMsg, info, data, length, output, room, outputLength);
}
int32_t PluginsSendToNet(PluginsContext* c, PluginPktInfo* info, const void* data, int32_t length, void* output,
                         int32_t room, int32_t* outputLength)
{
    return Transform(c, kSendToNet, &PluginFunctions::SendToNet, info, data, length, output, room, outputLength);
}
int32_t PluginsRecvFromNet(PluginsContext* c, PluginPktInfo* info, const void* data, int32_t length, void* output,
                           int32_t room, int32_t* outputLength)
{
    return Transform(c, kRecvFromNet, &PluginFunctions::RecvFromNet, info, data, length, output, room, outputLength);
}

// The result is 0 bytes unless the owner of SendToNet says otherwise, since no other plug-in
// changes the packet's size.
int32_t PluginsGetPktOverhead(PluginsContext* c, PluginPktInfo* info, int32_t* bytes)
{
    *bytes = 0;
    if (c == nullptr || c->owner[kSendToNet] < 0)
        return 0;
    PluginEntry& e = c->entries[static_cast<size_t>(c->owner[kSendToNet])];
    return e.table->GetPktOverhead != nullptr ? e.table->GetPktOverhead(e.instance, info, bytes) : 0;
}

int32_t PluginsGetMsgOverhead(PluginsContext* c, PluginMsgInfo* info, int32_t* bytes)
{
    *bytes = 0;
    if (c == nullptr || c->owner[kAddMsg] < 0)
        return 0;
    PluginEntry& e = c->entries[static_cast<size_t>(c->owner[kAddMsg])];
    return e.table->GetMsgOverhead != nullptr ? e.table->GetMsgOverhead(e.instance, info, bytes) : 0;
}

int32_t PluginsHaveGetMsg(PluginsContext* c) { return c != nullptr && c->owner[kGetMsg] >= 0 ? 1 : 0; }
int32_t PluginsHaveSendToNet(PluginsContext* c) { return c != nullptr && c->owner[kSendToNet] >= 0 ? 1 : 0; }
int32_t PluginsHaveRecvFromNet(PluginsContext* c) { return c != nullptr && c->owner[kRecvFromNet] >= 0 ? 1 : 0; }

// Sends one finished packet. A SendToNet plug-in changes what follows the packet header; the
// header itself stays readable and gets the new length.
int32_t PluginsSendPacket(PluginsContext* c, SOCKET socket, int32_t server1, int32_t server2, const void* packet,
                          int32_t bufferSize, int32_t resend)
{
    WRELPktHdr h;
    WRELPktHdrIn(packet, &h);
    PluginPktInfo info{h.sequence,
                       server1,
                       server2,
                       packet,
                       h.flags,
                       h.messageCount,
                       resend,
                       0,
                       h.totalLength,
                       -1,
                       0,
                       0,
                       c != nullptr ? &c->packet : nullptr};
    const auto* out = static_cast<const uint8_t*>(packet);
    std::vector<uint8_t> transformed;
    // The copy is made only if a plug-in rewrites packets; otherwise the caller's bytes go out
    // directly.
    if (PluginsHaveSendToNet(c)) {
        transformed.resize(static_cast<size_t>(std::max(bufferSize, WREL_PKTHDR_SIZE)));
        int32_t length = 0;
        // Input and output both start behind the header, so the room is bufferSize less the
        // header. Any answer but 0 fails the send, a cut-off result included.
        if (PluginsSendToNet(c, &info, out + WREL_PKTHDR_SIZE, h.totalLength - WREL_PKTHDR_SIZE,
                             transformed.data() + WREL_PKTHDR_SIZE, bufferSize - WREL_PKTHDR_SIZE, &length) != 0)
            return WREL_PLUGIN_ERROR;
        h.totalLength = static_cast<uint16_t>(WREL_PKTHDR_SIZE + length);
        WRELPktHdrOut(transformed.data(), &h);
        out = transformed.data();
        // From here info describes the rewritten packet, so the observers see the bytes that go on
        // the wire.
        info.packet = out;
        info.totalLength = h.totalLength;
    }
    if (PluginsOnSendToNet(c, &info) != 0)
        return WREL_PLUGIN_ERROR;
    return SendAll(socket, out, h.totalLength) ? 0 : WREL_SEND_ERROR;
}

PluginPktContext* PluginsDefaultContext(PluginsContext* c) { return c != nullptr ? &c->packet : nullptr; }

// Opens an empty packet. Messages already collected in an open one are dropped, because count and
// length start again.
int32_t PluginsContextStartPluginPkt(PluginPktContext* c)
{
    PacketLock lock(c);
    WRELPktHdr h{WREL_PACKET_TYPE, 0, 1, 0, WREL_PLUGIN_SEQUENCE, 0, WREL_PKTHDR_SIZE};
    WRELPktHdrOut(c->buffer, &h);
    return 0;
}

int32_t PluginsContextHasPluginPktStarted(PluginPktContext* c) { return PacketHeader(c).flags != 0 ? 1 : 0; }

// The lock is held through the send, so no message can be added between reading the length and
// sending that many bytes.
int32_t PluginsContextSendPluginPkt(PluginPktContext* c, SOCKET socket)
{
    PacketLock lock(c);
    WRELPktHdr h = PacketHeader(c);
    if (h.flags == 0)
        return WREL_NO_OPEN_PACKET;
    // After a failed send the flags stay set: the packet is still open with its messages in place.
    if (!SendAll(socket, c->buffer, h.totalLength))
        return WREL_SEND_ERROR;
    h.flags = 0;
    WRELPktHdrOut(c->buffer, &h);
    return 0;
}

int32_t PluginsContextRecvPluginPkt(PluginPktContext* c, SOCKET socket, int32_t firstWait, int32_t laterWait,
                                    int32_t totalSeconds, int32_t word, int32_t phase, int32_t* answerOut)
{
    const bool broadcast = c->owner != nullptr && c->owner->broadcast;
    const int prefix = broadcast ? 16 : 0;
    std::vector<uint8_t> packet(static_cast<size_t>(prefix + WREL_MAX_SETUP_PACKET));
    int total = -1;
    if (int error = RecvSetupPacket(socket, packet.data() + prefix, firstWait, laterWait, totalSeconds, &total);
        error != 0)
        return error;
    // Puts the prefix in front that GetMsgFromBroadcastPkt looks for: the marker in the second
    // word makes it skip 16 bytes and read an ordinary packet.
    if (broadcast) {
        const uint32_t words[4] = {0, WREL_PLUGIN_SEQUENCE, 0, 0};
        std::memcpy(packet.data(), words, sizeof words);
    }
    WRELPktHdr h;
    WRELPktHdrIn(packet.data() + prefix, &h);
    // The plug-ins walk the messages; they must lie inside the packet.
    int offset = WREL_PKTHDR_SIZE;
    for (int i = 0; i < h.messageCount; ++i) {
        if (offset + WREL_MSGHDR_SIZE > h.totalLength)
            return WREL_BAD_PACKET;
        WRELMsg m;
        WRELMsgIn(packet.data() + prefix + offset, &m);
        offset += WREL_MSGHDR_SIZE + m.length;
    }
    // The loop checks that each header fits, but the data of the last message has no following
    // round to catch it. If it claims 50 bytes where 20 remain, this test refuses the packet.
    if (offset > h.totalLength)
        return WREL_BAD_PACKET;
    // The packet pointer includes the prefix while the length does not count it. The buffer is
    // gone when this call returns, so plug-ins must copy what they want to keep.
    PluginPktRecvInfo info{phase, word, 0, packet.data(), h.messageCount, h.totalLength, c};
    const int32_t answer = Observe(c->owner, &info, &PluginFunctions::OnRecvPluginPkt);
    // The answer is stored on an abort too, so the caller can tell that from the errors returned
    // earlier.
    if (answerOut != nullptr)
        *answerOut = answer;
    return answer == PLUGIN_ABORT ? WREL_PLUGIN_ERROR : 0;
}

// This and the next three take the packet inside the context without testing for null, so they
// need a context from PluginsInit.
int32_t PluginsStartPluginPkt(PluginsContext* c) { return PluginsContextStartPluginPkt(&c->packet); }
int32_t PluginsHasPluginPktStarted(PluginsContext* c) { return PluginsContextHasPluginPktStarted(&c->packet); }
int32_t PluginsSendPluginPkt(PluginsContext* c, SOCKET socket)
{
    return PluginsContextSendPluginPkt(&c->packet, socket);
}
int32_t PluginsRecvPluginPkt(PluginsContext* c, SOCKET socket, int32_t firstWait, int32_t laterWait,
                             int32_t totalSeconds, int32_t word, int32_t phase, int32_t* answerOut)
{
    return PluginsContextRecvPluginPkt(&c->packet, socket, firstWait, laterWait, totalSeconds, word, phase, answerOut);
}

} // extern "C"
