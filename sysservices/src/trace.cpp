/*
 * Writes a trace file whose layout and masks come from a settings file. TraceInit reads the
 * settings, opens the file and fills one mask for each module; callers fetch a pointer to their
 * mask with TraceModuleMask, which loads the default settings if none were read. TraceWrite,
 * TraceEntry and TraceExit all end in WriteLine. Settings and file are shared under one lock,
 * while nesting depth and function name belong to each thread.
 */
#include <halmek/trace.h>

#include <halmek/config.h>

#include "threadblock.h"
#include <win32/paths.h>
#include "vformat.h"

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace {

struct TraceState {
    // Recursive because TraceModuleMask calls TraceInit with it held, and a thread between
    // TraceMutexGet and TraceMutexRelease may still write lines.
    std::recursive_mutex lock;
    FILE* file = nullptr;
    int indent = 0;
    int date = 0;
    int time = 0;
    int threadId = 0;
    uint32_t defaultMask = 0;
    // Every mask ever handed out lives here, so that a later TraceInit can
    // change it without leaving a caller's pointer dangling.
    std::map<std::string, std::unique_ptr<uint32_t>> masks;
    // The modules of the current settings, sorted by name in byte order.
    std::vector<std::pair<std::string, uint32_t*>> modules;
    bool initialised = false;
};

TraceState& State()
{
    static auto* state = new TraceState; // lines may be written from static destructors
    return *state;
}

constexpr int fileRoom = 260;
constexpr int maskRoom = 260;
constexpr int moduleNamesRoom = 4096;

// Accepts one to nine decimal digits and nothing else, so the value fits a long; signs and blanks
// are refused.
bool ParseNumber(const std::string& s, long& v)
{
    if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos || s.size() > 9)
        return false;
    v = std::strtol(s.c_str(), nullptr, 10);
    return true;
}

// Turns a list of numbers and ranges from 1 to 32 into bits, number n being bit n - 1. "1,3-5"
// sets bits 0, 2, 3 and 4, giving 0x1D. Items that do not parse are skipped and the rest still
// count.
uint32_t ParseMask(const std::string& text)
{
    uint32_t mask = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find_first_of(", \t", pos);
        std::string item = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        pos = end == std::string::npos ? text.size() : end + 1;
        size_t dash = item.find('-');
        long n = 0, m = 0;
        if (dash == std::string::npos) {
            if (ParseNumber(item, n) && n >= 1 && n <= 32)
                mask |= 1u << (n - 1);
        } else if (ParseNumber(item.substr(0, dash), n) && ParseNumber(item.substr(dash + 1), m) && n <= 32 && m >= n &&
                   m != 0) {
            // The range is clipped to 1 to 32, so "0-3" sets the same bits as "1-3", and "30-40"
            // stops at 32.
            for (long b = std::max(n, 1L); b <= std::min(m, 32L); ++b)
                mask |= 1u << (b - 1);
        }
    }
    return mask;
}

// A marker line (kind and function) or a free-text line (text).
void WriteLine(const char* kind, const char* function, const char* text)
{
    TraceState& s = State();
    halmek::ThreadBlock& block = halmek::CurrentThreadBlock();
    // Held for the whole line, so that lines from different threads do not mix.
    std::lock_guard<std::recursive_mutex> g(s.lock);
    if (!s.file)
        return;
    std::fseek(s.file, 0, SEEK_END);
    time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char field[64];
    if (s.date) {
        std::strftime(field, sizeof field, "%x ", &tm);
        std::fprintf(s.file, "%-8s ", field);
    }
    if (s.time) {
        std::strftime(field, sizeof field, "%X ", &tm);
        std::fprintf(s.file, "%-8s ", field);
    }
    if (s.threadId)
        std::fprintf(s.file, "%-8.4x ", static_cast<unsigned>(syscall(SYS_gettid)));
    // The depth is the calling thread's own: with an indent of 2, depth 3 puts 6 spaces before the
    // text.
    for (int level = 0; level < block.depth; ++level)
        std::fprintf(s.file, "%*s", s.indent, "");
    if (kind) {
        std::fprintf(s.file, "%s%s", kind, function ? function : "(null)");
    } else {
        if (block.functionName)
            std::fprintf(s.file, "%s: ", block.functionName);
        std::fputs(text, s.file);
    }
    std::fputc('\n', s.file);
    // Flushed line by line, so what was traced before a crash is already out of the buffer.
    std::fflush(s.file);
}

} // namespace

