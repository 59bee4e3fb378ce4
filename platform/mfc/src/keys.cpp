/*
 * Translates between Qt's key events and the virtual keys, characters and flags of Windows
 * messages, and keeps the keyboard state that programs ask for. Events are noted through NoteKey
 * and NoteMouseButtons into a table of 256 bytes per thread, and GetKeyState, GetAsyncKeyState and
 * GetKeyboardState read that table, not the hardware. Characters come from a US layout table
 * unless the event's own text offers a better one. While a KeyEventNote lives, ToAscii answers for
 * its key with the character noted there. KeyEventFor goes the other way and builds a Qt event
 * from a message.
 */
#include "keys.h"

#include "text.h"

#include <array>
#include <cstring>
#include <mfc/keyboard.h>

namespace {

// One pair of the mapping. The keypad flag says which of two keys with the same Qt code is meant,
// as Qt tells them apart only by a modifier.
struct KeyName {
    int qt;
    UINT vk;
    bool keypad;
};

// Both directions of the key mapping; where several Qt keys share a virtual
// key (a shifted character, the keypad's Enter) the first one stands for it.
constexpr KeyName kKeys[] = {
    {Qt::Key_Return, VK_RETURN, false},
    {Qt::Key_Enter, VK_RETURN, true},
    {Qt::Key_Escape, VK_ESCAPE, false},
    {Qt::Key_Tab, VK_TAB, false},
    {Qt::Key_Backtab, VK_TAB, false},
    {Qt::Key_Backspace, VK_BACK, false},
    {Qt::Key_Space, VK_SPACE, false},
    {Qt::Key_PageUp, VK_PRIOR, false},
    {Qt::Key_PageDown, VK_NEXT, false},
    {Qt::Key_End, VK_END, false},
    {Qt::Key_Home, VK_HOME, false},
    {Qt::Key_Left, VK_LEFT, false},
    {Qt::Key_Up, VK_UP, false},
    {Qt::Key_Right, VK_RIGHT, false},
    {Qt::Key_Down, VK_DOWN, false},
    {Qt::Key_Insert, VK_INSERT, false},
    {Qt::Key_Delete, VK_DELETE, false},
    {Qt::Key_Clear, VK_CLEAR, false},
    {Qt::Key_Shift, VK_SHIFT, false},
    {Qt::Key_Control, VK_CONTROL, false},
    {Qt::Key_Alt, VK_MENU, false},
    {Qt::Key_AltGr, VK_MENU, false},
    {Qt::Key_Pause, VK_PAUSE, false},
    {Qt::Key_CapsLock, VK_CAPITAL, false},
    {Qt::Key_NumLock, VK_NUMLOCK, false},
    {Qt::Key_ScrollLock, VK_SCROLL, false},
    {Qt::Key_Print, VK_SNAPSHOT, false},
    {Qt::Key_Meta, VK_LWIN, false},
    {Qt::Key_Super_L, VK_LWIN, false},
    {Qt::Key_Menu, VK_APPS, false},
    {Qt::Key_Asterisk, VK_MULTIPLY, true},
    {Qt::Key_Plus, VK_ADD, true},
    {Qt::Key_Minus, VK_SUBTRACT, true},
    {Qt::Key_Period, VK_DECIMAL, true},
    {Qt::Key_Comma, VK_DECIMAL, true},
    {Qt::Key_Slash, VK_DIVIDE, true},
    {Qt::Key_Semicolon, VK_OEM_1, false},
    {Qt::Key_Colon, VK_OEM_1, false},
    {Qt::Key_Equal, VK_OEM_PLUS, false},
    {Qt::Key_Plus, VK_OEM_PLUS, false},
    {Qt::Key_Comma, VK_OEM_COMMA, false},
    {Qt::Key_Less, VK_OEM_COMMA, false},
    {Qt::Key_Minus, VK_OEM_MINUS, false},
    {Qt::Key_Underscore, VK_OEM_MINUS, false},
    {Qt::Key_Period, VK_OEM_PERIOD, false},
    {Qt::Key_Greater, VK_OEM_PERIOD, false},
    {Qt::Key_Slash, VK_OEM_2, false},
    {Qt::Key_Question, VK_OEM_2, false},
    {Qt::Key_QuoteLeft, VK_OEM_3, false},
    {Qt::Key_AsciiTilde, VK_OEM_3, false},
    {Qt::Key_BracketLeft, VK_OEM_4, false},
    {Qt::Key_BraceLeft, VK_OEM_4, false},
    {Qt::Key_Backslash, VK_OEM_5, false},
    {Qt::Key_Bar, VK_OEM_5, false},
    {Qt::Key_BracketRight, VK_OEM_6, false},
    {Qt::Key_BraceRight, VK_OEM_6, false},
    {Qt::Key_Apostrophe, VK_OEM_7, false},
    {Qt::Key_QuoteDbl, VK_OEM_7, false},
    {Qt::Key_ParenRight, '0', false},
    {Qt::Key_Exclam, '1', false},
    {Qt::Key_At, '2', false},
    {Qt::Key_NumberSign, '3', false},
    {Qt::Key_Dollar, '4', false},
    {Qt::Key_Percent, '5', false},
    {Qt::Key_AsciiCircum, '6', false},
    {Qt::Key_Ampersand, '7', false},
    {Qt::Key_Asterisk, '8', false},
    {Qt::Key_ParenLeft, '9', false},
};

// The characters of the US layout's character keys, unshifted and shifted.
struct CharacterKey {
    UINT vk;
    char plain;
    char shifted;
};
// Letters and keypad digits are missing because CharacterOf works them out. The keypad's operators
// give the same character with Shift and without.
constexpr CharacterKey kCharacters[] = {
    {'0', '0', ')'},         {'1', '1', '!'},          {'2', '2', '@'},          {'3', '3', '#'},
    {'4', '4', '$'},         {'5', '5', '%'},          {'6', '6', '^'},          {'7', '7', '&'},
    {'8', '8', '*'},         {'9', '9', '('},          {VK_SPACE, ' ', ' '},     {VK_OEM_1, ';', ':'},
    {VK_OEM_PLUS, '=', '+'}, {VK_OEM_COMMA, ',', '<'}, {VK_OEM_MINUS, '-', '_'}, {VK_OEM_PERIOD, '.', '>'},
    {VK_OEM_2, '/', '?'},    {VK_OEM_3, '`', '~'},     {VK_OEM_4, '[', '{'},     {VK_OEM_5, '\\', '|'},
    {VK_OEM_6, ']', '}'},    {VK_OEM_7, '\'', '"'},    {VK_MULTIPLY, '*', '*'},  {VK_ADD, '+', '+'},
    {VK_SUBTRACT, '-', '-'}, {VK_DECIMAL, '.', '.'},   {VK_DIVIDE, '/', '/'},
};

// Each byte of the state has two independent bits: the high one while the key is held, the low one
// flipped by lock keys.
constexpr BYTE kDown = 0x80;
constexpr BYTE kToggled = 0x01;

std::array<BYTE, 256>& State()
{
    // Num Lock starts on, as the keypad's digits are what a trader types.
    thread_local std::array<BYTE, 256> state = [] {
        std::array<BYTE, 256> initial{};
        initial[VK_NUMLOCK] = kToggled;
        return initial;
    }();
    return state;
}

bool Down(const BYTE* state, UINT vk) { return (state[vk] & kDown) != 0; }

// The key event whose key-down is being handled.
struct NotedKey {
    // ch is -1 when the key gives no character, which differs from active being false, when no key
    // is noted at all.
    bool active = false;
    UINT vk = 0;
    int ch = -1;
};
thread_local NotedKey notedKey;

// The control character of Ctrl with a key, -1 for none.
int ControlCharacter(UINT vk)
{
    // The letters count from 1, so Ctrl+C gives 'C' - 'A' + 1 = 3.
    if (vk >= 'A' && vk <= 'Z')
        return static_cast<int>(vk - 'A' + 1);
    switch (vk) {
    case VK_OEM_4: return 27;
    case VK_OEM_5: return 28;
    case VK_OEM_6: return 29;
    case VK_RETURN: return 10;
    case VK_BACK: return 127;
    case VK_SPACE: return ' ';
    default: return -1;
    }
}

// The character of a key with the modifiers, -1 for none.
int CharacterOf(UINT vk, bool shift, bool control, bool alt, bool capsLock, bool numLock)
{
    // Tested before Ctrl alone, or Ctrl+Alt with a letter would give that letter's control
    // character.
    if (control && alt)
        return -1;
    if (control)
        return ControlCharacter(vk);
    switch (vk) {
    case VK_RETURN: return '\r';
    case VK_BACK: return '\b';
    case VK_TAB: return '\t';
    case VK_ESCAPE: return 27;
    default: break;
    }
    // Shift and Caps Lock cancel each other: a letter is a capital when exactly one of them is on.
    // The virtual key of a letter is its capital's code.
    if (vk >= 'A' && vk <= 'Z')
        return static_cast<int>(shift != capsLock ? vk : vk - 'A' + 'a');
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return numLock ? static_cast<int>('0' + vk - VK_NUMPAD0) : -1;
    // Only Shift chooses here; Caps Lock has no say over digits and punctuation.
    for (const CharacterKey& key : kCharacters)
        if (key.vk == vk)
            return static_cast<unsigned char>(shift ? key.shifted : key.plain);
    return -1;
}

// The navigation keys exist twice, and the ones off the keypad are the extended ones. Enter is the
// other way round: the keypad's is extended.
bool IsExtendedKey(const QKeyEvent& event, UINT vk)
{
    bool keypad = (event.modifiers() & Qt::KeypadModifier) != 0;
    switch (vk) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
    case VK_INSERT:
    case VK_DELETE: return !keypad;
    case VK_RETURN: return keypad;
    case VK_DIVIDE:
    case VK_APPS:
    case VK_LWIN:
    case VK_SNAPSHOT: return true;
    default: return false;
    }
}

} // namespace

