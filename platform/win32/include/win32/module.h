// Shared libraries over dlopen: LoadLibrary, GetProcAddress, the file name
// of a module. An HMODULE is the loader's handle of the library.
#pragma once

#include <string>
#include <win32/types.h>
#include <win32/win32_export.h>

using FARPROC = void (*)();

constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT = 0x00000002;
constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS = 0x00000004;

// A name without a directory is looked for with the loader's search rules;
// when it is not found and names no ".so", "lib<name>.so" and "<name>.so"
// are tried as well (Windows adds ".dll" in the same way).
WIN32_API HMODULE LoadLibraryA(LPCSTR file);
WIN32_API BOOL FreeLibrary(HMODULE module);
WIN32_API FARPROC GetProcAddress(HMODULE module, LPCSTR name);
// A loaded library by name (as LoadLibraryA finds it), without loading it;
// null: the program itself.
WIN32_API HMODULE GetModuleHandleA(LPCSTR name);
// FROM_ADDRESS: the library holding the address given as name.
WIN32_API BOOL GetModuleHandleExA(DWORD flags, LPCSTR name, HMODULE* module);
// The module's full path (null: the program's), cut to size - 1 characters
// and answering size with ERROR_INSUFFICIENT_BUFFER when it does not fit.
WIN32_API DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);

namespace win32 {

// The full path of the library (or program) that holds address; empty when
// none does.
WIN32_API std::string ModulePathOf(const void* address);

} // namespace win32
