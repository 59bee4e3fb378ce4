/*
 * Presents a QDockWidget as a control bar of the frame and turns what Qt does with the dock into
 * the bar's own hooks. Qt's signals for floating and docking meet in NotePlace, which translates
 * the dock's position into CBRS flags and passes changes to OnBarStyleChange, and from there to
 * OnBarDock or OnBarFloat. Closing and the context menu ask QueryHide before the frame hides the
 * bar. Child windows are placed in the layout of an inner client widget, whose margins follow the
 * borders.
 */
#include <toolkit/control_bar.h>

#include "qt_text.h"

#include <QCloseEvent>
#include <QDockWidget>
#include <QMainWindow>
#include <QVBoxLayout>
#include <mfc/frame.h>
#include <mfc/resource.h>
#include <algorithm>
#include <utility>

IMPLEMENT_DYNAMIC(SECControlBar, CControlBar)

BEGIN_MESSAGE_MAP(SECControlBar, CControlBar)
ON_WM_CONTEXTMENU()
ON_WM_CLOSE()
END_MESSAGE_MAP()

namespace {

// The constant exists for its initialiser, which registers the texts that OnContextMenu later
// loads by id.
const bool registered = [] {
    AfxRegisterStrings(LANG_ENGLISH_US,
                       {{ID_CONTROLBAR_HIDE, "&Hide"}, {ID_CONTROLBAR_ALLOWDOCKING, "&Allow Docking"}});
    AfxRegisterStrings(LANG_HUNGARIAN_HU,
                       {{ID_CONTROLBAR_HIDE, "&Elrejtés"}, {ID_CONTROLBAR_ALLOWDOCKING, "&Dokkolás engedélyezése"}});
    return true;
}();

DWORD AlignOfArea(Qt::DockWidgetArea area)
{
    switch (area) {
    case Qt::TopDockWidgetArea: return CBRS_ALIGN_TOP;
    case Qt::BottomDockWidgetArea: return CBRS_ALIGN_BOTTOM;
    case Qt::LeftDockWidgetArea: return CBRS_ALIGN_LEFT;
    case Qt::RightDockWidgetArea: return CBRS_ALIGN_RIGHT;
    default: return 0;
    }
}

UINT DockBarOfAlign(DWORD align)
{
    if (align & CBRS_ALIGN_TOP)
        return AFX_IDW_DOCKBAR_TOP;
    if (align & CBRS_ALIGN_LEFT)
        return AFX_IDW_DOCKBAR_LEFT;
    if (align & CBRS_ALIGN_RIGHT)
        return AFX_IDW_DOCKBAR_RIGHT;
    if (align & CBRS_ALIGN_BOTTOM)
        return AFX_IDW_DOCKBAR_BOTTOM;
    // Zero means no dock bar, and OnBarStyleChange then reports no docking.
    return 0;
}

// A docked bar's close button closes its dock widget without asking the
// window (only windows get WM_CLOSE from the layer); the bar asks here.
class CloseAsker : public QObject {
public:
    CloseAsker(HWND bar, QObject* parent) : QObject(parent), m_bar(bar) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A floating dock is a window of its own and gets WM_CLOSE by the usual way, so its event
        // passes through untouched.
        if (event->type() != QEvent::Close || static_cast<QWidget*>(watched)->isWindow())
            return false;
        // Ignoring the event and returning true keeps Qt from closing the dock; whether it
        // disappears is now up to OnClose, which can refuse.
        event->ignore();
        SendMessageA(m_bar, WM_CLOSE, 0, 0);
        return true;
    }

private:
    HWND m_bar;
};

} // namespace

SECControlBar::SECControlBar() = default;

SECControlBar::~SECControlBar()
{
    // The widget may outlive this part of the object as the window goes.
    for (const QMetaObject::Connection& connection : m_connections)
        QObject::disconnect(connection);
}

BOOL SECControlBar::Create(CWnd* parent, LPCSTR title, DWORD style, DWORD exStyle, UINT id)
{
    m_dwStyle = style;
    m_dwExStyle = exStyle;
    // No place is known yet, so the first real area or floating state that NotePlace sees counts
    // as a change.
    m_dwPlace = 0;
    m_nDockedExtent = 0;
    if (!CWnd::CreateEx(0, nullptr, title, style | WS_CHILD, 0, 0, 0, 0, parent ? parent->m_hWnd : nullptr,
                        reinterpret_cast<HMENU>(static_cast<uintptr_t>(id))))
        return FALSE;
    ApplyExStyle();
    // The filter is a child of the dock and goes with it.
    if (auto* dock = qobject_cast<QDockWidget*>(GetWidget()))
        dock->installEventFilter(new CloseAsker(m_hWnd, dock));
    return TRUE;
}

