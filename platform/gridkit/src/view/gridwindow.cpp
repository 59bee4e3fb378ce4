// The grid core's side of its window: which window it is, how its repaint
// requests reach the widget, and drawing into a device context.
#include "gridwidget.h"

#include <gridkit/view/paint.h>
#include <mfc/gdi.h>

CWnd* CGXGridCore::GridWnd() { return m_pGridWnd ? m_pGridWnd : dynamic_cast<CWnd*>(this); }

void CGXGridCore::OnRedrawRequested(UINT flags)
{
    if (gxview::GridWidget* widget = gxview::WidgetOf(*this))
        widget->RequestRepaint(flags);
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
    GXPaintGrid(*this, *dc, clip, widget ? widget->Faults() : own);
}