namespace afx {

// Saves the note in force and sets its own; the destructor puts the saved one back. Notes can
// therefore nest, as when handling one key causes another to be handled, provided they end in
// reverse order.
KeyEventNote::KeyEventNote(UINT vk, int ch)
    : m_previousVk(notedKey.vk), m_previousCh(notedKey.ch), m_previousActive(notedKey.active)
{
    notedKey = NotedKey{true, vk, ch};
}

KeyEventNote::~KeyEventNote() { notedKey = NotedKey{m_previousActive, m_previousVk, m_previousCh}; }

UINT VirtualKey(const QKeyEvent& event)
{
    int key = event.key();
    bool keypad = (event.modifiers() & Qt::KeypadModifier) != 0;
    // Qt's codes for digits and letters equal the virtual keys, so they pass unchanged; only the
    // keypad's digits move, 5 becoming VK_NUMPAD5.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return keypad ? VK_NUMPAD0 + static_cast<UINT>(key - Qt::Key_0) : static_cast<UINT>(key);
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return static_cast<UINT>(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return VK_F1 + static_cast<UINT>(key - Qt::Key_F1);
    // The first pass wants the keypad flag to match, so plus gives VK_ADD on the keypad and
    // VK_OEM_PLUS elsewhere. The second lets a keypad key without an entry of its own, such as
    // Home, use the ordinary one. A key in neither gives 0.
    for (const KeyName& name : kKeys)
        if (name.qt == key && name.keypad == keypad)
            return name.vk;
    // The keypad's navigation keys with Num Lock off.
    for (const KeyName& name : kKeys)
        if (name.qt == key && !name.keypad)
            return name.vk;
    return 0;
}

// Returns the character as one byte of the active code page, or -1 for none. Caps Lock and Num
// Lock come from the noted state, since the event's modifiers don't hold them, so NoteKey must
// have seen those keys.
int CharOfKey(const QKeyEvent& event, UINT vk)
{
    Qt::KeyboardModifiers modifiers = event.modifiers();
    bool control = modifiers & Qt::ControlModifier;
    bool alt = modifiers & Qt::AltModifier;
    const std::array<BYTE, 256>& state = State();
    int fromKey = vk != 0 ? CharacterOf(vk, modifiers & Qt::ShiftModifier, control, alt, state[VK_CAPITAL] & kToggled,
                                        state[VK_NUMLOCK] & kToggled)
                          : -1;
    // With Ctrl the table's answer is final, even when it is -1, and so is a control character
    // such as Enter's; the event's text is not asked.
    if (control || (fromKey >= 0 && fromKey < 0x20))
        return fromKey;
    // The layout's own character (a Hungarian key's accented letter) wins.
    QString text = event.text();
    if (!text.isEmpty() && text[0].isPrint()) {
        CString bytes = FromQt(text.left(1));
        // A message carries a single byte, so a character that converts to more or to none falls
        // back to the US table's.
        if (bytes.GetLength() == 1)
            return static_cast<unsigned char>(bytes[0]);
    }
    return fromKey;
}

bool IsSystemKey(const QKeyEvent& event, UINT vk)
{
    Qt::KeyboardModifiers modifiers = event.modifiers();
    // Ctrl is tested first, so Ctrl+Alt with a key counts as an ordinary key and not a system one.
    if (modifiers & Qt::ControlModifier)
        return false;
    return (modifiers & Qt::AltModifier) || vk == VK_MENU || vk == VK_F10;
}

LPARAM KeyFlags(const QKeyEvent& event, UINT vk)
{
    bool release = event.type() == QEvent::KeyRelease;
    // The repeat count is 1 even for a repeated key. A first press of a plain key gives 1, a
    // repeat 0x40000001 and the release 0xC0000001.
    DWORD flags = 1;
    if (IsExtendedKey(event, vk))
        flags |= 1u << 24;
    // Pressing Alt sets the bit by its own key, whether or not the event's modifiers already
    // include it.
    if ((event.modifiers() & Qt::AltModifier) || (vk == VK_MENU && !release))
        flags |= 1u << 29;
    if (release || event.isAutoRepeat())
        flags |= 1u << 30;
    if (release)
        flags |= 1u << 31;
    return static_cast<LPARAM>(flags);
}

// Brings the state up to date with one key event. The modifiers are written first and the key
// itself last, so for Shift, Ctrl or Alt the key's own press or release overrules what the
// modifiers say.
void NoteKey(UINT vk, bool down, Qt::KeyboardModifiers modifiers)
{
    std::array<BYTE, 256>& state = State();
    auto set = [&](UINT key, bool isDown) {
        // Only the held bit is replaced; losing the other would switch Caps Lock or Num Lock off
        // at each press.
        state[key] = static_cast<BYTE>((state[key] & kToggled) | (isDown ? kDown : 0));
    };
    set(VK_SHIFT, modifiers & Qt::ShiftModifier);
    set(VK_CONTROL, modifiers & Qt::ControlModifier);
    set(VK_MENU, modifiers & Qt::AltModifier);
    // Key 0 refreshes the modifiers alone, which NoteMouseButtons uses. The upper bound keeps the
    // index inside the table.
    if (vk == 0 || vk > 0xFF)
        return;
    bool wasDown = Down(state.data(), vk);
    // A lock flips only on going from up to down, so holding the key and letting it repeat doesn't
    // flip it again.
    if (down && !wasDown && (vk == VK_CAPITAL || vk == VK_NUMLOCK || vk == VK_SCROLL))
        state[vk] ^= kToggled;
    set(vk, down);
}

void NoteMouseButtons(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    NoteKey(0, false, modifiers);
    std::array<BYTE, 256>& state = State();
    state[VK_LBUTTON] = (buttons & Qt::LeftButton) ? kDown : 0;
    state[VK_RBUTTON] = (buttons & Qt::RightButton) ? kDown : 0;
    state[VK_MBUTTON] = (buttons & Qt::MiddleButton) ? kDown : 0;
}

// The modifiers come from the noted state, as the message doesn't carry them. Null means a message
// of another kind or a key with no Qt counterpart.
std::unique_ptr<QKeyEvent> KeyEventFor(UINT message, WPARAM wParam)
{
    const std::array<BYTE, 256>& state = State();
    Qt::KeyboardModifiers modifiers;
    if (Down(state.data(), VK_SHIFT))
        modifiers |= Qt::ShiftModifier;
    if (Down(state.data(), VK_CONTROL))
        modifiers |= Qt::ControlModifier;
    if (message == WM_CHAR) {
        auto ch = static_cast<unsigned char>(wParam & 0xFF);
        // Control characters become the same code directly, and only the others go through the
        // code page.
        QString text = ch < 0x20 || ch == 0x7F ? QString(QChar(ch))
                                               : ToQt(std::string_view(reinterpret_cast<const char*>(&ch), 1));
        int key = Qt::Key_unknown;
        switch (ch) {
        case '\b': key = Qt::Key_Backspace; break;
        case '\r': key = Qt::Key_Return; break;
        case '\t': key = Qt::Key_Tab; break;
        case 27: key = Qt::Key_Escape; break;
        default:
            // The remaining codes from 1 to 26 become Ctrl with a letter: 3 gives Key_C. The
            // modifiers are replaced, so a held Shift is dropped. Codes 8, 9 and 13 were taken
            // above and arrive as Backspace, Tab and Return. Printable characters keep Key_unknown
            // and are told by their text.
            if (ch >= 1 && ch <= 26) {
                key = Qt::Key_A + ch - 1;
                modifiers = Qt::ControlModifier;
            }
            break;
        }
        return std::make_unique<QKeyEvent>(QEvent::KeyPress, key, modifiers, text);
    }
    if (message != WM_KEYDOWN && message != WM_KEYUP)
        return nullptr;
    auto vk = static_cast<UINT>(wParam);
    int key = 0;
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))
        key = static_cast<int>(vk);
    else if (vk >= VK_F1 && vk <= VK_F24)
        key = Qt::Key_F1 + static_cast<int>(vk - VK_F1);
    else if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) {
        key = Qt::Key_0 + static_cast<int>(vk - VK_NUMPAD0);
        modifiers |= Qt::KeypadModifier;
    } else
        for (const KeyName& name : kKeys)
            if (name.vk == vk) {
                // The first entry wins, so the order of the table matters: VK_RETURN gives
                // Key_Return and not the keypad's Enter, and VK_TAB gives Key_Tab and not Backtab.
                key = name.qt;
                if (name.keypad)
                    modifiers |= Qt::KeypadModifier;
                break;
            }
    if (key == 0)
        return nullptr;
    return std::make_unique<QKeyEvent>(message == WM_KEYDOWN ? QEvent::KeyPress : QEvent::KeyRelease, key, modifiers);
}

} // namespace afx

