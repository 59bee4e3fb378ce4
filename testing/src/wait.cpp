#include <vogtesting/wait.h>

#include <poll.h>

#include <algorithm>

namespace vogtesting {
namespace {

std::chrono::milliseconds Left(std::chrono::steady_clock::time_point deadline)
{
    return std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
}

// Waits until the queue is readable or wait passes.
void WaitReady(std::chrono::milliseconds wait)
{
    pollfd ready{win32::MessageQueueReadyFd(), POLLIN, 0};
    ::poll(&ready, 1, static_cast<int>(std::max<long>(wait.count(), 0)));
}

} // namespace

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        if (done())
            return true;
        const auto left = Left(deadline);
        if (left.count() <= 0)
            return false;
        // What done() waits for may come from another thread without a
        // message; look again at least every 50 ms.
        WaitReady(std::min(left, 50ms));
    }
}

bool WaitForMessage(MSG& message, HWND hwnd, UINT first, UINT last, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (PeekMessageA(&message, hwnd, first, last, PM_REMOVE))
            return true;
        const auto left = Left(deadline);
        if (left.count() <= 0)
            return false;
        WaitReady(left);
    }
}

} // namespace vogtesting
