// A frame's docking: control bars whose widget is a QDockWidget dock at the
// sides of the frame's QMainWindow and float as tool windows; tool bars dock
// in the tool-bar areas. A bar's style words follow where it is, also when
// the user moves it, so the frame's calls and the bar agree.
#include "frame_docking.h"

#include "window_table.h"

#include <QDockWidget>
#include <QEvent>
#include <QMainWindow>
#include <QPointer>
#include <QToolBar>
#include <QVBoxLayout>
#include <mfc/frame.h>

namespace afx {

namespace {

// Sides are tested in the order top, bottom, left, right, so a style with several of them gives
// the first: CBRS_ALIGN_ANY gives the top. A style with none gives NoDockWidgetArea, which callers
// test for.
Qt::DockWidgetArea AreaOfAlign(DWORD style)
{
    if (style & CBRS_ALIGN_TOP)
        return Qt::TopDockWidgetArea;
    if (style & CBRS_ALIGN_BOTTOM)
        return Qt::BottomDockWidgetArea;
    if (style & CBRS_ALIGN_LEFT)
        return Qt::LeftDockWidgetArea;
    if (style & CBRS_ALIGN_RIGHT)
        return Qt::RightDockWidgetArea;
    return Qt::NoDockWidgetArea;
}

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

// Unlike AreaOfAlign, this keeps every side of the style: CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT gives
// both the left and right areas. The result is empty when no side is set, so masking any area with
// it gives zero.
Qt::DockWidgetAreas AreasOfAlign(DWORD style)
{
    Qt::DockWidgetAreas areas;
    for (DWORD side : {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT})
        if (style & side)
            areas |= AreaOfAlign(side);
    return areas;
}

// Rewrites only the place bits of the bar's style and keeps the rest. A floating top bar with
// CBRS_TOOLTIPS that docks at the left ends with CBRS_ALIGN_LEFT | CBRS_TOOLTIPS. The bar is
// looked up by handle at each call, so a handle that no longer leads to a control bar changes
// nothing.
void SetBarPlace(HWND bar, DWORD align, bool floating)
{
    auto* wnd = dynamic_cast<CControlBar*>(CWnd::FromHandlePermanent(bar));
    if (wnd == nullptr)
        return;
    DWORD style = wnd->GetBarStyle() & ~(CBRS_ALIGN_ANY | CBRS_FLOATING);
    wnd->SetBarStyle(style | align | (floating ? CBRS_FLOATING : 0));
}

// A tool bar floats in a small tool window of the frame's that follows the
// bar: hidden and shown with it, gone when the bar docks again.
constexpr const char* kFloatingHolder = "afx_floating_toolbar";

// The main window is the parent and so owns the holder, while the layout makes the tool bar a
// child of the holder. The tool bar must therefore be moved to another parent before the holder is
// deleted, or it would be deleted with it.
class FloatingHolder : public QWidget {
public:
    FloatingHolder(QMainWindow* window, QToolBar* tools) : QWidget(window, Qt::Tool), m_tools(tools)
    {
        setObjectName(kFloatingHolder);
        setWindowTitle(tools->windowTitle());
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(tools);
        tools->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The ToParent events tell of the tool bar's own hiding and showing even while the holder
        // is hidden. A plain Show event would not come then, and the holder could not be brought
        // back by showing the bar.
        if (watched == m_tools && event->type() == QEvent::HideToParent)
            hide();
        else if (watched == m_tools && event->type() == QEvent::ShowToParent)
            show();
        // The event is only watched, so the tool bar still handles it itself.
        return false;
    }

private:
    QPointer<QToolBar> m_tools;
};

// A holder is known by its object name: the class has no Q_OBJECT, so qobject_cast can't find it.
// The name must stay reserved for FloatingHolder, since the static_cast relies on it.
FloatingHolder* HolderOf(QToolBar* tools)
{
    QWidget* parent = tools ? tools->parentWidget() : nullptr;
    return parent && parent->objectName() == kFloatingHolder ? static_cast<FloatingHolder*>(parent) : nullptr;
}

} // namespace

QDockWidget* DockWidgetOf(const CControlBar* bar)
{
    return bar ? qobject_cast<QDockWidget*>(bar->GetWidget()) : nullptr;
}

Qt::DockWidgetArea AreaOfDockBar(UINT dockBarId)
{
    switch (dockBarId) {
    case AFX_IDW_DOCKBAR_TOP: return Qt::TopDockWidgetArea;
    case AFX_IDW_DOCKBAR_LEFT: return Qt::LeftDockWidgetArea;
    case AFX_IDW_DOCKBAR_RIGHT: return Qt::RightDockWidgetArea;
    case AFX_IDW_DOCKBAR_BOTTOM: return Qt::BottomDockWidgetArea;
    default: return Qt::NoDockWidgetArea;
    }
}

// A style without a side docks at the top. Both connections have the dock widget as their context
// and end with it, and they carry the bar's handle rather than a pointer to the bar.
void PlaceDockWidget(QMainWindow* window, QDockWidget* dock, HWND bar, DWORD style)
{
    Qt::DockWidgetArea area = AreaOfAlign(style);
    window->addDockWidget(area == Qt::NoDockWidgetArea ? Qt::TopDockWidgetArea : area, dock);
    // The main window shows its dock widgets with itself; a bar made hidden
    // stays hidden until it is shown.
    if (!(style & WS_VISIBLE))
        dock->hide();
    QObject::connect(dock, &QDockWidget::dockLocationChanged, dock, [bar, dock](Qt::DockWidgetArea where) {
        // A floating dock widget has no side to record; its style is left to the topLevelChanged
        // handler below.
        if (!dock->isFloating())
            SetBarPlace(bar, AlignOfArea(where), false);
    });
    QObject::connect(dock, &QDockWidget::topLevelChanged, dock, [bar, window, dock](bool floating) {
        SetBarPlace(bar, floating ? 0 : AlignOfArea(window->dockWidgetArea(dock)), floating);
    });
}

} // namespace afx

