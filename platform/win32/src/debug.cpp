/*
 * Writes debug text to stderr only when VOG_DEBUG_OUTPUT is set, non-empty and not "0".
 */
#include <win32/debug.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

void OutputDebugStringA(LPCSTR text)
{
    const char* sink = std::getenv("VOG_DEBUG_OUTPUT");
    if (!text || !sink || !*sink || std::strcmp(sink, "0") == 0)
        return;
    std::fputs(text, stderr);
    std::fflush(stderr);
}
