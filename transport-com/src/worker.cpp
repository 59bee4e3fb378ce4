// The worker's user-interface side: start and stop, the request hand-off,
// sends, the poll timer and the hidden window's procedure.
#include "worker.h"

#include <cstring>
#include <mutex>
#include <new>

#include <win32/error.h>
#include <win32/module.h>
#include <win32/process.h>

namespace comwrel {

namespace {

constexpr const char* kClassName = "WrelNotifyWndClass";
constexpr const char* kWindowName = "WrelNotifyWnd";
constexpr std::size_t kReceiveBufferStart = 2000;
constexpr std::size_t kRecordsStart = 20;
constexpr const char* kLoopEndedText = "The message loop ended before the replies were delivered";

// The class is this module's and its procedure lives here: it is kept
// registered while any window of ours uses it, and removed with the last,
// so that no class outlives the module with a procedure that is gone.
std::mutex classMutex;
int windowsOfOurs = 0;

HINSTANCE ModuleInstance()
{
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&ModuleInstance), &module);
    return module;
}

bool QuitPosted()
{
    MSG quit;
    return PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != FALSE;
}

void CopyText(char (&to)[256], const char* from)
{
    // Copied by length: the optimiser takes a bounded strncpy for a cut it
    // warns about, though a long text is meant to be cut here.
    const char* text = from ? from : "";
    const size_t length = strnlen(text, sizeof to - 1);
    std::memcpy(to, text, length);
    to[length] = '\0';
}

} // namespace

bool CWrelWorker::Start()
{
    pending_ = false;
    critical_ = false;
    idle_ = false;
    receiveIncomplete_ = false;
    batchOpen_ = false;
    inPoll_ = false;
    messageCount_ = 0;
    used_ = 0;
    outstanding_ = 0;
    criticalCode_ = 0;
    criticalText_[0] = '\0';
    userName_.clear();
    try {
        if (receive_.empty())
            receive_.resize(kReceiveBufferStart);
        if (records_.empty())
            records_.resize(kRecordsStart);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (!CreateWindowAndClass())
        return false;
    doneEvent_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (!doneEvent_ || !requestEvent_.Create())
        return false;
    thread_ = CreateThread(nullptr, 0, &ThreadMain, this, 0, nullptr);
    if (!thread_)
        return false;
    const HANDLE waits[2] = {doneEvent_, thread_};
    if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0) {
        CloseHandle(thread_);
        thread_ = nullptr;
        return false;
    }
    return true;
}

void CWrelWorker::Stop()
{
    if (thread_) {
        Request(kStop);
        WaitForSingleObject(thread_, INFINITE);
        CloseHandle(thread_);
        thread_ = nullptr;
    }
    if (doneEvent_) {
        CloseHandle(doneEvent_);
        doneEvent_ = nullptr;
    }
    requestEvent_.Close();
    DestroyWindowAndClass();
}

bool CWrelWorker::Request(int code, WrelRequest* record)
{
    if (!thread_)
        return false;
    WrelRequest own;
    WrelRequest* target = record ? record : &own;
    requestCode_ = code;
    request_ = target;
    requestEvent_.Set();
    const HANDLE waits[2] = {doneEvent_, thread_};
    const bool done = WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0;
    request_ = nullptr;
    // Packets of a client that is gone get no replies, so only a delivery
    // already posted is still to come.
    if (done && (code == kLogOn || code == kLogOff))
        outstanding_ = pending_ ? 1 : 0;
    return done && target->result == 0;
}

void CWrelWorker::Wake()
{
    if (thread_)
        requestEvent_.Set();
}

bool CWrelWorker::Send(WrelRequest* record, bool blocking)
{
    auto refuse = [record](int code, const char* text) {
        record->result = code;
        CopyText(record->text, text);
        return false;
    };
    while (outstanding_ != 0) {
        if (critical_)
            return refuse(criticalCode_, criticalText_);
        if (!WaitForDeliveries())
            return refuse(-1, kLoopEndedText);
    }
    if (critical_)
        return refuse(criticalCode_, criticalText_);
    // A quit already posted ends the wait for the replies before they come,
    // which only a wait in the message loop sees.
    record->awaitReply = blocking && !inPoll_ && !QuitPosted();
    record->brokeWhileHeld = false;
    if (!Request(kSend, record))
        return false;
    if (!blocking)
        return true;
    const unsigned criticalBefore = criticalDeliveries_;
    if (batchOpen_)
        Request(kEndPacket);
    // A break that the worker met while it held the answer for the reply is
    // one this wait would have met: its event runs inside the send.
    if (record->brokeWhileHeld && critical_ && !WaitForDeliveries())
        return refuse(-1, kLoopEndedText);
    while (outstanding_ != 0 && !critical_)
        if (!WaitForDeliveries())
            return refuse(-1, kLoopEndedText);
    // A connection that broke before the replies came is no success, even
    // when its critical error has already been delivered during the wait.
    if (critical_)
        return refuse(criticalCode_, criticalText_);
    if (criticalDeliveries_ != criticalBefore)
        return refuse(deliveredCriticalCode_, deliveredCriticalText_);
    return true;
}

