/*
 * Keeps the tables that tie window handles to CWnds, widgets and window classes. The kind table is
 * one for the process and is guarded by its mutex; the records and the idle targets are per thread
 * and need no lock, so a lookup finds windows of the calling thread alone. A kind has to be
 * registered before windows of its class are made, and its entry stays in place until it is
 * unregistered, which lets records hold plain pointers to it. The rest finds the window behind a
 * widget and sends a control's notifications to its parent.
 */
#include "window_table.h"

#include <algorithm>
#include <map>
#include <mfc/bars.h>
#include <mfc/doc.h>
#include <mfc/frame.h>
#include <memory>
#include <mutex>
#include <string>
#include <strings.h>
#include <win32/message.h>

namespace afx {

namespace {

// Class names compare without regard to case, as Windows does, so "Edit" and "EDIT" are one key.
struct CaseLess {
    bool operator()(const std::string& a, const std::string& b) const { return strcasecmp(a.c_str(), b.c_str()) < 0; }
};

struct Kinds {
    std::mutex lock;
    std::map<std::string, WindowKind, CaseLess> byName;
};

Kinds& KindTable()
{
    static Kinds kinds;
    return kinds;
}

// Windows live on the thread that made them, so each thread has its table.
std::map<HWND, std::unique_ptr<WindowRecord>>& Records()
{
    thread_local std::map<HWND, std::unique_ptr<WindowRecord>> records;
    return records;
}

} // namespace

bool RegisterKind(const WindowKind& kind)
{
    Kinds& kinds = KindTable();
    std::lock_guard guard(kinds.lock);
    if (kind.className == nullptr || kinds.byName.count(kind.className))
        return false;
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &AfxWndProc;
    wc.lpszClassName = kind.className;
    if (RegisterClassA(&wc) == 0)
        return false;
    // The kind keeps its own copy of the name.
    auto entry = kinds.byName.emplace(kind.className, kind).first;
    // A map node does not move, so this pointer into the key, like the entry address FindKind
    // gives out beyond the lock, holds until UnregisterKind erases the entry.
    entry->second.className = entry->first.c_str();
    return true;
}

bool UnregisterKind(LPCSTR className)
{
    Kinds& kinds = KindTable();
    std::lock_guard guard(kinds.lock);
    auto it = className ? kinds.byName.find(className) : kinds.byName.end();
    // The window layer refuses while a window of the class exists, and the
    // kind stays with it.
    if (it == kinds.byName.end() || !UnregisterClassA(it->first.c_str(), nullptr))
        return false;
    kinds.byName.erase(it);
    return true;
}

const WindowKind* FindKind(LPCSTR className)
{
    if (className == nullptr)
        return nullptr;
    Kinds& kinds = KindTable();
    std::lock_guard guard(kinds.lock);
    auto it = kinds.byName.find(className);
    return it == kinds.byName.end() ? nullptr : &it->second;
}

WindowRecord* Record(HWND hwnd)
{
    auto& records = Records();
    auto it = records.find(hwnd);
    return it == records.end() ? nullptr : it->second.get();
}

WindowRecord& AddRecord(HWND hwnd)
{
    // A second call for the same handle answers the record already there, with its contents kept.
    auto& slot = Records()[hwnd];
    if (!slot)
        slot = std::make_unique<WindowRecord>();
    return *slot;
}

void RemoveRecord(HWND hwnd) { Records().erase(hwnd); }

namespace {

// By handle; the idle pass visits them in the order they were noted.
std::map<HWND, unsigned long long>& Targets()
{
    thread_local std::map<HWND, unsigned long long> targets;
    return targets;
}

} // namespace

void NoteWrapper(HWND hwnd, CWnd* wnd)
{
    thread_local unsigned long long order = 0;
    bool target = wnd &&
        (wnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)) || wnd->IsKindOf(RUNTIME_CLASS(CControlBar)) ||
         wnd->IsKindOf(RUNTIME_CLASS(CView)));
    // A window noted again keeps its first place, since try_emplace leaves an existing entry
    // alone; the number used up only leaves a gap.
    if (target)
        Targets().try_emplace(hwnd, ++order);
    else
        Targets().erase(hwnd);
}

void ForgetWrapper(HWND hwnd) { Targets().erase(hwnd); }

std::vector<HWND> IdleTargets()
{
    std::vector<std::pair<unsigned long long, HWND>> ordered;
    ordered.reserve(Targets().size());
    for (const auto& [hwnd, order] : Targets())
        ordered.emplace_back(order, hwnd);
    std::sort(ordered.begin(), ordered.end());
    std::vector<HWND> handles;
    handles.reserve(ordered.size());
    for (const auto& entry : ordered)
        handles.push_back(entry.second);
    return handles;
}

HWND HwndOfWidget(const QObject* widget)
{
    // The nearest object at or above this one that carries a handle decides, so an inner widget of
    // a control answers with the control's window. AfxWndProc sets the property and makes it
    // invalid again on WM_NCDESTROY.
    for (const QObject* o = widget; o != nullptr; o = o->parent()) {
        QVariant value = o->property("afx_hwnd");
        if (value.isValid())
            return reinterpret_cast<HWND>(static_cast<uintptr_t>(value.toULongLong()));
    }
    return nullptr;
}

void NotifyParent(HWND control, UINT code)
{
    HWND parent = GetParent(control);
    if (parent != nullptr)
        SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code), reinterpret_cast<LPARAM>(control));
}

LRESULT NotifyParent(HWND control, NMHDR& header)
{
    header.hwndFrom = control;
    header.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(control));
    HWND parent = GetParent(control);
    return parent ? SendMessageA(parent, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header)) : 0;
}

} // namespace afx
