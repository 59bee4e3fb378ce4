// Keyboard input as Windows delivers it, driven by Qt key events: what a
// handler handles stops there, what reaches the default procedure goes on
// to the widget, and the messages carry Windows' keys and characters.
#include <QLineEdit>
#include <QTest>
#include <cctype>
#include <gtest/gtest.h>
#include <mfc/controls.h>
#include <mfc/keyboard.h>
#include <string>
#include <vector>

namespace input_test {

struct KeyMessage {
    UINT message;
    WPARAM wParam;
    // Lets whole logs be compared as vectors, so a missing, extra or misplaced message fails the
    // case.
    bool operator==(const KeyMessage&) const = default;
};

std::ostream& operator<<(std::ostream& out, const KeyMessage& m)
{
    return out << "{0x" << std::hex << m.message << ", 0x" << m.wParam << std::dec << "}";
}

// An edit that takes digits and control characters only, and lets Delete
// through its own OnKeyDown, as a number edit does.
class CDigitEdit : public CEdit {
public:
    // Refusing a character means not calling the base class: the message then stops here and the
    // widget does not see it.
    void OnChar(UINT ch, UINT repeat, UINT flags)
    {
        // Codes below 0x20 are control characters such as Backspace, 8. Without them the edit
        // could not delete what was typed.
        if (std::isdigit(static_cast<int>(ch)) || ch < 0x20)
            CEdit::OnChar(ch, repeat, flags);
    }
    void OnKeyDown(UINT ch, UINT repeat, UINT flags) { CEdit::OnKeyDown(ch, repeat, flags); }
    DECLARE_MESSAGE_MAP()
};
// The handlers are reached through these map entries, not by overriding, so a handler without its
// entry would not be called.
BEGIN_MESSAGE_MAP(CDigitEdit, CEdit)
ON_WM_CHAR()
ON_WM_KEYDOWN()
END_MESSAGE_MAP()

// An edit that turns letters to capitals by handing the default procedure
// another character, and keeps Delete for itself.
class CUpperEdit : public CEdit {
public:
    void OnChar(UINT ch, UINT, UINT)
    {
        // Calls the default procedure directly because the character has to change on the way:
        // 'a', 0x61, goes on as 'A', 0x41.
        DefWindowProc(WM_CHAR, static_cast<WPARAM>(std::toupper(static_cast<int>(ch))), 0);
    }
    // Delete arrives as a key and makes no WM_CHAR, so this is the place to hold it back. Other
    // keys go on to the base class.
    void OnKeyDown(UINT ch, UINT repeat, UINT flags)
    {
        if (ch != VK_DELETE)
            CEdit::OnKeyDown(ch, repeat, flags);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CUpperEdit, CEdit)
ON_WM_CHAR()
ON_WM_KEYDOWN()
END_MESSAGE_MAP()

// Records the key messages of all but the modifier keys, with the keyboard
// state seen inside them.
class CKeyLog : public CWnd {
public:
    std::vector<KeyMessage> log;
    bool controlDownInChar = false;
    // Overriding WindowProc sees each message before the message map does, and passing it on
    // afterwards leaves the window's normal handling in place.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // In a character message wParam is a character and not a key. Codes 16 to 18 are VK_SHIFT,
        // VK_CONTROL and VK_MENU but also Ctrl+P to Ctrl+R, so characters are exempt from this
        // filter.
        bool modifier = (message != WM_CHAR && message != WM_SYSCHAR) &&
            (wParam == VK_SHIFT || wParam == VK_CONTROL || wParam == VK_MENU);
        if (message >= WM_KEYFIRST && message <= WM_KEYLAST && !modifier) {
            log.push_back({message, wParam});
            // Character 3 is what Ctrl+C types. A key is down when the top bit of its state is
            // set, which the first test reads as a negative value and the second masks out.
            if (message == WM_CHAR && wParam == 3)
                controlDownInChar = GetKeyState(VK_CONTROL) < 0 && (GetKeyState('C') & 0x8000);
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Translates each key-down as a grid's key handling does, with the keyboard
// state seen inside it.
class CTranslatingWnd : public CWnd {
public:
    std::vector<int> translated; // -1: no character
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_KEYDOWN && wParam != VK_SHIFT && wParam != VK_CONTROL && wParam != VK_MENU) {
            BYTE state[256];
            GetKeyboardState(state);
            WORD ch = 0;
            // ToAscii returns how many characters it stored, so ch is used only when the answer is
            // 1. Other answers are logged as -1, which keeps one entry for each key.
            translated.push_back(ToAscii(static_cast<UINT>(wParam), 0, state, &ch, 0) == 1 ? ch : -1);
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

struct Input : testing::Test {
    CWnd parent;
    void SetUp() override
    {
        ASSERT_TRUE(
            parent.CreateEx(0, AFX_WND_CLASS, "input", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
    }
    // Works only for a control whose widget is a QLineEdit, since the cast gives null for other
    // widgets.
    static QString Text(CWnd& edit) { return qobject_cast<QLineEdit*>(edit.GetWidget())->text(); }
};

} // namespace input_test

using namespace input_test;

TEST_F(Input, SubclassedEditFiltersWhatItRefusesAndPassesTheRest)
{
    CDigitEdit digits;
    ASSERT_TRUE(digits.Create(WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 100, 20), &parent, 100));
    QWidget* widget = digits.GetWidget();
    QTest::keyClicks(widget, "a1b2c3");
    EXPECT_EQ(Text(digits), "123") << "letters refused, digits shown";
    QTest::keyClick(widget, Qt::Key_Backspace);
    EXPECT_EQ(Text(digits), "12") << "Backspace is WM_CHAR 8, passed on";
    // Home puts the cursor before the 1, so Delete has a character to remove and "12" becomes "2".
    QTest::keyClick(widget, Qt::Key_Home);
    QTest::keyClick(widget, Qt::Key_Delete);
    EXPECT_EQ(Text(digits), "2") << "Delete through OnKeyDown's Default";

    CUpperEdit upper;
    ASSERT_TRUE(upper.Create(WS_VISIBLE | WS_TABSTOP, CRect(0, 30, 100, 50), &parent, 101));
    QTest::keyClicks(upper.GetWidget(), "ab1");
    EXPECT_EQ(Text(upper), "AB1") << "the character the handler gave the default procedure";
    QTest::keyClick(upper.GetWidget(), Qt::Key_Home);
    QTest::keyClick(upper.GetWidget(), Qt::Key_Delete);
    EXPECT_EQ(Text(upper), "AB1") << "a handled WM_KEYDOWN stops the key";

    // The cursor is still at the start after Home, so the 7 lands in front. It passes through
    // OnChar like a typed key, and toupper leaves a digit alone.
    upper.SendMessage(WM_CHAR, '7');
    EXPECT_EQ(Text(upper), "7AB1") << "a WM_CHAR the program sends is typed";
}

TEST_F(Input, KeysBecomeWindowsKeysAndCharacters)
{
    CKeyLog window;
    ASSERT_TRUE(window.CreateEx(0, AFX_WND_CLASS, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, parent, nullptr));
    struct Case {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::vector<KeyMessage> expected;
        // When set, the event is sent with this text instead of the one QTest derives from the
        // key, as for Shift+a, which has to type a capital.
        const char* text = nullptr; // what the platform's layout typed, when not the key's own
    };
    // A key that types gives key-down, character and key-up, in that order, while F7, Delete and
    // the Menu key give no character. Ctrl with a letter gives its place in the alphabet: C is 3
    // and Z is 26. Keypad keys have codes of their own but type the same characters as the main
    // keys. Alt and F10 switch to the WM_SYS messages.
    const Case cases[] = {
        {"Enter", Qt::Key_Return, {}, {{WM_KEYDOWN, VK_RETURN}, {WM_CHAR, 13}, {WM_KEYUP, VK_RETURN}}},
        {"keypad Enter",
         Qt::Key_Enter,
         Qt::KeypadModifier,
         {{WM_KEYDOWN, VK_RETURN}, {WM_CHAR, 13}, {WM_KEYUP, VK_RETURN}}},
        {"Backspace", Qt::Key_Backspace, {}, {{WM_KEYDOWN, VK_BACK}, {WM_CHAR, 8}, {WM_KEYUP, VK_BACK}}},
        {"Escape", Qt::Key_Escape, {}, {{WM_KEYDOWN, VK_ESCAPE}, {WM_CHAR, 27}, {WM_KEYUP, VK_ESCAPE}}},
        {"Tab", Qt::Key_Tab, {}, {{WM_KEYDOWN, VK_TAB}, {WM_CHAR, 9}, {WM_KEYUP, VK_TAB}}},
        {"Ctrl+C", Qt::Key_C, Qt::ControlModifier, {{WM_KEYDOWN, 'C'}, {WM_CHAR, 3}, {WM_KEYUP, 'C'}}},
        {"Ctrl+Z", Qt::Key_Z, Qt::ControlModifier, {{WM_KEYDOWN, 'Z'}, {WM_CHAR, 26}, {WM_KEYUP, 'Z'}}},
        {"Shift+a", Qt::Key_A, Qt::ShiftModifier, {{WM_KEYDOWN, 'A'}, {WM_CHAR, 'A'}, {WM_KEYUP, 'A'}}, "A"},
        {"keypad 5",
         Qt::Key_5,
         Qt::KeypadModifier,
         {{WM_KEYDOWN, VK_NUMPAD0 + 5}, {WM_CHAR, '5'}, {WM_KEYUP, VK_NUMPAD0 + 5}}},
        {"keypad +", Qt::Key_Plus, Qt::KeypadModifier, {{WM_KEYDOWN, VK_ADD}, {WM_CHAR, '+'}, {WM_KEYUP, VK_ADD}}},
        {"keypad -",
         Qt::Key_Minus,
         Qt::KeypadModifier,
         {{WM_KEYDOWN, VK_SUBTRACT}, {WM_CHAR, '-'}, {WM_KEYUP, VK_SUBTRACT}}},
        {"keypad .",
         Qt::Key_Period,
         Qt::KeypadModifier,
         {{WM_KEYDOWN, VK_DECIMAL}, {WM_CHAR, '.'}, {WM_KEYUP, VK_DECIMAL}}},
        {"+",
         Qt::Key_Plus,
         Qt::ShiftModifier,
         {{WM_KEYDOWN, VK_OEM_PLUS}, {WM_CHAR, '+'}, {WM_KEYUP, VK_OEM_PLUS}},
         "+"},
        {",", Qt::Key_Comma, {}, {{WM_KEYDOWN, VK_OEM_COMMA}, {WM_CHAR, ','}, {WM_KEYUP, VK_OEM_COMMA}}},
        {"-", Qt::Key_Minus, {}, {{WM_KEYDOWN, VK_OEM_MINUS}, {WM_CHAR, '-'}, {WM_KEYUP, VK_OEM_MINUS}}},
        {".", Qt::Key_Period, {}, {{WM_KEYDOWN, VK_OEM_PERIOD}, {WM_CHAR, '.'}, {WM_KEYUP, VK_OEM_PERIOD}}},
        {"Menu key", Qt::Key_Menu, {}, {{WM_KEYDOWN, VK_APPS}, {WM_KEYUP, VK_APPS}}},
        {"F7", Qt::Key_F7, {}, {{WM_KEYDOWN, VK_F7}, {WM_KEYUP, VK_F7}}},
        {"Delete", Qt::Key_Delete, {}, {{WM_KEYDOWN, VK_DELETE}, {WM_KEYUP, VK_DELETE}}},
        {"F10", Qt::Key_F10, {}, {{WM_SYSKEYDOWN, VK_F10}, {WM_SYSKEYUP, VK_F10}}},
        {"Alt+X", Qt::Key_X, Qt::AltModifier, {{WM_SYSKEYDOWN, 'X'}, {WM_SYSCHAR, 'x'}, {WM_SYSKEYUP, 'X'}}},
    };
    for (const Case& c : cases) {
        // The window is shared by the cases, so the log starts empty for each one.
        window.log.clear();
        if (c.text)
            QTest::sendKeyEvent(QTest::Click, window.GetWidget(), c.key, QString::fromLatin1(c.text), c.modifiers);
        else
            QTest::keyClick(window.GetWidget(), c.key, c.modifiers);
        EXPECT_EQ(window.log, c.expected) << c.what;
    }
    // Set during the Ctrl+C case above, and kept because clearing the log does not touch it.
    EXPECT_TRUE(window.controlDownInChar) << "GetKeyState inside the message sees Ctrl and C down";
    EXPECT_GE(GetKeyState(VK_CONTROL), 0) << "and up once released";
}

TEST_F(Input, ToAsciiInsideAKeyDownAnswersTheCharacterTheLayoutTyped)
{
    CTranslatingWnd window;
    ASSERT_TRUE(window.CreateEx(0, AFX_WND_CLASS, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, parent, nullptr));
    struct Case {
        const char* what;
        Qt::Key key;
        QString text;
        int ch;
    };
    // The text differs from what the US layout would give for the key: @ comes without Shift, and
    // U+00E9 comes back as the single byte 0xE9. An empty text means no character, hence -1.
    const Case cases[] = {
        {"a letter", Qt::Key_A, "a", 'a'},
        {"an AltGr character on the key of 2", Qt::Key_At, "@", '@'},
        {"an accented letter, in the active code page", Qt::Key_E, QString::fromUtf8("\u00e9"), 0xE9},
        {"an arrow", Qt::Key_Left, QString(), -1},
    };
    for (const Case& c : cases) {
        window.translated.clear();
        // Press and release are sent one by one with the same text, and only the press makes the
        // window translate, so a single entry is expected.
        QTest::sendKeyEvent(QTest::Press, window.GetWidget(), c.key, c.text, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, window.GetWidget(), c.key, c.text, Qt::NoModifier);
        EXPECT_EQ(window.translated, std::vector<int>{c.ch}) << c.what;
    }
    // Outside the handler the key is the US layout's again.
    BYTE state[256] = {};
    WORD ch = 0;
    // The state array is all zero, so no modifier is down and the 2 key gives its plain digit, not
    // the @ typed in the loop.
    EXPECT_EQ(ToAscii('2', 0, state, &ch, 0), 1);
    EXPECT_EQ(ch, '2');
}

TEST(Keyboard, ToAsciiFollowsTheStateItIsGiven)
{
    BYTE state[256] = {};
    WORD ch = 0;
    EXPECT_EQ(ToAscii('A', 0, state, &ch, 0), 1);
    EXPECT_EQ(ch, 'a');
    // 0x80 marks a key as held down, while 0x01, used for the lock keys below, marks it as
    // switched on.
    state[VK_SHIFT] = 0x80;
    EXPECT_EQ(ToAscii('2', 0, state, &ch, 0), 1);
    EXPECT_EQ(ch, '@');
    // Shift is released first, so the capital Q can come from Caps Lock alone.
    state[VK_SHIFT] = 0;
    state[VK_CAPITAL] = 0x01;
    EXPECT_EQ(ToAscii('Q', 0, state, &ch, 0), 1);
    EXPECT_EQ(ch, 'Q') << "Caps Lock on";
    // Caps Lock is still on here and makes no difference: Ctrl+C is character 3 either way.
    state[VK_CONTROL] = 0x80;
    EXPECT_EQ(ToAscii('C', 0, state, &ch, 0), 1);
    EXPECT_EQ(ch, 3);
    EXPECT_EQ(ToAscii('1', 0, state, &ch, 0), 0) << "Ctrl with a digit makes no character";
    state[VK_CONTROL] = 0;
    EXPECT_EQ(ToAscii(VK_NUMPAD0 + 7, 0, state, &ch, 0), 0) << "Num Lock off";
    state[VK_NUMLOCK] = 0x01;
    EXPECT_EQ(ToAscii(VK_NUMPAD0 + 7, 0, state, &ch, 0), 1);
    EXPECT_EQ(ch, '7');
    EXPECT_EQ(ToAscii(VK_F5, 0, state, &ch, 0), 0);
    BYTE seen[256];
    EXPECT_TRUE(GetKeyboardState(seen));
    // Reads the keyboard's own state, not the array built above, and looks at the toggle bit
    // alone.
    EXPECT_EQ(seen[VK_NUMLOCK] & 0x01, 1) << "Num Lock starts on";
}
