/*
 * Checks what a thread's queue hands out, in which order, and what posting refuses. Messages enter
 * by PostMessageA, PostThreadMessageA, SetTimer, PostQuitMessage or a send from another thread,
 * and leave through peek, get or wait calls on the owning thread. Sent messages run in the window
 * procedure during those calls and show up in the fixture's recorder, not as a returned MSG. Tests
 * that need a sent message or a timer to be pending first wait on the readiness descriptor, so
 * they do not depend on thread timing. The last two tests cover registered message numbers and
 * need no queue.
 */
#include "message_support.h"

#include <atomic>

#include <win32/error.h>

#include <string>

using namespace msgtest;

namespace {

// As a filter, this value selects messages posted without a window. A null filter is different: it
// takes window and thread messages alike.
const HWND threadOnly = reinterpret_cast<HWND>(static_cast<intptr_t>(-1));

// Removes what the filter matches until a peek finds nothing, and returns the message numbers in
// the order they came out. A range of 0 to 0 means no range filter.
std::vector<UINT> TakeAll(HWND hwnd, UINT min, UINT max)
{
    std::vector<UINT> got;
    MSG m;
    while (PeekMessageA(&m, hwnd, min, max, PM_REMOVE))
        got.push_back(m.message);
    return got;
}

} // namespace

TEST_F(MessageTest, PostedMessagesComeInPostingOrder)
{
    HWND w = Make();
    ASSERT_TRUE(PostMessageA(w, WM_APP + 1, 10, 20));
    // A null window posts to the calling thread's own queue, so this message keeps its place among
    // those for the window.
    ASSERT_TRUE(PostMessageA(nullptr, WM_APP + 2, 0, 0));
    ASSERT_TRUE(PostMessageA(w, WM_APP + 3, 0, 0));
    ASSERT_TRUE(PostThreadMessageA(ThisThread(), WM_APP + 4, 0, 0));
    MSG m;
    ASSERT_EQ(GetMessageA(&m, nullptr, 0, 0), 1);
    EXPECT_EQ(m.hwnd, w);
    EXPECT_EQ(m.message, WM_APP + 1);
    EXPECT_EQ(m.wParam, 10u);
    EXPECT_EQ(m.lParam, 20);
    EXPECT_EQ(TakeAll(nullptr, 0, 0), (std::vector<UINT>{WM_APP + 2, WM_APP + 3, WM_APP + 4}));
}

TEST_F(MessageTest, FiltersByWindowAndRange)
{
    HWND a = Make();
    HWND b = Make();
    struct Case {
        const char* name;
        HWND hwnd;
        UINT min, max;
        std::vector<UINT> taken;
    };
    // The reversed range selects what lies outside the gap between its ends: with a minimum of
    // WM_USER + 3 and a maximum of WM_USER + 1, the message WM_USER + 2 alone stays behind.
    const Case cases[] = {
        {"window a", a, 0, 0, {WM_USER + 1, WM_APP}},
        {"window b", b, 0, 0, {WM_USER + 2}},
        {"thread messages only", threadOnly, 0, 0, {WM_USER + 3}},
        {"range of any window", nullptr, WM_USER + 2, WM_USER + 3, {WM_USER + 2, WM_USER + 3}},
        {"window a and range", a, WM_USER, WM_USER + 10, {WM_USER + 1}},
        {"single number", nullptr, WM_APP, WM_APP, {WM_APP}},
        {"reversed range", nullptr, WM_USER + 3, WM_USER + 1, {WM_USER + 1, WM_USER + 3, WM_APP}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(PostMessageA(a, WM_USER + 1, 0, 0));
        ASSERT_TRUE(PostMessageA(b, WM_USER + 2, 0, 0));
        ASSERT_TRUE(PostMessageA(nullptr, WM_USER + 3, 0, 0));
        ASSERT_TRUE(PostMessageA(a, WM_APP, 0, 0));
        EXPECT_EQ(TakeAll(c.hwnd, c.min, c.max), c.taken);
        // The second sweep shows that the filter left the rest queued, and it empties the queue
        // for the next case. Window b takes one of the four, so three must remain.
        EXPECT_EQ(TakeAll(nullptr, 0, 0).size(), 4 - c.taken.size());
    }
}

TEST_F(MessageTest, PeekWithoutRemoveLeavesTheMessage)
{
    HWND w = Make();
    PostMessageA(w, WM_APP, 1, 0);
    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, WM_APP);
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageTest, SentMessagesAreDeliveredBeforePostedOnes)
{
    HWND w = Make();
    int fd = win32::MessageQueueReadyFd();
    std::thread sender([w] { SendMessageTimeoutA(w, WM_APP + 9, 0, 0, SMTO_NORMAL, 5000, nullptr); });
    // The sent message waits once the empty queue becomes readable.
    ASSERT_TRUE(Readable(fd, bound));
    PostMessageA(w, WM_APP + 1, 0, 0);
    MSG m;
    ASSERT_EQ(GetMessageA(&m, nullptr, 0, 0), 1);
    EXPECT_EQ(m.message, WM_APP + 1);
    // GetMessageA ran the procedure for the sent message before it returned the posted one.
    // Nothing has been dispatched since, so the sent message is still the last entry in the log.
    EXPECT_EQ(recorder.Messages(w).back(), WM_APP + 9);
    sender.join();
}

