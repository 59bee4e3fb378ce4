/*
 * Reads and edits INI-style settings files behind the Win32 private-profile calls. Text is split
 * into classified lines, a section is found as a range of line indexes, and a key is looked up
 * inside that range; readers then copy a string, a number or a NUL-separated list into the
 * caller's result. The lines are views into the text, so the text has to outlive them. A write
 * locks the directory, reads the file, edits a copy of its lines and swaps in a complete new file.
 * Failures to open or replace a file are reported through the thread's last error, while lookups
 * fall back to the default or an empty list.
 */
#include <win32/profile.h>
#include <win32/retry.h>

#include <win32/error.h>
#include <win32/paths.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <sstream>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* blanks = " \t\r\n\v\f";

std::string_view Trim(std::string_view s)
{
    size_t b = s.find_first_not_of(blanks);
    if (b == std::string_view::npos)
        return {};
    // A non-blank character exists once b is found, so e is never npos and is at least b.
    size_t e = s.find_last_not_of(blanks);
    return s.substr(b, e - b + 1);
}

// Compares without regard to case. The sizes are tested first because views carry no terminator,
// and comparing only a.size() characters would let "Key" match "KeyName".
bool SameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// One line of a file as the reader classifies it.
struct Line {
    enum Kind { Other, Section, Entry } kind = Other;
    std::string_view name; // section or key name, trimmed
    std::string_view value; // entry value, trimmed, quotes kept
    std::string_view raw; // the whole line without its line end
};

// Blank lines and those starting with ';' stay Other, so lookups pass over them while a rewrite
// still keeps them through raw.
Line Classify(std::string_view raw)
{
    Line line;
    line.raw = raw;
    std::string_view t = Trim(raw);
    if (t.empty() || t.front() == ';')
        return line;
    if (t.front() == '[') {
        std::string_view inner = t.substr(1);
        size_t close = inner.find(']');
        line.kind = Line::Section;
        // A header without its closing bracket still counts, and text after the bracket is
        // ignored: "[ Main ] x" and "[Main" both give "Main".
        line.name = Trim(close == std::string_view::npos ? inner : inner.substr(0, close));
        return line;
    }
    line.kind = Line::Entry;
    // Only the first '=' separates, so "a=b=c" has the value "b=c". A line without '=' becomes an
    // entry with an empty value.
    size_t eq = t.find('=');
    if (eq == std::string_view::npos) {
        line.name = t;
    } else {
        line.name = Trim(t.substr(0, eq));
        line.value = Trim(t.substr(eq + 1));
    }
    return line;
}

// Gives one Line per text line, blank ones included, so that indexes match the file. A final line
// end adds no extra line: "a\n" gives one line and "a\n\nb" gives three.
std::vector<Line> SplitLines(std::string_view text)
{
    std::vector<Line> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        size_t end = nl == std::string_view::npos ? text.size() : nl;
        std::string_view raw = text.substr(pos, end - pos);
        // Dropping the '\r' here keeps it out of raw, so a rewrite can append its own line end
        // without doubling it.
        if (!raw.empty() && raw.back() == '\r')
            raw.remove_suffix(1);
        lines.push_back(Classify(raw));
        pos = end == text.size() ? end : end + 1;
    }
    return lines;
}

// Removes one matching pair of quotes. The size test keeps a lone quote character from being taken
// as both ends of a pair.
std::string_view Unquote(std::string_view v)
{
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// The range [begin, end) of lines belonging to the first section named app;
// begin is the header's index. Nothing when there is no such section.
std::optional<std::pair<size_t, size_t>> FindSection(const std::vector<Line>& lines, std::string_view app)
{
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].kind == Line::Section && SameName(lines[i].name, app)) {
            size_t end = i + 1;
            while (end < lines.size() && lines[end].kind != Line::Section)
                ++end;
            return std::make_pair(i, end);
        }
    }
    return std::nullopt;
}

// Searches from the line after the header to the end of the range; when a key is repeated, the
// first one wins.
std::optional<size_t> FindKey(const std::vector<Line>& lines, std::pair<size_t, size_t> section, std::string_view key)
{
    for (size_t i = section.first + 1; i < section.second; ++i)
        if (lines[i].kind == Line::Entry && SameName(lines[i].name, key))
            return i;
    return std::nullopt;
}

// Keeps the first spelling of a name and skips later ones that differ only in case. Empty names
// are left out because an empty item would read as the end of a NUL-separated list.
void AddUnique(std::vector<std::string_view>& names, std::string_view name)
{
    if (name.empty())
        return;
    for (std::string_view n : names)
        if (SameName(n, name))
            return;
    names.push_back(name);
}

