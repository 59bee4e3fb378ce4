/*
 * Implements frame windows on QMainWindow and the MDI client on QMdiArea. LoadFrame creates the
 * window, whose OnCreate makes the view or the MDI client, and PlaceChildWidget fits each child's
 * widget into the main window by its Qt type. Menus and accelerators produce WM_COMMAND, and
 * OnCmdMsg offers commands to the active child or view before the frame. MDI activation runs
 * through CMDIClientWnd, which records the active child and notifies both sides. Frames live on
 * the heap and delete themselves in PostNcDestroy.
 */
#include "accelerators.h"
#include "frame_docking.h"
#include "menu_model.h"
#include "menu_widget.h"
#include "text.h"
#include "window_table.h"

#include <QDockWidget>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <mfc/app.h>
#include <mfc/doc.h>
#include <mfc/frame.h>
#include <mfc/tooltips.h>

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)
IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
ON_WM_CREATE()
ON_WM_CLOSE()
ON_WM_DESTROY()
ON_WM_INITMENUPOPUP()
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, 0, 0xFFFF, OnToolTipText)
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTW, 0, 0xFFFF, OnToolTipText)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_CAPS, OnUpdateKeyIndicator)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_NUM, OnUpdateKeyIndicator)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_SCRL, OnUpdateKeyIndicator)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
ON_COMMAND(ID_WINDOW_CASCADE, OnWindowCascade)
ON_COMMAND(ID_WINDOW_TILE_HORZ, OnWindowTileHorz)
ON_COMMAND(ID_WINDOW_TILE_VERT, OnWindowTileVert)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
ON_WM_MDIACTIVATE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// A stack, because a command handler can start another routing before the first has ended. The
// last element is the innermost frame, and each thread has its own stack.
thread_local std::vector<CFrameWnd*> t_routing;

// Saves the frame whose routing is under way for AfxGetRoutingFrame.
class PushRoutingFrame {
public:
    explicit PushRoutingFrame(CFrameWnd* frame) { t_routing.push_back(frame); }
    ~PushRoutingFrame() { t_routing.pop_back(); }
    // A copy would pop a second time on destruction and remove another frame's entry.
    PushRoutingFrame(const PushRoutingFrame&) = delete;
    PushRoutingFrame& operator=(const PushRoutingFrame&) = delete;
};

// The MDI client: its widget is the QMdiArea, its children the child frames.
class CMDIClientWnd : public CWnd {
public:
    // This handle can outlive its window, so readers check it with IsWindow before they use it.
    HWND m_active = nullptr;

    QWidget* CreateWidget(const CREATESTRUCT&, QWidget* parent) override
    {
        auto* area = new QMdiArea(parent);
        HWND self = m_hWnd;
        // The lambda keeps the handle rather than the object and looks the client up again, so a
        // signal that arrives after the client has gone finds nothing. Qt passes a null sub-window
        // when none is active; that is ignored and m_active keeps its value.
        QObject::connect(area, &QMdiArea::subWindowActivated, area, [self](QMdiSubWindow* sub) {
            auto* client = static_cast<CMDIClientWnd*>(CWnd::FromHandlePermanent(self));
            if (client && sub && sub->widget())
                client->Activate(afx::HwndOfWidget(sub->widget()));
        });
        return area;
    }

    void PlaceChildWidget(HWND child, QWidget* widget, const CREATESTRUCT& cs) override
    {
        auto* area = qobject_cast<QMdiArea*>(GetWidget());
        if (area == nullptr)
            return CWnd::PlaceChildWidget(child, widget, cs);
        QMdiSubWindow* sub = area->addSubWindow(widget);
        // Qt would otherwise delete the sub-window when it closes. Here the child frame's own
        // destruction decides when the window goes.
        sub->setAttribute(Qt::WA_DeleteOnClose, false);
        sub->installEventFilter(&m_closer);
        sub->installEventFilter(&m_normal);
        // An explicit rectangle counts only with a positive size and a real x. LoadFrame passes
        // zeros, so its children get the place and size that the area chooses.
        if (cs.cx > 0 && cs.cy > 0 && cs.x != CW_USEDEFAULT)
            sub->setGeometry(cs.x, cs.y, cs.cx, cs.cy);
    }

