#include "text.h"
#include "window_table.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <map>
#include <mfc/gdi.h>

IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CDC, CObject)

namespace {

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

QFont ToQFont(const CFont* font)
{
    QFont qfont = QApplication::font();
    if (font == nullptr || !font->IsCreated())
        return qfont;
    const LOGFONT& lf = font->m_logFont;
    if (lf.lfFaceName[0])
        qfont.setFamily(afx::ToQt(lf.lfFaceName));
    // A negative height is the character height in pixels, a positive one the cell height.
    if (lf.lfHeight != 0)
        qfont.setPixelSize(std::max(1, static_cast<int>(lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight * 4 / 5)));
    qfont.setBold(lf.lfWeight >= FW_BOLD);
    qfont.setItalic(lf.lfItalic != 0);
    qfont.setUnderline(lf.lfUnderline != 0);
    qfont.setStrikeOut(lf.lfStrikeOut != 0);
    return qfont;
}

QString Text(LPCSTR text, int length)
{
    if (text == nullptr)
        return QString();
    return afx::ToQt(length < 0 ? std::string_view(text) : std::string_view(text, static_cast<size_t>(length)));
}

} // namespace

namespace afx {

// The painter of the window's paint event under way, for CPaintDC.
std::map<HWND, QPainter*>& PaintingPainters()
{
    thread_local std::map<HWND, QPainter*> painters;
    return painters;
}

} // namespace afx

BOOL CGdiObject::DeleteObject()
{
    BOOL was = m_created;
    m_created = FALSE;
    return was;
}

BOOL CPen::CreatePen(int style, int width, COLORREF color)
{
    m_style = style;
    m_width = width;
    m_color = color;
    m_created = TRUE;
    return TRUE;
}

BOOL CBrush::CreateSolidBrush(COLORREF color)
{
    m_color = color;
    m_created = TRUE;
    return TRUE;
}

BOOL CFont::CreateFontIndirect(const LOGFONT* font)
{
    if (font == nullptr)
        return FALSE;
    m_logFont = *font;
    m_logFont.lfFaceName[sizeof m_logFont.lfFaceName - 1] = '\0';
    m_created = TRUE;
    return TRUE;
}

BOOL CFont::CreatePointFont(int pointSize10, LPCSTR faceName, CDC*)
{
    LOGFONT lf{};
    // 96 pixels to the inch.
    lf.lfHeight = -(pointSize10 * 96 / 720);
    lf.lfWeight = FW_NORMAL;
    if (faceName)
        std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", faceName);
    return CreateFontIndirect(&lf);
}

int CFont::GetLogFont(LOGFONT* font) const
{
    if (font == nullptr || !m_created)
        return 0;
    *font = m_logFont;
    return sizeof(LOGFONT);
}

CDC::~CDC() = default;

void CDC::Attach(QPainter* painter)
{
    m_painter = painter;
    if (m_painter)
        m_painter->setFont(QApplication::font());
}

CGdiObject* CDC::SelectObject(CGdiObject* object)
{
    CGdiObject* previous = nullptr;
    if (auto* font = dynamic_cast<CFont*>(object)) {
        previous = m_font;
        m_font = font;
        if (m_painter)
            m_painter->setFont(ToQFont(font));
    } else if (auto* brush = dynamic_cast<CBrush*>(object)) {
        previous = m_brush;
        m_brush = brush;
    } else if (auto* pen = dynamic_cast<CPen*>(object)) {
        previous = m_pen;
        m_pen = pen;
    }
    return previous;
}

COLORREF CDC::SetTextColor(COLORREF color) { return std::exchange(m_text, color); }

COLORREF CDC::SetBkColor(COLORREF color) { return std::exchange(m_back, color); }

int CDC::SetBkMode(int mode) { return std::exchange(m_bkMode, mode); }

BOOL CDC::TextOut(int x, int y, LPCSTR text, int length)
{
    if (m_painter == nullptr)
        return FALSE;
    QString q = Text(text, length);
    QFontMetrics metrics(m_painter->font());
    QRect box(x, y, metrics.horizontalAdvance(q), metrics.height());
    if (m_bkMode == OPAQUE)
        m_painter->fillRect(box, ToQColor(m_back));
    m_painter->setPen(ToQColor(m_text));
    m_painter->drawText(box, Qt::AlignLeft | Qt::AlignTop, q);
    return TRUE;
}

int CDC::DrawText(LPCSTR text, int length, LPRECT rect, UINT format)
{
    if (rect == nullptr)
        return 0;
    QString q = Text(text, length);
    if (!(format & DT_NOPREFIX))
        q.replace("&&", "\x01").remove('&').replace('\x01', '&');
    QFont font = m_painter ? m_painter->font() : ToQFont(m_font);
    QFontMetrics metrics(font);
    QRect box(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    int flags = (format & DT_CENTER ? Qt::AlignHCenter : format & DT_RIGHT ? Qt::AlignRight : Qt::AlignLeft) |
                (format & DT_SINGLELINE ? (format & DT_VCENTER   ? Qt::AlignVCenter
                                           : format & DT_BOTTOM ? Qt::AlignBottom
                                                                : Qt::AlignTop)
                                        : Qt::AlignTop) |
                (format & DT_WORDBREAK ? Qt::TextWordWrap : 0);
    if (format & DT_CALCRECT) {
        QRect needed = metrics.boundingRect(box.isEmpty() ? QRect(box.topLeft(), QSize(100000, 100000)) : box, flags, q);
        rect->right = rect->left + needed.width();
        rect->bottom = rect->top + needed.height();
        return needed.height();
    }
    if (format & DT_END_ELLIPSIS)
        q = metrics.elidedText(q, Qt::ElideRight, box.width());
    if (m_painter == nullptr)
        return metrics.height();
    if (m_bkMode == OPAQUE)
        m_painter->fillRect(box, ToQColor(m_back));
    m_painter->setPen(ToQColor(m_text));
    QRect drawn;
    m_painter->drawText(box, flags, q, &drawn);
    return drawn.height();
}

CSize CDC::GetTextExtent(LPCSTR text, int length) const
{
    QFontMetrics metrics(m_painter ? m_painter->font() : ToQFont(m_font));
    QString q = Text(text, length);
    return CSize(metrics.horizontalAdvance(q), metrics.height());
}

void CDC::FillSolidRect(LPCRECT rect, COLORREF color)
{
    if (m_painter && rect)
        m_painter->fillRect(QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top), ToQColor(color));
    m_back = color;
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color)
{
    RECT r{x, y, x + cx, y + cy};
    FillSolidRect(&r, color);
}