// May be called again to change settings. If the settings cannot be opened it returns 0 with the
// earlier ones still in force.
int TraceInit(const char* path)
{
    TraceState& s = State();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    try {
        const char* settings = path ? path : "./trace.ini";
        void* config = ConfigOpen("Settings", settings);
        void* modules = ConfigOpen("Modules", settings);
        if (!config || !modules) {
            ConfigClose(config);
            ConfigClose(modules);
            return 0;
        }
        char file[fileRoom];
        ConfigReadString(config, "File", file, sizeof file, "./trace.txt");
        // A negative width would make printf pad to its absolute value, so it is raised to 0.
        s.indent = std::max(0, ConfigReadInt(config, "Indent", 0));
        s.date = ConfigReadInt(config, "Date", 0);
        s.time = ConfigReadInt(config, "Time", 0);
        s.threadId = ConfigReadInt(config, "ThreadId", 0);
        s.defaultMask = TraceGetMask(config, "DefaultMask");
        if (s.file)
            std::fclose(s.file);
        // A trace can hold what the user typed and what the host sent: the user's alone.
        const int fd = win32::OpenPrivateFile(file, O_WRONLY | O_APPEND);
        // If the trace file cannot be opened, the pointer stays null and WriteLine drops its
        // lines; the masks are still read and the call still returns 1.
        s.file = fd >= 0 ? ::fdopen(fd, "a") : nullptr;
        // A failed fdopen does not take over the descriptor, so it is closed here.
        if (fd >= 0 && !s.file)
            ::close(fd);

        std::vector<char> names(moduleNamesRoom);
        // A null key asks for the key names, one after another, each with its terminator and an
        // empty name at the end, as in "net\0ui\0\0". The loop below stops at that empty name.
        ConfigReadString(modules, nullptr, names.data(), moduleNamesRoom, "");
        s.modules.clear();
        for (const char* name = names.data(); *name; name += std::strlen(name) + 1) {
            auto& slot = s.masks[name];
            if (!slot)
                slot = std::make_unique<uint32_t>(0);
            *slot = TraceGetMask(modules, name);
            s.modules.emplace_back(name, slot.get());
        }
        // TraceModuleMask searches by halves and needs this order.
        std::sort(s.modules.begin(), s.modules.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t i = 0; i < s.modules.size(); ++i)
            std::fprintf(stderr, "DBG: Trace module %d: \"%s\"\n", static_cast<int>(i), s.modules[i].first.c_str());
        ConfigClose(config);
        ConfigClose(modules);
        s.initialised = true;
        return 1;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

uint32_t* TraceModuleMask(const char* module)
{
    TraceState& s = State();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    // If loading fails, the flag stays false and the next call tries again.
    if (!s.initialised)
        TraceInit(nullptr);
    if (module) {
        auto it = std::lower_bound(s.modules.begin(), s.modules.end(), module,
                                   [](const auto& entry, const char* name) { return entry.first < name; });
        // The search gives the first name not less than the one asked for, so equality must be
        // checked: "net" can land on "network".
        if (it != s.modules.end() && it->first == module)
            return it->second;
    }
    // A null or unlisted module shares the default mask. The pointer stays good because the state
    // is never freed.
    return &s.defaultMask;
}

uint32_t TraceGetMask(void* config, const char* key)
{
    char text[maskRoom];
    if (ConfigReadString(config, key, text, sizeof text, "") == 0)
        return 0;
    return ParseMask(text);
}

int TraceWrite(const char* format, ...)
{
    // Checked first to save the formatting when no trace is open; WriteLine checks again under its
    // own lock.
    if (!TraceGetFilePtr() || !format)
        return 1;
    va_list args;
    va_start(args, format);
    std::string text = halmek::VFormat(format, args);
    va_end(args);
    WriteLine(nullptr, nullptr, text.c_str());
    return 1;
}

const char* TraceEntry(const char* function)
{
    // Written before the depth grows, while TraceExit lowers it before writing, so both markers of
    // a call line up. Calls must pair up on the same thread.
    WriteLine("Entry: ", function, nullptr);
    ++halmek::CurrentThreadBlock().depth;
    return function;
}

void TraceExit(const char* function)
{
    --halmek::CurrentThreadBlock().depth;
    WriteLine("Exit: ", function, nullptr);
}

int TraceSetFuncName(const char* function)
{
    // The pointer is kept, not the text, so the string must outlive its use as the prefix of this
    // thread's later lines.
    halmek::CurrentThreadBlock().functionName = function;
    return 1;
}

// Lets a caller keep several lines together; the same thread must release it once for each get.
void TraceMutexGet() { State().lock.lock(); }

void TraceMutexRelease() { State().lock.unlock(); }

FILE* TraceGetFilePtr()
{
    TraceState& s = State();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    // The next successful TraceInit closes this file, so the pointer should not be kept across
    // one.
    return s.file;
}
