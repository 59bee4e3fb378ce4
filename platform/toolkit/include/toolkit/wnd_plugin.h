// Window plug-ins: an object with a message map of its own that a window
// lets see its messages before the window does. Plugging in takes over the
// window's procedure, so whatever reaches the window (a sent or posted
// message, a menu's or a button's WM_COMMAND) reaches the newest plug-in
// first, then the older ones, then the window; what no plug-in handles goes
// on unchanged. The toolkit's frames also offer their command-state updates
// to their plug-ins first, so a plug-in's ON_UPDATE_COMMAND_UI entries
// enable its menu items and buttons.
//
// Only the plug-in's own map is consulted (the entries of its classes
// derived from SECWndPlugIn), never CWnd's: a plug-in has no window of its
// own to default to. A handler keeps the message from the window unless it
// clears m_bExitMessage, so that the window goes on with it as well (a
// command passed on so reaches a toolkit frame's routing, and with it the
// plug-in, again).
//
// The plug-ins also look at each message that passes PreTranslateMessage
// on its way to or through their window before the window's
// PreTranslateMessage does, newest first; TRUE takes it.
#pragma once

#include <mfc/wnd.h>
#include <toolkit/toolkit_export.h>

class TOOLKIT_API SECWndPlugIn : public CWnd {
    DECLARE_DYNAMIC(SECWndPlugIn)
public:
    SECWndPlugIn();
    ~SECWndPlugIn() override;

    // FALSE when wnd has no window or this plug-in serves another window
    // already.
    virtual BOOL PlugInTo(CWnd* wnd);
    // Leaves the window; nothing when plugged into none.
    virtual void UnPlug();
    BOOL IsPluggedIn() const { return m_hWndPlugIn != nullptr; }
    // The window served, or null.
    CWnd* GetPlugInWnd() const;

    // Offers a command or its update (CN_COMMAND, CN_UPDATE_COMMAND_UI) to
    // the plug-ins of wnd, newest first; TRUE when one handled it.
    static BOOL RouteCommand(HWND wnd, UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info);

    // TRUE before each message a plug-in handles; a handler that lets the
    // window see the message too sets it FALSE.
    BOOL m_bExitMessage = TRUE;
    // The window is being destroyed and the plug-in has left it.
    virtual void OnHostDestroyed() {}

protected:
    // A message the window got: TRUE (and *result) when the plug-in handled
    // it. By default commands go to OnCmdMsg, other messages to the entries
    // of the plug-in's own map.
    virtual BOOL OnPlugInMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

    DECLARE_MESSAGE_MAP()

private:
    static LRESULT PlugInProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static BOOL PreTranslateFilter(HWND hwnd, MSG* msg);
    BOOL HasOwnEntry(UINT message) const;

    HWND m_hWndPlugIn = nullptr;
};
