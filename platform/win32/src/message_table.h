// The window and class table, shared by the files of the window layer that
// read or change windows. Everything here is used with the table's lock held.
#pragma once

#include "message_state.h"

#include <map>
#include <string>
#include <vector>

namespace win32::msg {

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
    // Creation order, which is the order of siblings.
    unsigned long long serial = 0;
    ATOM classAtom = 0;
    WNDPROC proc = nullptr;
    DWORD thread = 0;
    HWND parent = nullptr;
    HWND owner = nullptr;
    bool messageOnly = false;
    HINSTANCE instance = nullptr;
    LONG_PTR userData = 0;
    DWORD contextHelpId = 0;
    LONG_PTR id = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::string text;
    std::vector<BYTE> extra;
    // The window tree's links: the children in creation order, and this
    // window's neighbours among its siblings.
    HWND firstChild = nullptr;
    HWND lastChild = nullptr;
    HWND previous = nullptr;
    HWND next = nullptr;
};

// The ends of a list of siblings.
struct Siblings {
    HWND first = nullptr;
    HWND last = nullptr;
};

struct Tables {
    std::mutex lock;
    std::map<ATOM, WindowClass> classes;
    std::vector<Window> windows;
    std::vector<size_t> freeSlots;
    unsigned long long nextSerial = 1;
    Siblings topLevel;
    Siblings messageOnly;
};

// Puts the window into its parent's children (or the top-level or the
// message-only windows) in creation order; Unlink takes it out.
void Link(Tables& t, Window& w);
void Unlink(Tables& t, Window& w);

Tables& T();

// Small values passed where a name is expected are atoms, never text.
bool IsAtomArgument(LPCSTR name);
HWND HandleOf(const Tables& t, const Window& w);
Window* Find(Tables& t, HWND hwnd);
// The window, when it exists; sets ERROR_INVALID_WINDOW_HANDLE otherwise.
Window* FindOrFail(Tables& t, HWND hwnd);
WindowClass* FindClass(Tables& t, LPCSTR name);

// Copies text into a caller's buffer of size bytes, cut to fit and ended by
// a NUL; answers the characters copied.
int CopyText(const std::string& text, LPSTR buffer, size_t size);

// The children of a window, or the windows it owns, in creation order
// (takes the table's lock).
enum class Relation { children, owned };
std::vector<HWND> Related(HWND hwnd, Relation relation);

} // namespace win32::msg
