// Time values: CTime (seconds since 1970, local time) and COleDateTime
// (the OLE DATE: days since 1899-12-30, the time of day as the fraction),
// with their spans.
#pragma once

#include <com/variant.h>
#include <ctime>
#include <mfc/cstring.h>
#include <win32/locale.h>

class MFC_API CTimeSpan {
public:
    CTimeSpan(time_t seconds = 0) : m_span(seconds) {}
    CTimeSpan(LONG days, int hours, int minutes, int seconds)
        : m_span(((static_cast<time_t>(days) * 24 + hours) * 60 + minutes) * 60 + seconds)
    {
    }
    LONGLONG GetDays() const { return m_span / 86400; }
    LONGLONG GetTotalHours() const { return m_span / 3600; }
    LONGLONG GetTotalMinutes() const { return m_span / 60; }
    LONGLONG GetTotalSeconds() const { return m_span; }
    int GetHours() const { return static_cast<int>(GetTotalHours() % 24); }
    int GetMinutes() const { return static_cast<int>(GetTotalMinutes() % 60); }
    int GetSeconds() const { return static_cast<int>(m_span % 60); }
    time_t GetTimeSpan() const { return m_span; }
    auto operator<=>(const CTimeSpan&) const = default;

private:
    time_t m_span;
};

class MFC_API CTime {
public:
    CTime(time_t time = 0) : m_time(time) {}
    // Local time; a DST flag of -1 lets the C library decide.
    CTime(int year, int month, int day, int hour, int minute, int second, int dst = -1);
    CTime(const SYSTEMTIME& st, int dst = -1);
    static CTime GetCurrentTime();
    time_t GetTime() const { return m_time; }
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    // 1 for Sunday.
    int GetDayOfWeek() const;
    // strftime's conversions, in local time.
    CString Format(LPCSTR format) const;
    CString FormatGmt(LPCSTR format) const;
    BOOL GetAsSystemTime(SYSTEMTIME& st) const;
    CTimeSpan operator-(CTime other) const { return CTimeSpan(m_time - other.m_time); }
    CTime operator+(CTimeSpan span) const { return CTime(m_time + span.GetTimeSpan()); }
    CTime operator-(CTimeSpan span) const { return CTime(m_time - span.GetTimeSpan()); }
    auto operator<=>(const CTime&) const = default;

private:
    struct tm Local() const;
    time_t m_time;
};

class MFC_API COleDateTimeSpan {
public:
    enum DateTimeSpanStatus { valid = 0, invalid = 1, null = 2 };
    COleDateTimeSpan(double days = 0) : m_span(days) {}
    COleDateTimeSpan(LONG days, int hours, int minutes, int seconds)
        : m_span(days + (hours + (minutes + seconds / 60.0) / 60.0) / 24.0)
    {
    }
    double GetTotalDays() const { return m_span; }
    double GetTotalHours() const { return m_span * 24; }
    double GetTotalMinutes() const { return m_span * 1440; }
    double GetTotalSeconds() const { return m_span * 86400; }
    double m_span;
    DateTimeSpanStatus m_status = valid;
};

class MFC_API COleDateTime {
public:
    enum DateTimeStatus { error = -1, valid = 0, invalid = 1, null = 2 };

    COleDateTime() = default;
    COleDateTime(DATE date) : m_dt(date) {}
    COleDateTime(const SYSTEMTIME& st);
    COleDateTime(time_t time);
    COleDateTime(int year, int month, int day, int hour, int minute, int second);

    static COleDateTime GetCurrentTime();
    DateTimeStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeStatus status) { m_status = status; }
    // 0 on success; an impossible date or time makes the value invalid (1).
    int SetDateTime(int year, int month, int day, int hour, int minute, int second);
    int SetDate(int year, int month, int day) { return SetDateTime(year, month, day, 0, 0, 0); }
    int SetTime(int hour, int minute, int second) { return SetDateTime(1899, 12, 30, hour, minute, second); }
    BOOL GetAsSystemTime(SYSTEMTIME& st) const;
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const;
    operator DATE() const { return m_dt; }

    // strftime's conversions; "" for a null value, "Invalid DateTime" for
    // an invalid one.
    CString Format(LPCSTR format) const;
    // The locale's short date and time, the date alone at midnight and the
    // time alone on the zero date (VAR_DATEVALUEONLY / VAR_TIMEVALUEONLY force either).
    CString Format(DWORD flags = 0, LCID locale = LOCALE_USER_DEFAULT) const;
    // Reads a date, a time or both in the locale's short date order;
    // FALSE leaves the value invalid.
    BOOL ParseDateTime(LPCSTR text, DWORD flags = 0, LCID locale = LOCALE_USER_DEFAULT);

    COleDateTimeSpan operator-(const COleDateTime& other) const { return COleDateTimeSpan(m_dt - other.m_dt); }
    COleDateTime operator+(const COleDateTimeSpan& span) const;
    COleDateTime operator-(const COleDateTimeSpan& span) const;
    bool operator==(const COleDateTime& o) const { return m_status == o.m_status && m_dt == o.m_dt; }
    bool operator<(const COleDateTime& o) const { return m_dt < o.m_dt; }
    bool operator>(const COleDateTime& o) const { return m_dt > o.m_dt; }

    DATE m_dt = 0;
    DateTimeStatus m_status = valid;
};
