// The user's keyboard shortcuts: their stored form under "HotKeys", what the
// log-in applies and shows in the menus, and the keys that fire commands.
#include "mxe_fixture.h"

#include <mxe/shortcuts.h>

#include <toolkit/persistent_tree.h>
#include <toolkit/ptn_strategy.h>

#include <mfc/winconst.h>

#include <QTest>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace mxe::test {
namespace {

// A shortcut code has the modifiers in the high byte, 0x01 for Shift, 0x02 for Ctrl and 0x04 for
// Alt, and the virtual key in the low byte. Ctrl+C is 0x0200 | 0x43 = 0x0243, stored as the text
// 579.
constexpr DWORD kCtrlC = 0x0200 | 'C';
constexpr DWORD kCtrlIns = 0x0200 | VK_INSERT;
constexpr DWORD kShiftF5 = 0x0100 | VK_F5;

// A main frame that withholds the commands in refused by giving them access level 0, and notes
// each command that reaches it before the base class handles it.
class CKeysFrame : public CMXEMainFrame {
public:
    std::set<UINT> refused;
    std::vector<UINT> commands;

    UINT GetCommandAccessLevel(int commandId) override { return refused.count(static_cast<UINT>(commandId)) ? 0 : 1; }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // The low word is the command's id; the high word tells a menu from an accelerator and is
        // dropped, so both are recorded alike.
        commands.push_back(LOWORD(wParam));
        return CMXEMainFrame::OnCommand(wParam, lParam);
    }
};

using Values = std::vector<std::pair<std::string, std::string>>;

class Shortcuts : public MxeFixture {
protected:
    void SetUp() override
    {
        MxeFixture::SetUp();
        // The frame is created when the application starts and copies refused_ at that moment, so
        // a test has to fill refused_ before StartLoggedIn.
        app_->newFrame = [this] {
            auto* frame = new CKeysFrame;
            frame->refused = refused_;
            return frame;
        };
    }
    CKeysFrame* Frame() const { return static_cast<CKeysFrame*>(GetMainFrame()); }
    // The key is asked for on each call, because the log-in changes it to the user's own. Store
    // therefore belongs after StartLoggedIn; before it, the values would land under the program's
    // common key.
    SECPTNStrategyRegistry Storage() const { return SECPTNStrategyRegistry(app_->GetUserRegKey(), HKEY_CURRENT_USER); }
    void Store(const Values& values)
    {
        SECPTNFactory factory;
        SECPersistentTreeNode* root = factory.CreateNode("HotKeys");
        for (const auto& [name, value] : values)
            root->SetStringValue(name.c_str(), value.c_str());
        SECPTNStrategyRegistry storage = Storage();
        ASSERT_TRUE(root->Save(storage));
    }
    Values Stored() const
    {
        SECPersistentTreeNode root("HotKeys");
        SECPTNStrategyRegistry storage = Storage();
        Values values;
        if (root.Load(storage))
            for (const SECPTNEntry& entry : root.GetEntries())
                values.emplace_back(entry.name.GetString(), root.GetStringValue(entry.name, "").GetString());
        return values;
    }
    static std::vector<std::pair<UINT, DWORD>> Keys(const SECShortcutTable& table)
    {
        std::vector<std::pair<UINT, DWORD>> keys;
        for (int i = 0; i < table.GetSize(); ++i)
            keys.emplace_back(table.GetAt(i).cmd, SECShortcutTable::AccelToCode(table.GetAt(i)));
        return keys;
    }
    CString MenuText(UINT command) const
    {
        CString text;
        CMenu::FromHandle(Frame()->m_menuTable.Find(IDR_MXE_LOGGED_IN))->GetMenuString(command, text, MF_BYCOMMAND);
        return text;
    }

    std::set<UINT> refused_;
};

