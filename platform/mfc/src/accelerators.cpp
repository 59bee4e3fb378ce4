#include "accelerators.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <mfc/keyboard.h>
#include <mfc/winconst.h>
#include <mutex>
#include <win32/error.h>
#include <win32/message.h>

namespace {

// The keys held as the thread saw them with its last input, as GetKeyState
// answers; Qt's own idea of the modifiers can lag behind that.
UINT ModifierFlags()
{
    UINT flags = 0;
    if (GetKeyState(VK_SHIFT) < 0)
        flags |= FSHIFT;
    if (GetKeyState(VK_CONTROL) < 0)
        flags |= FCONTROL;
    if (GetKeyState(VK_MENU) < 0)
        flags |= FALT;
    return flags;
}

// Tables belong to the process, as a window's accelerators may be made on
// one thread and used on another.
struct Tables {
    std::mutex lock;
    std::map<uintptr_t, std::vector<ACCEL>> tables;
    uintptr_t next = 1;
};

Tables& AllTables()
{
    static Tables tables;
    return tables;
}

// The table's entries, null (and the last error set) for a dead handle;
// the caller holds the lock.
const std::vector<ACCEL>* Held(Tables& all, HACCEL table)
{
    auto it = all.tables.find(reinterpret_cast<uintptr_t>(table));
    if (it == all.tables.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return &it->second;
}

} // namespace

namespace afx {

WORD MatchAccelerator(const std::vector<ACCEL>& table, const MSG& msg)
{
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN && msg.message != WM_CHAR)
        return 0;
    UINT modifiers = ModifierFlags();
    for (const ACCEL& accel : table) {
        // Key 0 names no key, and command 0 is no command.
        if (accel.key == 0 || accel.cmd == 0)
            continue;
        bool virtualKey = accel.fVirt & FVIRTKEY;
        if (virtualKey != (msg.message != WM_CHAR))
            continue;
        if (accel.key != msg.wParam)
            continue;
        if (virtualKey && (accel.fVirt & (FSHIFT | FCONTROL | FALT)) != modifiers)
            continue;
        return accel.cmd;
    }
    return 0;
}

} // namespace afx

HACCEL CreateAcceleratorTableA(const ACCEL* entries, int count)
{
    if (entries == nullptr || count <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Tables& all = AllTables();
    std::lock_guard guard(all.lock);
    uintptr_t handle = all.next++;
    all.tables[handle].assign(entries, entries + count);
    return reinterpret_cast<HACCEL>(handle);
}

BOOL DestroyAcceleratorTable(HACCEL table)
{
    Tables& all = AllTables();
    std::lock_guard guard(all.lock);
    if (all.tables.erase(reinterpret_cast<uintptr_t>(table)) == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

int CopyAcceleratorTableA(HACCEL table, ACCEL* entries, int count)
{
    Tables& all = AllTables();
    std::lock_guard guard(all.lock);
    const std::vector<ACCEL>* held = Held(all, table);
    if (held == nullptr)
        return 0;
    if (entries == nullptr)
        return static_cast<int>(held->size());
    int copied = std::min(count, static_cast<int>(held->size()));
    for (int i = 0; i < copied; ++i)
        entries[i] = (*held)[static_cast<size_t>(i)];
    return std::max(copied, 0);
}

int TranslateAcceleratorA(HWND hwnd, HACCEL table, MSG* msg)
{
    if (msg == nullptr || !IsWindow(hwnd))
        return 0;
    WORD command = 0;
    {
        Tables& all = AllTables();
        std::lock_guard guard(all.lock);
        const std::vector<ACCEL>* held = Held(all, table);
        if (held == nullptr)
            return 0;
        command = afx::MatchAccelerator(*held, *msg);
    }
    if (command == 0)
        return 0;
    // Outside the lock: the command may make or destroy tables.
    SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(command, 1), 0);
    return 1;
}
