// Text: TextOut and ExtTextOut at a point placed by the text alignment,
// DrawText in a rectangle with its formats, and the font's measures. Text
// is placed in device pixels, so that it stays upright in every mapping mode.
#include "gdi_internal.h"
#include "text_cache.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStringList>
#include <algorithm>
#include <cstring>
#include <mfc/qt_text.h>
#include <win32/codepage.h>

using afx::gdi::Advance;
using afx::gdi::Text;
using afx::gdi::ToQColor;
using afx::gdi::Typeface;

namespace afx::gdi {

namespace {

// Whether a code page gives the ASCII characters their own codes, as nearly
// every one does; a grid's texts are mostly ASCII and need no table then.
bool KeepsAscii(UINT page)
{
    // The answer for the last page is kept per thread, so the trial conversion runs again only
    // when the page differs from the one before.
    thread_local UINT known = 0;
    thread_local bool keeps = false;
    if (page != known) {
        char ascii[128];
        for (int i = 0; i < 128; ++i)
            ascii[i] = static_cast<char>(i);
        std::u16string wide = win32::MultiByteToWide(std::string_view(ascii, sizeof ascii), page);
        // A page that turns the 128 bytes into more or fewer characters fails here, before the
        // loop compares each character with its own index.
        keeps = wide.size() == sizeof ascii;
        for (size_t i = 0; keeps && i < wide.size(); ++i)
            keeps = wide[i] == static_cast<char16_t>(i);
        known = page;
    }
    return keeps;
}

} // namespace

// Null gives an empty string, and a negative length means that the text runs to its NUL. With a
// length of zero or more the bytes are taken as counted and need no NUL.
QString Text(LPCSTR text, int length)
{
    if (text == nullptr)
        return QString();
    std::string_view bytes = length < 0 ? std::string_view(text) : std::string_view(text, static_cast<size_t>(length));
    // Bytes below 0x80 read the same in Latin-1, so they can be widened directly once the active
    // page is known to keep them. One byte of 0x80 or more sends the whole text through ToQt.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }) &&
        KeepsAscii(GetACP()))
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    return afx::ToQt(bytes);
}

} // namespace afx::gdi

namespace {

// Three full stops, not the single ellipsis character, so the mark is three characters long when
// DrawText writes it back into the caller's buffer.
constexpr QChar ellipsis[] = {u'.', u'.', u'.'};

QString Ellipsis() { return QString(ellipsis, 3); }

// The longest head of text that fits width with an ellipsis after it.
QString CutToFit(const Typeface& face, const QString& text, int width, bool atWord)
{
    const QFontMetrics& metrics = face.metrics;
    // Text that fits as it is returns unchanged. DrawText relies on this when it compares the
    // result with what it passed in to learn whether anything was cut.
    if (Advance(face, text) <= width)
        return text;
    QString shown = text;
    while (!shown.isEmpty()) {
        if (atWord) {
            // Cutting at words, "open the file" is tried as "open the...", then "open...", then
            // "...". No space, or one only at the start, leaves nothing of the text.
            int space = shown.lastIndexOf(QLatin1Char(' '));
            shown = space > 0 ? shown.left(space) : QString();
        } else {
            shown.chop(1);
        }
        if (metrics.horizontalAdvance(shown + Ellipsis()) <= width)
            return shown + Ellipsis();
    }
    // The bare ellipsis is the last resort and comes back even where it is wider than width
    // itself.
    return Ellipsis();
}

// A path keeps its last part and loses the middle.
QString CutPath(const Typeface& face, const QString& text, int width)
{
    const QFontMetrics& metrics = face.metrics;
    if (Advance(face, text) <= width)
        return text;
    // Either kind of slash ends the head, whichever comes later. With none, or only one at the
    // very start, there is no middle to lose, and the text is cut at its end instead.
    int separator = std::max(text.lastIndexOf(QLatin1Char('\\')), text.lastIndexOf(QLatin1Char('/')));
    if (separator <= 0)
        return CutToFit(face, text, width, false);
    // The tail keeps its separator. "C:\data\report.txt" splits into "C:\data" and "\report.txt",
    // so the first try is "C:\dat...\report.txt" and the last "...\report.txt".
    QString tail = text.mid(separator);
    QString head = text.left(separator);
    while (!head.isEmpty()) {
        head.chop(1);
        if (metrics.horizontalAdvance(head + Ellipsis() + tail) <= width)
            return head + Ellipsis() + tail;
    }
    // Not even the last part fits: it loses its end too.
    return CutToFit(face, Ellipsis() + tail, width, false);
}

// The text as shown: "&&" is "&", and "&" before a letter marks it.
QString WithoutPrefixes(const QString& raw)
{
    QString shown;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        // The character after an ampersand is appended without being looked at, which is how the
        // second of "&&" survives: "Save && E&xit" becomes "Save & Exit". The bound keeps an
        // ampersand at the very end from reading past the text; that one is dropped.
        if (raw[i] == QLatin1Char('&') && i + 1 < raw.size())
            ++i;
        else if (raw[i] == QLatin1Char('&'))
            continue;
        shown.append(raw[i]);
    }
    return shown;
}