void SECControlBar::SetExBarStyle(DWORD exStyle)
{
    m_dwExStyle = exStyle;
    ApplyExStyle();
}

// A plain bar has no items to update; a bar with buttons overrides this.
void SECControlBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {}

QWidget* SECControlBar::CreateWidget(const CREATESTRUCT& cs, QWidget* parent)
{
    auto* dock = new QDockWidget(toolkit::ToQt(cs.lpszName ? cs.lpszName : ""), parent);
    // Bars are found again by their id (a saved layout names them so).
    dock->setObjectName(QStringLiteral("bar%1").arg(reinterpret_cast<uintptr_t>(cs.hMenu)));
    auto* client = new QWidget(dock);
    client->setLayout(new QVBoxLayout);
    client->layout()->setContentsMargins(0, 0, 0, 0);
    dock->setWidget(client);
    // The lambdas capture this while their context object is the dock, so Qt alone would keep them
    // connected for as long as the dock lives. The connections are stored so that the destructor
    // can cut them.
    m_connections.push_back(QObject::connect(dock, &QDockWidget::topLevelChanged, dock, [this] { NotePlace(); }));
    m_connections.push_back(QObject::connect(dock, &QDockWidget::dockLocationChanged, dock, [this] { NotePlace(); }));
    m_connections.push_back(
        QObject::connect(dock, &QDockWidget::visibilityChanged, dock, [this](bool shown) { OnBarShow(shown); }));
    return dock;
}

void SECControlBar::NotePlace()
{
    auto* dock = qobject_cast<QDockWidget*>(GetWidget());
    auto* window = dock ? qobject_cast<QMainWindow*>(dock->parentWidget()) : nullptr;
    if (window == nullptr)
        return;
    const DWORD place = dock->isFloating() ? CBRS_FLOATING : AlignOfArea(window->dockWidgetArea(dock));
    // One move can raise both topLevelChanged and dockLocationChanged; comparing with the last
    // place reports it once.
    if (place == m_dwPlace)
        return;
    // The new place is stored before the hook runs, so a nested call caused by the hook finds
    // nothing changed and returns.
    const DWORD old = std::exchange(m_dwPlace, place);
    OnBarStyleChange(old, place);
    if (place & CBRS_FLOATING) {
        const CSize size = CalcFloatingLayout();
        // An empty size leaves the dock as Qt made it, and an equal one needs no resize.
        if (size.cx > 0 && size.cy > 0 && QSize(size.cx, size.cy) != dock->size())
            dock->resize(size.cx, size.cy);
    }
}

CSize SECControlBar::CalcFixedLayout(BOOL, BOOL horz)
{
    CSize size;
    if (QWidget* widget = GetWidget())
        size = CSize(widget->width(), widget->height());
    // A docked extent replaces the size across the bar: a 300 by 40 widget with an extent of 60
    // gives 300 by 60 when horizontal and 60 by 40 when vertical.
    if (m_nDockedExtent > 0)
        (horz ? size.cy : size.cx) = m_nDockedExtent;
    return size;
}

CSize SECControlBar::CalcDynamicLayout(int length, DWORD mode)
{
    // A negative length only asks for the size and leaves the remembered length as it is. The
    // length does not enter the result here; an override may use it.
    if (length >= 0)
        m_nLastLength = length;
    return CalcFixedLayout((mode & LM_STRETCH) != 0, (mode & LM_HORZ) != 0);
}

CSize SECControlBar::CalcFloatingLayout() { return CalcDynamicLayout(m_nLastLength, LM_HORZ | LM_MRUWIDTH); }

// Going from floating to floating is not reported again, while each docked place handed in calls
// OnBarDock, so a move from the top to the left side is reported too.
void SECControlBar::OnBarStyleChange(DWORD oldStyle, DWORD newStyle)
{
    if (newStyle & CBRS_FLOATING) {
        if (!(oldStyle & CBRS_FLOATING))
            OnBarFloat();
    } else if (UINT dockBar = DockBarOfAlign(newStyle)) {
        OnBarDock(dockBar);
    }
}

void SECControlBar::OnBarDock(UINT) {}

void SECControlBar::OnBarFloat() {}

void SECControlBar::OnBarShow(BOOL) {}

BOOL SECControlBar::QueryFloat() { return TRUE; }

BOOL SECControlBar::QueryHide() { return TRUE; }

void SECControlBar::CalcInsideRect(CRect& rect, BOOL) const
{
    rect.left += m_borders.left;
    rect.top += m_borders.top;
    rect.right -= m_borders.right;
    rect.bottom -= m_borders.bottom;
    // Borders wider than the rectangle collapse it instead of turning it over: from 0 to 10 with
    // borders of 8 on both sides, left becomes 8 and right 2, which is then raised to 8.
    if (rect.right < rect.left)
        rect.right = rect.left;
    if (rect.bottom < rect.top)
        rect.bottom = rect.top;
}

