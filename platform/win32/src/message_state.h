// What the window-message layer shares between its files: the per-thread
// queues, the window table and the atoms.
//
// Locks: the window table, the atom table and the thread-to-queue map have a
// lock each, and each queue's lock guards that queue. No lock is held while
// another is taken, and no procedure is called while any lock is held.
#pragma once

#include <win32/message.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace win32::msg {

using Clock = std::chrono::steady_clock;

struct Queue;

// A message one thread sent to a window of another, waiting in the target's
// queue. Its answer is written under the sender's queue lock.
struct SentMessage {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::shared_ptr<Queue> sender;
    LRESULT result = 0;
    bool done = false;
    bool delivered = false;
};

// A timer falls due on the tick counts (GetTickCount64), which a test
// clock may run instead of time.
struct Timer {
    HWND hwnd;
    UINT_PTR id;
    UINT period;
    TIMERPROC proc;
    ULONGLONG due;
};

struct Queue {
    explicit Queue(DWORD thread) : threadId(thread) {}
    ~Queue();
    Queue(const Queue&) = delete;
    Queue& operator=(const Queue&) = delete;

    const DWORD threadId;
    std::mutex lock;
    // Only the owner waits (for a message, or for the answer to one it
    // sent), on this futex word, which a change that wakes it moves on. A
    // change wakes it once, whatever else arrives before it runs. (A
    // condition variable would hand the lock back to the woken owner marked
    // as contended, and each of its unlocks would be a system call.)
    std::atomic<uint32_t> wakeWord = 0;
    bool ownerWaits = false;
    bool wakeOwed = false;
    bool alive = true;
    std::deque<MSG> posted;
    std::deque<std::shared_ptr<SentMessage>> sent;
    std::vector<Timer> timers;
    bool quit = false;
    int quitCode = 0;
    // WaitMessage waits for arrivals after the thread's last look.
    unsigned long long arrivals = 0;
    unsigned long long seenArrivals = 0;
    ULONGLONG lastLook = 0;
    // The readiness descriptor, made on first request: an epoll set over an
    // eventfd (raised while messages wait) and a timerfd (armed for the
    // earliest timer, at the millisecond of the monotonic clock it falls
    // due, or at once while a test clock has it due).
    int readyFd = -1;
    int eventFd = -1;
    int timerFd = -1;
    std::optional<ULONGLONG> armedDue;
    // The eventfd is written and read outside the queue's lock: whether it
    // should be raised is decided under the queue's lock, and whoever
    // changed that brings the eventfd up to date afterwards under its own
    // lock, so that the last change always wins.
    std::atomic<bool> eventWanted = false;
    std::mutex eventLock;
    bool eventRaised = false; // under eventLock
};

constexpr size_t postedQuota = 10000;

DWORD CurrentThreadId();
// The calling thread's queue, made on first use.
Queue& CurrentQueue();
std::shared_ptr<Queue> CurrentQueuePtr();
// The queue of a thread, null when it has none.
std::shared_ptr<Queue> QueueOfThread(DWORD threadId);

// A queue's lock, and what the changes made under it owe once it is let
// go: a wake of the waiting owner and the readiness descriptor's eventfd
// brought up to date. Neither is done with the lock held, so that the woken
// owner does not at once block on the lock it needs.
class QueueLock {
public:
    explicit QueueLock(Queue& q) : queue_(q), lock_(q.lock) {}
    ~QueueLock() { Release(); }
    QueueLock(const QueueLock&) = delete;
    QueueLock& operator=(const QueueLock&) = delete;

    Queue& Q() { return queue_; }
    std::unique_lock<std::mutex>& Lock() { return lock_; }
    // Lets the lock go and does what the changes owe.
    void Release();
    void OweWake() { wake_ = true; }
    void OweEvent() { event_ = true; }

private:
    Queue& queue_;
    std::unique_lock<std::mutex> lock_;
    bool wake_ = false;
    bool event_ = false;
};

// With the queue's lock held, each once the lock is let go: wakes the owner
// when it waits; brings the readiness descriptor up to date; both.
void WakeOwner(QueueLock& held);
void SyncReadiness(QueueLock& held);
void QueueChanged(QueueLock& held);
// The owner's wait for a change to its queue, until a time or without end.
void WaitForChange(QueueLock& held, std::optional<Clock::time_point> until);

// Which messages a GetMessage or PeekMessage call takes.
struct Filter {
    HWND hwnd;
    UINT min;
    UINT max;
    bool Window(HWND h) const;
    bool Number(UINT message) const;
};

// Timers, with the queue's lock held: the due timer a filter takes first, and
// when the next timer a filter takes falls due.
Timer* DueTimer(Queue& q, const Filter& f, ULONGLONG now);
std::optional<ULONGLONG> NextTimerDue(const Queue& q, const Filter& f);
std::optional<ULONGLONG> EarliestTimer(const Queue& q);
// Whether a TIMERPROC is that of a live timer of the calling thread.
bool IsTimerProc(HWND hwnd, UINT_PTR id, TIMERPROC proc);

// Drops what the queue holds for a window that is being destroyed.
void ForgetWindowMessages(Queue& q, HWND hwnd);

// The table of windows, as the queue code needs it.
struct WindowRef {
    WNDPROC proc = nullptr;
    DWORD thread = 0;
};
bool LookupWindow(HWND hwnd, WindowRef& ref);
// Forgets every window of a thread that ends, without messages.
void ForgetThreadWindows(DWORD threadId);

// The atom of a name (made when absent), 0 for a refused name.
ATOM AddAtom(LPCSTR name);

// ASCII case folding, as the atom and class tables match names.
std::string FoldCase(const char* text);

} // namespace win32::msg
