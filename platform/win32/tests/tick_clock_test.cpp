// The test clock: the tick counts stand until the test moves them, the
// 32-bit counts wrap as they cross 2^32 while the 64-bit count goes on,
// window timers fall due on it (also for a thread that waits in its
// message loop), and timers keep the time they had left when the clock
// switches.
#include "message_support.h"

#include <win32/time.h>

#include <atomic>

using namespace msgtest;

namespace {

constexpr ULONGLONG kBelowWrap = 0x100000000ull - 5;

} // namespace

TEST_F(MessageTest, TestClockStandsAndWrapsOnlyInTheShortCounts)
{
    win32::TestTickClock clock(kBelowWrap);
    EXPECT_EQ(GetTickCount64(), kBelowWrap);
    EXPECT_EQ(GetTickCount(), 0xFFFFFFFBu);
    EXPECT_EQ(timeGetTime(), 0xFFFFFFFBu);
    clock.Advance(10);
    EXPECT_EQ(GetTickCount64(), 0x100000005ull);
    EXPECT_EQ(GetTickCount(), 5u);
    EXPECT_FALSE(clock.Set(kBelowWrap)) << "the clock never goes back";
    EXPECT_EQ(clock.Now(), 0x100000005ull);
    EXPECT_TRUE(clock.Set(0x100000010ull));
    EXPECT_EQ(GetTickCount(), 0x10u);
    HWND w = Make();
    PostMessageA(w, WM_USER, 0, 0);
    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, w, WM_USER, WM_USER, PM_REMOVE));
    EXPECT_EQ(m.time, 0x10u);
}

TEST_F(MessageTest, ATimerFallsDueWhenTheTestClockReachesIt)
{
    win32::TestTickClock clock(kBelowWrap);
    HWND w = Make();
    int fd = win32::MessageQueueReadyFd();
    ASSERT_EQ(SetTimer(w, 100, 250, nullptr), 100u);
    MSG m;
    clock.Advance(249);
    EXPECT_FALSE(Readable(fd));
    EXPECT_FALSE(PeekMessageA(&m, w, WM_TIMER, WM_TIMER, PM_NOREMOVE));
    clock.Advance(1);
    EXPECT_TRUE(Readable(fd));
    ASSERT_TRUE(PeekMessageA(&m, w, WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_EQ(m.wParam, 100u);
    EXPECT_EQ(m.time, static_cast<DWORD>(kBelowWrap + 250));
    // Taken, it waits a period again.
    EXPECT_FALSE(Readable(fd));
    EXPECT_FALSE(PeekMessageA(&m, w, WM_TIMER, WM_TIMER, PM_NOREMOVE));
    clock.Advance(250);
    EXPECT_TRUE(PeekMessageA(&m, w, WM_TIMER, WM_TIMER, PM_REMOVE));
    KillTimer(w, 100);
    clock.Advance(1000);
    EXPECT_FALSE(Readable(fd));
}

std::atomic<int> loopTimers{0};
void CALLBACK CountLoopTimer(HWND, UINT, UINT_PTR, DWORD) { ++loopTimers; }

TEST_F(MessageTest, ALoopWaitingForATimerWakesWhenTheTestClockMoves)
{
    win32::TestTickClock clock(1000);
    loopTimers = 0;
    std::atomic<UINT_PTR> timer{0};
    LoopThread loop({}, [&] { timer = SetTimer(nullptr, 0, 500, CountLoopTimer); });
    ASSERT_TRUE(vogtesting::PumpUntil([&] { return timer != 0; }, bound));
    // The loop waits in GetMessage; nothing but the clock can end the wait.
    clock.Advance(500);
    EXPECT_TRUE(vogtesting::PumpUntil([] { return loopTimers > 0; }, bound));
}

TEST_F(MessageTest, TimersKeepTheTimeLeftWhenTheClockSwitches)
{
    HWND w = Make();
    MSG m;
    {
        // Far below the real tick: without the shift the timer would be
        // long overdue once the real clock is back.
        win32::TestTickClock clock(5);
        ASSERT_EQ(SetTimer(w, 1, 60000, nullptr), 1u);
        clock.Advance(1000);
        EXPECT_FALSE(PeekMessageA(&m, w, WM_TIMER, WM_TIMER, PM_NOREMOVE));
    }
    EXPECT_FALSE(PeekMessageA(&m, w, WM_TIMER, WM_TIMER, PM_NOREMOVE));
    {
        // And far above it: the timer set under the real clock is not
        // overdue at once.
        win32::TestTickClock clock(0x7000000000000000ull);
        EXPECT_FALSE(PeekMessageA(&m, w, WM_TIMER, WM_TIMER, PM_NOREMOVE));
        clock.Advance(59000);
        EXPECT_TRUE(PeekMessageA(&m, w, WM_TIMER, WM_TIMER, PM_NOREMOVE));
    }
    KillTimer(w, 1);
}