// Tabs stop every eight average characters, as DT_EXPANDTABS has them.
int LineWidth(const Typeface& face, const QString& line, bool expandTabs)
{
    if (!expandTabs || !line.contains(QLatin1Char('\t')))
        return Advance(face, line);
    // With an average width of 6 the stops lie 48 pixels apart. Text ending at 50 goes on at (50 /
    // 48 + 1) * 48 = 96, and text ending exactly on 48 also moves to 96, so a tab always advances.
    int tab = 8 * face.metrics.averageCharWidth();
    int x = 0;
    const QStringList parts = line.split(QLatin1Char('\t'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        x += Advance(face, parts[i]);
        // The last part has no tab after it, so the width ends with its text and not at the next
        // stop.
        if (i + 1 < parts.size())
            x = (x / tab + 1) * tab;
    }
    return x;
}

// One line ready to draw. The raw text still has its ampersands, so that the mnemonic can be
// marked later, while the width in device pixels leaves them out unless DT_NOPREFIX is set.
struct Line {
    QString raw;
    int width;
};

// The lines DrawText shows: paragraphs, each wrapped at spaces to width
// with DT_WORDBREAK (a word wider than that keeps a line of its own).
std::vector<Line> LayOut(const Typeface& face, const QString& text, UINT format, int width)
{
    bool prefixes = !(format & DT_NOPREFIX);
    bool tabs = format & DT_EXPANDTABS;
    // Measures what will be seen, so a prefix takes no room and can't push a word onto the next
    // line.
    auto measure = [&](const QString& raw) { return LineWidth(face, prefixes ? WithoutPrefixes(raw) : raw, tabs); };
    QStringList paragraphs;
    if (format & DT_SINGLELINE) {
        // Line breaks are removed, not turned into spaces: "one\r\ntwo" shows as "onetwo".
        paragraphs << QString(text).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    } else {
        QString unified = text;
        // The pair has to be replaced before the lone carriage return, or each "\r\n" would become
        // two breaks and leave a blank line between paragraphs.
        unified.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        paragraphs = unified.split(QLatin1Char('\n'));
    }
    std::vector<Line> lines;
    for (const QString& paragraph : paragraphs) {
        // DT_SINGLELINE wins over DT_WORDBREAK, so the one line is never wrapped.
        if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE)) {
            lines.push_back({paragraph, measure(paragraph)});
            continue;
        }
        QString line;
        for (const QString& word : paragraph.split(QLatin1Char(' '))) {
            QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            // A word is put on the line first and moved down only if the line already held
            // something. Without the check for an empty line, a word wider than the rectangle
            // would leave a blank line above it.
            if (!line.isEmpty() && measure(longer) > width) {
                lines.push_back({line, measure(line)});
                line = word;
            } else {
                line = longer;
            }
        }
        // The rest of the paragraph is pushed even when it is empty, so a blank paragraph keeps
        // the height of a line.
        lines.push_back({line, measure(line)});
    }
    return lines;
}

} // namespace

BOOL CDC::TextOut(int x, int y, LPCSTR text, int length)
{
    // ExtTextOut counts with an unsigned length, so a negative one is replaced here by the text's
    // own, and null counts as no characters.
    return ExtTextOut(x, y, 0, nullptr, text, static_cast<UINT>(length < 0 ? (text ? std::strlen(text) : 0) : length));
}