SHORT GetKeyState(int virtualKey)
{
    if (virtualKey < 0 || virtualKey > 0xFF)
        return 0;
    BYTE value = State()[static_cast<size_t>(virtualKey)];
    // A held key sets the high byte as well, so the result is negative and a test for less than
    // zero works: held gives -128, held and toggled -127, toggled alone 1.
    return static_cast<SHORT>(((value & kDown) ? 0xFF80 : 0) | (value & kToggled));
}

// Keeps only the top bit, so the toggle of a lock key doesn't make the result nonzero.
SHORT GetAsyncKeyState(int virtualKey) { return static_cast<SHORT>(GetKeyState(virtualKey) & 0x8000); }

BOOL GetKeyboardState(BYTE* state)
{
    if (state == nullptr)
        return FALSE;
    // Copies the whole table, so the caller's buffer must hold 256 bytes.
    std::memcpy(state, State().data(), State().size());
    return TRUE;
}

int ToAscii(UINT virtualKey, UINT, const BYTE* keyState, WORD* chars, UINT)
{
    if (keyState == nullptr || chars == nullptr || virtualKey > 0xFF)
        return 0;
    // The noted character comes from the real event and so knows the user's layout, which the US
    // table does not. It is used whatever keyState says, and only for the noted key itself.
    if (notedKey.active && notedKey.vk == virtualKey) {
        if (notedKey.ch < 0)
            return 0;
        *chars = static_cast<WORD>(notedKey.ch);
        return 1;
    }
    // For other keys the character is worked out from the caller's keyState and not from the
    // thread's own state, so the caller can ask about modifiers that aren't held.
    int ch = CharacterOf(virtualKey, Down(keyState, VK_SHIFT), Down(keyState, VK_CONTROL), Down(keyState, VK_MENU),
                         keyState[VK_CAPITAL] & kToggled, keyState[VK_NUMLOCK] & kToggled);
    if (ch < 0)
        return 0;
    *chars = static_cast<WORD>(ch);
    return 1;
}
