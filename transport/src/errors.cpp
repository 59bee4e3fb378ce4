// Texts of the transport's codes from the message file, the event log, and
// the client's trace output.
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <halmek/evlog.h>
#include <halmek/lang.h>
#include <halmek/sys.h>
#include <halmek/trace.h>

#include "client.h"

namespace {

// Held by the three exported text functions for their whole run, so table, loadAllowed and column
// change together. LoadTable and Fallback take no lock themselves and rely on that.
std::recursive_mutex textMutex;
void* table = nullptr;
// Cleared by a failed load, so later lookups go straight to the fallback text instead of reopening
// the file and logging again. WRELSetMessageFile sets it back.
bool loadAllowed = true;
// Negative means no language is selected, and lookups then use the table's default strings. The
// value belongs to the current table and must not outlive it.
int column = -1;

void* eventLog = nullptr;
std::string eventLogName;
// Taken while textMutex may already be held, because the text functions log under their own lock.
// Code holding this one must not call them, or the lock order inverts.
std::mutex eventLogMutex;

const char* MessageFileName()
{
    const char* name = std::getenv("WRELMSGFILE");
    return name != nullptr ? name : "wrel.msg";
}

// An unknown language is not a load failure: the table stays open, column stays negative and
// default texts are served.
void LoadTable()
{
    const char* file = MessageFileName();
    table = LangCreate(file);
    if (table == nullptr) {
        loadAllowed = false;
        PrintToEventLog(WREL_WARNING, nullptr, -1, "Unable to load error messages from file %s", file);
        return;
    }
    column = -1;
    if (const char* language = std::getenv("WRELLANGUAGE"); language != nullptr) {
        column = LangGetId(table, language);
        if (column < 0)
            PrintToEventLog(WREL_WARNING, nullptr, -1, "Language %s not available in message file %s", language, file);
    }
}

// Fallback texts live for the life of the process, one per code.
const char* Fallback(int code, const char* reason)
{
    // Map nodes don't move when others are inserted, so the returned c_str() stays valid. The
    // reason is part of the key because one code can fail in two ways.
    static std::map<std::pair<int, std::string>, std::string> texts;
    auto key = std::make_pair(code, std::string(reason));
    auto found = texts.find(key);
    if (found == texts.end()) {
        char text[160];
        std::snprintf(text, sizeof text, "Error %d (can't translate this error number - %s)", code, reason);
        found = texts.emplace(key, text).first;
    }
    return found->second.c_str();
}

void SetVariable(const char* name, const char* value, size_t limit)
{
    // The limit covers name, equals sign and value together: with 260, "WRELMSGFILE=" takes 12
    // characters and leaves 248 for the path. A null value sets the variable to empty rather than
    // removing it.
    std::string whole = std::string(name) + "=" + (value != nullptr ? value : "");
    if (whole.size() > limit)
        whole.resize(limit);
    setenv(name, whole.c_str() + std::strlen(name) + 1, 1);
}

const char* LevelName(int level)
{
    switch (level) {
    case WREL_FATAL: return "FATAL";
    case WREL_WARNING: return "WARNING";
    case WREL_INFORMATION: return "INFORMATION";
    default: return "";
    }
}

std::string Format(const char* format, va_list args)
{
    // Measuring consumes an argument list, so the first pass works on a copy and leaves args for
    // the second.
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    if (n > 0)
        std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

} // namespace

extern "C" {

const char* WRELGetError(int code)
{
    std::lock_guard lock(textMutex);
    if (table == nullptr && loadAllowed)
        LoadTable();
    if (table == nullptr)
        return Fallback(code, "Unable to open WREL message file");
    // Falls from the chosen language to the default string, then to a generated text, so the
    // caller gets a non-null pointer in each case.
    const char* text = column >= 0 ? LangLoadString(table, column, code) : nullptr;
    if (text == nullptr)
        text = LangLoadDefaultString(table, code);
    if (text == nullptr) {
        PrintToEventLog(WREL_WARNING, nullptr, -1, "No message available for error code %d", code);
        return Fallback(code, "No error text available");
    }
    return text;
}

int WRELSetMessageFile(const char* path)
{
    std::lock_guard lock(textMutex);
    // Must precede LoadTable, which takes the file name from the environment.
    SetVariable("WRELMSGFILE", path, 260);
    if (table != nullptr)
        LangClose(table);
    table = nullptr;
    loadAllowed = true;
    // Needed here too, since LoadTable returns before its own reset when the file can't be opened.
    column = -1;
    LoadTable();
    return table != nullptr ? 1 : 0;
}

int WRELSetLanguage(const char* language)
{
    std::lock_guard lock(textMutex);
    SetVariable("WRELLANGUAGE", language, 100);
    // With no table the name can't be checked yet, so this reports success; a later LoadTable
    // reads the variable and logs an unknown language.
    if (table == nullptr)
        return 1;
    // Read back because SetVariable may have shortened the name.
    const char* name = std::getenv("WRELLANGUAGE");
    column = LangGetId(table, name != nullptr ? name : "");
    if (column >= 0)
        return 1;
    PrintToEventLog(WREL_WARNING, nullptr, -1, "Language %s not available in message file %s",
                    name != nullptr ? name : "", MessageFileName());
    return 0;
}

// A systemError of -1 means none, while 0 is still looked up and printed. The stderr copy goes out
// first, so a message survives there even if the log can't be opened.
void PrintToEventLog(int level, const char* location, int systemError, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string description = Format(format, args);
    va_end(args);
    std::string system;
    if (systemError != -1) {
        const char* text = SysGetErrorString(static_cast<unsigned long>(systemError));
        system = text != nullptr ? text : "";
    }

    std::fprintf(stderr, "\n***********************************************");
    std::fprintf(stderr, "Error Level: %s\n", LevelName(level));
    if (location != nullptr)
        std::fprintf(stderr, "Location   : %s\n", location);
    if (systemError != -1)
        std::fprintf(stderr, "System     : (%d) %s%s", systemError, system.c_str(),
                     !system.empty() && system.back() == '\n' ? "" : "\n");
    std::fprintf(stderr, "Description: %s", description.c_str());
    std::fprintf(stderr, "\n***********************************************");
    std::fflush(stderr);

    std::lock_guard lock(eventLogMutex);
    // The log is the one the environment names now; a process that points
    // WRELEVENTLOG elsewhere gets its later entries there.
    const char* named = std::getenv("WRELEVENTLOG");
    const std::string name = named != nullptr ? named : "wrel.eventlog";
    if (eventLog != nullptr && name != eventLogName) {
        EvlogClose(eventLog);
        eventLog = nullptr;
    }
    // A failed open leaves the handle null, so the next message tries again.
    if (eventLog == nullptr) {
        eventLog = EvlogOpen(name.c_str(), 1);
        if (eventLog == nullptr)
            return;
        eventLogName = name;
    }
    std::string line;
    if (location != nullptr)
        line += std::string("[Location: ") + location + "] ";
    if (systemError != -1) {
        std::string trimmed = system;
        while (!trimmed.empty() && std::isspace(static_cast<unsigned char>(trimmed.back())))
            trimmed.pop_back();
        line += "[System: " + trimmed + "] ";
    }
    line += description;
    if (line.size() > 511)
        line.resize(511);
    // The location and system prefixes count towards the 255 characters, so long ones cost the end
    // of the description.
    if (line.size() > 255)
        line.resize(255);
    // Line breaks and tabs become spaces, keeping the entry on one line.
    for (char& ch : line)
        if (std::isspace(static_cast<unsigned char>(ch)))
            ch = ' ';
    // WREL_FATAL and unknown levels both map to 0.
    const int evlogLevel = level == WREL_WARNING ? 1 : level == WREL_INFORMATION ? 2 : 0;
    EvlogWrite(eventLog, evlogLevel, "%s", line.c_str());
}

} // extern "C"

uint32_t ClientTraceMask()
{
    // The pointer is looked up once, but the mask is read through it on each call, so a changed
    // value takes effect.
    static const auto* mask = TraceModuleMask("wrelcli");
    return mask != nullptr ? static_cast<uint32_t>(*mask) : 0;
}

void TraceDetail(const char* function, const char* format, ...)
{
    if ((ClientTraceMask() & 0x200u) == 0 || !TraceSetFuncName(function))
        return;
    va_list args;
    va_start(args, format);
    const std::string text = Format(format, args);
    va_end(args);
    TraceWrite("%s", text.c_str());
}

// The decision is kept in on_, so entry and exit stay paired even if the mask changes during the
// scope.
TraceScope::TraceScope(const char* function) : function_(function), on_((ClientTraceMask() & 0x80000000u) != 0)
{
    if (on_)
        TraceEntry(function_);
}

TraceScope::~TraceScope()
{
    if (on_)
        TraceExit(function_);
}
