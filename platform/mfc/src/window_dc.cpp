// DCs of windows outside WM_PAINT (CClientDC, CWindowDC, GetDC) and the
// layer their recordings are played on.
#include "drawing_layer.h"
#include "gdi_internal.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <map>
#include <vector>

namespace {

int t_paintDepth = 0;

// Recordings not shown yet wait for the paint under way to end; a window
// drawn on that often within paints keeps only the latest ones.
constexpr size_t maxWaiting = 64;

// Plays the recordings over the pixels the window shows. While it plays it
// is opaque, so Qt leaves the window beneath as it is (earlier drawing
// included) instead of painting it afresh; at other times it is a
// transparent child that paints nothing.
class DrawingLayer : public QWidget {
public:
    explicit DrawingLayer(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(parent->rect());
        show();
    }

    void Add(QPicture picture, const QRect& bounds)
    {
        if (m_waiting.size() == maxWaiting)
            m_waiting.erase(m_waiting.begin());
        m_waiting.push_back(Recording{std::move(picture), bounds});
    }

    void Show()
    {
        if (m_waiting.empty())
            return;
        if (afx::InsidePaint()) {
            if (!m_showAsked) {
                m_showAsked = true;
                QMetaObject::invokeMethod(
                    this, [this] { Show(); }, Qt::QueuedConnection);
            }
            return;
        }
        m_showAsked = false;
        // What waits to be painted is painted first, the usual way: while
        // this layer is opaque nothing beneath it would be.
        QCoreApplication::sendPostedEvents(window(), QEvent::UpdateRequest);
        QRegion area;
        for (const Recording& recording : m_waiting)
            area += recording.bounds;
        setAttribute(Qt::WA_OpaquePaintEvent, true);
        m_playing = true;
        repaint(area);
        m_playing = false;
        setAttribute(Qt::WA_OpaquePaintEvent, false);
        // Shown, or lost with a window that does not show now.
        m_waiting.clear();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!m_playing)
            return;
        afx::PaintScope scope;
        QPainter painter(this);
        for (const Recording& recording : m_waiting)
            painter.drawPicture(0, 0, recording.picture);
    }

private:
    struct Recording {
        QPicture picture;
        QRect bounds;
    };
    std::vector<Recording> m_waiting;
    bool m_playing = false;
    bool m_showAsked = false;
};

DrawingLayer* LayerOf(QWidget* target)
{
    for (QObject* child : target->children())
        if (auto* layer = dynamic_cast<DrawingLayer*>(child))
            return layer;
    return new DrawingLayer(target);
}

// The DCs GetDC handed out, by handle, with their windows.
struct HandedOut {
    HWND hwnd;
    std::unique_ptr<CDC> dc;
};
std::map<HDC, HandedOut>& Handed()
{
    static std::map<HDC, HandedOut> handed;
    return handed;
}

HDC HandOut(HWND hwnd, std::unique_ptr<CDC> dc)
{
    HDC handle = dc->GetSafeHdc();
    Handed()[handle] = HandedOut{hwnd, std::move(dc)};
    return handle;
}

QRect ScreenArea()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? QRect(QPoint(0, 0), screen->geometry().size()) : QRect(0, 0, 1024, 768);
}

} // namespace

namespace afx {

PaintScope::PaintScope() { ++t_paintDepth; }

PaintScope::~PaintScope() { --t_paintDepth; }

bool InsidePaint() { return t_paintDepth > 0; }

bool IsDrawingLayer(const QObject* object) { return dynamic_cast<const DrawingLayer*>(object) != nullptr; }

WindowDrawing::WindowDrawing(QWidget* target) : m_target(target), m_scratch(1, 1, QImage::Format_ARGB32)
{
    if (target)
        m_painter.begin(&m_picture);
    else
        m_painter.begin(&m_scratch);
}

WindowDrawing::~WindowDrawing()
{
    m_painter.end();
    QWidget* target = m_target.data();
    // A hidden window shows nothing of what was drawn on it.
    if (target == nullptr || !target->isVisible())
        return;
    DrawingLayer* layer = LayerOf(target);
    layer->setGeometry(target->rect());
    layer->raise();
    // The recorded bounds leave out the edge pixels of some strokes.
    QRect bounds = m_picture.boundingRect().adjusted(-1, -1, 1, 1) & layer->rect();
    if (bounds.isEmpty())
        return;
    layer->Add(m_picture, bounds);
    layer->Show();
}

void ReleaseWindowDCs(HWND hwnd)
{
    auto& handed = Handed();
    for (auto it = handed.begin(); it != handed.end();)
        it = it->second.hwnd == hwnd ? handed.erase(it) : std::next(it);
}

} // namespace afx

CWindowSurfaceDC::CWindowSurfaceDC(CWnd* window, bool wholeWindow) : m_hWnd(window ? window->m_hWnd : nullptr)
{
    QWidget* target = window ? (wholeWindow ? window->GetWidget() : window->GetContainerWidget()) : nullptr;
    m_drawing = std::make_unique<afx::WindowDrawing>(target);
    Attach(m_drawing->Painter());
    RECT area = afx::gdi::FromQRect(target ? target->rect() : ScreenArea());
    if (target && !wholeWindow)
        window->GetClientRect(&area);
    SetSurface(area);
}

CWindowSurfaceDC::~CWindowSurfaceDC()
{
    while (m_saved > 0)
        RestoreDC(-1);
    Detach();
    m_drawing.reset();
}

HDC GetDC(HWND hwnd)
{
    if (hwnd && !IsWindow(hwnd))
        return nullptr;
    return HandOut(hwnd, std::make_unique<CClientDC>(hwnd ? CWnd::FromHandle(hwnd) : nullptr));
}

HDC GetWindowDC(HWND hwnd)
{
    if (hwnd && !IsWindow(hwnd))
        return nullptr;
    return HandOut(hwnd, std::make_unique<CWindowDC>(hwnd ? CWnd::FromHandle(hwnd) : nullptr));
}

int ReleaseDC(HWND hwnd, HDC dc)
{
    auto& handed = Handed();
    auto it = handed.find(dc);
    if (it == handed.end() || it->second.hwnd != hwnd)
        return 0;
    // Taken out first: showing the drawing paints, and a paint may ask for DCs.
    std::unique_ptr<CDC> released = std::move(it->second.dc);
    handed.erase(it);
    released.reset();
    return 1;
}

CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }

CDC* CWnd::GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }

int CWnd::ReleaseDC(CDC* dc) { return dc ? ::ReleaseDC(m_hWnd, dc->GetSafeHdc()) : 0; }
