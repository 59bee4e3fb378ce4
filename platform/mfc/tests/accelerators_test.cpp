// Accelerator tables made at run time: their handles, their entries, the
// commands they send, and a frame whose keys go through one.
#include <vogtesting/gui.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <mfc/app.h>
#include <mfc/frame.h>
#include <mfc/keyboard.h>
#include <mfc/resource.h>
#include <vector>

namespace accelerators_test {

enum : UINT {
    IDR_KEYS = 7301,
    ID_SEND = 33001,
    ID_HOLD = 33002,
    ID_FIND = 33003,
};

// The initializer runs before main, so the table is already registered when a test asks for
// IDR_KEYS. Its one entry is F5 with no modifier, which sends ID_SEND.
const bool resources = [] {
    AfxRegisterAccelerators(IDR_KEYS, {{FVIRTKEY, static_cast<WORD>(VK_F5), static_cast<WORD>(ID_SEND)}});
    return true;
}();

// Records each command it is sent instead of acting on it. OnCommand keeps the whole wParam, so a
// test sees the high word as well as the command, and it returns TRUE without calling the base
// class.
class CCommands : public CFrameWnd {
public:
    std::vector<WPARAM> commands;
    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        commands.push_back(wParam);
        return TRUE;
    }
};

// Only fills in a message. Nothing is queued or sent, so the thread's key state stays as it was,
// and the modifiers a table sees do not come from here.
MSG KeyDown(HWND hwnd, WPARAM key) { return MSG{hwnd, WM_KEYDOWN, key, 0, 0, {0, 0}}; }

} // namespace accelerators_test

using namespace accelerators_test;

TEST(Accelerators, ATableMadeAtRunTimeSendsItsCommandsUntilDestroyed)
{
    CCommands window;
    ASSERT_TRUE(window.CreateEx(0, AFX_FRAME_CLASS, "keys", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr));
    // The first two entries match virtual keys. The third has no FVIRTKEY, so its key is a
    // character code and it answers WM_CHAR, not WM_KEYDOWN.
    const ACCEL entries[] = {{FVIRTKEY, static_cast<WORD>(VK_F7), static_cast<WORD>(ID_HOLD)},
                             {FVIRTKEY | FCONTROL, static_cast<WORD>('F'), static_cast<WORD>(ID_FIND)},
                             {0, static_cast<WORD>('s'), static_cast<WORD>(ID_SEND)}};
    HACCEL table = CreateAcceleratorTable(entries, 3);
    ASSERT_NE(table, nullptr);
    // With no buffer the call copies nothing and returns the number of entries.
    EXPECT_EQ(CopyAcceleratorTable(table, nullptr, 0), 3);
    ACCEL copied[2] = {};
    EXPECT_EQ(CopyAcceleratorTable(table, copied, 2), 2) << "no more than the buffer holds";
    EXPECT_EQ(copied[1].key, 'F');
    EXPECT_EQ(copied[1].cmd, ID_FIND);
    EXPECT_EQ(copied[1].fVirt, FVIRTKEY | FCONTROL);

    // One message and what the table must make of it. A command of 0 means that nothing may be
    // sent.
    struct Case {
        const char* what;
        MSG msg;
        int translated;
        WPARAM command;
    };
    // An accelerator's command has the id in the low word and 1 in the high word, which tells it
    // from a menu's 0. For ID_HOLD that is 0x10000 + 33002 = 98538.
    const Case cases[] = {
        {"a virtual key", KeyDown(window.m_hWnd, VK_F7), 1, MAKEWPARAM(ID_HOLD, 1)},
        {"a key without its modifier", KeyDown(window.m_hWnd, 'F'), 0, 0},
        {"a character", MSG{window.m_hWnd, WM_CHAR, 's', 0, 0, {0, 0}}, 1, MAKEWPARAM(ID_SEND, 1)},
        {"a key release", MSG{window.m_hWnd, WM_KEYUP, VK_F7, 0, 0, {0, 0}}, 0, 0},
        {"a key no entry has", KeyDown(window.m_hWnd, VK_F8), 0, 0},
    };
    for (const Case& c : cases) {
        window.commands.clear();
        // TranslateAccelerator takes a pointer to a message that is not const, so each case works
        // on a copy.
        MSG msg = c.msg;
        EXPECT_EQ(TranslateAccelerator(window.m_hWnd, table, &msg), c.translated) << c.what;
        std::vector<WPARAM> expected;
        if (c.command)
            expected.push_back(c.command);
        EXPECT_EQ(window.commands, expected) << c.what;
    }

    // The table holds a copy: the caller's entries may go.
    HACCEL second = CreateAcceleratorTable(entries, 1);
    // Made while the first table still lives, so the two handles must differ. It holds the F7
    // entry alone, which lets one message be tried on both tables after the first is gone.
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, table);
    EXPECT_TRUE(DestroyAcceleratorTable(table));
    EXPECT_FALSE(DestroyAcceleratorTable(table)) << "a table is destroyed once";
    MSG f7 = KeyDown(window.m_hWnd, VK_F7);
    EXPECT_EQ(TranslateAccelerator(window.m_hWnd, table, &f7), 0) << "a destroyed table sends nothing";
    EXPECT_EQ(CopyAcceleratorTable(table, nullptr, 0), 0);
    EXPECT_EQ(TranslateAccelerator(window.m_hWnd, second, &f7), 1);
    EXPECT_TRUE(DestroyAcceleratorTable(second));
    EXPECT_EQ(CreateAcceleratorTable(entries, 0), nullptr) << "a table of no entries";
    EXPECT_EQ(CreateAcceleratorTable(nullptr, 2), nullptr);
}

