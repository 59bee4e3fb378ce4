/*
 * Gives the grid core first call on a window's messages and makes a new grid ready to draw. The
 * two free functions take the core apart from the window class, so the view runs through the same
 * code as this window. Initialization fills in controls and viewport size before it asks for a
 * redraw.
 */
#include "gridwidget.h"

#include <gridkit/view/gridwnd.h>
#include <gridkit/view/gxinit.h>
#include <gridkit/view/kitcontrols.h>

IMPLEMENT_DYNCREATE(CGXGridWnd, CWnd)

CGXGridWnd::CGXGridWnd() = default;

CGXGridWnd::~CGXGridWnd() { GXRemoveSelfCreatedWindow(this); }

BOOL CGXGridWnd::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // GXInit registers this class name, so it has to run first.
    return CWnd::Create(GX_GRIDWND_CLASS, "", style | WS_CHILD, rect, parent, id);
}

void CGXGridWnd::Initialize() { GXInitializeGrid(*this); }

CScrollBar* CGXGridWnd::GetScrollBarCtrl(int bar) const
{
    if (CScrollBar* shared = const_cast<CGXGridWnd*>(this)->GetSharedScrollBarCtrl(bar))
        return shared;
    return CWnd::GetScrollBarCtrl(bar);
}

LRESULT CGXGridWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return GXGridWindowProc(*this, *this, message, wParam, lParam,
                            [](CWnd& wnd, UINT m, WPARAM w, LPARAM l) { return wnd.CWnd::WindowProc(m, w, l); });
}

LRESULT GXGridWindowProc(CWnd& wnd, CGXGridCore& grid, UINT message, WPARAM wParam, LPARAM lParam,
                         LRESULT (*base)(CWnd&, UINT, WPARAM, LPARAM))
{
    LRESULT result = 0;
    gxview::GridWidget* widget = gxview::WidgetOf(grid);
    // Serves a grid that has no widget; it lasts for this one message.
    CGXFaultReport own;
    CGXFaultReport& faults = widget ? widget->Faults() : own;
    faults.Guard(grid, "handling a window message", [&] {
        if (!grid.OnGridWndProc(message, wParam, lParam, &result))
            result = base(wnd, message, wParam, lParam);
    });
    return result;
}

void GXInitializeGrid(CGXGridCore& grid)
{
    grid.OnGridInitialUpdate();
    // Comes after the initial update, so a control registered there under a kit identifier is
    // kept.
    GXRegisterKitControls(grid);
    if (gxview::GridWidget* widget = gxview::WidgetOf(grid)) {
        QWidget* viewport = widget->viewport();
        grid.SetViewportSize(CSize(viewport->width(), viewport->height()));
        widget->SyncScrollBars();
    }
    grid.Redraw(GX_INVALIDATE, FALSE);
}
