// Window messages: one message queue per thread, a process-wide table of
// windows and their classes, timers, and registered message numbers.
//
// A thread's queue is made the first time the thread calls a function here
// that needs it (creating a window, posting to itself, getting, peeking or
// waiting, sending to another thread, setting a timer) and ends with the
// thread; the windows a thread created end with it too, without messages.
// A window belongs to the thread that created it: its procedure runs only on
// that thread, and only that thread may destroy it or set its timers.
//
// What a queue hands out, in this order: messages sent from other threads are
// delivered first (inside GetMessage, PeekMessage, WaitMessage and while the
// thread itself waits in a cross-thread SendMessage), and are never returned;
// then posted messages in the order they were posted; then WM_QUIT once
// PostQuitMessage asked for it; then WM_TIMER of a due timer, the earliest due
// first. WM_TIMER is made when it is taken, so a timer has at most one
// WM_TIMER waiting however slow its consumer is, and its next period starts
// when its WM_TIMER is removed.
//
// HWNDs are small integers from the window table (never addresses), with a
// generation part so that the handle of a destroyed window stays invalid
// after its slot is reused. A call on a handle that names no window fails
// with ERROR_INVALID_WINDOW_HANDLE.
//
// Thread identifiers are the kernel's thread ids (gettid), the ones
// GetCurrentThreadId answers.
#pragma once

#include <win32/types.h>
#include <win32/win32_export.h>
#include <win32/winuser.h>

// --- Window classes ---------------------------------------------------------

// One process-wide name space of classes, names matched without regard to
// case; the module handle is kept but does not tell classes apart. A name
// already registered fails with ERROR_CLASS_ALREADY_EXISTS. Answers the
// class's atom, the same number RegisterWindowMessageA gives the name.
WIN32_API ATOM RegisterClassA(const WNDCLASSA* wc);
WIN32_API ATOM RegisterClassExA(const WNDCLASSEXA* wc);
// Fails with ERROR_CLASS_HAS_WINDOWS while windows of the class exist.
WIN32_API BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance);
WIN32_API BOOL GetClassInfoA(HINSTANCE instance, LPCSTR className, WNDCLASSA* wc);
WIN32_API BOOL GetClassInfoExA(HINSTANCE instance, LPCSTR className, WNDCLASSEXA* wc);
WIN32_API int GetClassNameA(HWND hwnd, LPSTR buffer, int size);

// --- Windows ----------------------------------------------------------------

// Sends WM_NCCREATE (FALSE ends the creation) and WM_CREATE (-1 ends it) with
// a CREATESTRUCTA, before the call returns. With WS_CHILD the parent is the
// window's parent, otherwise its owner; HWND_MESSAGE makes a message-only
// window. For a child, menu is its control id (GWLP_ID).
WIN32_API HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                               int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
inline HWND CreateWindowA(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width, int height,
                          HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    return CreateWindowExA(0, className, windowName, style, x, y, width, height, parent, menu, instance, param);
}
// Destroys the windows the window owns, then sends WM_DESTROY to the window,
// destroys its children (each gets WM_DESTROY, its own children's messages,
// then WM_NCDESTROY), and sends WM_NCDESTROY to the window last. Its timers
// end and its posted messages are dropped. During WM_DESTROY and
// WM_NCDESTROY the handle is still valid; a further DestroyWindow then does
// nothing. Fails with ERROR_ACCESS_DENIED on another thread's window.
WIN32_API BOOL DestroyWindow(HWND hwnd);
WIN32_API BOOL IsWindow(HWND hwnd);
// The creating thread's id; the process id through processId when not null.
WIN32_API DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId);

// --- How windows hang together ----------------------------------------------

// Siblings (the children of one parent, the top-level windows, the
// message-only windows) are in the order of their creation, first created
// first, as dialog controls are in their tab order.

