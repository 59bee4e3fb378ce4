// Keyboard shortcuts of a frame: key codes and their names, the table the
// frame applies after its windows, the key texts its menu shows, and the
// list of its commands named by menu path.
#include <toolkit/command_list.h>
#include <toolkit/shortcut_table.h>

#include <vogtesting/gui.h>

#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>
#include <mfc/app.h>
#include <mfc/frame.h>
#include <mfc/winconst.h>
#include <vector>

namespace shortcut_test {

enum : UINT {
    IDR_KEYFRAME = 30640,
    ID_OPEN = 33101,
    ID_EXIT = 33102,
    ID_COPY = 33103,
    ID_FIND = 33104,
};

// Initialising this constant registers the resources before main runs, so they are in place when
// the first test loads the frame.
const bool resources = [] {
    // "&Open" carries a key text although no accelerator is registered for it, and ID_FIND sits
    // one popup deeper than the others; the tests on menu texts and menu paths rely on both.
    AfxRegisterMenu(
        IDR_KEYFRAME,
        {{0, "&File", 0, {{ID_OPEN, "&Open\tF3", 0, {}}, {0, "", MF_SEPARATOR, {}}, {ID_EXIT, "E&xit", 0, {}}}},
         {0, "&Edit", 0, {{ID_COPY, "&Copy", 0, {}}, {0, "&More", 0, {{ID_FIND, "&Find && Go", 0, {}}}}}}});
    // The two entries differ in kind: the first names a virtual key, the second a character, as it
    // lacks FVIRTKEY.
    AfxRegisterAccelerators(
        IDR_KEYFRAME,
        {{FVIRTKEY | FCONTROL, 'C', static_cast<WORD>(ID_COPY)}, {FALT, 'x', static_cast<WORD>(ID_EXIT)}});
    AfxRegisterStrings(LANG_ENGLISH_US, {{ID_COPY, "Copies the selection\nCopy"}});
    return true;
}();

class CKeyFrame : public CFrameWnd {
public:
    std::vector<UINT> commands;
    // Records the command and reports it as handled without calling the base, so ID_EXIT, for
    // instance, does not close the frame.
    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        commands.push_back(LOWORD(wParam));
        return TRUE;
    }
};

struct Shortcuts : testing::Test {
    CWinApp app{"shortcuts"};
    CKeyFrame* frame = nullptr;

    void SetUp() override
    {
        frame = new CKeyFrame;
        ASSERT_TRUE(frame->LoadFrame(IDR_KEYFRAME, WS_OVERLAPPEDWINDOW));
        app.m_pMainWnd = frame;
    }
    // The application lets go of the frame before its window is destroyed, and the accelerator
    // handle is cleared once its table is gone. There is no delete because a CFrameWnd deletes
    // itself with its window.
    void TearDown() override
    {
        app.m_pMainWnd = nullptr;
        if (frame->m_hAccelTable)
            DestroyAcceleratorTable(frame->m_hAccelTable);
        frame->m_hAccelTable = nullptr;
        frame->DestroyWindow();
    }
    CString MenuText(UINT command) const
    {
        CString text;
        frame->GetMenu()->GetMenuString(command, text, MF_BYCOMMAND);
        return text;
    }
    std::vector<UINT> Press(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        // Cleared first, so the result holds only what this key press caused, and an empty result
        // means that no command was sent.
        frame->commands.clear();
        QTest::keyClick(frame->GetWidget(), key, modifiers);
        return frame->commands;
    }
};

