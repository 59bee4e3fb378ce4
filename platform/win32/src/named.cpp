/*
 * Keeps kernel objects in shared memory: a SharedState at the start of each segment, and the
 * object's data from DataOffset on. A named segment also records its holders by pid, start time
 * and count, which shows whether a live process still uses it. Finding, creating and dropping
 * named segments run under a lock across processes, so the check for holders and the removal of
 * the name are one step. The last holder to close removes the name, and the next to ask for it
 * clears away what dead processes left. Unnamed segments need neither holders nor lock.
 */
#include "kobject.h"

#include <win32/error.h>
#include <win32/paths.h>
#include <win32/sync.h>
#include <win32/retry.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win32::detail {
namespace {

static_assert(sizeof(SharedState) <= 4096, "the shared state fits the first page");

// FNV-1a: short stable names from longer texts.
uint64_t Hash(const std::string& text)
{
    // Multiplication wraps modulo 2^64. Processes meet through names made from this value, so all
    // of them must compute it alike.
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::string Hex(uint64_t v)
{
    // Sixteen digits and the terminator. Zero padding keeps the width fixed, which the callers'
    // length sums rely on.
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(v));
    return buffer;
}

// Escapes bytes that could not stand in a shared memory name: "Global\Foo" becomes "Global%5CFoo".
// The percent sign is escaped as well, so different names stay different.
std::string ShmName(const std::string& name)
{
    std::string encoded;
    for (unsigned char c : name) {
        if (std::isalnum(c) || c == '_' || c == '-' || c == '.') {
            encoded.push_back(static_cast<char>(c));
        } else {
            char esc[4];
            std::snprintf(esc, sizeof esc, "%%%02X", c);
            encoded += esc;
        }
    }
    // Shortens to 160 + 1 + 16 = 177 characters, with the hash telling apart names that share a
    // beginning. A "~" in a name is itself escaped, so no short name can look like a shortened
    // one.
    if (encoded.size() > 180)
        encoded = encoded.substr(0, 160) + "~" + Hex(Hash(name));
    return "/vogk." + KernelNamespace() + "." + encoded;
}

// Serialises creating, opening and closing named objects among all the
// processes of the namespace. A lock of a dead process is gone with it. The
// lock file is opened afresh each time: a descriptor shared with a forked
// child would share the lock as well.
class NamespaceLock {
public:
    NamespaceLock()
    {
        // Beside the machine state, so that it goes with a test's tree.
        std::string root = MachineRootDir();
        if (EnsureDirectory(root)) {
            fd_ = open((root + "/.kernel-objects.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        } else {
            // The fallback name is built from the namespace alone, so that processes of the same
            // namespace arrive at the same lock file.
            std::string name = "/vogk." + KernelNamespace() + ".lock";
            fd_ = shm_open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        }
        if (fd_ >= 0)
            win32::RetryOnInterrupt([&] { return flock(fd_, LOCK_EX); });
    }
    // Closing the descriptor also gives up the flock.
    ~NamespaceLock()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    // A copy would close the same descriptor a second time.
    NamespaceLock(const NamespaceLock&) = delete;
    NamespaceLock& operator=(const NamespaceLock&) = delete;
    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// Returns 0 when the process cannot be read. The search starts from the last closing paren because
// a command name may itself hold spaces and parens.
uint64_t StartTimeOf(pid_t pid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    FILE* f = std::fopen(path, "r");
    if (!f)
        return 0;
    char buffer[1024];
    size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
    std::fclose(f);
    buffer[n] = '\0';
    // Field 22 (start time), counted after the command name's closing paren.
    const char* p = std::strrchr(buffer, ')');
    if (!p)
        return 0;
    unsigned long long start = 0;
    // The paren ends field 2 and each space begins the next field, so the loop stops right at the
    // first digit of field 22.
    int field = 2;
    for (++p; *p && field < 22; ++p)
        if (*p == ' ')
            ++field;
    std::sscanf(p, "%llu", &start);
    return start;
}

// A pid can be reused, so the start time must match as well.
bool Alive(const Holder& h)
{
    if (h.pid <= 0)
        return false;
    // Only ESRCH means that there is no such process; a refusal for lack of rights still proves
    // that it exists.
    if (kill(h.pid, 0) != 0 && errno == ESRCH)
        return false;
    return StartTimeOf(h.pid) == h.startTime;
}

// Forgets dead holders; answers whether any live one is left.
bool PruneHolders(SharedState& s)
{
    bool any = false;
    for (Holder& h : s.holders) {
        if (h.pid == 0)
            continue;
        // Clearing the whole entry sets pid to 0, which marks it as free for AddHolder.
        if (h.count == 0 || !Alive(h))
            h = Holder{};
        else
            any = true;
    }
    return any;
}

// A process takes one entry and counts its further opens there. Needs the namespace lock, as do
// PruneHolders and DropHolder.
bool AddHolder(SharedState& s)
{
    pid_t self = getpid();
    uint64_t start = StartTimeOf(self);
    Holder* free = nullptr;
    for (Holder& h : s.holders) {
        if (h.pid == self && h.startTime == start) {
            ++h.count;
            return true;
        }
        // The search goes on after a free entry, because this process's own may come later.
        if (h.pid == 0 && !free)
            free = &h;
    }
    if (!free) {
        SetLastError(ERROR_NOT_ENOUGH_QUOTA);
        return false;
    }
    *free = Holder{self, 1, start};
    return true;
}

// Does nothing in a process without an entry, such as a forked child, whose pid differs from its
// parent's.
void DropHolder(SharedState& s)
{
    pid_t self = getpid();
    for (Holder& h : s.holders) {
        if (h.pid == self && h.count > 0) {
            if (--h.count == 0)
                h = Holder{};
            return;
        }
    }
}

// Maps the state only and not the data after it, so each munmap of it uses DataOffset as the
// length too.
SharedState* MapState(int fd)
{
    void* p = mmap(nullptr, Segment::DataOffset(), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    return p == MAP_FAILED ? nullptr : static_cast<SharedState*>(p);
}

void InitState(SharedState& s, Kind kind, uint64_t dataSize)
{
    std::memset(&s, 0, sizeof s);
    s.kind = kind;
    s.mappingSize = dataSize;
    InitRobustMutex(&s.lock);
    InitRobustMutex(&s.ownership);
    // The magic goes in last: whoever reads it must find the fields and mutexes ready.
    __atomic_store_n(&s.magic, sharedMagic, __ATOMIC_SEQ_CST);
}

} // namespace

// At least 4096, to match the assertion on SharedState, and otherwise a full page, since mmap
// takes only page-aligned offsets for the data.
uint64_t Segment::DataOffset()
{
    static const uint64_t page = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
    return page < 4096 ? 4096 : page;
}

// Create makes a new segment or joins a live one, and existed tells which; Open only joins. On
// failure the result is null, the last error is set and existed is left alone.
std::unique_ptr<Segment> Segment::Named(Mode mode, Kind kind, const std::string& name, uint64_t dataSize, bool& existed)
{
    NamespaceLock lock;
    if (!lock.Held()) {
        SetLastErrorFromErrno();
        return nullptr;
    }
    std::string shm = ShmName(name);
    // The first round may find a dead segment and remove its name; the second then lets Create
    // make a new one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (mode == Mode::Create) {
            int fd = shm_open(shm.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd >= 0) {
                SharedState* s = nullptr;
                if (ftruncate(fd, static_cast<off_t>(DataOffset() + dataSize)) != 0 || !(s = MapState(fd))) {
                    // Saved first, because close and shm_unlink may change errno.
                    int err = errno;
                    close(fd);
                    shm_unlink(shm.c_str());
                    SetLastErrorFromErrno(err);
                    return nullptr;
                }
                InitState(*s, kind, dataSize);
                AddHolder(*s);
                std::unique_ptr<Segment> seg(new Segment);
                seg->state_ = s;
                seg->fd_ = fd;
                seg->shmName_ = shm;
                existed = false;
                return seg;
            }
            if (errno != EEXIST) {
                SetLastErrorFromErrno();
                return nullptr;
            }
        }
        int fd = shm_open(shm.c_str(), O_RDWR | O_CLOEXEC, 0);
        if (fd < 0) {
            SetLastErrorFromErrno();
            return nullptr;
        }
        struct stat st {};
        SharedState* s = nullptr;
        // The order matters: the size is checked before mapping, since touching a page past the
        // end of the file raises SIGBUS, and the holders are read only once the magic is right.
        bool usable = fstat(fd, &st) == 0 && static_cast<uint64_t>(st.st_size) >= DataOffset() && (s = MapState(fd)) &&
            __atomic_load_n(&s->magic, __ATOMIC_SEQ_CST) == sharedMagic && PruneHolders(*s);
        if (usable) {
            // A name belongs to one kind of object at a time, so asking for it as another kind
            // fails.
            if (s->kind != kind) {
                munmap(s, DataOffset());
                close(fd);
                SetLastError(ERROR_INVALID_HANDLE);
                return nullptr;
            }
            if (!AddHolder(*s)) {
                munmap(s, DataOffset());
                close(fd);
                return nullptr;
            }
            std::unique_ptr<Segment> seg(new Segment);
            seg->state_ = s;
            seg->fd_ = fd;
            seg->shmName_ = shm;
            existed = true;
            return seg;
        }
        // Left behind by processes that all died: it no longer exists.
        if (s)
            munmap(s, DataOffset());
        close(fd);
        shm_unlink(shm.c_str());
        if (mode == Mode::Open)
            break;
    }
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
}

// A memfd has no name to look up, so no holders are recorded, and the kernel frees it with its
// last descriptor and mapping.
std::unique_ptr<Segment> Segment::Unnamed(Kind kind, uint64_t dataSize)
{
    int fd = memfd_create("vog-kernel-object", MFD_CLOEXEC);
    if (fd < 0) {
        SetLastErrorFromErrno();
        return nullptr;
    }
    SharedState* s = nullptr;
    if (ftruncate(fd, static_cast<off_t>(DataOffset() + dataSize)) != 0 || !(s = MapState(fd))) {
        SetLastErrorFromErrno();
        close(fd);
        return nullptr;
    }
    InitState(*s, kind, dataSize);
    std::unique_ptr<Segment> seg(new Segment);
    seg->state_ = s;
    seg->fd_ = fd;
    return seg;
}

Segment::~Segment()
{
    if (!shmName_.empty()) {
        // Dropping, checking and unlinking share one lock, so no process can join between the
        // check and the unlink.
        NamespaceLock lock;
        DropHolder(*state_);
        if (!PruneHolders(*state_))
            shm_unlink(shmName_.c_str());
    }
    munmap(state_, DataOffset());
    close(fd_);
}

} // namespace win32::detail

namespace win32 {

// Separates objects by user and machine root. Twelve hex digits keep 48 bits of the hash, which
// leaves room for the object's name.
std::string KernelNamespace()
{
    return detail::Hex(detail::Hash(std::to_string(getuid()) + ":" + MachineRootDir())).substr(0, 12);
}

} // namespace win32
