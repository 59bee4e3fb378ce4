// System calls that a signal may interrupt: the one place that repeats a
// call which failed with EINTR, so no caller takes an interruption for an
// error or writes the loop again.
#pragma once

#include <cerrno>

namespace win32 {

// Calls call() until it does not fail (-1) with EINTR; answers its result,
// errno as the last call left it.
template <typename Call> auto RetryOnInterrupt(Call call) -> decltype(call())
{
    for (;;) {
        const auto result = call();
        if (result != -1 || errno != EINTR)
            return result;
    }
}

} // namespace win32
