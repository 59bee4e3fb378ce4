// Rectangles, edges, lines and pixels with the selected pen and brush, and
// the block transfers between device contexts with their raster operations.
#include "gdi_internal.h"

#include <QImage>
#include <QPainter>

using afx::gdi::IsLive;
using afx::gdi::ToQColor;
using afx::gdi::ToQRect;

namespace {

// Shapes and block transfers are drawn through the Qt painter in logical units, with the painter's
// transform placing them. Pens and brushes are turned into Qt's at each call and checked for being
// alive first, because a selected object may have been destroyed. Transfers without a source, or
// whose operation ignores it, go to PatBlt; the others read the bitmap selected into a memory
// context. Code that changes the composition mode saves and restores the painter, so later drawing
// is not affected.
QPen PenOf(const CPen* pen)
{
    if (!IsLive(pen))
        return QPen(Qt::black);
    if (pen->m_style == PS_NULL)
        return QPen(Qt::NoPen);
    Qt::PenStyle style = pen->m_style == PS_DOT ? Qt::DotLine
        : pen->m_style == PS_DASH               ? Qt::DashLine
        : pen->m_style == PS_DASHDOT            ? Qt::DashDotLine
                                                : Qt::SolidLine;
    return QPen(ToQColor(pen->m_color), std::max(1, pen->m_width), style);
}

// A brush that is no longer alive falls back to white, while a hollow one leaves the interior
// unpainted.
QBrush BrushOf(const CBrush* brush)
{
    if (!IsLive(brush))
        return QBrush(Qt::white);
    return brush->m_hollow ? QBrush(Qt::NoBrush) : QBrush(ToQColor(brush->m_color));
}

// The composition a raster operation stands for; false for one not offered.
bool Composition(DWORD rop, QPainter::CompositionMode& mode)
{
    switch (rop) {
    case SRCCOPY: mode = QPainter::CompositionMode_Source; return true;
    case SRCPAINT: mode = QPainter::RasterOp_SourceOrDestination; return true;
    // With a black and white mask as source, white keeps the destination and black clears it, so a
    // following SRCPAINT can add a picture to the cleared part.
    case SRCAND: mode = QPainter::RasterOp_SourceAndDestination; return true;
    case SRCINVERT: mode = QPainter::RasterOp_SourceXorDestination; return true;
    case SRCERASE: mode = QPainter::RasterOp_SourceAndNotDestination; return true;
    case NOTSRCCOPY: mode = QPainter::RasterOp_NotSource; return true;
    case NOTSRCERASE: mode = QPainter::RasterOp_NotSourceAndNotDestination; return true;
    default: return false;
    }
}

} // namespace

void CDC::FillSolidRect(LPCRECT rect, COLORREF color)
{
    if (m_painter && rect)
        m_painter->fillRect(ToQRect(*rect), ToQColor(color));
    // As MFC's, it leaves the colour as the background colour.
    m_back = color;
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color)
{
    RECT r{x, y, x + cx, y + cy};
    FillSolidRect(&r, color);
}

void CDC::FillRect(LPCRECT rect, CBrush* brush)
{
    if (m_painter && rect && IsLive(brush) && !brush->m_hollow)
        m_painter->fillRect(ToQRect(*rect), ToQColor(brush->m_color));
}

void CDC::FrameRect(LPCRECT rect, CBrush* brush)
{
    if (m_painter == nullptr || rect == nullptr || !IsLive(brush) || brush->m_hollow)
        return;
    QColor color = ToQColor(brush->m_color);
    QRect r = ToQRect(*rect);
    // The frame lies inside the rectangle. QRect's bottom and right are the last row and column
    // within it, so {0, 0, 10, 5} paints rows 0 and 4 and columns 0 and 9.
    m_painter->fillRect(QRect(r.left(), r.top(), r.width(), 1), color);
    m_painter->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), color);
    m_painter->fillRect(QRect(r.left(), r.top(), 1, r.height()), color);
    m_painter->fillRect(QRect(r.right(), r.top(), 1, r.height()), color);
}

void CDC::Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight)
{
    if (m_painter == nullptr || rect == nullptr)
        return;
    QRect r = ToQRect(*rect);
    // The top and left strips stop one short, which leaves the top right and bottom left corners
    // to the other colour. For {0, 0, 10, 5} the top strip covers columns 0 to 8 and the right one
    // fills column 9.
    m_painter->fillRect(QRect(r.left(), r.top(), r.width() - 1, 1), ToQColor(topLeft));
    m_painter->fillRect(QRect(r.left(), r.top(), 1, r.height() - 1), ToQColor(topLeft));
    m_painter->fillRect(QRect(r.right(), r.top(), 1, r.height()), ToQColor(bottomRight));
    m_painter->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), ToQColor(bottomRight));
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight)
{
    RECT r{x, y, x + cx, y + cy};
    Draw3dRect(&r, topLeft, bottomRight);
}

