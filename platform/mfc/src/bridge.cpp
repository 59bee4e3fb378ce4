// From Qt to messages: input and focus events of a window's widget become
// WM_* sent to its CWnd, after PreTranslateMessage had its look. As on
// Windows, a message that a handler handles stops there; the Qt event goes
// on to the widget only as far as its messages reached the default
// procedure (no handler, or one that called Default).
#include "dialog_keys.h"
#include "drawing_layer.h"
#include "keys.h"
#include "window_table.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QWheelEvent>
#include <cstdio>
#include <exception>
#include <map>
#include <mfc/app.h>

namespace {

UINT MouseFlags(const QSinglePointEvent& event)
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
    case Qt::LeftButton: return dbl ? WM_LBUTTONDBLCLK : down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    case Qt::RightButton: return dbl ? WM_RBUTTONDBLCLK : down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    case Qt::MiddleButton: return dbl ? WM_MBUTTONDBLCLK : down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    default: return 0;
    }
}

enum class Outcome {
    Eaten, // PreTranslateMessage took it
    Handled, // a handler took it without calling Default
    PassedOn, // the default procedure had it
    Gone, // the window was destroyed meanwhile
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
    // A mouse move changes nothing the idle pass shows.
    if (message != WM_MOUSEMOVE)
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

// The widget whose coordinates are the window's client coordinates: the
// viewport of a scrolling control.
QWidget* ClientWidget(QWidget* widget)
{
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget))
        return area->viewport();
    return widget;
}

bool IsInputEvent(QEvent::Type type)
{
    switch (type) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu: return true;
    default: return false;
    }
}

bool IsKeyOrFocusEvent(QEvent::Type type)
{
    switch (type) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::FocusIn:
    case QEvent::FocusOut: return true;
    default: return false;
    }
}

// While a window holds the capture every mouse message is its own, in its
// client coordinates, wherever the mouse is; otherwise the window under the
// mouse is first asked for its cursor. Answers whether the Qt event stops.
bool TranslateMouse(HWND hwnd, QWidget* watched, QMouseEvent& mouse)
{
    UINT message = mouse.type() == QEvent::MouseMove ? WM_MOUSEMOVE : MouseMessage(mouse);
    if (message == 0)
        return false;
    afx::NoteMouseButtons(mouse.buttons(), mouse.modifiers());
    QPoint global = mouse.globalPosition().toPoint();
    afx::NoteCursorPos(global);
    HWND target = hwnd;
    QPoint point = mouse.position().toPoint();
    if (HWND capture = afx::CaptureWindow(); capture != nullptr && capture != hwnd) {
        afx::WindowRecord* holder = afx::Record(capture);
        QWidget* client = holder ? ClientWidget(holder->widget.data()) : nullptr;
        if (client == nullptr)
            return true;
        target = capture;
        point = client->mapFromGlobal(global);
    } else if (afx::CaptureWindow() == nullptr) {
        afx::TakeBackCursor();
        LRESULT hit = SendMessageA(hwnd, WM_NCHITTEST, 0, MAKELPARAM(global.x(), global.y()));
        if (IsWindow(hwnd))
            SendMessageA(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd),
                         MAKELPARAM(static_cast<WORD>(hit), message));
        if (!IsWindow(hwnd))
            return true;
    }
    if (message == WM_MOUSEMOVE)
        afx::MouseMovedIn(target);
    Outcome outcome = Deliver(target, message, MouseFlags(mouse), MAKELPARAM(point.x(), point.y()));
    return target != hwnd || outcome != Outcome::PassedOn;
}

// WM_MOUSEWHEEL carries the screen position and the wheel's turn in
// multiples of 120 a notch.
bool TranslateWheel(HWND hwnd, QWheelEvent& wheel)
{
    int delta = wheel.angleDelta().y();
    if (delta == 0)
        return false;
    QPoint global = wheel.globalPosition().toPoint();
    afx::NoteCursorPos(global);
    HWND capture = afx::CaptureWindow();
    HWND target = capture ? capture : hwnd;
    WPARAM flags = MAKEWPARAM(MouseFlags(wheel), static_cast<WORD>(static_cast<short>(delta)));
    Outcome outcome = Deliver(target, WM_MOUSEWHEEL, flags, MAKELPARAM(global.x(), global.y()));
    return target != hwnd || outcome != Outcome::PassedOn;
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
        afx::KeyEventNote note(vk, press ? afx::CharOfKey(event, vk) : -1);
        key = Deliver(hwnd, message, vk, flags);
    }
    int ch = press && (key == Outcome::Handled || key == Outcome::PassedOn) ? afx::CharOfKey(event, vk) : -1;
    Outcome character = Outcome::Eaten;
    if (ch >= 0)
        character = Deliver(hwnd, system ? WM_SYSCHAR : WM_CHAR, static_cast<WPARAM>(ch), flags);
    if (key == Outcome::Gone || character == Outcome::Gone || !alive || !WidgetTakes(*widget, event))
        return;
    bool keyOn = key == Outcome::PassedOn;
    // WM_SYSCHAR's default types nothing: Alt with a letter that no menu or
    // mnemonic takes leaves an edit as it was.
    bool charOn = character == Outcome::PassedOn && !(system && ch >= 0x20 && ch != 0x7F);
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

