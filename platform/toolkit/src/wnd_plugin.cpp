#include <toolkit/wnd_plugin.h>

#include <algorithm>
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

} // namespace

SECWndPlugIn::SECWndPlugIn() = default;

SECWndPlugIn::~SECWndPlugIn() { UnPlug(); }

BOOL SECWndPlugIn::PlugInTo(CWnd* wnd)
{
    if (wnd == nullptr || !::IsWindow(wnd->m_hWnd) || m_hWndPlugIn != nullptr)
        return FALSE;
    auto& windows = HostedWindows();
    auto it = windows.find(wnd->m_hWnd);
    if (it == windows.end()) {
        const auto previous = reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(wnd->m_hWnd, GWLP_WNDPROC));
        if (previous == nullptr)
            return FALSE;
        ::SetWindowLongPtrA(wnd->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SECWndPlugIn::PlugInProc));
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
        if ((*p)->OnCmdMsg(id, code, extra, info))
            return TRUE;
    return FALSE;
}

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
    const WNDPROC previous = it->second.previous;
    if (message != WM_NCDESTROY) {
        const std::vector<SECWndPlugIn*> plugIns = it->second.plugIns;
        for (auto p = plugIns.rbegin(); p != plugIns.rend(); ++p) {
            LRESULT result = 0;
            if ((*p)->OnPlugInMessage(message, wParam, lParam, &result))
                return result;
        }
        return ::CallWindowProcA(previous, hwnd, message, wParam, lParam);
    }
    // The window's end: its plug-ins serve nothing from now on.
    for (SECWndPlugIn* plugIn : it->second.plugIns)
        plugIn->m_hWndPlugIn = nullptr;
    windows.erase(it);
    ::SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
    return ::CallWindowProcA(previous, hwnd, message, wParam, lParam);
}