BOOL CDC::DrawEdge(LPRECT rect, UINT edge, UINT flags)
{
    if (rect == nullptr)
        return FALSE;
    // Each border is a 1-pixel frame, outer then inner, in the 3-D colours.
    struct Border {
        UINT raised;
        UINT sunken;
        int lightTopLeft;
        int darkBottomRight;
        int sunkenTopLeft;
        int sunkenBottomRight;
    };
    // The order matters: the outer border is drawn first and shrinks the rectangle for the inner
    // one.
    const Border borders[] = {
        {BDR_RAISEDOUTER, BDR_SUNKENOUTER, COLOR_3DLIGHT, COLOR_3DDKSHADOW, COLOR_3DSHADOW, COLOR_3DHIGHLIGHT},
        {BDR_RAISEDINNER, BDR_SUNKENINNER, COLOR_3DHIGHLIGHT, COLOR_3DSHADOW, COLOR_3DDKSHADOW, COLOR_3DLIGHT},
    };
    RECT r = *rect;
    for (const Border& b : borders) {
        // A border not asked for takes no room either.
        if (!(edge & (b.raised | b.sunken)))
            continue;
        // Raised wins if both bits of a border are set.
        bool raised = edge & b.raised;
        COLORREF topLeft = GetSysColor(raised ? b.lightTopLeft : b.sunkenTopLeft);
        COLORREF bottomRight = GetSysColor(raised ? b.darkBottomRight : b.sunkenBottomRight);
        // Flat and mono edges use one colour on all four sides. The first table entry is known as
        // the outer border by its address, and BF_MONO goes before BF_FLAT.
        if (flags & (BF_FLAT | BF_MONO)) {
            bool outer = &b == &borders[0];
            int flat =
                flags & BF_MONO ? (outer ? COLOR_WINDOWFRAME : COLOR_WINDOW) : (outer ? COLOR_3DSHADOW : COLOR_3DFACE);
            topLeft = bottomRight = GetSysColor(flat);
        }
        // Without a painter the shrinking below still takes place, so BF_ADJUST can be used to
        // measure.
        if (m_painter) {
            QRect q = ToQRect(r);
            if (flags & BF_TOP)
                m_painter->fillRect(QRect(q.left(), q.top(), q.width(), 1), ToQColor(topLeft));
            if (flags & BF_LEFT)
                m_painter->fillRect(QRect(q.left(), q.top(), 1, q.height()), ToQColor(topLeft));
            if (flags & BF_BOTTOM)
                m_painter->fillRect(QRect(q.left(), q.bottom(), q.width(), 1), ToQColor(bottomRight));
            if (flags & BF_RIGHT)
                m_painter->fillRect(QRect(q.right(), q.top(), 1, q.height()), ToQColor(bottomRight));
        }
        // Only the sides asked for move in. With both borders and all sides, {0, 0, 100, 50} ends
        // as {2, 2, 98, 48}, which is what BF_MIDDLE fills and BF_ADJUST returns.
        r.left += flags & BF_LEFT ? 1 : 0;
        r.top += flags & BF_TOP ? 1 : 0;
        r.right -= flags & BF_RIGHT ? 1 : 0;
        r.bottom -= flags & BF_BOTTOM ? 1 : 0;
    }
    if ((flags & BF_MIDDLE) && m_painter)
        m_painter->fillRect(ToQRect(r), ToQColor(GetSysColor(COLOR_3DFACE)));
    if (flags & BF_ADJUST)
        *rect = r;
    return TRUE;
}

void CDC::DrawFocusRect(LPCRECT rect)
{
    if (m_painter == nullptr || rect == nullptr)
        return;
    // Drawn by inverting, so a second call takes it away again.
    m_painter->save();
    // This mode inverts what is there whatever the source, so the black passed below does not
    // show.
    m_painter->setCompositionMode(QPainter::RasterOp_NotDestination);
    QRect r = ToQRect(*rect);
    for (int x = r.left(); x <= r.right(); x += 2) {
        m_painter->fillRect(QRect(x, r.top(), 1, 1), Qt::black);
        m_painter->fillRect(QRect(x, r.bottom(), 1, 1), Qt::black);
    }
    // The columns start two below the top and stop before the bottom row, because a corner
    // inverted twice would vanish.
    for (int y = r.top() + 2; y < r.bottom(); y += 2) {
        m_painter->fillRect(QRect(r.left(), y, 1, 1), Qt::black);
        m_painter->fillRect(QRect(r.right(), y, 1, 1), Qt::black);
    }
    m_painter->restore();
}

BOOL CDC::Rectangle(int left, int top, int right, int bottom)
{
    if (m_painter == nullptr)
        return FALSE;
    m_painter->setPen(PenOf(m_pen));
    m_painter->setBrush(BrushOf(m_brush));
    // Qt's outline reaches one past the width and height it is given, so both are reduced by one:
    // {0, 0, 10, 5} passes 9 and 4 and covers columns 0 to 9 with a 1-unit pen.
    m_painter->drawRect(left, top, right - left - 1, bottom - top - 1);
    return TRUE;
}