TEST_F(Shortcuts, TheStoredFormIsOneValuePerShortcutByMenuPath)
{
    refused_ = {ID_EDIT_CLEAR};
    StartLoggedIn();
    // Only the first two survive loading: Clear is refused, Select All has no number, and no menu
    // path is called Gone:Command, although 577 is a valid code, Ctrl+A.
    Store({{"Edit:Copy", std::to_string(kCtrlC)},
           {"Edit:Copy_2", std::to_string(kCtrlIns)},
           {"Edit:Clear", std::to_string(kShiftF5)},
           {"Edit:Select All", "not a number"},
           {"Gone:Command", "577"}});

    CShortcutTable table;
    ASSERT_TRUE(table.Load());
    using Keys_ = std::vector<std::pair<UINT, DWORD>>;
    EXPECT_EQ(Keys(table), (Keys_{{ID_EDIT_COPY, kCtrlC}, {ID_EDIT_COPY, kCtrlIns}}))
        << "a command the user may not use and a value that is no number give no shortcut";
    CCommandList commands(TRUE);
    EXPECT_LT(commands.Find(ID_EDIT_CLEAR), 0) << "nor is the command offered";
    ASSERT_GE(commands.Find(ID_APP_EXIT), 0);

    // The first command of the list saves like every other.
    const UINT first = commands.GetAt(0).m_nID;
    const CString firstName = commands.GetAt(0).m_strName;
    ASSERT_FALSE(firstName.IsEmpty());
    table.AddShortcut(ID_EDIT_COPY, kShiftF5);
    table.AddShortcut(ID_APP_EXIT, 0x0400 | VK_F4);
    table.AddShortcut(first, 0x0300 | 'Q');
    table.AddShortcut(ID_EDIT_CLEAR, 0x0300 | 'L');
    ASSERT_TRUE(table.Save());
    Values expected{{"Edit:Copy", std::to_string(kCtrlC)},
                    {"Edit:Copy_2", std::to_string(kCtrlIns)},
                    {"Edit:Copy_3", std::to_string(kShiftF5)},
                    {"File:Exit", std::to_string(0x0400 | VK_F4)},
                    {firstName.GetString(), std::to_string(0x0300 | 'Q')}};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Stored(), expected) << "ascending by name; the vanished and the refused command are gone";

    CShortcutTable again;
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(again.GetSize(), 5);
    // Shortcuts of one command lie next to each other in the order of their suffixes, so two
    // places after the first Edit:Copy comes Edit:Copy_3. The five are three for Copy, one for
    // Exit and one for the first command.
    EXPECT_EQ(again.GetAt(again.FindCommand(ID_EDIT_COPY) + 2).cmd, ID_EDIT_COPY);
    EXPECT_EQ(SECShortcutTable::AccelToCode(again.GetAt(again.FindCommand(ID_EDIT_COPY) + 2)), kShiftF5);
}

