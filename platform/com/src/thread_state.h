// Inside the library: per-thread COM state shared between its parts.
#pragma once

namespace com {

// Drops the thread's error object (the last CoUninitialize on a thread).
void ClearThreadErrorInfo();

} // namespace com
