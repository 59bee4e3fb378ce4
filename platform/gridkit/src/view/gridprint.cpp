// Printing a grid: page breaks from the row heights, and each page painted
// as the viewport would show it scrolled to the page's first row.
#include <gridkit/model/properties.h>
#include <gridkit/view/paint.h>
#include <mfc/printing.h>

namespace {

// Hundredths of an inch at the printer DC's 96 logical pixels an inch.
int MarginPixels(int hundredths) { return hundredths * 96 / 100; }

} // namespace

CRect CGXGridCore::PrintBody(CDC& dc, const CPrintInfo& info)
{
    // The page's area is known from the printer before the first page too.
    CRect page = info.m_rectDraw;
    if (page.IsRectEmpty()) {
        page.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
        dc.DPtoLP(&page);
    }
    CRect body = page;
    if (CGXProperties* properties = m_pParam ? m_pParam->GetProperties() : nullptr) {
        body.left += MarginPixels(properties->m_nLeftMargin);
        body.top += MarginPixels(properties->m_nTopMargin);
        body.right -= MarginPixels(properties->m_nRightMargin);
        body.bottom -= MarginPixels(properties->m_nBottomMargin);
    }
    if (body.Width() <= 0 || body.Height() <= 0)
        body = page;
    return body;
}

void CGXGridCore::OnGridBeginPrinting(CDC* dc, CPrintInfo* info)
{
    m_pageFirstRows.clear();
    if (!m_pParam || !dc || !info)
        return;
    m_bPrinting = TRUE;
    CRect body = PrintBody(*dc, *info);
    LONGLONG headers = CalcSumOfRowHeights(0, GetFrozenRows());
    LONGLONG room = std::max<LONGLONG>(1, body.Height() - headers);
    ROWCOL rows = GetRowCount();
    OnTestGridDimension(GX_MAXROWCOL, 0);
    rows = GetRowCount();
    LONGLONG used = 0;
    for (ROWCOL row = GetFrozenRows() + 1; row <= rows; ++row) {
        LONGLONG height = GetRowHeight(row);
        if (height <= 0)
            continue;
        // A row that does not fit the rest of the page starts the next one;
        // one taller than a whole page has a page of its own.
        if (m_pageFirstRows.empty() || used + height > room) {
            m_pageFirstRows.push_back(row);
            used = 0;
        }
        used += height;
    }
    if (m_pageFirstRows.empty())
        m_pageFirstRows.push_back(GetFrozenRows() + 1);
    m_pageFirstRows.push_back(rows + 1);
    info->SetMaxPage(static_cast<UINT>(m_pageFirstRows.size() - 1));
}

void CGXGridCore::OnGridPrint(CDC* dc, CPrintInfo* info)
{
    if (!m_pParam || !dc || !info || info->m_nCurPage == 0 || info->m_nCurPage >= m_pageFirstRows.size())
        return;
    ROWCOL first = m_pageFirstRows[info->m_nCurPage - 1];
    ROWCOL next = m_pageFirstRows[info->m_nCurPage];
    CRect body = PrintBody(*dc, *info);
    // The page is the viewport scrolled to its first row, at zoom 100.
    CSize viewport = m_viewport;
    ROWCOL top = m_nTopRow;
    int zoom = GetZoom();
    BOOL locked = LockUpdate(TRUE);
    m_viewport = CSize(body.Width(), body.Height());
    SetZoom(100, 0);
    m_nTopRow = first;
    LONG height = static_cast<LONG>(CalcSumOfRowHeights(0, GetFrozenRows()) + CalcSumOfRowHeights(first, next - 1));
    CPoint origin = dc->SetViewportOrg(body.left, body.top);
    CGXFaultReport faults;
    GXPaintGrid(*this, *dc, CRect(0, 0, body.Width(), std::min<LONG>(height, body.Height())), faults);
    dc->SetViewportOrg(origin.x, origin.y);
    dc->SelectClipRgn(nullptr);
    m_viewport = viewport;
    m_nTopRow = top;
    SetZoom(zoom, 0);
    LockUpdate(locked);
}

void CGXGridCore::OnGridEndPrinting(CDC*, CPrintInfo*)
{
    m_bPrinting = FALSE;
    m_pageFirstRows.clear();
    Redraw(GX_INVALIDATE, FALSE);
}
