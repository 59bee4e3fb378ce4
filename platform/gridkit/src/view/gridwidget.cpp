#include "gridwidget.h"

#include "layout.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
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

// A bar repaints when its slider moves or reaches an end rather than at
// every change of value: over a million rows the slider moves a pixel in
// a thousand rows, and painting a bar costs as much as a row of cells.
class ScrollBar : public QScrollBar {
public:
    ScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {}

protected:
    void sliderChange(SliderChange change) override
    {
        if (change == SliderValueChange && m_painted && Look() == m_look)
            return;
        QScrollBar::sliderChange(change);
    }
    void paintEvent(QPaintEvent* event) override
    {
        QScrollBar::paintEvent(event);
        m_look = Look();
        m_painted = true;
    }

private:
    struct Shown {
        QRect slider;
        bool atMinimum;
        bool atMaximum;
        bool operator==(const Shown&) const = default;
    };
    Shown Look() const
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return Shown{style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
                     value() == minimum(), value() == maximum()};
    }
    Shown m_look{};
    bool m_painted = false;
};

bool SameBand(const Band& a, const Band& b) { return a.index == b.index && a.start == b.start && a.size == b.size; }

bool SameBands(const std::vector<Band>& a, const std::vector<Band>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), SameBand);
}

// The distance the scrolled bands of one axis moved from `was` to `now`,
// when the frozen ones stayed and those in both kept their order and
// sizes; the frozen ones end at `fixedEnd`.
bool ShiftOf(const std::vector<Band>& was, const std::vector<Band>& now, ROWCOL frozen, int& shift, int& fixedEnd)
{
    auto scrolled = [frozen](const std::vector<Band>& bands) {
        return std::find_if(bands.begin(), bands.end(), [frozen](const Band& b) { return b.index > frozen; });
    };
    auto w = scrolled(was), n = scrolled(now);
    if (!std::equal(was.begin(), w, now.begin(), n, SameBand))
        return false;
    fixedEnd = w == was.begin() ? 0 : std::prev(w)->end();
    if (w == was.end() || n == now.end())
        return false;
    // One of the two begins inside the other.
    if (w->index < n->index)
        w = std::find_if(w, was.end(), [&](const Band& b) { return b.index == n->index; });
    else
        n = std::find_if(n, now.end(), [&](const Band& b) { return b.index == w->index; });
    if (w == was.end() || n == now.end())
        return false;
    shift = n->start - w->start;
    for (; w != was.end() && n != now.end(); ++w, ++n)
        if (w->index != n->index || w->size != n->size || n->start - w->start != shift)
            return false;
    return true;
}

} // namespace

GridWidget::GridWidget(QWidget* parent) : QAbstractScrollArea(parent)
{
    setVerticalScrollBar(new ScrollBar(Qt::Vertical, this));
    setHorizontalScrollBar(new ScrollBar(Qt::Horizontal, this));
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
        GridLayout layout = GridLayout::Of(*grid);
        QRegion region;
        if (dirty.IsAll() || (dirty.IsScrolled() && !MoveShown(layout, region))) {
            region = viewport()->rect();
        } else if (!dirty.IsEmpty()) {
            const std::vector<Band>& cols = layout.Cols();
            for (const auto& [row, dirtyCols] : dirty.GetRows()) {
                const Band* band = layout.Row(row);
                if (!band)
                    continue;
                for (const auto& [from, to] : dirtyCols) {
                    auto first = std::find_if(cols.begin(), cols.end(),
                                              [from = from](const Band& c) { return c.index >= from; });
                    auto last =
                        std::find_if(cols.rbegin(), cols.rend(), [to = to](const Band& c) { return c.index <= to; });
                    if (first == cols.end() || last == cols.rend() || first->start > last->start)
                        continue;
                    region += QRect(first->start, band->start, last->end() - first->start, band->size);
                }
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
        m_shown = std::move(layout);
        m_shownValid = true;
        if (CGXControl* editing = grid->GetEditingControl())
            editing->Reposition();
        if (!region.isEmpty()) {
            if (now)
                viewport()->repaint(region);
            else
                viewport()->update(region);
        }
    });
    if (!flushed) {
        m_shownValid = false;
        viewport()->update();
    }
    m_flushing = false;
}

