// Event sources of the system log. Here the system log is syslog, and only
// when the installation asks for it (VOG_EVENTLOG=syslog): otherwise no
// event source can be registered (ERROR_NOT_SUPPORTED) and callers keep
// their own text-file logs, as Windows programs do where no event log is.
#pragma once

#include <win32/types.h>
#include <win32/win32_export.h>

constexpr WORD EVENTLOG_SUCCESS = 0x0000;
constexpr WORD EVENTLOG_ERROR_TYPE = 0x0001;
constexpr WORD EVENTLOG_WARNING_TYPE = 0x0002;
constexpr WORD EVENTLOG_INFORMATION_TYPE = 0x0004;

// server must be null (the local computer).
WIN32_API HANDLE RegisterEventSourceA(LPCSTR server, LPCSTR source);
WIN32_API BOOL DeregisterEventSource(HANDLE source);
// One entry: the strings joined by blanks, at the syslog priority of the
// type (error, warning, else information), tagged with the source's name.
WIN32_API BOOL ReportEventA(HANDLE source, WORD type, WORD category, DWORD eventId, void* userSid, WORD numStrings,
                            DWORD dataSize, LPCSTR* strings, LPVOID rawData);
