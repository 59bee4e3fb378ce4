/*
 * Lets plug-in objects see a window's messages before the window does, by putting PlugInProc in
 * place of its window procedure. One table, reached through HostedWindows, keeps each such
 * window's earlier procedure and its plug-ins; PlugInTo and UnPlug maintain it, and WM_NCDESTROY
 * clears the window's entry. Window messages, routed commands and messages not yet translated come
 * in by three separate ways, yet each walks a copy of the list from the newest plug-in to the
 * oldest, checks with Plugged that the next one is still there, and stops at the first that takes
 * the message.
 */
#include <toolkit/wnd_plugin.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

IMPLEMENT_DYNAMIC(SECWndPlugIn, CWnd)

BEGIN_MESSAGE_MAP(SECWndPlugIn, CWnd)
END_MESSAGE_MAP()

namespace {

// A window with plug-ins: the procedure it had before, and its plug-ins,
// oldest first. Windows live on the user-interface thread, and so does this.
struct Hosted {
    WNDPROC previous = nullptr;
    std::vector<SECWndPlugIn*> plugIns;
};

std::map<HWND, Hosted>& HostedWindows()
{
    static std::map<HWND, Hosted> windows;
    return windows;
}

AFX_PRETRANSLATE_FILTER g_nextFilter = nullptr;

// Compares addresses and never looks into the plug-in, so it may be asked about one that a handler
// has just deleted.
bool Plugged(HWND hwnd, const SECWndPlugIn* plugIn)
{
    auto it = HostedWindows().find(hwnd);
    return it != HostedWindows().end() &&
        std::find(it->second.plugIns.begin(), it->second.plugIns.end(), plugIn) != it->second.plugIns.end();
}

// A plug-in's handler that throws is reported and counts as not having
// taken the message, so the window still gets it.
template <typename Call> BOOL Guarded(const SECWndPlugIn& plugIn, Call&& call)
{
    try {
        return call();
    } catch (...) {
        std::fprintf(stderr, "window plug-in %s: a handler failed and was passed over\n",
                     plugIn.GetRuntimeClass()->m_lpszClassName);
        return FALSE;
    }
}

} // namespace

SECWndPlugIn::SECWndPlugIn() = default;

SECWndPlugIn::~SECWndPlugIn() { UnPlug(); }

BOOL SECWndPlugIn::PlugInTo(CWnd* wnd)
{
    if (wnd == nullptr || !::IsWindow(wnd->m_hWnd) || m_hWndPlugIn != nullptr)
        return FALSE;
    // Runs once, at the first plug-in that passes the checks above. Setting the filter again could
    // leave PreTranslateFilter in g_nextFilter, and it would then call itself without end.
    static const bool filtering = [] {
        g_nextFilter = AfxSetPreTranslateFilter(&SECWndPlugIn::PreTranslateFilter);
        return true;
    }();
    (void)filtering;
    auto& windows = HostedWindows();
    auto it = windows.find(wnd->m_hWnd);
    if (it == windows.end()) {
        const auto previous = reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(wnd->m_hWnd, GWLP_WNDPROC));
        if (previous == nullptr)
            return FALSE;
        ::SetWindowLongPtrA(wnd->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SECWndPlugIn::PlugInProc));
        // The window's first plug-in alone swaps the procedure. If a later one did so too,
        // previous would be PlugInProc itself and no message would reach the window's own code.
        it = windows.emplace(wnd->m_hWnd, Hosted{previous, {}}).first;
    }
    it->second.plugIns.push_back(this);
    m_hWndPlugIn = wnd->m_hWnd;
    return TRUE;
}

void SECWndPlugIn::UnPlug()
{
    if (m_hWndPlugIn == nullptr)
        return;
    auto& windows = HostedWindows();
    if (auto it = windows.find(m_hWndPlugIn); it != windows.end()) {
        auto& plugIns = it->second.plugIns;
        plugIns.erase(std::remove(plugIns.begin(), plugIns.end(), this), plugIns.end());
        if (plugIns.empty()) {
            if (::IsWindow(m_hWndPlugIn))
                ::SetWindowLongPtrA(m_hWndPlugIn, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(it->second.previous));
            windows.erase(it);
        }
    }
    m_hWndPlugIn = nullptr;
}

CWnd* SECWndPlugIn::GetPlugInWnd() const { return m_hWndPlugIn ? CWnd::FromHandlePermanent(m_hWndPlugIn) : nullptr; }

