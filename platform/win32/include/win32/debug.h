// The debugger's output. No debugger listens here: the text goes nowhere
// unless VOG_DEBUG_OUTPUT is set (and not "0"), which sends it to the error
// stream as it stands, so development traces can be watched without
// burdening a normal run.
#pragma once

#include <win32/types.h>
#include <win32/win32_export.h>

WIN32_API void OutputDebugStringA(LPCSTR text);
inline void OutputDebugString(LPCSTR text) { OutputDebugStringA(text); }