// The parent of a child window, the owner of a WS_POPUP window, else null
// (also for message-only windows).
WIN32_API HWND GetParent(HWND hwnd);
// Refuses (ERROR_INVALID_PARAMETER) a parent that is the window itself or
// one of its descendants. HWND_MESSAGE makes the window message-only.
WIN32_API HWND SetParent(HWND child, HWND newParent);
WIN32_API BOOL IsChild(HWND parent, HWND hwnd);
// GW_HWNDFIRST, GW_HWNDLAST, GW_HWNDNEXT, GW_HWNDPREV among the siblings,
// GW_CHILD the first child, GW_OWNER the owner.
WIN32_API HWND GetWindow(HWND hwnd, UINT command);
// GA_PARENT the parent (null for a top-level window: there is no desktop
// window), GA_ROOT the top of the parent chain, GA_ROOTOWNER the top of the
// parent and owner chain.
WIN32_API HWND GetAncestor(HWND hwnd, UINT flags);
// Every descendant, depth first (a null parent: the top-level windows),
// until proc answers FALSE. Windows destroyed meanwhile are skipped.
WIN32_API BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam);
// The thread's top-level windows; FALSE when there are none or proc
// answered FALSE.
WIN32_API BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM lParam);
// The first child whose control id is id (ERROR_CONTROL_ID_NOT_FOUND).
WIN32_API HWND GetDlgItem(HWND dialog, int id);
// A child's control id, 0 for a window that is no child.
WIN32_API int GetDlgCtrlID(HWND hwnd);
WIN32_API LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam);
WIN32_API BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
WIN32_API UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size);
// The first top-level window (message-only windows excluded) whose class
// and title match; a null argument matches any.
WIN32_API HWND FindWindowA(LPCSTR className, LPCSTR windowName);

// Indexes GWLP_WNDPROC, GWLP_HINSTANCE, GWLP_HWNDPARENT (the owner), GWLP_ID,
// GWL_STYLE, GWL_EXSTYLE, GWLP_USERDATA, and byte offsets into the class's
// cbWndExtra bytes; other indexes fail with ERROR_INVALID_INDEX. As on
// Windows, a successful call that answers 0 leaves the last error as it was.
// Setting GWL_STYLE or GWL_EXSTYLE sends WM_STYLECHANGING (which may change
// the new style) and WM_STYLECHANGED.
WIN32_API LONG_PTR GetWindowLongPtrA(HWND hwnd, int index);
WIN32_API LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value);
// The 32-bit forms refuse the pointer indexes (procedure, instance, owner).
WIN32_API LONG GetWindowLongA(HWND hwnd, int index);
WIN32_API LONG SetWindowLongA(HWND hwnd, int index, LONG value);

// The window's context help identifier, 0 until one is set; FALSE for a
// window that does not exist.
WIN32_API BOOL SetWindowContextHelpId(HWND hwnd, DWORD id);
WIN32_API DWORD GetWindowContextHelpId(HWND hwnd);

// The window's text through WM_SETTEXT, WM_GETTEXT and WM_GETTEXTLENGTH.
WIN32_API BOOL SetWindowTextA(HWND hwnd, LPCSTR text);
WIN32_API int GetWindowTextA(HWND hwnd, LPSTR buffer, int size);
WIN32_API int GetWindowTextLengthA(HWND hwnd);

// The default procedure: WM_NCCREATE takes the window's text from the
// CREATESTRUCTA and answers TRUE; WM_SETTEXT, WM_GETTEXT and WM_GETTEXTLENGTH
// keep the text; WM_CLOSE destroys the window; WM_SYSCOMMAND SC_CLOSE sends
// WM_CLOSE; everything else answers 0.
WIN32_API LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
WIN32_API LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// --- Posting and sending ----------------------------------------------------

// A null hwnd posts a thread message to the calling thread. A queue holds at
// most 10000 posted messages; beyond that posting fails with
// ERROR_NOT_ENOUGH_QUOTA. HWND_BROADCAST is not served.
WIN32_API BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Fails with ERROR_INVALID_THREAD_ID when the thread has no queue.
WIN32_API BOOL PostThreadMessageA(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam);
WIN32_API void PostQuitMessage(int exitCode);

// On the window's own thread the procedure is called at once. From another
// thread the message waits in the window's queue until its thread looks at
// its queue, and the sender waits for the answer, delivering the messages
// other threads send to it meanwhile (so A sends to B while B sends to A
// does not deadlock). Answers 0 when the window is gone or its thread ends
// before answering.
WIN32_API LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// As SendMessageA, giving up after timeout milliseconds (ERROR_TIMEOUT; a
// message not yet taken is then withdrawn). SMTO_BLOCK delivers no sent
// messages to the caller while it waits; the other flags are accepted.
// On the window's own thread the procedure is called and the timeout does
// not apply. Answers nonzero on success, the answer in result when not null.
WIN32_API LRESULT SendMessageTimeoutA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeout,
                                      DWORD_PTR* result);