    // Tells the old and the new active child, as WM_MDIACTIVATE does.
    void Activate(HWND child)
    {
        // A repeated activation or a dead handle is ignored. Null is accepted and means that no
        // child is active any more.
        if (child == m_active || (child && !IsWindow(child)))
            return;
        HWND old = m_active && IsWindow(m_active) ? m_active : nullptr;
        // Must be set before setActiveSubWindow, whose signal calls Activate again with the same
        // child. That inner call then returns at the first test, so each child is told once. It
        // also means that handlers asking for the active child already see the new one.
        m_active = child;
        if (auto* area = qobject_cast<QMdiArea*>(GetWidget()))
            if (CWnd* wnd = FromHandlePermanent(child))
                if (QWidget* widget = wnd->GetWidget())
                    if (auto* sub = qobject_cast<QMdiSubWindow*>(widget->parentWidget()))
                        if (area->currentSubWindow() != sub)
                            area->setActiveSubWindow(sub);
        // The old child hears of the change before the new one. Both messages carry the same pair
        // of handles, so a child can tell from them whether it gains or loses activation.
        if (old)
            ::SendMessageA(old, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(child));
        if (child)
            ::SendMessageA(child, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(child));
    }

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_MDIGETACTIVE)
            return reinterpret_cast<LRESULT>(m_active && IsWindow(m_active) ? m_active : nullptr);
        if (message == WM_MDIACTIVATE) {
            Activate(reinterpret_cast<HWND>(wParam));
            return 0;
        }
        return CWnd::DefWindowProc(message, wParam, lParam);
    }

private:
    // A sub-window's close box asks the child frame, which decides.
    class Closer : public QObject {
    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() != QEvent::Close)
                return false;
            auto* sub = static_cast<QMdiSubWindow*>(watched);
            HWND child = sub->widget() ? afx::HwndOfWidget(sub->widget()) : nullptr;
            // Ignoring the event and returning true keep Qt from closing the sub-window itself. It
            // stays open if the child's WM_CLOSE handler refuses, for instance because the
            // document may not close.
            event->ignore();
            if (child && IsWindow(child))
                ::SendMessageA(child, WM_CLOSE, 0, 0);
            return true;
        }
    } m_closer;

    // Follows a sub-window's rectangle while it is neither maximised nor
    // minimised: its state changes before its geometry does, so a move or
    // resize in the normal state is always a normal rectangle.
    class NormalKeeper : public QObject {
    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() != QEvent::Move && event->type() != QEvent::Resize)
                return false;
            auto* sub = static_cast<QMdiSubWindow*>(watched);
            if (sub->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized))
                return false;
            // The filter only watches: it returns false in every case, so the sub-window still
            // handles its own move or resize.
            if (afx::WindowRecord* record = sub->widget() ? afx::Record(afx::HwndOfWidget(sub->widget())) : nullptr)
                record->normalRect = sub->geometry();
            return false;
        }
    } m_normal;
};

CWnd* MakeClient() { return new CMDIClientWnd; }

// Gives null when there is no widget or it is not a QMainWindow, and callers test for that.
QMainWindow* MainWindowOf(const CWnd* wnd) { return qobject_cast<QMainWindow*>(wnd->GetWidget()); }

} // namespace

BOOL AfxLoadNewFrame(CFrameWnd* frame, UINT id, DWORD style, CCreateContext* context)
{
    // A failed creation may already have deleted the frame through PostNcDestroy, and so may
    // DestroyWindow below. The watch is asked before each use of the pointer, so the frame is
    // freed once and never touched afterwards.
    CWndDeletionWatch watch(frame);
    if (frame->LoadFrame(id, style, nullptr, context))
        return TRUE;
    if (!watch.IsDeleted() && frame->m_hWnd != nullptr)
        frame->DestroyWindow();
    if (!watch.IsDeleted())
        delete frame;
    return FALSE;
}

CFrameWnd* AfxGetRoutingFrame() { return t_routing.empty() ? nullptr : t_routing.back(); }

CFrameWnd::CFrameWnd() = default;

CFrameWnd::~CFrameWnd() = default;

QWidget* CFrameWnd::CreateWidget(const CREATESTRUCT&, QWidget*)
{
    // Frames are windows of their own; an MDI child's goes into a sub-window.
    auto* window = new QMainWindow(nullptr);
    // The central widget starts as an empty holder with a layout without margins, so a single view
    // added to it fills the whole client area.
    window->setCentralWidget(new QWidget(window));
    auto* layout = new QVBoxLayout(window->centralWidget());
    layout->setContentsMargins(0, 0, 0, 0);
    window->resize(800, 600);
    return window;
}

// Children belong inside the central widget, so that they do not cover the menu, tool and status
// bars.
QWidget* CFrameWnd::GetContainerWidget() const
{
    QMainWindow* window = MainWindowOf(this);
    return window ? window->centralWidget() : GetWidget();
}

