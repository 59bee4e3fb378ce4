/*
 * Checks sends within a thread and between threads: who runs the procedure, how the answer travels
 * back, and how a waiting sender is released. A send to the thread's own window is a direct call,
 * whereas a send to a LoopThread's window waits until that thread's loop serves it. A waiting
 * sender must itself serve messages sent to it, which the chain and ring tests depend on. Most
 * cross-thread sends here carry a five second limit, so a lost answer tends to show as a failure
 * and not as a hang.
 */
#include "message_support.h"

#include <win32/error.h>

#include <algorithm>
#include <atomic>

using namespace msgtest;

TEST_F(MessageTest, SendingToOwnWindowCallsTheProcedureAtOnce)
{
    recorder.handler = [](HWND, UINT msg, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_APP)
            return static_cast<LRESULT>(wParam * 2);
        return std::nullopt;
    };
    HWND w = Make();
    EXPECT_EQ(SendMessageA(w, WM_APP, 21, 0), 42);
    Received last = recorder.Log().back();
    EXPECT_EQ(last.message, WM_APP);
    EXPECT_EQ(last.thread, ThisThread());
    // A direct call is not a send from another thread, so InSendMessage is false, and the queue
    // stays empty.
    EXPECT_FALSE(last.inSend);
    MSG m;
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageTest, SendingToAnotherThreadRunsThereAndWaitsForTheAnswer)
{
    LoopThread b([](HWND, UINT msg, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_APP)
            return static_cast<LRESULT>(wParam + 100);
        return std::nullopt;
    });
    DWORD_PTR answer = 0;
    ASSERT_EQ(SendMessageTimeoutA(b.hwnd, WM_APP, 5, 0, SMTO_NORMAL, 5000, &answer), 1);
    EXPECT_EQ(answer, 105u);
    EXPECT_EQ(SendMessageA(b.hwnd, WM_APP, 6, 0), 106);
    Received last = b.recorder.Log().back();
    EXPECT_EQ(last.thread, b.threadId);
    EXPECT_TRUE(last.inSend);
}

TEST_F(MessageTest, SendChainBackToTheSenderDoesNotDeadlock)
{
    recorder.handler = [](HWND, UINT msg, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_APP + 1)
            return static_cast<LRESULT>(wParam * 10);
        return std::nullopt;
    };
    HWND a = Make();
    LoopThread b([a](HWND, UINT msg, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        // The test thread is still waiting for b's answer when this send reaches it, so it has to
        // run its procedure inside that wait. The 4 becomes 4 * 10 = 40 there, and b adds 1 to
        // give 41.
        if (msg == WM_APP)
            return SendMessageA(a, WM_APP + 1, wParam, 0) + 1;
        return std::nullopt;
    });
    DWORD_PTR answer = 0;
    ASSERT_EQ(SendMessageTimeoutA(b.hwnd, WM_APP, 4, 0, SMTO_NORMAL, 5000, &answer), 1);
    EXPECT_EQ(answer, 41u);
    Received last = recorder.Log().back();
    EXPECT_EQ(last.message, WM_APP + 1);
    EXPECT_EQ(last.thread, ThisThread());
    EXPECT_TRUE(last.inSend);
}

TEST_F(MessageTest, SendTimeoutWithdrawsTheMessage)
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // The thread is held before its loop, so its window exists but nothing serves its queue while
    // the 20 ms run out.
    LoopThread b({}, [released] { released.wait_for(bound); });
    SetLastError(0);
    DWORD_PTR answer = 0;
    EXPECT_EQ(SendMessageTimeoutA(b.hwnd, WM_APP + 1, 0, 0, SMTO_BLOCK, 20, &answer), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TIMEOUT));
    release.set_value();
    // A withdrawn message that was still queued would have run before this later one, so once this
    // is answered the count below is conclusive.
    ASSERT_EQ(SendMessageTimeoutA(b.hwnd, WM_APP + 2, 0, 0, SMTO_NORMAL, 5000, &answer), 1);
    std::vector<UINT> seen = b.recorder.Messages(b.hwnd);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), WM_APP + 1), 0);
    EXPECT_EQ(seen.back(), WM_APP + 2);
}

