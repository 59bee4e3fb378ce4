// Printing a grid: page breaks from the row heights and the column widths,
// each page painted as the viewport would show it scrolled to the page's
// first row and column, between the header and footer texts.
#include "layout.h"

#include <algorithm>
#include <com/variant.h>
#include <gridkit/model/properties.h>
#include <gridkit/view/paint.h>
#include <mfc/printing.h>
#include <mfc/timevalues.h>

namespace {

// Hundredths of an inch at the printer DC's 96 logical pixels an inch.
int MarginPixels(int hundredths) { return hundredths * 96 / 100; }

// The header texts are row 1 of the properties' texts, the footer's row 2.
CString StoredHeaderFooter(CGXProperties* properties, BOOL footer, int part)
{
    if (!properties)
        return CString();
    const CGXStyle* style = properties->GetHeaderFooterData()->GetStyle(footer ? 2 : 1, static_cast<ROWCOL>(part) + 1);
    return style ? style->GetValue() : CString();
}

// Groups sizes (from `first` to `last`) into pages of `room`; a size larger
// than a page has a page of its own. Answers each page's first index and
// one past the last.
template <typename SizeOf> std::vector<ROWCOL> Break(ROWCOL first, ROWCOL last, LONGLONG room, SizeOf size)
{
    std::vector<ROWCOL> starts;
    LONGLONG used = 0;
    for (ROWCOL i = first; i <= last; ++i) {
        LONGLONG length = size(i);
        if (length <= 0)
            continue;
        if (starts.empty() || used + length > room) {
            starts.push_back(i);
            used = 0;
        }
        used += length;
    }
    if (starts.empty())
        starts.push_back(first);
    starts.push_back(last + 1);
    return starts;
}

// The printed height of the rows above the scrolled ones (the width of the
// columns left of them): headers left out by the print settings take none.
// What a row (column) takes on the page: nothing when it is left out.
LONGLONG PrintedHeight(CGXGridCore& grid, ROWCOL row)
{
    return gxview::OmittedInPrint(grid, row, FALSE) ? 0 : grid.GetRowHeight(row);
}

LONGLONG PrintedWidth(CGXGridCore& grid, ROWCOL col)
{
    return gxview::OmittedInPrint(grid, col, TRUE) ? 0 : grid.GetColWidth(col);
}

LONGLONG HeadRowsHeight(CGXGridCore& grid)
{
    LONGLONG sum = 0;
    for (ROWCOL row = 0; row <= grid.GetFrozenRows() && row <= grid.GetRowCount(); ++row)
        sum += PrintedHeight(grid, row);
    return sum;
}

LONGLONG HeadColsWidth(CGXGridCore& grid)
{
    LONGLONG sum = 0;
    for (ROWCOL col = 0; col <= grid.GetFrozenCols() && col <= grid.GetColCount(); ++col)
        sum += PrintedWidth(grid, col);
    return sum;
}

// The selected rows (columns) as sorted spans; the current cell alone is
// no selection to print.
std::vector<std::pair<ROWCOL, ROWCOL>> PrintedSpans(CGXGridCore& grid, BOOL columns)
{
    CRowColArray firsts, lasts;
    if (columns)
        grid.GetSelectedCols(firsts, lasts, FALSE, FALSE);
    else
        grid.GetSelectedRows(firsts, lasts, FALSE, FALSE);
    std::vector<std::pair<ROWCOL, ROWCOL>> spans;
    for (INT_PTR i = 0; i < firsts.GetSize(); ++i)
        spans.emplace_back(firsts[i], lasts[i]);
    return spans;
}

} // namespace

BOOL CGXGridCore::IsPrintedRowCol(ROWCOL index, BOOL column) const
{
    const std::vector<std::pair<ROWCOL, ROWCOL>>& spans = column ? m_printCols : m_printRows;
    if (spans.empty() || index <= (column ? GetHeaderCols() : GetHeaderRows()))
        return TRUE;
    auto after = std::upper_bound(spans.begin(), spans.end(), index,
                                  [](ROWCOL i, const std::pair<ROWCOL, ROWCOL>& span) { return i < span.first; });
    return after != spans.begin() && index <= std::prev(after)->second;
}

