// Configuration files: a handle names a section of a private-profile (INI)
// file; a file name without a directory is looked for in the Windows
// directory, as the system's profile functions do.
#pragma once

#include <halmek/halmek_export.h>

extern "C" {

// Copies both names; null when memory runs out.
HALMEK_API void* ConfigOpen(const char* section, const char* file);
HALMEK_API int ConfigClose(void* config);
// The number of characters stored. A value longer than size - 1 is cut. A
// null key stores the section's key names instead, each ended by a NUL and
// the list by a second NUL. Nothing is stored when size is below 1.
HALMEK_API int ConfigReadString(void* config, const char* key, char* buffer, int size, const char* def);
// The decimal number at the start of the key's text (at most 15 characters
// are read); def when the text is empty or absent, 0 when it starts with no
// number.
HALMEK_API int ConfigReadInt(void* config, const char* key, int def);

} // extern "C"
