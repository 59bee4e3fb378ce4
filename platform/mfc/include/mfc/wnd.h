// CWnd: a window of the window-message layer (m_hWnd) with, on the Qt side,
// one widget. Every operation goes through a message, so subclassing,
// PreTranslateMessage and reflected notifications behave as on Windows:
// WindowProc -> OnWndMsg (the message map chain) -> DefWindowProc, whose
// per-class procedure applies the standard messages to the widget.
#pragma once

#include <com/dispatch.h>
#include <mfc/cmdtarget.h>
#include <mfc/cstring.h>
#include <mfc/geometry.h>
#include <mfc/winconst.h>

class QWidget;
class CDC;
class CFont;
class CFrameWnd;
class CScrollBar;
class CRgn;
class CMenu;
class CDataExchange;
class CFile;
class COleControlSite;

using LPCREATESTRUCT = CREATESTRUCTA*;
using CREATESTRUCT = CREATESTRUCTA;
struct DRAWITEMSTRUCT;
struct MEASUREITEMSTRUCT;
struct TOOLINFOA;
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;
using LPMEASUREITEMSTRUCT = MEASUREITEMSTRUCT*;

// What WM_GETMINMAXINFO asks a top-level window: its smallest and largest
// size when the user sizes it.
struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};

// The 44-byte record of GetWindowPlacement, kept in workspaces.
struct WINDOWPLACEMENT {
    UINT length;
    UINT flags;
    UINT showCmd;
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition;
};
static_assert(sizeof(WINDOWPLACEMENT) == 44);
constexpr UINT WPF_SETMINPOSITION = 0x0001;
constexpr UINT WPF_RESTORETOMAXIMIZED = 0x0002;

// RedrawWindow's flags.
constexpr UINT RDW_INVALIDATE = 0x0001;
constexpr UINT RDW_INTERNALPAINT = 0x0002;
constexpr UINT RDW_ERASE = 0x0004;
constexpr UINT RDW_VALIDATE = 0x0008;
constexpr UINT RDW_NOINTERNALPAINT = 0x0010;
constexpr UINT RDW_NOERASE = 0x0020;
constexpr UINT RDW_NOCHILDREN = 0x0040;
constexpr UINT RDW_ALLCHILDREN = 0x0080;
constexpr UINT RDW_UPDATENOW = 0x0100;
constexpr UINT RDW_ERASENOW = 0x0200;
constexpr UINT RDW_FRAME = 0x0400;
constexpr UINT RDW_NOFRAME = 0x0800;

class MFC_API CWnd : public CCmdTarget {
    DECLARE_DYNCREATE(CWnd)
public:
    HWND m_hWnd = nullptr;

    CWnd();
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    operator HWND() const { return m_hWnd; }
    HWND GetSafeHwnd() const { return m_hWnd; }
    // The CWnd of a window; a window no CWnd is attached to gets a
    // temporary plain one that lives until the window is destroyed.
    static CWnd* FromHandle(HWND hwnd);
    static CWnd* FromHandlePermanent(HWND hwnd);

    // Makes this object the window's CWnd; the window keeps its procedure.
    BOOL Attach(HWND hwnd);
    HWND Detach();
    BOOL SubclassWindow(HWND hwnd);
    // Called once a subclassed window is this object's, so a control class
    // sets up a window made from a template as it would one it creates.
    virtual void PreSubclassWindow();
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    HWND UnsubclassWindow();

