/*
 * Checks library loading, symbol lookup and module paths against the C library, the library under
 * test and the test program itself. Failed lookups are followed at once by a check of the last
 * error.
 */
#include <gtest/gtest.h>
#include <win32/error.h>
#include <win32/module.h>
#include <win32/sync.h>

#include <cstring>
#include <string>

namespace {

TEST(Win32Module, LoadsFindsAndNamesLibraries)
{
    HMODULE libc = LoadLibraryA("libc.so.6");
    ASSERT_NE(libc, nullptr);
    FARPROC f = GetProcAddress(libc, "strlen");
    EXPECT_NE(f, nullptr);
    EXPECT_EQ(GetProcAddress(libc, "no_such_function_here"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    EXPECT_TRUE(FreeLibrary(libc));
    EXPECT_EQ(LoadLibraryA("no-such-library"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));

    HMODULE self = nullptr;
    ASSERT_TRUE(
        GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCSTR>(&CreateEventA), &self));
    char path[4096];
    DWORD n = GetModuleFileNameA(self, path, sizeof path);
    ASSERT_GT(n, 0u);
    // The file with the library's version, which its ABI name links to.
    EXPECT_EQ(std::string(path).substr(std::string(path).rfind('/')).rfind("/libvogwin32.so.", 0), 0u) << path;
    EXPECT_EQ(win32::ModulePathOf(reinterpret_cast<const void*>(&CreateEventA)), path);
    char small[4];
    // A short buffer gets three characters and a NUL, and the answer is the buffer size, 4.
    EXPECT_EQ(GetModuleFileNameA(self, small, sizeof small), 4u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(std::strlen(small), 3u);
    char exe[4096];
    ASSERT_GT(GetModuleFileNameA(nullptr, exe, sizeof exe), 0u);
    EXPECT_NE(std::string(exe).find("win32_tests"), std::string::npos);
}

} // namespace
