// The window table: creating and destroying windows, and finding them by
// handle for the rest of the layer.
#include "message_table.h"

#include <win32/error.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unistd.h>

namespace win32::msg {
namespace {

// A handle is the slot's index + 1 in its low 16 bits and the slot's
// generation (1 to 0x7FFF) above, so that it fits a LONG, is never 0 or
// HWND_BROADCAST, and a reused slot gives a new handle.
constexpr size_t slotLimit = 0xFFFF;
constexpr unsigned generationLimit = 0x7FFF;

// The caller holds t.lock. The class is counted down before the reset below, because the reset
// wipes classAtom.
void FreeSlot(Tables& t, Window& w)
{
    Unlink(t, w);
    auto c = t.classes.find(w.classAtom);
    if (c != t.classes.end())
        --c->second.windows;
    size_t index = static_cast<size_t>(&w - t.windows.data());
    unsigned generation = w.generation;
    // The generation outlives the reset. CreateWindowExA advances it when the slot is reused, so a
    // stale handle to this window fails in Find.
    w = Window{};
    w.generation = generation;
    t.freeSlots.push_back(index);
}

// Frees the slot under the table lock and clears the thread's queue only after letting go of it.
// The thread id is copied out first, since FreeSlot wipes it. A handle that is already gone
// changes nothing.
void Release(HWND hwnd)
{
    DWORD thread = 0;
    {
        Tables& t = T();
        std::lock_guard<std::mutex> g(t.lock);
        Window* w = Find(t, hwnd);
        if (w == nullptr)
            return;
        thread = w->thread;
        FreeSlot(t, *w);
    }
    if (std::shared_ptr<Queue> q = QueueOfThread(thread))
        ForgetWindowMessages(*q, hwnd);
}

// False when the window is gone or already being destroyed.
bool MarkDestroying(HWND hwnd)
{
    Tables& t = T();
    std::lock_guard<std::mutex> g(t.lock);
    Window* w = Find(t, hwnd);
    if (w == nullptr || w->destroying)
        return false;
    // Test and set happen under one lock, so of several callers just one gets true and goes on to
    // tear the window down.
    w->destroying = true;
    return true;
}

// Needs a successful MarkDestroying first. A parent gets WM_DESTROY before its children do and
// WM_NCDESTROY after theirs, and its slot stays valid until both are handled. No table lock is
// held while messages are sent, because a window procedure may call back into functions that take
// it.
void Teardown(HWND hwnd)
{
    // Owned windows pass through DestroyWindow and its thread check, while the children below are
    // marked and torn down directly.
    for (HWND owned : Related(hwnd, Relation::owned))
        DestroyWindow(owned);
    SendMessageA(hwnd, WM_DESTROY, 0, 0);
    for (HWND child : Related(hwnd, Relation::children))
        if (MarkDestroying(child))
            Teardown(child);
    SendMessageA(hwnd, WM_NCDESTROY, 0, 0);
    Release(hwnd);
}

} // namespace

Tables& T()
{
    static Tables tables;
    return tables;
}

// Win32 passes an atom in the low 16 bits of a name pointer. Null counts as an atom here too, so
// callers must test for it first, as FindClass does.
bool IsAtomArgument(LPCSTR name) { return reinterpret_cast<uintptr_t>(name) < 0x10000; }

// The window must be an element of t.windows, as its index comes from its address. Index 4 with
// generation 2 gives 0x20005.
HWND HandleOf(const Tables& t, const Window& w)
{
    auto index = static_cast<uintptr_t>(&w - t.windows.data());
    return reinterpret_cast<HWND>(static_cast<uintptr_t>((w.generation << 16) | (index + 1)));
}

// The caller holds t.lock and may use the pointer only while holding it: creating a window can
// grow the table and move its elements.
Window* Find(Tables& t, HWND hwnd)
{
    auto value = reinterpret_cast<uintptr_t>(hwnd);
    // A low half of 0 would make the index wrap below zero. For 0x20005 the index is 4, and the
    // slot must be in use with generation 2.
    if (value > 0x7FFFFFFFu || (value & 0xFFFF) == 0)
        return nullptr;
    size_t index = (value & 0xFFFF) - 1;
    if (index >= t.windows.size())
        return nullptr;
    Window& w = t.windows[index];
    if (!w.used || w.generation != (value >> 16))
        return nullptr;
    return &w;
}

Window* FindOrFail(Tables& t, HWND hwnd)
{
    Window* w = Find(t, hwnd);
    if (w == nullptr)
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return w;
}

// An atom is looked up directly, while a name is case-folded and compared with each class in turn.
// The result points into the table, so the caller holds t.lock.
WindowClass* FindClass(Tables& t, LPCSTR name)
{
    if (name == nullptr)
        return nullptr;
    if (IsAtomArgument(name)) {
        auto it = t.classes.find(static_cast<ATOM>(reinterpret_cast<uintptr_t>(name)));
        return it == t.classes.end() ? nullptr : &it->second;
    }
    std::string folded = FoldCase(name);
    for (auto& entry : t.classes)
        if (entry.second.folded == folded)
            return &entry.second;
    return nullptr;
}

int CopyText(const std::string& text, LPSTR buffer, size_t size)
{
    if (buffer == nullptr || size == 0)
        return 0;
    // One byte is kept for the terminator, which the result does not count: "abcdef" into a buffer
    // of 4 gives "abc" and 3.
    size_t n = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

// Copies out what callers need, so that they can work on after the lock is released. On false, ref
// is left untouched.
bool LookupWindow(HWND hwnd, WindowRef& ref)
{
    Tables& t = T();
    std::lock_guard<std::mutex> g(t.lock);
    Window* w = Find(t, hwnd);
    if (w == nullptr)
        return false;
    ref.proc = w->proc;
    ref.thread = w->thread;
    return true;
}

// Sends no WM_DESTROY or WM_NCDESTROY; the slots are simply freed. FreeSlot does not resize the
// table, so the loop may go on over it.
void ForgetThreadWindows(DWORD threadId)
{
    Tables& t = T();
    std::lock_guard<std::mutex> g(t.lock);
    for (Window& w : t.windows)
        if (w.used && w.thread == threadId)
            FreeSlot(t, w);
}

} // namespace win32::msg

using namespace win32::msg;

// Fills a slot under the lock, then sends the creation messages without it. The window can already
// be found by its handle while its procedure handles WM_NCCREATE.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    const bool messageOnly = parent == HWND_MESSAGE;
    const bool child = (style & WS_CHILD) != 0 && !messageOnly;
    if (child && parent == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    CurrentQueue();
    HWND hwnd = nullptr;
    {
        Tables& t = T();
        std::lock_guard<std::mutex> g(t.lock);
        WindowClass* c = FindClass(t, className);
        if (c == nullptr) {
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        if (parent != nullptr && !messageOnly && Find(t, parent) == nullptr) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        size_t index;
        if (!t.freeSlots.empty()) {
            index = t.freeSlots.back();
            t.freeSlots.pop_back();
        } else if (t.windows.size() < slotLimit) {
            index = t.windows.size();
            t.windows.emplace_back();
        } else {
            SetLastError(ERROR_NO_MORE_USER_HANDLES);
            return nullptr;
        }
        Window& w = t.windows[index];
        // Runs from 1 to 0x7FFF and back to 1, never giving 0: a fresh slot goes from 0 to 1, and
        // 0x7FFF % 0x7FFF + 1 is 1.
        w.generation = w.generation % generationLimit + 1;
        w.used = true;
        w.serial = t.nextSerial++;
        w.classAtom = c->atom;
        w.proc = c->info.lpfnWndProc;
        w.thread = CurrentThreadId();
        w.messageOnly = messageOnly;
        // One argument serves two roles: it is the parent of a child window and the owner of any
        // other, while a message-only window gets neither. Likewise, menu is kept as the id of a
        // child only.
        w.parent = child ? parent : nullptr;
        w.owner = (child || messageOnly) ? nullptr : parent;
        w.instance = instance;
        w.id = child ? reinterpret_cast<LONG_PTR>(menu) : 0;
        w.style = style;
        w.exStyle = exStyle;
        w.extra.assign(static_cast<size_t>(c->info.cbWndExtra), 0);
        Link(t, w);
        ++c->windows;
        hwnd = HandleOf(t, w);
    }
    // Height comes before width and y before x, as CREATESTRUCTA orders its members. The structure
    // lives on this stack, so a procedure must not keep its address.
    CREATESTRUCTA cs{param,      instance,  menu,   parent, height, width, y, x, static_cast<LONG>(style),
                     windowName, className, exStyle};
    // A zero answer refuses the window, which then gets WM_NCDESTROY but no WM_DESTROY.
    // MarkDestroying fails if the procedure has already destroyed the window itself.
    if (!SendMessageA(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        if (MarkDestroying(hwnd)) {
            SendMessageA(hwnd, WM_NCDESTROY, 0, 0);
            Release(hwnd);
        }
        return nullptr;
    }
    if (SendMessageA(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    // The procedure may have destroyed the window during WM_CREATE without answering -1.
    return IsWindow(hwnd) ? hwnd : nullptr;
}

BOOL DestroyWindow(HWND hwnd)
{
    WindowRef ref;
    if (!LookupWindow(hwnd, ref)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (ref.thread != CurrentThreadId()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // A second call during the teardown, say from a WM_DESTROY handler, still returns TRUE but
    // starts nothing.
    if (MarkDestroying(hwnd))
        Teardown(hwnd);
    return TRUE;
}

BOOL IsWindow(HWND hwnd)
{
    WindowRef ref;
    return LookupWindow(hwnd, ref);
}

DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId)
{
    WindowRef ref;
    if (!LookupWindow(hwnd, ref)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (processId != nullptr)
        *processId = static_cast<DWORD>(getpid());
    return ref.thread;
}
