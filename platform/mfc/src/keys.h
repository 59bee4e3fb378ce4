// Keys between Qt and the window messages: the virtual key and the
// character a Qt key event stands for, the flags of a key message, the
// keyboard state the layer keeps from the events, and the Qt event that
// makes a widget do what the default procedure of a key message does.
#pragma once

#include <QKeyEvent>
#include <memory>
#include <mfc/winconst.h>

namespace afx {

// 0 for keys without a virtual key.
UINT VirtualKey(const QKeyEvent& event);
// The character WM_CHAR carries for the event, -1 for none: control
// characters for Enter, Backspace, Tab, Escape and Ctrl with a letter, else
// the event's text in the active code page.
int CharOfKey(const QKeyEvent& event, UINT vk);
// Alt held (without Ctrl, which with Alt is the alternate graphics key), or
// F10, make the WM_SYS* messages.
bool IsSystemKey(const QKeyEvent& event, UINT vk);
// The lParam of a key message: repeat count, extended key, context code,
// previous state and transition.
LPARAM KeyFlags(const QKeyEvent& event, UINT vk);

// While a key event's WM_KEYDOWN (or WM_SYSKEYDOWN) is handled, ToAscii
// answers that key with the event's own character (CharOfKey: the
// layout's character, an AltGr one included) rather than the US layout's.
class KeyEventNote {
public:
    KeyEventNote(UINT vk, int ch);
    ~KeyEventNote();
    KeyEventNote(const KeyEventNote&) = delete;
    KeyEventNote& operator=(const KeyEventNote&) = delete;

private:
    UINT m_previousVk;
    int m_previousCh;
    bool m_previousActive;
};

// Notes what an event says of the keys and the mouse buttons.
void NoteKey(UINT vk, bool down, Qt::KeyboardModifiers modifiers);
void NoteMouseButtons(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

// The key event that has a widget apply WM_KEYDOWN, WM_KEYUP or WM_CHAR
// with these parameters; null for a message no key event stands for.
std::unique_ptr<QKeyEvent> KeyEventFor(UINT message, WPARAM wParam);

} // namespace afx