// Works out the text's box in device pixels, moves the current position if the alignment asks for
// it, and only then paints. If widths is given it must hold one entry for each of the length
// characters, in logical units.
BOOL CDC::ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCSTR text, UINT length, const int* widths)
{
    QString q = Text(text, static_cast<int>(length));
    const Typeface& face = afx::gdi::DeviceTypeface(m_font, m_mapMode, m_windowExt, m_viewportExt);
    const QFontMetrics& metrics = face.metrics;
    CPoint at(x, y);
    // With TA_UPDATECP the text starts at the current position, and x and y are ignored.
    if (m_align & TA_UPDATECP)
        at = m_position;
    LPtoDP(&at);
    int width = 0;
    if (widths) {
        for (UINT i = 0; i < length; ++i)
            width += widths[i];
        // Scales the sum from logical units to pixels: with a viewport of 96 over a window of
        // 1440, widths adding up to 1500 give 100. The absolute value keeps the width positive
        // when an axis is mirrored.
        width = static_cast<int>(width * std::abs(static_cast<double>(m_viewportExt.cx) / m_windowExt.cx));
    } else {
        width = Advance(face, q);
    }
    // TA_CENTER includes the bit of TA_RIGHT, so it is compared whole and tested first; a plain
    // bit test would take right-aligned text for centred. TA_BASELINE and TA_BOTTOM below share a
    // bit in the same way.
    int left = (m_align & TA_CENTER) == TA_CENTER ? at.x - width / 2 : (m_align & TA_RIGHT) ? at.x - width : at.x;
    int top = (m_align & TA_BASELINE) == TA_BASELINE ? at.y - metrics.ascent()
        : (m_align & TA_BOTTOM)                      ? at.y - metrics.height()
                                                     : at.y;
    // Left-aligned text moves the position to its right end, right-aligned text to its left end,
    // and centred text leaves it in place. This comes before the check for a painter, so the
    // position moves even when nothing can be drawn.
    if (m_align & TA_UPDATECP) {
        CPoint next((m_align & TA_CENTER) == TA_CENTER ? at.x : (m_align & TA_RIGHT) ? left : left + width, at.y);
        DPtoLP(&next);
        // Only x is taken from the converted point; y keeps its logical value and so gathers no
        // rounding from the trip through pixels.
        m_position = CPoint(next.x, m_position.y);
    }
    if (m_painter == nullptr)
        return FALSE;
    m_painter->save();
    // The coordinates are already device pixels, and the painter's own transform would map them a
    // second time. The matching restore brings back the transform, pen, font and clip.
    m_painter->resetTransform();
    QRect box;
    if (rect) {
        RECT device = *rect;
        LPtoDP(&device);
        // A mapping mode whose y axis points up turns the rectangle over, so its edges are put in
        // order before it is filled or clipped to.
        box = afx::gdi::ToQRect(device).normalized();
        if (options & ETO_OPAQUE)
            m_painter->fillRect(box, ToQColor(m_back));
        if (options & ETO_CLIPPED)
            m_painter->setClipRect(box, Qt::IntersectClip);
    }
    QRect textBox(left, top, width, metrics.height());
    // ETO_OPAQUE has the rectangle's background stand in for the text's own, so the text box is
    // filled only without it.
    if (m_bkMode == OPAQUE && !(options & ETO_OPAQUE))
        m_painter->fillRect(textBox, ToQColor(m_back));
    m_painter->setPen(ToQColor(m_text));
    // A shaped line has its own advances, so it can't be used when the caller gives widths. Null
    // means that the text goes to the painter below in the ordinary way.
    const afx::gdi::ShapedLine* shaped =
        !widths && afx::gdi::IsPlainLine(face, q) ? afx::gdi::ShapedIfDrawnBefore(face, q) : nullptr;
    if (shaped) {
        afx::gdi::DrawShaped(*m_painter, *shaped, QPointF(left, top + metrics.ascent()));
        m_painter->restore();
        return TRUE;
    }
    m_painter->setFont(face.font);
    if (widths) {
        int cx = left;
        double scale = std::abs(static_cast<double>(m_viewportExt.cx) / m_windowExt.cx);
        // Stops at the shorter of the converted text and length, so widths is never read past its
        // end even if the two counts differ.
        for (qsizetype i = 0; i < q.size() && i < static_cast<qsizetype>(length); ++i) {
            m_painter->drawText(QPoint(cx, top + metrics.ascent()), QString(q[i]));
            cx += static_cast<int>(widths[i] * scale);
        }
    } else {
        m_painter->drawText(QPoint(left, top + metrics.ascent()), q);
    }
    m_painter->restore();
    return TRUE;
}

