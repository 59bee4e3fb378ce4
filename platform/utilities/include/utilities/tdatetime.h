// A date-time value that can follow the process-wide reference clock: the
// host's time once the main frame has synchronised it, the local clock
// before and after a session. The reference is kept as an offset from the
// local clock, so the host time runs on between synchronisations.
#pragma once

#include <mfc/timevalues.h>
#include <utilities/utilities_export.h>

class UTILITIES_API CTDateTime : public COleDateTime {
public:
    CTDateTime() = default;
    CTDateTime(const COleDateTime& value) : COleDateTime(value) {}
    CTDateTime(DATE date) : COleDateTime(date) {}
    CTDateTime(const SYSTEMTIME& st) : COleDateTime(st) {}
    CTDateTime(int year, int month, int day, int hour, int minute, int second)
        : COleDateTime(year, month, day, hour, minute, second)
    {
    }

    // Takes now as the current time from here on. A value that is not valid
    // (the host did not say) keeps the last offset and makes the reference
    // invalid until a valid time is set.
    static void SetSystemCurrentTime(const COleDateTime& now);
    // Whether the reference time is known.
    static BOOL IsValid();
    // Sets the value to the current time of the reference; its status is
    // invalid while the reference is.
    CTDateTime& GetTickCount();

    // Where the local time comes from; null returns to the system's clock.
    // Tests step a clock of their own.
    using LocalClock = COleDateTime (*)();
    static void SetLocalClock(LocalClock clock);
};