TEST_F(MessageTest, TimerMessagesComeAfterPostedOnes)
{
    HWND w = Make();
    int fd = win32::MessageQueueReadyFd();
    ASSERT_EQ(SetTimer(w, 7, 10, nullptr), 7u);
    ASSERT_TRUE(Readable(fd, bound)); // the timer is due
    // Posted when the timer is already due, so handing out by order of arrival would give WM_TIMER
    // first and fail the test.
    PostMessageA(w, WM_APP, 0, 0);
    MSG m;
    ASSERT_EQ(GetMessageA(&m, nullptr, 0, 0), 1);
    EXPECT_EQ(m.message, WM_APP);
    ASSERT_EQ(GetMessageA(&m, nullptr, 0, 0), 1);
    EXPECT_EQ(m.message, WM_TIMER);
    EXPECT_EQ(m.wParam, 7u);
    KillTimer(w, 7);
}

TEST_F(MessageTest, QuitComesAfterMatchingPostedMessagesWhateverTheRange)
{
    HWND w = Make();
    PostMessageA(w, WM_APP, 0, 0);
    PostQuitMessage(3);
    MSG m;
    // The range matches neither WM_APP nor WM_QUIT, yet the quit request comes through with its
    // exit code 3 in wParam. The filtered-out WM_APP stays queued for the next call.
    EXPECT_EQ(GetMessageA(&m, nullptr, WM_APP + 5, WM_APP + 5), 0);
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 3u);
    ASSERT_EQ(GetMessageA(&m, nullptr, 0, 0), 1);
    EXPECT_EQ(m.message, WM_APP);
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageTest, MessagesToADestroyedWindowFailCleanly)
{
    HWND w = Make();
    PostMessageA(w, WM_APP, 0, 0);
    PostMessageA(nullptr, WM_APP + 1, 0, 0);
    // Destroying the window drops its queued messages, while the message posted without a window
    // survives.
    ASSERT_TRUE(DestroyWindow(w));
    EXPECT_EQ(TakeAll(nullptr, 0, 0), std::vector<UINT>{WM_APP + 1});

    SetLastError(0);
    EXPECT_FALSE(PostMessageA(w, WM_APP, 0, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    SetLastError(0);
    EXPECT_EQ(SendMessageA(w, WM_APP, 0, 0), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    MSG m;
    // An error gives -1, distinct from the 0 for quit. Message loops therefore test for a result
    // above 0, since -1 would count as true.
    EXPECT_EQ(GetMessageA(&m, w, 0, 0), -1);
    EXPECT_FALSE(DestroyWindow(w));

    // The slot is used again under another handle; the old one stays dead.
    HWND again = Make();
    EXPECT_NE(again, w);
    EXPECT_FALSE(IsWindow(w));
    EXPECT_TRUE(IsWindow(again));
}

TEST_F(MessageTest, DispatchCallsTheProcedureAndIgnoresThreadMessages)
{
    recorder.handler = [](HWND, UINT msg, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_APP)
            return static_cast<LRESULT>(wParam + 1);
        return std::nullopt;
    };
    HWND w = Make();
    PostMessageA(w, WM_APP, 41, 0);
    PostMessageA(nullptr, WM_APP + 1, 0, 0);
    MSG m;
    ASSERT_EQ(GetMessageA(&m, nullptr, 0, 0), 1);
    EXPECT_EQ(DispatchMessageA(&m), 42);
    ASSERT_EQ(GetMessageA(&m, nullptr, 0, 0), 1);
    // A message without a window has no procedure to call, so dispatch gives 0 and the log still
    // ends with the earlier WM_APP.
    EXPECT_EQ(DispatchMessageA(&m), 0);
    EXPECT_EQ(recorder.Messages(w).back(), WM_APP);
}

namespace {
int strayTimerCalls = 0;
void CALLBACK StrayTimerProc(HWND, UINT, UINT_PTR, DWORD) { ++strayTimerCalls; }
} // namespace

TEST_F(MessageTest, DispatchCallsNoTimerProcedureThatNoTimerHas)
{
    HWND w = Make();
    // The lParam of WM_TIMER carries a procedure address, but no SetTimer call registered this
    // one. Dispatch has to compare it with the existing timers before calling it.
    PostMessageA(w, WM_TIMER, 1, reinterpret_cast<LPARAM>(&StrayTimerProc));
    MSG m;
    ASSERT_EQ(GetMessageA(&m, nullptr, 0, 0), 1);
    DispatchMessageA(&m);
    EXPECT_EQ(strayTimerCalls, 0);
}

TEST_F(MessageTest, PostingStopsAtTheQueueQuota)
{
    // The quota is 10000 messages: indexes 0 to 9999 go in and the next post is refused. The count
    // is exact because the fixture emptied the queue beforehand.
    for (int i = 0; i < 10000; ++i)
        ASSERT_TRUE(PostMessageA(nullptr, WM_APP, 0, 0)) << i;
    SetLastError(0);
    EXPECT_FALSE(PostMessageA(nullptr, WM_APP, 0, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_QUOTA));
}

TEST_F(MessageTest, PostThreadMessageNeedsALiveThreadWithAQueue)
{
    DWORD ended = 0;
    std::thread worker([&ended] {
        ended = ThisThread();
        // The worker posts to itself so that it has used a queue; its id is then refused because
        // the thread has ended.
        PostMessageA(nullptr, WM_APP, 0, 0);
    });
    worker.join();
    // The second id lies far above the range from which Linux numbers its threads, so it stands
    // for a thread that does not exist.
    for (DWORD id : {ended, 0x7FFFFFF0u}) {
        SetLastError(0);
        EXPECT_FALSE(PostThreadMessageA(id, WM_APP, 0, 0));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_THREAD_ID));
    }
}

