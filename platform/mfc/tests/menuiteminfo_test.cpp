// Menu items read and changed field by field, as a program keeping its
// own data on items (owner-drawn ones) does.
#include <cstring>
#include <gtest/gtest.h>
#include <mfc/menu.h>
#include <mfc/menuitems.h>
#include <string>
#include <thread>

// Reads and changes menu items through GetMenuItemInfo and SetMenuItemInfo, first as functions
// taking a menu handle, then as members of CMenu. In both directions fMask chooses the fields that
// count, and an item is named by command or by position. The first test makes its changes one
// after another on the same menu and reuses its records, so its steps depend on their order.
// Another test covers a menu object that is destroyed as its thread ends.
TEST(MenuItemInfo, TheFieldsTheMaskNamesAreReadAndChanged)
{
    CMenu menu, sub;
    ASSERT_TRUE(menu.CreatePopupMenu());
    ASSERT_TRUE(sub.CreatePopupMenu());
    ASSERT_TRUE(menu.AppendMenu(MF_STRING | MF_CHECKED, 101, "&Send"));
    ASSERT_TRUE(menu.AppendMenu(MF_SEPARATOR));
    ASSERT_TRUE(menu.AppendMenu(MF_OWNERDRAW | MF_GRAYED, 102, reinterpret_cast<LPCSTR>(uintptr_t{0xBEEF})));
    // Detach takes the handle out of sub, whose destructor would otherwise destroy a menu that now
    // belongs to its parent.
    ASSERT_TRUE(menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub.Detach()), "&More"));

    struct Case {
        const char* what;
        UINT item;
        BOOL byPosition;
        UINT state, id, type;
        ULONG_PTR data;
        std::string text;
        bool popup;
    };
    // The separator and the pop-up both report the id 0, so they are looked up by position, 1 and
    // 3, rather than by command.
    const Case cases[] = {
        {"a checked string", 101, FALSE, MFS_CHECKED, 101, MFT_STRING, 0, "&Send", false},
        {"a separator", 1, TRUE, 0, 0, MFT_SEPARATOR, 0, "", false},
        {"an owner-drawn item keeps its data", 102, FALSE, MFS_GRAYED, 102, MFT_OWNERDRAW, 0xBEEF, "", false},
        {"a pop-up", 3, TRUE, 0, 0, MFT_STRING, 0, "&More", true},
    };
    for (const Case& c : cases) {
        // The filler shows that the buffer is really written: a row expecting an empty text fails
        // if "untouched" is still there.
        char text[32] = "untouched";
        MENUITEMINFO info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_STATE | MIIM_ID | MIIM_FTYPE | MIIM_DATA | MIIM_STRING | MIIM_SUBMENU;
        info.dwTypeData = text;
        // This field works both ways: the size of the buffer goes in, the length of the text comes
        // out. It has to be set again before each read of a text.
        info.cch = sizeof text;
        ASSERT_TRUE(GetMenuItemInfo(menu, c.item, c.byPosition, &info)) << c.what;
        EXPECT_EQ(info.fState, c.state) << c.what;
        EXPECT_EQ(info.wID, c.id) << c.what;
        EXPECT_EQ(info.fType, c.type) << c.what;
        EXPECT_EQ(info.dwItemData, c.data) << c.what;
        EXPECT_EQ(std::string(text), c.text) << c.what;
        EXPECT_EQ(info.cch, c.text.size()) << c.what;
        EXPECT_EQ(info.hSubMenu != nullptr, c.popup) << c.what;
    }

    // A text longer than the buffer is cut, its whole length answered.
    char small[4] = {};
    // Four bytes hold "&Se" and the closing null, while the length reported is that of "&Send", 5.
    MENUITEMINFO info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STRING;
    info.dwTypeData = small;
    info.cch = sizeof small;
    ASSERT_TRUE(GetMenuItemInfo(menu, 101, FALSE, &info));
    EXPECT_STREQ(small, "&Se");
    EXPECT_EQ(info.cch, 5u);

    // Changes: state, text, data and type, each alone.
    MENUITEMINFO change{};
    change.cbSize = sizeof change;
    change.fMask = MIIM_STATE;
    // The state is replaced as a whole. Item 101 began checked, and a new state that names only
    // MFS_GRAYED takes the check away.
    change.fState = MFS_GRAYED;
    ASSERT_TRUE(SetMenuItemInfo(menu, 101, FALSE, &change));
    EXPECT_EQ(menu.GetMenuState(101, MF_BYCOMMAND) & (MF_GRAYED | MF_CHECKED), MF_GRAYED) << "check cleared";
    char renamed[] = "Send &now";
    change.fMask = MIIM_STRING | MIIM_DATA;
    change.dwTypeData = renamed;
    change.dwItemData = 7;
    // Position 0 is the item with command 101, so the label can be read back by command below.
    ASSERT_TRUE(SetMenuItemInfo(menu, 0, TRUE, &change));
    CString label;
    menu.GetMenuString(101, label, MF_BYCOMMAND);
    EXPECT_STREQ(label.GetString(), "Send &now");
    EXPECT_EQ(menu.GetMenuState(101, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED) << "the state stays";
    // With only the type in the mask, the data value 7 from the step before has to survive the
    // change to owner-drawn.
    change.fMask = MIIM_FTYPE;
    change.fType = MFT_OWNERDRAW;
    ASSERT_TRUE(SetMenuItemInfo(menu, 101, FALSE, &change));
    info.fMask = MIIM_FTYPE | MIIM_DATA;
    ASSERT_TRUE(GetMenuItemInfo(menu, 101, FALSE, &info));
    EXPECT_EQ(info.fType, MFT_OWNERDRAW);
    EXPECT_EQ(info.dwItemData, 7u);

    // Refused: an item that is not there, a record of another size, a
    // pop-up handle that names no menu.
    EXPECT_FALSE(GetMenuItemInfo(menu, 999, FALSE, &info));
    // Copied from a record that was accepted for item 101 above, so the size is the only thing
    // left to refuse.
    MENUITEMINFO wrong = info;
    wrong.cbSize = 12;
    EXPECT_FALSE(GetMenuItemInfo(menu, 101, FALSE, &wrong));
    change.fMask = MIIM_SUBMENU;
    change.hSubMenu = reinterpret_cast<HMENU>(uintptr_t{0x7777777});
    EXPECT_FALSE(SetMenuItemInfo(menu, 101, FALSE, &change));
}

