// Mapping modes, clipping and the device's capabilities. Logical units map
// to 96-dpi device pixels: device = (logical - window origin) * viewport
// extent / window extent + viewport origin. The metric and English modes
// have y growing upwards, as the system has them.
#include "gdi_internal.h"
#include "print_device.h"

#include <QGuiApplication>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <cmath>
#include <cstdlib>

namespace {

// Logical coordinates are turned into device pixels twice over: as a transform on the Qt painter
// for drawing, and as integer arithmetic for callers that ask for converted points and sizes. Both
// use the same window and viewport origins and extents, so each setter stores its value and then
// applies the transform again. The clip is kept in device pixels, apart from the mapping, and is
// handed to the painter with the transform taken off. Where a surface is set, the clip stays
// inside it.
constexpr int pixelsPerInch = 96;

// a * b / c rounded half away from zero, as MulDiv rounds.
LONG Scale(LONG a, LONG b, LONG c)
{
    if (c == 0)
        return 0;
    // The product is taken in double because it can pass 32 bits: 100000 * 96000 is 9.6 billion.
    return static_cast<LONG>(std::lround(static_cast<double>(a) * b / c));
}

struct FixedMode {
    int mode;
    LONG unitsPerInch;
};
// Logical units in one inch for each mode; a tenth of a millimetre, for example, goes 254 times
// into an inch.
constexpr FixedMode fixedModes[] = {
    {MM_LOMETRIC, 254}, {MM_HIMETRIC, 2540}, {MM_LOENGLISH, 100}, {MM_HIENGLISH, 1000}, {MM_TWIPS, 1440},
};

} // namespace

LONG PixelsToHimetric(LONG pixels) { return Scale(pixels, HIMETRIC_PER_INCH, pixelsPerInch); }

LONG HimetricToPixels(LONG himetric) { return Scale(himetric, pixelsPerInch, HIMETRIC_PER_INCH); }

// Each field is computed from its own counterpart alone, so both pointers may name the same SIZE,
// as HIMETRICtoDP and DPtoHIMETRIC do.
void AtlPixelToHiMetric(const SIZE* pixels, SIZE* himetric)
{
    himetric->cx = PixelsToHimetric(pixels->cx);
    himetric->cy = PixelsToHimetric(pixels->cy);
}

void AtlHiMetricToPixel(const SIZE* himetric, SIZE* pixels)
{
    pixels->cx = HimetricToPixels(himetric->cx);
    pixels->cy = HimetricToPixels(himetric->cy);
}

void CDC::ApplyTransform()
{
    // A zero window extent would be a division by zero below.
    if (m_painter == nullptr || m_windowExt.cx == 0 || m_windowExt.cy == 0)
        return;
    double sx = static_cast<double>(m_viewportExt.cx) / m_windowExt.cx;
    double sy = static_cast<double>(m_viewportExt.cy) / m_windowExt.cy;
    // The offset is the viewport origin less the scaled window origin, which is the mapping
    // formula multiplied out. In MM_TWIPS with both origins at 0, the scale is 96/1440 across and
    // -96/1440 down, so logical (1440, 1440) lands on device (96, -96).
    m_painter->setWorldTransform(
        QTransform(sx, 0, 0, sy, m_viewportOrg.x - m_windowOrg.x * sx, m_viewportOrg.y - m_windowOrg.y * sy));
}

int CDC::SetMapMode(int mode)
{
    if (mode < MM_TEXT || mode > MM_ANISOTROPIC)
        return 0;
    int previous = std::exchange(m_mapMode, mode);
    // MM_ISOTROPIC and MM_ANISOTROPIC set no extents here, so they start from those of the mode
    // before.
    if (mode == MM_TEXT) {
        m_windowExt = CSize(1, 1);
        m_viewportExt = CSize(1, 1);
    }
    for (const FixedMode& fixed : fixedModes) {
        if (fixed.mode == mode) {
            m_windowExt = CSize(fixed.unitsPerInch, fixed.unitsPerInch);
            m_viewportExt = CSize(pixelsPerInch, -pixelsPerInch);
        }
    }
    ApplyTransform();
    // A change of scale sets the painter's font again; the origin setters, which only shift, do
    // not.
    if (m_painter)
        m_painter->setFont(CurrentFont());
    return previous;
}

CPoint CDC::SetWindowOrg(int x, int y)
{
    CPoint previous = std::exchange(m_windowOrg, CPoint(x, y));
    ApplyTransform();
    return previous;
}

CPoint CDC::SetViewportOrg(int x, int y)
{
    CPoint previous = std::exchange(m_viewportOrg, CPoint(x, y));
    ApplyTransform();
    return previous;
}