// Truncates to fit and returns the length without the terminator: "hello" into 4 bytes stores
// "hel" and returns 3.
DWORD StoreString(std::string_view s, LPSTR buffer, DWORD size)
{
    if (!buffer || size == 0)
        return 0;
    size_t n = s.size() < size - 1 ? s.size() : size - 1;
    // An empty view may have a null data pointer, which must not reach memcpy.
    if (n > 0)
        std::memcpy(buffer, s.data(), n);
    buffer[n] = '\0';
    return static_cast<DWORD>(n);
}

// Writes each item with its own NUL and one more NUL to close the list. The result counts the
// items' terminators but not the closing one.
template <typename Items> DWORD StoreList(const Items& items, LPSTR buffer, DWORD size)
{
    if (!buffer || size == 0)
        return 0;
    std::string list;
    for (const auto& item : items) {
        list.append(item.data(), item.size());
        list.push_back('\0');
    }
    // For "ab" and "cd" the list is 6 bytes, so 7 bytes hold it whole and the result is 6.
    if (list.size() + 1 <= size) {
        std::memcpy(buffer, list.data(), list.size());
        buffer[list.size()] = '\0';
        // An empty list is given both NULs when there is room, for callers that look for the
        // double terminator.
        if (list.empty() && size >= 2)
            buffer[1] = '\0';
        return static_cast<DWORD>(list.size());
    }
    if (size < 2) {
        buffer[0] = '\0';
        return 0;
    }
    // The cut list must still end in two NULs. With "ab" and "cd" and 6 bytes, the 4 bytes "ab\0c"
    // are copied, two NULs follow and 4 is returned.
    std::memcpy(buffer, list.data(), size - 2);
    buffer[size - 2] = '\0';
    buffer[size - 1] = '\0';
    return size - 2;
}

// A null app asks for the section names, whatever key is, and a null key asks for the key names of
// one section. A key that is present with an empty value gives an empty string; the default
// applies only when the section or key is absent.
DWORD ReadFromText(std::string_view text, LPCSTR app, LPCSTR key, LPCSTR def, LPSTR buffer, DWORD size)
{
    std::vector<Line> lines = SplitLines(text);
    if (!app) {
        std::vector<std::string_view> names;
        for (const Line& l : lines)
            if (l.kind == Line::Section)
                AddUnique(names, l.name);
        return StoreList(names, buffer, size);
    }
    auto section = FindSection(lines, app);
    if (!key) {
        std::vector<std::string_view> names;
        if (section)
            for (size_t i = section->first + 1; i < section->second; ++i)
                if (lines[i].kind == Line::Entry)
                    AddUnique(names, lines[i].name);
        return StoreList(names, buffer, size);
    }
    if (section) {
        if (auto at = FindKey(lines, *section, key))
            return StoreString(Unquote(lines[*at].value), buffer, size);
    }
    std::string_view d = def ? std::string_view(def) : std::string_view();
    // The default loses its trailing spaces and tabs, but its leading ones and its quotes are
    // kept.
    while (!d.empty() && (d.back() == ' ' || d.back() == '\t'))
        d.remove_suffix(1);
    return StoreString(d, buffer, size);
}

std::optional<std::string> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        win32::SetLastErrorFromErrno(errno ? errno : ENOENT);
        return std::nullopt;
    }
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A null name or an unreadable file becomes empty text, in which no section is found, so callers
// need no separate error path.
std::string ReadOrEmpty(LPCSTR file)
{
    if (!file)
        return {};
    auto text = ReadFile(win32::ProfilePath(file));
    return text ? *text : std::string();
}

bool HasLineEnd(LPCSTR s) { return s && std::strpbrk(s, "\r\n"); }

// "/x/a.ini" gives "/x", "/a.ini" gives "/" and "a.ini" gives ".", so the result can always be
// opened as a directory name.
std::string DirectoryOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Holds an exclusive lock on the file's directory for one read-modify-write,
// so that writers in several processes do not lose each other's changes.
class DirectoryLock {
public:
    // The lock is on the directory because ReplaceFile renames a new file over the old one, and a
    // lock on the old file would not stop a writer that opens the new one.
    explicit DirectoryLock(const std::string& dir) : fd_(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (fd_ >= 0)
            win32::RetryOnInterrupt([&] { return flock(fd_, LOCK_EX); });
    }
    ~DirectoryLock()
    {
        // Closing the descriptor also releases the lock.
        if (fd_ >= 0)
            close(fd_);
    }
    // A copy would close the same descriptor a second time.
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;
    bool Held() const { return fd_ >= 0; }

private:
    int fd_;
};