void CFrameWnd::PlaceChildWidget(HWND child, QWidget* widget, const CREATESTRUCT& cs)
{
    QMainWindow* window = MainWindowOf(this);
    if (window == nullptr)
        return CWnd::PlaceChildWidget(child, widget, cs);
    if (auto* status = qobject_cast<QStatusBar*>(widget)) {
        window->setStatusBar(status);
    } else if (auto* tools = qobject_cast<QToolBar*>(widget)) {
        window->addToolBar(Qt::TopToolBarArea, tools);
    } else if (auto* dock = qobject_cast<QDockWidget*>(widget)) {
        afx::PlaceDockWidget(window, dock, child, cs.style);
    } else if (auto* area = qobject_cast<QMdiArea*>(widget)) {
        // The area takes the place of the holder made in CreateWidget, which Qt then disposes of.
        window->setCentralWidget(area);
    } else if (QLayout* layout = window->centralWidget() ? window->centralWidget()->layout() : nullptr) {
        widget->setParent(window->centralWidget());
        layout->addWidget(widget);
    } else {
        CWnd::PlaceChildWidget(child, widget, cs);
    }
}

BOOL CFrameWnd::Create(LPCSTR className, LPCSTR title, DWORD style, const RECT& rect, CWnd* parent, LPCSTR,
                       DWORD exStyle, CCreateContext* context)
{
    // Kept as the base text from which OnUpdateFrameTitle composes the caption. The menu name
    // argument is unused here; a menu comes from LoadFrame or SetMenu.
    m_strTitle = title ? title : "";
    CRect r(rect);
    return CreateEx(exStyle, className ? className : AFX_FRAME_CLASS, title, style, r.IsRectNull() ? 0 : r.left,
                    r.IsRectNull() ? 0 : r.top, r.Width(), r.Height(), parent ? parent->m_hWnd : nullptr, nullptr,
                    context);
}

// One id names the title string, the accelerator table and the menu. These are gathered before the
// window is created, but the menu bar can be filled only afterwards, when the QMainWindow exists.
BOOL CFrameWnd::LoadFrame(UINT id, DWORD style, CWnd* parent, CCreateContext* context)
{
    m_nIDHelp = id;
    CString strings;
    if (strings.LoadString(id)) {
        // Only the first line of the string is the title: "Editor\nDoc\nFiles" gives "Editor". If
        // nothing is found, the application's name is used.
        int end = strings.Find('\n');
        m_strTitle = end < 0 ? strings : strings.Left(end);
    }
    if (m_strTitle.IsEmpty() && AfxGetApp() && AfxGetApp()->m_pszAppName)
        m_strTitle = AfxGetApp()->m_pszAppName;
    m_accelerators = AfxFindAccelerators(id);
    if (AfxFindMenu(id)) {
        m_menu = std::make_unique<CMenu>();
        m_menu->LoadMenu(id);
        m_hMenuDefault = m_menu->m_hMenu;
    }
    // The frame is made hidden whatever style was asked for, so it can be filled before
    // ActivateFrame shows it. After a failure the object may already be deleted, so no member is
    // touched on that path.
    if (!CreateEx(0, AFX_FRAME_CLASS, m_strTitle, style & ~WS_VISIBLE, 0, 0, 0, 0, parent ? parent->m_hWnd : nullptr,
                  nullptr, context))
        return FALSE;
    RefreshMenuBar();
    return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT cs)
{
    if (CWnd::OnCreate(cs) == -1)
        return -1;
    // The creation context given to CreateEx arrives here as lpCreateParams. It may be null, in
    // which case the frame starts without a view. Returning -1 makes the creation fail.
    auto* context = static_cast<CCreateContext*>(cs->lpCreateParams);
    return OnCreateClient(cs, context) ? 0 : -1;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* context)
{
    if (context != nullptr && context->m_pNewViewClass != nullptr)
        return CreateView(context, AFX_IDW_PANE_FIRST) != nullptr;
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* context, UINT id)
{
    CObject* object = context->m_pNewViewClass->CreateObject();
    auto* view = dynamic_cast<CWnd*>(object);
    // The class may have produced an object that is not a window. It has no PostNcDestroy to free
    // it, so it is deleted here; a null object is harmless to delete.
    if (view == nullptr) {
        delete object;
        return nullptr;
    }
    // A view that fails to be made deletes itself in PostNcDestroy.
    if (!view->CreateEx(0, AFX_FRAME_CLASS, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, m_hWnd,
                        reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), context))
        return nullptr;
    return view;
}

