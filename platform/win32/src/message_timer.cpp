// Timers. A timer is a deadline in its thread's queue, not a message: the
// queue makes WM_TIMER when it is taken, so timers never pile up.
#include "message_state.h"

#include <win32/error.h>
#include <win32/time.h>

#include <algorithm>

namespace win32::msg {
namespace {

// Thread timers take ids from here; a window's timers use the caller's id.
constexpr UINT_PTR firstThreadTimerId = 0x7FFF;

// No window means a thread timer and passes. A window of another thread is refused, so a timer
// always belongs in the calling thread's queue.
bool CheckTimerWindow(HWND hwnd)
{
    if (hwnd == nullptr)
        return true;
    WindowRef ref;
    if (!LookupWindow(hwnd, ref)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    if (ref.thread != CurrentThreadId()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    return true;
}

// With the queue's lock held. The pointer holds only until q.timers grows or shrinks.
Timer* FindTimer(Queue& q, HWND hwnd, UINT_PTR id)
{
    for (Timer& t : q.timers)
        if (t.hwnd == hwnd && t.id == id)
            return &t;
    return nullptr;
}

// With 0x7FFF and 0x8000 taken it gives 0x8001; ids of killed timers are used again.
UINT_PTR FreeThreadTimerId(Queue& q)
{
    UINT_PTR id = firstThreadTimerId;
    while (FindTimer(q, nullptr, id) != nullptr)
        ++id;
    return id;
}

} // namespace

// The longest overdue goes first: at 100, with timers due at 90, 80 and 120, it is the one of 80.
// On a tie the earlier entry wins. The timer is left unchanged.
Timer* DueTimer(Queue& q, const Filter& f, ULONGLONG now)
{
    if (!f.Number(WM_TIMER))
        return nullptr;
    Timer* first = nullptr;
    for (Timer& t : q.timers)
        if (t.due <= now && f.Window(t.hwnd) && (first == nullptr || t.due < first->due))
            first = &t;
    return first;
}

// The time may already be past; overdue timers are not left out.
std::optional<ULONGLONG> NextTimerDue(const Queue& q, const Filter& f)
{
    if (!f.Number(WM_TIMER))
        return std::nullopt;
    std::optional<ULONGLONG> next;
    for (const Timer& t : q.timers)
        if (f.Window(t.hwnd) && (!next || t.due < *next))
            next = t.due;
    return next;
}

std::optional<ULONGLONG> EarliestTimer(const Queue& q) { return NextTimerDue(q, Filter{nullptr, 0, 0}); }

// Takes the queue's lock itself, so the caller must not hold it.
bool IsTimerProc(HWND hwnd, UINT_PTR id, TIMERPROC proc)
{
    Queue& q = CurrentQueue();
    std::lock_guard<std::mutex> g(q.lock);
    Timer* t = FindTimer(q, hwnd, id);
    return t != nullptr && t->proc == proc;
}

} // namespace win32::msg

using namespace win32::msg;

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc)
{
    if (!CheckTimerWindow(hwnd))
        return 0;
    const UINT period = std::clamp(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    Queue& q = CurrentQueue();
    QueueLock g(q);
    const ULONGLONG due = GetTickCount64() + period;
    // An existing timer of the same window and id is restarted in place, so there is never a
    // second one.
    Timer* t = (hwnd != nullptr || id != 0) ? FindTimer(q, hwnd, id) : nullptr;
    if (t != nullptr) {
        t->period = period;
        t->proc = proc;
        t->due = due;
    } else {
        // The caller's id is dropped: asking for 5 without a window, where no such timer exists,
        // gives 0x7FFF or above. The caller needs the returned id to kill it.
        if (hwnd == nullptr)
            id = FreeThreadTimerId(q);
        q.timers.push_back(Timer{hwnd, id, period, proc, due});
    }
    QueueChanged(g);
    // Since 0 means failure, a window's timer with id 0 answers 1; it is still stored, and killed,
    // under 0.
    return (hwnd != nullptr && id == 0) ? 1 : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id)
{
    if (!CheckTimerWindow(hwnd))
        return FALSE;
    Queue& q = CurrentQueue();
    QueueLock g(q);
    auto it =
        std::find_if(q.timers.begin(), q.timers.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == q.timers.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    q.timers.erase(it);
    // The queue may have been set to wake for the timer just removed.
    QueueChanged(g);
    return TRUE;
}
