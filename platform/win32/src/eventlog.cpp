/*
 * Sends event reports to syslog under a named source. RegisterEventSourceA puts an EventSource in
 * the handle table, ReportEventA finds it there and writes one message, and DeregisterEventSource
 * removes it.
 */
#include "kobject.h"

#include <win32/environment.h>
#include <win32/error.h>
#include <win32/eventlog.h>
#include <win32/sync.h>

#include <string>
#include <syslog.h>

using namespace win32::detail;

namespace {

// Shares the handle table but cannot be waited on: Waitable makes the wait functions refuse it
// before they call TryAcquire.
class EventSource : public KernelObject {
public:
    explicit EventSource(std::string name) : name(std::move(name)) {}
    DWORD TryAcquire() override { return WAIT_TIMEOUT; }
    bool Waitable() const override { return false; }
    const std::string name;
};

int Priority(WORD type)
{
    switch (type) {
    case EVENTLOG_ERROR_TYPE: return LOG_ERR;
    case EVENTLOG_WARNING_TYPE: return LOG_WARNING;
    default: return LOG_INFO;
    }
}

} // namespace

HANDLE RegisterEventSourceA(LPCSTR server, LPCSTR source)
{
    if (server || !source || !*source) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Registration needs VOG_EVENTLOG to be exactly "syslog"; otherwise the caller gets null.
    auto setting = win32::GetEnv("VOG_EVENTLOG");
    if (!setting || *setting != "syslog") {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    return AddHandle(std::make_shared<EventSource>(source));
}

BOOL DeregisterEventSource(HANDLE source)
{
    // The type check keeps this call from closing a handle of another kind.
    if (!FindAs<EventSource>(source)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return CloseHandle(source);
}

BOOL ReportEventA(HANDLE source, WORD type, WORD, DWORD, void*, WORD numStrings, DWORD, LPCSTR* strings, LPVOID)
{
    auto s = FindAs<EventSource>(source);
    if (!s) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::string text;
    for (WORD i = 0; strings && i < numStrings; ++i) {
        if (i)
            text += ' ';
        text += strings[i] ? strings[i] : "";
    }
    // The text is passed as an argument, so percent signs in it stay literal.
    syslog(LOG_USER | Priority(type), "%s: %s", s->name.c_str(), text.c_str());
    return TRUE;
}
