#include <gtest/gtest.h>
#include <win32/retry.h>

#include <cerrno>

namespace {

// A call that a signal interrupts is made again until it ends otherwise; a
// call that fails for another reason is made once and keeps its errno.
TEST(RetryOnInterrupt, RepeatsOnlyInterruptedCalls)
{
    struct Case {
        const char* name;
        int failures;
        int failure;
        int calls;
        int result;
    };
    const Case cases[] = {
        {"succeeds at once", 0, 0, 1, 7},
        {"interrupted twice", 2, EINTR, 3, 7},
        {"fails for another reason", 1, EBADF, 1, -1},
    };
    for (const Case& c : cases) {
        int calls = 0;
        const int result = win32::RetryOnInterrupt([&] {
            ++calls;
            if (calls <= c.failures) {
                errno = c.failure;
                return -1;
            }
            return 7;
        });
        EXPECT_EQ(calls, c.calls) << c.name;
        EXPECT_EQ(result, c.result) << c.name;
        if (c.result == -1) {
            EXPECT_EQ(errno, c.failure) << c.name;
        }
    }
}

} // namespace