// A write may take only part of the data, so it continues from the count done so far; an
// interrupted call is repeated.
bool WriteAll(int fd, const std::string& data)
{
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Builds the content in a temporary file and renames it over path, so readers see the old file or
// the new one, never a half-written one.
bool ReplaceFile(const std::string& path, const std::string& content)
{
    std::string dir = DirectoryOf(path);
    std::string base = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    // The temporary sits in the target's own directory because rename cannot cross file systems.
    std::string tmpl = dir + "/." + base + ".XXXXXX";
    // mkostemp writes the chosen name back into its argument, so it needs a writable, terminated
    // buffer.
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        win32::SetLastErrorFromErrno();
        return false;
    }
    struct stat st {};
    mode_t mode;
    // The temporary is created with owner-only access, so the old file's mode is carried over. A
    // new file gets the usual default: a mask of 022 gives 0644.
    if (stat(path.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        // The mask can be read only by setting it, hence the second call that puts it back.
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    // The data is synced before the rename, so the final name does not come to stand for content
    // that is not yet on disk.
    bool ok = fchmod(fd, mode) == 0 && WriteAll(fd, content) && fsync(fd) == 0;
    // The error is saved at once because close and unlink may change errno; a later failure is
    // recorded only if nothing failed before it.
    int err = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && rename(name.data(), path.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        unlink(name.data());
        win32::SetLastErrorFromErrno(err);
    }
    return ok;
}

} // namespace

namespace win32 {

// Turns backslashes into slashes and places a bare name in the Windows directory: "app.ini" goes
// there, while "sub\app.ini" becomes "sub/app.ini" and stays relative to the current directory.
std::string ProfilePath(const std::string& file)
{
    std::string path = file;
    for (char& c : path)
        if (c == '\\')
            c = '/';
    if (path.find('/') == std::string::npos)
        return WindowsDirectory() + "/" + path;
    return path;
}

DWORD GetProfileStringFromText(std::string_view text, LPCSTR app, LPCSTR key, LPCSTR def, LPSTR buffer, DWORD size)
{
    return ReadFromText(text, app, key, def, buffer, size);
}

} // namespace win32

// A missing file name or a failed read sets the last error, yet the lookup still runs on empty
// text so that the buffer receives the default or an empty list.
DWORD GetPrivateProfileStringA(LPCSTR app, LPCSTR key, LPCSTR def, LPSTR buffer, DWORD size, LPCSTR file)
{
    std::optional<std::string> text;
    if (file)
        text = ReadFile(win32::ProfilePath(file));
    else
        SetLastError(ERROR_INVALID_PARAMETER);
    return ReadFromText(text ? std::string_view(*text) : std::string_view(), app, key, def, buffer, size);
}

// The default is returned only when the section or key is absent. A value that does not start with
// a number gives 0, and parsing stops at the first other character, so "12abc" gives 12.
UINT GetPrivateProfileIntA(LPCSTR app, LPCSTR key, INT def, LPCSTR file)
{
    if (!app || !key)
        return static_cast<UINT>(def);
    std::string text = ReadOrEmpty(file);
    std::vector<Line> lines = SplitLines(text);
    auto section = FindSection(lines, app);
    if (!section)
        return static_cast<UINT>(def);
    auto at = FindKey(lines, *section, key);
    if (!at)
        return static_cast<UINT>(def);
    // The copy supplies the terminator that the digit loops stop at; the view itself has none.
    std::string value(Unquote(lines[*at].value));
    const char* p = value.c_str();
    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = *p++ == '-';
    unsigned long long n = 0;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        // Masking at each step makes the result wrap at 32 bits and keeps the next multiplication
        // within 64. "0x1F" goes from 1 to 1 * 16 + 15 = 31.
        for (p += 2; std::isxdigit(static_cast<unsigned char>(*p)); ++p)
            n = (n * 16 +
                 static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(*p))
                                           ? *p - '0'
                                           : (std::tolower(static_cast<unsigned char>(*p)) - 'a' + 10))) &
                0xFFFFFFFFull;
    } else {
        for (; std::isdigit(static_cast<unsigned char>(*p)); ++p)
            n = (n * 10 + static_cast<unsigned>(*p - '0')) & 0xFFFFFFFFull;
    }
    UINT u = static_cast<UINT>(n);
    // Negation is done unsigned, so "-5" gives 4294967291, the bit pattern of -5 as an INT.
    return negative ? static_cast<UINT>(0u - u) : u;
}

