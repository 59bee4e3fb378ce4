// The frame's menu table: menus loaded and attached by id, taken out with or
// without destroying them, and the frame switched between them.
#include "dock_test_frame.h"
#include "test_menus.h"

#include <toolkit/menu_table.h>

#include <mfc/resource.h>

#include <QAction>
#include <QMenuBar>
#include <gtest/gtest.h>

using namespace dock_test;

namespace {

// Collects the menu bar's titles in action order. The mnemonic ampersand stays in each text, so
// the expected lists say "&File", not "File".
QStringList Titles(QMainWindow* window)
{
    QStringList titles;
    for (QAction* action : window->menuBar()->actions())
        titles << action->text();
    return titles;
}

} // namespace

TEST_F(DockingFrame, TheFrameSwitchesBetweenTheMenusOfItsTable)
{
    ASSERT_TRUE(frame->m_menuTable.Load(IDR_LOGGEDOUT));
    ASSERT_TRUE(frame->m_menuTable.Load(IDR_LOGGEDIN));
    EXPECT_TRUE(frame->ActivateMenu(IDR_LOGGEDOUT));
    EXPECT_EQ(Titles(window), QStringList({"&File", "&Help"}));
    EXPECT_TRUE(frame->ActivateMenu(IDR_LOGGEDIN));
    EXPECT_EQ(Titles(window), QStringList({"&File", "&Edit", "&View"}));
    ASSERT_NE(frame->GetMenu(), nullptr);
    EXPECT_EQ(frame->GetMenu()->m_hMenu, frame->m_menuTable.Find(IDR_LOGGEDIN));

    // A menu the table lacks changes nothing.
    EXPECT_FALSE(frame->ActivateMenu(IDR_SPARE));
    EXPECT_EQ(frame->GetMenu()->m_hMenu, frame->m_menuTable.Find(IDR_LOGGEDIN));
    EXPECT_EQ(Titles(window), QStringList({"&File", "&Edit", "&View"}));
}

TEST(MenuTable, LoadedMenusAreTheTablesAndAttachedOnesTheirOwners)
{
    // Declared outside the inner block so that it outlives the table; the checks after the block
    // need an owner that still holds its menu.
    CMenu owners;
    ASSERT_TRUE(owners.LoadMenu(IDR_SPARE));
    HMENU loaded = nullptr;
    {
        SECMenuTable table;
        ASSERT_TRUE(table.Load(IDR_LOGGEDIN));
        loaded = table.Find(IDR_LOGGEDIN);
        ASSERT_NE(loaded, nullptr);
        // Loading an id again succeeds and keeps the first handle, whereas Attach below refuses an
        // id in use, even for the same menu.
        EXPECT_TRUE(table.Load(IDR_LOGGEDIN));
        EXPECT_EQ(table.Find(IDR_LOGGEDIN), loaded);
        EXPECT_FALSE(table.Load(9999));
        EXPECT_EQ(table.Find(9999), nullptr);

        EXPECT_FALSE(table.Attach(IDR_LOGGEDIN, owners.m_hMenu));
        EXPECT_FALSE(table.Attach(1001, nullptr));
        EXPECT_TRUE(table.Attach(1001, owners.m_hMenu));
        EXPECT_FALSE(table.Attach(1001, owners.m_hMenu));
        EXPECT_EQ(table.Find(1001), owners.m_hMenu);
        EXPECT_TRUE(table.Remove(1001));
        EXPECT_FALSE(table.Remove(1001));
        // FromHandle shows whether a handle still names a live menu. Removing an attached entry
        // leaves its menu alive; removing a loaded one, as below, destroys it, and the lookup then
        // gives null.
        EXPECT_NE(CMenu::FromHandle(owners.m_hMenu), nullptr);

        // Attached again so that the table ends while holding one menu of each kind: IDR_LOGGEDIN,
        // which it loaded, and 1001, which belongs to owners.
        ASSERT_TRUE(table.Attach(1001, owners.m_hMenu));
        ASSERT_TRUE(table.Load(IDR_LOGGEDOUT));
        HMENU out = table.Find(IDR_LOGGEDOUT);
        EXPECT_TRUE(table.Remove(IDR_LOGGEDOUT));
        EXPECT_EQ(CMenu::FromHandle(out), nullptr);
    }
    // The table took its own menu with it and left the owner's.
    EXPECT_EQ(CMenu::FromHandle(loaded), nullptr);
    EXPECT_NE(CMenu::FromHandle(owners.m_hMenu), nullptr);
    EXPECT_EQ(owners.GetMenuItemCount(), 1u);
}
