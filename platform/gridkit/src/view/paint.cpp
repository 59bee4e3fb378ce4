#include "layout.h"

#include <gridkit/model/formatting.h>
#include <gridkit/model/properties.h>
#include <gridkit/view/gxdc.h>
#include <gridkit/view/paint.h>

#include <cstdio>
#include <cstdlib>
#include <gridkit/model/gxdefs.h>
#include <map>
#include <memory>
#include <tuple>

CGXPainterDC::~CGXPainterDC() { Detach(); }

void CGXFaultReport::Report(const CGXGridCore& grid, const char* during, const char* what)
{
    if (m_bReported)
        return;
    m_bReported = TRUE;
    std::fprintf(stderr, "gridkit: grid %p: %s failed: %s\n", static_cast<const void*>(&grid), during, what);
}

void CGXFaultReport::Report(const CGXGridCore& grid, const char* during, CException* fault)
{
    char text[256] = {};
    if (!fault->GetErrorMessage(text, sizeof text))
        std::snprintf(text, sizeof text, "%s", fault->GetRuntimeClass()->m_lpszClassName);
    fault->Delete();
    Report(grid, during, text);
}

CFont* GXGetStyleFont(const CGXStyle& style, int zoom)
{
    using Key = std::tuple<std::string, LONG, BOOL, BOOL, BOOL, int>;
    static std::map<Key, std::unique_ptr<CFont>> fonts;
    // Cell after cell asks for the same font.
    static const Key* last = nullptr;
    static CFont* lastMade = nullptr;
    CGXFont font = style.GetFont();
    if (last && std::get<1>(*last) == font.m_size && std::get<2>(*last) == font.m_bold &&
        std::get<3>(*last) == font.m_italic && std::get<4>(*last) == font.m_underline && std::get<5>(*last) == zoom &&
        std::get<0>(*last) == font.m_faceName.GetString())
        return lastMade;
    Key key{font.m_faceName.GetString(), font.m_size, font.m_bold, font.m_italic, font.m_underline, zoom};
    auto [entry, added] = fonts.try_emplace(std::move(key));
    std::unique_ptr<CFont>& made = entry->second;
    last = &entry->first;
    if (!made) {
        made = std::make_unique<CFont>();
        LONG points = font.m_size > 0 ? font.m_size : 9;
        // Points at 96 pixels to the inch, then the zoom.
        LONG pixels = std::max<LONG>(1, (points * 96 * zoom + 3600) / 7200);
        made->CreateFont(-pixels, 0, 0, 0, font.m_bold ? FW_BOLD : FW_NORMAL, static_cast<BYTE>(font.m_italic),
                         static_cast<BYTE>(font.m_underline), 0, DEFAULT_CHARSET, 0, 0, 0, DEFAULT_PITCH,
                         font.m_faceName.IsEmpty() ? "Sans Serif" : font.m_faceName.GetString());
    }
    lastMade = made.get();
    return lastMade;
}

void GXDrawCellFace(CDC& dc, const CRect& rect, const CGXStyle& style, const CString& text, int zoom, int mode)
{
    dc.FillSolidRect(&rect, style.GetIncludeInterior() ? style.GetInterior() : RGB(255, 255, 255));
    if (text.IsEmpty())
        return;
    CFont* old = dc.SelectObject(GXGetStyleFont(style, zoom));
    dc.SetTextColor(style.GetTextColor());
    dc.SetBkMode(TRANSPARENT);
    CRect inner = rect;
    inner.DeflateRect(2, 1);
    UINT format = DT_NOPREFIX | (style.GetHorizontalAlignment() & (DT_CENTER | DT_RIGHT));
    UINT vertical = style.GetVerticalAlignment() & (DT_VCENTER | DT_BOTTOM);
    format |= vertical ? vertical | DT_SINGLELINE : DT_WORDBREAK;
    CGXDrawingAndFormatting& drawing = GXGetDrawingAndFormatting();
    if (mode == 0)
        drawing.GXDrawText(&dc, text.GetString(), text.GetLength(), inner, format, &rect);
    else
        drawing.DrawTextByMode(&dc, text.GetString(), text.GetLength(), inner, format, &rect, mode);
    if (old)
        dc.SelectObject(old);
}

BOOL GXPrintsBlackAndWhite(const CGXGridCore& grid)
{
    CGXProperties* properties = grid.GetParam() ? grid.GetParam()->GetProperties() : nullptr;
    return grid.IsPrinting() && properties && properties->m_bBlackWhite;
}

