// Per-thread queues: posting, sending across threads, getting and peeking,
// waiting, and the readiness descriptor.
#include "message_state.h"
#include "ticks.h"

#include <win32/error.h>
#include <win32/time.h>

#include <linux/futex.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <unordered_map>

namespace win32::msg {
namespace {

// As a filter window this value selects messages that have no window.
const HWND threadMessagesOnly = reinterpret_cast<HWND>(static_cast<intptr_t>(-1));

// Queues are shared, so a thread that has looked one up can go on using it after its owner has
// ended; it then finds alive false.
struct Registry {
    std::mutex lock;
    std::unordered_map<DWORD, std::shared_ptr<Queue>> queues;
};

Registry& Queues()
{
    static Registry registry;
    return registry;
}

// The answer is written under the sender's queue lock, the same one SendCore holds when it reads
// done. The sender is woken even though nothing was added to its queue.
void Answer(SentMessage& s, LRESULT result, bool delivered)
{
    QueueLock g(*s.sender);
    s.result = result;
    s.delivered = delivered;
    s.done = true;
    WakeOwner(g);
}

// The end of a thread takes its queue and its windows with it; whoever still
// waits for an answer from it gets a failure instead of waiting for ever.
void EndQueue(const std::shared_ptr<Queue>& q)
{
    {
        // The queue leaves the registry first, so that no new sender finds it. The entry is
        // compared with q because the system may already have given the thread number to a new
        // thread.
        Registry& r = Queues();
        std::lock_guard<std::mutex> g(r.lock);
        auto it = r.queues.find(q->threadId);
        if (it != r.queues.end() && it->second == q)
            r.queues.erase(it);
    }
    ForgetThreadWindows(q->threadId);
    std::deque<std::shared_ptr<SentMessage>> unanswered;
    {
        // Clearing alive and taking the sent messages happen under one lock. A sender holding the
        // queue either got its message in before and is answered below, or sees alive false and
        // gives up.
        QueueLock g(*q);
        q->alive = false;
        unanswered.swap(q->sent);
        q->posted.clear();
        q->timers.clear();
        q->quit = false;
        SyncReadiness(g);
    }
    // Answer takes the lock of another queue, so it runs after this queue's lock is released; two
    // threads ending at once could otherwise block each other.
    for (auto& s : unanswered)
        Answer(*s, 0, false);
}

// Destroyed at the end of its thread, which is what runs EndQueue.
struct ThreadQueue {
    std::shared_ptr<Queue> queue;
    ~ThreadQueue()
    {
        if (queue)
            EndQueue(queue);
    }
};

thread_local ThreadQueue threadQueue;
// A depth and not a flag, since a procedure handling a sent message may send in turn and have
// further messages delivered to it meanwhile.
thread_local int sentDepth = 0;

// A tick is a millisecond of the monotonic clock, which the steady clock
// and the timerfd read too.
timespec ToTimespec(ULONGLONG tick)
{
    if (tick == 0)
        return timespec{0, 1}; // zero would disarm the timer
    // Tick 12345 becomes 12 seconds and 345000000 nanoseconds.
    return timespec{static_cast<time_t>(tick / 1000), static_cast<long>(tick % 1000) * 1000000L};
}

// When the readiness descriptor's timer goes off for a timer due at `due`:
// at that tick of the monotonic clock; under a test clock at once when it
// is due and never before the test moves the clock.
std::optional<ULONGLONG> ArmingTick(std::optional<ULONGLONG> due)
{
    if (!due || !TicksStandStill())
        return due;
    // Tick 0 becomes one nanosecond after the clock's start, long past, so the timer goes off at
    // once.
    if (*due <= GetTickCount64())
        return 0;
    return std::nullopt;
}

// Waits for an arrival, or until a timer falls due at `due`; a test clock
// wakes the wait when it moves.
void WaitUntilTick(QueueLock& held, std::optional<ULONGLONG> due)
{
    if (!due || TicksStandStill())
        WaitForChange(held, std::nullopt);
    else
        WaitForChange(held, Clock::time_point(std::chrono::milliseconds(*due)));
}

MSG MakeMsg(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return MSG{hwnd, message, wParam, lParam, GetTickCount(), POINT{0, 0}};
}

bool PostTo(Queue& q, const MSG& m)
{
    QueueLock g(q);
    if (!q.alive) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return false;
    }
    // A full queue refuses the message instead of dropping an older one.
    if (q.posted.size() >= postedQuota) {
        SetLastError(ERROR_NOT_ENOUGH_QUOTA);
        return false;
    }
    q.posted.push_back(m);
    // WaitMessage compares this count with the one last seen to tell new arrivals from messages
    // the caller has already looked past.
    ++q.arrivals;
    QueueChanged(g);
    return true;
}

// Runs one message sent from another thread; false when none waits.
bool DeliverOneSent(Queue& q)
{
    std::shared_ptr<SentMessage> s;
    {
        QueueLock g(q);
        if (q.sent.empty())
            return false;
        // The message leaves the queue before it runs, so a nested delivery inside the procedure
        // cannot run it again. The lock is dropped as well, since the procedure is free to post,
        // send and wait.
        s = std::move(q.sent.front());
        q.sent.pop_front();
        SyncReadiness(g);
    }
    WindowRef ref;
    // The window may have been destroyed since the message was queued; the sender then gets a
    // failure.
    if (!LookupWindow(s->hwnd, ref) || ref.thread != q.threadId) {
        Answer(*s, 0, false);
        return true;
    }
    // A procedure that throws still answers, so that its sender wakes.
    struct Running {
        SentMessage& s;
        bool answered = false;
        explicit Running(SentMessage& m) : s(m) { ++sentDepth; }
        ~Running()
        {
            --sentDepth;
            if (!answered)
                Answer(s, 0, false);
        }
    } running(*s);
    LRESULT result = ref.proc(s->hwnd, s->message, s->wParam, s->lParam);
    // Set before answering, so that the destructor does not answer a second time with a failure.
    running.answered = true;
    Answer(*s, result, true);
    return true;
}

// Answers whether any message was delivered.
bool DeliverSent(Queue& q)
{
    bool any = false;
    while (DeliverOneSent(q))
        any = true;
    return any;
}

// A message still waiting in the target's queue is taken back.
void Withdraw(Queue& target, const std::shared_ptr<SentMessage>& s)
{
    // When the message is not found, the target has already taken it. It may still be running
    // then, and its late answer goes into the shared record, which outlives the sender's wait.
    QueueLock g(target);
    for (auto it = target.sent.begin(); it != target.sent.end(); ++it) {
        if (*it == s) {
            target.sent.erase(it);
            SyncReadiness(g);
            return;
        }
    }
}

bool SendCore(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT flags,
              std::optional<Clock::time_point> deadline, LRESULT& result)
{
    WindowRef ref;
    if (!LookupWindow(hwnd, ref)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    if (ref.thread == CurrentThreadId()) {
        // A window of the calling thread gets a plain call: nothing is queued, no deadline
        // applies, and InSendMessage does not count it.
        result = ref.proc(hwnd, message, wParam, lParam);
        return true;
    }
    std::shared_ptr<Queue> target = QueueOfThread(ref.thread);
    if (!target) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    // The answer arrives through the sender's own queue, so a thread that has none yet gets one
    // here.
    std::shared_ptr<Queue> self = CurrentQueuePtr();
    auto s = std::make_shared<SentMessage>(SentMessage{hwnd, message, wParam, lParam, self});
    {
        QueueLock g(*target);
        if (!target->alive) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return false;
        }
        target->sent.push_back(s);
        QueueChanged(g);
    }
    // While waiting, this thread serves messages sent to it, so two threads sending to each other
    // do not block for ever. SMTO_BLOCK turns that off.
    const bool deliverMeanwhile = (flags & SMTO_BLOCK) == 0;
    for (;;) {
        if (deliverMeanwhile)
            DeliverSent(*self);
        QueueLock l(*self);
        if (s->done)
            break;
        // A message that came after DeliverSent and before the lock was taken must be served
        // first; its wake has already passed, so a wait begun now could sleep over it.
        if (deliverMeanwhile && !self->sent.empty())
            continue;
        if (!deadline) {
            WaitForChange(l, std::nullopt);
            continue;
        }
        if (Clock::now() < *deadline) {
            WaitForChange(l, *deadline);
            continue;
        }
        // The own lock is released before the target's is taken, so that no thread holds two queue
        // locks at once.
        l.Release();
        Withdraw(*target, s);
        // The answer may have come while the lock was open, and then it counts in spite of the
        // deadline.
        QueueLock again(*self);
        if (s->done)
            break;
        SetLastError(ERROR_TIMEOUT);
        return false;
    }
    // Reached when the window or its thread went away before delivery, or when the procedure
    // threw.
    if (!s->delivered) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    result = s->result;
    return true;
}

bool FilterWindowValid(HWND hwnd)
{
    // Neither value names a real window, so there is no owner to check.
    if (hwnd == nullptr || hwnd == threadMessagesOnly)
        return true;
    WindowRef ref;
    return LookupWindow(hwnd, ref) && ref.thread == CurrentThreadId();
}

// Takes (or copies) the first message the filter lets through, with the
// queue's lock held.
bool TakeMessage(QueueLock& held, const Filter& f, bool remove, MSG* out)
{
    // The order is posted messages, then quit, then timers. A message taken out leaves the others
    // in their order, so a filter can fetch a later one first.
    Queue& q = held.Q();
    for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
        if (f.Window(it->hwnd) && f.Number(it->message)) {
            *out = *it;
            if (remove) {
                q.posted.erase(it);
                SyncReadiness(held);
            }
            return true;
        }
    }
    // Quit ignores the filter, but it shows only once no posted message passes it.
    if (q.quit) {
        *out = MakeMsg(nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0);
        if (remove) {
            q.quit = false;
            SyncReadiness(held);
        }
        return true;
    }
    const ULONGLONG now = GetTickCount64();
    // WM_TIMER is made up at the moment of asking and never stored, so a slow thread does not pile
    // up ticks.
    if (Timer* t = DueTimer(q, f, now)) {
        *out = MakeMsg(t->hwnd, WM_TIMER, t->id, reinterpret_cast<LPARAM>(t->proc));
        if (remove) {
            // The next tick counts from now, not from the missed time: with a period of 100, a
            // timer due at 1000 and taken at 1250 is next due at 1350.
            t->due = now + t->period;
            SyncReadiness(held);
        }
        return true;
    }
    return false;
}

