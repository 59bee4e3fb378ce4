// The process's current directory.
#pragma once

#include <win32/types.h>
#include <win32/win32_export.h>

// Copies the current directory into buffer and answers its length without
// the NUL; when it does not fit into size characters, answers the size
// needed including the NUL (the buffer untouched); 0 with the last error
// set when the directory cannot be read (it was removed, or a directory
// above it cannot be searched).
WIN32_API DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer);
inline DWORD GetCurrentDirectory(DWORD size, LPSTR buffer) { return GetCurrentDirectoryA(size, buffer); }