// Qt gives buttons and group boxes shortcuts of their own for the letters
// their texts mark; Alt with a letter that a dialog's control marks is kept
// from them for the dialog's keyboard interface, so the key arrives as
// WM_SYSCHAR. Other Alt keys (a frame's menu bar) stay Qt's.
bool TakesMnemonic(HWND hwnd, const QKeyEvent& event)
{
    UINT vk = afx::VirtualKey(event);
    if (!afx::IsSystemKey(event, vk))
        return false;
    int ch = afx::CharOfKey(event, vk);
    return ch > 0 && afx::DialogTakesMnemonic(hwnd, ch);
}

class InputBridge : public QObject {
public:
    using QObject::QObject;

private:
    // The widget the bridge hands an event to takes it; when it ignores a
    // key, the window it is a part of (a combo box for its edit) may take
    // it as Windows' part forwards it; other windows never do.
    static bool TakesPassedEvent(QObject* watched, QEvent& event)
    {
        if (watched == t_passing.target)
            return true;
        HWND part = afx::HwndOfWidget(t_passing.target);
        afx::WindowRecord* record = part ? afx::Record(part) : nullptr;
        if (record != nullptr && record->part) {
            afx::WindowRecord* owner = afx::Record(GetParent(part));
            if (owner != nullptr && owner->widget.data() == watched)
                return true;
        }
        event.accept();
        return false;
    }

protected:
    // Window procedures keep their handlers' exceptions; one that gets here
    // anyway cannot go on through Qt's loop, so the program ends, saying why.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        try {
            return Translate(watched, event);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "an exception left the handling of a Qt event: %s; the program ends\n", e.what());
        } catch (...) {
            std::fprintf(stderr, "an exception left the handling of a Qt event; the program ends\n");
        }
        std::terminate();
    }

private:
    bool Translate(QObject* watched, QEvent* event)
    {
        if (event == t_passing.event)
            return !TakesPassedEvent(watched, *event);
        HWND hwnd = afx::HwndOfWidget(watched);
        if (hwnd == nullptr || !IsWindow(hwnd))
            return false;
        afx::WindowRecord* record = afx::Record(hwnd);
        if (record == nullptr)
            return false;
        if (event->type() == QEvent::Leave && record->widget.data() == watched)
            afx::MouseLeft(hwnd);
        // A scrolling control's viewport takes its input, nothing else; the
        // keys and the focus of a control whose focus Qt keeps in a widget of
        // its own (the bar of a tab control, a picker's field) are the
        // control's.
        if (record->widget.data() != watched &&
            (watched != ClientWidget(record->widget.data()) || !IsInputEvent(event->type())) &&
            (watched != record->widget->focusProxy() || !IsKeyOrFocusEvent(event->type())))
            return false;
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            TranslateKey(afx::KeyWindow(hwnd), static_cast<QWidget*>(watched), *static_cast<QKeyEvent*>(event));
            event->accept();
            return true;
        case QEvent::ShortcutOverride:
            if (TakesMnemonic(afx::KeyWindow(hwnd), *static_cast<QKeyEvent*>(event))) {
                event->accept();
                return true;
            }
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            return TranslateMouse(hwnd, static_cast<QWidget*>(watched), *static_cast<QMouseEvent*>(event));
        case QEvent::Wheel: return TranslateWheel(hwnd, *static_cast<QWheelEvent*>(event));
        case QEvent::ContextMenu:
            // WM_CONTEXTMENU comes from the default procedures of the right
            // button and of the keyboard, as on Windows.
            event->accept();
            return true;
        case QEvent::FocusIn:
            // Qt tells a widget whose focus proxy (a part window) has the focus too.
            if (static_cast<QWidget*>(watched)->focusProxy() == nullptr)
                afx::MoveFocus(afx::KeyWindow(hwnd));
            return false;
        case QEvent::FocusOut: {
            if (static_cast<QWidget*>(watched)->focusProxy() != nullptr)
                return false;
            hwnd = afx::KeyWindow(hwnd);
            // Focus going to another window is told by that window's FocusIn;
            // a pop-up menu takes none.
            auto* focus = static_cast<QFocusEvent*>(event);
            if (focus->reason() != Qt::PopupFocusReason && afx::FocusWindow() == hwnd &&
                afx::HwndOfWidget(QApplication::focusWidget()) == nullptr)
                afx::MoveFocus(nullptr);
            return false;
        }
        case QEvent::WindowActivate:
            // Every owner up the chain remembers its pop-up that was active
            // last, so that a dialog opened over another is the main window's.
            if (static_cast<QWidget*>(watched)->isWindow())
                for (HWND owner = GetWindow(hwnd, GW_OWNER); owner; owner = GetWindow(owner, GW_OWNER))
                    if (afx::WindowRecord* above = afx::Record(owner))
                        above->lastActivePopup = hwnd;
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
            afx::PaintScope scope;
            QPainter painter(static_cast<QWidget*>(watched));
            afx::PaintingPainters()[hwnd] = {&painter, static_cast<QPaintEvent*>(event)->rect()};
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
        default: return false;
        }
    }
};

} // namespace

namespace afx {

void BridgeWidget(HWND, QWidget* widget)
{
    static InputBridge* bridge = new InputBridge(QApplication::instance());
    // Mouse moves come without a button too; a window's mouse input is its
    // own and never goes on to the window under it.
    for (QWidget* input : {widget, ClientWidget(widget)}) {
        input->installEventFilter(bridge);
        input->setMouseTracking(true);
        input->setAttribute(Qt::WA_NoMousePropagation);
    }
    // The widget where Qt keeps a control's focus (the bar of a tab
    // control) has the control's keys.
    if (QWidget* proxy = widget->focusProxy(); proxy != nullptr && proxy != widget)
        proxy->installEventFilter(bridge);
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