// 1 a message, 0 none (only when not waiting), -1 a bad filter window.
int GetCore(MSG* out, HWND hwnd, UINT filterMin, UINT filterMax, bool wait, bool remove)
{
    if (out == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    Queue& q = CurrentQueue();
    const Filter f{hwnd, filterMin, filterMax};
    // Each round begins anew with the sent messages and the window check, because a procedure run
    // by DeliverSent may have destroyed the filter window.
    for (;;) {
        DeliverSent(q);
        if (!FilterWindowValid(hwnd)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return -1;
        }
        QueueLock l(q);
        // A message sent since DeliverSent returned must run before a posted one is handed out.
        if (!q.sent.empty())
            continue;
        // Everything here now counts as seen, even what the filter passes over, so a later
        // WaitMessage returns only for something newer.
        q.seenArrivals = q.arrivals;
        q.lastLook = GetTickCount64();
        if (TakeMessage(l, f, remove, out))
            return 1;
        if (!wait)
            return 0;
        WaitUntilTick(l, NextTimerDue(q, f));
    }
}

} // namespace

bool Filter::Window(HWND h) const
{
    if (hwnd == nullptr)
        return true;
    if (hwnd == threadMessagesOnly)
        return h == nullptr;
    return h == hwnd;
}

bool Filter::Number(UINT message) const
{
    // The pair 0, 0 means no filter at all.
    if (min == 0 && max == 0)
        return true;
    if (min <= max)
        return message >= min && message <= max;
    // A range whose min is above its max wraps round: min 0x200 and max 0x10 let through 0x300 and
    // 0x05 but not 0x100.
    return message >= min || message <= max;
}

