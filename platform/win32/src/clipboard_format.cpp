// The user's table of registered clipboard formats: one name per line of a
// file under the user's root, the line's index giving the number. Each
// process reads the file under a lock and appends a name it lacks, so every
// process of the user numbers a name alike.
#include "message_state.h"
#include <win32/retry.h>

#include <win32/error.h>
#include <win32/globalmem.h>
#include <win32/paths.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <string>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace {

// The range 0xC000 to 0xFFFF has room for 16384 names, and a name's number is this base plus its
// line index.
constexpr UINT firstFormat = 0xC000;
constexpr UINT lastFormat = 0xFFFF;
constexpr size_t longestName = 255;

// Ties the file lock to the object's lifetime, so that reading the names and appending one form a
// single step as other processes see it. Check IsOpen before using the other methods.
class LockedTable {
public:
    explicit LockedTable(const std::string& path)
    {
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0)
            return;
        win32::RetryOnInterrupt([&] { return ::flock(fd_, LOCK_EX); });
    }
    ~LockedTable()
    {
        // Closing the descriptor also releases the flock.
        if (fd_ >= 0)
            ::close(fd_);
    }
    LockedTable(const LockedTable&) = delete;
    LockedTable& operator=(const LockedTable&) = delete;
    bool IsOpen() const { return fd_ >= 0; }

    std::vector<std::string> ReadNames() const
    {
        std::string text;
        char chunk[4096];
        ::lseek(fd_, 0, SEEK_SET);
        for (;;) {
            ssize_t n = win32::RetryOnInterrupt([&] { return ::read(fd_, chunk, sizeof chunk); });
            if (n <= 0)
                break;
            text.append(chunk, static_cast<size_t>(n));
        }
        std::vector<std::string> names;
        size_t at = 0;
        // A line cut short by a process that died while appending is no name.
        for (size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
            names.push_back(text.substr(at, end - at));
        return names;
    }

    // The names must be what ReadNames returned under this same lock, because their lengths give
    // the offset where the whole lines end. With "ab" and "cde" that is 3 + 4 = 7, so a file of 9
    // bytes is cut to 7 first.
    bool Append(std::vector<std::string>& names, const std::string& name)
    {
        off_t size = ::lseek(fd_, 0, SEEK_END);
        size_t whole = 0;
        for (const auto& n : names)
            whole += n.size() + 1;
        // Drops the remains of a torn line so the new name starts its own.
        if (size != static_cast<off_t>(whole) && ::ftruncate(fd_, static_cast<off_t>(whole)) != 0)
            return false;
        std::string line = name + "\n";
        // A short write fails here and leaves a line without its newline, which ReadNames skips
        // and the next Append cuts off.
        if (::pwrite(fd_, line.data(), line.size(), static_cast<off_t>(whole)) != static_cast<ssize_t>(line.size()))
            return false;
        names.push_back(name);
        return true;
    }

private:
    int fd_ = -1;
};

struct Cache {
    std::mutex lock;
    std::map<std::string, std::vector<std::string>> namesByFile;
};

// The cache is never destroyed, so calls made while the process is exiting still find it.
Cache& TheCache()
{
    static Cache* cache = new Cache;
    return *cache;
}

std::string TablePath()
{
    std::string root = win32::UserRootDir();
    win32::EnsureDirectory(root);
    return root + "/clipboard-formats";
}

// Compares without regard to case and returns 0 for no match, which cannot be mistaken for a
// format because those start at 0xC000.
UINT IndexOf(const std::vector<std::string>& names, const std::string& folded)
{
    for (size_t i = 0; i < names.size(); ++i)
        if (win32::msg::FoldCase(names[i].c_str()) == folded)
            return firstFormat + static_cast<UINT>(i);
    return 0;
}

} // namespace

UINT RegisterClipboardFormatA(LPCSTR name)
{
    // A newline in the name would make two lines of it and shift the number of every later name.
    if (name == nullptr || *name == '\0' || std::strlen(name) > longestName || std::strchr(name, '\n')) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string folded = win32::msg::FoldCase(name);
    std::string path = TablePath();
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> g(cache.lock);
    auto& names = cache.namesByFile[path];
    // A hit needs no file access, because names are only ever added at the end and a known index
    // keeps its meaning.
    if (UINT format = IndexOf(names, folded))
        return format;
    LockedTable table(path);
    if (!table.IsOpen()) {
        SetLastError(ERROR_CANTOPEN);
        return 0;
    }
    // Another process may have added this name since the cache was filled, so the list is read
    // again under the lock and searched once more before appending.
    names = table.ReadNames();
    if (UINT format = IndexOf(names, folded))
        return format;
    // With 16383 names the next number is 0xFFFF and still fits; with 16384 it would be 0x10000.
    if (firstFormat + names.size() > lastFormat) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    if (!table.Append(names, name)) {
        SetLastError(ERROR_CANTWRITE);
        return 0;
    }
    return firstFormat + static_cast<UINT>(names.size() - 1);
}

int GetClipboardFormatNameA(UINT format, LPSTR name, int size)
{
    if (name == nullptr || size <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (format < firstFormat || format > lastFormat) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    size_t index = format - firstFormat;
    std::string path = TablePath();
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> g(cache.lock);
    auto& names = cache.namesByFile[path];
    // Only an index beyond the cached list calls for the file: another process may have registered
    // it.
    if (index >= names.size()) {
        LockedTable table(path);
        if (table.IsOpen())
            names = table.ReadNames();
    }
    if (index >= names.size()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Cuts the name to leave room for the terminating zero. With size 4, "Sample" becomes "Sam"
    // and 3 is returned.
    size_t n = std::min(names[index].size(), static_cast<size_t>(size - 1));
    std::memcpy(name, names[index].data(), n);
    name[n] = '\0';
    return static_cast<int>(n);
}
