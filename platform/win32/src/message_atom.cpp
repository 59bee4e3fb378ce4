// Registered message numbers and class atoms: one table of names, as on
// Windows, so a class and a message of the same name share their number.
#include "message_state.h"

#include <win32/error.h>

#include <cstdint>
#include <cstring>
#include <unordered_map>

namespace win32::msg {
namespace {

constexpr unsigned firstAtom = 0xC000;
constexpr unsigned lastAtom = 0xFFFF;
constexpr size_t longestName = 255;

struct Atoms {
    std::mutex lock;
    std::unordered_map<std::string, ATOM> byName;
    unsigned next = firstAtom;
};

Atoms& AtomTable()
{
    static Atoms atoms;
    return atoms;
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
    auto it = atoms.byName.find(key);
    if (it != atoms.byName.end())
        return it->second;
    if (atoms.next > lastAtom) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    ATOM atom = static_cast<ATOM>(atoms.next++);
    atoms.byName.emplace(std::move(key), atom);
    return atom;
}

} // namespace win32::msg

UINT RegisterWindowMessageA(LPCSTR name)
{
    return win32::msg::AddAtom(name);
}