TEST(ShortcutKeys, CodesNameTheirKeysAndReadBackAsTheyAreWritten)
{
    struct Case {
        DWORD code;
        const char* name;
        BYTE fVirt;
    };
    // The low byte of a code is the virtual key and the high byte adds up the modifiers: 1 for
    // Shift, 2 for Ctrl, 4 for Alt. So 0x0600 is Ctrl with Alt, and 0x0300 is Ctrl with Shift.
    const Case cases[] = {
        {0x0200 | 'C', "Ctrl+C", FVIRTKEY | FCONTROL},
        {0x0100 | VK_F5, "Shift+F5", FVIRTKEY | FSHIFT},
        {0x0600 | VK_DELETE, "Ctrl+Alt+Del", FVIRTKEY | FCONTROL | FALT},
        {0x0300 | (VK_NUMPAD0 + 7), "Ctrl+Shift+Num 7", FVIRTKEY | FCONTROL | FSHIFT},
        {VK_RETURN, "Enter", FVIRTKEY},
        {0x0400 | VK_OEM_COMMA, "Alt+,", FVIRTKEY | FALT},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SECShortcutTable::KeyName(c.code), c.name);
        const ACCEL accel = SECShortcutTable::CodeToAccel(c.code);
        EXPECT_EQ(accel.fVirt, c.fVirt) << c.name;
        EXPECT_EQ(accel.key, c.code & 0xFF) << c.name;
        EXPECT_EQ(SECShortcutTable::AccelToCode(accel), c.code) << c.name;
    }
    EXPECT_EQ(SECShortcutTable::KeyName(0), "");
    // A character accelerator with Alt is its letter's key with Alt.
    EXPECT_EQ(SECShortcutTable::AccelToCode(ACCEL{FALT, 'x', 1}), 0x0400u | 'X');
}

TEST(ShortcutKeys, MenuTextsLoseTheirAmpersandsAndKeyTexts)
{
    // The tab and all that follows it are dropped, a single ampersand disappears and a double one
    // becomes a literal "&". A text that starts with the tab leaves nothing.
    const std::pair<const char*, const char*> cases[] = {
        {"&Copy\tCtrl+C", "Copy"}, {"Save &As...", "Save As..."}, {"&Find && Go", "Find & Go"}, {"\tF3", ""}};
    for (const auto& [text, cleaned] : cases)
        EXPECT_EQ(SECCommandList::CleanText(text), cleaned) << text;
}

TEST_F(Shortcuts, ANewTableStartsWithTheShortcutsInForce)
{
    SECShortcutTable resource;
    // With no table applied yet, the new one is filled from the frame's two registered
    // accelerators.
    ASSERT_EQ(resource.GetSize(), 2);
    EXPECT_EQ(resource.GetAt(0).cmd, ID_COPY);
    SECShortcutTable own;
    own.RemoveAll();
    ASSERT_TRUE(own.AddShortcut(ID_FIND, VK_F7));
    EXPECT_FALSE(own.AddShortcut(ID_OPEN, 0)) << "code 0 names no key";
    own.Apply();
    SECShortcutTable next;
    // The applied table is now the source: one shortcut, since the one with code 0 was refused and
    // not stored.
    ASSERT_EQ(next.GetSize(), 1);
    EXPECT_EQ(next.GetAt(0).cmd, ID_FIND);
    next.ResetToDefaults();
    EXPECT_EQ(next.GetSize(), 2);
}

TEST_F(Shortcuts, AnAppliedTableDrivesTheKeysAndTheMenuTexts)
{
    SECShortcutTable table;
    table.Apply();
    EXPECT_EQ(MenuText(ID_COPY), "&Copy\tCtrl+C");
    // A character accelerator is shown in its own form, with blanks around the plus sign and the
    // character as registered.
    EXPECT_EQ(MenuText(ID_EXIT), "E&xit\tAlt + x");
    EXPECT_EQ(MenuText(ID_OPEN), "&Open") << "a command without a shortcut shows no key";
    EXPECT_EQ(Press(Qt::Key_C, Qt::ControlModifier), std::vector<UINT>{ID_COPY});

    table.RemoveAll();
    table.AddShortcut(ID_FIND, 0x0200 | 'F');
    table.Apply();
    EXPECT_EQ(MenuText(ID_COPY), "&Copy");
    EXPECT_EQ(MenuText(ID_FIND), "&Find && Go\tCtrl+F");
    EXPECT_EQ(Press(Qt::Key_F, Qt::ControlModifier), std::vector<UINT>{ID_FIND});
    // Applying replaces the shortcuts in force, so the earlier Ctrl+C no longer sends anything.
    EXPECT_EQ(Press(Qt::Key_C, Qt::ControlModifier), std::vector<UINT>{});

    // With no shortcuts at all the frame's own accelerators stay out of force.
    table.RemoveAll();
    table.Apply();
    EXPECT_EQ(Press(Qt::Key_C, Qt::ControlModifier), std::vector<UINT>{});
    EXPECT_EQ(MenuText(ID_FIND), "&Find && Go");
}

