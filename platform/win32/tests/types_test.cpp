#include <gtest/gtest.h>
#include <win32/types.h>

TEST(Win32Types, GuidCompareByValue)
{
    GUID a{0x12345678, 0x9abc, 0xdef0, {1, 2, 3, 4, 5, 6, 7, 8}};
    GUID b = a;
    EXPECT_TRUE(a == b);
    b.Data4[7] = 9;
    EXPECT_TRUE(a != b);
}

TEST(Win32Types, HresultClasses)
{
    EXPECT_TRUE(SUCCEEDED(S_OK));
    EXPECT_TRUE(SUCCEEDED(S_FALSE));
    EXPECT_TRUE(FAILED(E_FAIL));
    EXPECT_TRUE(FAILED(E_OUTOFMEMORY));
}
