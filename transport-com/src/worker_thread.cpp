// The worker thread: its loop, which waits on the request event and the
// connection's socket together, the requests, the collecting of received
// packets, the log-on exchange and the critical path.
#include "worker.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <new>
#include <poll.h>
#include <unordered_map>

#include <win32/module.h>
#include <wrel/wire.h>

#include "logon_text.h"

namespace comwrel {

namespace {

// Long enough not to wake for nothing, short enough that wrel's packet
// time-outs and reconnection run while a reply is outstanding.
constexpr int kReceiveWaitMs = 1000;
constexpr int kLogoffWaitSeconds = 1;
// A code the transport reserves without a name or a text (no call returns
// it today); the object's callers have always read it as a broken
// connection, so it keeps the critical path.
constexpr int kReservedCriticalCode = 8;

bool IsCritical(int code)
{
    return code == WREL_NO_ROOM || code == WREL_ATTEMPTS_EXHAUSTED || code == kReservedCriticalCode ||
        code == WREL_BAD_PACKET;
}

void CopyText(char (&to)[256], const char* from, std::size_t length)
{
    length = std::min(length, kTextLimit);
    if (length)
        std::memcpy(to, from, length);
    to[length] = '\0';
}

void CopyText(char (&to)[256], const char* from) { CopyText(to, from, from ? strnlen(from, kTextLimit) : 0); }

// The log-on callback gets a 32-bit user value: it names the worker by a
// number from this table, never by its address.
class WorkerTable {
public:
    uint32_t Add(CWrelWorker* worker)
    {
        std::lock_guard lock(mutex_);
        do
            ++last_;
        while (last_ == 0 || workers_.count(last_));
        workers_[last_] = worker;
        return last_;
    }
    void Remove(uint32_t cookie)
    {
        std::lock_guard lock(mutex_);
        workers_.erase(cookie);
    }
    CWrelWorker* Find(uint32_t cookie)
    {
        std::lock_guard lock(mutex_);
        auto found = workers_.find(cookie);
        return found == workers_.end() ? nullptr : found->second;
    }

private:
    std::mutex mutex_;
    std::unordered_map<uint32_t, CWrelWorker*> workers_;
    uint32_t last_ = 0;
};

WorkerTable& Workers()
{
    static WorkerTable table;
    return table;
}

} // namespace

CWrelWorker::CWrelWorker() : cookie_(Workers().Add(this)) {}

CWrelWorker::~CWrelWorker()
{
    Stop();
    Workers().Remove(cookie_);
}

DWORD CWrelWorker::ThreadMain(LPVOID self) { return static_cast<CWrelWorker*>(self)->Run(); }

DWORD CWrelWorker::Run()
{
    SetMessageFileBesideTransport();
    SetEvent(doneEvent_);
    for (;;) {
        // A send held for its reply is answered as soon as the worker stops
        // listening for that reply: the reply packet is posted, the
        // connection broke, or no packet awaits a reply any more.
        if (held_ && !Listening())
            AnswerHeld();
        if (!WaitForWork()) {
            Receive();
            continue;
        }
        // A wake without a request leaves nothing to claim: look at the
        // connection again.
        WrelRequest* record = request_.exchange(nullptr);
        if (!record)
            continue;
        const int code = requestCode_;
        if (code == kStop) {
            if (handle_)
                LogOff();
            // The user-interface thread may free everything once this is set.
            SetEvent(doneEvent_);
            return 0;
        }
        // The caller reads only the result of a send that left in a packet of
        // its own before it waits for the replies; while the worker listens
        // for them, the answer can wait too, and the caller wakes once.
        const bool ownPacket = code == kSend && !inPoll_;
        Perform(code, *record);
        if (ownPacket && record->awaitReply && record->result == 0 && Listening()) {
            held_ = record;
            continue;
        }
        SetEvent(doneEvent_);
    }
}

bool CWrelWorker::Listening() const { return handle_ && !pending_ && !critical_ && !idle_; }

void CWrelWorker::AnswerHeld()
{
    WrelRequest* record = held_;
    held_ = nullptr;
    record->brokeWhileHeld = critical_;
    // The caller may free the record once this is set.
    SetEvent(doneEvent_);
}

void CWrelWorker::SetMessageFileBesideTransport()
{
    HMODULE module = nullptr;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCSTR>(reinterpret_cast<void*>(&WRELCreate)), &module))
        return;
    char path[4096];
    const DWORD length = GetModuleFileNameA(module, path, sizeof path);
    if (length == 0 || length >= sizeof path)
        return;
    const std::filesystem::path file = std::filesystem::path(path).parent_path() / "wrel.msg";
    WRELSetMessageFile(file.c_str());
}

