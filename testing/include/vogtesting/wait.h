// Bounded waits on the calling thread's message queue: never a sleep, a
// wait on the queue's readiness descriptor until the event or the bound.
#pragma once

#include <win32/message.h>

#include <chrono>
#include <functional>

namespace vogtesting {

using namespace std::chrono_literals;

// Dispatches the thread's messages until done() holds (true) or limit
// passes (false).
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s);

// Takes the next message the filter lets through (PeekMessage's filters),
// waiting at most limit; false when none came.
bool WaitForMessage(MSG& message, HWND hwnd = nullptr, UINT first = 0, UINT last = 0,
                    std::chrono::milliseconds limit = 5s);

} // namespace vogtesting
