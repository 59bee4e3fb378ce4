#include "ctl_color.h"

#include "gdi_internal.h"
#include "window_table.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <mfc/gdi.h>
#include <mfc/winconst.h>

namespace {

// Edits and list boxes are on the window colour, the rest on the face.
int BackgroundIndex(UINT message)
{
    return message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX ? COLOR_WINDOW : COLOR_BTNFACE;
}

constexpr QPalette::ColorRole kBackgrounds[] = {QPalette::Base, QPalette::Window, QPalette::Button};
constexpr QPalette::ColorRole kTexts[] = {QPalette::Text, QPalette::WindowText, QPalette::ButtonText};

// The colours the parent gave, on the widget; its own when the parent gave
// the system's. A hollow brush leaves the background to what lies behind.
// Whether anything changed.
bool Apply(QWidget* widget, COLORREF text, const CBrush* brush, bool system)
{
    bool colored = widget->property("afx_ctlcolor").toBool();
    if (system) {
        if (colored) {
            widget->setProperty("afx_ctlcolor", false);
            widget->setPalette(QPalette());
            widget->setAutoFillBackground(false);
        }
        return colored;
    }
    QPalette palette = widget->palette();
    // Disabled text keeps the system's grey, as a disabled control's does.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        for (QPalette::ColorRole role : kTexts)
            palette.setColor(group, role, afx::gdi::ToQColor(text));
    bool fills = brush != nullptr && !brush->m_hollow;
    if (fills)
        for (QPalette::ColorRole role : kBackgrounds)
            palette.setColor(role, afx::gdi::ToQColor(brush->m_color));
    if (!colored)
        widget->setProperty("afx_ctlcolor", true);
    bool changed = palette != widget->palette() || widget->autoFillBackground() != fills;
    if (palette != widget->palette())
        widget->setPalette(palette);
    if (widget->autoFillBackground() != fills)
        widget->setAutoFillBackground(fills);
    return changed;
}

// Qt fills a widget's background before its paint event, where the colours
// are asked: a paint that changed them fills it again in the new colour.
void Refill(QWidget* paints, const QRect& rect)
{
    auto* scrolled = qobject_cast<QAbstractScrollArea*>(paints->parentWidget());
    bool viewport = scrolled != nullptr && scrolled->viewport() == paints;
    if (!viewport && !paints->autoFillBackground())
        return;
    QPainter painter(paints);
    painter.fillRect(rect, paints->palette().color(paints->backgroundRole()));
}

class ColorAsker : public QObject {
public:
    ColorAsker(HWND hwnd, QWidget* widget, afx::CtlColorMessage message, QWidget* paints)
        : QObject(widget), m_hwnd(hwnd), m_widget(widget), m_paints(paints), m_message(message)
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && IsWindow(m_hwnd) && Ask())
            Refill(m_paints, static_cast<QPaintEvent*>(event)->rect());
        return false;
    }

private:
    // Whether the colours changed.
    bool Ask()
    {
        UINT message = m_message(m_hwnd);
        CDC dc;
        dc.SetTextColor(RGB(0, 0, 0));
        dc.SetBkColor(RGB(255, 255, 255));
        HWND parent = GetParent(m_hwnd);
        LRESULT answer = parent
            ? SendMessageA(parent, message, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), reinterpret_cast<LPARAM>(m_hwnd))
            : afx::DefaultCtlColor(message, reinterpret_cast<WPARAM>(dc.GetSafeHdc()));
        // The handler may have destroyed the control.
        if (!IsWindow(m_hwnd))
            return false;
        auto handle = reinterpret_cast<HBRUSH>(answer);
        bool system =
            handle == GetSysColorBrush(BackgroundIndex(message)) && dc.GetTextColor() == GetSysColor(COLOR_WINDOWTEXT);
        const CBrush* brush = handle ? CBrush::FromHandle(handle) : nullptr;
        return Apply(m_widget, dc.GetTextColor(), brush, system);
    }

    HWND m_hwnd;
    QWidget* m_widget;
    QWidget* m_paints;
    afx::CtlColorMessage m_message;
};

} // namespace

namespace afx {

void AskColorsOnPaint(HWND hwnd, QWidget* widget, CtlColorMessage message, QWidget* paints)
{
    QWidget* target = paints ? paints : widget;
    target->installEventFilter(new ColorAsker(hwnd, widget, message, target));
}

UINT EditCtlColor(HWND hwnd)
{
    auto style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
    return style & (ES_READONLY | WS_DISABLED) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
}

LRESULT DefaultCtlColor(UINT message, WPARAM dc)
{
    int background = BackgroundIndex(message);
    if (CDC* context = CDC::FromHandle(reinterpret_cast<HDC>(dc))) {
        context->SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
        context->SetBkColor(GetSysColor(background));
    }
    return reinterpret_cast<LRESULT>(GetSysColorBrush(background));
}

} // namespace afx
