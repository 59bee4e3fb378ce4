// Test windows that record what reaches them, threads that run a message
// loop, and bounded waits on a queue.
#pragma once

#include <gtest/gtest.h>
#include <vogtesting/wait.h>
#include <win32/message.h>

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace msgtest {

using namespace std::chrono_literals;

constexpr auto bound = 5s;

struct Received {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD thread;
    bool inSend;
};

// What a window saw, and what it answers; handler answers nullopt to leave
// a message to DefWindowProcA.
struct Recorder {
    std::mutex lock;
    std::vector<Received> log;
    std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)> handler;

    std::vector<UINT> Messages(HWND hwnd = nullptr)
    {
        std::lock_guard<std::mutex> g(lock);
        std::vector<UINT> out;
        for (const Received& r : log)
            if (hwnd == nullptr || r.hwnd == hwnd)
                out.push_back(r.message);
        return out;
    }
    std::vector<Received> Log()
    {
        std::lock_guard<std::mutex> g(lock);
        return log;
    }
};

inline DWORD ThisThread() { return static_cast<DWORD>(gettid()); }

inline LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NCCREATE)
        SetWindowLongPtrA(hwnd, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams));
    auto* r = reinterpret_cast<Recorder*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (r != nullptr) {
        std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)> handler;
        {
            std::lock_guard<std::mutex> g(r->lock);
            r->log.push_back(Received{hwnd, msg, wParam, lParam, ThisThread(), InSendMessage() != FALSE});
            handler = r->handler;
        }
        if (handler)
            if (std::optional<LRESULT> answer = handler(hwnd, msg, wParam, lParam))
                return *answer;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

inline const char* TestClass()
{
    static const char* name = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = RecordingProc;
        wc.cbWndExtra = 16;
        wc.lpszClassName = "MessageTestWindow";
        RegisterClassA(&wc);
        return "MessageTestWindow";
    }();
    return name;
}

inline HWND MakeWindow(Recorder& r, HWND parent = HWND_MESSAGE, DWORD style = 0, const char* title = "",
                       UINT_PTR id = 0)
{
    return CreateWindowExA(0, TestClass(), title, style, 0, 0, 0, 0, parent, reinterpret_cast<HMENU>(id), nullptr, &r);
}

inline bool Readable(int fd, std::chrono::milliseconds wait = 0ms)
{
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, static_cast<int>(wait.count())) == 1 && (p.revents & POLLIN);
}

// Takes the next message the filter lets through, waiting at most limit on
// the queue's readiness descriptor.
inline bool NextMessage(MSG& m, HWND hwnd = nullptr, UINT min = 0, UINT max = 0,
                        std::chrono::milliseconds limit = bound)
{
    return vogtesting::WaitForMessage(m, hwnd, min, max, limit);
}

// Empties the calling thread's queue, quit request included.
inline void Drain()
{
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {}
}

// A thread with one message-only window and a message loop, until the
// object ends. Before its loop it runs beforeLoop (when given) on its thread.
class LoopThread {
public:
    explicit LoopThread(std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)> handler = {},
                        std::function<void()> beforeLoop = {})
    {
        recorder.handler = std::move(handler);
        std::promise<HWND> made;
        auto madeFuture = made.get_future();
        thread = std::thread([this, made = std::move(made), beforeLoop = std::move(beforeLoop)]() mutable {
            HWND w = MakeWindow(recorder);
            threadId = ThisThread();
            made.set_value(w);
            if (beforeLoop)
                beforeLoop();
            MSG m;
            while (GetMessageA(&m, nullptr, 0, 0) > 0)
                DispatchMessageA(&m);
            DestroyWindow(w);
        });
        hwnd = madeFuture.get();
    }
    ~LoopThread()
    {
        PostThreadMessageA(threadId, WM_QUIT, 0, 0);
        thread.join();
    }
    LoopThread(const LoopThread&) = delete;
    LoopThread& operator=(const LoopThread&) = delete;

    Recorder recorder;
    HWND hwnd = nullptr;
    DWORD threadId = 0;

private:
    std::thread thread;
};

// Every test starts and ends with an empty queue on the test thread.
class MessageTest : public ::testing::Test {
protected:
    void SetUp() override { Drain(); }
    void TearDown() override
    {
        for (HWND w : windows)
            if (IsWindow(w))
                DestroyWindow(w);
        Drain();
    }
    HWND Make(HWND parent = HWND_MESSAGE, DWORD style = 0, const char* title = "", UINT_PTR id = 0)
    {
        HWND w = MakeWindow(recorder, parent, style, title, id);
        windows.push_back(w);
        return w;
    }

    Recorder recorder;
    std::vector<HWND> windows;
};

} // namespace msgtest
