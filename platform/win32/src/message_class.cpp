// Window classes: one name space for the process, names without regard to
// case, each class known by its atom as well.
#include "message_table.h"

#include <win32/error.h>

namespace win32::msg {
namespace {

// The class is looked up twice because the table lock is let go around AddAtom, which may wait for
// other processes on the shared table. The second look catches a thread that registered the same
// name in between.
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
    // AddAtom has set the last error when it gives 0, so the failure is passed on as it is.
    ATOM atom = AddAtom(wc.lpszClassName);
    if (atom == 0)
        return 0;
    std::lock_guard<std::mutex> g(t.lock);
    if (FindClass(t, wc.lpszClassName) != nullptr) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    // The atom depends on the folded name alone, so "Edit" and "EDIT" have one key here.
    WindowClass& c = t.classes[atom];
    c.atom = atom;
    c.name = wc.lpszClassName;
    c.folded = FoldCase(wc.lpszClassName);
    c.info = wc;
    // The caller's name may not outlive the call. The record keeps its own copies and ClassInfo
    // fills the pointers in again.
    c.info.lpszClassName = nullptr;
    // A menu given as a number stays in info unchanged; only a text is copied.
    if (wc.lpszMenuName != nullptr && !IsAtomArgument(wc.lpszMenuName)) {
        c.menuName = wc.lpszMenuName;
        c.info.lpszMenuName = nullptr;
    }
    return atom;
}

// The name handed out is the caller's own argument, while a menu text points into the class record
// and is good only as long as the class is registered.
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

} // namespace
} // namespace win32::msg

using namespace win32::msg;

ATOM RegisterClassA(const WNDCLASSA* wc)
{
    if (wc == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The older structure has no small icon, so the last field is null.
    WNDCLASSEXA ex{sizeof(WNDCLASSEXA), wc->style,        wc->lpfnWndProc,   wc->cbClsExtra,
                   wc->cbWndExtra,      wc->hInstance,    wc->hIcon,         wc->hCursor,
                   wc->hbrBackground,   wc->lpszMenuName, wc->lpszClassName, nullptr};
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

// The instance is ignored, as the process has one name space. The atom stays in the shared table,
// so registering the name again yields the same number.
BOOL UnregisterClassA(LPCSTR className, HINSTANCE)
{
    Tables& t = T();
    std::lock_guard<std::mutex> g(t.lock);
    WindowClass* c = FindClass(t, className);
    if (c == nullptr) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    // Windows find their class by its atom, so the record must stay until the last of them is
    // gone.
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
    *wc = WNDCLASSA{ex.style, ex.lpfnWndProc, ex.cbClsExtra,    ex.cbWndExtra,   ex.hInstance,
                    ex.hIcon, ex.hCursor,     ex.hbrBackground, ex.lpszMenuName, ex.lpszClassName};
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
    // The name is given in the spelling it was registered with, not the folded one.
    return c == t.classes.end() ? 0 : CopyText(c->second.name, buffer, size > 0 ? size : 0);
}
