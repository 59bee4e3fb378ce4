/*
 * Writes formatted entries to a system event source or, when none can be registered, to a text
 * file, and keeps the process-wide exception handler and default log. EvlogOpen picks the
 * destination once, and writes through the handle follow that choice. The default exception
 * handler opens its log on first need and then writes through the same path. Handler and default
 * log are plain globals, so threads that change them need their own locking.
 */
#include <halmek/evlog.h>

#include "vformat.h"

#include <win32/eventlog.h>
#include <win32/module.h>
#include <win32/registry.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>
#include <string>

namespace {

// A handle from EvlogOpen has exactly one of the two set; WriteText relies on this and uses file
// unchecked when source is null.
struct Evlog {
    HANDLE source = nullptr;
    FILE* file = nullptr;
};

constexpr size_t sourceTextRoom = 255;

// "wrel.eventlog" and "C:\logs\wrel.eventlog" name the source wrel.
std::string SourceName(const std::string& name)
{
    size_t slash = name.find_last_of("/\\");
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    size_t dot = base.rfind('.');
    // A leading dot is kept as part of the name: ".log" stays ".log", while "a.b.log" becomes
    // "a.b".
    return dot == std::string::npos || dot == 0 ? base : base.substr(0, dot);
}

// The source's entries in the machine's registry, as the system's event
// viewer expects them. Failures do not stop the log from opening.
void RegisterSource(const std::string& source)
{
    std::string keyName = "SYSTEM\\CurrentControlSet\\Services\\EventLog\\Application\\" + source;
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, keyName.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                       &key, nullptr) != ERROR_SUCCESS)
        return;
    DWORD types = 7;
    RegSetValueEx(key, "TypesSupported", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&types), sizeof types);
    std::string self = win32::ModulePathOf(reinterpret_cast<const void*>(&EvlogOpen));
    // The size of a REG_SZ value includes its ending NUL.
    RegSetValueEx(key, "EventMessageFile", 0, REG_SZ, reinterpret_cast<const BYTE*>(self.c_str()),
                  static_cast<DWORD>(self.size() + 1));
    RegCloseKey(key);
}

// An unlisted level is logged as an error here, although Letter gives it a blank in a text file.
WORD EventType(int level)
{
    switch (level) {
    case EVLOG_WARNING: return EVENTLOG_WARNING_TYPE;
    case EVLOG_INFORMATION: return EVENTLOG_INFORMATION_TYPE;
    default: return EVENTLOG_ERROR_TYPE;
    }
}

char Letter(int level)
{
    switch (level) {
    case EVLOG_ERROR: return 'E';
    case EVLOG_WARNING: return 'W';
    case EVLOG_INFORMATION: return 'I';
    default: return ' ';
    }
}

int WriteText(Evlog& log, int level, const std::string& text)
{
    if (log.source) {
        std::string cut = text.substr(0, sourceTextRoom);
        LPCSTR strings[1] = {cut.c_str()};
        return ReportEventA(log.source, EventType(level), 0, 0, nullptr, 1, 0, strings, nullptr);
    }
    time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char stamp[64];
    if (!asctime_r(&tm, stamp))
        stamp[0] = '\0';
    if (char* nl = std::strchr(stamp, '\n'))
        *nl = ' ';
    std::fseek(log.file, 0, SEEK_END);
    std::fprintf(log.file, "%c %s- %s\n", Letter(level), stamp, text.c_str());
    return std::fflush(log.file);
}

ExceptionHandler installedHandler = nullptr;
void* defaultLog = nullptr;

} // namespace

void* EvlogOpen(const char* name, int append)
{
    if (!name)
        return nullptr;
    auto* log = new (std::nothrow) Evlog;
    if (!log)
        return nullptr;
    std::string source = SourceName(name);
    if (!source.empty()) {
        log->source = RegisterEventSourceA(nullptr, source.c_str());
        if (log->source)
            RegisterSource(source);
    }
    // The file gets the full name as passed, with directory and extension, not the shortened
    // source name.
    if (!log->source)
        log->file = std::fopen(name, append ? "a+" : "w");
    if (!log->source && !log->file) {
        delete log;
        return nullptr;
    }
    return log;
}

int EvlogWrite(void* log, int level, const char* format, ...)
{
    auto* l = static_cast<Evlog*>(log);
    if (!l || !format)
        return 0;
    va_list args;
    va_start(args, format);
    std::string text = halmek::VFormat(format, args);
    va_end(args);
    return WriteText(*l, level, text);
}

int EvlogClose(void* log)
{
    auto* l = static_cast<Evlog*>(log);
    if (!l)
        return 0;
    if (l->source)
        DeregisterEventSource(l->source);
    if (l->file)
        std::fclose(l->file);
    delete l;
    return 1;
}

ExceptionHandler ExceptionSetHandler(ExceptionHandler handler)
{
    ExceptionHandler before = installedHandler;
    installedHandler = handler;
    return before;
}

int ExceptionInvokeHandler(int code, const char* text) { return installedHandler ? installedHandler(code, text) : 0; }

int ExceptionDefaultHandler(int flag, const char* text)
{
    if (!defaultLog)
        defaultLog = EvlogOpen("halmek_default", 1);
    if (!defaultLog)
        return 0;
    // Passing the text through "%s" keeps percent signs in it from being read as conversions.
    return EvlogWrite(defaultLog, flag ? EVLOG_WARNING : EVLOG_ERROR, "%s", text ? text : "");
}

// Only swaps the pointer and closes neither log. A log must be replaced here before it is closed,
// or the default handler would go on using the freed handle; after a null, it opens its own log
// again.
void* ExceptionSetLog(void* log)
{
    void* before = defaultLog;
    defaultLog = log;
    return before;
}

void* ExceptionGetLog() { return defaultLog; }
