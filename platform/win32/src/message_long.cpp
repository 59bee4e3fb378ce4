// What a window keeps: its longs, its styles and its text, and the default
// procedure that serves the standard messages on them.
#include "message_table.h"

#include <win32/error.h>

#include <cstring>

namespace win32::msg {
namespace {

// These values fill a whole pointer, which a 32-bit LONG would cut short, so the LONG calls refuse
// them.
bool IsPointerIndex(int index) { return index == GWLP_WNDPROC || index == GWLP_HINSTANCE || index == GWLP_HWNDPARENT; }

// The field a window-long index names, as a place of width bytes: a
// LONG_PTR of the window record or the class's extra bytes.
BYTE* LongField(Window& w, int index, size_t width)
{
    // AccessLong copies a full LONG_PTR to and from these fields, so a narrower field would let it
    // overrun into its neighbour.
    static_assert(sizeof(WNDPROC) == sizeof(LONG_PTR) && sizeof(HWND) == sizeof(LONG_PTR));
    switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<BYTE*>(&w.proc);
    case GWLP_HINSTANCE: return reinterpret_cast<BYTE*>(&w.instance);
    case GWLP_HWNDPARENT: return reinterpret_cast<BYTE*>(&w.owner);
    case GWLP_ID: return reinterpret_cast<BYTE*>(&w.id);
    case GWLP_USERDATA: return reinterpret_cast<BYTE*>(&w.userData);
    default:
        // The whole value must fit. With 8 extra bytes, index 4 is accepted for a width of 4 (4 +
        // 4 = 8) and refused for a width of 8 (4 + 8 = 12). The test for a negative index comes
        // first, since the cast would turn it into a huge number.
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
    // Styles are only read here, and value is ignored. SetStyle writes them, because a change has
    // to be announced to the window.
    if (index == GWL_STYLE || index == GWL_EXSTYLE) {
        previous = static_cast<LONG>(index == GWL_STYLE ? w->style : w->exStyle);
        return true;
    }
    // A null procedure would crash the next message; Windows refuses it too.
    if (index == GWLP_WNDPROC && value != nullptr && *value == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    // Negative indexes name fields of the record, which are moved at full width whatever the
    // caller's width; only the extra bytes honour it.
    const bool extra = index >= 0;
    BYTE* field = LongField(*w, index, extra ? width : sizeof(LONG_PTR));
    if (field == nullptr) {
        SetLastError(ERROR_INVALID_INDEX);
        return false;
    }
    // An index into the extra bytes need not be aligned, hence memcpy. The 32-bit value is
    // sign-extended into previous, so stored bytes of 0xFFFFFFFF read as -1.
    if (extra && width == sizeof(LONG)) {
        LONG v32;
        std::memcpy(&v32, field, sizeof v32);
        previous = v32;
        if (value != nullptr) {
            v32 = static_cast<LONG>(*value);
            std::memcpy(field, &v32, sizeof v32);
        }
    } else {
        // The old value is read before the new one is stored, under one lock, so two threads
        // swapping a field cannot both get the same old value.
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

// The lock is not held while the two messages are sent, since the window procedure may call back
// into functions that take it. The window is therefore looked up again before the store, as the
// procedure may have destroyed it.
LONG_PTR SetStyle(HWND hwnd, int index, DWORD style)
{
    LONG_PTR old = 0;
    if (!ReadLong(hwnd, index, sizeof(LONG), old))
        return 0;
    STYLESTRUCT change{static_cast<DWORD>(old), style};
    // The procedure gets a pointer to change and may edit styleNew; what it leaves there is what
    // gets stored.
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

// A return of 0 can mean a failure or an old value that was 0.
LONG_PTR SetLong(HWND hwnd, int index, size_t width, LONG_PTR value)
{
    if (index == GWL_STYLE || index == GWL_EXSTYLE)
        return SetStyle(hwnd, index, static_cast<DWORD>(value));
    LONG_PTR previous = 0;
    return AccessLong(hwnd, index, width, &value, previous) ? previous : 0;
}

bool SetText(HWND hwnd, LPCSTR text)
{
    Tables& t = T();
    std::lock_guard<std::mutex> g(t.lock);
    Window* w = FindOrFail(t, hwnd);
    if (w == nullptr)
        return false;
    // A null text or a small number in place of a pointer empties the text.
    w->text = (text != nullptr && !IsAtomArgument(text)) ? text : "";
    return true;
}

} // namespace
} // namespace win32::msg

using namespace win32::msg;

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
    // For an index such as GWLP_USERDATA the full field is read and its low 32 bits are returned.
    return ReadLong(hwnd, index, sizeof(LONG), value) ? static_cast<LONG>(value) : 0;
}

LONG SetWindowLongA(HWND hwnd, int index, LONG value)
{
    if (IsPointerIndex(index)) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    // On GWLP_ID and GWLP_USERDATA the value is widened with its sign and replaces the whole
    // field, upper half included.
    return static_cast<LONG>(SetLong(hwnd, index, sizeof(LONG), value));
}

// The text goes through the window's procedure, so a procedure that handles WM_SETTEXT itself
// decides what is kept and what is returned.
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
    // The buffer holds an empty string even when the send fails or the procedure writes nothing.
    buffer[0] = '\0';
    return static_cast<int>(
        SendMessageA(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthA(HWND hwnd) { return static_cast<int>(SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0)); }

LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    // The answer TRUE lets the creation go on; a procedure that keeps this message to itself must
    // set the text and answer for itself.
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        if (cs != nullptr && cs->lpszName != nullptr)
            SetText(hwnd, cs->lpszName);
        return TRUE;
    }
    case WM_SETTEXT: return SetText(hwnd, reinterpret_cast<LPCSTR>(lParam)) ? TRUE : FALSE;
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
        // The text is copied under the lock and used after it, so the caller's buffer is not
        // written while the lock is held.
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
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SYSCOMMAND:
        // The low four bits of the command are not part of it: 0xF063 & 0xFFF0 gives 0xF060, which
        // is SC_CLOSE. The close is sent as WM_CLOSE, so that the window's own procedure can
        // refuse it.
        if ((wParam & 0xFFF0) == SC_CLOSE)
            SendMessageA(hwnd, WM_CLOSE, 0, 0);
        return 0;
    default: return 0;
    }
}

BOOL SetWindowContextHelpId(HWND hwnd, DWORD id)
{
    Tables& t = T();
    std::lock_guard<std::mutex> g(t.lock);
    Window* w = FindOrFail(t, hwnd);
    if (w == nullptr)
        return FALSE;
    w->contextHelpId = id;
    return TRUE;
}

DWORD GetWindowContextHelpId(HWND hwnd)
{
    Tables& t = T();
    std::lock_guard<std::mutex> g(t.lock);
    Window* w = FindOrFail(t, hwnd);
    return w ? w->contextHelpId : 0;
}

// The procedure runs on the calling thread with no look at the window or its owner. A procedure
// that replaced another uses this to pass messages on to the one SetWindowLongPtrA returned.
LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (proc == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return proc(hwnd, msg, wParam, lParam);
}