CSize CDC::SetWindowExt(int cx, int cy)
{
    // A refused call returns the current extents too, so the result does not tell whether the
    // change was made.
    CSize previous = m_windowExt;
    // Only the scalable modes take extents of the caller's.
    if ((m_mapMode != MM_ISOTROPIC && m_mapMode != MM_ANISOTROPIC) || cx == 0 || cy == 0)
        return previous;
    m_windowExt = CSize(cx, cy);
    // Setting the viewport extent again refits it to the new window extent and applies the
    // transform. In MM_ISOTROPIC the refit starts from the viewport extent already fitted, so the
    // window extent should be set before the viewport's.
    SetViewportExt(m_viewportExt.cx, m_viewportExt.cy);
    return previous;
}

CSize CDC::SetViewportExt(int cx, int cy)
{
    CSize previous = m_viewportExt;
    if ((m_mapMode != MM_ISOTROPIC && m_mapMode != MM_ANISOTROPIC) || cx == 0 || cy == 0)
        return previous;
    if (m_mapMode == MM_ISOTROPIC) {
        // One unit is as long across as down: the larger scale shrinks.
        double sx = std::abs(static_cast<double>(cx) / m_windowExt.cx);
        double sy = std::abs(static_cast<double>(cy) / m_windowExt.cy);
        // A window of 100 by 100 and a viewport of 200 by 50 give scales 2 and 0.5, so the width
        // becomes 100 * 0.5 = 50. The sign asked for is kept, and with it the direction of the
        // axis.
        if (sx > sy)
            cx = static_cast<int>((cx < 0 ? -1 : 1) * std::lround(std::abs(static_cast<double>(m_windowExt.cx)) * sy));
        else if (sy > sx)
            cy = static_cast<int>((cy < 0 ? -1 : 1) * std::lround(std::abs(static_cast<double>(m_windowExt.cy)) * sx));
    }
    m_viewportExt = CSize(cx, cy);
    ApplyTransform();
    if (m_painter)
        m_painter->setFont(CurrentFont());
    return previous;
}

void CDC::LPtoDP(LPPOINT points, int count) const
{
    for (int i = 0; points && i < count; ++i) {
        points[i].x = Scale(points[i].x - m_windowOrg.x, m_viewportExt.cx, m_windowExt.cx) + m_viewportOrg.x;
        points[i].y = Scale(points[i].y - m_windowOrg.y, m_viewportExt.cy, m_windowExt.cy) + m_viewportOrg.y;
    }
}

void CDC::DPtoLP(LPPOINT points, int count) const
{
    // A null array is skipped. Rounding makes the way back inexact: in MM_TWIPS one pixel is 15
    // units, so 20 units go to 1 pixel and return as 15.
    for (int i = 0; points && i < count; ++i) {
        points[i].x = Scale(points[i].x - m_viewportOrg.x, m_windowExt.cx, m_viewportExt.cx) + m_windowOrg.x;
        points[i].y = Scale(points[i].y - m_viewportOrg.y, m_windowExt.cy, m_viewportExt.cy) + m_windowOrg.y;
    }
}

// A RECT is laid out as two points, left-top and right-bottom. In the modes with y upwards the
// conversion can leave top below bottom, so the clip methods normalize afterwards.
void CDC::LPtoDP(LPRECT rect) const { LPtoDP(reinterpret_cast<LPPOINT>(rect), 2); }

void CDC::DPtoLP(LPRECT rect) const { DPtoLP(reinterpret_cast<LPPOINT>(rect), 2); }

// Sizes are lengths: they scale by the extents' magnitudes.
void CDC::LPtoDP(LPSIZE size) const
{
    size->cx = Scale(size->cx, std::abs(m_viewportExt.cx), std::abs(m_windowExt.cx));
    size->cy = Scale(size->cy, std::abs(m_viewportExt.cy), std::abs(m_windowExt.cy));
}

void CDC::DPtoLP(LPSIZE size) const
{
    size->cx = Scale(size->cx, std::abs(m_windowExt.cx), std::abs(m_viewportExt.cx));
    size->cy = Scale(size->cy, std::abs(m_windowExt.cy), std::abs(m_viewportExt.cy));
}

void CDC::HIMETRICtoDP(LPSIZE size) const { AtlHiMetricToPixel(size, size); }

void CDC::DPtoHIMETRIC(LPSIZE size) const { AtlPixelToHiMetric(size, size); }

// The way through device pixels rounds to whole pixels: in MM_HIMETRIC, 100 becomes 4 pixels and
// then 106.
void CDC::HIMETRICtoLP(LPSIZE size) const
{
    HIMETRICtoDP(size);
    DPtoLP(size);
}

void CDC::LPtoHIMETRIC(LPSIZE size) const
{
    LPtoDP(size);
    DPtoHIMETRIC(size);
}

