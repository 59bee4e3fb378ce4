#include "layout.h"

#include <algorithm>
#include <gridkit/model/properties.h>

namespace gxview {

namespace {

template <typename Size>
void Walk(std::vector<Band>& bands, ROWCOL frozen, ROWCOL first, ROWCOL count, LONG limit, Size size)
{
    int at = 0;
    auto add = [&](ROWCOL i) {
        int s = size(i);
        if (s <= 0)
            return;
        bands.push_back(Band{i, at, s});
        at += s;
    };
    for (ROWCOL i = 0; i <= frozen && i <= count && at < limit; ++i)
        add(i);
    for (ROWCOL i = std::max(first, frozen + 1); i <= count && at < limit; ++i)
        add(i);
}

} // namespace

namespace {

thread_local const QRegion* g_paintRegion = nullptr;

} // namespace

PaintRegion::PaintRegion(const QRegion& region) : m_outer(g_paintRegion) { g_paintRegion = &region; }

PaintRegion::~PaintRegion() { g_paintRegion = m_outer; }

bool PaintRegion::Meets(const CRect& rect)
{
    if (!g_paintRegion)
        return true;
    // A region's rectangles lie in bands from the top down, each band's from
    // the left: the search starts at the first band that reaches the top.
    const QRect* end = g_paintRegion->end();
    const QRect* at = std::lower_bound(g_paintRegion->begin(), end, rect.top,
                                       [](const QRect& r, LONG top) { return r.bottom() < top; });
    for (; at != end && at->top() < rect.bottom; ++at)
        if (at->left() < rect.right && at->right() >= rect.left && at->bottom() >= rect.top)
            return true;
    return false;
}

BOOL OmittedInPrint(CGXGridCore& grid, ROWCOL index, BOOL column)
{
    if (!grid.IsPrinting())
        return FALSE;
    if (!grid.IsPrintedRowCol(index, column))
        return TRUE;
    CGXProperties* properties = grid.GetParam() ? grid.GetParam()->GetProperties() : nullptr;
    if (!properties)
        return FALSE;
    if (column)
        return !properties->m_bPrintRowHeaders && index <= grid.GetHeaderCols();
    return !properties->m_bPrintColHeaders && index <= grid.GetHeaderRows();
}

GridLayout GridLayout::Of(CGXGridCore& grid)
{
    GridLayout layout;
    if (!grid.GetParam())
        return layout;
    CSize viewport = grid.GetViewportSize();
    // Rows in view are asked for first, so that a browse grid learns how
    // far its records reach before the walk counts them.
    grid.GetLastVisibleRow();
    int zoom = grid.GetZoom();
    // Rounded as the model's hit test rounds, so both agree on every edge.
    auto zoomed = [zoom](int size) { return static_cast<int>((static_cast<LONGLONG>(size) * zoom + 50) / 100); };
    Walk(layout.m_rows, grid.GetFrozenRows(), grid.GetTopRow(), grid.GetRowCount(), viewport.cy,
         [&](ROWCOL row) { return OmittedInPrint(grid, row, FALSE) ? 0 : zoomed(grid.GetRowHeight(row)); });
    Walk(layout.m_cols, grid.GetFrozenCols(), grid.GetLeftCol(), grid.GetColCount(), viewport.cx,
         [&](ROWCOL col) { return OmittedInPrint(grid, col, TRUE) ? 0 : zoomed(grid.GetColWidth(col)); });
    return layout;
}

const Band* GridLayout::Find(const std::vector<Band>& bands, ROWCOL index)
{
    auto it =
        std::lower_bound(bands.begin(), bands.end(), index, [](const Band& band, ROWCOL i) { return band.index < i; });
    // Frozen bands come first and have lower indexes than the scrolled
    // ones, so the bands are in index order.
    return it != bands.end() && it->index == index ? &*it : nullptr;
}

} // namespace gxview