TEST_F(Shortcuts, TheLogInAppliesTheShortcutsAndShowsThemInTheMenus)
{
    StartLoggedIn();
    Store({{"Edit:Copy", std::to_string(kCtrlC)}});
    // StartLoggedIn ran before the values were stored, so the data source is opened again to have
    // them loaded and applied.
    Frame()->DoDatasourceOpen();
    EXPECT_EQ(MenuText(ID_EDIT_COPY), "&Copy\tCtrl+C");
    EXPECT_EQ(MenuText(ID_APP_EXIT), "E&xit");

    Frame()->commands.clear();
    QTest::keyClick(Frame()->GetWidget(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Frame()->commands, std::vector<UINT>{ID_EDIT_COPY});

    // A character accelerator with Alt shows "Alt + " and its character.
    CShortcutTable table;
    // Without FVIRTKEY the key is a character, not a virtual key, which is why the menu shows it
    // as the small x it was given. The new table starts from the shortcuts in force, so Apply
    // keeps Ctrl+C for Copy.
    table.Add(ACCEL{FALT, 'x', static_cast<WORD>(ID_APP_EXIT)});
    table.Apply();
    EXPECT_EQ(MenuText(ID_APP_EXIT), "E&xit\tAlt + x");
    EXPECT_EQ(MenuText(ID_EDIT_COPY), "&Copy\tCtrl+C");
}

TEST_F(Shortcuts, ThePageCreatesRemovesAndResetsTheSelectedCommandsShortcuts)
{
    StartLoggedIn();
    Store({{"Edit:Copy", std::to_string(kCtrlC)}});
    Frame()->DoDatasourceOpen();
    CCommandList commands(TRUE);
    CShortcutTable table;
    ASSERT_EQ(table.GetSize(), 1) << "the page starts with the shortcuts in force";
    SECShortcutPage page(&commands, &table);
    CPropertySheet sheet("Customize", Frame());
    sheet.m_dwFlags |= PSH_NOAPPLYNOW;
    sheet.AddPage(&page);
    ASSERT_TRUE(sheet.Create(Frame()));
    sheet.ShowWindow(SW_SHOW);
    auto control = [&](int id) { return vogtesting::gui::Control(page, id); };
    auto* macros = dynamic_cast<CListBox*>(control(SECShortcutPage::IDC_MACROS));
    auto* assigned = dynamic_cast<CListBox*>(control(SECShortcutPage::IDC_ASSIGNED));
    ASSERT_NE(macros, nullptr);
    ASSERT_NE(assigned, nullptr);
    EXPECT_FALSE(control(IDOK)->IsWindowVisible());

    vogtesting::gui::Click(*control(SECShortcutPage::IDC_CREATE));
    vogtesting::gui::Click(*control(SECShortcutPage::IDC_REMOVE));
    // Queued before the click, because Reset All asks at once; Cancel must leave the table as it
    // is.
    prompts_->AnswerMessageBox(IDCANCEL);
    vogtesting::gui::Click(*control(SECShortcutPage::IDC_RESET_ALL));
    const std::vector<std::string> asked{"You must select a macro before clicking Create.",
                                         "You must select a shortcut before clicking Remove.",
                                         "Reset All will set all shortcuts back to their defaults.  Any shortcuts "
                                         "you have created will be forgotten.  Are you sure you want to do this?"};
    EXPECT_EQ(MessageTexts(), asked);
    EXPECT_EQ(prompts_->Calls()[0].type, static_cast<UINT>(MB_ICONEXCLAMATION));
    EXPECT_EQ(table.GetSize(), 1) << "nothing changes";
    EXPECT_FALSE(page.IsModified());

    const int copy = macros->FindStringExact(-1, "Edit:Copy");
    ASSERT_GE(copy, 0);
    macros->SetCurSel(copy);
    // SetCurSel sends no LBN_SELCHANGE, so the test sends the notification that makes the page
    // fill the assigned list.
    page.SendMessage(WM_COMMAND, MAKEWPARAM(SECShortcutPage::IDC_MACROS, LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(macros->m_hWnd));
    ASSERT_EQ(assigned->GetCount(), 1);
    CString text;
    assigned->GetText(0, text);
    EXPECT_EQ(text, "Ctrl+C");

    // The answer is set up first, since Create runs the key dialog modally: it presses Ctrl+F9 in
    // the key field and returns IDOK.
    prompts_->AnswerDialog(SECAssignKeyDlg::IDD, [](CDialog& dialog) {
        QTest::keyClick(dialog.GetDlgItem(SECAssignKeyDlg::IDC_KEY)->GetWidget(), Qt::Key_F9, Qt::ControlModifier);
        return IDOK;
    });
    vogtesting::gui::Click(*control(SECShortcutPage::IDC_CREATE));
    ASSERT_EQ(assigned->GetCount(), 2);
    assigned->GetText(1, text);
    EXPECT_EQ(text, "Ctrl+F9");
    EXPECT_TRUE(page.IsModified());
    vogtesting::gui::WriteScreenshot(sheet, "mxe_shortcut_keys");

    assigned->SetCurSel(0);
    vogtesting::gui::Click(*control(SECShortcutPage::IDC_REMOVE));
    ASSERT_EQ(assigned->GetCount(), 1);
    EXPECT_EQ(table.GetSize(), 1);
    // The first entry, Ctrl+C, was removed, so Ctrl+F9 remains, 0x0200 | 0x78 = 0x0278. The table
    // has changed without OK being pressed, so the page edits it directly.
    EXPECT_EQ(SECShortcutTable::AccelToCode(table.GetAt(0)), 0x0200u | VK_F9);
    sheet.DestroyWindow();
}

} // namespace
} // namespace mxe::test
