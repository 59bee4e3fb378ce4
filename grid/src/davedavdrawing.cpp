// Cell text as the library's grids draw it: a number that is too wide for
// its cell is squeezed (2K, 1M5), or cut with "...", rather than clipped
// mid-digit, and the lines above the last of a wrapped number show "#"s.
#include <matrel/numberformat.h>

#include <algorithm>
#include <cstring>
#include <mfc/gdi.h>
#include <string>
#include <vector>

namespace {

int TextLength(LPCSTR text, int count) { return !text ? 0 : count < 0 ? static_cast<int>(std::strlen(text)) : count; }

int Width(const CDC& dc, const std::string& text)
{
    return static_cast<int>(dc.GetTextExtent(text.c_str(), static_cast<int>(text.size())).cx);
}

int MeasureLine(const void* context, LPCSTR text, int length)
{
    return static_cast<int>(static_cast<const CDC*>(context)->GetTextExtent(text, length).cx);
}

// Number texts are single-byte characters.
bool IsOneCharacter(const std::string& line) { return line.size() == 1; }

// Puts back the clipping the device context had before an output.
struct RestoreOnExit {
    CDC& dc;
    int saved;
    ~RestoreOnExit() { dc.RestoreDC(saved); }
};

LONG Aligned(const CRect& rect, UINT format, int width)
{
    if (format & DT_RIGHT)
        return std::max<LONG>(rect.left, rect.right - width);
    if (format & DT_CENTER)
        return std::max<LONG>(rect.left, rect.left + (rect.Width() - width) / 2);
    return rect.left;
}

// The number squeezed into the rectangle's width, else its first
// characters and "..." cut down until they fit, down to one character.
// Answers whether the squeezed text fitted (and is to be aligned).
bool Squeeze(const CDC& dc, double value, const std::string& rest, int lineLength, const CRect& rect,
             std::string& shown)
{
    std::string text = rest;
    std::string remembered = text;
    bool fitted = true;
    while (Width(dc, text) > rect.Width()) {
        remembered = text;
        CString squeezed;
        BOOL fits = DavedavNumberText(value, static_cast<int>(text.size()) - 1, squeezed);
        if (!fits) {
            fitted = false;
            break;
        }
        text = squeezed.GetString();
    }
    if (fitted) {
        shown = text;
        return true;
    }
    size_t digits = std::min(static_cast<size_t>(lineLength), remembered.size());
    size_t dots = 3;
    shown = remembered.substr(0, digits) + std::string(dots, '.');
    while (Width(dc, shown) > rect.Width() && shown.size() > 1) {
        if (digits > 1)
            --digits;
        else if (dots > 0)
            --dots;
        else
            break;
        shown = remembered.substr(0, digits) + std::string(dots, '.');
    }
    return false;
}

} // namespace

int CGXDavedavDrawingAndFormatting::DrawTextByMode(CDC* dc, LPCSTR text, int count, CRect rect, UINT format,
                                                   LPCRECT clip, int mode)
{
    switch (mode) {
    case GX_DRAWTEXT_FITTED: return DrawFittedText(dc, text, count, rect, format, clip, mode);
    case GX_DRAWTEXT_RIGHT: return DrawRightAlignedText(dc, text, count, rect, format, clip, mode);
    default: return GXDrawText(dc, text, count, rect, format, clip);
    }
}

int CGXDavedavDrawingAndFormatting::DrawRightAlignedText(CDC* dc, LPCSTR text, int count, CRect rect, UINT, LPCRECT,
                                                         int)
{
    int length = TextLength(text, count);
    if (!dc || length == 0)
        return 0;
    RestoreOnExit restore{*dc, dc->SaveDC()};
    dc->IntersectClipRect(&rect);
    dc->SetTextAlign(TA_RIGHT | TA_TOP);
    dc->TextOut(rect.right, rect.top, text, length);
    dc->SetTextAlign(TA_LEFT | TA_TOP);
    return 0;
}

int CGXDavedavDrawingAndFormatting::DrawFittedText(CDC* dc, LPCSTR text, int count, CRect rect, UINT format,
                                                   LPCRECT clip, int mode)
{
    int length = TextLength(text, count);
    if (!dc || length == 0)
        return CGXDrawingAndFormatting::DrawFittedText(dc, text, count, rect, format, clip, mode);
    const std::string held(text, static_cast<size_t>(length));
    double value = 0;
    unsigned kind = 0, places = 0;
    if (!(format & DT_SINGLELINE) || !TestNumber(held.c_str(), value, kind, places))
        return CGXDrawingAndFormatting::DrawFittedText(dc, text, count, rect, format, clip, mode);

    const CRect clipping = clip ? CRect(*clip) : rect;
    std::vector<std::pair<int, int>> lines;
    SplitLines(held.c_str(), rect.Width(), &MeasureLine, dc, lines);
    TEXTMETRIC metrics{};
    dc->GetTextMetrics(&metrics);
    LONG lineHeight = metrics.tmHeight + metrics.tmExternalLeading;
    if (lineHeight >= 20)
        --lineHeight;
    lineHeight = std::max<LONG>(1, lineHeight);

    RestoreOnExit restore{*dc, dc->SaveDC()};
    dc->IntersectClipRect(&clipping);
    LONG top = rect.top;
    for (size_t i = 0; i < lines.size(); ++i, top += lineHeight) {
        const auto [start, size] = lines[i];
        std::string line = held.substr(static_cast<size_t>(start), static_cast<size_t>(size));
        const int width = Width(*dc, line);
        const bool single = IsOneCharacter(line);
        if (single && width > clipping.Width()) {
            // Too wide for any room the cell has: clipped where it starts.
            dc->TextOut(clipping.left, top, mode == GX_DRAWTEXT_PLAIN ? "#" : line.c_str(),
                        mode == GX_DRAWTEXT_PLAIN ? 1 : static_cast<int>(line.size()));
            continue;
        }
        const LONG x = single && width > rect.Width() ? std::min<LONG>(clipping.right - width, rect.left)
                                                      : Aligned(rect, format, width);
        const bool last = i + 1 == lines.size();
        if (!last && rect.bottom - top >= lineHeight + metrics.tmAscent * 3 / 4) {
            if (static_cast<size_t>(start + size) >= held.size()) {
                dc->TextOut(x, top, line.c_str(), static_cast<int>(line.size()));
                continue;
            }
            // A number broken over lines cannot be read: its upper lines
            // show as a fill.
            const int hash = std::max(1, Width(*dc, "#"));
            const int fill = rect.Width() / hash;
            if (fill == 0) {
                dc->TextOut(x, top, "#", 1);
                continue;
            }
            std::string hashes(static_cast<size_t>(fill), '#');
            dc->TextOut(Aligned(rect, format, Width(*dc, hashes)), top, hashes.c_str(),
                        static_cast<int>(hashes.size()));
            continue;
        }
        // The last line that fits the cell takes the rest of the number.
        const std::string rest = held.substr(static_cast<size_t>(start));
        if (line.size() < 2 || rest.size() <= line.size()) {
            dc->TextOut(x, top, line.c_str(), static_cast<int>(line.size()));
            break;
        }
        std::string shown;
        if (Squeeze(*dc, value, rest, size, rect, shown)) {
            const int shownWidth = Width(*dc, shown);
            const LONG at = (format & (DT_RIGHT | DT_CENTER)) ? Aligned(rect, format, shownWidth) : x;
            dc->TextOut(at, top, shown.c_str(), static_cast<int>(shown.size()));
        } else {
            dc->TextOut(x, top, shown.c_str(), static_cast<int>(shown.size()));
        }
        break;
    }
    return 0;
}
