// Processes and threads for daemons; with the libraries, socket waits and
// options of the same family.
#pragma once

#include <halmek/halmek_export.h>
#include <halmek/option.h>
#include <halmek/shlib.h>
#include <halmek/sockwait.h>

extern "C" {

// The command line is the program followed by each argument after one
// blank, unquoted; the list ends with a null. A line longer than 259
// characters is refused (null). The program is looked for on PATH and gets
// the caller's inheritable descriptors.
HALMEK_API void* ProcessStart(const char* program, ...);
HALMEK_API int ProcessClose(void* process);
// Ends it; its exit code reads 0.
HALMEK_API int ProcessKill(void* process);
// 1 when it ended within ms (0xFFFFFFFF: no limit).
HALMEK_API int ProcessWait(void* process, unsigned int ms);
HALMEK_API int ProcessExitCode(void* process, unsigned long* code);

// Null when the thread cannot be started.
HALMEK_API void* ThreadStart(void (*function)(void*), void* argument);
// A thread cannot be ended from outside safely: answers 0 and does nothing.
HALMEK_API int ThreadKill(void* thread);
HALMEK_API int ThreadWait(void* thread, unsigned int ms);

} // extern "C"