    virtual BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                        LPVOID param = nullptr);
    virtual BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect,
                          CWnd* parent, UINT id, LPVOID param = nullptr);
    BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width, int height,
                  HWND parent, HMENU idOrMenu, LPVOID param = nullptr);
    virtual BOOL DestroyWindow();
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    // After the window's last message; frames and views delete themselves.
    virtual void PostNcDestroy();

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL deep = TRUE,
                                  BOOL onlyPermanent = FALSE) const;
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc = nullptr);
    BOOL KillTimer(UINT_PTR id);

    CWnd* GetDlgItem(int id) const;
    int GetDlgCtrlID() const;
    int SetDlgCtrlID(int id);
    CWnd* GetParent() const;
    CWnd* SetParent(CWnd* parent);
    CWnd* GetOwner() const;
    CWnd* GetTopLevelParent() const;
    // The pop-up the window owns that was active last, else the window.
    CWnd* GetLastActivePopup() const;
    CWnd* GetWindow(UINT command) const;
    CWnd* GetNextDlgTabItem(CWnd* control, BOOL previous = FALSE) const;
    CWnd* GetNextDlgGroupItem(CWnd* control, BOOL previous = FALSE) const;
    CFrameWnd* GetParentFrame() const;
    CFrameWnd* GetTopLevelFrame() const;
    BOOL IsChild(const CWnd* window) const;

    // The help identifier the window gives context help; 0 when it has none.
    BOOL SetWindowContextHelpId(DWORD id) { return ::SetWindowContextHelpId(m_hWnd, id); }
    DWORD GetWindowContextHelpId() const { return ::GetWindowContextHelpId(m_hWnd); }

    void SetWindowText(LPCSTR text);
    int GetWindowText(LPSTR buffer, int size) const;
    void GetWindowText(CString& text) const;
    int GetWindowTextLength() const;
    void SetDlgItemText(int id, LPCSTR text);
    int GetDlgItemText(int id, CString& text) const;
    // The number in the control's text; *translated says whether it was one.
    UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const;
    void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE);
    void CheckDlgButton(int id, UINT check);
    UINT IsDlgButtonChecked(int id) const;
    void CheckRadioButton(int firstId, int lastId, int checkId);
    int GetCheckedRadioButton(int firstId, int lastId) const;
    LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    // The window's font (WM_SETFONT, WM_GETFONT); the window does not own it.
    void SetFont(CFont* font, BOOL redraw = TRUE);
    CFont* GetFont() const;
    // Opens the clipboard for this window (mfc/clipboard.h).
    BOOL OpenClipboard();
    // Tips for the window's children, asked of the window (TTN_NEEDTEXT
    // naming the child, TTF_IDISHWND); TRUE when they were on already.
    BOOL EnableToolTips(BOOL enable = TRUE);
    // The tool at the point of the client area: its id, or -1 for none; by
    // default the visible child window there. A text other than
    // LPSTR_TEXTCALLBACK stays the caller's.
    virtual INT_PTR OnToolHitTest(CPoint point, TOOLINFOA* info) const;

    BOOL ShowWindow(int command);
    BOOL IsWindowVisible() const;
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);
    BOOL IsIconic() const;
    BOOL IsZoomed() const;

    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(LPCRECT rect, BOOL repaint = TRUE);
    BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
    void GetWindowRect(LPRECT rect) const;
    void GetClientRect(LPRECT rect) const;
    enum AdjustType { adjustBorder = 0, adjustOutside = 1 };
    // Grows a client rectangle to the window rectangle that holds it, so
    // that SetWindowPos with its size gives the client that size: by what
    // lies between the window's edge and its client area as shown (an MDI
    // child's frame and title, a frame's bars), by the style's borders for
    // a window not made yet; adjustOutside adds the scroll bars shown.
    virtual void CalcWindowRect(LPRECT clientRect, UINT adjustType = adjustBorder);
    void ClientToScreen(LPPOINT point) const;
    void ClientToScreen(LPRECT rect) const;
    void ScreenToClient(LPPOINT point) const;
    void ScreenToClient(LPRECT rect) const;
    BOOL GetWindowPlacement(WINDOWPLACEMENT* placement) const;
    BOOL SetWindowPlacement(const WINDOWPLACEMENT* placement);
    void CenterWindow(CWnd* alternateOwner = nullptr);
    // The update region: what is invalidated and not validated again is
    // painted once the thread's messages are handled, or at UpdateWindow.
    void Invalidate(BOOL erase = TRUE);
    void InvalidateRect(LPCRECT rect, BOOL erase = TRUE);
    void InvalidateRgn(CRgn* region, BOOL erase = TRUE);
    void ValidateRect(LPCRECT rect);
    void ValidateRgn(CRgn* region);
    // Paints what is waiting to be painted, now.
    void UpdateWindow();
    // rect or region (both null: the client area) in client coordinates.
    BOOL RedrawWindow(LPCRECT rect = nullptr, CRgn* region = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    // A DC of the client area (of the whole window) to draw on outside
    // WM_PAINT, until ReleaseDC (mfc/gdi.h).
    CDC* GetDC();
    CDC* GetWindowDC();
    int ReleaseDC(CDC* dc);

    // The window's scroll bars, or the controls GetScrollBarCtrl names for
    // them (mfc/scroll.h).
    BOOL SetScrollInfo(int bar, LPSCROLLINFO info, BOOL redraw = TRUE);
    BOOL GetScrollInfo(int bar, LPSCROLLINFO info, UINT mask = SIF_ALL);
    int SetScrollPos(int bar, int pos, BOOL redraw = TRUE);
    int GetScrollPos(int bar) const;
    void SetScrollRange(int bar, int minPos, int maxPos, BOOL redraw = TRUE);
    void GetScrollRange(int bar, int* minPos, int* maxPos) const;
    int GetScrollLimit(int bar);
    void ShowScrollBar(UINT bar, BOOL show = TRUE);
    void EnableScrollBarCtrl(int bar, BOOL enable = TRUE);
    BOOL EnableScrollBar(int bar, UINT arrows = ESB_ENABLE_BOTH);
    // A control that stands for the window's own bar; none by default.
    virtual CScrollBar* GetScrollBarCtrl(int bar) const;
    void ScrollWindow(int dx, int dy, LPCRECT scrollRect = nullptr, LPCRECT clipRect = nullptr);
    int ScrollWindowEx(int dx, int dy, LPCRECT scrollRect, LPCRECT clipRect, CRgn* update, LPRECT updateRect,
                       UINT flags);

    CWnd* SetFocus();
    static CWnd* GetFocus();
    CWnd* SetCapture();
    static CWnd* GetCapture();
    static BOOL ReleaseCapture();
    CWnd* SetActiveWindow();
    static CWnd* GetActiveWindow();
    BOOL SetForegroundWindow();
    void BringWindowToTop();

    CMenu* GetMenu() const;
    BOOL SetMenu(CMenu* menu);
    // The window's own copy of the standard system menu, made on the first
    // call; revert gives the copy back (the standard one again) and answers
    // null, as does a window without WS_SYSMENU.
    CMenu* GetSystemMenu(BOOL revert) const;
    void DrawMenuBar();
    int MessageBox(LPCSTR text, LPCSTR caption = nullptr, UINT type = MB_OK);

    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The default procedure with the message being handled.
    LRESULT Default();
    virtual BOOL PreTranslateMessage(MSG* msg);
    // PreTranslateMessage from the message's window up to (not past) stop.
    static BOOL WalkPreTranslateTree(HWND stop, MSG* msg);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    BOOL SendChildNotifyLastMsg(LRESULT* result = nullptr);
    // A WM_CTLCOLOR* the parent keeps no colours for, to the control's
    // ON_WM_CTLCOLOR_REFLECT; FALSE when it has none or answers no brush.
    BOOL ReflectCtlColor(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    static BOOL ReflectLastMsg(HWND child, LRESULT* result = nullptr);

    // An ActiveX-style control as this window (mfc/occ.h), by class id or
    // ProgID; persist, when given, holds the control's stream from its
    // current position. FALSE when no container is enabled or the control
    // cannot be made.
    BOOL CreateControl(REFCLSID clsid, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                       CFile* persist = nullptr);
    BOOL CreateControl(LPCSTR progId, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                       CFile* persist = nullptr);
    // The control this window hosts, without a reference; null for a window
    // that hosts none.
    IUnknown* GetControlUnknown() const;
    // Calls on the hosted control's IDispatch, as COleDispatchDriver does
    // (texts in the active code page); COleException E_NOINTERFACE when the
    // window hosts no control.
    void InvokeHelper(DISPID dispid, WORD flags, VARTYPE vtResult, void* result, const BYTE* paramInfo, ...);
    void GetProperty(DISPID dispid, VARTYPE vt, void* result) const;
    void SetProperty(DISPID dispid, VARTYPE vt, ...);
    // An ambient property for a control this window contains: TRUE when the
    // window answers it, leaving *value VT_EMPTY to refuse it; FALSE lets the
    // container answer as it does for every window.
    virtual BOOL OnAmbientProperty(COleControlSite* site, DISPID dispid, VARIANT* value);

    // Dialog data exchange of the window's controls; FALSE (and the user
    // told why) when a value does not validate.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    virtual void DoDataExchange(CDataExchange* pDX);

    // Runs a nested message loop until EndModalLoop.
    int RunModalLoop(DWORD flags = 0);
    virtual BOOL ContinueModal();
    virtual void EndModalLoop(int result);
    int GetModalResult() const { return m_nModalResult; }

    // The Qt side: the window's widget, the widget its children go in, and
    // where a new child's widget is put (frames give bars and views their
    // places, the MDI client makes sub-windows).
    QWidget* GetWidget() const;
    virtual QWidget* GetContainerWidget() const;
    virtual void PlaceChildWidget(HWND child, QWidget* widget, const CREATESTRUCT& cs);
    // Makes the widget when the window is created; by default the one its
    // window class makes.
    virtual QWidget* CreateWidget(const CREATESTRUCT& cs, QWidget* parent);

    // Handlers the ON_WM_* entries call; each passes the message on to
    // Default unless a derived class handles it.
    int OnCreate(LPCREATESTRUCT cs);
    void OnDestroy();
    void OnNcDestroy();
    void OnClose();
    void OnSize(UINT type, int cx, int cy);
    void OnMove(int x, int y);
    void OnTimer(UINT_PTR id);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* dc);
    void OnSetFocus(CWnd* old);
    void OnKillFocus(CWnd* next);
    void OnActivate(UINT state, CWnd* other, BOOL minimized);
    void OnShowWindow(BOOL show, UINT status);
    void OnKeyDown(UINT ch, UINT repeat, UINT flags);
    void OnKeyUp(UINT ch, UINT repeat, UINT flags);
    void OnChar(UINT ch, UINT repeat, UINT flags);
    void OnSysKeyDown(UINT ch, UINT repeat, UINT flags);
    void OnSysKeyUp(UINT ch, UINT repeat, UINT flags);
    void OnSysChar(UINT ch, UINT repeat, UINT flags);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    void OnRButtonUp(UINT flags, CPoint point);
    void OnRButtonDblClk(UINT flags, CPoint point);
    void OnMButtonDown(UINT flags, CPoint point);
    void OnMButtonUp(UINT flags, CPoint point);
    void OnMButtonDblClk(UINT flags, CPoint point);
    // delta: the wheel's turn, WHEEL_DELTA a notch; point: screen coordinates.
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    void OnCaptureChanged(CWnd* window);
    LRESULT OnNcHitTest(CPoint point);
    void OnGetMinMaxInfo(MINMAXINFO* info);
    void OnStyleChanging(int styleType, STYLESTRUCT* style);
    LRESULT OnMenuChar(UINT ch, UINT flags, CMenu* menu);
    void OnContextMenu(CWnd* window, CPoint point);
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnSysCommand(UINT id, LPARAM lParam);
    UINT OnGetDlgCode();
    HBRUSH OnCtlColor(CDC* dc, CWnd* window, UINT ctlColor);
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
    int OnMouseActivate(CWnd* topParent, UINT hitTest, UINT message);
    void OnCancelMode();
    void OnSettingChange(UINT flags, LPCSTR section);
    void OnSysColorChange();
    void OnDrawItem(int id, LPDRAWITEMSTRUCT item);
    void OnMeasureItem(int id, LPMEASUREITEMSTRUCT item);
    void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu);
    BOOL OnNcActivate(BOOL active);
    BOOL OnCopyData(CWnd* window, COPYDATASTRUCT* data);

    // Whether the window's map has an entry for the message.
    BOOL HandlesMessage(UINT message) const { return FindMessageEntry(GetMessageMap(), message, 0, 0) != nullptr; }

    // What the message being handled was, for Default.
    const MSG* GetCurrentMessage() const;

    DECLARE_MESSAGE_MAP()