CView* CFrameWnd::GetActiveView() const
{
    // A view whose window has been destroyed no longer counts as active, though the pointer is
    // still set.
    if (m_pViewActive && m_pViewActive->m_hWnd)
        return m_pViewActive;
    return nullptr;
}

void CFrameWnd::SetActiveView(CView* view, BOOL notify)
{
    CView* old = GetActiveView();
    if (view == old)
        return;
    // Set before the notifications, so a handler that calls GetActiveView already gets the new
    // view. The old view is told first.
    m_pViewActive = view;
    if (notify) {
        if (old)
            old->OnActivateView(FALSE, view, old);
        if (view)
            view->OnActivateView(TRUE, view, old);
    }
}

CDocument* CFrameWnd::GetActiveDocument()
{
    CView* view = GetActiveView();
    return view ? view->GetDocument() : nullptr;
}

CFrameWnd* CFrameWnd::GetActiveFrame() { return this; }

// Works in a fixed order: choose the active view, let all descendants run their initial update,
// activate and show, then set the title. The view is therefore filled from its document before it
// is activated or seen.
void CFrameWnd::InitialUpdateFrame(CDocument* doc, BOOL makeVisible)
{
    CView* view = GetActiveView();
    if (view == nullptr) {
        // The first pane becomes the active view, also inside a splitter.
        std::vector<HWND> pending{m_hWnd};
        while (!pending.empty() && view == nullptr) {
            HWND at = pending.back();
            pending.pop_back();
            for (HWND child = ::GetWindow(at, GW_CHILD); child && !view; child = ::GetWindow(child, GW_HWNDNEXT)) {
                CWnd* pane = FromHandlePermanent(child);
                // A pane must have the first pane's id and also be a view, because a splitter or
                // the MDI client can carry the same id. Other windows are queued for searching,
                // but frames are not entered, so an MDI frame does not adopt a view of one of its
                // children.
                if (pane && ::GetDlgCtrlID(child) == static_cast<int>(AFX_IDW_PANE_FIRST) &&
                    pane->IsKindOf(RUNTIME_CLASS(CView)))
                    view = static_cast<CView*>(pane);
                else if (!pane || !pane->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
                    pending.push_back(child);
            }
        }
        // Chosen silently, since the view gets its OnActivateView call below, after the initial
        // update.
        if (view)
            SetActiveView(view, FALSE);
    }
    SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    if (makeVisible) {
        if (view)
            view->OnActivateView(TRUE, view, view);
        ActivateFrame();
    }
    if (doc)
        OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::ActivateFrame(int showCommand)
{
    // -1 stands for no particular request and shows the window normally.
    ShowWindow(showCommand == -1 ? SW_SHOW : showCommand);
    BringWindowToTop();
}

void CFrameWnd::OnUpdateFrameTitle(BOOL addToTitle)
{
    if (!(GetStyle() & FWS_ADDTOTITLE))
        return;
    CDocument* doc = GetActiveDocument();
    CString title = m_strTitle;
    if (addToTitle && doc) {
        CString docTitle = doc->GetTitle();
        if (m_nWindow > 0)
            docTitle.AppendFormat(":%d", m_nWindow);
        // With the title "Editor", the document "Notes" and window number 2, this gives "Editor -
        // Notes:2", or "Notes:2 - Editor" with FWS_PREFIXTITLE. A window number of 0 adds no
        // suffix.
        title = (GetStyle() & FWS_PREFIXTITLE) ? docTitle + " - " + m_strTitle : m_strTitle + " - " + docTitle;
    }
    CString now;
    GetWindowText(now);
    // This runs at every idle update, so the text is set only when it differs.
    if (now != title)
        SetWindowText(title);
}

void CFrameWnd::SetMessageText(LPCSTR text)
{
    if (CControlBar* bar = GetControlBar(AFX_IDW_STATUS_BAR))
        if (auto* status = dynamic_cast<CStatusBar*>(bar))
            status->SetPaneText(0, text);
}

void CFrameWnd::SetMessageText(UINT id)
{
    CString text;
    if (!text.LoadString(id))
        text.Empty();
    // Text after the newline is the tooltip: "Open a file\nOpen" shows "Open a file". An id
    // without a string clears the pane.
    int tip = text.Find('\n');
    SetMessageText(tip < 0 ? text : text.Left(tip));
}

LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam)
{
    // A text pointer takes precedence; the string id in wParam is used only without one.
    if (lParam != 0)
        SetMessageText(reinterpret_cast<LPCSTR>(lParam));
    else
        SetMessageText(static_cast<UINT>(wParam));
    return 0;
}

CControlBar* CFrameWnd::GetControlBar(UINT id)
{
    CWnd* bar = GetDlgItem(static_cast<int>(id));
    return bar ? dynamic_cast<CControlBar*>(bar) : nullptr;
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* cmdUI)
{
    // The command id doubles as the bar's control id, so one handler can serve the menu items of
    // several bars.
    CControlBar* bar = GetControlBar(cmdUI->m_nID);
    cmdUI->Enable(bar != nullptr);
    cmdUI->SetCheck(bar && bar->IsWindowVisible());
}

CMenu* CFrameWnd::GetMenu() const
{
    // The default applies only until the afx_menu property is set. A stored zero is still a valid
    // property, so after SetMenu(nullptr) this returns null and does not fall back to the default.
    HMENU shown = m_hMenuDefault;
    if (QMainWindow* window = MainWindowOf(this))
        if (QVariant v = window->property("afx_menu"); v.isValid())
            shown = reinterpret_cast<HMENU>(static_cast<uintptr_t>(v.toULongLong()));
    return shown ? CMenu::FromHandle(shown) : nullptr;
}

BOOL CFrameWnd::SetMenu(CMenu* menu)
{
    QMainWindow* window = MainWindowOf(this);
    if (window == nullptr)
        return FALSE;
    window->setProperty("afx_menu",
                        QVariant::fromValue<qulonglong>(reinterpret_cast<uintptr_t>(menu ? menu->m_hMenu : nullptr)));
    RefreshMenuBar();
    return TRUE;
}

// Rebuilds the whole bar from the menu model. It must be called again after another menu is
// chosen, as SetMenu and OnUpdateFrameMenu do.
void CFrameWnd::RefreshMenuBar()
{
    QMainWindow* window = MainWindowOf(this);
    CMenu* menu = GetMenu();
    if (window == nullptr || menu == nullptr)
        return;
    QMenuBar* bar = window->menuBar();
    bar->clear();
    HWND self = m_hWnd;
    // Posted, so the command runs after Qt has finished with the menu signal; a handler may close
    // the frame or rebuild this bar. The lambdas hold the handle, not the frame, because the frame
    // may be gone by then.
    auto onCommand = [self](UINT id) { ::PostMessageA(self, WM_COMMAND, MAKEWPARAM(id, 0), 0); };
    // Sent, not posted: the handlers must have updated the items before the popup is drawn.
    auto aboutToShow = [self](HMENU popup, int position) {
        ::SendMessageA(self, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MAKELPARAM(position, 0));
    };
    afx::MenuModel* model = afx::FindMenu(menu->m_hMenu);
    if (model == nullptr)
        return;
    for (size_t i = 0; i < model->items.size(); ++i) {
        const afx::MenuItem& item = model->items[i];
        // An item without a popup sits directly on the bar and acts as a button for its command.
        if (item.popup == nullptr) {
            QAction* action = bar->addAction(afx::ToQt(item.text.str()));
            UINT id = item.id;
            QObject::connect(action, &QAction::triggered, bar, [onCommand, id] { onCommand(id); });
            continue;
        }
        auto* sub = new afx::OwnedMenu(afx::ToQt(item.text.str()), bar);
        bar->addMenu(sub);
        HMENU popup = item.popup;
        int position = static_cast<int>(i);
        // The frame's handlers run first and may add, remove or disable items; the refill then
        // shows the result. Filling before the message would show the state from the last opening.
        QObject::connect(sub, &QMenu::aboutToShow, sub, [=] {
            aboutToShow(popup, position);
            afx::FillQMenu(sub, popup, onCommand, aboutToShow, self);
        });
        QObject::connect(sub, &QMenu::aboutToHide, sub, [self, popup] { afx::SendUninitMenuPopup(self, popup); });
        // Filled once now as well, so the popup is not empty before its first opening.
        afx::FillQMenu(sub, popup, onCommand, aboutToShow, self);
    }
}

void CFrameWnd::OnInitMenuPopup(CMenu* popup, UINT, BOOL sysMenu)
{
    // The system menu is left alone, and with m_bAutoMenuEnable off no popup gets an update pass
    // here.
    if (sysMenu || !m_bAutoMenuEnable)
        return;
    AfxUpdateMenu(popup, this, TRUE);
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM)
{
    // Layout requests are collected in this flag and carried out once at idle time.
    if (m_layoutPending)
        RecalcLayout();
    OnUpdateFrameTitle(TRUE);
    return 0;
}

void CFrameWnd::BeginModalState()
{
    // Calls nest: only the first one disables the frame. After two begins, the first end leaves it
    // disabled and the second enables it; an end without a begin is ignored.
    if (m_modalCount++ == 0)
        EnableWindow(FALSE);
}

void CFrameWnd::EndModalState()
{
    if (m_modalCount > 0 && --m_modalCount == 0)
        EnableWindow(TRUE);
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // Stays in place for the whole routing, so any handler reached from here can ask
    // AfxGetRoutingFrame for this frame.
    PushRoutingFrame push(this);
    // The first taker wins: the active view, then this frame, then the application.
    if (CView* view = GetActiveView(); view && view->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CFrameWnd::PreTranslateMessage(MSG* msg)
{
    // A table made at run time (a user's own shortcuts) replaces the
    // frame's resource.
    if (m_hAccelTable)
        return ::TranslateAcceleratorA(m_hWnd, m_hAccelTable, msg) != 0;
    if (m_accelerators)
        if (WORD command = afx::MatchAccelerator(*m_accelerators, *msg)) {
            // The 1 in the high word marks the command as coming from an accelerator, as Windows
            // does. A result of 0 from the match means that no entry fitted.
            SendMessage(WM_COMMAND, MAKEWPARAM(command, 1), 0);
            return TRUE;
        }
    return FALSE;
}

void CFrameWnd::OnClose()
{
    CWinApp* app = AfxGetApp();
    CDocument* doc = GetActiveDocument();
    // The document can refuse, for example when the user cancels saving; the frame then stays as
    // it is.
    if (doc && !doc->CanCloseFrame(this))
        return;
    if (app && app->m_pMainWnd == this) {
        // Closing the main window ends the program, so all documents are asked before any is
        // closed. A refusal leaves everything open.
        if (!app->SaveAllModified())
            return;
        app->CloseAllDocuments(FALSE);
        DestroyWindow();
        return;
    }
    if (doc && doc->m_bAutoDelete) {
        // The document's last frame closes the document.
        int frames = 0;
        POSITION pos = doc->GetFirstViewPosition();
        // Counts the document's views that live in other frames. Two splitter panes in this frame
        // count as 0, so the frame is still the last one; a view in a second window gives 1, and
        // only this frame is destroyed.
        while (pos)
            if (CView* view = doc->GetNextView(pos); view->GetParentFrame() != this)
                ++frames;
        if (frames == 0) {
            // Closing the document takes its remaining frame with it, so DestroyWindow must not be
            // called again on an object that may be deleted.
            doc->OnCloseDocument();
            return;
        }
    }
    DestroyWindow();
}

void CFrameWnd::OnDestroy()
{
    // Cleared first, so nothing that runs during the rest of the teardown is routed to a view
    // about to disappear.
    m_pViewActive = nullptr;
    Default();
}

void CFrameWnd::PostNcDestroy()
{
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        // The application must not keep a pointer to the deleted frame, and losing the main window
        // ends the message loop. The deletion comes last because no member may be used after it.
        app->m_pMainWnd = nullptr;
        PostQuitMessage(0);
    }
    delete this;
}

// --- MDI frame -----------------------------------------------------------------

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT cs, CCreateContext*) { return CreateClient(cs, nullptr); }

BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCT, CMenu*)
{
    // The client carries the first pane's id, so code looking for the frame's main pane finds it
    // where a plain frame has its view.
    m_hWndMDIClient = ::CreateWindowExA(
        WS_EX_CLIENTEDGE, "MDIClient", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0, m_hWnd,
        reinterpret_cast<HMENU>(static_cast<uintptr_t>(AFX_IDW_PANE_FIRST)), nullptr, nullptr);
    return m_hWndMDIClient != nullptr;
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* maximized) const
{
    auto active = reinterpret_cast<HWND>(::SendMessageA(m_hWndMDIClient, WM_MDIGETACTIVE, 0, 0));
    CWnd* wnd = FromHandlePermanent(active);
    auto* child = wnd ? dynamic_cast<CMDIChildWnd*>(wnd) : nullptr;
    // The pointer is optional. Without an active child the result is FALSE.
    if (maximized)
        *maximized = child && child->IsZoomed();
    return child;
}

