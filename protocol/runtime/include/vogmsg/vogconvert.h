// Protocol dates, times and numbers to and from the platform: VogConvert
// between the YYYYMMDD / HHMMSS integers and SYSTEMTIME, VogFormat into
// display texts in the user's number, date and time formats.
#pragma once

#include <vogmsg/VOGTYPES.h>
#include <vogmsg/vogmsg_export.h>

#include <win32/types.h>

#include <cstdint>

namespace Vog {

// Integer arithmetic on the 32-bit values, truncating toward zero; no state.
class VOGMSG_API VogConvert {
public:
    static VogDate Date(const SYSTEMTIME& st);
    static VogDateTime DateTime(const SYSTEMTIME& st);
    static VogDateTimeMS DateTimeMS(const SYSTEMTIME& st);
    // Only the fields the value carries are set; every other field is 0.
    static SYSTEMTIME Date(const VogDate& date);
    static SYSTEMTIME DateTime(const VogDateTime& dateTime);
    static SYSTEMTIME DateTime(const VogDateTimeMS& dateTime);
    // The REAL truncated toward zero; a value beyond the 64-bit range gives
    // the nearest end of it, not-a-number gives 0.
    static int64_t Int64(const VogLongInt& value);

    VogConvert& operator=(const VogConvert&) { return *this; }
};

// Each function writes its text into one result text of 1000 characters
// and returns it, so a caller copies a result before the next call. The
// result, and the number format read from the user's locale on first use,
// belong to the calling thread.
class VOGMSG_API VogFormat {
public:
    static constexpr int RESULT_SIZE = 1000;

    // Reads the number format of the user's locale again, to follow a change
    // of the user's settings.
    static void GetNumberLocaleInfo();

    // The value with decimals places (9 when absent; limited to 0 to 9);
    // empty for |value| below 1e-8 unless showZero. Localised: in the user's
    // separators and grouping.
    static const char* FixedReal(const VogFixedReal& value, bool showZero, bool localised, int unused = 0);
    static const char* Integer(const VogInteger& value, bool showZero, bool localised, int unused = 0);
    static const char* LongInt(const VogLongInt& value, bool showZero, bool localised, int unused = 0);
    // The user's short date; empty for a date that does not exist.
    static const char* Date(const VogDate& date);
    // The user's time, a blank and the short date.
    static const char* DateTime(const VogDateTime& dateTime);
    static const char* DateTime(const VogDateTimeMS& dateTime);

    VogFormat& operator=(const VogFormat&) { return *this; }
};

} // namespace Vog