Queue::~Queue()
{
    for (int fd : {readyFd, eventFd, timerFd})
        if (fd >= 0)
            close(fd);
}

DWORD CurrentThreadId()
{
    thread_local const DWORD id = static_cast<DWORD>(gettid());
    return id;
}

std::shared_ptr<Queue> CurrentQueuePtr()
{
    if (!threadQueue.queue) {
        auto q = std::make_shared<Queue>(CurrentThreadId());
        Registry& r = Queues();
        std::lock_guard<std::mutex> g(r.lock);
        // Assignment replaces an entry that an ended thread of the same number may have left;
        // EndQueue then sees a different queue and leaves the new one alone.
        r.queues[q->threadId] = q;
        threadQueue.queue = std::move(q);
    }
    return threadQueue.queue;
}

Queue& CurrentQueue()
{
    CurrentQueuePtr();
    return *threadQueue.queue;
}

std::shared_ptr<Queue> QueueOfThread(DWORD threadId)
{
    Registry& r = Queues();
    std::lock_guard<std::mutex> g(r.lock);
    auto it = r.queues.find(threadId);
    return it == r.queues.end() ? nullptr : it->second;
}

// The lock is opened before the system calls, so the woken owner does not run straight into it.
// Each debt is cleared as it is paid, so a second call does nothing more.
void QueueLock::Release()
{
    if (lock_.owns_lock())
        lock_.unlock();
    if (wake_) {
        wake_ = false;
        syscall(SYS_futex, &queue_.wakeWord, FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
    }
    if (event_) {
        event_ = false;
        // Several threads may arrive here in another order than they changed the queue. The wanted
        // state is therefore read afresh under eventLock, and whoever comes last brings the
        // descriptor to the latest state.
        std::lock_guard<std::mutex> g(queue_.eventLock);
        const bool wanted = queue_.eventWanted.load();
        if (wanted != queue_.eventRaised) {
            uint64_t value = 1;
            ssize_t done =
                wanted ? write(queue_.eventFd, &value, sizeof value) : read(queue_.eventFd, &value, sizeof value);
            // A write makes the descriptor readable and a read empties it. The new state is
            // recorded only when that worked, so a failed call is tried again the next time the
            // event is owed.
            if (done == sizeof value)
                queue_.eventRaised = wanted;
        }
    }
}

void WakeOwner(QueueLock& held)
{
    Queue& q = held.Q();
    // A burst of changes wakes the owner once; it looks at everything that
    // came when it runs.
    if (q.ownerWaits && !q.wakeOwed) {
        q.wakeOwed = true;
        // The moved word also stops an owner that is still on its way into the wait.
        q.wakeWord.fetch_add(1);
        held.OweWake();
    }
}

void QueueChanged(QueueLock& held)
{
    SyncReadiness(held);
    WakeOwner(held);
}

// Called by the queue's owner with the lock held, which is open during the wait and held again on
// return. It may also return early, as on a signal, so callers check their condition again in a
// loop.
void WaitForChange(QueueLock& held, std::optional<Clock::time_point> until)
{
    Queue& q = held.Q();
    // A change after this look moves the word on, so the wait below ends at
    // once when it already came.
    const uint32_t seen = q.wakeWord.load();
    // Set while the lock is still held, so a change made right after the release already finds an
    // owner to wake.
    q.ownerWaits = true;
    held.Release();
    timespec at{};
    if (until) {
        const auto ns = std::max<int64_t>(
            0, std::chrono::duration_cast<std::chrono::nanoseconds>(until->time_since_epoch()).count());
        // A point 2500000000 ns after the clock's start becomes 2 s and 500000000 ns.
        at.tv_sec = static_cast<time_t>(ns / 1000000000);
        at.tv_nsec = static_cast<long>(ns % 1000000000);
    }
    // The steady clock is the monotonic one, which an absolute futex wait
    // reads.
    syscall(SYS_futex, &q.wakeWord, FUTEX_WAIT_BITSET_PRIVATE, seen, until ? &at : nullptr, nullptr,
            FUTEX_BITSET_MATCH_ANY);
    held.Lock().lock();
    q.ownerWaits = false;
    // With the debt cleared, the next change during a wait wakes the owner again.
    q.wakeOwed = false;
}

// To be called with the lock held after each change to the messages, the quit flag or the timers.
// Only a difference from the last state costs a system call.
void SyncReadiness(QueueLock& held)
{
    Queue& q = held.Q();
    if (q.readyFd < 0)
        return;
    // Timers are left out, as timerFd reports them by itself.
    const bool waiting = !q.posted.empty() || !q.sent.empty() || q.quit;
    if (waiting != q.eventWanted.load(std::memory_order_relaxed)) {
        q.eventWanted.store(waiting);
        held.OweEvent();
    }
    std::optional<ULONGLONG> due = ArmingTick(EarliestTimer(q));
    if (due != q.armedDue) {
        // Left at zero this disarms the timer, which is right when none is due.
        itimerspec timer{};
        if (due)
            timer.it_value = ToTimespec(*due);
        // A failed call leaves armedDue as it was, so the next sync tries again.
        if (timerfd_settime(q.timerFd, TFD_TIMER_ABSTIME, &timer, nullptr) == 0)
            q.armedDue = due;
    }
}

void TicksMoved(LONGLONG shift)
{
    // The queues are copied out so that the registry's lock is not held while each queue's lock is
    // taken.
    std::vector<std::shared_ptr<Queue>> queues;
    {
        Registry& r = Queues();
        std::lock_guard<std::mutex> g(r.lock);
        for (auto& [thread, q] : r.queues)
            queues.push_back(q);
    }
    for (auto& q : queues) {
        QueueLock g(*q);
        // The unsigned sum wraps, so a negative shift works too: a due of 1000 shifted by -5
        // becomes 995. lastLook moves by the same amount, which keeps the order between the two
        // that WaitMessage relies on.
        for (Timer& t : q->timers)
            t.due += static_cast<ULONGLONG>(shift);
        q->lastLook += static_cast<ULONGLONG>(shift);
        // Under a test clock the waits have no deadline of their own, so this wake is what makes
        // them look at their timers again.
        QueueChanged(g);
    }
}

void ForgetWindowMessages(Queue& q, HWND hwnd)
{
    std::deque<std::shared_ptr<SentMessage>> unanswered;
    {
        QueueLock g(q);
        std::erase_if(q.posted, [hwnd](const MSG& m) { return m.hwnd == hwnd; });
        std::erase_if(q.timers, [hwnd](const Timer& t) { return t.hwnd == hwnd; });
        for (auto it = q.sent.begin(); it != q.sent.end();) {
            if ((*it)->hwnd == hwnd) {
                // Collected here and answered after the lock is released, since Answer locks the
                // sender's queue.
                unanswered.push_back(std::move(*it));
                it = q.sent.erase(it);
            } else {
                ++it;
            }
        }
        SyncReadiness(g);
    }
    for (auto& s : unanswered)
        Answer(*s, 0, false);
}

} // namespace win32::msg

