// The layer's own table of windows: which CWnd and which widget belong to
// an HWND, and the window classes ("kinds") whose default procedures apply
// the standard messages to their widgets.
#pragma once

#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <functional>
#include <vector>
#include <mfc/wnd.h>

namespace afx {

struct WindowKind {
    const char* className;
    // The widget of a new window of the class; parent is where it goes.
    QWidget* (*createWidget)(HWND hwnd, const CREATESTRUCT& cs, QWidget* parent);
    // The class's procedure for the messages it keeps on the widget;
    // handled says whether it answered (else the generic procedure runs).
    LRESULT (*defProc)(HWND hwnd, QWidget* widget, UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    // The CWnd class a window created without one gets.
    CWnd* (*createWrapper)();
    // Makes the windows of the parts of a new window's widget that the
    // program addresses by id (the edit of a combo box), when it has any.
    void (*createParts)(HWND hwnd, QWidget* widget) = nullptr;
};

// The wrapper a kind gives windows made without one.
template <typename T> CWnd* MakeWrapper() { return new T; }

// A kind's procedure that answers "handled" unless it says otherwise.
template <LRESULT (*Proc)(HWND, QWidget*, UINT, WPARAM, LPARAM, bool&)>
LRESULT HandledBy(HWND hwnd, QWidget* widget, UINT message, WPARAM wParam, LPARAM lParam, bool& handled)
{
    handled = true;
    return Proc(hwnd, widget, message, wParam, lParam, handled);
}

struct WindowRecord {
    CWnd* wnd = nullptr;
    bool autoDelete = false;
    QPointer<QWidget> widget;
    const WindowKind* kind = nullptr;
    // The widget belongs to the parent window's widget (a combo box's
    // edit): the window goes, the widget stays with its owner.
    bool part = false;
    // The part whose window has the focus and the keys while Qt gives them
    // to this window's widget (a combo box hands them on to its edit).
    HWND keyPart = nullptr;
    // What SetWindowPlacement gave that Qt keeps nowhere: the minimised and
    // maximised positions and the flags, answered back by GetWindowPlacement.
    // The pop-up this window owns that was active last.
    HWND lastActivePopup = nullptr;
    UINT placementFlags = 0;
    POINT minPosition{-1, -1};
    POINT maxPosition{-1, -1};
    // An MDI child's rectangle before it was maximised or minimised: its
    // sub-window restores to it but keeps it to itself.
    QRect normalRect;
    // What was invalidated and not yet handed to Qt to paint, in client
    // coordinates; frame: the whole window too.
    QRegion updateRegion;
    bool updateFrame = false;
    // The window's own copy of the system menu (GetSystemMenu(FALSE)), and
    // the Qt window flags its widget had before the copy changed them.
    HMENU systemMenu = nullptr;
    int plainWindowFlags = -1;
    // What TrackMouseEvent asked for (TME_LEAVE, TME_HOVER) and the hover time.
    DWORD mouseTracking = 0;
    DWORD hoverTime = 0;
};

// Makes a child window of owner, of the class, over a widget that owner's
// widget already has; takesKeys makes it owner's key part.
HWND CreatePart(HWND owner, LPCSTR className, int id, QWidget* widget, bool takesKeys);
// The window that has the focus and the keys when Qt gives them to the
// window's widget: its key part, else the window.
HWND KeyWindow(HWND hwnd);

// The input message the bridge is delivering from a Qt event; the default
// procedure marks it passed on, and the event then goes on to the widget.
struct InputInFlight {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    bool passedOn;
};

constexpr bool IsInputMessage(UINT message)
{
    return (message >= WM_KEYFIRST && message <= WM_KEYLAST) || (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST);
}

// What the default procedure does with an input message: the Qt event it
// came from continues to the widget; a key message the program sent (or a
// handler changed) is applied to the widget as the Qt key event it stands for.
void DefaultInput(HWND hwnd, QWidget* widget, UINT message, WPARAM wParam);

// Registers the kind's window class with AfxWndProc as its procedure;
// false when a class of the name exists.
bool RegisterKind(const WindowKind& kind);
bool UnregisterKind(LPCSTR className);
const WindowKind* FindKind(LPCSTR className);
void EnsureStandardKinds();
// The kinds of the framework's own windows (dialogs, frames, bars).
void RegisterExtraKinds();
void RegisterScrollBarKind();
// WM_SETFONT and WM_GETFONT of every window.
LRESULT SetWindowFont(HWND hwnd, QWidget* widget, WPARAM font, LPARAM redraw);
LRESULT WindowFont(HWND hwnd);
// Takes the window's own scroll bars off its client area.
void ExcludeScrollBars(HWND hwnd, RECT& client);

WindowRecord* Record(HWND hwnd);
WindowRecord& AddRecord(HWND hwnd);
void RemoveRecord(HWND hwnd);

// The windows the idle pass updates (frames, control bars and views), in
// the order they were noted; a window is noted when its CWnd is set.
void NoteWrapper(HWND hwnd, CWnd* wnd);
void ForgetWrapper(HWND hwnd);
std::vector<HWND> IdleTargets();

// Connects a new widget to its window: input and focus become messages.
void BridgeWidget(HWND hwnd, QWidget* widget);
HWND HwndOfWidget(const QObject* widget);

// Sends a WM_COMMAND notification of the control to its parent.
void NotifyParent(HWND control, UINT code);
// Sends a WM_NOTIFY of the control to its parent.
LRESULT NotifyParent(HWND control, NMHDR& header);

// The generic default procedure: styles, text, enabling and showing.
LRESULT GenericDefProc(HWND hwnd, QWidget* widget, UINT message, WPARAM wParam, LPARAM lParam);

// The focus window; MoveFocus sends WM_KILLFOCUS to the one before and
// WM_SETFOCUS to the new one, each naming the other (nothing when unchanged).
HWND FocusWindow();
void MoveFocus(HWND to);
// The window that holds the mouse; SetCaptureWindow answers the one before.
HWND CaptureWindow();
HWND SetCaptureWindow(HWND hwnd);
// Where the mouse was last seen, in screen coordinates.
void NoteCursorPos(const QPoint& global);
QPoint CursorPos();
// A window being destroyed holds neither any more.
void ForgetInputWindow(HWND hwnd);

// Runs a window's procedure so that no exception leaves it (and so none
// reaches Qt, which cannot carry one through its event loop): a handler
// that throws is reported once per window, on the error stream and in the
// event log, and the message answers 0 (-1 for WM_CREATE, which then fails).
LRESULT CallGuarded(HWND hwnd, UINT message, const std::function<LRESULT()>& procedure);
void ForgetFaults(HWND hwnd);

// Wakes the idle processing after input that did not go through the queue.
void RequestIdle();

// The window's title-bar buttons follow its copy of the system menu: an
// entry removed or greyed takes its button away (system_menu.cpp).
void ApplySystemMenu(HWND hwnd);
// A destroyed window's copy goes with it.
void ForgetSystemMenu(HWND hwnd);

// The mouse moved in a window, or left it (mouse_tracking.cpp).
void MouseMovedIn(HWND hwnd);
void MouseLeft(HWND hwnd);
// Takes back the cursor SetCursor showed, before the windows are asked
// again; the cursor of the window's class (cursors.cpp).
void TakeBackCursor();
HCURSOR ClassCursor(HWND hwnd);

} // namespace afx
