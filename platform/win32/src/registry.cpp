#include <win32/registry.h>
#include <win32/retry.h>

#include <win32/paths.h>

#include "registry_store.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <signal.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace win32 {
namespace {

using reg::Change;
using reg::Node;
using reg::Path;

// Which file content the tree was read from; a rename gives a new inode.
struct FileIdentity {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    long long mtimeNs = 0;
    bool operator==(const FileIdentity&) const = default;
};

FileIdentity IdentityOf(const std::string& file)
{
    FileIdentity id;
    struct stat st;
    if (::stat(file.c_str(), &st) == 0) {
        id.exists = true;
        id.dev = st.st_dev;
        id.ino = st.st_ino;
        id.size = st.st_size;
        id.mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    }
    return id;
}

bool ReadWholeFile(const std::string& file, std::string& out)
{
    out.clear();
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT;
    char buf[65536];
    for (;;) {
        ssize_t n = win32::RetryOnInterrupt([&] { return ::read(fd, buf, sizeof buf); });
        if (n < 0) {
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

bool WriteWholeFile(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = win32::RetryOnInterrupt([&] { return ::write(fd, text.data() + done, text.size() - done); });
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// An exclusive lock on the hive's companion lock file (the hive file itself
// is replaced by rename, so it cannot carry the lock).
class FileLock {
public:
    FileLock(const std::string& lockFile, mode_t mode)
    {
        fd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, mode);
        if (fd_ >= 0) {
            win32::RetryOnInterrupt([&] { return ::flock(fd_, LOCK_EX); });
        }
    }
    ~FileLock()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool Held() const { return fd_ >= 0; }

    // Counts the hive's rewrites in the lock file, so that readers notice a
    // rewrite that file identity alone could miss (an inode number reused
    // within one clock tick for a file of the same size).
    uint64_t BumpGeneration()
    {
        uint64_t generation = 0;
        if (::pread(fd_, &generation, sizeof generation, 0) != static_cast<ssize_t>(sizeof generation))
            generation = 0;
        ++generation;
        if (::pwrite(fd_, &generation, sizeof generation, 0) != static_cast<ssize_t>(sizeof generation))
            return 0;
        return generation;
    }

private:
    int fd_ = -1;
};

// The rewrite count of a hive as its lock file holds it; fd is kept open
// once the lock file exists (it is never replaced).
uint64_t ReadGeneration(const std::string& lockFile, int& fd)
{
    if (fd < 0)
        fd = ::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC);
    uint64_t generation = 0;
    if (fd < 0 || ::pread(fd, &generation, sizeof generation, 0) != static_cast<ssize_t>(sizeof generation))
        return 0;
    return generation;
}

std::atomic<unsigned long> g_rewrites{0};

// A rewrite leaves "<hive>.tmp.<pid>" behind when its process is killed
// between writing and renaming; nobody else would ever remove it.
void RemoveStaleTemporaries(const std::string& dir, const std::string& file)
{
    const std::string prefix = std::filesystem::path(file).filename().string() + ".tmp.";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        char* end = nullptr;
        const long pid = std::strtol(name.c_str() + prefix.size(), &end, 10);
        if (pid <= 0 || *end != '\0' || pid == ::getpid())
            continue;
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            std::filesystem::remove(entry.path(), ec);
    }
}

// A rename is durable only once the directory entry is on disk as well.
void SyncDirectory(const std::string& dir)
{
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Depth of the process-wide batch (under the registry's mutex), and whether
// an inner scope of it ended without committing.
int g_batchDepth = 0;
bool g_batchAbandoned = false;
constexpr size_t kNoMark = static_cast<size_t>(-1);

struct Hive {
    std::string dir;
    std::string file;
    // The user's hive is the user's alone; the machine hive is read by every account.
    bool personal = false;
    Node root;
    std::vector<Change> pending;
    FileIdentity loadedFrom;
    uint64_t loadedGeneration = 0;
    int generationFd = -1;
    bool loaded = false;
    int openKeys = 0;
    // Where the open batch's changes start in pending.
    size_t batchMark = kNoMark;

    Hive() = default;
    Hive(const Hive&) = delete;
    Hive& operator=(const Hive&) = delete;
    ~Hive()
    {
        if (generationFd >= 0)
            ::close(generationFd);
    }

    void Load(const std::string& text)
    {
        root = Node();
        int bad = 0;
        reg::Parse(text, root, bad);
        if (bad)
            std::fprintf(stderr, "registry: %d unreadable line(s) in %s were skipped\n", bad, file.c_str());
    }

    // Picks up what other processes wrote, unless changes of ours are still
    // pending (they are merged with the file's content when written out).
    LONG Refresh()
    {
        if (!pending.empty())
            return ERROR_SUCCESS;
        // The count first: a rewrite finishing meanwhile is then read now or noticed next time.
        uint64_t generation = ReadGeneration(file + ".lock", generationFd);
        FileIdentity now = IdentityOf(file);
        if (loaded && now == loadedFrom && generation == loadedGeneration)
            return ERROR_SUCCESS;
        std::string text;
        if (!ReadWholeFile(file, text))
            return ERROR_CANTREAD;
        Load(text);
        loadedFrom = now;
        loadedGeneration = generation;
        loaded = true;
        return ERROR_SUCCESS;
    }

    LONG Flush()
    {
        if (pending.empty())
            return ERROR_SUCCESS;
        if (!(personal ? EnsurePrivateDirectory(dir) : EnsureDirectory(dir)))
            return ERROR_CANTWRITE;
        const mode_t mode = personal ? 0600 : 0644;
        FileLock lock(file + ".lock", mode);
        if (!lock.Held())
            return ERROR_CANTWRITE;
        // Another process may have rewritten the file since we read it, so
        // our changes are replayed onto what it holds now rather than the
        // tree we read (file identity alone cannot prove it unchanged: an
        // inode can come back with the same size within one clock tick).
        std::string text;
        if (!ReadWholeFile(file, text))
            return ERROR_CANTREAD;
        Node merged;
        int bad = 0;
        reg::Parse(text, merged, bad);
        for (const Change& c : pending)
            reg::Apply(merged, c);
        std::string temp = file + ".tmp." + std::to_string(::getpid());
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
        if (fd < 0)
            return ERROR_CANTWRITE;
        // Synced before the rename, so that a power loss leaves the old hive or
        // the new one, never an empty file under the hive's name.
        bool ok = WriteWholeFile(fd, reg::Serialize(merged)) && ::fsync(fd) == 0;
        ok = (::close(fd) == 0) && ok;
        if (!ok || ::rename(temp.c_str(), file.c_str()) != 0) {
            ::unlink(temp.c_str());
            return ERROR_CANTWRITE;
        }
        SyncDirectory(dir);
        ++g_rewrites;
        root = std::move(merged);
        pending.clear();
        loadedGeneration = lock.BumpGeneration();
        loadedFrom = IdentityOf(file);
        loaded = true;
        return ERROR_SUCCESS;
    }

    // Whether this process could rewrite the hive: its folder (or the nearest
    // one that exists, where the folder is still to be made) and its lock file
    // take writes. Opening a key for writing is refused where they do not, as
    // Windows refuses it to a user without the right.
    bool Writable() const
    {
        if (::access((file + ".lock").c_str(), F_OK) == 0 && ::access((file + ".lock").c_str(), W_OK) != 0)
            return false;
        std::string folder = dir;
        while (!folder.empty() && ::access(folder.c_str(), F_OK) != 0) {
            size_t slash = folder.find_last_of('/');
            folder = slash == std::string::npos ? std::string() : folder.substr(0, slash);
        }
        return ::access(folder.empty() ? "." : folder.c_str(), W_OK) == 0;
    }

    // Writes out now, or at the end of the open batch.
    LONG WriteOut() { return g_batchDepth > 0 ? ERROR_SUCCESS : Flush(); }

    // Forgets the open batch's changes and shows the file's content again
    // with the changes made before the batch.
    void DropBatch()
    {
        if (batchMark == kNoMark)
            return;
        pending.resize(batchMark);
        batchMark = kNoMark;
        std::string text;
        root = Node();
        int bad = 0;
        if (ReadWholeFile(file, text))
            reg::Parse(text, root, bad);
        for (const Change& c : pending)
            reg::Apply(root, c);
        loadedFrom = IdentityOf(file);
        loaded = true;
    }

    void Record(Change change)
    {
        if (g_batchDepth > 0 && batchMark == kNoMark)
            batchMark = pending.size();
        reg::Apply(root, change);
        pending.push_back(std::move(change));
    }
};

struct KeySlot {
    Hive* hive = nullptr;
    Path path;
    REGSAM access = 0;
    uint16_t generation = 0;
    bool used = false;
};

class Registry {
public:
    // Runs at a normal exit, once. The registry itself stays: an exit
    // handler or a static object's destructor that runs later still finds
    // it, and what it writes then goes straight to its hive.
    void AtExit()
    {
        // A batch still open at exit is half a burst: it is not written.
        if (g_batchDepth > 0)
            for (auto& [file, hive] : hives_)
                hive->DropBatch();
        g_batchDepth = 0;
        FlushAll();
    }

    std::recursive_mutex mutex;

    Hive& HiveFor(bool machine)
    {
        std::string dir = (machine ? MachineRootDir() : UserRootDir()) + "/registry";
        std::string file = dir + (machine ? "/HKEY_LOCAL_MACHINE.reg" : "/HKEY_CURRENT_USER.reg");
        auto& slot = hives_[file];
        if (!slot) {
            slot = std::make_unique<Hive>();
            slot->dir = dir;
            slot->file = file;
            slot->personal = !machine;
            RemoveStaleTemporaries(dir, file);
        }
        return *slot;
    }

    // The hive and path a key stands for; false for an unknown handle.
    bool Resolve(HKEY key, Hive*& hive, Path& path, REGSAM& access, bool& predefined)
    {
        auto value = reinterpret_cast<uintptr_t>(key);
        predefined = true;
        access = KEY_ALL_ACCESS;
        path.clear();
        if (key == HKEY_LOCAL_MACHINE) {
            hive = &HiveFor(true);
            return true;
        }
        if (key == HKEY_CLASSES_ROOT) {
            hive = &HiveFor(true);
            path = {"Software", "Classes"};
            return true;
        }
        if (key == HKEY_CURRENT_USER) {
            hive = &HiveFor(false);
            return true;
        }
        predefined = false;
        size_t index = (value & 0xffff) - 1;
        auto generation = static_cast<uint16_t>((value >> 16) & 0x7fff);
        if (value == 0 || value >= 0x80000000u || index >= keys_.size() || !keys_[index].used ||
            keys_[index].generation != generation)
            return false;
        const KeySlot& slot = keys_[index];
        hive = slot.hive;
        path = slot.path;
        access = slot.access;
        return true;
    }

    HKEY NewKey(Hive* hive, Path path, REGSAM access)
    {
        size_t index = 0;
        while (index < keys_.size() && keys_[index].used)
            ++index;
        if (index == keys_.size()) {
            if (keys_.size() >= 0xfffe)
                return nullptr;
            keys_.emplace_back();
        }
        KeySlot& slot = keys_[index];
        slot.used = true;
        slot.hive = hive;
        slot.path = std::move(path);
        slot.access = access;
        slot.generation = static_cast<uint16_t>((slot.generation + 1) & 0x7fff);
        if (slot.generation == 0)
            slot.generation = 1;
        ++hive->openKeys;
        return reinterpret_cast<HKEY>(static_cast<uintptr_t>(index + 1) |
                                      (static_cast<uintptr_t>(slot.generation) << 16));
    }

    LONG CloseKey(HKEY key)
    {
        auto value = reinterpret_cast<uintptr_t>(key);
        size_t index = (value & 0xffff) - 1;
        auto generation = static_cast<uint16_t>((value >> 16) & 0x7fff);
        if (value == 0 || value >= 0x80000000u || index >= keys_.size() || !keys_[index].used ||
            keys_[index].generation != generation)
            return ERROR_INVALID_HANDLE;
        KeySlot& slot = keys_[index];
        slot.used = false;
        slot.path.clear();
        Hive* hive = slot.hive;
        if (--hive->openKeys == 0)
            return hive->WriteOut();
        return ERROR_SUCCESS;
    }

    LONG FlushAll()
    {
        std::lock_guard lock(mutex);
        if (g_batchDepth > 0)
            return ERROR_SUCCESS;
        LONG first = ERROR_SUCCESS;
        for (auto& [file, hive] : hives_) {
            LONG rc = hive->Flush();
            if (rc != ERROR_SUCCESS && first == ERROR_SUCCESS)
                first = rc;
        }
        return first;
    }

    void BeginBatch()
    {
        std::lock_guard lock(mutex);
        if (g_batchDepth++ == 0)
            g_batchAbandoned = false;
    }

    // Ends one level of the batch; the outermost end writes every hive the
    // batch changed, or drops the whole batch when a level was abandoned.
    LONG EndBatch(bool commit)
    {
        std::lock_guard lock(mutex);
        if (!commit)
            g_batchAbandoned = true;
        if (--g_batchDepth > 0)
            return ERROR_SUCCESS;
        LONG first = g_batchAbandoned ? ERROR_CANCELLED : ERROR_SUCCESS;
        for (auto& [file, hive] : hives_) {
            if (hive->batchMark == kNoMark)
                continue;
            LONG rc = g_batchAbandoned ? ERROR_CANCELLED : hive->Flush();
            if (rc != ERROR_SUCCESS) {
                hive->DropBatch();
                if (first == ERROR_SUCCESS)
                    first = rc;
            }
            hive->batchMark = kNoMark;
        }
        g_batchAbandoned = false;
        return first;
    }

private:
    std::map<std::string, std::unique_ptr<Hive>> hives_;
    std::vector<KeySlot> keys_;
};

Registry& TheRegistry()
{
    static Registry* const registry = new Registry;
    static const struct ExitWork {
        ~ExitWork() { registry->AtExit(); }
    } exitWork;
    return *registry;
}

// What every call works on: the key's hive (refreshed) and its full path.
struct Target {
    Hive* hive = nullptr;
    Path path;
    REGSAM access = 0;
    bool predefined = false;
    Node* node = nullptr;
};

LONG Open(HKEY key, Target& t)
{
    if (!TheRegistry().Resolve(key, t.hive, t.path, t.access, t.predefined))
        return ERROR_INVALID_HANDLE;
    LONG rc = t.hive->Refresh();
    if (rc != ERROR_SUCCESS)
        return rc;
    t.node = reg::Find(t.hive->root, t.path);
    if (!t.node) {
        // The classes root exists as soon as anything looks at it.
        if (t.predefined)
            t.node = reg::FindOrCreate(t.hive->root, t.path);
        else
            return ERROR_KEY_DELETED;
    }
    return ERROR_SUCCESS;
}

// The prologue of every call on an open key: the registry locked for the
// call, the key resolved to its node in a current hive, and the access the
// call needs checked (a predefined key has every access).
class OpenedKey {
public:
    explicit OpenedKey(HKEY key, REGSAM needed = 0) : registry_(TheRegistry()), lock_(registry_.mutex)
    {
        result_ = Open(key, target_);
        if (result_ == ERROR_SUCCESS && needed != 0 && !target_.predefined && !(target_.access & needed))
            result_ = ERROR_ACCESS_DENIED;
    }

    LONG Result() const { return result_; }
    Target& target() { return target_; }
    auto& registry() { return registry_; }

private:
    decltype(TheRegistry()) registry_;
    std::lock_guard<std::recursive_mutex> lock_;
    Target target_;
    LONG result_;
};

// Writes made through a predefined key while nothing of the hive is open
// have no close to wait for, so they are written out at once.
LONG AfterWrite(const Target& t) { return t.hive->openKeys == 0 ? t.hive->WriteOut() : ERROR_SUCCESS; }

Path Join(const Path& base, const char* subKey)
{
    Path full = base;
    if (subKey)
        for (std::string& part : reg::SplitPath(subKey))
            full.push_back(std::move(part));
    return full;
}

bool ValidSubKey(const char* subKey)
{
    if (!subKey)
        return true;
    for (const std::string& part : reg::SplitPath(subKey))
        if (part.size() > 255)
            return false;
    return true;
}

LONG CopyOut(const std::string& data, LPBYTE out, LPDWORD size)
{
    if (!size)
        return out ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
    if (!out) {
        *size = static_cast<DWORD>(data.size());
        return ERROR_SUCCESS;
    }
    if (*size < data.size()) {
        *size = static_cast<DWORD>(data.size());
        return ERROR_MORE_DATA;
    }
    std::memcpy(out, data.data(), data.size());
    *size = static_cast<DWORD>(data.size());
    return ERROR_SUCCESS;
}

// Copies a name into a buffer of *chars characters (terminator included).
LONG CopyName(const std::string& name, LPSTR out, LPDWORD chars)
{
    if (!out || !chars)
        return ERROR_INVALID_PARAMETER;
    if (name.size() >= *chars)
        return ERROR_MORE_DATA;
    std::memcpy(out, name.data(), name.size());
    out[name.size()] = '\0';
    *chars = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

LONG OpenOrCreate(HKEY key, LPCSTR subKey, REGSAM access, PHKEY result, LPDWORD disposition, bool create)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    if (!ValidSubKey(subKey))
        return ERROR_INVALID_PARAMETER;
    OpenedKey opened(key);
    if (opened.Result() != ERROR_SUCCESS)
        return opened.Result();
    Target& t = opened.target();
    Path full = Join(t.path, subKey);
    bool existed = reg::Find(t.hive->root, full) != nullptr;
    if (!existed && !create)
        return ERROR_FILE_NOT_FOUND;
    if ((!existed || (access & (KEY_SET_VALUE | KEY_CREATE_SUB_KEY))) && !t.hive->Writable())
        return ERROR_ACCESS_DENIED;
    if (!existed) {
        if (!t.predefined && !(t.access & KEY_CREATE_SUB_KEY))
            return ERROR_ACCESS_DENIED;
        t.hive->Record(Change{Change::CreateKey, full, {}, 0, {}});
    }
    if (disposition)
        *disposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    HKEY made = opened.registry().NewKey(t.hive, std::move(full), access ? access : KEY_READ);
    if (!made)
        return ERROR_NOT_ENOUGH_MEMORY;
    *result = made;
    return ERROR_SUCCESS;
}

LONG DeleteKeyImpl(HKEY key, LPCSTR subKey, bool tree)
{
    OpenedKey opened(key);
    if (opened.Result() != ERROR_SUCCESS)
        return opened.Result();
    Target& t = opened.target();
    Path full = Join(t.path, subKey);
    Node* node = reg::Find(t.hive->root, full);
    if (!node)
        return ERROR_FILE_NOT_FOUND;
    if (tree && full.size() == t.path.size()) {
        t.hive->Record(Change{Change::EmptyKey, full, {}, 0, {}});
        return AfterWrite(t);
    }
    if (full.empty() || (t.predefined && full.size() <= t.path.size()))
        return ERROR_ACCESS_DENIED;
    if (!tree && !node->subkeys.empty())
        return ERROR_ACCESS_DENIED;
    t.hive->Record(Change{Change::DeleteKey, full, {}, 0, {}});
    return AfterWrite(t);
}

} // namespace

unsigned long RegistryFileRewrites() { return g_rewrites.load(); }

LONG RegistryFlushAll() { return TheRegistry().FlushAll(); }

RegistryBatch::RegistryBatch() { TheRegistry().BeginBatch(); }

RegistryBatch::~RegistryBatch()
{
    if (open_)
        TheRegistry().EndBatch(false);
}

LONG RegistryBatch::Commit()
{
    if (!open_)
        return ERROR_INVALID_PARAMETER;
    open_ = false;
    return TheRegistry().EndBatch(true);
}

} // namespace win32

using namespace win32;

LONG RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD, REGSAM access, PHKEY result)
{
    return OpenOrCreate(key, subKey, access, result, nullptr, false);
}

LONG RegOpenKey(HKEY key, LPCSTR subKey, PHKEY result)
{
    return OpenOrCreate(key, subKey, KEY_ALL_ACCESS, result, nullptr, false);
}

LONG RegCreateKeyEx(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM access, void*, PHKEY result,
                    LPDWORD disposition)
{
    return OpenOrCreate(key, subKey, access, result, disposition, true);
}

LONG RegCreateKey(HKEY key, LPCSTR subKey, PHKEY result)
{
    return OpenOrCreate(key, subKey, KEY_ALL_ACCESS, result, nullptr, true);
}

LONG RegCloseKey(HKEY key)
{
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    if (key == HKEY_LOCAL_MACHINE || key == HKEY_CURRENT_USER || key == HKEY_CLASSES_ROOT)
        return ERROR_SUCCESS;
    return registry.CloseKey(key);
}

LONG RegFlushKey(HKEY key)
{
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    Target t;
    if (!registry.Resolve(key, t.hive, t.path, t.access, t.predefined))
        return ERROR_INVALID_HANDLE;
    return t.hive->WriteOut();
}

LONG RegQueryValueEx(HKEY key, LPCSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD dataSize)
{
    OpenedKey opened(key, KEY_QUERY_VALUE);
    if (opened.Result() != ERROR_SUCCESS)
        return opened.Result();
    Target& t = opened.target();
    const reg::Value* v = t.node->FindValue(valueName ? valueName : "");
    if (!v)
        return ERROR_FILE_NOT_FOUND;
    if (type)
        *type = v->type;
    return CopyOut(v->data, data, dataSize);
}

LONG RegSetValueEx(HKEY key, LPCSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD dataSize)
{
    if (!data && dataSize)
        return ERROR_INVALID_PARAMETER;
    std::string name = valueName ? valueName : "";
    if (name.size() > 16383)
        return ERROR_INVALID_PARAMETER;
    OpenedKey opened(key, KEY_SET_VALUE);
    if (opened.Result() != ERROR_SUCCESS)
        return opened.Result();
    Target& t = opened.target();
    std::string bytes(reinterpret_cast<const char*>(data), data ? dataSize : 0);
    t.hive->Record(Change{Change::SetValue, t.path, std::move(name), type, std::move(bytes)});
    return AfterWrite(t);
}

LONG RegQueryValue(HKEY key, LPCSTR subKey, LPSTR data, LONG* dataSize)
{
    HKEY sub = nullptr;
    LONG rc = RegOpenKeyEx(key, subKey, 0, KEY_QUERY_VALUE, &sub);
    if (rc != ERROR_SUCCESS)
        return rc;
    DWORD type = 0;
    DWORD size = dataSize ? static_cast<DWORD>(*dataSize) : 0;
    rc = RegQueryValueEx(sub, nullptr, nullptr, &type, reinterpret_cast<LPBYTE>(data), dataSize ? &size : nullptr);
    if (rc == ERROR_FILE_NOT_FOUND) {
        // A key without a default value answers an empty text.
        rc = ERROR_SUCCESS;
        size = 1;
        if (data && dataSize && *dataSize >= 1)
            data[0] = '\0';
        else if (data)
            rc = ERROR_MORE_DATA;
    } else if (rc == ERROR_SUCCESS && type != REG_SZ && type != REG_EXPAND_SZ) {
        rc = ERROR_INVALID_DATATYPE;
    }
    if (dataSize)
        *dataSize = static_cast<LONG>(size);
    LONG closeRc = RegCloseKey(sub);
    return rc != ERROR_SUCCESS ? rc : closeRc;
}

LONG RegSetValue(HKEY key, LPCSTR subKey, DWORD type, LPCSTR data, DWORD)
{
    if (type != REG_SZ || !data)
        return ERROR_INVALID_PARAMETER;
    HKEY sub = nullptr;
    LONG rc = RegCreateKeyEx(key, subKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &sub, nullptr);
    if (rc != ERROR_SUCCESS)
        return rc;
    rc = RegSetValueEx(sub, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(data),
                       static_cast<DWORD>(std::strlen(data) + 1));
    LONG closeRc = RegCloseKey(sub);
    return rc != ERROR_SUCCESS ? rc : closeRc;
}

LONG RegDeleteValue(HKEY key, LPCSTR valueName)
{
    OpenedKey opened(key, KEY_SET_VALUE);
    if (opened.Result() != ERROR_SUCCESS)
        return opened.Result();
    Target& t = opened.target();
    std::string name = valueName ? valueName : "";
    if (!t.node->FindValue(name))
        return ERROR_FILE_NOT_FOUND;
    t.hive->Record(Change{Change::DeleteValue, t.path, std::move(name), 0, {}});
    return AfterWrite(t);
}

LONG RegDeleteKey(HKEY key, LPCSTR subKey) { return DeleteKeyImpl(key, subKey, false); }

LONG RegDeleteTree(HKEY key, LPCSTR subKey) { return DeleteKeyImpl(key, subKey, true); }

LONG RegEnumKeyEx(HKEY key, DWORD index, LPSTR name, LPDWORD nameChars, LPDWORD, LPSTR keyClass, LPDWORD classChars,
                  FILETIME* lastWriteTime)
{
    OpenedKey opened(key);
    if (opened.Result() != ERROR_SUCCESS)
        return opened.Result();
    Target& t = opened.target();
    if (index >= t.node->subkeys.size())
        return ERROR_NO_MORE_ITEMS;
    const LONG rc = CopyName(t.node->subkeys[index]->name, name, nameChars);
    if (rc != ERROR_SUCCESS)
        return rc;
    if (keyClass && classChars && *classChars)
        keyClass[0] = '\0';
    if (classChars)
        *classChars = 0;
    if (lastWriteTime)
        *lastWriteTime = FILETIME{0, 0};
    return ERROR_SUCCESS;
}

LONG RegEnumKey(HKEY key, DWORD index, LPSTR name, DWORD nameChars)
{
    return RegEnumKeyEx(key, index, name, &nameChars, nullptr, nullptr, nullptr, nullptr);
}

LONG RegEnumValue(HKEY key, DWORD index, LPSTR name, LPDWORD nameChars, LPDWORD, LPDWORD type, LPBYTE data,
                  LPDWORD dataSize)
{
    OpenedKey opened(key);
    if (opened.Result() != ERROR_SUCCESS)
        return opened.Result();
    Target& t = opened.target();
    if (index >= t.node->values.size())
        return ERROR_NO_MORE_ITEMS;
    const reg::Value& v = t.node->values[index];
    LONG nameRc = CopyName(v.name, name, nameChars);
    if (nameRc != ERROR_SUCCESS && nameRc != ERROR_MORE_DATA)
        return nameRc;
    if (type)
        *type = v.type;
    const LONG rc = CopyOut(v.data, data, dataSize);
    return nameRc != ERROR_SUCCESS ? nameRc : rc;
}

LONG RegQueryInfoKey(HKEY key, LPSTR keyClass, LPDWORD classChars, LPDWORD, LPDWORD subKeys, LPDWORD maxSubKeyChars,
                     LPDWORD maxClassChars, LPDWORD values, LPDWORD maxValueNameChars, LPDWORD maxValueBytes,
                     LPDWORD securityDescriptorBytes, FILETIME* lastWriteTime)
{
    OpenedKey opened(key);
    if (opened.Result() != ERROR_SUCCESS)
        return opened.Result();
    Target& t = opened.target();
    DWORD maxSub = 0, maxName = 0, maxData = 0;
    for (const auto& sub : t.node->subkeys)
        maxSub = std::max(maxSub, static_cast<DWORD>(sub->name.size()));
    for (const reg::Value& v : t.node->values) {
        maxName = std::max(maxName, static_cast<DWORD>(v.name.size()));
        maxData = std::max(maxData, static_cast<DWORD>(v.data.size()));
    }
    if (keyClass && classChars && *classChars)
        keyClass[0] = '\0';
    if (classChars)
        *classChars = 0;
    if (subKeys)
        *subKeys = static_cast<DWORD>(t.node->subkeys.size());
    if (maxSubKeyChars)
        *maxSubKeyChars = maxSub;
    if (maxClassChars)
        *maxClassChars = 0;
    if (values)
        *values = static_cast<DWORD>(t.node->values.size());
    if (maxValueNameChars)
        *maxValueNameChars = maxName;
    if (maxValueBytes)
        *maxValueBytes = maxData;
    if (securityDescriptorBytes)
        *securityDescriptorBytes = 0;
    if (lastWriteTime)
        *lastWriteTime = FILETIME{0, 0};
    return ERROR_SUCCESS;
}