TEST_F(MessageTest, SenderIsReleasedWhenTheTargetThreadEnds)
{
    // Owned by the test and not by the thread, so the log can still be read after the join.
    Recorder r;
    std::promise<HWND> made;
    std::thread b([&r, &made] {
        HWND w = MakeWindow(r);
        int fd = win32::MessageQueueReadyFd();
        made.set_value(w);
        // Ends without looking at its queue once the message waits there.
        Readable(fd, bound);
    });
    HWND w = made.get_future().get();
    SetLastError(0);
    EXPECT_EQ(SendMessageTimeoutA(w, WM_APP, 0, 0, SMTO_NORMAL, 5000, nullptr), 0);
    // This error, and not ERROR_TIMEOUT, shows that the end of the thread released the sender and
    // not the five second limit.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    b.join();
    EXPECT_FALSE(IsWindow(w));
    EXPECT_TRUE(r.Messages(w).size() == 2u); // WM_NCCREATE and WM_CREATE only
}

TEST_F(MessageTest, NestedFilteredPumpTakesOnlyItsMessages)
{
    // The shape of a blocking send: a worker posts its deliveries to a hidden
    // window while the user-interface thread pumps only those.
    std::atomic<int> delivered{0};
    recorder.handler = [&delivered](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_USER + 1)
            ++delivered;
        return std::nullopt;
    };
    HWND hidden = Make(nullptr);
    HWND other = Make();
    PostMessageA(other, WM_APP, 0, 0);
    PostMessageA(hidden, WM_COMMAND, 25001, 0);
    std::thread worker([hidden] {
        for (int i = 0; i < 50; ++i)
            PostMessageA(hidden, WM_USER + 1, 0, 0);
        // Posted last by the same thread, so by posting order the 50 deliveries have been taken
        // when this one ends the pump.
        PostMessageA(hidden, WM_USER + 2, 0, 0);
    });
    MSG m;
    bool critical = false;
    // The filter needs both parts: the window leaves out the other window's WM_APP, and the range
    // leaves out WM_COMMAND, which was posted to the hidden window itself.
    while (!critical && GetMessageA(&m, hidden, WM_USER + 1, WM_USER + 2) > 0) {
        critical = m.message == WM_USER + 2;
        DispatchMessageA(&m);
    }
    worker.join();
    EXPECT_TRUE(critical);
    EXPECT_EQ(delivered.load(), 50);
    std::vector<MSG> left;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
        left.push_back(m);
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].message, WM_APP);
    EXPECT_EQ(left[1].message, WM_COMMAND);
}

TEST(MessageSendStress, ThreadsSendingToEachOtherInARingAllComplete)
{
    // Each thread's window forwards a message to the next thread's window
    // until its count runs out, so sends cross and nest in every direction.
    constexpr int threads = 4;
    constexpr int rounds = 100;
    // Handlers on other threads read this vector without a lock. That works because it is sized up
    // front, filled before the first sender starts, and declared before loops, so it outlives
    // them.
    std::vector<HWND> windows(threads);
    std::vector<std::unique_ptr<LoopThread>> loops;
    for (int i = 0; i < threads; ++i) {
        loops.push_back(
            std::make_unique<LoopThread>([&windows, i](HWND, UINT msg, WPARAM hops, LPARAM) -> std::optional<LRESULT> {
                if (msg != WM_APP)
                    return std::nullopt;
                if (hops == 0)
                    return 1;
                // Each hop adds 1 to the answer of the next, and the last gives 1, so 6 hops give
                // 7. With four windows the path wraps round: from window 0 it runs 1, 2, 3, 0, 1,
                // 2, re-entering threads that are still waiting on their own send.
                return SendMessageA(windows[(i + 1) % threads], WM_APP, hops - 1, 0) + 1;
            }));
        windows[i] = loops.back()->hwnd;
    }
    std::vector<std::thread> senders;
    std::atomic<int> wrong{0};
    for (int i = 0; i < threads; ++i)
        senders.emplace_back([&, i] {
            for (int r = 0; r < rounds; ++r) {
                DWORD_PTR answer = 0;
                if (!SendMessageTimeoutA(windows[i], WM_APP, 6, 0, SMTO_NORMAL, 5000, &answer) || answer != 7)
                    ++wrong;
            }
        });
    for (auto& s : senders)
        s.join();
    EXPECT_EQ(wrong.load(), 0);
}
