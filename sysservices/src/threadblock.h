// The library's block for each thread: the text of the last error string
// asked for and the trace facility's current function and nesting depth.
#pragma once

namespace halmek {

struct ThreadBlock {
    char errorText[256] = {};
    const char* functionName = nullptr;
    int depth = 0;
};

// Made on the thread's first use of the library, freed when the thread ends.
inline ThreadBlock& CurrentThreadBlock()
{
    thread_local ThreadBlock block;
    return block;
}

} // namespace halmek