int CDC::GetDeviceCaps(int index) const
{
    // A printing context answers first; an empty optional falls through to the screen's values.
    if (std::optional<int> printed = afx::PrintedDeviceCaps(*this, index))
        return *printed;
    QSize screen(1024, 768);
    if (QScreen* primary = QGuiApplication::primaryScreen())
        screen = primary->geometry().size();
    switch (index) {
    case TECHNOLOGY: return DT_RASDISPLAY;
    // Millimetres are pixels * 25.4 / 96, with both factors ten times larger to stay whole: 1024
    // pixels give 271.
    case HORZSIZE: return Scale(screen.width(), 254, pixelsPerInch * 10);
    case VERTSIZE: return Scale(screen.height(), 254, pixelsPerInch * 10);
    case HORZRES: return screen.width();
    case VERTRES: return screen.height();
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case RASTERCAPS: return RC_BITBLT | RC_STRETCHBLT;
    case LOGPIXELSX:
    case LOGPIXELSY: return pixelsPerInch;
    default: return 0;
    }
}

// --- Clipping ----------------------------------------------------------------------

void CDC::ApplyClip()
{
    if (m_painter == nullptr)
        return;
    // Dropping the clip this way (not by turning clipping off) lets a later
    // clip take effect on the raster engine.
    if (!m_clip && !m_hasSurface) {
        m_painter->setClipRegion(QRegion(), Qt::NoClip);
        return;
    }
    // The painter would read the region in logical units, so the transform comes off while the
    // clip is set and goes back on after it.
    m_painter->resetTransform();
    m_painter->setClipRegion(m_clip ? *m_clip : QRegion(afx::gdi::ToQRect(m_surface)));
    ApplyTransform();
}

void CDC::SetSurface(const RECT& area)
{
    m_surface = area;
    m_hasSurface = true;
    // A clip chosen earlier is cut to the new area, since ApplyClip uses the clip alone when there
    // is one.
    if (m_clip)
        *m_clip = m_clip->intersected(afx::gdi::ToQRect(area));
    ApplyClip();
}

RECT CDC::DeviceArea() const
{
    if (m_hasSurface)
        return m_surface;
    if (m_painter && m_painter->device())
        return RECT{0, 0, m_painter->device()->width(), m_painter->device()->height()};
    return RECT{0, 0, 0, 0};
}

namespace {

int KindOf(const QRegion& region)
{
    if (region.isEmpty())
        return NULLREGION;
    return region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

} // namespace

int CDC::IntersectClipRect(int left, int top, int right, int bottom)
{
    RECT r{left, top, right, bottom};
    LPtoDP(&r);
    QRegion rect(afx::gdi::ToQRect(r).normalized());
    if (m_hasSurface)
        rect = rect.intersected(afx::gdi::ToQRect(m_surface));
    m_clip = std::make_unique<QRegion>(m_clip ? m_clip->intersected(rect) : rect);
    ApplyClip();
    return KindOf(*m_clip);
}

int CDC::ExcludeClipRect(int left, int top, int right, int bottom)
{
    RECT r{left, top, right, bottom};
    LPtoDP(&r);
    // Subtracting needs something to start from: the current clip, else the device's area, else a
    // large square when no device is known.
    QRegion all(m_hasSurface || (m_painter && m_painter->device()) ? afx::gdi::ToQRect(DeviceArea())
                                                                   : QRect(0, 0, 1 << 15, 1 << 15));
    m_clip = std::make_unique<QRegion>((m_clip ? *m_clip : all).subtracted(QRegion(afx::gdi::ToQRect(r).normalized())));
    ApplyClip();
    return KindOf(*m_clip);
}

int CDC::SelectClipRgn(CRgn* region)
{
    // A null region removes the clip, though a surface still bounds the drawing. Any other region
    // is taken as device pixels and is not mapped.
    if (region == nullptr)
        m_clip.reset();
    else
        m_clip = std::make_unique<QRegion>(m_hasSurface ? region->Region().intersected(afx::gdi::ToQRect(m_surface))
                                                        : region->Region());
    ApplyClip();
    return m_clip ? KindOf(*m_clip) : SIMPLEREGION;
}

int CDC::GetClipBox(LPRECT rect) const
{
    if (rect == nullptr)
        return ERROR;
    QRect box = m_clip ? m_clip->boundingRect() : afx::gdi::ToQRect(DeviceArea());
    *rect = afx::gdi::FromQRect(box);
    // The box is kept in device pixels and the caller gets logical units; the kind returned is
    // judged from the device values.
    DPtoLP(rect);
    return m_clip ? KindOf(*m_clip) : (box.isEmpty() ? NULLREGION : SIMPLEREGION);
}
