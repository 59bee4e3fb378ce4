// What a DC drew on a window outside WM_PAINT. Qt lets a widget be painted
// only while it paints, so the drawing is recorded and played over the
// window when Qt next paints that part, at once when the DC is released;
// from then on the pixels are the window's own until it paints them again,
// as on Windows. Played over what the window just painted, raster
// operations combine with the window's real pixels.
#pragma once

#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QPointer>
#include <QWidget>
#include <map>
#include <mfc/wnd.h>

namespace afx {

// The paints under way in the layer's own code: a DC released during one
// asks for a later paint instead of painting within a paint.
class PaintScope {
public:
    PaintScope();
    ~PaintScope();
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;
};
bool InsidePaint();

// The paint event under way of a window whose map paints, for CPaintDC:
// the painter on its widget and the part being painted.
struct PaintInProgress {
    QPainter* painter;
    QRect area;
};
std::map<HWND, PaintInProgress>& PaintingPainters();

// The layer the recordings of a widget are played on, which no window
// owns: the window's other children move, it stays.
bool IsDrawingLayer(const QObject* object);

// One DC's drawing on a widget, shown when it ends; a null widget is the
// screen, where nothing shows.
class WindowDrawing {
public:
    explicit WindowDrawing(QWidget* target);
    ~WindowDrawing();
    WindowDrawing(const WindowDrawing&) = delete;
    WindowDrawing& operator=(const WindowDrawing&) = delete;
    QPainter* Painter() { return &m_painter; }

private:
    QPointer<QWidget> m_target;
    QPicture m_picture;
    QImage m_scratch;
    QPainter m_painter;
};

// GetDC's DCs a window still has are given back when it is destroyed.
void ReleaseWindowDCs(HWND hwnd);

} // namespace afx