bool CWrelWorker::WaitForWork()
{
    if (!Listening()) {
        requestEvent_.Take();
        return true;
    }
    int buffered = 0;
    const SOCKET socket = WRELGetSocket(handle_, &buffered);
    // Bytes that wrel holds may already make a whole packet, which no
    // socket readiness would announce.
    if (buffered > 0 && !receiveIncomplete_)
        return requestEvent_.TryTake();
    pollfd fds[2] = {{requestEvent_.Fd(), POLLIN, 0}, {socket, POLLIN, 0}};
    ::poll(fds, socket == INVALID_SOCKET ? 1 : 2, kReceiveWaitMs);
    // Woken by the socket alone (a reply), the worker receives at once; a
    // request that came meanwhile is taken at the next look.
    return (fds[0].revents & POLLIN) != 0 && requestEvent_.TryTake();
}

void CWrelWorker::Receive()
{
    const int code = WRELRecv(handle_, 0);
    // After anything but a packet, what wrel holds is no whole packet: wait
    // for the socket before asking again.
    receiveIncomplete_ = code != WREL_OK;
    if (code == WREL_OK) {
        if (Collect() != 0) {
            // Its messages are lost, but the packet is still delivered (empty)
            // so that the count of packets awaiting replies comes down.
            messageCount_ = 0;
            used_ = 0;
        }
        pending_ = true;
        PostMessageA(window_, WM_WREL_DELIVERY, 0, 0);
    } else if (code == WREL_NOTHING_OUTSTANDING) {
        idle_ = true;
    } else if (IsCritical(code)) {
        CriticalPath(code);
    }
}

int CWrelWorker::Collect()
{
    int count = 0;
    if (int error = WRELNumMessages(handle_, &count); error != 0)
        return error;
    try {
        if (static_cast<int>(records_.size()) < count)
            records_.resize(static_cast<std::size_t>(count));
    } catch (const std::bad_alloc&) {
        return WREL_NO_MEMORY;
    }
    if (const int direct = CollectWhole(count); direct != WREL_DIRECT_ACCESS_REFUSED)
        return direct;
    used_ = 0;
    for (int i = 0; i < count;) {
        int type = 0;
        int length = 0;
        uint32_t caller = 0;
        const int error = WRELGetMessage(handle_, i, &type, receive_.data() + used_,
                                         static_cast<int>(receive_.size() - used_), &length, &caller);
        if (error == WREL_BUFFER_TOO_SMALL) {
            try {
                receive_.resize(receive_.size() * 2);
            } catch (const std::bad_alloc&) {
                return WREL_NO_MEMORY;
            }
            continue;
        }
        if (error != 0)
            return error;
        records_[static_cast<std::size_t>(i)] = WrelMessageRecord{used_, type, length, caller};
        used_ += static_cast<uint32_t>(length);
        ++i;
    }
    messageCount_ = count;
    return 0;
}

int CWrelWorker::CollectWhole(int count)
{
    // The packet changes hands rather than being copied message by message:
    // a page of a table is one packet of a hundred rows or more.
    uint32_t offset = 0;
    int length = 0;
    if (const int error = WRELTakePacket(handle_, receive_, &offset, &length); error != 0)
        return error;
    const uint32_t end = offset + static_cast<uint32_t>(length);
    offset += WREL_PKTHDR_SIZE;
    for (int i = 0; i < count; ++i) {
        if (offset + WREL_MSGHDR_SIZE > end)
            return WREL_BAD_PACKET;
        WRELMsg header;
        WRELMsgIn(receive_.data() + offset, &header);
        offset += WREL_MSGHDR_SIZE;
        if (offset + header.length > end)
            return WREL_BAD_PACKET;
        records_[static_cast<std::size_t>(i)] = WrelMessageRecord{offset, header.type, header.length, header.userValue};
        offset += header.length;
    }
    used_ = end;
    messageCount_ = count;
    return 0;
}

void CWrelWorker::Perform(int code, WrelRequest& record)
{
    int result = 0;
    switch (code) {
    case kLogOn: result = LogOn(record); break;
    case kLogOff:
        if (handle_)
            LogOff();
        else
            result = 1;
        break;
    case kSend: result = SendOne(record); break;
    case kEndPacket: result = EndPacket(); break;
    default: break;
    }
    record.result = result;
    if (result == 0)
        record.text[0] = '\0';
    else if (result == WREL_LOGON_REFUSED && refusalText_[0])
        CopyText(record.text, refusalText_);
    else
        CopyText(record.text, WRELGetError(result));
    if (IsCritical(result))
        CriticalPath(result);
}