protected:
    BOOL m_bModalLoop = FALSE;
    int m_nModalResult = -1;

private:
    MSG m_currentMsg{};
    friend LRESULT AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
};

// Tells whether a window object was deleted while it was watched. A window
// whose creation fails once it has a window deletes itself as the window
// goes (in PostNcDestroy); one that fails before it has one does not; the
// FALSE of its Create does not say which, and the object must not be
// touched to find out.
class MFC_API CWndDeletionWatch {
public:
    explicit CWndDeletionWatch(const CWnd* wnd);
    ~CWndDeletionWatch();
    CWndDeletionWatch(const CWndDeletionWatch&) = delete;
    CWndDeletionWatch& operator=(const CWndDeletionWatch&) = delete;

    BOOL IsDeleted() const { return m_wnd == nullptr; }

private:
    const CWnd* m_wnd;
    friend class CWnd;
};

// A look at each message before the PreTranslateMessage of every window on
// its way, so that a library can put its own pre-translation before a
// window's (the toolkit's window plug-ins do); TRUE takes the message.
// Setting one answers the filter it replaces, which the new one calls on.
using AFX_PRETRANSLATE_FILTER = BOOL (*)(HWND hwnd, MSG* msg);
MFC_API AFX_PRETRANSLATE_FILTER AfxSetPreTranslateFilter(AFX_PRETRANSLATE_FILTER filter);
// The filter's answer for the window; FALSE while none is set.
MFC_API BOOL AfxPreTranslateFilter(HWND hwnd, MSG* msg);

// The window procedure of every window class the layer registers: it finds
// the window's CWnd and calls its WindowProc.
MFC_API LRESULT AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The window classes the layer registers; CWnd::Create uses AfxWnd when no
// class is named.
inline constexpr const char* AFX_WND_CLASS = "AfxWnd";
inline constexpr const char* AFX_FRAME_CLASS = "AfxFrameOrView";
