// Command-line options, one character each, as daemons read them. The
// state is process-wide and the index starts at 1 and is never reset.
#pragma once

#include <halmek/halmek_export.h>

extern "C" {

// The next option character, '?' for one that options does not list (or a
// missing argument), ':' for a missing argument when options begins with
// ':', -1 at the end of the options. "x:" takes an argument, "x::" an
// optional one in the same word.
HALMEK_API int OptionGet(int argc, char* const* argv, const char* options);
HALMEK_API const char* OptionArg();
HALMEK_API int OptionChar();
HALMEK_API int OptionIndex();

// The traditional DES-based crypt(3) hash: 13 characters, the salt first.
// A salt whose second character is NUL repeats the first. The result lies
// in one buffer that the next call overwrites.
HALMEK_API const char* SysCrypt(const char* key, const char* salt);

} // extern "C"
