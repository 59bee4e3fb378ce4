// The trace facility: entry, exit and free-text lines of many threads and
// modules in one trace file, chosen with per-module masks by a settings file
// ("./trace.ini" unless another is named).
//
// Settings: section "Settings", keys "File" (the trace file, "./trace.txt"
// by default), "Indent" (blanks per nesting level), "Date", "Time",
// "ThreadId" (non-zero: that field starts each line) and "DefaultMask";
// section "Modules": one key per module with its mask. A mask is a list of
// items separated by commas or blanks: n sets bit n (1 to 32), n-m sets bits
// n to m; "1-3, 12" is 0x807.
#pragma once

#include <cstdint>
#include <cstdio>
#include <halmek/halmek_export.h>

extern "C" {

// Reads the settings (path, or "./trace.ini" when null) and opens the trace
// file for appending. Called again, it closes the old file and reads anew;
// mask pointers handed out earlier stay valid. 0 when memory runs out.
HALMEK_API int TraceInit(const char* path);
// The module's mask (exact name), else the default mask; initialises the
// facility on first use. The pointer is valid for the life of the process.
HALMEK_API uint32_t* TraceModuleMask(const char* module);
// The mask written in the key's value (at most 259 characters); 0 when absent.
HALMEK_API uint32_t TraceGetMask(void* config, const char* key);
// A free-text line; nothing without a trace file. Answers 1.
HALMEK_API int TraceWrite(const char* format, ...) __attribute__((format(printf, 1, 2)));
// An entry line, then one level deeper; answers function.
HALMEK_API const char* TraceEntry(const char* function);
// One level up, then an exit line.
HALMEK_API void TraceExit(const char* function);
// Names the thread's current function for its free-text lines (the pointer
// is kept, not the text). Answers 1.
HALMEK_API int TraceSetFuncName(const char* function);
// For a caller that writes several lines or to the stream itself.
HALMEK_API void TraceMutexGet();
HALMEK_API void TraceMutexRelease();
HALMEK_API FILE* TraceGetFilePtr();

} // extern "C"