void CFrameWnd::EnableDocking(DWORD dockStyle)
{
    // Only the side bits and CBRS_FLOAT_MULTI are kept. DockControlBar later takes the sides that
    // both this and the bar's own style allow.
    m_dwDockStyle = dockStyle & (CBRS_ALIGN_ANY | CBRS_FLOAT_MULTI);
    if (auto* window = qobject_cast<QMainWindow*>(GetWidget()))
        window->setDockOptions(window->dockOptions() | QMainWindow::AllowNestedDocks);
}

// Docks at the side named by the dock bar id, or with id 0 at the bar's own side. A named side
// must be allowed by both frame and bar, otherwise nothing changes; only with id 0 is another side
// tried. An unknown id maps to no area and ends the same way.
void CFrameWnd::DockControlBar(CControlBar* bar, UINT dockBarId, LPCRECT rect)
{
    auto* window = qobject_cast<QMainWindow*>(GetWidget());
    if (window == nullptr || bar == nullptr)
        return;
    Qt::DockWidgetArea area =
        dockBarId == 0 ? afx::AreaOfAlign(bar->GetBarStyle() & CBRS_ALIGN_ANY) : afx::AreaOfDockBar(dockBarId);
    const DWORD allowed = m_dwDockStyle & bar->m_dwDockStyle;
    if (dockBarId != 0 && !(afx::AreasOfAlign(allowed) & area))
        return;
    if (area == Qt::NoDockWidgetArea || !(afx::AreasOfAlign(allowed) & area)) {
        // The bar's own side is closed to it: the first side both allow.
        area = Qt::NoDockWidgetArea;
        for (DWORD side : {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT})
            if (allowed & side) {
                area = afx::AreaOfAlign(side);
                break;
            }
        if (area == Qt::NoDockWidgetArea)
            return;
    }
    // At the top or bottom only the height of a dock can be chosen, at the left or right only the
    // width. A rectangle 200 wide and 80 high thus gives a height of 80 at the top and a width of
    // 200 at the left.
    const bool across = area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea;
    if (QDockWidget* dock = afx::DockWidgetOf(bar)) {
        dock->setAllowedAreas(afx::AreasOfAlign(allowed));
        dock->setFloating(false);
        window->addDockWidget(area, dock);
        if (rect) {
            const CRect r(*rect);
            window->resizeDocks({dock}, {across ? r.Height() : r.Width()}, across ? Qt::Vertical : Qt::Horizontal);
        }
    } else if (auto* tools = qobject_cast<QToolBar*>(bar->GetWidget())) {
        // The holder has to be found before addToolBar gives the tool bar a new parent, after
        // which HolderOf would return null. The hidden state is read here too, because a change of
        // parent can alter it.
        afx::FloatingHolder* holder = afx::HolderOf(tools);
        const bool shown = holder ? !tools->isHidden() : true;
        // The casts by way of int work because Qt gives the tool-bar areas and the dock-widget
        // areas the same values for the four sides.
        tools->setAllowedAreas(Qt::ToolBarAreas(static_cast<int>(afx::AreasOfAlign(allowed))));
        window->addToolBar(static_cast<Qt::ToolBarArea>(static_cast<int>(area)), tools);
        if (holder) {
            // Undoes the setMovable(false) of FloatControlBar.
            tools->setMovable(true);
            tools->setVisible(shown);
            // By now the tool bar belongs to the main window, so it outlives the holder. Deletion
            // waits for the event loop.
            holder->deleteLater();
        }
    } else {
        return;
    }
    // Written last, so the style ends at the chosen area whatever the dock widget's signals wrote
    // on the way.
    afx::SetBarPlace(bar->m_hWnd, afx::AlignOfArea(area), false);
}

