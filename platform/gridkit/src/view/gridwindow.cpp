// The grid core's side of its window: which window it is, how its repaint
// requests reach the widget, and drawing into a device context.
#include "gridwidget.h"

#include <QApplication>
#include <win32/time.h>
#include <QCursor>
#include <gridkit/view/paint.h>
#include <mfc/gdi.h>

// Repaint and scroll bar requests go to the widget found through GridWnd and are dropped when
// there is none. Wait cursor calls nest by depth, and unless the delay is zero, the work in
// between must call UpdateWaitCursor for the cursor to appear.
CWnd* CGXGridCore::GridWnd() { return m_pGridWnd ? m_pGridWnd : dynamic_cast<CWnd*>(this); }

void CGXGridCore::OnRedrawRequested(UINT flags)
{
    if (gxview::GridWidget* widget = gxview::WidgetOf(*this))
        widget->RequestRepaint(flags);
}

namespace {

DWORD g_waitDelay = 1500;

} // namespace

void CGXGridCore::SetWaitCursorDelay(DWORD milliseconds) { g_waitDelay = milliseconds; }

DWORD CGXGridCore::GetWaitCursorDelay() { return g_waitDelay; }

void CGXGridCore::BeginWaitCursor()
{
    if (m_nWaitDepth++ == 0) {
        m_waitStart = GetTickCount64();
        UpdateWaitCursor();
    }
}

void CGXGridCore::UpdateWaitCursor()
{
    // At the default delay, 1499 ms shows nothing and 1500 does. m_bWaitShown limits a wait to one
    // override on Qt's stack, matching the single restore in EndWaitCursor.
    if (m_nWaitDepth == 0 || m_bWaitShown || GetTickCount64() - m_waitStart < g_waitDelay)
        return;
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    m_bWaitShown = TRUE;
}

void CGXGridCore::EndWaitCursor()
{
    // An unmatched end returns before the decrement, so the depth stays at zero.
    if (m_nWaitDepth == 0 || --m_nWaitDepth > 0)
        return;
    if (m_bWaitShown)
        QApplication::restoreOverrideCursor();
    m_bWaitShown = FALSE;
}

void CGXGridCore::UpdateScrollbars(BOOL)
{
    if (gxview::GridWidget* widget = gxview::WidgetOf(*this))
        widget->SyncScrollBars();
}

void CGXGridCore::OnGridDraw(CDC* dc)
{
    CRect clip;
    dc->GetClipBox(&clip);
    gxview::GridWidget* widget = gxview::WidgetOf(*this);
    CGXFaultReport own;
    // Without a widget, faults go to a report that lasts only for this call.
    GXPaintGrid(*this, *dc, clip, widget ? widget->Faults() : own);
}