void CDC::FillRect(LPCRECT rect, CBrush* brush)
{
    if (m_painter && rect && brush)
        m_painter->fillRect(QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top),
                            ToQColor(brush->m_color));
}

void CDC::Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight)
{
    if (m_painter == nullptr || rect == nullptr)
        return;
    int l = rect->left, t = rect->top, r = rect->right - 1, b = rect->bottom - 1;
    m_painter->setPen(ToQColor(topLeft));
    m_painter->drawLine(l, t, r, t);
    m_painter->drawLine(l, t, l, b);
    m_painter->setPen(ToQColor(bottomRight));
    m_painter->drawLine(r, t, r, b);
    m_painter->drawLine(l, b, r, b);
}

void CDC::DrawFocusRect(LPCRECT rect)
{
    if (m_painter == nullptr || rect == nullptr)
        return;
    QPen pen(Qt::black, 1, Qt::DotLine);
    m_painter->setPen(pen);
    m_painter->setBrush(Qt::NoBrush);
    m_painter->drawRect(rect->left, rect->top, rect->right - rect->left - 1, rect->bottom - rect->top - 1);
}

BOOL CDC::Rectangle(int left, int top, int right, int bottom)
{
    if (m_painter == nullptr)
        return FALSE;
    m_painter->setPen(m_pen ? QPen(ToQColor(m_pen->m_color), m_pen->m_width) : QPen(Qt::black));
    m_painter->setBrush(m_brush ? QBrush(ToQColor(m_brush->m_color)) : QBrush(Qt::white));
    m_painter->drawRect(left, top, right - left - 1, bottom - top - 1);
    return TRUE;
}

CPoint CDC::MoveTo(int x, int y) { return std::exchange(m_position, CPoint(x, y)); }

BOOL CDC::LineTo(int x, int y)
{
    if (m_painter == nullptr)
        return FALSE;
    m_painter->setPen(m_pen ? QPen(ToQColor(m_pen->m_color), m_pen->m_width, m_pen->m_style == PS_DOT ? Qt::DotLine : Qt::SolidLine)
                            : QPen(Qt::black));
    m_painter->drawLine(m_position.x, m_position.y, x, y);
    m_position = CPoint(x, y);
    return TRUE;
}

int CDC::SaveDC()
{
    if (m_painter)
        m_painter->save();
    return ++m_saved;
}

BOOL CDC::RestoreDC(int)
{
    if (m_saved == 0)
        return FALSE;
    if (m_painter)
        m_painter->restore();
    --m_saved;
    return TRUE;
}

CPaintDC::CPaintDC(CWnd* window)
{
    HWND hwnd = window ? window->m_hWnd : nullptr;
    auto& painters = afx::PaintingPainters();
    auto it = painters.find(hwnd);
    if (it != painters.end()) {
        Attach(it->second);
        if (QWidget* widget = window->GetWidget())
            m_ps.rcPaint = RECT{0, 0, widget->width(), widget->height()};
        return;
    }
    m_scratch = std::make_unique<QImage>(1, 1, QImage::Format_ARGB32);
    m_own = std::make_unique<QPainter>(m_scratch.get());
    Attach(m_own.get());
}

CPaintDC::~CPaintDC()
{
    while (m_saved > 0)
        RestoreDC(-1);
}

CClientDC::CClientDC(CWnd*)
{
    m_scratch = std::make_unique<QImage>(1, 1, QImage::Format_ARGB32);
    m_own = std::make_unique<QPainter>(m_scratch.get());
    Attach(m_own.get());
}

CClientDC::~CClientDC()
{
    while (m_saved > 0)
        RestoreDC(-1);
}

COLORREF GetSysColor(int index)
{
    QPalette palette = QApplication::palette();
    QColor color;
    switch (index) {
    case COLOR_WINDOW:
        color = palette.color(QPalette::Base);
        break;
    case COLOR_WINDOWTEXT:
    case COLOR_BTNTEXT:
        color = palette.color(QPalette::Text);
        break;
    case COLOR_BTNFACE:
        color = palette.color(QPalette::Button);
        break;
    case COLOR_BTNSHADOW:
        color = palette.color(QPalette::Dark);
        break;
    case COLOR_BTNHIGHLIGHT:
        color = palette.color(QPalette::Light);
        break;
    case COLOR_GRAYTEXT:
        color = palette.color(QPalette::Disabled, QPalette::Text);
        break;
    case COLOR_INFOTEXT:
        color = palette.color(QPalette::ToolTipText);
        break;
    case COLOR_INFOBK:
        color = palette.color(QPalette::ToolTipBase);
        break;
    case COLOR_WINDOWFRAME:
        color = palette.color(QPalette::Shadow);
        break;
    default:
        color = palette.color(QPalette::Window);
        break;
    }
    return RGB(static_cast<BYTE>(color.red()), static_cast<BYTE>(color.green()), static_cast<BYTE>(color.blue()));
}