// Returns the distance in device pixels from the rectangle's top to the bottom of the text,
// including any shift from vertical alignment. Measuring and changing the caller's string both
// work without a painter.
int CDC::DrawText(LPCSTR text, int length, LPRECT rect, UINT format)
{
    if (rect == nullptr)
        return 0;
    QString q = Text(text, length);
    const Typeface& face = afx::gdi::DeviceTypeface(m_font, m_mapMode, m_windowExt, m_viewportExt);
    const QFontMetrics& metrics = face.metrics;
    RECT device = *rect;
    LPtoDP(&device);
    QRect box = afx::gdi::ToQRect(device).normalized();
    // Empty text is caught here because LayOut would make one blank line of it, and the height
    // would not be zero.
    std::vector<Line> lines = q.isEmpty() ? std::vector<Line>{} : LayOut(face, q, format, box.width());
    int lineHeight = metrics.height();
    int height = static_cast<int>(lines.size()) * lineHeight;
    if (format & DT_CALCRECT) {
        int width = 0;
        for (const Line& line : lines)
            width = std::max(width, line.width);
        RECT result{device.left, device.top, device.left + width, device.top + height};
        DPtoLP(&result);
        // Only the right and bottom edges are written back; the caller's left and top stay exactly
        // as given. Nothing is drawn, and the string is left alone.
        rect->right = result.right;
        rect->bottom = result.bottom;
        return height;
    }
    int top = box.top();
    // Vertical alignment counts only for a single line. In a box 30 high, a centred line of 20
    // starts 5 down, and the answer is 25.
    if ((format & DT_SINGLELINE) && (format & DT_VCENTER))
        top = box.top() + (box.height() - lineHeight) / 2;
    else if ((format & DT_SINGLELINE) && (format & DT_BOTTOM))
        top = box.top() + box.height() - lineHeight;
    int answer = top - box.top() + height;
    // The caller's buffer (made four characters longer than its text)
    // takes the text as it shows, cut with its ellipsis.
    if ((format & DT_MODIFYSTRING) && (format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS)) && text != nullptr &&
        !lines.empty()) {
        QString plain = (format & DT_NOPREFIX) ? lines.front().raw : WithoutPrefixes(lines.front().raw);
        QString cut =
            format & DT_PATH_ELLIPSIS ? CutPath(face, plain, box.width()) : CutToFit(face, plain, box.width(), false);
        // The buffer is written only if something was cut, so a text that fits is not touched.
        // Only the first line is ever written back.
        if (cut != plain) {
            CString shown = AfxFromQString(cut);
            // A text of 10 bytes has room for 14: at most 13 are copied, and the NUL always has a
            // place.
            size_t room = (length < 0 ? std::strlen(text) : static_cast<size_t>(length)) + 4;
            size_t n = std::min(static_cast<size_t>(shown.GetLength()), room - 1);
            char* buffer = const_cast<char*>(text);
            std::memcpy(buffer, shown.GetString(), n);
            buffer[n] = '\0';
        }
    }
    if (m_painter == nullptr)
        return answer;
    m_painter->save();
    m_painter->resetTransform();
    m_painter->setFont(face.font);
    if (!(format & DT_NOCLIP))
        m_painter->setClipRect(box, Qt::IntersectClip);
    int mnemonics = format & DT_NOPREFIX ? 0 : format & DT_HIDEPREFIX ? Qt::TextHideMnemonic : Qt::TextShowMnemonic;
    int horizontal = format & DT_CENTER ? Qt::AlignHCenter : format & DT_RIGHT ? Qt::AlignRight : Qt::AlignLeft;
    for (size_t i = 0; i < lines.size(); ++i) {
        QString shown = lines[i].raw;
        // Qt must not clip to the line's box, because the painter's clip set above already decides
        // that, and DT_NOCLIP leaves it out.
        int flags = horizontal | Qt::AlignTop | Qt::TextDontClip | (format & DT_EXPANDTABS ? Qt::TextExpandTabs : 0);
        int width = lines[i].width;
        // An ellipsis replaces what does not fit; the mark of a prefix goes.
        if (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)) {
            // The fit is judged on the text without prefixes. If nothing is cut, the raw text is
            // drawn with the mnemonic flags; a cut text goes without them, so an ampersand left
            // over from "&&" is drawn as itself.
            QString plain = mnemonics ? WithoutPrefixes(shown) : shown;
            QString cut = format & DT_PATH_ELLIPSIS ? CutPath(face, plain, box.width())
                                                    : CutToFit(face, plain, box.width(), format & DT_WORD_ELLIPSIS);
            if (cut != plain) {
                shown = cut;
                // Measured again so that the opaque background below covers the shortened text and
                // no more.
                width = Advance(face, cut);
            } else {
                flags |= mnemonics;
            }
        } else {
            flags |= mnemonics;
        }
        QRect lineBox(box.left(), top + static_cast<int>(i) * lineHeight, box.width(), lineHeight);
        if (m_bkMode == OPAQUE) {
            // QRect's right() is the last pixel inside the box, hence the added one.
            int x = horizontal == Qt::AlignHCenter ? lineBox.left() + (lineBox.width() - width) / 2
                : horizontal == Qt::AlignRight     ? lineBox.right() + 1 - width
                                                   : lineBox.left();
            m_painter->fillRect(QRect(x, lineBox.top(), width, lineHeight), ToQColor(m_back));
        }
        m_painter->setPen(ToQColor(m_text));
        // A line with a mnemonic mark or a tab is Qt's to set out.
        const afx::gdi::ShapedLine* drawnBefore =
            afx::gdi::IsPlainLine(face, shown) && !((flags & mnemonics) && shown.contains(QLatin1Char('&')))
            ? afx::gdi::ShapedIfDrawnBefore(face, shown)
            : nullptr;
        if (drawnBefore) {
            const afx::gdi::ShapedLine& shaped = *drawnBefore;
            // DrawShaped gets a starting point and no alignment flags, so the alignment that
            // drawText would apply is worked out here from the shaped line's own width.
            qreal start = horizontal == Qt::AlignHCenter ? lineBox.left() + (lineBox.width() - shaped.naturalWidth) / 2
                : horizontal == Qt::AlignRight           ? lineBox.left() + lineBox.width() - shaped.naturalWidth
                                                         : lineBox.left();
            afx::gdi::DrawShaped(*m_painter, shaped, QPointF(start, lineBox.top() + shaped.ascent));
        } else {
            m_painter->drawText(lineBox, flags, shown);
        }
    }
    m_painter->restore();
    return answer;
}