TEST_F(MessageTest, WaitMessageReturnsForAMessagePostedFromAnotherThread)
{
    MSG m;
    // Shows that the queue is empty, so that WaitMessage can return for the poster's message and
    // not for something older.
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
    DWORD self = ThisThread();
    std::thread poster([self] { PostThreadMessageA(self, WM_APP, 0, 0); });
    EXPECT_TRUE(WaitMessage());
    poster.join();
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_APP);
}

TEST_F(MessageTest, WaitMessageReturnsOnceItDeliveredASentMessage)
{
    bool done = false;
    recorder.handler = [&done](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_APP)
            done = true;
        return std::nullopt;
    };
    HWND w = Make();
    MSG m;
    PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);
    // Should WaitMessage keep waiting, a posted message ends it and the test fails.
    std::promise<void> finished;
    bool rescued = false;
    // Once its send is answered, the sender waits for word that WaitMessage came back. It posts
    // the rescue message if that word does not arrive within the bound.
    std::thread sender([w, &rescued, returned = finished.get_future()] {
        SendMessageTimeoutA(w, WM_APP, 0, 0, SMTO_NORMAL, 5000, nullptr);
        if (returned.wait_for(bound) == std::future_status::timeout) {
            rescued = true;
            PostMessageA(w, WM_APP + 1, 0, 0);
        }
    });
    // The handler sets done on this thread, inside WaitMessage, so a plain bool is enough.
    while (!done)
        EXPECT_TRUE(WaitMessage());
    // Has to come before the join: the sender is waiting on this promise and would otherwise run
    // into its timeout and set rescued.
    finished.set_value();
    sender.join();
    EXPECT_FALSE(rescued);
}