void CMDIFrameWnd::MDIActivate(CWnd* child)
{
    ::SendMessageA(m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child ? child->m_hWnd : nullptr), 0);
}

void CMDIFrameWnd::MDICascade()
{
    if (CWnd* client = FromHandlePermanent(m_hWndMDIClient))
        if (auto* area = qobject_cast<QMdiArea*>(client->GetWidget()))
            area->cascadeSubWindows();
}

void CMDIFrameWnd::MDITile(int how)
{
    CWnd* client = FromHandlePermanent(m_hWndMDIClient);
    auto* area = client ? qobject_cast<QMdiArea*>(client->GetWidget()) : nullptr;
    if (area == nullptr)
        return;
    QList<QMdiSubWindow*> windows;
    // Hidden and minimised windows keep their places and do not count towards the division of the
    // space.
    for (QMdiSubWindow* sub : area->subWindowList())
        if (sub->isVisible() && !sub->isMinimized())
            windows << sub;
    if (windows.isEmpty())
        return;
    // Horizontal tiling stacks the windows, vertical tiling puts them side by side.
    QRect space = area->viewport()->rect();
    int n = static_cast<int>(windows.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* sub = windows[i];
        // A maximised window has to return to its normal state first, or the new rectangle would
        // not show.
        if (sub->isMaximized())
            sub->showNormal();
        // The product is formed before the division, so rounding does not add up. Three windows in
        // a height of 500 start at 0, 166 and 333, each 166 high.
        if (how & MDITILE_HORIZONTAL)
            sub->setGeometry(0, space.height() * i / n, space.width(), space.height() / n);
        else
            sub->setGeometry(space.width() * i / n, 0, space.width() / n, space.height());
    }
}

