/*
 * Maps an ELF file into memory and gathers the names its dynamic symbol table defines. The section
 * headers lead to the symbol table and, through its link field, to the string table; each is
 * checked against the file's size before it is read. The names are then sorted, freed of
 * duplicates and joined into one string. A file that fails the first checks gives an empty list,
 * while an unusable section is merely skipped.
 */
#include "elfnames.h"

#include <algorithm>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace halmek {
namespace {

// Owns a read-only mapping for its lifetime. When the file is empty or cannot be opened or mapped,
// data_ stays null and both range checks answer false.
class MappedFile {
public:
    explicit MappedFile(const std::string& path)
    {
        int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return;
        struct stat st {};
        if (fstat(fd, &st) == 0 && st.st_size > 0) {
            void* p = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (p != MAP_FAILED) {
                data_ = static_cast<const unsigned char*>(p);
                size_ = static_cast<size_t>(st.st_size);
            }
        }
        // The mapping outlives the descriptor, so it can be closed whether or not mmap worked.
        close(fd);
    }
    ~MappedFile()
    {
        if (data_)
            munmap(const_cast<unsigned char*>(data_), size_);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // Copies the index-th item of an array at offset, when it lies wholly in
    // the file. Offsets come from the file and need not be aligned, so the
    // bytes are copied into an aligned value instead of being cast in place.
    template <typename T> bool Read(uint64_t offset, uint64_t index, T& out) const
    {
        // The offset test comes first so that the subtraction cannot wrap, and dividing avoids an
        // overflowing index * sizeof(T). With 100 bytes, offset 80 and an 8-byte T, 20 / 8 leaves
        // indexes 0 and 1.
        if (!data_ || offset > size_ || index >= (size_ - offset) / sizeof(T))
            return false;
        std::memcpy(&out, data_ + offset + index * sizeof(T), sizeof(T));
        return true;
    }
    // True when count bytes at offset lie wholly in the file.
    bool Holds(uint64_t offset, uint64_t count) const { return data_ && offset <= size_ && count <= size_ - offset; }
    const char* Bytes(uint64_t offset) const { return reinterpret_cast<const char*>(data_ + offset); }
    size_t Size() const { return size_; }

private:
    const unsigned char* data_ = nullptr;
    size_t size_ = 0;
};

} // namespace

std::string ExportNameList(const std::string& path)
{
    MappedFile file(path);
    Elf64_Ehdr eh;
    if (!file.Read(0, 0, eh) || std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64 ||
        eh.e_shentsize != sizeof(Elf64_Shdr) || !file.Holds(eh.e_shoff, uint64_t{eh.e_shnum} * sizeof(Elf64_Shdr)))
        return {};
    std::vector<std::string> names;
    for (unsigned i = 0; i < eh.e_shnum; ++i) {
        Elf64_Shdr sh, strtab;
        if (!file.Read(eh.e_shoff, i, sh) || sh.sh_type != SHT_DYNSYM || sh.sh_entsize != sizeof(Elf64_Sym) ||
            sh.sh_link >= eh.e_shnum || !file.Read(eh.e_shoff, sh.sh_link, strtab))
            continue;
        const uint64_t count = sh.sh_size / sizeof(Elf64_Sym);
        if (!file.Holds(sh.sh_offset, count * sizeof(Elf64_Sym)) || !file.Holds(strtab.sh_offset, strtab.sh_size))
            continue;
        const char* strings = file.Bytes(strtab.sh_offset);
        for (uint64_t k = 0; k < count; ++k) {
            Elf64_Sym s;
            file.Read(sh.sh_offset, k, s);
            unsigned bind = ELF64_ST_BIND(s.st_info);
            unsigned type = ELF64_ST_TYPE(s.st_info);
            unsigned visibility = ELF64_ST_VISIBILITY(s.st_other);
            if (s.st_shndx == SHN_UNDEF || (bind != STB_GLOBAL && bind != STB_WEAK) ||
                (type != STT_FUNC && type != STT_OBJECT) || visibility != STV_DEFAULT || s.st_name >= strtab.sh_size)
                continue;
            const char* name = strings + s.st_name;
            // A length equal to the bytes left means no NUL was found before the table's end: with
            // a 10-byte table and st_name 7, a result of 3 is dropped.
            size_t len = strnlen(name, strtab.sh_size - s.st_name);
            if (len > 0 && len < strtab.sh_size - s.st_name)
                names.emplace_back(name, len);
        }
    }
    // std::unique removes only equal neighbours, so the sort must come first.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    std::string list;
    for (const std::string& n : names) {
        list += n;
        list.push_back('\0');
    }
    return list;
}

} // namespace halmek