// A table matches the modifiers the thread holds as its key state says,
// once a shifted key and the Shift key itself have gone up.
TEST(Accelerators, ModifiersAreTheThreadsKeyState)
{
    // The two entries below share F7 and differ only in FSHIFT, so the command that arrives shows
    // which modifiers the table saw.
    CCommands window;
    ASSERT_TRUE(window.CreateEx(0, AFX_FRAME_CLASS, "keys", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr));
    const ACCEL entries[] = {{FVIRTKEY, static_cast<WORD>(VK_F7), static_cast<WORD>(ID_HOLD)},
                             {FVIRTKEY | FSHIFT, static_cast<WORD>(VK_F7), static_cast<WORD>(ID_SEND)}};
    HACCEL table = CreateAcceleratorTable(entries, 2);
    // The click presses and releases Shift around the A. A Shift still counted as down afterwards
    // would make the plain F7 below send ID_SEND.
    QTest::keyClick(window.GetWidget(), Qt::Key_A, Qt::ShiftModifier);
    // GetKeyState sets the top bit of its signed result while a key is down, so zero or more means
    // the key is up.
    EXPECT_GE(GetKeyState(VK_SHIFT), 0) << "Shift went up after the A";
    MSG f7 = KeyDown(window.m_hWnd, VK_F7);
    EXPECT_EQ(TranslateAccelerator(window.m_hWnd, table, &f7), 1);
    EXPECT_EQ(window.commands, std::vector<WPARAM>{MAKEWPARAM(ID_HOLD, 1)});
    // A press with no release leaves Shift held. The F7 message is the same one as before, so only
    // the key state can change the command from ID_HOLD to ID_SEND.
    QTest::keyPress(window.GetWidget(), Qt::Key_Shift, Qt::ShiftModifier);
    window.commands.clear();
    EXPECT_EQ(TranslateAccelerator(window.m_hWnd, table, &f7), 1);
    EXPECT_EQ(window.commands, std::vector<WPARAM>{MAKEWPARAM(ID_SEND, 1)}) << "with Shift held";
    // Shift goes up again so that the tests after this one do not start with it held.
    QTest::keyRelease(window.GetWidget(), Qt::Key_Shift, Qt::NoModifier);
    DestroyAcceleratorTable(table);
}

TEST(Accelerators, ALoadedTableIsACopyOfTheResource)
{
    HACCEL table = LoadAccelerators(nullptr, MAKEINTRESOURCE(IDR_KEYS));
    ASSERT_NE(table, nullptr);
    ACCEL entry{};
    ASSERT_EQ(CopyAcceleratorTable(table, &entry, 1), 1);
    EXPECT_EQ(entry.key, VK_F5);
    EXPECT_EQ(entry.cmd, ID_SEND);
    // Destroying the table ends only this copy. The registered resource stays, and other tests can
    // load it or build a frame on it.
    EXPECT_TRUE(DestroyAcceleratorTable(table));
    EXPECT_EQ(LoadAccelerators(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_KEYS + 1)), nullptr);
}

TEST(Accelerators, AFramesKeysGoThroughItsRunTimeTable)
{
    CWinApp app("accelerators");
    auto* frame = new CCommands; // deletes itself with its window
    // LoadFrame takes the accelerators registered under the same id as the frame, so F5 works
    // before any handle is assigned.
    ASSERT_TRUE(frame->LoadFrame(IDR_KEYS, WS_OVERLAPPEDWINDOW));
    app.m_pMainWnd = frame;
    // Clears the record first, so the result holds this key's commands alone. sendEvent delivers
    // the key before it returns, so there is no event loop to wait for.
    auto press = [&](Qt::Key key) {
        frame->commands.clear();
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(frame->GetWidget(), &event);
        return frame->commands;
    };
    EXPECT_EQ(press(Qt::Key_F5), std::vector<WPARAM>{MAKEWPARAM(ID_SEND, 1)}) << "the resource's table";
    const ACCEL own[] = {{FVIRTKEY, static_cast<WORD>(VK_F9), static_cast<WORD>(ID_HOLD)}};
    frame->m_hAccelTable = CreateAcceleratorTable(own, 1);
    EXPECT_EQ(press(Qt::Key_F9), std::vector<WPARAM>{MAKEWPARAM(ID_HOLD, 1)});
    EXPECT_EQ(press(Qt::Key_F5), std::vector<WPARAM>{}) << "the run-time table replaces the resource's";
    DestroyAcceleratorTable(frame->m_hAccelTable);
    // The destroyed handle must not stay in the frame. With a null handle the frame goes back to
    // the resource's table, as the F5 below shows.
    frame->m_hAccelTable = nullptr;
    EXPECT_EQ(press(Qt::Key_F5), std::vector<WPARAM>{MAKEWPARAM(ID_SEND, 1)});
    // Not as the main window, whose end would post the thread's quit: the
    // next modal loop of this process would end on it.
    app.m_pMainWnd = nullptr;
    // This also deletes the frame, so the pointer may not be used after it.
    frame->DestroyWindow();
}
