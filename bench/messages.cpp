// Throughput of the window-message layer: messages posted to a window and
// taken back on one thread, messages posted by a worker thread, and
// SendMessage round trips to a window of another thread that runs a loop.
#include <benchmark/benchmark.h>
#include <win32/message.h>

#include <future>
#include <thread>

namespace {

LRESULT CALLBACK EchoProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_APP)
        return static_cast<LRESULT>(wParam + 1);
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

const char* EchoClass()
{
    static const char* name = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = EchoProc;
        wc.lpszClassName = "MessagesBenchEcho";
        RegisterClassA(&wc);
        return "MessagesBenchEcho";
    }();
    return name;
}

HWND MakeEcho() { return CreateWindowExA(0, EchoClass(), "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr); }

void PostedMessagesThroughOneQueue(benchmark::State& state)
{
    const int batch = static_cast<int>(state.range(0));
    HWND w = MakeEcho();
    MSG m;
    for (auto _ : state) {
        for (int i = 0; i < batch; ++i)
            PostMessageA(w, WM_APP, static_cast<WPARAM>(i), 0);
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
            benchmark::DoNotOptimize(DispatchMessageA(&m));
    }
    state.SetItemsProcessed(state.iterations() * batch);
    DestroyWindow(w);
}
BENCHMARK(PostedMessagesThroughOneQueue)->Arg(1)->Arg(100)->Arg(1000);

// A worker posting to a window of the measuring thread, which takes them with
// GetMessage: the worker-to-user-interface road.
void PostedFromAnotherThread(benchmark::State& state)
{
    const int batch = static_cast<int>(state.range(0));
    HWND w = MakeEcho();
    MSG m;
    for (auto _ : state) {
        std::thread worker([w, batch] {
            for (int i = 0; i < batch; ++i)
                while (!PostMessageA(w, WM_APP, static_cast<WPARAM>(i), 0)) {
                    // the queue is full: the consumer is behind
                }
        });
        for (int i = 0; i < batch; ++i) {
            GetMessageA(&m, nullptr, 0, 0);
            benchmark::DoNotOptimize(DispatchMessageA(&m));
        }
        worker.join();
    }
    state.SetItemsProcessed(state.iterations() * batch);
    DestroyWindow(w);
}
BENCHMARK(PostedFromAnotherThread)->Arg(1000)->UseRealTime();

void CrossThreadSendRoundTrips(benchmark::State& state)
{
    std::promise<std::pair<HWND, DWORD>> made;
    std::thread server([&made] {
        HWND w = MakeEcho();
        made.set_value({w, GetWindowThreadProcessId(w, nullptr)});
        MSG m;
        while (GetMessageA(&m, nullptr, 0, 0) > 0)
            DispatchMessageA(&m);
        DestroyWindow(w);
    });
    auto [w, serverThread] = made.get_future().get();
    WPARAM n = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(SendMessageA(w, WM_APP, n++, 0));
    state.SetItemsProcessed(state.iterations());
    PostThreadMessageA(serverThread, WM_QUIT, 0, 0);
    server.join();
}
BENCHMARK(CrossThreadSendRoundTrips)->UseRealTime();

} // namespace
