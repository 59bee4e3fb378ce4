// Shared libraries: loading, functions by name, the list of exported names.
#pragma once

#include <halmek/halmek_export.h>

extern "C" {

HALMEK_API void* ShlibLoad(const char* file);
HALMEK_API int ShlibUnload(void* library);
// The function name, else "_" followed by name, else null.
HALMEK_API void* ShlibGetProc(void* library, const char* name);
// The exported names read from the library's file, NUL-ended one after the
// other and ended by an empty one; read once and kept with the handle. An
// empty list when the file cannot be read.
HALMEK_API const char* ShlibGetNames(void* library);

} // extern "C"