COLORREF GXPrintGroundColor(const CGXGridCore& grid, COLORREF color)
{
    return GXPrintsBlackAndWhite(grid) ? RGB(255, 255, 255) : color;
}

COLORREF GXPrintInkColor(const CGXGridCore& grid, COLORREF color)
{
    constexpr COLORREF white = RGB(255, 255, 255);
    return GXPrintsBlackAndWhite(grid) && (color & 0xFFFFFF) != white ? RGB(0, 0, 0) : color;
}

namespace {

constexpr COLORREF kGridLine = RGB(192, 192, 192);

BOOL IsHeader(CGXGridCore& grid, ROWCOL row, ROWCOL col)
{
    return row <= grid.GetHeaderRows() || col <= grid.GetHeaderCols();
}

// Selected data cells show in the highlight colours; the current cell
// keeps its own, its frame marks it.
void MarkSelection(CGXGridCore& grid, ROWCOL row, ROWCOL col, CGXStyle& style)
{
    if (grid.IsPrinting() || IsHeader(grid, row, col) || grid.IsCurrentCell(row, col) || !grid.IsCellSelected(row, col))
        return;
    style.SetInterior(GetSysColor(COLOR_HIGHLIGHT)).SetTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
}

// A data cell whose value is a negative number shows in the colour its
// style names for negative numbers (the grid's standard style carries one
// for every cell), whatever its text colour is otherwise; the number is
// read as the installed number formatting reads it, in the user's notation.
void ColorNegativeNumber(CGXGridCore& grid, ROWCOL row, ROWCOL col, CGXStyle& style)
{
    if (IsHeader(grid, row, col) || !style.GetIncludeUserAttribute(GX_IDS_UA_NEGATIVECOLOR) || !style.GetIncludeValue())
        return;
    CString color = style.GetUserAttribute(GX_IDS_UA_NEGATIVECOLOR);
    char* end = nullptr;
    long named = std::strtol(color.GetString(), &end, 10);
    if (color.IsEmpty() || *end != '\0')
        return;
    double value = 0;
    unsigned kind = 0, places = 0;
    if (GXGetDrawingAndFormatting().TestNumber(style.GetValue(), value, kind, places) && value < 0)
        style.SetTextColor(static_cast<COLORREF>(named));
}

// Clips to a rectangle; the device context's own SaveDC does not keep
// its clipping, so each step sets what it needs.
void ClipTo(CDC& dc, const CRect& rect)
{
    CRect device = rect;
    dc.LPtoDP(&device);
    CRgn region;
    region.CreateRectRgnIndirect(&device);
    dc.SelectClipRgn(&region);
}

void PaintCell(CGXGridCore& grid, CDC& dc, const CRect& rect, const CRect& clip, ROWCOL row, ROWCOL col,
               CGXFaultReport& faults)
{
    CRect inside;
    if (!inside.IntersectRect(&rect, &clip))
        return;
    ClipTo(dc, inside);
    BOOL painted = faults.Guard(grid, "painting a cell", [&] {
        CGXStyle style = grid.LookupStyleRowCol(row, col);
        ColorNegativeNumber(grid, row, col, style);
        MarkSelection(grid, row, col, style);
        if (GXPrintsBlackAndWhite(grid))
            style.SetInterior(RGB(255, 255, 255)).SetTextColor(RGB(0, 0, 0));
        if (CGXControl* control = grid.GetRegisteredControl(style.GetControl()))
            control->Draw(&dc, rect, row, col, style, &grid.StandardStyle());
        else
            GXDrawCellFace(dc, rect, style, GXGetNumberFormatting().FormatValue(style, nullptr), grid.GetZoom(),
                           GX_DRAWTEXT_FITTED);
    });
    if (!painted) {
        // The cell still shows the value it holds, where that can be had.
        ClipTo(dc, inside);
        CString value;
        if (!faults.Guard(grid, "reading a cell", [&] { value = grid.GetValueRowCol(row, col); }))
            value.Empty();
        CGXStyle plain;
        GXDrawCellFace(dc, rect, plain.SetTextColor(RGB(0, 0, 0)), value, grid.GetZoom(), 0);
    }
}

} // namespace