bool GridWidget::MoveShown(const GridLayout& now, QRegion& uncovered)
{
    CGXGridCore* grid = Grid();
    // An editor over a cell would move with the pixels under it.
    if (!m_shownValid || !grid || grid->GetEditingControl() || !viewport()->isVisible())
        return false;
    const QRect all = viewport()->rect();
    int shift = 0, fixedEnd = 0;
    if (SameBands(m_shown.Cols(), now.Cols())) {
        if (!ShiftOf(m_shown.Rows(), now.Rows(), grid->GetFrozenRows(), shift, fixedEnd))
            return false;
        const QRect moved(0, fixedEnd, all.width(), all.height() - fixedEnd);
        if (std::abs(shift) >= moved.height())
            return false;
        viewport()->scroll(0, shift, moved);
        uncovered += shift > 0 ? QRect(moved.left(), moved.top(), moved.width(), shift)
                               : QRect(moved.left(), moved.bottom() + 1 + shift, moved.width(), -shift);
    } else if (SameBands(m_shown.Rows(), now.Rows())) {
        if (!ShiftOf(m_shown.Cols(), now.Cols(), grid->GetFrozenCols(), shift, fixedEnd))
            return false;
        const QRect moved(fixedEnd, 0, all.width() - fixedEnd, all.height());
        if (std::abs(shift) >= moved.width())
            return false;
        viewport()->scroll(shift, 0, moved);
        uncovered += shift > 0 ? QRect(moved.left(), moved.top(), shift, moved.height())
                               : QRect(moved.right() + 1 + shift, moved.top(), -shift, moved.height());
    } else {
        return false;
    }
    return true;
}

Qt::ScrollBarPolicy GridWidget::PolicyOf(CGXGridCore& grid, int which)
{
    // The widget's own bar always holds the position; it shows only in a
    // mode of its own.
    int mode = grid.GetScrollBarMode(which);
    if (!(mode & GX_SB_ENABLED) || grid.GetSharedScrollBarCtrl(which))
        return Qt::ScrollBarAlwaysOff;
    return (mode & GX_SB_AUTOMATIC) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOn;
}

GridWidget::Bars GridWidget::ChooseBars(CGXGridCore& grid)
{
    Bars bars;
    const Qt::ScrollBarPolicy policy[2] = {PolicyOf(grid, SB_VERT), PolicyOf(grid, SB_HORZ)};
    bars.vertical = policy[0] == Qt::ScrollBarAlwaysOn;
    bars.horizontal = policy[1] == Qt::ScrollBarAlwaysOn;
    // A grid that keeps its viewport while the widget changes shows the
    // bars that viewport needs.
    const bool locked = grid.IsResizeLocked();
    const QSize area = contentsRect().marginsRemoved(viewportMargins()).size();
    const int across = verticalScrollBar()->sizeHint().width();
    const int down = horizontalScrollBar()->sizeHint().height();
    auto viewportFor = [&](bool vertical, bool horizontal) {
        return locked ? grid.GetViewportSize()
                      : CSize(std::max(0, area.width() - (vertical ? across : 0)),
                              std::max(0, area.height() - (horizontal ? down : 0)));
    };
    auto needs = [&](int which, CSize viewport) {
        grid.SetViewportSize(viewport);
        GridLayout layout = GridLayout::Of(grid);
        return which == SB_VERT ? RowsAxis(grid, layout).last > 0 : ColsAxis(grid, layout).last > 0;
    };
    const CSize before = grid.GetViewportSize();
    // A bar shown takes room from the other axis, never gives it: asking
    // each once more after the other has shown settles both.
    if (policy[0] == Qt::ScrollBarAsNeeded)
        bars.vertical = needs(SB_VERT, viewportFor(false, bars.horizontal));
    if (policy[1] == Qt::ScrollBarAsNeeded)
        bars.horizontal = needs(SB_HORZ, viewportFor(bars.vertical, false));
    if (policy[0] == Qt::ScrollBarAsNeeded && !bars.vertical && bars.horizontal)
        bars.vertical = needs(SB_VERT, viewportFor(false, true));
    grid.SetViewportSize(locked ? before : viewportFor(bars.vertical, bars.horizontal));
    return bars;
}

GridWidget::Axis GridWidget::RowsAxis(CGXGridCore& grid, const GridLayout& layout)
{
    return AxisOf(grid.GetRowCount(), grid.GetFrozenRows(), grid.GetTopRow(), layout.Rows(), grid.GetViewportSize().cy);
}

GridWidget::Axis GridWidget::ColsAxis(CGXGridCore& grid, const GridLayout& layout)
{
    return AxisOf(grid.GetColCount(), grid.GetFrozenCols(), grid.GetLeftCol(), layout.Cols(),
                  grid.GetViewportSize().cx);
}

GridWidget::Axis GridWidget::AxisOf(ROWCOL count, ROWCOL frozen, ROWCOL first, const std::vector<Band>& bands,
                                    LONG limit)
{
    LONGLONG scrollable = count > frozen ? static_cast<LONGLONG>(count) - frozen : 0;
    Axis axis;
    axis.page = std::max(1, WholeScrolledBands(bands, frozen, limit));
    axis.last = ClampToInt(scrollable - axis.page);
    axis.value = ClampToInt(static_cast<LONGLONG>(first) - frozen - 1);
    return axis;
}

