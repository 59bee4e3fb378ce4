#include "gridwidget.h"

#include "layout.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <climits>
#include <gridkit/view/gxdc.h>
#include <mfc/scroll.h>
#include <mfc/wnd.h>

namespace gxview {

namespace {

int ClampToInt(LONGLONG value) { return static_cast<int>(std::clamp<LONGLONG>(value, 0, INT_MAX)); }

// The scrolled bands of one axis that lie wholly in the viewport.
int WholeScrolledBands(const std::vector<Band>& bands, ROWCOL frozen, LONG limit)
{
    return static_cast<int>(std::count_if(
        bands.begin(), bands.end(), [&](const Band& band) { return band.index > frozen && band.end() <= limit; }));
}

} // namespace

GridWidget::GridWidget(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setFrameShape(QFrame::NoFrame);
}

CGXGridCore* GridWidget::Grid() const
{
    auto hwnd = reinterpret_cast<HWND>(static_cast<uintptr_t>(property("afx_hwnd").toULongLong()));
    CWnd* wnd = hwnd ? CWnd::FromHandlePermanent(hwnd) : nullptr;
    return dynamic_cast<CGXGridCore*>(wnd);
}

void GridWidget::RequestRepaint(UINT flags)
{
    if (flags & GX_UPDATENOW) {
        Flush(true);
        return;
    }
    if (m_posted)
        return;
    m_posted = true;
    QMetaObject::invokeMethod(
        this, [this] { Flush(false); }, Qt::QueuedConnection);
}

void GridWidget::Flush(bool now)
{
    m_posted = false;
    CGXGridCore* grid = Grid();
    if (!grid || m_flushing)
        return;
    m_flushing = true;
    BOOL flushed = m_faults.Guard(*grid, "repainting", [&] {
        SyncScrollBars();
        CGXDirtyRegion dirty = grid->TakeDirtyRegion();
        QRegion region;
        if (dirty.IsAll()) {
            region = viewport()->rect();
        } else if (!dirty.IsEmpty()) {
            GridLayout layout = GridLayout::Of(*grid);
            const std::vector<Band>& cols = layout.Cols();
            for (const auto& [row, span] : dirty.GetRows()) {
                const Band* band = layout.Row(row);
                if (!band)
                    continue;
                auto first =
                    std::find_if(cols.begin(), cols.end(), [&](const Band& c) { return c.index >= span.first; });
                auto last =
                    std::find_if(cols.rbegin(), cols.rend(), [&](const Band& c) { return c.index <= span.second; });
                if (first == cols.end() || last == cols.rend() || first->start > last->start)
                    continue;
                region += QRect(first->start, band->start, last->end() - first->start, band->size);
            }
            if (ROWCOL from = dirty.GetRowsFrom(); from != GX_INVALID) {
                const std::vector<Band>& rows = layout.Rows();
                auto band = std::find_if(rows.begin(), rows.end(), [&](const Band& r) { return r.index >= from; });
                const int top = band != rows.end() ? band->start : layout.Bottom();
                const QRect below(0, top, viewport()->width(), viewport()->height() - top);
                if (below.isValid())
                    region += below;
            }
        }
        if (CGXControl* editing = grid->GetEditingControl())
            editing->Reposition();
        if (!region.isEmpty()) {
            if (now)
                viewport()->repaint(region);
            else
                viewport()->update(region);
        }
    });
    if (!flushed)
        viewport()->update();
    m_flushing = false;
}

void GridWidget::SyncScrollBars()
{
    CGXGridCore* grid = Grid();
    if (!grid || !grid->GetParam())
        return;
    m_syncing = true;
    GridLayout layout = GridLayout::Of(*grid);
    CSize viewport = grid->GetViewportSize();
    auto sync = [&](int which, QScrollBar* bar, ROWCOL count, ROWCOL frozen, ROWCOL first,
                    const std::vector<Band>& bands, LONG limit) {
        LONGLONG scrollable = count > frozen ? static_cast<LONGLONG>(count) - frozen : 0;
        int page = std::max(1, WholeScrolledBands(bands, frozen, limit));
        int last = ClampToInt(scrollable - page);
        int value = ClampToInt(static_cast<LONGLONG>(first) - frozen - 1);
        bar->setRange(0, last);
        bar->setPageStep(page);
        bar->setSingleStep(1);
        bar->setValue(value);
        // The widget's own bar always holds the position; it shows only in
        // a mode of its own.
        int mode = grid->GetScrollBarMode(which);
        CScrollBar* shared = grid->GetSharedScrollBarCtrl(which);
        Qt::ScrollBarPolicy policy = !(mode & GX_SB_ENABLED) || shared ? Qt::ScrollBarAlwaysOff
            : (mode & GX_SB_AUTOMATIC)                                 ? Qt::ScrollBarAsNeeded
                                                                       : Qt::ScrollBarAlwaysOn;
        if (which == SB_VERT)
            setVerticalScrollBarPolicy(policy);
        else
            setHorizontalScrollBarPolicy(policy);
        if (shared) {
            SCROLLINFO info{sizeof info, SIF_ALL, 0, last + page - 1, static_cast<UINT>(page), value, 0};
            shared->SetScrollInfo(&info, TRUE);
            // Only a grid that moved itself moves the others; one that
            // followed has nothing to tell.
            ROWCOL& synced = m_synced[which == SB_VERT ? 1 : 0];
            if (synced != first)
                FollowSiblings(which, shared, first);
            synced = first;
        }
    };
    sync(SB_VERT, verticalScrollBar(), grid->GetRowCount(), grid->GetFrozenRows(), grid->GetTopRow(), layout.Rows(),
         viewport.cy);
    sync(SB_HORZ, horizontalScrollBar(), grid->GetColCount(), grid->GetFrozenCols(), grid->GetLeftCol(), layout.Cols(),
         viewport.cx);
    m_syncing = false;
}

void GridWidget::FollowSiblings(int which, CScrollBar* shared, ROWCOL first)
{
    QWidget* parent = parentWidget();
    if (!parent)
        return;
    for (GridWidget* other : parent->findChildren<GridWidget*>(Qt::FindDirectChildrenOnly)) {
        CGXGridCore* grid = other == this ? nullptr : other->Grid();
        if (!grid || grid->GetSharedScrollBarCtrl(which) != shared)
            continue;
        other->m_synced[which == SB_VERT ? 1 : 0] = first;
        other->m_faults.Guard(*grid, "scrolling", [&] {
            if (which == SB_VERT && grid->GetTopRow() != first)
                grid->SetTopRow(first, GX_INVALIDATE);
            else if (which == SB_HORZ && grid->GetLeftCol() != first)
                grid->SetLeftCol(first, GX_INVALIDATE);
        });
    }
}

void GridWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    CGXGridCore* grid = Grid();
    if (!grid) {
        painter.fillRect(event->rect(), palette().color(QPalette::Base));
        return;
    }
    CGXPainterDC dc(&painter);
    for (const QRect& rect : event->region()) {
        CRgn clip;
        clip.CreateRectRgn(rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1);
        dc.SelectClipRgn(&clip);
        m_faults.Guard(*grid, "painting", [&] { grid->OnGridDraw(&dc); });
    }
}

void GridWidget::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    ApplyViewportSize();
}

void GridWidget::ApplyViewportSize()
{
    CGXGridCore* grid = Grid();
    if (!grid || grid->IsResizeLocked())
        return;
    grid->SetViewportSize(CSize(viewport()->width(), viewport()->height()));
    m_faults.Guard(*grid, "laying out", [&] { SyncScrollBars(); });
    viewport()->update();
}

void GridWidget::scrollContentsBy(int, int)
{
    CGXGridCore* grid = Grid();
    if (m_syncing || !grid)
        return;
    m_faults.Guard(*grid, "scrolling", [&] {
        grid->SetTopRow(grid->GetFrozenRows() + 1 + static_cast<ROWCOL>(verticalScrollBar()->value()), GX_INVALIDATE);
        grid->SetLeftCol(grid->GetFrozenCols() + 1 + static_cast<ROWCOL>(horizontalScrollBar()->value()),
                         GX_INVALIDATE);
    });
}

GridWidget* WidgetOf(CGXGridCore& grid)
{
    CWnd* wnd = grid.GridWnd();
    return wnd && wnd->m_hWnd ? dynamic_cast<GridWidget*>(wnd->GetWidget()) : nullptr;
}

} // namespace gxview