void GXPaintGrid(CGXGridCore& grid, CDC& dc, const CRect& clip, CGXFaultReport& faults)
{
    gxview::GridLayout layout = gxview::GridLayout::Of(grid);
    // Right of and below the last cells lies the window's background.
    COLORREF back = grid.IsPrinting() ? RGB(255, 255, 255) : GetSysColor(COLOR_APPWORKSPACE);
    if (layout.Right() < clip.right) {
        CRect rest(std::max<LONG>(layout.Right(), clip.left), clip.top, clip.right, clip.bottom);
        dc.FillSolidRect(&rest, back);
    }
    if (layout.Bottom() < clip.bottom) {
        CRect rest(clip.left, std::max<LONG>(layout.Bottom(), clip.top), clip.right, clip.bottom);
        dc.FillSolidRect(&rest, back);
    }
    // The grid's properties say which lines show and in which colour;
    // header cells keep their boundaries whatever the data cells show.
    CGXProperties* properties = grid.GetParam() ? grid.GetParam()->GetProperties() : nullptr;
    BOOL vertical = !properties || properties->m_bDisplayVertLines;
    BOOL horizontal = !properties || properties->m_bDisplayHorzLines;
    if (grid.IsPrinting() && properties && !properties->m_bPrintLines)
        vertical = horizontal = FALSE;
    COLORREF lineColor = kGridLine;
    if (int index = properties ? properties->GetColorPropertyIndex(GXGetKitColorName(GX_IDS_COLOR_GRIDLINES)) : -1;
        index >= 0)
        lineColor = properties->GetColor(index);
    COLORREF headerColor = kGridLine;
    if (GXPrintsBlackAndWhite(grid))
        lineColor = headerColor = RGB(0, 0, 0);
    // The cells to paint: those in the clipping rectangle that meet the
    // region the view paints.
    auto eachCell = [&](auto&& paint) {
        for (const gxview::Band& r : layout.Rows()) {
            if (r.end() <= clip.top || r.start >= clip.bottom)
                continue;
            for (const gxview::Band& c : layout.Cols()) {
                if (c.end() <= clip.left || c.start >= clip.right)
                    continue;
                CRect whole(c.start, r.start, c.end(), r.end());
                if (gxview::PaintRegion::Meets(whole))
                    paint(r, c);
            }
        }
    };
    // The cell's right and bottom pixels are its grid lines, which no cell
    // paints over: all cells first, each clipped to itself, then the lines,
    // one pixel wide, filled as the pen would draw them.
    eachCell([&](const gxview::Band& r, const gxview::Band& c) {
        CRect rect(c.start, r.start, c.end() - 1, r.end() - 1);
        PaintCell(grid, dc, rect, clip, r.index, c.index, faults);
    });
    ClipTo(dc, clip);
    // On the screen a line is the row of pixels it covers, filled; on a
    // page scaled to the printer a pen draws it, scaled alike.
    const BOOL pixels = !grid.IsPrinting() && dc.GetMapMode() == MM_TEXT;
    const COLORREF bkColor = dc.GetBkColor();
    // Header lines, data lines that show and those that do not, which are
    // the window's white.
    enum { kHeader, kShown, kHidden };
    const COLORREF inks[] = {headerColor, lineColor, RGB(255, 255, 255)};
    CPen pens[3];
    for (int i = 0; i < 3; ++i)
        pens[i].CreatePen(PS_SOLID, 1, inks[i]);
    CPen* old = nullptr;
    BOOL selected = FALSE;
    // A line of `length` pixels from (x, y) down or to the right.
    auto line = [&](int x, int y, int length, BOOL down, int ink) {
        // The pen leaves out the end point, and draws a point for a line of
        // no length.
        if (pixels) {
            length = std::max(1, length);
            dc.FillSolidRect(x, y, down ? 1 : length, down ? length : 1, inks[ink]);
            return;
        }
        CPen* was = dc.SelectObject(&pens[ink]);
        if (!selected)
            old = was;
        selected = TRUE;
        dc.MoveTo(x, y);
        dc.LineTo(down ? x : x + length, down ? y + length : y);
    };
    eachCell([&](const gxview::Band& r, const gxview::Band& c) {
        BOOL header = IsHeader(grid, r.index, c.index);
        line(c.end() - 1, r.start, r.size, TRUE, header ? kHeader : vertical ? kShown : kHidden);
        line(c.start, r.end() - 1, c.size - 1, FALSE, header ? kHeader : horizontal ? kShown : kHidden);
    });
    if (selected)
        dc.SelectObject(old);
    dc.SetBkColor(bkColor);
    ROWCOL row, col;
    if (grid.IsPrinting() || !grid.GetCurrentCell(row, col))
        return;
    const gxview::Band* r = layout.Row(row);
    const gxview::Band* c = layout.Col(col);
    if (!r || !c)
        return;
    CBrush black(RGB(0, 0, 0));
    CRect frame(c->start, r->start, c->end() - 1, r->end() - 1);
    dc.FrameRect(&frame, &black);
    frame.DeflateRect(1, 1);
    dc.FrameRect(&frame, &black);
}