BOOL CDC::Ellipse(int left, int top, int right, int bottom)
{
    if (m_painter == nullptr)
        return FALSE;
    m_painter->setPen(PenOf(m_pen));
    m_painter->setBrush(BrushOf(m_brush));
    m_painter->drawEllipse(left, top, right - left - 1, bottom - top - 1);
    return TRUE;
}

CPoint CDC::MoveTo(int x, int y) { return std::exchange(m_position, CPoint(x, y)); }

BOOL CDC::LineTo(int x, int y)
{
    if (m_painter == nullptr)
        return FALSE;
    m_painter->setPen(PenOf(m_pen));
    // The end point is not drawn, as the system draws lines.
    QLineF line(m_position.x, m_position.y, x, y);
    // The line is cut by one unit along its own direction: from (0, 0) to (10, 0) it stops at 9.
    // One shorter than a unit is left whole.
    if (line.length() >= 1)
        line.setLength(line.length() - 1);
    m_painter->drawLine(line);
    // The position moves to the full end point, so the next line starts on the pixel this one left
    // out.
    m_position = CPoint(x, y);
    return TRUE;
}

COLORREF CDC::SetPixel(int x, int y, COLORREF color)
{
    if (m_painter == nullptr)
        return CLR_INVALID;
    m_painter->fillRect(QRect(x, y, 1, 1), ToQColor(color));
    return color;
}

COLORREF CDC::GetPixel(int x, int y) const
{
    // Pixels are read from the selected bitmap's image, so only a memory context can answer.
    if (!m_memory || m_bitmap == nullptr || m_bitmap->GetImage() == nullptr)
        return CLR_INVALID;
    CPoint at(x, y);
    // The image is addressed in device pixels, so the point is mapped before the bounds check.
    LPtoDP(&at);
    const QImage& image = *m_bitmap->GetImage();
    if (!image.rect().contains(at.x, at.y))
        return CLR_INVALID;
    return afx::gdi::FromQColor(image.pixelColor(at.x, at.y));
}

BOOL CDC::PatBlt(int x, int y, int width, int height, DWORD rop)
{
    if (m_painter == nullptr)
        return FALSE;
    QRect r(x, y, width, height);
    switch (rop) {
    case BLACKNESS: m_painter->fillRect(r.normalized(), Qt::black); return TRUE;
    case WHITENESS: m_painter->fillRect(r.normalized(), Qt::white); return TRUE;
    case PATCOPY:
        // With a hollow or destroyed brush nothing is painted, yet the call succeeds.
        if (IsLive(m_brush) && !m_brush->m_hollow)
            m_painter->fillRect(r.normalized(), ToQColor(m_brush->m_color));
        return TRUE;
    case PATINVERT:
    case DSTINVERT:
        m_painter->save();
        m_painter->setCompositionMode(rop == DSTINVERT ? QPainter::RasterOp_NotDestination
                                                       : QPainter::RasterOp_SourceXorDestination);
        // Black serves where the colour does not count: DSTINVERT ignores it, and XOR with black
        // changes nothing when the brush is gone.
        m_painter->fillRect(r.normalized(),
                            rop == DSTINVERT || !IsLive(m_brush) ? QColor(Qt::black) : ToQColor(m_brush->m_color));
        m_painter->restore();
        return TRUE;
    default: return FALSE;
    }
}

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* source, int xSource, int ySource, DWORD rop)
{
    if (source == nullptr)
        return PatBlt(x, y, width, height, rop);
    return StretchBlt(x, y, width, height, source, xSource, ySource, width, height, rop);
}

BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* source, int xSource, int ySource, int sourceWidth,
                     int sourceHeight, DWORD rop)
{
    if (source == nullptr || rop == BLACKNESS || rop == WHITENESS || rop == PATCOPY || rop == DSTINVERT)
        return PatBlt(x, y, width, height, rop);
    QPainter::CompositionMode mode{};
    // The source has to be a memory context with an image, and the operation one that Composition
    // knows; otherwise nothing is drawn.
    if (m_painter == nullptr || !Composition(rop, mode) || !source->m_memory || source->m_bitmap == nullptr ||
        source->m_bitmap->GetImage() == nullptr)
        return FALSE;
    RECT from{xSource, ySource, xSource + sourceWidth, ySource + sourceHeight};
    // The source rectangle goes through the source's own mapping to reach image pixels: with its
    // viewport origin at (10, 0) in MM_TEXT, xSource 0 reads from column 10. The destination stays
    // logical, as this painter's transform maps it.
    source->LPtoDP(&from);
    m_painter->save();
    m_painter->setCompositionMode(mode);
    m_painter->drawImage(QRect(x, y, width, height), *source->m_bitmap->GetImage(), ToQRect(from));
    m_painter->restore();
    return TRUE;
}