using namespace win32::msg;

BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (hwnd == nullptr)
        return PostTo(CurrentQueue(), MakeMsg(nullptr, msg, wParam, lParam));
    if (hwnd == HWND_BROADCAST) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    WindowRef ref;
    std::shared_ptr<Queue> q;
    if (LookupWindow(hwnd, ref))
        q = QueueOfThread(ref.thread);
    // Either the window is unknown or its thread has ended since the lookup; both are reported
    // alike.
    if (!q) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return PostTo(*q, MakeMsg(hwnd, msg, wParam, lParam));
}

BOOL PostThreadMessageA(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // A thread has a queue only after its first call that needs one; until then posting to it
    // fails.
    std::shared_ptr<Queue> q = QueueOfThread(threadId);
    if (!q) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    return PostTo(*q, MakeMsg(nullptr, msg, wParam, lParam));
}

void PostQuitMessage(int exitCode)
{
    Queue& q = CurrentQueue();
    QueueLock g(q);
    // Quit is a flag and not a posted message, so the quota cannot refuse it, and a second call
    // before it is taken only replaces the exit code.
    q.quit = true;
    q.quitCode = exitCode;
    ++q.arrivals;
    QueueChanged(g);
}

LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    return SendCore(hwnd, msg, wParam, lParam, SMTO_NORMAL, std::nullopt, result) ? result : 0;
}

