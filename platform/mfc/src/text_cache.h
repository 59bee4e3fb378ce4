// What the text calls keep between calls: a Qt font made once for each
// logical font and device size, and each text shaped once per font. A grid
// draws the same few fonts and mostly the same texts frame after frame;
// making a font and shaping a text for every cell cost more than the rest
// of a frame together.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QList>
#include <QPointF>
#include <QString>
#include <cstdint>
#include <mfc/geometry.h>

class CFont;
class QPainter;

namespace afx::gdi {

// A Qt font with its measures.
struct Typeface {
    QFont font;
    QFontMetrics metrics;
    // Tells the texts shaped in one typeface from another's.
    std::uint64_t serial;
};

// The typeface of a created font (the application's font for one not
// created or none), drawn pixelSize pixels high when that is not 0. The
// reference holds until the next call.
const Typeface& TypefaceOf(const CFont* font, int pixelSize = 0);

// The typeface a DC draws with: its font, its height scaled to the device
// in a mapping mode other than MM_TEXT.
const Typeface& DeviceTypeface(const CFont* font, int mapMode, const SIZE& windowExt, const SIZE& viewportExt);

// A text's advance, as QFontMetrics::horizontalAdvance measures it.
int Advance(const Typeface& face, const QString& text);

// A line of text shaped once: its glyphs placed from the start of its
// baseline, the width its ink starts aligning from (trailing spaces left
// out) and the line's ascent above the baseline.
struct ShapedLine {
    QList<QGlyphRun> runs;
    qreal naturalWidth = 0;
    qreal ascent = 0;
};

// Whether a text can be drawn from its shaped line: one line with no
// control characters (tabs, breaks), which Qt's own text drawing treats
// specially, in a typeface without lines through or under it, which Qt
// draws as long as its own layout says.
bool IsPlainLine(const Typeface& face, const QString& text);

// The shaped line of a plain line to draw, when it was drawn before; the
// first time null, and Qt draws it. A text drawn once (the new value of a
// flashing cell) costs less drawn by Qt than shaped and kept; one drawn
// again costs less drawn from its shape.
const ShapedLine* ShapedIfDrawnBefore(const Typeface& face, const QString& text);

// Draws a shaped line with its baseline starting at origin, in the
// painter's pen colour.
void DrawShaped(QPainter& painter, const ShapedLine& line, QPointF origin);

} // namespace afx::gdi