void GridWidget::SyncScrollBars()
{
    CGXGridCore* grid = Grid();
    if (!grid || !grid->GetParam())
        return;
    // Showing or hiding a bar lays the area out at once, and the viewport's
    // new size comes back here: the bars were chosen for that size already.
    if (m_syncing) {
        m_resized = true;
        return;
    }
    m_syncing = true;
    // Qt lays the area out as the bars chosen here say; should the viewport
    // still come out other than foreseen, one more choice settles it.
    for (int pass = 0; pass < 2; ++pass) {
        m_resized = false;
        const CSize foreseen = [&] {
            Bars bars = ChooseBars(*grid);
            CSize size = grid->GetViewportSize();
            ApplyBars(*grid, bars);
            return size;
        }();
        if (!m_resized || grid->GetViewportSize() == foreseen)
            break;
    }
    m_syncing = false;
}

void GridWidget::ApplyBars(CGXGridCore& grid, const Bars& bars)
{
    GridLayout layout = GridLayout::Of(grid);
    auto sync = [&](int which, QScrollBar* bar, const Axis& axis, ROWCOL first, bool shown) {
        // Qt repaints a bar, and lays out the area again, for every setting
        // made, changed or not; a grid syncs its bars at every repaint.
        if (bar->minimum() != 0 || bar->maximum() != axis.last)
            bar->setRange(0, axis.last);
        if (bar->pageStep() != axis.page)
            bar->setPageStep(axis.page);
        if (bar->singleStep() != 1)
            bar->setSingleStep(1);
        if (bar->value() != axis.value)
            bar->setValue(axis.value);
        const Qt::ScrollBarPolicy policy = shown ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
        if (which == SB_VERT && verticalScrollBarPolicy() != policy)
            setVerticalScrollBarPolicy(policy);
        else if (which == SB_HORZ && horizontalScrollBarPolicy() != policy)
            setHorizontalScrollBarPolicy(policy);
        if (CScrollBar* shared = grid.GetSharedScrollBarCtrl(which)) {
            SCROLLINFO info{sizeof info, SIF_ALL, 0, axis.last + axis.page - 1, static_cast<UINT>(axis.page),
                            axis.value,  0};
            SCROLLINFO now{sizeof now, SIF_ALL, 0, 0, 0, 0, 0};
            if (!shared->GetScrollInfo(&now) || now.nMin != info.nMin || now.nMax != info.nMax ||
                now.nPage != info.nPage || now.nPos != info.nPos)
                shared->SetScrollInfo(&info, TRUE);
            // Only a grid that moved itself moves the others; one that
            // followed has nothing to tell.
            ROWCOL& synced = m_synced[which == SB_VERT ? 1 : 0];
            if (synced != first)
                FollowSiblings(which, shared, first);
            synced = first;
        }
    };
    sync(SB_VERT, verticalScrollBar(), RowsAxis(grid, layout), grid.GetTopRow(), bars.vertical);
    sync(SB_HORZ, horizontalScrollBar(), ColsAxis(grid, layout), grid.GetLeftCol(), bars.horizontal);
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
    // Painted where the grid has its cells now, which the view's record
    // of what is shown does not know yet.
    if (grid && grid->GetDirtyRegion().IsScrolled())
        m_shownValid = false;
    if (!grid) {
        painter.fillRect(event->rect(), palette().color(QPalette::Base));
        return;
    }
    // One pass over the cells for all the rectangles of the region: Qt
    // clips to the region, the cells that meet none of them are left out.
    CGXPainterDC dc(&painter);
    const QRect bounds = event->region().boundingRect();
    CRgn clip;
    clip.CreateRectRgn(bounds.left(), bounds.top(), bounds.right() + 1, bounds.bottom() + 1);
    dc.SelectClipRgn(&clip);
    PaintRegion region(event->region());
    m_faults.Guard(*grid, "painting", [&] { grid->OnGridDraw(&dc); });
}

bool GridWidget::event(QEvent* event)
{
    // The bars are chosen for the area's new size before it lays itself out:
    // chosen from inside that layout, they would be undone by it as it went
    // on with the bars it had found before.
    if (event->type() == QEvent::Resize)
        if (CGXGridCore* grid = Grid(); grid && !grid->IsResizeLocked())
            m_faults.Guard(*grid, "laying out", [&] { SyncScrollBars(); });
    return QAbstractScrollArea::event(event);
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
    m_shownValid = false;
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