// SMTO_BLOCK is the only flag looked at. On failure the caller's result is left untouched.
LRESULT SendMessageTimeoutA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeout,
                            DWORD_PTR* result)
{
    LRESULT answer = 0;
    if (!SendCore(hwnd, msg, wParam, lParam, flags, Clock::now() + std::chrono::milliseconds(timeout), answer))
        return 0;
    if (result != nullptr)
        *result = static_cast<DWORD_PTR>(answer);
    return 1;
}

BOOL InSendMessage() { return sentDepth > 0; }

BOOL GetMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax)
{
    int found = GetCore(msg, hwnd, filterMin, filterMax, true, true);
    // GetCore returns -1 for a null msg, so testing found first keeps the pointer from being read.
    // A caller's loop must test for more than 0, since -1 is also true.
    if (found == 1 && msg->message == WM_QUIT)
        return 0;
    return found;
}

BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    // A bad filter window or a null msg gives FALSE just as an empty queue does; only the last
    // error tells them apart.
    return GetCore(msg, hwnd, filterMin, filterMax, false, (removeFlags & PM_REMOVE) != 0) == 1;
}

BOOL WaitMessage()
{
    Queue& q = CurrentQueue();
    for (;;) {
        // A sent message may have changed what the caller waits for.
        if (DeliverSent(q))
            return TRUE;
        QueueLock l(q);
        if (!q.sent.empty())
            continue;
        const ULONGLONG now = GetTickCount64();
        bool timerFell = false;
        std::optional<ULONGLONG> next;
        for (const Timer& t : q.timers) {
            // The caller has already had its chance at a timer due by its last look. With lastLook
            // 1000 and now 1050, a timer due at 990 is passed over, one due at 1040 ends the wait,
            // and one due at 1100 sets how long to sleep.
            if (t.due <= q.lastLook)
                continue;
            if (t.due <= now)
                timerFell = true;
            else if (!next || t.due < *next)
                next = t.due;
        }
        if (timerFell || q.arrivals != q.seenArrivals) {
            // What ended this wait is marked as seen, so a second call waits for something new.
            q.seenArrivals = q.arrivals;
            q.lastLook = now;
            return TRUE;
        }
        WaitUntilTick(l, next);
    }
}

