// From Qt to messages: input and focus events of a window's widget become
// WM_* sent to its CWnd, after PreTranslateMessage had its look; a message
// its map handled stops the Qt event.
#include "text.h"
#include "window_table.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <map>
#include <mfc/app.h>

namespace afx {
std::map<HWND, QPainter*>& PaintingPainters();
}

namespace {

UINT VirtualKey(const QKeyEvent& event)
{
    int key = event.key();
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return static_cast<UINT>(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return VK_F1 + static_cast<UINT>(key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
        return VK_MENU;
    default:
        return 0;
    }
}

UINT MouseFlags(const QMouseEvent& event)
{
    UINT flags = 0;
    if (event.buttons() & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (event.buttons() & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (event.buttons() & Qt::MiddleButton)
        flags |= MK_MBUTTON;
    if (event.modifiers() & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (event.modifiers() & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}

UINT MouseMessage(const QMouseEvent& event)
{
    bool dbl = event.type() == QEvent::MouseButtonDblClick;
    bool down = event.type() == QEvent::MouseButtonPress;
    switch (event.button()) {
    case Qt::LeftButton:
        return dbl ? WM_LBUTTONDBLCLK : down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    case Qt::RightButton:
        return dbl ? WM_RBUTTONDBLCLK : down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    case Qt::MiddleButton:
        return dbl ? WM_MBUTTONDBLCLK : down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    default:
        return 0;
    }
}

// Sends the input message as the pump would have dispatched it; true when
// it was consumed (by PreTranslateMessage or by a handler of the map).
bool Deliver(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG msg{hwnd, message, wParam, lParam, 0, {0, 0}};
    afx::RequestIdle();
    if (AfxPreTranslateMessage(&msg))
        return true;
    if (!IsWindow(hwnd))
        return true;
    SendMessageA(msg.hwnd, msg.message, msg.wParam, msg.lParam);
    afx::WindowRecord* record = afx::Record(hwnd);
    return record == nullptr || record->handled;
}

class InputBridge : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        HWND hwnd = afx::HwndOfWidget(watched);
        if (hwnd == nullptr || !IsWindow(hwnd))
            return false;
        afx::WindowRecord* record = afx::Record(hwnd);
        if (record == nullptr || record->widget.data() != watched)
            return false;
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            auto* key = static_cast<QKeyEvent*>(event);
            UINT vk = VirtualKey(*key);
            bool alt = key->modifiers() & Qt::AltModifier;
            bool press = event->type() == QEvent::KeyPress;
            LPARAM flags = static_cast<LPARAM>(1 | (press ? 0 : (3u << 30)) | (alt ? (1u << 29) : 0));
            if (vk != 0) {
                UINT message = alt ? (press ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (press ? WM_KEYDOWN : WM_KEYUP);
                if (Deliver(hwnd, message, vk, flags))
                    return true;
            }
            if (press && !key->text().isEmpty() && key->text()[0].isPrint()) {
                CString ch = afx::FromQt(key->text().left(1));
                if (ch.GetLength() == 1 &&
                    Deliver(hwnd, alt ? WM_SYSCHAR : WM_CHAR, static_cast<unsigned char>(ch[0]), flags))
                    return true;
            }
            return false;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            UINT message = event->type() == QEvent::MouseMove ? WM_MOUSEMOVE : MouseMessage(*mouse);
            if (message == 0)
                return false;
            QPoint p = mouse->position().toPoint();
            return Deliver(hwnd, message, MouseFlags(*mouse), MAKELPARAM(p.x(), p.y()));
        }
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            SendMessageA(hwnd, event->type() == QEvent::FocusIn ? WM_SETFOCUS : WM_KILLFOCUS, 0, 0);
            return false;
        case QEvent::Resize: {
            QSize size = static_cast<QResizeEvent*>(event)->size();
            SendMessageA(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(size.width(), size.height()));
            return false;
        }
        case QEvent::Paint: {
            // Windows whose map paints get WM_PAINT with a painter on the widget.
            CWnd* wnd = record->wnd;
            if (wnd == nullptr || !wnd->HandlesMessage(WM_PAINT))
                return false;
            QPainter painter(static_cast<QWidget*>(watched));
            afx::PaintingPainters()[hwnd] = &painter;
            SendMessageA(hwnd, WM_PAINT, 0, 0);
            afx::PaintingPainters().erase(hwnd);
            return true;
        }
        case QEvent::Close:
            // The window decides: WM_CLOSE's default destroys it.
            if (static_cast<QWidget*>(watched)->isWindow()) {
                event->ignore();
                SendMessageA(hwnd, WM_CLOSE, 0, 0);
                return true;
            }
            return false;
        default:
            return false;
        }
    }
};

} // namespace

namespace afx {

void BridgeWidget(HWND, QWidget* widget)
{
    static InputBridge* bridge = new InputBridge(QCoreApplication::instance());
    widget->installEventFilter(bridge);
}

} // namespace afx