TEST_F(Shortcuts, TheCommandListNamesCommandsByMenuPath)
{
    SECShortcutTable table;
    table.Apply(); // the key texts in the menu change no name
    SECCommandList list;
    list.SetSettings(SEC_COLLECT_MENU, SEC_NAME_MENU | SEC_NAME_DESCRIPTION);
    ASSERT_TRUE(list.Build());
    // The menu has five items below its popups, but the separator is no command.
    ASSERT_EQ(list.GetSize(), 4);
    // The cleaned popup titles and the item's own text are joined by colons, one part for each
    // menu level.
    const std::pair<UINT, const char*> names[] = {
        {ID_OPEN, "File:Open"}, {ID_EXIT, "File:Exit"}, {ID_COPY, "Edit:Copy"}, {ID_FIND, "Edit:More:Find & Go"}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(list.GetAt(i).m_nID, names[i].first);
        EXPECT_EQ(list.GetAt(i).m_strName, names[i].second);
    }
    // The string resource reads "Copies the selection\nCopy"; only the part before the line break
    // is the description.
    EXPECT_EQ(list.GetAt(2).m_strDescription, "Copies the selection");

    SECCommandList unnamed;
    // Collecting from the accelerators without naming flags gives the commands but leaves their
    // names empty.
    unnamed.SetSettings(SEC_COLLECT_ACCELERATORS, 0);
    unnamed.Build();
    ASSERT_EQ(unnamed.GetSize(), 2);
    EXPECT_EQ(unnamed.GetAt(0).m_nID, ID_COPY);
    EXPECT_TRUE(unnamed.GetAt(0).m_strName.IsEmpty());
}

TEST_F(Shortcuts, TheAssignDialogTakesTheCombinationPressedAndNamesItsCommand)
{
    SECCommandList commands;
    commands.Build();
    SECShortcutTable table;
    // The dialog is given pointers to the list and the table, which are declared first and so
    // outlive it.
    SECAssignKeyDlg dialog(&commands, &table, frame);
    ASSERT_TRUE(dialog.Create(SECAssignKeyDlg::IDD, frame));
    dialog.ShowWindow(SW_SHOW);
    CWnd* key = dialog.GetDlgItem(SECAssignKeyDlg::IDC_KEY);
    CWnd* assigned = dialog.GetDlgItem(SECAssignKeyDlg::IDC_ASSIGNED);
    ASSERT_NE(key, nullptr);
    ASSERT_NE(assigned, nullptr);
    auto text = [](CWnd* window) {
        CString shown;
        window->GetWindowText(shown);
        return shown;
    };

    // The press goes to the key field's own widget and not to the frame, so it is taken as input
    // for the dialog.
    QTest::keyClick(key->GetWidget(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(dialog.GetKeyCode(), 0x0200u | 'C');
    EXPECT_EQ(text(key), "Ctrl+C");
    EXPECT_EQ(text(assigned), "Edit:Copy");

    QTest::keyClick(key->GetWidget(), Qt::Key_F7, Qt::ShiftModifier | Qt::AltModifier);
    // Shift is 1 and Alt is 4, which gives 0x05 in the high byte.
    EXPECT_EQ(dialog.GetKeyCode(), 0x0500u | VK_F7);
    EXPECT_EQ(text(key), "Shift+Alt+F7");
    // No shortcut in the table has this code, so the field shows a placeholder and the previous
    // command's name is gone.
    EXPECT_EQ(text(assigned), "(unassigned)");
    const auto shot = vogtesting::gui::WriteScreenshot(dialog, "toolkit_assign_shortcut");
    EXPECT_TRUE(std::filesystem::exists(shot));
    dialog.DestroyWindow();
}

} // namespace shortcut_test