// The point goes straight to the move of a top-level window, so it is a screen position. A tool
// bar that already floats keeps its holder and is only turned, resized and moved. A null bar fails
// both tests and returns.
void CFrameWnd::FloatControlBar(CControlBar* bar, CPoint point, DWORD style)
{
    if (QDockWidget* dock = afx::DockWidgetOf(bar)) {
        dock->setFloating(true);
        dock->move(point.x, point.y);
    } else if (auto* tools = bar ? qobject_cast<QToolBar*>(bar->GetWidget()) : nullptr) {
        auto* window = qobject_cast<QMainWindow*>(GetWidget());
        if (window == nullptr)
            return;
        QWidget* holder = afx::HolderOf(tools);
        if (holder == nullptr) {
            // Read before removeToolBar, which hides the tool bar.
            const bool shown = !tools->isHidden();
            window->removeToolBar(tools);
            holder = new afx::FloatingHolder(window, tools);
            tools->setMovable(false);
            tools->setVisible(shown);
            holder->setVisible(shown);
        }
        // A bar aligned to a side floats standing, as it would dock there.
        tools->setOrientation((style & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)) &&
                                      !(style & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM))
                                  ? Qt::Vertical
                                  : Qt::Horizontal);
        holder->adjustSize();
        holder->move(point.x, point.y);
    } else {
        return;
    }
    // Floating a docked dock widget makes the topLevelChanged handler clear the side bits. This
    // later call puts the requested ones back, so a bar floated with CBRS_ALIGN_LEFT keeps that
    // side.
    afx::SetBarPlace(bar->m_hWnd, style & CBRS_ALIGN_ANY, true);
}

void CFrameWnd::ShowControlBar(CControlBar* bar, BOOL show, BOOL delay)
{
    if (bar == nullptr)
        return;
    // A delayed change is only noted on the bar, and takes effect when RecalcLayout runs.
    if (delay) {
        bar->DelayShow(show);
        m_layoutPending = TRUE;
    } else {
        bar->ShowWindow(show ? SW_SHOW : SW_HIDE);
    }
}

void CFrameWnd::RecalcLayout(BOOL)
{
    // Cleared before the loop, so a delayed request made while the bars are being shown stays
    // pending for the next layout.
    m_layoutPending = FALSE;
    for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT))
        if (auto* bar = dynamic_cast<CControlBar*>(child))
            bar->ApplyDelayedShow();
}