CSize CDC::GetTextExtent(LPCSTR text, int length) const
{
    const Typeface& face = afx::gdi::DeviceTypeface(m_font, m_mapMode, m_windowExt, m_viewportExt);
    // Measured in device pixels with the same face that drawing uses, then converted so the caller
    // gets logical units.
    SIZE size{Advance(face, Text(text, length)), face.metrics.height()};
    DPtoLP(&size);
    return CSize(size.cx, size.cy);
}

BOOL CDC::GetTextMetrics(TEXTMETRIC* tm) const
{
    if (tm == nullptr)
        return FALSE;
    const Typeface& face = afx::gdi::DeviceTypeface(m_font, m_mapMode, m_windowExt, m_viewportExt);
    const QFont& font = face.font;
    const QFontMetrics& metrics = face.metrics;
    *tm = TEXTMETRIC{};
    tm->tmHeight = metrics.height();
    tm->tmAscent = metrics.ascent();
    tm->tmDescent = metrics.descent();
    // Qt gives a pixel size of -1 for a font sized in points, and the leading is then 0. A height
    // of 19 with a pixel size of 16 gives 3.
    tm->tmInternalLeading =
        std::max(0, metrics.height() - (font.pixelSize() > 0 ? font.pixelSize() : metrics.height()));
    tm->tmExternalLeading = std::max(0, metrics.leading());
    tm->tmAveCharWidth = metrics.averageCharWidth();
    tm->tmMaxCharWidth = metrics.maxWidth();
    tm->tmWeight = font.bold() ? FW_BOLD : FW_NORMAL;
    tm->tmDigitizedAspectX = 96;
    tm->tmDigitizedAspectY = 96;
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = 0xFF;
    tm->tmDefaultChar = 0x1F;
    tm->tmBreakChar = 0x20;
    tm->tmItalic = font.italic() ? 1 : 0;
    tm->tmUnderlined = font.underline() ? 1 : 0;
    tm->tmStruckOut = font.strikeOut() ? 1 : 0;
    // The low bit set means a variable pitch, as the system has it.
    tm->tmPitchAndFamily =
        metrics.horizontalAdvance(QLatin1Char('i')) == metrics.horizontalAdvance(QLatin1Char('W')) ? 0 : 1;
    // A font of no stated character set has the active code page's.
    tm->tmCharSet = afx::gdi::IsLive(m_font) && m_font->m_logFont.lfCharSet != DEFAULT_CHARSET
        ? m_font->m_logFont.lfCharSet
        : (GetACP() == 1250 ? EASTEUROPE_CHARSET : ANSI_CHARSET);
    return TRUE;
}
