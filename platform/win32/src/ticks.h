// What the tick clock and the window-message layer share: timers fall due
// on the tick counts, so the test clock moves them too.
#pragma once

#include <win32/types.h>

namespace win32::msg {

// The tick counts moved by other than the passing of time: every queue
// looks at its timers again. `shift` is added to every timer's due tick
// when the clock switches between the real one and a test clock, so that
// each keeps the time it had left.
void TicksMoved(LONGLONG shift);

// Whether the test clock runs the tick counts.
bool TicksStandStill();

} // namespace win32::msg
