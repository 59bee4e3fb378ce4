// The kit's text output through the drawing-and-formatting object: the
// entry the cells call with a mode, and what each mode does unless a
// library's object draws it its own way.
#include <algorithm>
#include <cstring>
#include <gridkit/model/formatting.h>
#include <mfc/gdi.h>
#include <vector>

namespace {

int TextLength(LPCSTR text, int count) { return !text ? 0 : count < 0 ? static_cast<int>(std::strlen(text)) : count; }

// Widths of a DC's texts; a line that fits is measured when it is split and
// again when it is placed, so the last is kept.
struct Widths {
    const CDC* dc;
    LPCSTR text = nullptr;
    int length = -1;
    int width = 0;
};

int TextWidth(const void* context, LPCSTR text, int length)
{
    auto* widths = const_cast<Widths*>(static_cast<const Widths*>(context));
    if (text != widths->text || length != widths->length) {
        widths->width = static_cast<int>(widths->dc->GetTextExtent(text, length).cx);
        widths->text = text;
        widths->length = length;
    }
    return widths->width;
}

// Clips to the clipping rectangle (the text's own when there is none) for
// the time of one output, and puts the former clipping back. A cell clips
// to itself before it draws its text, so mostly the clipping is already
// inside and stays as it is.
class ClipScope {
public:
    ClipScope(CDC& dc, const CRect& rect, LPCRECT clip) : m_dc(dc)
    {
        CRect wanted = clip ? CRect(*clip) : rect;
        CRect box;
        if (dc.GetMapMode() == MM_TEXT && dc.GetClipBox(&box) == SIMPLEREGION && box.left >= wanted.left &&
            box.top >= wanted.top && box.right <= wanted.right && box.bottom <= wanted.bottom)
            return;
        m_saved = dc.SaveDC();
        dc.IntersectClipRect(&wanted);
    }
    ~ClipScope()
    {
        if (m_saved)
            m_dc.RestoreDC(m_saved);
    }
    ClipScope(const ClipScope&) = delete;
    ClipScope& operator=(const ClipScope&) = delete;

private:
    CDC& m_dc;
    int m_saved = 0;
};

} // namespace

int CGXDrawingAndFormatting::DrawTextByMode(CDC* dc, LPCSTR text, int count, CRect rect, UINT format, LPCRECT clip,
                                            int mode)
{
    switch (mode) {
    case GX_DRAWTEXT_FITTED: return DrawFittedText(dc, text, count, rect, format, clip, mode);
    case GX_DRAWTEXT_RIGHT: return DrawRightAlignedText(dc, text, count, rect, format, clip, mode);
    default: return GXDrawText(dc, text, count, rect, format, clip);
    }
}

int CGXDrawingAndFormatting::DrawFittedText(CDC* dc, LPCSTR text, int count, CRect rect, UINT format, LPCRECT clip, int)
{
    int length = TextLength(text, count);
    if (!dc || length == 0)
        return 0;
    // A single line is set by the format as it is, vertical alignment too.
    if (format & DT_SINGLELINE)
        return GXDrawText(dc, text, length, rect, format, clip);
    std::string held(text, static_cast<size_t>(length));
    std::vector<std::pair<int, int>> lines;
    Widths widths{dc};
    SplitLines(held.c_str(), rect.Width(), &TextWidth, &widths, lines);
    TEXTMETRIC metrics{};
    dc->GetTextMetrics(&metrics);
    LONG height = std::max<LONG>(1, metrics.tmHeight + metrics.tmExternalLeading);
    ClipScope scope(*dc, rect, clip);
    LONG top = rect.top;
    // As in a multi-line edit, a line the rectangle cannot hold whole is
    // left out, unless it is the first: a sliver of it would show under the
    // lines above.
    auto holds = [&](LONG at) { return at < rect.bottom && (at == rect.top || at + height <= rect.bottom); };
    for (size_t i = 0; i < lines.size() && holds(top); ++i) {
        auto [start, size] = lines[i];
        // The last line shown ends with a whole word, cut by the edge, so
        // that a word broken there does not pass for a shorter one.
        if (i + 1 < lines.size() && !holds(top + height))
            while (start + size < length && !std::strchr(" \r\n", held[static_cast<size_t>(start + size)]))
                ++size;
        LONG width = TextWidth(&widths, held.c_str() + start, size);
        LONG x = rect.left;
        if (format & DT_RIGHT)
            x = std::max<LONG>(rect.left, rect.right - width);
        else if (format & DT_CENTER)
            x = std::max<LONG>(rect.left, rect.left + (rect.Width() - width) / 2);
        dc->TextOut(x, top, held.c_str() + start, size);
        top += height;
    }
    return static_cast<int>(top - rect.top);
}

int CGXDrawingAndFormatting::DrawRightAlignedText(CDC* dc, LPCSTR text, int count, CRect rect, UINT, LPCRECT clip, int)
{
    int length = TextLength(text, count);
    if (!dc || length == 0)
        return 0;
    ClipScope scope(*dc, rect, clip);
    UINT align = dc->SetTextAlign(TA_RIGHT | TA_TOP);
    dc->TextOut(rect.right, rect.top, text, length);
    dc->SetTextAlign(align);
    return 0;
}

int CGXDrawingAndFormatting::GXDrawText(CDC* dc, LPCSTR text, int count, CRect rect, UINT format, LPCRECT clip)
{
    int length = TextLength(text, count);
    if (!dc || length == 0)
        return 0;
    ClipScope scope(*dc, rect, clip);
    return dc->DrawText(text, length, &rect, format);
}
