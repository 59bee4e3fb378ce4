/*
 * Checks that the descriptor from MessageQueueReadyFd is readable while the calling thread has
 * something to fetch and falls back once that is taken. The tests raise it with posted messages, a
 * quit request, a send from another thread and a due timer, then lower it by peeking or getting.
 * Readable without a wait polls the present state, while bound gives another thread or a timer up
 * to five seconds. The fixture drains the queue first, so a test begins with the descriptor
 * lowered.
 */
#include "message_support.h"

using namespace msgtest;

TEST_F(MessageTest, ReadyDescriptorFollowsPostedMessages)
{
    int fd = win32::MessageQueueReadyFd();
    ASSERT_GE(fd, 0);
    EXPECT_EQ(win32::MessageQueueReadyFd(), fd);
    EXPECT_FALSE(Readable(fd));
    HWND w = Make();
    PostMessageA(w, WM_APP, 0, 0);
    PostMessageA(w, WM_APP + 1, 0, 0);
    EXPECT_TRUE(Readable(fd));
    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_TRUE(Readable(fd));
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    // One of the two messages is still queued, so the first removal must not lower the descriptor.
    EXPECT_TRUE(Readable(fd));
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_FALSE(Readable(fd));
}

TEST_F(MessageTest, ReadyDescriptorFollowsQuit)
{
    int fd = win32::MessageQueueReadyFd();
    PostQuitMessage(0);
    EXPECT_TRUE(Readable(fd));
    MSG m;
    // Returning 0 also consumes the quit request, which is what lowers the descriptor.
    ASSERT_EQ(GetMessageA(&m, nullptr, 0, 0), 0);
    EXPECT_FALSE(Readable(fd));
}

TEST_F(MessageTest, ReadyDescriptorWakesForAnotherThreadsPostAndSend)
{
    int fd = win32::MessageQueueReadyFd();
    HWND w = Make();
    std::thread poster([w] { PostMessageA(w, WM_APP, 0, 0); });
    EXPECT_TRUE(Readable(fd, bound));
    poster.join();
    Drain();
    EXPECT_FALSE(Readable(fd));

    recorder.handler = [](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        return msg == WM_APP + 1 ? std::optional<LRESULT>(77) : std::nullopt;
    };
    DWORD_PTR answer = 0;
    // The sender blocks until this thread handles the message, so the peek has to come before the
    // join.
    std::thread sender([w, &answer] { SendMessageTimeoutA(w, WM_APP + 1, 0, 0, SMTO_NORMAL, 5000, &answer); });
    EXPECT_TRUE(Readable(fd, bound));
    MSG m;
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)); // delivered, not returned
    EXPECT_FALSE(Readable(fd));
    sender.join();
    EXPECT_EQ(answer, 77u);
}

// Many threads post while the owner waits on the descriptor and empties its
// queue: the descriptor announces every arrival within the bound, and once
// all is taken it is left lowered, whichever thread changed it last.
TEST_F(MessageTest, ReadyDescriptorFollowsManyPostersToTheEnd)
{
    // Together 6000 posts, under the queue's quota of 10000, so no post is refused however slowly
    // the owner empties it.
    constexpr int posters = 6;
    constexpr int perPoster = 1000;
    int fd = win32::MessageQueueReadyFd();
    const DWORD self = ThisThread();
    std::vector<std::thread> threads;
    for (int p = 0; p < posters; ++p)
        threads.emplace_back([self] {
            for (int i = 0; i < perPoster; ++i)
                PostThreadMessageA(self, WM_APP, 0, 0);
        });
    int seen = 0;
    MSG m;
    while (seen < posters * perPoster && Readable(fd, bound))
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
            ++seen;
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(seen, posters * perPoster);
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_FALSE(Readable(fd));
}

TEST_F(MessageTest, ReadyDescriptorFollowsDueTimers)
{
    int fd = win32::MessageQueueReadyFd();
    HWND w = Make();
    SetTimer(w, 1, 150, nullptr);
    EXPECT_FALSE(Readable(fd));
    EXPECT_TRUE(Readable(fd, bound));
    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_TRUE(Readable(fd));
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_TIMER);
    EXPECT_FALSE(Readable(fd)); // the next period has begun
    EXPECT_TRUE(Readable(fd, bound));
    // The due WM_TIMER was not taken; killing its timer must lower the descriptor by itself.
    KillTimer(w, 1);
    EXPECT_FALSE(Readable(fd));
}
