/*
 * Draws the sort arrow over a column header and gives a check-list combo box a read-only way of
 * closing. The header loads its two arrows once, lets the kit paint the cell, then asks the grid
 * for the column's sort order and paints the matching arrow on top pixel by pixel. The combo box
 * turns Return into opening its list, and its Store leaves the cell's value alone.
 */
#include <matrel/celltypes.h>

#include <algorithm>
#include <gridkit/model/gxdefs.h>
#include <gridkit/view/paint.h>
#include <matrel/library.h>
#include <matrel/matrel.h>
#include <mfc/resource.h>

namespace {

constexpr COLORREF kTransparent = RGB(192, 192, 192);

void LoadOwnBitmap(CBitmap& bitmap, UINT id)
{
    // The library's picture, whatever the program's resources hold.
    HINSTANCE former = AfxGetResourceHandle();
    // The resource handle is shared state, so it is switched only for this one load and put back
    // right after.
    AfxSetResourceHandle(matrel::LibraryModule());
    bitmap.LoadBitmap(id);
    AfxSetResourceHandle(former);
}

// Each pixel of the bitmap but the transparent grey, stretched over the
// logical size it takes on the device context, in the colours the grid
// prints with.
void DrawTransparent(const CGXGridCore& grid, CDC& dc, CBitmap& bitmap, int x, int y, CSize pixels, CSize logical)
{
    CDC memory;
    if (!memory.CreateCompatibleDC(&dc))
        return;
    // The former bitmap must go back in before the memory context ends, since the arrow can be
    // selected into only one context at a time and is used again at the next draw.
    CBitmap* former = memory.SelectObject(&bitmap);
    for (int row = 0; row < pixels.cy; ++row)
        for (int column = 0; column < pixels.cx; ++column) {
            COLORREF color = memory.GetPixel(column, row);
            if (color == kTransparent || color == CLR_INVALID)
                continue;
            // Neighbouring pixels compute their common edge the same way, so no gap opens: 8
            // pixels over 20 units put column 1 at 2 to 5 and column 2 at 5 to 7.
            int left = x + column * logical.cx / pixels.cx, right = x + (column + 1) * logical.cx / pixels.cx;
            int top = y + row * logical.cy / pixels.cy, bottom = y + (row + 1) * logical.cy / pixels.cy;
            // When the bitmap shrinks, edges can coincide: 8 pixels over 4 units give column 0 the
            // span 0 to 0, and the minimum of 1 still paints it.
            dc.FillSolidRect(left, top, std::max(1, right - left), std::max(1, bottom - top),
                             GXPrintInkColor(grid, color));
        }
    memory.SelectObject(former);
}

} // namespace

CSortHeader::CSortHeader(COLEMatrel* grid) : CGXHeader(grid), m_pGrid(grid)
{
    LoadOwnBitmap(m_bmpAscending, IDB_SORT_ASCENDING);
    LoadOwnBitmap(m_bmpDescending, IDB_SORT_DESCENDING);
}

CSortHeader::~CSortHeader()
{
    m_bmpAscending.DeleteObject();
    m_bmpDescending.DeleteObject();
}

void CSortHeader::Draw(CDC* dc, CRect rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
                       const CGXStyle* standardStyle)
{
    CGXHeader::Draw(dc, rect, row, col, style, standardStyle);
    CGXSortInfo::SortOrder order = CGXSortInfo::ascending;
    // IsSorted also fills in the order, which picks the arrow below.
    if (!m_pGrid || !m_pGrid->IsSorted(col, order))
        return;
    CBitmap& arrow = order == CGXSortInfo::ascending ? m_bmpAscending : m_bmpDescending;
    BITMAP info{};
    if (!arrow.GetSafeHandle() || !arrow.GetBitmap(&info))
        return;
    const CSize pixels(info.bmWidth, info.bmHeight);
    CSize logical = pixels;
    dc->DPtoLP(&logical);
    // The kit's styles draw no borders inside the cell.
    const CRect inner = rect;
    // A cell too small for the whole arrow shows none rather than a cut one.
    if (inner.Width() < logical.cx || inner.Height() < logical.cy)
        return;
    // The arrow sits at the right with 2 units to spare: width 30 and arrow 8 give an offset of
    // 20. In a width of 9 the result would be -1, so the offset becomes 1.
    const int x = rect.left + std::max<int>(1, inner.Width() - logical.cx - 2);
    const int y = rect.top + std::max<int>(1, (inner.Height() - logical.cy) / 2);
    DrawTransparent(*m_pGrid, *dc, arrow, x, y, pixels, logical);
}

IMPLEMENT_DYNAMIC(CDavedavNumeric, CObject)
IMPLEMENT_DYNAMIC(CReadOnlyCheckListComboBox, CObject)

BOOL CReadOnlyCheckListComboBox::OnKeyDown(UINT key, UINT repeatCount, UINT flags)
{
    if (key == VK_RETURN) {
        ShowDropDown(TRUE);
        return TRUE;
    }
    return CGXCheckListComboBox::OnKeyDown(key, repeatCount, flags);
}

// Brings the current cell into view and reports success without writing anything to it. FALSE
// comes back when the control is inactive or the grid has no current cell.
BOOL CReadOnlyCheckListComboBox::Store()
{
    ROWCOL row = 0, col = 0;
    if (!IsActive() || !Grid()->GetCurrentCell(row, col))
        return FALSE;
    Grid()->ScrollCellInView(row, col, GX_SMART);
    return TRUE;
}