LRESULT DispatchMessageA(const MSG* msg)
{
    if (msg == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (msg->message == WM_TIMER && msg->lParam != 0) {
        // Only the procedure of a live timer is called, never an address
        // that a posted message made up.
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        if (!IsTimerProc(msg->hwnd, msg->wParam, proc)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        proc(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
        return 0;
    }
    // A thread message has no window to go to and is dropped without an error.
    if (msg->hwnd == nullptr)
        return 0;
    WindowRef ref;
    if (!LookupWindow(msg->hwnd, ref)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // A window procedure runs only on the thread that owns the window, so another thread's message
    // is refused here.
    if (ref.thread != CurrentThreadId()) {
        SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
        return 0;
    }
    return ref.proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL TranslateMessage(const MSG*) { return FALSE; }

// Made at the first call and the same afterwards. The queue owns the descriptor and closes it at
// its end, so the caller must not. It wraps the event and the timer, so that one descriptor
// becomes readable for either.
int win32::MessageQueueReadyFd()
{
    Queue& q = CurrentQueue();
    QueueLock g(q);
    if (q.readyFd >= 0)
        return q.readyFd;
    int eventFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    int timerFd = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
    int readyFd = epoll_create1(EPOLL_CLOEXEC);
    bool ok = eventFd >= 0 && timerFd >= 0 && readyFd >= 0;
    for (int fd : {eventFd, timerFd}) {
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.fd = fd;
        if (ok && epoll_ctl(readyFd, EPOLL_CTL_ADD, fd, &ev) != 0)
            ok = false;
    }
    if (!ok) {
        // Kept before the closes, which may change errno.
        int err = errno;
        for (int fd : {eventFd, timerFd, readyFd})
            if (fd >= 0)
                close(fd);
        win32::SetLastErrorFromErrno(err);
        return -1;
    }
    q.eventFd = eventFd;
    q.timerFd = timerFd;
    q.readyFd = readyFd;
    // SyncReadiness did nothing until now, so messages and timers that are already there are
    // brought into the new descriptors here.
    q.armedDue.reset();
    SyncReadiness(g);
    return q.readyFd;
}