// Lists the section's entries as "name=value" with outer quotes removed. Comments and blank lines
// are left out, but repeated keys are all returned.
DWORD GetPrivateProfileSectionA(LPCSTR app, LPSTR buffer, DWORD size, LPCSTR file)
{
    if (!app) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return StoreList(std::vector<std::string>(), buffer, size);
    }
    std::string text = ReadOrEmpty(file);
    std::vector<Line> lines = SplitLines(text);
    std::vector<std::string> items;
    if (auto section = FindSection(lines, app)) {
        for (size_t i = section->first + 1; i < section->second; ++i) {
            if (lines[i].kind != Line::Entry)
                continue;
            std::string item(lines[i].name);
            // "a" and "a=" both have an empty value, so the raw line decides whether the '=' is
            // shown.
            if (Trim(lines[i].raw).find('=') != std::string_view::npos) {
                item += '=';
                item += Unquote(lines[i].value);
            }
            items.push_back(std::move(item));
        }
    }
    return StoreList(items, buffer, size);
}

DWORD GetPrivateProfileSectionNamesA(LPSTR buffer, DWORD size, LPCSTR file)
{
    return GetPrivateProfileStringA(nullptr, nullptr, nullptr, buffer, size, file);
}

// A null key deletes the section, a null value deletes the key, and otherwise the entry is
// replaced or added. Only the first section and key that match are touched.
BOOL WritePrivateProfileStringA(LPCSTR app, LPCSTR key, LPCSTR value, LPCSTR file)
{
    // On Windows this call flushes cached profile data; here each write goes to the file directly,
    // so nothing is waiting.
    if (!app && !key && !value)
        return TRUE;
    // A line end would split the entry into several lines, a ']' would end the section name early
    // and a '=' would move the split between key and value.
    if (!app || !file || !*file || HasLineEnd(app) || HasLineEnd(key) || HasLineEnd(value) || std::strchr(app, ']') ||
        (key && (std::strchr(key, '=') || !*Trim(key).data()))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string path = win32::ProfilePath(file);
    std::string dir = DirectoryOf(path);
    // The directory has to exist before the lock can open it.
    if (!win32::EnsureDirectory(dir)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    // Taken before the read and held until return, so that no other writer using this lock changes
    // the file between the read and the rename.
    DirectoryLock lock(dir);
    if (!lock.Held()) {
        win32::SetLastErrorFromErrno();
        return FALSE;
    }
    std::string text;
    // Only a file that does not exist counts as empty. Any other read failure stops here, since
    // going on would replace the existing content with just the new entry.
    if (auto existing = ReadFile(path))
        text = std::move(*existing);
    else if (GetLastError() != ERROR_FILE_NOT_FOUND)
        return FALSE;
    // A single "\r\n" anywhere selects that line end for the whole rewritten file; a new file gets
    // "\n".
    const std::string eol = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    std::vector<Line> lines = SplitLines(text);
    // Starts with the same indexes as lines, so positions found there apply here. That holds for
    // just one edit, which is all each branch makes.
    std::vector<std::string> out;
    out.reserve(lines.size() + 2);
    for (const Line& l : lines)
        out.emplace_back(l.raw);

    auto section = FindSection(lines, app);
    if (!key) {
        // With nothing to delete, the call succeeds and leaves the file unwritten.
        if (!section)
            return TRUE;
        // Removes the header and everything up to the next header, including comments and blank
        // lines.
        out.erase(out.begin() + static_cast<long>(section->first), out.begin() + static_cast<long>(section->second));
    } else if (!value) {
        if (!section)
            return TRUE;
        auto at = FindKey(lines, *section, key);
        if (!at)
            return TRUE;
        out.erase(out.begin() + static_cast<long>(*at));
    } else if (section) {
        if (auto at = FindKey(lines, *section, key)) {
            // Keeps the key's spelling from the file but not the spacing: "Name = a" set to b
            // through "NAME" becomes "Name=b".
            out[*at] = std::string(lines[*at].name) + "=" + value;
        } else {
            // After the section's last non-blank line, so the blank line
            // that separates it from the next section stays in place.
            size_t insert = section->second;
            // With the header at 3, an entry at 4, a blank at 5 and the next header at 6, insert
            // moves from 6 to 5. The lower bound keeps it below the section's own header.
            while (insert > section->first + 1 && Trim(lines[insert - 1].raw).empty())
                --insert;
            out.insert(out.begin() + static_cast<long>(insert), std::string(Trim(key)) + "=" + value);
        }
    } else {
        out.push_back(std::string("[") + app + "]");
        out.push_back(std::string(Trim(key)) + "=" + value);
    }
    std::string content;
    for (const std::string& l : out)
        content += l + eol;
    return ReplaceFile(path, content) ? TRUE : FALSE;
}
