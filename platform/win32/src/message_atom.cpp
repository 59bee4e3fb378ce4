// Registered message numbers and class atoms: one table of names, as on
// Windows, so a class and a message of the same name share their number.
//
// The table is the user's, shared by all of the user's processes, so that
// another program registering a name gets the number this one got: a
// registered message sent from one process to a window of another means the
// same to both. It lives in the POSIX shared memory "/vogatoms.<uid>" of
// mode 0600 for as long as the machine runs, as a desktop's table lives for
// its session. It does not follow VOG_MACHINE_ROOT: a process registers its
// names as it loads, before a test may point the root elsewhere, and a
// name's number must not change within a process.
//
// Layout: a 4096-byte header (a magic number), then 16384 slots of 256 bytes,
// slot i holding the case-folded name of atom 0xC000 + i (an empty slot
// begins with a zero). A name's first slot is its hash; taken slots are
// passed over in order. Changes are made under a lock on the memory.
#include "message_state.h"

#include <win32/error.h>
#include <win32/retry.h>

#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace win32::msg {
namespace {

constexpr unsigned firstAtom = 0xC000;
constexpr size_t slotCount = 0x10000 - firstAtom;
constexpr size_t longestName = 255;
constexpr size_t slotSize = longestName + 1;
constexpr size_t headerSize = 4096;
constexpr size_t tableSize = headerSize + slotCount * slotSize;
constexpr uint64_t tableMagic = 0x31534D4F54414756ull; // "VGATOMS1"

std::string TableName() { return "/vogatoms." + std::to_string(getuid()); }

uint64_t Hash(const std::string& text)
{
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// The table's memory, opened afresh for its lock each time a name is not
// yet known here: a descriptor a forked child shared would share the lock.
class LockedTable {
public:
    LockedTable()
    {
        fd_ = shm_open(TableName().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0 || RetryOnInterrupt([&] { return flock(fd_, LOCK_EX); }) != 0) {
            SetLastErrorFromErrno();
            return;
        }
        struct stat st {};
        if (fstat(fd_, &st) != 0) {
            SetLastErrorFromErrno();
            return;
        }
        // Another account could have made the name first.
        if (st.st_uid != getuid() || (st.st_mode & 077) != 0) {
            SetLastError(ERROR_ACCESS_DENIED);
            return;
        }
        if (st.st_size == 0 && ftruncate(fd_, static_cast<off_t>(tableSize)) != 0) {
            SetLastErrorFromErrno();
            return;
        }
        if (st.st_size != 0 && static_cast<size_t>(st.st_size) != tableSize) {
            SetLastError(ERROR_INVALID_DATA);
            return;
        }
        usable_ = true;
    }
    // The mapping made through this descriptor keeps its file open, and
    // with it the lock, unless the lock is given back first.
    ~LockedTable()
    {
        if (fd_ >= 0) {
            flock(fd_, LOCK_UN);
            close(fd_);
        }
    }
    LockedTable(const LockedTable&) = delete;
    LockedTable& operator=(const LockedTable&) = delete;
    int Fd() const { return usable_ ? fd_ : -1; }

private:
    int fd_ = -1;
    bool usable_ = false;
};

struct Atoms {
    std::mutex lock;
    char* table = nullptr;
    // Names already looked up in the shared table.
    std::unordered_map<std::string, ATOM> known;
};

Atoms& AtomTable()
{
    static Atoms atoms;
    return atoms;
}

// The mapping, made once for the process; null on failure.
char* Mapped(Atoms& atoms, int fd)
{
    if (atoms.table)
        return atoms.table;
    void* p = mmap(nullptr, tableSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED) {
        SetLastErrorFromErrno();
        return nullptr;
    }
    char* table = static_cast<char*>(p);
    uint64_t magic;
    std::memcpy(&magic, table, sizeof magic);
    if (magic == 0) {
        magic = tableMagic;
        std::memcpy(table, &magic, sizeof magic);
    } else if (magic != tableMagic) {
        munmap(p, tableSize);
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    return atoms.table = table;
}

ATOM FindOrAdd(char* table, const std::string& key)
{
    size_t first = Hash(key) % slotCount;
    for (size_t step = 0; step < slotCount; ++step) {
        size_t slot = (first + step) % slotCount;
        char* name = table + headerSize + slot * slotSize;
        if (name[0] == '\0') {
            std::memcpy(name, key.c_str(), key.size() + 1);
            return static_cast<ATOM>(firstAtom + slot);
        }
        if (std::strncmp(name, key.c_str(), slotSize) == 0)
            return static_cast<ATOM>(firstAtom + slot);
    }
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
}

} // namespace

std::string FoldCase(const char* text)
{
    std::string folded(text);
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

ATOM AddAtom(LPCSTR name)
{
    // Small values are atoms passed in place of names, never text.
    if (reinterpret_cast<uintptr_t>(name) < 0x10000 || *name == '\0' || std::strlen(name) > longestName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string key = FoldCase(name);
    Atoms& atoms = AtomTable();
    std::lock_guard<std::mutex> g(atoms.lock);
    if (auto it = atoms.known.find(key); it != atoms.known.end())
        return it->second;
    LockedTable locked;
    if (locked.Fd() < 0)
        return 0;
    char* table = Mapped(atoms, locked.Fd());
    if (!table)
        return 0;
    ATOM atom = FindOrAdd(table, key);
    if (atom != 0)
        atoms.known.emplace(std::move(key), atom);
    return atom;
}

} // namespace win32::msg

UINT RegisterWindowMessageA(LPCSTR name) { return win32::msg::AddAtom(name); }