void CWrelWorker::SetPolling(bool on)
{
    if (on == polling_)
        return;
    polling_ = on;
    ResetTimer();
}

void CWrelWorker::SetPeriod(int ms)
{
    if (ms == period_)
        return;
    period_ = ms;
    ResetTimer();
}

void CWrelWorker::ResetTimer()
{
    if (!window_)
        return;
    KillTimer(window_, kPollTimerId);
    MSG queued;
    while (PeekMessageA(&queued, window_, WM_TIMER, WM_TIMER, PM_REMOVE)) {}
    if (polling_)
        SetTimer(window_, kPollTimerId, static_cast<UINT>(period_), nullptr);
}

bool CWrelWorker::CreateWindowAndClass()
{
    std::lock_guard lock(classMutex);
    HINSTANCE instance = ModuleInstance();
    if (windowsOfOurs == 0) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = &CWrelWorker::WindowProc;
        wc.hInstance = instance;
        wc.lpszClassName = kClassName;
        // A class registered earlier serves unchanged.
        if (!RegisterClassA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
            return false;
    }
    window_ = CreateWindowA(kClassName, kWindowName, 0, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
    if (!window_)
        return false;
    ++windowsOfOurs;
    SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return true;
}

void CWrelWorker::DestroyWindowAndClass()
{
    std::lock_guard lock(classMutex);
    if (!window_)
        return;
    // Destroying the window ends its timer and drops what is queued for it.
    DestroyWindow(window_);
    window_ = nullptr;
    if (--windowsOfOurs == 0)
        UnregisterClassA(kClassName, ModuleInstance());
}

bool CWrelWorker::WaitForDeliveries()
{
    MSG msg;
    const BOOL got = GetMessageA(&msg, window_, WM_WREL_DELIVERY, WM_WREL_CRITICAL);
    if (got == 0) {
        // The outer loop must see the quit as well.
        PostQuitMessage(static_cast<int>(msg.wParam));
        return false;
    }
    if (got < 0)
        return false;
    DispatchMessageA(&msg);
    return true;
}

LRESULT CWrelWorker::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* worker = reinterpret_cast<CWrelWorker*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (!worker || (msg != WM_WREL_DELIVERY && msg != WM_WREL_CRITICAL && (msg != WM_TIMER || wParam != kPollTimerId)))
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    // The owner lives through the message even when a handler lets go of it;
    // after Unhold nothing of the worker is touched.
    worker->Hold();
    if (msg == WM_WREL_DELIVERY)
        worker->Deliver();
    else if (msg == WM_WREL_CRITICAL)
        worker->DeliverCritical();
    else
        worker->Tick();
    worker->Unhold();
    return 1;
}

void CWrelWorker::Deliver()
{
    // The packet's buffers change hands instead of being copied: the worker
    // receives the next packet into a spare pair while the events of this
    // one run, and a nested delivery takes a pair of its own.
    Buffers delivered = TakeSpare();
    delivered.bytes.swap(receive_);
    delivered.records.swap(records_);
    const int count = messageCount_;
    LONG left = outstanding_.load();
    while (left > 0 && !outstanding_.compare_exchange_weak(left, left - 1)) {}
    pending_ = false;
    // The worker has nothing to answer here, so the user-interface thread
    // does not wait for it: the rows of this packet are handled while the
    // worker wakes. With no packet awaiting a reply it would only find
    // nothing to listen for, so it sleeps on until the next request.
    if (left > 1)
        Wake();
    OnPacketDelivered(count, delivered.records.data(), delivered.bytes.data());
    // The owner is held across the window message, so the pair can go back;
    // when the list cannot grow the next delivery makes a pair afresh.
    try {
        spares_.push_back(std::move(delivered));
    } catch (const std::bad_alloc&) {
    }
}

CWrelWorker::Buffers CWrelWorker::TakeSpare()
{
    Buffers spare;
    if (!spares_.empty()) {
        spare = std::move(spares_.back());
        spares_.pop_back();
    }
    // What the worker receives into next is no smaller than what it had.
    if (spare.bytes.size() < receive_.size())
        spare.bytes.resize(receive_.size());
    if (spare.records.size() < records_.size())
        spare.records.resize(records_.size());
    return spare;
}

void CWrelWorker::DeliverCritical()
{
    deliveredCriticalCode_ = criticalCode_;
    CopyText(deliveredCriticalText_, criticalText_);
    ++criticalDeliveries_;
    critical_ = false;
    outstanding_ = 0;
    Request(kNothing);
    const std::string text = deliveredCriticalText_;
    OnCriticalError(deliveredCriticalCode_, text.c_str());
}

void CWrelWorker::Tick()
{
    if (!polling_ || outstanding_ != 0)
        return;
    inPoll_ = true;
    OnPollTick();
    if (batchOpen_)
        Request(kEndPacket);
    inPoll_ = false;
}

} // namespace comwrel
