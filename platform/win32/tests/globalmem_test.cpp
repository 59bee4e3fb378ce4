/*
 * Checks movable memory blocks reached through handles, and the numbers given to registered
 * clipboard formats. The memory tests take a block through locking, growing and freeing, then try
 * freed and made-up handles. The clipboard tests run in temporary roots set up for each test,
 * where a forked child registers names first and the parent must then get the same numbers.
 */
#include <gtest/gtest.h>
#include <vogtesting/temp_roots.h>
#include <win32/error.h>
#include <vogtesting/temp_roots.h>
#include <win32/globalmem.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(GlobalMemory, BlockKeepsItsSizeAndZeroedBytes)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, 10);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), 10u);
    auto* bytes = static_cast<BYTE*>(GlobalLock(block));
    ASSERT_NE(bytes, nullptr);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(bytes[i], 0);
    std::memcpy(bytes, "0123456789", 10);
    EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 1u);
    // A second lock gives the same address and raises the count to 2. The first unlock therefore
    // returns TRUE, still locked, and the second FALSE with ERROR_SUCCESS, now unlocked. A third
    // returns FALSE with ERROR_NOT_LOCKED, so only the last error tells the two FALSE results
    // apart.
    EXPECT_EQ(GlobalLock(block), bytes);
    EXPECT_TRUE(GlobalUnlock(block));
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GetLastError(), ERROR_NOT_LOCKED);

    // The handle stays the same when the block grows, but the address may change, so the bytes are
    // locked again before they are read.
    ASSERT_EQ(GlobalReAlloc(block, 4096, GMEM_MOVEABLE), block);
    EXPECT_EQ(GlobalSize(block), 4096u);
    bytes = static_cast<BYTE*>(GlobalLock(block));
    EXPECT_EQ(std::memcmp(bytes, "0123456789", 10), 0);
    EXPECT_EQ(bytes[4095], 0);
    // Locked, the block cannot move to grow.
    EXPECT_EQ(GlobalReAlloc(block, 1 << 20, GMEM_MOVEABLE), nullptr);
    GlobalUnlock(block);
    EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST(GlobalMemory, DeadAndMadeUpHandlesAreRefused)
{
    HGLOBAL block = GlobalAlloc(GHND, 4);
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(GlobalFree(block), nullptr);
    // A value close to a real handle that GlobalAlloc did not return here.
    HGLOBAL madeUp = reinterpret_cast<HGLOBAL>(reinterpret_cast<uintptr_t>(block) + 8);
    for (HGLOBAL dead : {block, madeUp, static_cast<HGLOBAL>(nullptr)}) {
        SetLastError(0);
        EXPECT_EQ(GlobalLock(dead), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
        EXPECT_EQ(GlobalSize(dead), 0u);
        EXPECT_EQ(GlobalFlags(dead), GMEM_INVALID_HANDLE);
        EXPECT_EQ(GlobalReAlloc(dead, 8, GMEM_MOVEABLE), nullptr);
        // GlobalFree gives back the handle on failure and null on success.
        EXPECT_EQ(GlobalFree(dead), dead);
    }
    // A new block never takes the number of a freed one.
    HGLOBAL next = GlobalAlloc(GHND, 4);
    EXPECT_NE(next, block);
    GlobalFree(next);
    EXPECT_EQ(GlobalAlloc(0x4000, 4), nullptr);
}

class ClipboardFormats : public ::testing::Test {
protected:
    void SetUp() override { roots_.emplace("vog-formats"); }
    void TearDown() override { roots_.reset(); }
    // Optional, so that SetUp and TearDown decide when the roots exist.
    std::optional<vogtesting::TempRoots> roots_;
};

TEST_F(ClipboardFormats, SameNumberForTheSameNameInAnotherProcess)
{
    // Made before the fork so that both processes share it.
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        UINT numbers[2] = {RegisterClipboardFormatA("First Format"), RegisterClipboardFormatA("CF_OLEMATREL")};
        bool written = ::write(pipeFds[1], numbers, sizeof numbers) == static_cast<ssize_t>(sizeof numbers);
        // _Exit leaves at once, without running the exit handlers the child copied from the test
        // program.
        std::_Exit(written ? 0 : 1);
    }
    int status = 0;
    // Waiting before reading cannot block the child, as two numbers fit in the pipe's buffer.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    UINT child[2] = {};
    ASSERT_EQ(::read(pipeFds[0], child, sizeof child), static_cast<ssize_t>(sizeof child));
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);

    // Registered formats are numbered from 0xC000 up, apart from predefined ones such as CF_TEXT.
    EXPECT_GE(child[0], 0xC000u);
    EXPECT_NE(child[0], child[1]);
    // Registered here in another order and case: the child's numbers hold.
    EXPECT_EQ(RegisterClipboardFormatA("cf_olematrel"), child[1]);
    EXPECT_EQ(RegisterClipboardFormatA("First Format"), child[0]);
    UINT third = RegisterClipboardFormatA("Third");
    EXPECT_NE(third, child[0]);
    EXPECT_NE(third, child[1]);
    char name[64];
    // The count leaves out the terminator, and the name keeps the case of its first registration.
    // With room for 4 it is cut to three letters and the terminator.
    EXPECT_EQ(GetClipboardFormatNameA(child[1], name, sizeof name), 12);
    EXPECT_STREQ(name, "CF_OLEMATREL");
    EXPECT_EQ(GetClipboardFormatNameA(child[1], name, 4), 3);
    EXPECT_STREQ(name, "CF_");
    EXPECT_EQ(GetClipboardFormatNameA(CF_TEXT, name, sizeof name), 0);
    EXPECT_EQ(GetClipboardFormatNameA(third + 1, name, sizeof name), 0);
}

TEST_F(ClipboardFormats, BadNamesAreRefused)
{
    std::string tooLong(256, 'x');
    for (const char* bad : {static_cast<const char*>(nullptr), "", "two\nlines", tooLong.c_str()}) {
        // Cleared each time so that the error of the previous name cannot satisfy the check.
        SetLastError(0);
        EXPECT_EQ(RegisterClipboardFormatA(bad), 0u);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
}

} // namespace