int CWrelWorker::LogOn(const WrelRequest& record)
{
    if (handle_)
        LogOff();
    WRELHandle client = nullptr;
    int code = WRELCreate(&client, config_.c_str(), nullptr, nullptr);
    if (code == 0)
        code = WRELSetOption(client, WREL_OPT_WINDOW_SIZE, 1);
    char text[kLogonLength + 2] = {};
    if (code == 0) {
        loginHint_ = 0;
        char logon[kLogonLength + 1];
        BuildLogonText(record.userName, record.password, logon);
        std::memcpy(text, logon, kLogonLength);
        explicit_bzero(logon, sizeof logon);
        code = WRELSetLogonMessage(client, kLogonMessageType, text, kLogonLength, cookie_, &LogonReply);
    }
    if (code == 0)
        code = WRELConnect(client);
    if (code == 0) {
        text[kLogonLength] = kRelogonMark;
        code = WRELSetLogonMessage(client, kLogonMessageType, text, kLogonLength + 1, cookie_, &LogonReply);
    }
    // The text holds the password's digest: it lives no longer than needed.
    explicit_bzero(text, sizeof text);
    if (code != 0) {
        if (client)
            WRELDisconnect(client);
        return code;
    }
    userName_.assign(record.userName ? record.userName : "", 0, kUserWidth);
    userName_.resize(strnlen(userName_.c_str(), kUserWidth));
    handle_ = client;
    idle_ = false;
    receiveIncomplete_ = false;
    batchOpen_ = false;
    return 0;
}

void CWrelWorker::LogOff()
{
    const std::string text = BuildLogoffText(userName_);
    // The answers do not matter: the client goes whatever they are.
    WRELSend(handle_, kLogoffMessageType, text.data(), static_cast<int>(text.size()), 0, 0);
    WRELRecv(handle_, kLogoffWaitSeconds);
    WRELDisconnect(handle_);
    userName_.clear();
    handle_ = nullptr;
    batchOpen_ = false;
}

int CWrelWorker::SendOne(const WrelRequest& record)
{
    if (inPoll_) {
        if (batchOpen_)
            return WRELAddMessage(handle_, record.msgType, record.data, record.length, record.callerValue);
        const int code = WRELStartPacket(handle_, record.msgType, record.data, record.length, 0, record.callerValue);
        if (code == 0)
            batchOpen_ = true;
        else
            WRELResetPacket(handle_);
        return code;
    }
    const int code = WRELSend(handle_, record.msgType, record.data, record.length, 0, record.callerValue);
    idle_ = false;
    if (code == 0)
        ++outstanding_;
    return code;
}

int CWrelWorker::EndPacket()
{
    if (!batchOpen_)
        return 0;
    const int code = WRELEndPacket(handle_);
    // A packet that could not leave is dropped, so that the next poll tick
    // can start its own.
    if (code != 0)
        WRELResetPacket(handle_);
    batchOpen_ = false;
    idle_ = false;
    if (code == 0)
        ++outstanding_;
    return code;
}

void CWrelWorker::CriticalPath(int code)
{
    if (handle_) {
        WRELDisconnect(handle_);
        userName_.clear();
        handle_ = nullptr;
        batchOpen_ = false;
    }
    criticalCode_ = code;
    CopyText(criticalText_, WRELGetError(code));
    critical_ = true;
    PostMessageA(window_, WM_WREL_CRITICAL, 0, 0);
}

int CWrelWorker::LogonReply(int16_t type, const void* data, int length, uint32_t userValue)
{
    CWrelWorker* worker = userValue ? Workers().Find(userValue) : nullptr;
    if (!worker)
        return -1;
    return worker->JudgeLogonReply(type, data, length);
}

int CWrelWorker::JudgeLogonReply(int16_t type, const void* data, int length)
{
    refusalText_[0] = '\0';
    const char* text = static_cast<const char*>(data);
    const bool hasText = text && length > 0;
    if (IsRefusal(type)) {
        if (hasText)
            CopyText(refusalText_, text, static_cast<std::size_t>(length));
        return -1;
    }
    if (!IsAcceptance(type))
        return -1;
    if (hasText)
        loginHint_ = static_cast<LONG>(LeadingNumber(text, static_cast<std::size_t>(length)));
    return 0;
}

} // namespace comwrel