BOOL SECWndPlugIn::RouteCommand(HWND wnd, UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info)
{
    auto& windows = HostedWindows();
    auto it = windows.find(wnd);
    if (it == windows.end())
        return FALSE;
    // A handler may unplug a plug-in (or add one): walk a copy.
    const std::vector<SECWndPlugIn*> plugIns = it->second.plugIns;
    for (auto p = plugIns.rbegin(); p != plugIns.rend(); ++p)
        if (Plugged(wnd, *p) && Guarded(**p, [&] { return (*p)->OnCmdMsg(id, code, extra, info); }))
            return TRUE;
    return FALSE;
}

BOOL SECWndPlugIn::PreTranslateFilter(HWND hwnd, MSG* msg)
{
    if (auto it = HostedWindows().find(hwnd); it != HostedWindows().end()) {
        const std::vector<SECWndPlugIn*> plugIns = it->second.plugIns;
        for (auto p = plugIns.rbegin(); p != plugIns.rend(); ++p)
            if (Plugged(hwnd, *p) && Guarded(**p, [&] { return (*p)->PreTranslateMessage(msg); }))
                return TRUE;
    }
    return g_nextFilter && g_nextFilter(hwnd, msg);
}

// Walks the message maps from the plug-in's own class up to, but not into, CWnd's, so entries that
// CWnd itself brings do not count. A null pfn ends each map.
BOOL SECWndPlugIn::HasOwnEntry(UINT message) const
{
    for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr && map != CWnd::GetThisMessageMap();
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
        for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->pfn != nullptr; ++entry)
            if (entry->nMessage == message)
                return TRUE;
    return FALSE;
}

BOOL SECWndPlugIn::OnPlugInMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // An EN_CHANGE from an edit box has a control handle and a nonzero code and is refused; an
    // accelerator has code 1 but no handle and passes, as does a button's click, whose code is 0.
    if (message == WM_COMMAND) {
        // Only commands; a control's notification stays its parent's.
        if (lParam != 0 && HIWORD(wParam) != 0)
            return FALSE;
        *result = 0;
        return OnCmdMsg(LOWORD(wParam), CN_COMMAND, nullptr, nullptr);
    }
    return HasOwnEntry(message) && CWnd::OnWndMsg(message, wParam, lParam, result);
}

LRESULT SECWndPlugIn::PlugInProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto& windows = HostedWindows();
    auto it = windows.find(hwnd);
    if (it == windows.end())
        return ::DefWindowProcA(hwnd, message, wParam, lParam);
    // Copied now because a handler may unplug the last plug-in, which erases the entry and leaves
    // the iterator invalid.
    const WNDPROC previous = it->second.previous;
    if (message != WM_NCDESTROY) {
        const std::vector<SECWndPlugIn*> plugIns = it->second.plugIns;
        for (auto p = plugIns.rbegin(); p != plugIns.rend(); ++p) {
            // A handler may unplug or delete a plug-in.
            if (!Plugged(hwnd, *p))
                continue;
            SECWndPlugIn* plugIn = *p;
            LRESULT result = 0;
            // Preset before each call; a handler that clears it lets the message go on to older
            // plug-ins and the window.
            plugIn->m_bExitMessage = TRUE;
            const BOOL handled =
                Guarded(*plugIn, [&] { return plugIn->OnPlugInMessage(message, wParam, lParam, &result); });
            // Plugged comes before the flag is read, since the handler may have deleted the
            // plug-in.
            if (handled && Plugged(hwnd, plugIn) && plugIn->m_bExitMessage)
                return result;
        }
        return ::CallWindowProcA(previous, hwnd, message, wParam, lParam);
    }
    // The window's end: its plug-ins serve nothing from now on.
    const std::vector<SECWndPlugIn*> plugIns = it->second.plugIns;
    // With the handle cleared first, a plug-in that deletes itself in OnHostDestroyed finds
    // nothing to do in UnPlug.
    for (SECWndPlugIn* plugIn : plugIns)
        plugIn->m_hWndPlugIn = nullptr;
    windows.erase(it);
    ::SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
    for (SECWndPlugIn* plugIn : plugIns)
        plugIn->OnHostDestroyed();
    return ::CallWindowProcA(previous, hwnd, message, wParam, lParam);
}
