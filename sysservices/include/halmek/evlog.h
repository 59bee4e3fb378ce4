// The event log of a library or daemon, and the process's exception hooks.
//
// An event log is an event source of the system log where one can be
// registered, else a text file with one line per entry: the level's letter
// ("E", "W", "I"; a blank for other levels), a blank, the local time as
// asctime writes it but with a blank for its newline, "- ", the text.
#pragma once

#include <halmek/halmek_export.h>

enum EvlogLevel { EVLOG_ERROR = 0, EVLOG_WARNING = 1, EVLOG_INFORMATION = 2 };

using ExceptionHandler = int (*)(int code, const char* text);

extern "C" {

// The event source is named by the file part of name without its
// extension; the file is opened for appending when append is non-zero,
// else emptied. Null when neither can be had.
HALMEK_API void* EvlogOpen(const char* name, int append);
// An event source answers non-zero on success (at most 255 characters of
// text are logged); a text file answers the flush's result, 0 on success.
HALMEK_API int EvlogWrite(void* log, int level, const char* format, ...) __attribute__((format(printf, 3, 4)));
HALMEK_API int EvlogClose(void* log);

// The handler installed before.
HALMEK_API ExceptionHandler ExceptionSetHandler(ExceptionHandler handler);
// The handler's result, 0 when none is installed.
HALMEK_API int ExceptionInvokeHandler(int code, const char* text);
// Writes text literally to the default event log ("halmek_default", opened
// on first use unless one was set): a warning when flag is non-zero, else an
// error. 0 when no default log can be had.
HALMEK_API int ExceptionDefaultHandler(int flag, const char* text);
// The default event log before.
HALMEK_API void* ExceptionSetLog(void* log);
HALMEK_API void* ExceptionGetLog();

} // extern "C"
