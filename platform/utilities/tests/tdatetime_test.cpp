// The process-wide reference clock on a clock the test steps: host time set
// ahead runs on with the local clock, an unknown host time makes the
// reference invalid, and the local time set again returns to it.
#include <utilities/tdatetime.h>

#include <gtest/gtest.h>

namespace {

// Checks that the reference time of CTDateTime keeps its distance from a local clock that moves
// only when a test steps it. The fixture installs SteppedClock and sets the reference to the same
// moment; tests then set another host time, call Step and read the result through Now. Clock and
// reference are shared by the whole process, so TearDown restores both.
COleDateTime steppedNow;

COleDateTime SteppedClock() { return steppedNow; }

class ReferenceClock : public ::testing::Test {
protected:
    void SetUp() override
    {
        steppedNow = COleDateTime(2026, 12, 17, 9, 30, 0);
        CTDateTime::SetLocalClock(&SteppedClock);
        CTDateTime::SetSystemCurrentTime(steppedNow);
    }
    void TearDown() override
    {
        CTDateTime::SetLocalClock(nullptr);
        // Set after the system clock is back, so that the reference agrees with that clock and not
        // with the stepped one.
        CTDateTime::SetSystemCurrentTime(COleDateTime::GetCurrentTime());
    }
    static void Step(int minutes) { steppedNow = steppedNow + COleDateTimeSpan(0, 0, minutes, 0); }
    static CString Now()
    {
        CTDateTime now;
        // Called for its effect on now, which takes over the reference time or its invalid status.
        now.GetTickCount();
        return now.GetStatus() == COleDateTime::valid ? now.Format("%Y-%m-%d %H:%M:%S") : CString("invalid");
    }
};

TEST_F(ReferenceClock, HostTimeAheadRunsOnAndLocalTimeReturns)
{
    EXPECT_STREQ("2026-12-17 09:30:00", Now());

    CTDateTime::SetSystemCurrentTime(COleDateTime(2026, 12, 17, 10, 30, 0));
    EXPECT_TRUE(CTDateTime::IsValid());
    EXPECT_STREQ("2026-12-17 10:30:00", Now());
    // The local clock goes to 10:15 and the reference, an hour ahead, to 11:15.
    Step(45);
    EXPECT_STREQ("2026-12-17 11:15:00", Now());
    Step(60);
    EXPECT_STREQ("2026-12-17 12:15:00", Now());

    // The local clock stands at 11:15, so the reference drops back an hour and the lead is gone.
    CTDateTime::SetSystemCurrentTime(SteppedClock());
    EXPECT_STREQ("2026-12-17 11:15:00", Now());
}

TEST_F(ReferenceClock, AnUnknownHostTimeIsInvalidUntilATimeIsSet)
{
    CTDateTime::SetSystemCurrentTime(COleDateTime(2026, 12, 17, 9, 0, 0));
    COleDateTime unknown;
    unknown.SetStatus(COleDateTime::invalid);
    CTDateTime::SetSystemCurrentTime(unknown);
    EXPECT_FALSE(CTDateTime::IsValid());
    EXPECT_STREQ("invalid", Now());

    // A time behind both the local clock and the earlier host time is accepted too.
    CTDateTime::SetSystemCurrentTime(COleDateTime(2026, 12, 17, 8, 0, 0));
    EXPECT_TRUE(CTDateTime::IsValid());
    EXPECT_STREQ("2026-12-17 08:00:00", Now());
}

TEST_F(ReferenceClock, TheSystemClockIsTheDefault)
{
    CTDateTime::SetLocalClock(nullptr);
    CTDateTime::SetSystemCurrentTime(COleDateTime::GetCurrentTime());
    CTDateTime now;
    now.GetTickCount();
    COleDateTimeSpan apart = now - COleDateTime::GetCurrentTime();
    EXPECT_LT(std::abs(apart.GetTotalSeconds()), 5.0);
}

} // namespace
