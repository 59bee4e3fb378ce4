// A tool bar's pictures and tips: the images come from the bitmap strip of
// the tool bar's id, light grey (the button face of the strips) showing
// through; the tip and the status-bar prompt come from the command's string
// ("prompt\ntip"), the tip asked of the frame first (TTN_NEEDTEXT).
#include "toolbar_images.h"

#include "text.h"
#include "tooltip_text.h"

#include <QAction>
#include <QEvent>
#include <QHelpEvent>
#include <QImage>
#include <QPixmap>
#include <QToolBar>
#include <QToolTip>
#include <mfc/frame.h>
#include <mfc/gdi.h>

namespace {

// An event filter on one button that answers its tool tip event with the frame's text. It keeps
// the bar's handle and looks the window up at each event, so a bar that is gone is found as null.
class TipAsker : public QObject {
public:
    TipAsker(HWND bar, UINT id, QObject* parent) : QObject(parent), m_bar(bar), m_id(id) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ToolTip)
            return false;
        CWnd* bar = CWnd::FromHandlePermanent(m_bar);
        CWnd* frame = bar ? bar->GetParentFrame() : nullptr;
        auto* widget = static_cast<QWidget*>(watched);
        QString fallback;
        CString text;
        // "Opens a file\nOpen" has the fallback "Open"; a string without a line break has none.
        if (text.LoadString(m_id) && text.Find('\n') >= 0)
            fallback = afx::ToQt(text.Mid(text.Find('\n') + 1).str());
        afx::ShowTip(event, widget, afx::AskToolTipText(frame ? frame->m_hWnd : nullptr, m_bar, m_id, fallback));
        // Handled, so that Qt does not show the button's own tip as well.
        return true;
    }

private:
    HWND m_bar;
    UINT m_id;
};

} // namespace

QImage AfxClearStripGround(const QImage& picture)
{
    constexpr QRgb stripGround = 0xFFC0C0C0;
    // In this format setPixel takes a colour, not a palette index, and there is an alpha channel
    // to clear.
    QImage clear = picture.convertToFormat(QImage::Format_ARGB32);
    // Only the exact opaque grey is cleared; a shade next to it stays.
    for (int y = 0; y < clear.height(); ++y)
        for (int x = 0; x < clear.width(); ++x)
            if (clear.pixel(x, y) == stripGround)
                clear.setPixel(x, y, 0);
    return clear;
}

namespace afx {

QImage StripPicture(const QImage& strip, int x, int width)
{
    return AfxClearStripGround(strip.copy(x, 0, width, strip.height()));
}

void DecorateToolBar(HWND bar, QToolBar* tools, DWORD barStyle, UINT bitmapId)
{
    QImage strip;
    CBitmap bitmap;
    int pictures = 0;
    // Separators have no picture in the strip, so they are left out of the count.
    for (QAction* action : tools->actions())
        pictures += action->isSeparator() ? 0 : 1;
    if (bitmapId && pictures && bitmap.LoadBitmap(bitmapId))
        strip = bitmap.GetImage()->convertToFormat(QImage::Format_ARGB32);
    // A strip 96 wide for 6 buttons gives 16 each. Without a loaded strip the width is 0, and the
    // buttons keep their texts.
    int width = pictures ? strip.width() / pictures : 0;
    int index = 0;
    for (QAction* action : tools->actions()) {
        if (action->isSeparator())
            continue;
        UINT id = action->data().toUInt();
        CString text;
        if (text.LoadString(id)) {
            int cut = text.Find('\n');
            // The prompt is the part before the line break, or the whole string without one.
            action->setStatusTip(ToQt((cut >= 0 ? text.Left(cut) : text).str()));
        }
        if (width > 0) {
            action->setIcon(QIcon(QPixmap::fromImage(StripPicture(strip, index * width, width))));
        }
        // Rises for each button, also one without a string, to stay in step with the strip.
        ++index;
        // The button is the filter's parent and deletes it.
        if (QWidget* button = tools->widgetForAction(action))
            button->installEventFilter(new TipAsker(bar, id, button));
        if (barStyle & CBRS_FLYBY) {
            // With tools as its context the connection ends when the tool bar goes. The window is
            // looked up at each hover, as the handle may outlive it.
            QObject::connect(action, &QAction::hovered, tools, [bar, action] {
                CWnd* wnd = CWnd::FromHandlePermanent(bar);
                if (CFrameWnd* frame = wnd ? wnd->GetParentFrame() : nullptr)
                    frame->SetMessageText(FromQt(action->statusTip()));
            });
        }
    }
    if (width > 0) {
        tools->setIconSize(QSize(width, strip.height()));
        tools->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
}

} // namespace afx
