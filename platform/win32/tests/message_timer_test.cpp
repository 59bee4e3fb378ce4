/*
 * Checks how SetTimer, KillTimer and the message calls work together for window timers and thread
 * timers. Most tests start short timers, wait for a WM_TIMER message or for the queue's descriptor
 * to become readable, and then look at what is left in the queue. Windows come from the fixture,
 * while timer procedures report through a vector shared by the whole file. Timing is kept loose:
 * tests compare counts, ids and order, not exact delays.
 */
#include "message_support.h"

#include <win32/error.h>

#include <algorithm>

using namespace msgtest;

namespace {

// As a window filter, -1 selects only messages that belong to no window, which is where thread
// timers arrive.
const HWND threadOnly = reinterpret_cast<HWND>(static_cast<intptr_t>(-1));

// Drains the WM_TIMER messages the filter lets through and counts those with the given id.
// Messages with other ids are removed too and are lost to the caller.
int CountTimers(HWND hwnd, UINT_PTR id)
{
    int count = 0;
    MSG m;
    while (PeekMessageA(&m, hwnd, WM_TIMER, WM_TIMER, PM_REMOVE))
        if (m.wParam == id)
            ++count;
    return count;
}

// A timer procedure gets no context pointer, so its calls are recorded here. A test that reads the
// vector must clear it first.
std::vector<std::pair<UINT_PTR, DWORD>> procCalls;
void CALLBACK RecordingTimerProc(HWND, UINT msg, UINT_PTR id, DWORD time)
{
    if (msg == WM_TIMER)
        procCalls.emplace_back(id, time);
}

} // namespace

TEST_F(MessageTest, ASlowConsumerGetsOneTimerMessageNotABacklog)
{
    HWND w = Make();
    ASSERT_EQ(SetTimer(w, 1, 20, nullptr), 1u);
    // While the thread looks only at thread messages, the window's timer
    // passes many periods: a thread timer of 200 ms marks the time.
    UINT_PTR marker = SetTimer(nullptr, 0, 200, nullptr);
    ASSERT_NE(marker, 0u);
    MSG m;
    ASSERT_TRUE(NextMessage(m, threadOnly, WM_TIMER, WM_TIMER));
    EXPECT_EQ(m.wParam, marker);
    // About ten periods of 20 ms fit into the marker's 200 ms, yet one message is expected, since
    // an expired timer is a state of the queue and not a count.
    EXPECT_EQ(CountTimers(w, 1), 1);
    KillTimer(nullptr, marker);
    KillTimer(w, 1);
}

TEST_F(MessageTest, TimersOfOneWindowComeEachInTurn)
{
    HWND w = Make();
    SetTimer(w, 1, 10, nullptr);
    SetTimer(w, 2, 10, nullptr);
    std::vector<UINT_PTR> seen;
    MSG m;
    // A failed wait ends the loop early, and the size check then reports it. Afterwards m still
    // holds the last message taken.
    while (seen.size() < 4 && NextMessage(m, w, WM_TIMER, WM_TIMER))
        seen.push_back(m.wParam);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1u), 2);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 2u), 2);
    EXPECT_EQ(m.hwnd, w);
    EXPECT_EQ(m.lParam, 0);
    KillTimer(w, 1);
    KillTimer(w, 2);
}

TEST_F(MessageTest, KillTimerRemovesAPendingTimerMessage)
{
    HWND w = Make();
    int fd = win32::MessageQueueReadyFd();
    SetTimer(w, 3, 10, nullptr);
    ASSERT_TRUE(Readable(fd, bound));
    MSG m;
    // PM_NOREMOVE shows that the message is there but leaves it pending, so that KillTimer has
    // something to remove.
    ASSERT_TRUE(PeekMessageA(&m, w, WM_TIMER, WM_TIMER, PM_NOREMOVE));
    ASSERT_TRUE(KillTimer(w, 3));
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_FALSE(Readable(fd));
    SetLastError(0);
    EXPECT_FALSE(KillTimer(w, 3));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(MessageTest, SettingATimerAgainRestartsIt)
{
    HWND w = Make();
    EXPECT_EQ(SetTimer(w, 4, 100, nullptr), 4u);
    EXPECT_EQ(SetTimer(w, 4, 100, nullptr), 4u);
    MSG m;
    ASSERT_TRUE(NextMessage(m, w, WM_TIMER, WM_TIMER));
    // The second SetTimer replaced the first under the same id. Two separate timers would both be
    // due by now and leave a second message.
    EXPECT_FALSE(PeekMessageA(&m, w, WM_TIMER, WM_TIMER, PM_REMOVE));
    KillTimer(w, 4);
}

TEST_F(MessageTest, ThreadTimerCallsItsProcedureThroughDispatch)
{
    procCalls.clear();
    // Without a window the id passed in is ignored and a new one is returned. The 5000 ms timer
    // only has to exist, so the first message comes from the 10 ms one.
    UINT_PTR first = SetTimer(nullptr, 0, 10, RecordingTimerProc);
    UINT_PTR second = SetTimer(nullptr, 0, 5000, nullptr);
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    EXPECT_NE(first, second);
    MSG m;
    ASSERT_TRUE(NextMessage(m, threadOnly, WM_TIMER, WM_TIMER));
    EXPECT_EQ(m.hwnd, nullptr);
    EXPECT_EQ(m.wParam, first);
    EXPECT_EQ(m.lParam, reinterpret_cast<LPARAM>(&RecordingTimerProc));
    DispatchMessageA(&m);
    ASSERT_EQ(procCalls.size(), 1u);
    EXPECT_EQ(procCalls[0].first, first);
    EXPECT_EQ(procCalls[0].second, m.time);
    // Once the timer is gone its procedure is no longer called.
    KillTimer(nullptr, first);
    DispatchMessageA(&m);
    EXPECT_EQ(procCalls.size(), 1u);
    KillTimer(nullptr, second);
}

TEST_F(MessageTest, TimersEndWithTheirWindow)
{
    HWND w = Make();
    int fd = win32::MessageQueueReadyFd();
    SetTimer(w, 5, 10, nullptr);
    // Waiting until the timer has expired makes the destruction meet a pending message, not just a
    // running timer.
    ASSERT_TRUE(Readable(fd, bound));
    DestroyWindow(w);
    MSG m;
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_FALSE(KillTimer(w, 5));
}

TEST_F(MessageTest, TimersBelongToTheWindowsThread)
{
    LoopThread b;
    SetLastError(0);
    EXPECT_EQ(SetTimer(b.hwnd, 1, 10, nullptr), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    HWND dead = Make();
    DestroyWindow(dead);
    SetLastError(0);
    EXPECT_EQ(SetTimer(dead, 1, 10, nullptr), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(MessageTest, GetMessageWaitsForTheTimer)
{
    HWND w = Make();
    SetTimer(w, 6, 10, nullptr);
    // Should the timer never come, a stand-in ends the wait and the test fails.
    std::promise<void> done;
    std::thread watchdog([w, finished = done.get_future()] {
        if (finished.wait_for(bound) == std::future_status::timeout)
            PostMessageA(w, WM_TIMER, 99, 0);
    });
    MSG m;
    ASSERT_EQ(GetMessageA(&m, w, WM_TIMER, WM_TIMER), 1);
    // The promise must be set before the join, or the join would last until the watchdog's own
    // wait runs out.
    done.set_value();
    watchdog.join();
    EXPECT_EQ(m.wParam, 6u);
    KillTimer(w, 6);
}
