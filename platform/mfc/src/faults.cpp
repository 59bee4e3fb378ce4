/*
 * Keeps exceptions of a message handler from leaving the window procedure. CallGuarded turns them
 * into a text and a failure result, and Report writes it to stderr and the event log. A window is
 * reported once per thread until ForgetFaults drops it.
 */
#include "window_table.h"

#include <cstdio>
#include <exception>
#include <mfc/exceptions.h>
#include <set>
#include <string>
#include <win32/eventlog.h>

namespace {

std::set<HWND>& Reported()
{
    thread_local std::set<HWND> reported;
    return reported;
}

void Report(HWND hwnd, UINT message, const std::string& what)
{
    // The insertion fails for a window already in the set, so a handler failing on every paint
    // does not flood the log.
    if (!Reported().insert(hwnd).second)
        return;
    char className[64] = {};
    GetClassNameA(hwnd, className, sizeof className);
    char text[512];
    std::snprintf(text, sizeof text, "window %p (%s): the handler of message 0x%04X failed: %s",
                  static_cast<void*>(hwnd), className, message, what.c_str());
    std::fprintf(stderr, "%s\n", text);
    if (HANDLE log = RegisterEventSourceA(nullptr, "vog")) {
        LPCSTR strings[] = {text};
        ReportEventA(log, EVENTLOG_ERROR_TYPE, 0, 0, nullptr, 1, 0, strings, nullptr);
        DeregisterEventSource(log);
    }
}

} // namespace

namespace afx {

LRESULT CallGuarded(HWND hwnd, UINT message, const std::function<LRESULT()>& procedure)
{
    // A result of -1 makes WM_CREATE fail the window; other messages return 0.
    LRESULT failed = message == WM_CREATE ? -1 : 0;
    try {
        return procedure();
    } catch (CException* e) {
        char text[256] = {};
        // An exception without a message is named by its class.
        if (!e->GetErrorMessage(text, sizeof text))
            std::snprintf(text, sizeof text, "%s", e->GetRuntimeClass()->m_lpszClassName);
        e->Delete();
        Report(hwnd, message, text);
    } catch (const std::exception& e) {
        Report(hwnd, message, e.what());
    } catch (...) {
        Report(hwnd, message, "an exception of unknown type");
    }
    return failed;
}

void ForgetFaults(HWND hwnd) { Reported().erase(hwnd); }

} // namespace afx
