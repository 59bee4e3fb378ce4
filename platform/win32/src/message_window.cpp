// The window table: classes, windows, their longs and text, creation and
// destruction, and the default window procedure.
#include "message_state.h"

#include <win32/error.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <unistd.h>

namespace win32::msg {
namespace {

struct WindowClass {
    ATOM atom = 0;
    std::string name;
    std::string folded;
    std::string menuName;
    WNDCLASSEXA info{};
    int windows = 0;
};

struct Window {
    unsigned generation = 0;
    bool used = false;
    bool destroying = false;
    ATOM classAtom = 0;
    WNDPROC proc = nullptr;
    DWORD thread = 0;
    HWND parent = nullptr;
    HWND owner = nullptr;
    bool messageOnly = false;
    HINSTANCE instance = nullptr;
    LONG_PTR userData = 0;
    LONG_PTR id = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::string text;
    std::vector<BYTE> extra;
};

// A handle is the slot's index + 1 in its low 16 bits and the slot's
// generation (1 to 0x7FFF) above, so that it fits a LONG, is never 0 or
// HWND_BROADCAST, and a reused slot gives a new handle.
constexpr size_t slotLimit = 0xFFFF;
constexpr unsigned generationLimit = 0x7FFF;

struct Tables {
    std::mutex lock;
    std::map<ATOM, WindowClass> classes;
    std::vector<Window> windows;
    std::vector<size_t> freeSlots;
};

Tables& T()
{
    static Tables tables;
    return tables;
}

bool IsAtomArgument(LPCSTR name)
{
    return reinterpret_cast<uintptr_t>(name) < 0x10000;
}

HWND HandleOf(size_t index, unsigned generation)
{
    return reinterpret_cast<HWND>(static_cast<uintptr_t>((generation << 16) | (index + 1)));
}

Window* Find(Tables& t, HWND hwnd)
{
    auto value = reinterpret_cast<uintptr_t>(hwnd);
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

// The window, when it exists; sets ERROR_INVALID_WINDOW_HANDLE otherwise.
Window* FindOrFail(Tables& t, HWND hwnd)
{
    Window* w = Find(t, hwnd);
    if (w == nullptr)
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return w;
}

std::vector<HWND> WindowsWhere(Tables& t, HWND hwnd, bool children)
{
    std::vector<HWND> found;
    for (size_t i = 0; i < t.windows.size(); ++i) {
        const Window& w = t.windows[i];
        if (!w.used)
            continue;
        if (children ? (w.parent == hwnd) : ((w.style & WS_CHILD) == 0 && w.owner == hwnd))
            found.push_back(HandleOf(i, w.generation));
    }
    return found;
}

std::vector<HWND> Snapshot(HWND hwnd, bool children)
{
    Tables& t = T();
    std::lock_guard<std::mutex> g(t.lock);
    return WindowsWhere(t, hwnd, children);
}

void FreeSlot(Tables& t, Window& w)
{
    auto c = t.classes.find(w.classAtom);
    if (c != t.classes.end())
        --c->second.windows;
    size_t index = static_cast<size_t>(&w - t.windows.data());
    unsigned generation = w.generation;
    w = Window{};
    w.generation = generation;
    t.freeSlots.push_back(index);
}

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
    w->destroying = true;
    return true;
}

void Teardown(HWND hwnd)
{
    for (HWND owned : Snapshot(hwnd, false))
        DestroyWindow(owned);
    SendMessageA(hwnd, WM_DESTROY, 0, 0);
    for (HWND child : Snapshot(hwnd, true))
        if (MarkDestroying(child))
            Teardown(child);
    SendMessageA(hwnd, WM_NCDESTROY, 0, 0);
    Release(hwnd);
}

bool IsPointerIndex(int index)
{
    return index == GWLP_WNDPROC || index == GWLP_HINSTANCE || index == GWLP_HWNDPARENT;
}

// The field a window-long index names, as a place of width bytes: a
// LONG_PTR of the window record or the class's extra bytes.
BYTE* LongField(Window& w, int index, size_t width)
{
    static_assert(sizeof(WNDPROC) == sizeof(LONG_PTR) && sizeof(HWND) == sizeof(LONG_PTR));
    switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<BYTE*>(&w.proc);
    case GWLP_HINSTANCE: return reinterpret_cast<BYTE*>(&w.instance);
    case GWLP_HWNDPARENT: return reinterpret_cast<BYTE*>(&w.owner);
    case GWLP_ID: return reinterpret_cast<BYTE*>(&w.id);
    case GWLP_USERDATA: return reinterpret_cast<BYTE*>(&w.userData);
    default:
        if (index < 0 || static_cast<size_t>(index) + width > w.extra.size())
            return nullptr;
        return w.extra.data() + index;
    }
}

// Reads a window long into previous and, when value is given, stores it.
bool AccessLong(HWND hwnd, int index, size_t width, const LONG_PTR* value, LONG_PTR& previous)
{
    Tables& t = T();
    std::lock_guard<std::mutex> g(t.lock);
    Window* w = FindOrFail(t, hwnd);
    if (w == nullptr)
        return false;
    if (index == GWL_STYLE || index == GWL_EXSTYLE) {
        previous = static_cast<LONG>(index == GWL_STYLE ? w->style : w->exStyle);
        return true;
    }
    // A null procedure would crash the next message; Windows refuses it too.
    if (index == GWLP_WNDPROC && value != nullptr && *value == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    const bool extra = index >= 0;
    BYTE* field = LongField(*w, index, extra ? width : sizeof(LONG_PTR));
    if (field == nullptr) {
        SetLastError(ERROR_INVALID_INDEX);
        return false;
    }
    if (extra && width == sizeof(LONG)) {
        LONG v32;
        std::memcpy(&v32, field, sizeof v32);
        previous = v32;
        if (value != nullptr) {
            v32 = static_cast<LONG>(*value);
            std::memcpy(field, &v32, sizeof v32);
        }
    } else {
        std::memcpy(&previous, field, sizeof previous);
        if (value != nullptr)
            std::memcpy(field, value, sizeof *value);
    }
    return true;
}

bool ReadLong(HWND hwnd, int index, size_t width, LONG_PTR& value)
{
    return AccessLong(hwnd, index, width, nullptr, value);
}

LONG_PTR SetStyle(HWND hwnd, int index, DWORD style)
{
    LONG_PTR old = 0;
    if (!ReadLong(hwnd, index, sizeof(LONG), old))
        return 0;
    STYLESTRUCT change{static_cast<DWORD>(old), style};
    SendMessageA(hwnd, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
    {
        Tables& t = T();
        std::lock_guard<std::mutex> g(t.lock);
        Window* w = FindOrFail(t, hwnd);
        if (w == nullptr)
            return 0;
        (index == GWL_STYLE ? w->style : w->exStyle) = change.styleNew;
    }
    SendMessageA(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
    return old;
}

LONG_PTR SetLong(HWND hwnd, int index, size_t width, LONG_PTR value)
{
    if (index == GWL_STYLE || index == GWL_EXSTYLE)
        return SetStyle(hwnd, index, static_cast<DWORD>(value));
    LONG_PTR previous = 0;
    return AccessLong(hwnd, index, width, &value, previous) ? previous : 0;
}

ATOM Register(const WNDCLASSEXA& wc)
{
    if (wc.lpfnWndProc == nullptr || wc.lpszClassName == nullptr || IsAtomArgument(wc.lpszClassName) ||
        wc.cbWndExtra < 0 || wc.cbClsExtra < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    Tables& t = T();
    {
        std::lock_guard<std::mutex> g(t.lock);
        if (FindClass(t, wc.lpszClassName) != nullptr) {
            SetLastError(ERROR_CLASS_ALREADY_EXISTS);
            return 0;
        }
    }
    ATOM atom = AddAtom(wc.lpszClassName);
    if (atom == 0)
        return 0;
    std::lock_guard<std::mutex> g(t.lock);
    if (FindClass(t, wc.lpszClassName) != nullptr) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    WindowClass& c = t.classes[atom];
    c.atom = atom;
    c.name = wc.lpszClassName;
    c.folded = FoldCase(wc.lpszClassName);
    c.info = wc;
    c.info.lpszClassName = nullptr;
    if (wc.lpszMenuName != nullptr && !IsAtomArgument(wc.lpszMenuName)) {
        c.menuName = wc.lpszMenuName;
        c.info.lpszMenuName = nullptr;
    }
    return atom;
}

bool ClassInfo(LPCSTR className, WNDCLASSEXA& out)
{
    Tables& t = T();
    std::lock_guard<std::mutex> g(t.lock);
    WindowClass* c = FindClass(t, className);
    if (c == nullptr) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return false;
    }
    out = c->info;
    out.cbSize = sizeof(WNDCLASSEXA);
    out.lpszClassName = className;
    if (!c->menuName.empty())
        out.lpszMenuName = c->menuName.c_str();
    return true;
}

int CopyText(const std::string& text, LPSTR buffer, size_t size)
{
    if (buffer == nullptr || size == 0)
        return 0;
    size_t n = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

bool SetText(HWND hwnd, LPCSTR text)
{
    Tables& t = T();
    std::lock_guard<std::mutex> g(t.lock);
    Window* w = FindOrFail(t, hwnd);
    if (w == nullptr)
        return false;
    w->text = (text != nullptr && !IsAtomArgument(text)) ? text : "";
    return true;
}

bool MatchesName(LPCSTR wanted, const std::string& have)
{
    return wanted == nullptr || FoldCase(wanted) == FoldCase(have.c_str());
}

} // namespace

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

ATOM RegisterClassA(const WNDCLASSA* wc)
{
    if (wc == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    WNDCLASSEXA ex{sizeof(WNDCLASSEXA), wc->style, wc->lpfnWndProc, wc->cbClsExtra, wc->cbWndExtra,
                   wc->hInstance, wc->hIcon, wc->hCursor, wc->hbrBackground, wc->lpszMenuName,
                   wc->lpszClassName, nullptr};
    return Register(ex);
}

ATOM RegisterClassExA(const WNDCLASSEXA* wc)
{
    if (wc == nullptr || wc->cbSize != sizeof(WNDCLASSEXA)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return Register(*wc);
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE)
{
    Tables& t = T();
    std::lock_guard<std::mutex> g(t.lock);
    WindowClass* c = FindClass(t, className);
    if (c == nullptr) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    if (c->windows > 0) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    t.classes.erase(c->atom);
    return TRUE;
}

BOOL GetClassInfoExA(HINSTANCE, LPCSTR className, WNDCLASSEXA* wc)
{
    if (wc == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return ClassInfo(className, *wc);
}

BOOL GetClassInfoA(HINSTANCE, LPCSTR className, WNDCLASSA* wc)
{
    WNDCLASSEXA ex{};
    if (wc == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!ClassInfo(className, ex))
        return FALSE;
    *wc = WNDCLASSA{ex.style, ex.lpfnWndProc, ex.cbClsExtra, ex.cbWndExtra, ex.hInstance, ex.hIcon,
                    ex.hCursor, ex.hbrBackground, ex.lpszMenuName, ex.lpszClassName};
    return TRUE;
}

int GetClassNameA(HWND hwnd, LPSTR buffer, int size)
{
    Tables& t = T();
    std::lock_guard<std::mutex> g(t.lock);
    Window* w = FindOrFail(t, hwnd);
    if (w == nullptr)
        return 0;
    auto c = t.classes.find(w->classAtom);
    return c == t.classes.end() ? 0 : CopyText(c->second.name, buffer, size > 0 ? size : 0);
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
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
        w.generation = w.generation % generationLimit + 1;
        w.used = true;
        w.classAtom = c->atom;
        w.proc = c->info.lpfnWndProc;
        w.thread = CurrentThreadId();
        w.messageOnly = messageOnly;
        w.parent = child ? parent : nullptr;
        w.owner = (child || messageOnly) ? nullptr : parent;
        w.instance = instance;
        w.id = child ? reinterpret_cast<LONG_PTR>(menu) : 0;
        w.style = style;
        w.exStyle = exStyle;
        w.extra.assign(static_cast<size_t>(c->info.cbWndExtra), 0);
        ++c->windows;
        hwnd = HandleOf(index, w.generation);
    }
    CREATESTRUCTA cs{param, instance, menu, parent, height, width, y, x, static_cast<LONG>(style),
                     windowName, className, exStyle};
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

HWND GetParent(HWND hwnd)
{
    Tables& t = T();
    std::lock_guard<std::mutex> g(t.lock);
    Window* w = FindOrFail(t, hwnd);
    if (w == nullptr)
        return nullptr;
    if (w->style & WS_CHILD)
        return w->parent;
    return (w->style & WS_POPUP) ? w->owner : nullptr;
}

HWND SetParent(HWND child, HWND newParent)
{
    Tables& t = T();
    std::lock_guard<std::mutex> g(t.lock);
    Window* w = FindOrFail(t, child);
    if (w == nullptr)
        return nullptr;
    const bool messageOnly = newParent == HWND_MESSAGE;
    if (newParent != nullptr && !messageOnly) {
        if (FindOrFail(t, newParent) == nullptr)
            return nullptr;
        // A window may not become its own ancestor: the parent chain must end.
        for (HWND up = newParent; up != nullptr;) {
            if (up == child) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return nullptr;
            }
            Window* p = Find(t, up);
            up = p != nullptr ? p->parent : nullptr;
        }
    }
    HWND previous = w->parent;
    w->parent = messageOnly ? nullptr : newParent;
    w->messageOnly = messageOnly;
    return previous;
}

BOOL IsChild(HWND parent, HWND hwnd)
{
    Tables& t = T();
    std::lock_guard<std::mutex> g(t.lock);
    Window* w = Find(t, hwnd);
    while (w != nullptr && (w->style & WS_CHILD) && w->parent != nullptr) {
        if (w->parent == parent)
            return TRUE;
        w = Find(t, w->parent);
    }
    return FALSE;
}

HWND FindWindowA(LPCSTR className, LPCSTR windowName)
{
    Tables& t = T();
    std::lock_guard<std::mutex> g(t.lock);
    WindowClass* wanted = nullptr;
    if (className != nullptr) {
        wanted = FindClass(t, className);
        if (wanted == nullptr)
            return nullptr;
    }
    for (size_t i = 0; i < t.windows.size(); ++i) {
        const Window& w = t.windows[i];
        if (!w.used || w.messageOnly || (w.style & WS_CHILD))
            continue;
        if (wanted != nullptr && w.classAtom != wanted->atom)
            continue;
        if (!MatchesName(windowName, w.text))
            continue;
        return HandleOf(i, w.generation);
    }
    return nullptr;
}

LONG_PTR GetWindowLongPtrA(HWND hwnd, int index)
{
    LONG_PTR value = 0;
    return ReadLong(hwnd, index, sizeof(LONG_PTR), value) ? value : 0;
}

LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value)
{
    return SetLong(hwnd, index, sizeof(LONG_PTR), value);
}

LONG GetWindowLongA(HWND hwnd, int index)
{
    if (IsPointerIndex(index)) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    LONG_PTR value = 0;
    return ReadLong(hwnd, index, sizeof(LONG), value) ? static_cast<LONG>(value) : 0;
}

LONG SetWindowLongA(HWND hwnd, int index, LONG value)
{
    if (IsPointerIndex(index)) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    return static_cast<LONG>(SetLong(hwnd, index, sizeof(LONG), value));
}

BOOL SetWindowTextA(HWND hwnd, LPCSTR text)
{
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return SendMessageA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0;
}

int GetWindowTextA(HWND hwnd, LPSTR buffer, int size)
{
    if (buffer == nullptr || size <= 0)
        return 0;
    buffer[0] = '\0';
    return static_cast<int>(
        SendMessageA(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthA(HWND hwnd)
{
    return static_cast<int>(SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        if (cs != nullptr && cs->lpszName != nullptr)
            SetText(hwnd, cs->lpszName);
        return TRUE;
    }
    case WM_SETTEXT:
        return SetText(hwnd, reinterpret_cast<LPCSTR>(lParam)) ? TRUE : FALSE;
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
        std::string text;
        {
            Tables& t = T();
            std::lock_guard<std::mutex> g(t.lock);
            Window* w = FindOrFail(t, hwnd);
            if (w == nullptr)
                return 0;
            text = w->text;
        }
        if (msg == WM_GETTEXTLENGTH)
            return static_cast<LRESULT>(text.size());
        return CopyText(text, reinterpret_cast<LPSTR>(lParam), wParam);
    }
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE)
            SendMessageA(hwnd, WM_CLOSE, 0, 0);
        return 0;
    default:
        return 0;
    }
}

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (proc == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return proc(hwnd, msg, wParam, lParam);
}