void CMDIFrameWnd::MDINext()
{
    if (CWnd* client = FromHandlePermanent(m_hWndMDIClient))
        if (auto* area = qobject_cast<QMdiArea*>(client->GetWidget()))
            area->activateNextSubWindow();
}

void CMDIFrameWnd::OnWindowCascade() { MDICascade(); }
void CMDIFrameWnd::OnWindowTileHorz() { MDITile(MDITILE_HORIZONTAL); }
void CMDIFrameWnd::OnWindowTileVert() { MDITile(MDITILE_VERTICAL); }

CFrameWnd* CMDIFrameWnd::GetActiveFrame()
{
    CMDIChildWnd* child = MDIGetActive();
    // Falls back to the frame itself, so callers always get a frame even with no child open.
    return child ? static_cast<CFrameWnd*>(child) : this;
}

// Answers for this frame's own view only. The view of the active child is reached through
// GetActiveFrame.
CView* CMDIFrameWnd::GetActiveView() const { return CFrameWnd::GetActiveView(); }

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The child's route already runs through its view, the child and the application. The MDI
    // frame's own handlers therefore come into play only for commands that none of these took.
    if (CMDIChildWnd* child = MDIGetActive(); child && child->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// The child is asked here only for messages to windows outside it, such as a toolbar of the frame.
// The qualified call runs just the accelerator step of CFrameWnd and bypasses overrides in the
// child's class.
BOOL CMDIFrameWnd::PreTranslateMessage(MSG* msg)
{
    // The active child's accelerators come before the frame's.
    if (CMDIChildWnd* child = MDIGetActive();
        child && child->m_hWnd != msg->hwnd && !::IsChild(child->m_hWnd, msg->hwnd))
        if (child->CFrameWnd::PreTranslateMessage(msg))
            return TRUE;
    return CFrameWnd::PreTranslateMessage(msg);
}

void CMDIFrameWnd::OnUpdateFrameMenu(HMENU menuAlt)
{
    QMainWindow* window = MainWindowOf(this);
    if (window == nullptr)
        return;
    // A null menu means that no child supplies one, so the frame's own menu returns.
    HMENU wanted = menuAlt ? menuAlt : m_hMenuDefault;
    window->setProperty("afx_menu", QVariant::fromValue<qulonglong>(reinterpret_cast<uintptr_t>(wanted)));
    RefreshMenuBar();
}

void CMDIFrameWnd::OnUpdateFrameTitle(BOOL addToTitle)
{
    CString title = m_strTitle;
    // The child's caption is added only while it is maximised, when it has no title bar of its own
    // to show: "Editor - [Notes:2]".
    if (addToTitle)
        if (CMDIChildWnd* child = MDIGetActive(); child && child->IsZoomed()) {
            CString childTitle;
            child->GetWindowText(childTitle);
            title += " - [" + childTitle + "]";
        }
    CString now;
    GetWindowText(now);
    if (now != title)
        SetWindowText(title);
}

// --- MDI child -------------------------------------------------------------------

BOOL CMDIChildWnd::LoadFrame(UINT id, DWORD style, CWnd* parent, CCreateContext* context)
{
    // Without a parent the application's main window is used. Anything but an MDI frame with a
    // client fails here, before a window exists.
    auto* frame = dynamic_cast<CMDIFrameWnd*>(parent ? parent : AfxGetMainWnd());
    if (frame == nullptr || frame->m_hWndMDIClient == nullptr)
        return FALSE;
    m_nIDHelp = id;
    m_accelerators = AfxFindAccelerators(id);
    // The menu belongs to the document template and is shared by its children. The child only
    // remembers the handle and hands it to the MDI frame when activated.
    if (context && context->m_pNewDocTemplate)
        m_hMenuShared = context->m_pNewDocTemplate->m_hMenuShared;
    // The MDI client is the parent, so its PlaceChildWidget wraps the new widget in a sub-window.
    return CreateEx(0, AFX_FRAME_CLASS, nullptr, (style | WS_CHILD) & ~WS_VISIBLE, 0, 0, 0, 0, frame->m_hWndMDIClient,
                    nullptr, context);
}

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const
{
    // The direct parent is the MDI client; the frame is one level further up. Null is returned if
    // either is missing.
    CWnd* client = GetParent();
    CWnd* frame = client ? client->GetParent() : nullptr;
    return frame ? dynamic_cast<CMDIFrameWnd*>(frame) : nullptr;
}

void CMDIChildWnd::MDIActivate()
{
    if (CMDIFrameWnd* frame = GetMDIFrame())
        frame->MDIActivate(this);
}

void CMDIChildWnd::MDIDestroy() { DestroyWindow(); }

void CMDIChildWnd::MDIMaximize() { ShowWindow(SW_SHOWMAXIMIZED); }

void CMDIChildWnd::MDIRestore() { ShowWindow(SW_RESTORE); }

void CMDIChildWnd::ActivateFrame(int showCommand)
{
    // The child is shown first and then made active, so the sub-window is visible when the
    // activation messages arrive.
    CFrameWnd::ActivateFrame(showCommand);
    MDIActivate();
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL addToTitle)
{
    CDocument* doc = GetActiveDocument();
    CString title = m_strTitle;
    if (addToTitle && (GetStyle() & FWS_ADDTOTITLE) && doc) {
        // The document's title replaces the child's own text instead of being joined to it, with
        // the window number added as in "Notes:2".
        title = doc->GetTitle();
        if (m_nWindow > 0)
            title.AppendFormat(":%d", m_nWindow);
    }
    CString now;
    GetWindowText(now);
    if (now != title) {
        SetWindowText(title);
        // The visible caption belongs to the surrounding QMdiSubWindow, a different widget from
        // the child's, so it is set separately.
        if (QWidget* widget = GetWidget())
            if (QWidget* sub = widget->parentWidget())
                sub->setWindowTitle(afx::ToQt(title.str()));
    }
}

void CMDIChildWnd::OnDestroy()
{
    // The most recent of the other children becomes the active one.
    CMDIFrameWnd* frame = GetMDIFrame();
    // Activation moves on while this window still exists, so it receives its own deactivation.
    // Without siblings the next handle stays null, which leaves the client with no active child.
    if (frame && frame->MDIGetActive() == this) {
        HWND next = nullptr;
        for (HWND h = ::GetWindow(frame->m_hWndMDIClient, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT))
            if (h != m_hWnd)
                next = h;
        ::SendMessageA(frame->m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(next), 0);
    }
    // Must come after the change of activation: it clears the active view, which OnMDIActivate
    // still needs in order to tell that view.
    CFrameWnd::OnDestroy();
}

BOOL CMDIChildWnd::PreTranslateMessage(MSG* msg) { return CFrameWnd::PreTranslateMessage(msg); }

void CMDIChildWnd::OnMDIActivate(BOOL activate, CWnd*, CWnd*)
{
    CMDIFrameWnd* frame = GetMDIFrame();
    // The child's menu goes onto the frame before its view is told. A child without a shared menu
    // gets the frame's default.
    if (activate && frame)
        frame->OnUpdateFrameMenu(m_hMenuShared);
    if (CView* view = GetActiveView())
        view->OnActivateView(activate, activate ? view : nullptr, activate ? nullptr : view);
    // The client records the new active child before it sends these messages, so null here means
    // that no child takes over. Otherwise the menu is left for the next child to replace.
    if (!activate && frame && frame->MDIGetActive() == nullptr)
        frame->OnUpdateFrameMenu(nullptr);
}

namespace afx {

// Ties the class name used in CreateClient to MakeClient, so this has to run before the first MDI
// frame is created.
void RegisterFrameKinds() { RegisterKind({"MDIClient", nullptr, nullptr, &MakeClient}); }

} // namespace afx
