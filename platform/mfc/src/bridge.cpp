// From Qt to messages: input and focus events of a window's widget become
// WM_* sent to its CWnd, after PreTranslateMessage had its look. As on
// Windows, a message that a handler handles stops there; the Qt event goes
// on to the widget only as far as its messages reached the default
// procedure (no handler, or one that called Default).
#include "keys.h"
#include "window_table.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <map>
#include <mfc/app.h>

namespace afx {
std::map<HWND, QPainter*>& PaintingPainters();
}

namespace {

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

enum class Outcome {
    Eaten,    // PreTranslateMessage took it
    Handled,  // a handler took it without calling Default
    PassedOn, // the default procedure had it
    Gone,     // the window was destroyed meanwhile
};

thread_local afx::InputInFlight* t_flight = nullptr;

// A Qt event the bridge itself hands a widget, and to whom: the widget's own
// filter lets it through, and other windows' widgets do not take it over
// when the widget ignores it (on Windows input has one window).
struct Passing {
    const QEvent* event = nullptr;
    const QObject* target = nullptr;
};
thread_local Passing t_passing;

void PassOn(QWidget* widget, QEvent& event)
{
    Passing outer = t_passing;
    t_passing = Passing{&event, widget};
    QApplication::sendEvent(widget, &event);
    t_passing = outer;
}

// Sends the input message as the pump would have dispatched it.
Outcome Deliver(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG msg{hwnd, message, wParam, lParam, 0, {0, 0}};
    afx::RequestIdle();
    if (AfxPreTranslateMessage(&msg))
        return IsWindow(hwnd) ? Outcome::Eaten : Outcome::Gone;
    if (!IsWindow(hwnd))
        return Outcome::Gone;
    afx::InputInFlight flight{msg.hwnd, msg.message, msg.wParam, false};
    afx::InputInFlight* outer = t_flight;
    t_flight = &flight;
    SendMessageA(msg.hwnd, msg.message, msg.wParam, msg.lParam);
    t_flight = outer;
    if (!IsWindow(hwnd))
        return Outcome::Gone;
    return flight.passedOn ? Outcome::PassedOn : Outcome::Handled;
}

// Tab moves the focus only through the dialog's navigation (which saw
// WM_KEYDOWN first); Qt's own focus chain never runs. Text editors insert it.
bool WidgetTakes(const QWidget& widget, const QKeyEvent& event)
{
    bool tab = (event.key() == Qt::Key_Tab || event.key() == Qt::Key_Backtab) &&
               !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    return !tab || widget.inherits("QPlainTextEdit") || widget.inherits("QTextEdit");
}

// A key press is WM_KEYDOWN and, unless PreTranslateMessage took that,
// WM_CHAR; the widget applies the parts that reached the default procedure.
// A control character (Backspace, Enter, Ctrl+C) acts through WM_CHAR, as a
// Windows edit control does it; a printable one is the key's text.
void TranslateKey(HWND hwnd, QWidget* widget, QKeyEvent& event)
{
    QPointer<QWidget> alive(widget);
    bool press = event.type() == QEvent::KeyPress;
    UINT vk = afx::VirtualKey(event);
    afx::NoteKey(vk, press, event.modifiers());
    bool system = afx::IsSystemKey(event, vk);
    LPARAM flags = afx::KeyFlags(event, vk);
    Outcome key = Outcome::PassedOn;
    if (vk != 0) {
        UINT message = press ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
        key = Deliver(hwnd, message, vk, flags);
    }
    int ch = press && (key == Outcome::Handled || key == Outcome::PassedOn) ? afx::CharOfKey(event, vk) : -1;
    Outcome character = Outcome::Eaten;
    if (ch >= 0)
        character = Deliver(hwnd, system ? WM_SYSCHAR : WM_CHAR, static_cast<WPARAM>(ch), flags);
    if (key == Outcome::Gone || character == Outcome::Gone || !alive || !WidgetTakes(*widget, event))
        return;
    bool keyOn = key == Outcome::PassedOn;
    bool charOn = character == Outcome::PassedOn;
    if (ch < 0) {
        if (keyOn)
            PassOn(widget, event);
    } else if (ch < 0x20 || ch == 0x7F) {
        if (charOn)
            PassOn(widget, event);
    } else if (keyOn && charOn) {
        PassOn(widget, event);
    } else if (keyOn) {
        QKeyEvent withoutText(event.type(), event.key(), event.modifiers(), QString(), event.isAutoRepeat());
        PassOn(widget, withoutText);
    } else if (charOn) {
        QKeyEvent textOnly(event.type(), Qt::Key_unknown, event.modifiers() & Qt::ShiftModifier, event.text());
        PassOn(widget, textOnly);
    }
}

class InputBridge : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event == t_passing.event) {
            if (watched == t_passing.target)
                return false;
            event->accept();
            return true;
        }
        HWND hwnd = afx::HwndOfWidget(watched);
        if (hwnd == nullptr || !IsWindow(hwnd))
            return false;
        afx::WindowRecord* record = afx::Record(hwnd);
        if (record == nullptr || record->widget.data() != watched)
            return false;
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            TranslateKey(hwnd, static_cast<QWidget*>(watched), *static_cast<QKeyEvent*>(event));
            event->accept();
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            UINT message = event->type() == QEvent::MouseMove ? WM_MOUSEMOVE : MouseMessage(*mouse);
            if (message == 0)
                return false;
            afx::NoteMouseButtons(mouse->buttons(), mouse->modifiers());
            QPoint p = mouse->position().toPoint();
            return Deliver(hwnd, message, MouseFlags(*mouse), MAKELPARAM(p.x(), p.y())) != Outcome::PassedOn;
        }
        case QEvent::FocusIn:
            afx::MoveFocus(hwnd);
            return false;
        case QEvent::FocusOut: {
            // Focus going to another window is told by that window's FocusIn;
            // a pop-up menu takes none.
            auto* focus = static_cast<QFocusEvent*>(event);
            if (focus->reason() != Qt::PopupFocusReason && afx::FocusWindow() == hwnd &&
                afx::HwndOfWidget(QApplication::focusWidget()) == nullptr)
                afx::MoveFocus(nullptr);
            return false;
        }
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
    static InputBridge* bridge = new InputBridge(QApplication::instance());
    widget->installEventFilter(bridge);
}

void DefaultInput(HWND hwnd, QWidget* widget, UINT message, WPARAM wParam)
{
    if (t_flight != nullptr && t_flight->hwnd == hwnd && t_flight->message == message && t_flight->wParam == wParam) {
        t_flight->passedOn = true;
        return;
    }
    // A key message the program made (or changed) is applied by the widget.
    if (widget != nullptr)
        if (std::unique_ptr<QKeyEvent> key = KeyEventFor(message, wParam))
            if (WidgetTakes(*widget, *key))
                PassOn(widget, *key);
}

} // namespace afx