// TRUE while the calling thread runs a message that another thread sent.
WIN32_API BOOL InSendMessage();

// --- Getting messages -------------------------------------------------------

// Filters: a null hwnd takes every message of the thread; (HWND)-1 only
// thread messages (null hwnd); another handle only that window's messages and
// must name a window of the calling thread. A range of 0, 0 takes every
// number; WM_QUIT is taken whatever the filter, so a nested loop that meets
// it calls PostQuitMessage again before it ends, for the outer loop to see
// it. A minimum above the maximum takes every number but those strictly
// between the two. GetMessageA waits and answers
// 1, 0 for WM_QUIT, -1 on a bad window filter (also when the filter window
// is destroyed while the call waits).
WIN32_API BOOL GetMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);
WIN32_API BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
// Waits until a message is posted, a timer falls due or PostQuitMessage is
// called after the thread last looked at its queue, or until it has
// delivered a message sent by another thread.
WIN32_API BOOL WaitMessage();
// Calls the procedure of the message's window; WM_TIMER with a TIMERPROC in
// lParam calls that procedure instead, when it is the procedure of that
// live timer. Thread messages (null hwnd) go nowhere and answer 0.
WIN32_API LRESULT DispatchMessageA(const MSG* msg);
// Key messages are turned into characters by the widget layer, which sends
// WM_CHAR itself; this answers FALSE.
WIN32_API BOOL TranslateMessage(const MSG* msg);

// --- Timers -----------------------------------------------------------------

// With a window (of the calling thread) the timer is (hwnd, id), and setting
// it again restarts it with the new period; the answer is the id (1 for id
// 0). Without a window the timer is a thread timer with an id of its own
// choosing (an id that names an existing thread timer restarts that one).
// The period is held between USER_TIMER_MINIMUM and USER_TIMER_MAXIMUM.
WIN32_API UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
// Ends the timer; a WM_TIMER of it not yet taken never comes.
WIN32_API BOOL KillTimer(HWND hwnd, UINT_PTR id);

// --- Registered messages ----------------------------------------------------

// The same name (without regard to case) gives the same number, from
// 0xC000 to 0xFFFF, in every process of the user; 0 for a null, empty or
// over-long (more than 255 characters) name (ERROR_INVALID_PARAMETER).
WIN32_API UINT RegisterWindowMessageA(LPCSTR name);

// --- Names without the A ----------------------------------------------------

inline ATOM RegisterClass(const WNDCLASSA* wc) { return RegisterClassA(wc); }
inline ATOM RegisterClassEx(const WNDCLASSEXA* wc) { return RegisterClassExA(wc); }
inline BOOL UnregisterClass(LPCSTR className, HINSTANCE instance) { return UnregisterClassA(className, instance); }
inline HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                           int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    return CreateWindowExA(exStyle, className, windowName, style, x, y, width, height, parent, menu, instance, param);
}
inline LONG_PTR GetWindowLongPtr(HWND hwnd, int index) { return GetWindowLongPtrA(hwnd, index); }
inline LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) { return SetWindowLongPtrA(hwnd, index, value); }
inline LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}
inline BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return PostMessageA(hwnd, msg, wParam, lParam);
}
inline BOOL PostThreadMessage(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return PostThreadMessageA(threadId, msg, wParam, lParam);
}
inline LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return SendMessageA(hwnd, msg, wParam, lParam);
}
inline BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax)
{
    return GetMessageA(msg, hwnd, filterMin, filterMax);
}
inline BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    return PeekMessageA(msg, hwnd, filterMin, filterMax, removeFlags);
}
inline LRESULT DispatchMessage(const MSG* msg) { return DispatchMessageA(msg); }
inline UINT RegisterWindowMessage(LPCSTR name) { return RegisterWindowMessageA(name); }

namespace win32 {

// The calling thread's queue as a file descriptor for poll, epoll or a
// QSocketNotifier: readable while the queue holds a posted or sent message,
// a WM_QUIT or a due timer, unreadable once PeekMessage or GetMessage has
// taken them all. Never read it or write it; it belongs to the queue and
// stays open until the thread ends. -1 when it cannot be made (last error
// set). A loop that watches it calls PeekMessageA(PM_REMOVE) and
// DispatchMessageA until PeekMessageA answers FALSE each time it is readable.
WIN32_API int MessageQueueReadyFd();

} // namespace win32
