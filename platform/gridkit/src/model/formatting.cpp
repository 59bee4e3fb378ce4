/*
 * Holds the kit's two replaceable formatting objects and their default behaviour: formatting a
 * value by its style, recognising numbers and breaking text into lines. FormatValue reformats only
 * what ParseNumber accepts. TestNumber asks the number formatting object in force, so a
 * replacement affects it as well.
 */
#include <gridkit/model/formatting.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// Made at the first call, so it can be used while other static objects are being built.
std::unique_ptr<CGXAbstractNumberFormattingImp>& NumberFormatting()
{
    static std::unique_ptr<CGXAbstractNumberFormattingImp> imp = std::make_unique<CGXNumberFormattingImp>();
    return imp;
}

std::unique_ptr<CGXDrawingAndFormatting>& DrawingAndFormatting()
{
    static std::unique_ptr<CGXDrawingAndFormatting> imp = std::make_unique<CGXDrawingAndFormatting>();
    return imp;
}

} // namespace

CGXAbstractNumberFormattingImp& GXGetNumberFormatting() { return *NumberFormatting(); }

// Null brings the default back. The former object is destroyed, so references taken from
// GXGetNumberFormatting before must not be used after.
void GXSetNumberFormatting(std::unique_ptr<CGXAbstractNumberFormattingImp> imp)
{
    NumberFormatting() = imp ? std::move(imp) : std::make_unique<CGXNumberFormattingImp>();
}

CGXDrawingAndFormatting& GXGetDrawingAndFormatting() { return *DrawingAndFormatting(); }

void GXSetDrawingAndFormatting(std::unique_ptr<CGXDrawingAndFormatting> imp)
{
    DrawingAndFormatting() = imp ? std::move(imp) : std::make_unique<CGXDrawingAndFormatting>();
}

// A null value stands for the style's own. With format 2 and 2 places, "3.14159" becomes "3.14";
// text that is no number, or a format outside 1 to 3, leaves the text unchanged.
CString CGXNumberFormattingImp::FormatValue(const CGXStyle& style, LPCSTR value)
{
    CString text = value ? CString(value) : style.GetValue();
    if (!style.GetIncludeFormat())
        return text;
    double number = 0;
    if (!ParseNumber(text, number))
        return text;
    static constexpr const char* patterns[] = {nullptr, "%.*e", "%.*f", "%.*g"};
    WORD kind = style.GetFormat();
    if (kind < 1 || kind > 3)
        return text;
    CString shown;
    shown.Format(patterns[kind], static_cast<int>(style.GetPlaces()), number);
    return shown;
}

// Writes its results only on success: " 1.50 " gives 1.5, kind 2 and 2 places; "2.5e3" gives 2500,
// kind 1 and 1 place.
BOOL CGXNumberFormattingImp::ParseNumber(LPCSTR text, double& value, unsigned* kind, unsigned* places)
{
    if (!text)
        return FALSE;
    while (*text == ' ')
        ++text;
    size_t length = std::strlen(text);
    while (length > 0 && text[length - 1] == ' ')
        --length;
    // Only the English notation: sign, digits, one point, an exponent.
    BOOL digits = FALSE, point = FALSE, exponent = FALSE;
    unsigned decimals = 0;
    // This scan keeps out forms strtod would take, such as "inf" or "0x10". What it lets through
    // unfinished, such as "1e", fails the end test below.
    for (size_t i = 0; i < length; ++i) {
        char c = text[i];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            digits = TRUE;
            if (point && !exponent)
                ++decimals;
        } else if (c == '.' && !point && !exponent) {
            point = TRUE;
        } else if ((c == 'e' || c == 'E') && digits && !exponent) {
            exponent = TRUE;
        } else if (c != '+' && c != '-') {
            return FALSE;
        } else if (i != 0 && text[i - 1] != 'e' && text[i - 1] != 'E') {
            return FALSE; // a sign only leads the number or its exponent
        }
    }
    if (!digits)
        return FALSE;
    std::string copy(text, length);
    char* end = nullptr;
    // strtod does not clear errno, so an old ERANGE would refuse a good number. "1e999" is refused
    // here for its range.
    errno = 0;
    double parsed = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || errno == ERANGE)
        return FALSE;
    value = parsed;
    if (kind)
        *kind = exponent ? 1 : 2;
    if (places)
        *places = decimals > 15 ? 15 : decimals;
    return TRUE;
}

BOOL CGXDrawingAndFormatting::TestNumber(LPCSTR text, double& value, unsigned& kind, unsigned& places)
{
    return GXGetNumberFormatting().ParseNumber(text, value, &kind, &places);
}

// Yields start and length of each line within text. Empty text gives no lines, a final newline
// adds no empty one, and text beyond maxLines is left out.
void CGXDrawingAndFormatting::SplitLines(LPCSTR text, int width, Measure measure, const void* context,
                                         std::vector<std::pair<int, int>>& lines, int maxLines)
{
    lines.clear();
    if (!text || maxLines <= 0)
        return;
    int length = static_cast<int>(std::strlen(text));
    int start = 0;
    while (start < length && static_cast<int>(lines.size()) < maxLines) {
        const void* newline = std::memchr(text + start, '\n', static_cast<size_t>(length - start));
        int end = newline ? static_cast<int>(static_cast<const char*>(newline) - text) : length;
        // A line that fits is taken whole; else the longest head that fits
        // is sought by halves (a head is never wider than a longer one),
        // its first character taken even when it alone is too wide.
        if (end - start > 1 && measure(context, text + start, end - start) > width) {
            int fits = 1, wide = end - start;
            // The head of length fits is narrow enough, or a single character; the one of length
            // wide is too wide.
            while (wide - fits > 1) {
                int mid = fits + (wide - fits) / 2;
                (measure(context, text + start, mid) > width ? wide : fits) = mid;
            }
            end = start + fits;
        }
        int lastBreak = -1;
        for (int i = end - 1; i > start; --i)
            if (text[i] == ' ') {
                lastBreak = i;
                break;
            }
        int next = end;
        // The break character belongs to neither line. With width 6 and characters 1 wide, "one
        // two three" is first cut after "one tw" and goes back to the space, giving "one", "two"
        // and "three"; a word with no space before it is cut where it stops fitting.
        if (end < length && (text[end] == '\n' || text[end] == ' ')) {
            next = end + 1;
        } else if (end < length && lastBreak > start) {
            end = lastBreak;
            next = lastBreak + 1;
        }
        // Drops the carriage return of a CR LF pair from the line's length; the next start is
        // unaffected.
        int lineEnd = end > start && text[end - 1] == '\r' ? end - 1 : end;
        lines.emplace_back(start, lineEnd - start);
        start = next;
    }
}