CRect CGXGridCore::PrintPage(CDC& dc, const CPrintInfo& info)
{
    // The page's area is known from the printer before the first page too.
    CRect page = info.m_rectDraw;
    if (page.IsRectEmpty()) {
        page.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
        dc.DPtoLP(&page);
    }
    CRect inner = page;
    if (CGXProperties* properties = m_pParam ? m_pParam->GetProperties() : nullptr) {
        inner.left += MarginPixels(properties->m_nLeftMargin);
        inner.top += MarginPixels(properties->m_nTopMargin);
        inner.right -= MarginPixels(properties->m_nRightMargin);
        inner.bottom -= MarginPixels(properties->m_nBottomMargin);
    }
    return inner.Width() > 0 && inner.Height() > 0 ? inner : page;
}

LONG CGXGridCore::HeaderFooterBand(CDC& dc, BOOL footer)
{
    CGXProperties* properties = m_pParam ? m_pParam->GetProperties() : nullptr;
    BOOL any = FALSE;
    for (int part = 0; part < 3; ++part)
        any = any || !StoredHeaderFooter(properties, footer, part).IsEmpty();
    if (!any)
        return 0;
    CFont* old = dc.SelectObject(GXGetStyleFont(StandardStyle(), 100));
    LONG line = dc.GetTextExtent("Xg").cy;
    if (old)
        dc.SelectObject(old);
    // A line of text and half a line between it and the cells.
    return line + line / 2;
}

CRect CGXGridCore::PrintBody(CDC& dc, const CPrintInfo& info)
{
    CRect body = PrintPage(dc, info);
    CRect page = body;
    body.top += HeaderFooterBand(dc, FALSE);
    body.bottom -= HeaderFooterBand(dc, TRUE);
    return body.Height() > 0 ? body : page;
}

void CGXGridCore::OnGridBeginPrinting(CDC* dc, CPrintInfo* info)
{
    m_pageFirstRows.clear();
    m_pageFirstCols.clear();
    if (!m_pParam || !dc || !info)
        return;
    m_bPrinting = TRUE;
    m_printRows.clear();
    m_printCols.clear();
    if (info->m_pPD && info->m_pPD->PrintSelection() && !GetSelectedRanges().IsEmpty()) {
        m_printRows = PrintedSpans(*this, FALSE);
        m_printCols = PrintedSpans(*this, TRUE);
    }
    CRect body = PrintBody(*dc, *info);
    OnTestGridDimension(GX_MAXROWCOL, 0);
    LONGLONG headRows = HeadRowsHeight(*this);
    LONGLONG headCols = HeadColsWidth(*this);
    m_pageFirstRows = Break(GetFrozenRows() + 1, GetRowCount(), std::max<LONGLONG>(1, body.Height() - headRows),
                            [&](ROWCOL row) { return PrintedHeight(*this, row); });
    m_pageFirstCols = Break(GetFrozenCols() + 1, GetColCount(), std::max<LONGLONG>(1, body.Width() - headCols),
                            [&](ROWCOL col) { return PrintedWidth(*this, col); });
    info->SetMaxPage(GetPrintPagesDown() * GetPrintPagesAcross());
}

UINT CGXGridCore::GetPrintPagesDown() const
{
    return m_pageFirstRows.empty() ? 0 : static_cast<UINT>(m_pageFirstRows.size() - 1);
}

UINT CGXGridCore::GetPrintPagesAcross() const
{
    return m_pageFirstCols.empty() ? 0 : static_cast<UINT>(m_pageFirstCols.size() - 1);
}