// Posters and senders on many threads while the owner keeps emptying its
// queue and going back to sleep: every message arrives, each poster's in
// its order, and no wait outlives the bound (a late watchdog post would
// end a wait that missed its wake).
TEST_F(MessageTest, ManyThreadsPostingAndSendingWakeAWaitingOwnerEveryTime)
{
    // The 6000 posts and the few end marks stay under the queue's quota of 10000, so no post is
    // lost even if the owner falls behind. Keep that in mind when raising the counts.
    constexpr int posters = 6;
    constexpr int perPoster = 1000;
    constexpr int senders = 2;
    constexpr int perSender = 200;
    std::atomic<int> answered = 0;
    int delivered = 0; // on this thread, which runs the procedure
    recorder.handler = [&delivered](HWND, UINT msg, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (msg != WM_APP + 1)
            return std::nullopt;
        ++delivered;
        return static_cast<LRESULT>(wParam) + 1;
    };
    HWND w = Make();
    const DWORD self = ThisThread();
    std::vector<std::thread> threads;
    for (int p = 0; p < posters; ++p)
        threads.emplace_back([self, p] {
            // wParam names the poster and lParam is its running number, which lets the owner check
            // the order of each poster separately.
            for (int i = 0; i < perPoster; ++i)
                PostThreadMessageA(self, WM_APP, static_cast<WPARAM>(p), i);
        });
    for (int s = 0; s < senders; ++s)
        threads.emplace_back([w, self, &answered] {
            for (int i = 0; i < perSender; ++i)
                if (SendMessageA(w, WM_APP + 1, static_cast<WPARAM>(i), 0) == i + 1)
                    ++answered;
            // A sent message never ends GetMessage: this post does.
            PostThreadMessageA(self, WM_APP + 3, 0, 0);
        });
    std::promise<void> finished;
    std::atomic<bool> rescued = false;
    std::thread watchdog([self, &rescued, done = finished.get_future()] {
        if (done.wait_for(bound) == std::future_status::timeout) {
            rescued = true;
            PostThreadMessageA(self, WM_APP + 2, 0, 0);
        }
    });
    // The number expected next from each poster, indexed by wParam. Messages of different posters
    // may interleave freely.
    std::vector<LPARAM> next(posters, 0);
    int posted = 0;
    MSG m;
    int sendersDone = 0;
    // Waiting for both end marks matters as much as counting posts: a sender posts its mark after
    // its last answer, so no send still needs this thread when the joins below block it. A rescue
    // ends the loop early.
    while ((posted < posters * perPoster || sendersDone < senders) && !rescued && GetMessageA(&m, nullptr, 0, 0) > 0) {
        if (m.message == WM_APP && m.wParam < static_cast<WPARAM>(posters)) {
            EXPECT_EQ(m.lParam, next[m.wParam]++);
            ++posted;
        }
        sendersDone += m.message == WM_APP + 3;
    }
    finished.set_value();
    watchdog.join();
    for (std::thread& t : threads)
        t.join();
    EXPECT_FALSE(rescued);
    EXPECT_EQ(posted, posters * perPoster);
    EXPECT_EQ(answered, senders * perSender);
    EXPECT_EQ(delivered, senders * perSender);
}

TEST(MessageRegistered, SameNameSameNumberWithoutRegardToCase)
{
    UINT a = RegisterWindowMessageA("WR_ST_SVC_MSG_STR");
    EXPECT_GE(a, 0xC000u);
    EXPECT_LE(a, 0xFFFFu);
    EXPECT_EQ(RegisterWindowMessageA("wr_st_svc_msg_str"), a);
    UINT b = RegisterWindowMessageA("commdlg_FindReplace");
    EXPECT_GE(b, 0xC000u);
    EXPECT_NE(b, a);
    // The number belongs to the name and not to the thread that registered it.
    std::thread other([a] { EXPECT_EQ(RegisterWindowMessageA("WR_ST_SVC_MSG_STR"), a); });
    other.join();
}

TEST(MessageRegistered, RefusesNamesThatAreNoNames)
{
    // MAKEINTATOM yields a small integer in place of a pointer, so it has to be recognised by its
    // value before anything is read through it.
    for (const char* name : {static_cast<const char*>(nullptr), "", MAKEINTATOM(0xC001)}) {
        SetLastError(0);
        EXPECT_EQ(RegisterWindowMessageA(name), 0u);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
    // The longest accepted name has 255 characters; one more is refused.
    EXPECT_EQ(RegisterWindowMessageA(std::string(256, 'x').c_str()), 0u);
    EXPECT_GE(RegisterWindowMessageA(std::string(255, 'x').c_str()), 0xC000u);
}
