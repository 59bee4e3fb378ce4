// Repaint requests, kept for the view as one region.
#include <gridkit/model/gridcore.h>

#include <algorithm>

namespace {

BOOL AsksForPaint(UINT flags) { return (flags & GX_REFRESHALL) != 0; }

} // namespace

void CGXGridCore::Redraw(UINT flags, BOOL createHint)
{
    if (!m_pParam || !AsksForPaint(flags) || IsLockUpdate())
        return;
    m_dirty.AddAll(flags, createHint);
    OnRedrawRequested(flags);
}

void CGXGridCore::RedrawRowCol(ROWCOL row, ROWCOL col, UINT flags, BOOL createHint)
{
    RedrawRowCol(CGXRange(row, col), flags, createHint);
}

void CGXGridCore::RedrawRowCol(const CGXRange& range, UINT flags, BOOL createHint)
{
    if (!m_pParam || !AsksForPaint(flags) || IsLockUpdate())
        return;
    CGXRange cells = range;
    cells.ExpandRange(GetRowCount(), GetColCount());
    ROWCOL last = LastRowInView();
    if (!cells.IsValid() || last == GX_INVALID)
        return;
    // Rows out of view need no paint: scrolling to them paints them anyway.
    // But while a scroll waits for the view, the view still shows the rows
    // it showed before, which may be among them.
    if (m_dirty.IsScrolled() && (cells.bottom > last || (cells.top < m_nTopRow && cells.bottom > GetFrozenRows()))) {
        Redraw(flags, createHint);
        return;
    }
    BOOL added = FALSE;
    auto add = [&](ROWCOL from, ROWCOL to) {
        from = std::max(from, cells.top);
        to = std::min(to, cells.bottom);
        if (from > to)
            return;
        m_dirty.AddCells(from, to, cells.left, cells.right, flags, createHint);
        added = TRUE;
    };
    add(0, std::min(GetFrozenRows(), last));
    if (last >= m_nTopRow)
        add(m_nTopRow, last);
    if (added)
        OnRedrawRequested(flags);
}

void CGXGridCore::RedrawRowsFrom(ROWCOL row, UINT flags)
{
    if (!m_pParam || !AsksForPaint(flags) || IsLockUpdate())
        return;
    // Below the view nothing shows, but the scroll bars follow the count.
    // The row just below the last one may have been the last row itself,
    // which leaves a gap to paint.
    ROWCOL last = LastRowInView();
    if (last != GX_INVALID && row <= last + 1)
        m_dirty.AddRowsFrom(row, flags, TRUE);
    OnRedrawRequested(flags);
}

void CGXGridCore::RedrawScrolled(UINT flags)
{
    if (!m_pParam || !AsksForPaint(flags) || IsLockUpdate())
        return;
    m_dirty.AddScroll(flags);
    OnRedrawRequested(flags);
}

BOOL CGXGridCore::LockUpdate(BOOL lock)
{
    BOOL previous = m_bLockUpdate;
    m_bLockUpdate = lock;
    return previous;
}

BOOL CGXGridCore::IsLockUpdate() const { return m_bLockUpdate || (m_pParam && m_pParam->IsLockDrawing()); }

CGXDirtyRegion CGXGridCore::TakeDirtyRegion()
{
    CGXDirtyRegion taken = m_dirty;
    m_dirty.Clear();
    return taken;
}