void CGXGridCore::OnGridPrint(CDC* dc, CPrintInfo* info)
{
    UINT down = GetPrintPagesDown();
    UINT pages = down * GetPrintPagesAcross();
    if (!m_pParam || !dc || !info || info->m_nCurPage == 0 || info->m_nCurPage > pages)
        return;
    UINT index = info->m_nCurPage - 1;
    ROWCOL firstRow = m_pageFirstRows[index % down];
    ROWCOL nextRow = m_pageFirstRows[index % down + 1];
    ROWCOL firstCol = m_pageFirstCols[index / down];
    ROWCOL nextCol = m_pageFirstCols[index / down + 1];
    CRect body = PrintBody(*dc, *info);
    // The page is the viewport scrolled to its first row and column, at
    // zoom 100, cut after its last ones.
    CSize viewport = m_viewport;
    ROWCOL top = m_nTopRow;
    ROWCOL left = m_nLeftCol;
    int zoom = GetZoom();
    BOOL locked = LockUpdate(TRUE);
    m_viewport = CSize(body.Width(), body.Height());
    SetZoom(100, 0);
    m_nTopRow = firstRow;
    m_nLeftCol = firstCol;
    LONGLONG height = HeadRowsHeight(*this);
    for (ROWCOL row = firstRow; row < nextRow; ++row)
        height += PrintedHeight(*this, row);
    LONGLONG width = HeadColsWidth(*this);
    for (ROWCOL col = firstCol; col < nextCol; ++col)
        width += PrintedWidth(*this, col);
    CRect cells(0, 0, static_cast<LONG>(std::min<LONGLONG>(width, body.Width())),
                static_cast<LONG>(std::min<LONGLONG>(height, body.Height())));
    CPoint at = body.TopLeft();
    CGXProperties* properties = m_pParam->GetProperties();
    if (properties && properties->m_bCenterHorizontal)
        at.x += (body.Width() - cells.Width()) / 2;
    if (properties && properties->m_bCenterVertical)
        at.y += (body.Height() - cells.Height()) / 2;
    CPoint origin = dc->SetViewportOrg(at.x, at.y);
    CGXFaultReport faults;
    GXPaintGrid(*this, *dc, cells, faults);
    dc->SelectClipRgn(nullptr);
    if (properties && properties->m_bPrintFrame) {
        CBrush black(RGB(0, 0, 0));
        dc->FrameRect(&cells, &black);
    }
    dc->SetViewportOrg(origin.x, origin.y);
    dc->SelectClipRgn(nullptr);
    m_viewport = viewport;
    m_nTopRow = top;
    m_nLeftCol = left;
    SetZoom(zoom, 0);
    LockUpdate(locked);
    OnPrintHeaderAndFooter(dc, info);
}

CString CGXGridCore::GetHeaderFooterText(BOOL footer, int part, UINT page, UINT pages)
{
    CString text = StoredHeaderFooter(m_pParam ? m_pParam->GetProperties() : nullptr, footer, part);
    if (text.Find('$') < 0)
        return text;
    CString number, count;
    number.Format("%u", page);
    count.Format("%u", pages);
    // One pass, so that a replaced text is never read again for codes.
    CString out;
    for (int i = 0; i < text.GetLength(); ++i) {
        char code = i + 1 < text.GetLength() && text[i] == '$' ? text[i + 1] : 0;
        switch (code) {
        case 'F': out += m_printDocumentName; break;
        case 'P': out += number; break;
        case 'N': out += count; break;
        case 'D': out += COleDateTime::GetCurrentTime().Format(VAR_DATEVALUEONLY); break;
        case '$': out += '$'; break;
        default: out += text[i]; continue;
        }
        ++i;
    }
    return out;
}

void CGXGridCore::OnPrintHeaderAndFooter(CDC* dc, CPrintInfo* info)
{
    if (!dc || !info)
        return;
    CRect page = PrintPage(*dc, *info);
    UINT pages = GetPrintPagesDown() * GetPrintPagesAcross();
    CFont* old = dc->SelectObject(GXGetStyleFont(StandardStyle(), 100));
    dc->SetTextColor(RGB(0, 0, 0));
    dc->SetBkMode(TRANSPARENT);
    constexpr UINT kAlign[] = {DT_LEFT, DT_CENTER, DT_RIGHT};
    for (BOOL footer : {FALSE, TRUE}) {
        LONG band = HeaderFooterBand(*dc, footer);
        if (band == 0)
            continue;
        CRect line = page;
        if (footer)
            line.top = line.bottom - band * 2 / 3;
        else
            line.bottom = line.top + band * 2 / 3;
        for (int part = 0; part < 3; ++part) {
            CString text = GetHeaderFooterText(footer, part, info->m_nCurPage, pages);
            if (!text.IsEmpty())
                dc->DrawText(text, &line, kAlign[part] | DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER);
        }
    }
    if (old)
        dc->SelectObject(old);
}

void CGXGridCore::OnGridEndPrinting(CDC*, CPrintInfo*)
{
    m_bPrinting = FALSE;
    m_printRows.clear();
    m_printCols.clear();
    m_pageFirstRows.clear();
    m_pageFirstCols.clear();
    Redraw(GX_INVALIDATE, FALSE);
}