// A menu object whose thread's menu table is destroyed first (a thread or
// static object made before the first menu) must still be destroyed quietly:
// the process end crashed when a static CMenu still held its menu.
TEST(MenuLifetime, AMenuOutlivingItsThreadsTableGoesQuietly)
{
    // Objects local to a thread are destroyed in the reverse order of their construction. The menu
    // object is constructed before its first call into the menu code, so anything that call sets
    // up for the thread is gone by the time the object's destructor runs. The join returns only
    // after these destructors, which keeps the whole sequence inside this test.
    std::thread([] {
        thread_local CMenu early;
        thread_local CMenu* temporary = nullptr;
        ASSERT_TRUE(early.CreatePopupMenu());
        ASSERT_TRUE(early.AppendMenu(MF_STRING, 1, "One"));
        temporary = CMenu::FromHandle(early.m_hMenu);
        EXPECT_NE(temporary, nullptr);
    }).join();
    // A new menu on the calling thread shows that menus still work after the other thread has
    // ended.
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    EXPECT_EQ(menu.GetMenuItemCount(), 0u);
}

TEST(MenuItemInfo, TheMenusMembersTakeTheItemByCommandUnlessAskedByPosition)
{
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    ASSERT_TRUE(menu.AppendMenu(MF_STRING, 201, "&Buy"));
    // This item has command 0 and position 1, and no item has command 1. The number 1 therefore
    // finds it by position only, which tells the two ways of lookup apart.
    ASSERT_TRUE(menu.AppendMenu(MF_STRING, 0, "&Sell"));

    MENUITEMINFO change{};
    change.cbSize = sizeof change;
    change.fMask = MIIM_STATE | MIIM_DATA;
    change.fState = MFS_CHECKED;
    change.dwItemData = 41;
    ASSERT_TRUE(menu.SetMenuItemInfo(201, &change));
    // Each item gets its own data and state, 41 checked and 42 grayed, so a call that reached the
    // wrong item would show in the reads below.
    change.dwItemData = 42;
    change.fState = MFS_GRAYED;
    ASSERT_TRUE(menu.SetMenuItemInfo(1, &change, TRUE));

    MENUITEMINFO info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STATE | MIIM_DATA;
    ASSERT_TRUE(menu.GetMenuItemInfo(201, &info));
    EXPECT_EQ(info.fState, MFS_CHECKED);
    EXPECT_EQ(info.dwItemData, 41u);
    // Reads through the object that FromHandle gives for the same handle, and must see the change
    // made through menu itself.
    ASSERT_TRUE(CMenu::FromHandle(menu)->GetMenuItemInfo(1, &info, TRUE));
    EXPECT_EQ(info.fState, MFS_GRAYED);
    EXPECT_EQ(info.dwItemData, 42u);
    EXPECT_FALSE(menu.GetMenuItemInfo(1, &info)) << "no item has command 1";
}