void SECControlBar::SetBorders(int left, int top, int right, int bottom)
{
    // Negative borders count as 0. The same values go to the layout, so that CalcInsideRect and
    // the placed children agree.
    m_borders = CRect(std::max(0, left), std::max(0, top), std::max(0, right), std::max(0, bottom));
    if (QWidget* client = GetContainerWidget(); client && client->layout())
        client->layout()->setContentsMargins(m_borders.left, m_borders.top, m_borders.right, m_borders.bottom);
}

void SECControlBar::OnClose()
{
    // Closing a bar hides it; it is the frame's, to be shown again.
    if (!QueryHide())
        return;
    if (CFrameWnd* frame = GetParentFrame())
        frame->ShowControlBar(this, FALSE, FALSE);
    else
        ShowWindow(SW_HIDE);
}

QWidget* SECControlBar::GetContainerWidget() const
{
    auto* dock = qobject_cast<QDockWidget*>(GetWidget());
    return dock ? dock->widget() : GetWidget();
}

void SECControlBar::PlaceChildWidget(HWND child, QWidget* widget, const CREATESTRUCT& cs)
{
    QWidget* client = GetContainerWidget();
    // Without a client layout there is nowhere to add the child, so the base class places it.
    if (client == nullptr || client->layout() == nullptr)
        return CControlBar::PlaceChildWidget(child, widget, cs);
    if (widget->parentWidget() != client)
        widget->setParent(client);
    client->layout()->addWidget(widget);
}

void SECControlBar::ApplyExStyle()
{
    auto* dock = qobject_cast<QDockWidget*>(GetWidget());
    if (dock == nullptr)
        return;
    QDockWidget::DockWidgetFeatures features;
    if (m_dwExStyle & CBRS_EX_CLOSEBUTTON)
        features |= QDockWidget::DockWidgetClosable;
    // QueryFloat is asked when the style is applied, so a changed answer reaches the dock only
    // through another call of SetExBarStyle.
    if ((m_dwExStyle & CBRS_EX_FLOATABLE) && QueryFloat())
        features |= QDockWidget::DockWidgetFloatable;
    if (m_dwExStyle & CBRS_EX_MOVABLE)
        features |= QDockWidget::DockWidgetMovable;
    dock->setFeatures(features);
    if (m_dwExStyle & CBRS_EX_GRIPPER) {
        if (QWidget* empty = dock->titleBarWidget()) {
            // Passing null brings back Qt's own title bar but does not delete the widget that
            // replaced it, so that is done here.
            dock->setTitleBarWidget(nullptr);
            delete empty;
        }
    } else if (dock->titleBarWidget() == nullptr) {
        // An empty widget in place of the title hides the gripper. The check above keeps repeated
        // calls from making another one.
        dock->setTitleBarWidget(new QWidget(dock));
    }
}

void SECControlBar::OnExtendContextMenu(CMenu*) {}

void SECControlBar::OnContextMenu(CWnd*, CPoint point)
{
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    if (m_dwExStyle & CBRS_EX_STDCONTEXTMENU) {
        CString hide, allowDocking;
        hide.LoadString(ID_CONTROLBAR_HIDE);
        allowDocking.LoadString(ID_CONTROLBAR_ALLOWDOCKING);
        menu.AppendMenu(MF_STRING, ID_CONTROLBAR_HIDE, hide);
        menu.AppendMenu(MF_STRING | (IsFloating() ? 0 : MF_CHECKED), ID_CONTROLBAR_ALLOWDOCKING, allowDocking);
    }
    // The hook runs after the standard entries, and before the count is tested, so a bar without
    // the standard menu can still show entries of its own.
    OnExtendContextMenu(&menu);
    CFrameWnd* frame = GetParentFrame();
    if (menu.GetMenuItemCount() == 0 || frame == nullptr)
        return;
    // TPM_RETURNCMD hands the choice back instead of sending it; 0 means that nothing was chosen.
    const UINT command = static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD, point.x, point.y, this));
    if (command == ID_CONTROLBAR_HIDE) {
        if (QueryHide())
            frame->ShowControlBar(this, FALSE, FALSE);
    } else if (command == ID_CONTROLBAR_ALLOWDOCKING) {
        if (IsFloating()) {
            frame->DockControlBar(this);
        } else if (QueryFloat()) {
            CRect r;
            GetWindowRect(&r);
            // The bar floats at the screen position it had while docked, so it does not jump away.
            frame->FloatControlBar(this, r.TopLeft(), GetBarStyle() & CBRS_ALIGN_ANY);
        }
    } else if (command != 0) {
        // Entries added by OnExtendContextMenu reach the frame as ordinary commands.
        frame->SendMessage(WM_COMMAND, MAKEWPARAM(command, 0), 0);
    }
}
