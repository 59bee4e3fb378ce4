// A bar's context menu: the standard items, a derived bar's additions, and
// what each choice does.
#include "dock_test_frame.h"

#include <gtest/gtest.h>
#include <vector>

using namespace dock_test;

namespace {

constexpr UINT ID_NAVIGATE_ITEM = 25006;

// A bar that adds a separator and one command, as the Navigate bar does.
class CItemBar : public SECControlBar {
public:
    // Appends to the menu it is handed, so the bar's own items come after the standard ones, as
    // the expected list in the first test shows.
    void OnExtendContextMenu(CMenu* menu) override
    {
        menu->AppendMenu(MF_SEPARATOR);
        menu->AppendMenu(MF_STRING, ID_NAVIGATE_ITEM, "Item");
    }
};

// Lists the command ids by position. A separator has the id 0, which is why a 0 stands between the
// standard items and the added one in the expected list.
std::vector<UINT> Items(CMenu& menu)
{
    std::vector<UINT> ids;
    for (UINT i = 0; i < menu.GetMenuItemCount(); ++i)
        ids.push_back(menu.GetMenuItemID(static_cast<int>(i)));
    return ids;
}

} // namespace

TEST_F(DockingFrame, TheContextMenuOffersTheStandardItemsAndTheBarsOwn)
{
    CItemBar bar;
    ASSERT_TRUE(
        bar.Create(frame, "Items", WS_CHILD | WS_VISIBLE | CBRS_RIGHT, 0x0F50, SECFreeControlBarID(frame, 100)));
    bar.EnableDocking(CBRS_ALIGN_ANY);
    frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_RIGHT);
    std::vector<UINT> shown;
    std::vector<UINT> checked;
    UINT answer = 0;
    // Plays the user: it records the menu and returns the chosen command, 0 meaning nothing was
    // chosen. It holds answer by reference, so assigning answer later changes what the next right
    // click picks.
    script.onMenu = [&](CMenu& menu) {
        shown = Items(menu);
        checked.clear();
        for (UINT i = 0; i < menu.GetMenuItemCount(); ++i)
            checked.push_back(menu.GetMenuState(i, MF_BYPOSITION) & MF_CHECKED);
        return answer;
    };
    const auto rightClick = [&] {
        bar.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(bar.m_hWnd), MAKELPARAM(10, 10));
    };

    rightClick();
    EXPECT_EQ(shown, std::vector<UINT>({ID_CONTROLBAR_HIDE, ID_CONTROLBAR_ALLOWDOCKING, 0, ID_NAVIGATE_ITEM}));
    EXPECT_EQ(checked, std::vector<UINT>({0, MF_CHECKED, 0, 0}));

    // The same command works both ways: the first choice floats the docked bar, the second docks
    // it again at the right, where it was before.
    answer = ID_CONTROLBAR_ALLOWDOCKING;
    rightClick();
    EXPECT_TRUE(bar.IsFloating());
    EXPECT_TRUE(Dock(bar)->isFloating());
    rightClick();
    EXPECT_FALSE(bar.IsFloating());
    EXPECT_EQ(window->dockWidgetArea(Dock(bar)), Qt::RightDockWidgetArea);

    answer = ID_CONTROLBAR_HIDE;
    rightClick();
    EXPECT_FALSE(bar.IsWindowVisible());
    // The bar is a local and goes before TearDown destroys the frame, so its window is ended here
    // while both still exist.
    bar.DestroyWindow();
}

TEST_F(DockingFrame, ABarWithoutTheStandardMenuShowsOnlyWhatItAdds)
{
    int menus = 0;
    script.onMenu = [&](CMenu&) {
        ++menus;
        return 0u;
    };
    // Replaces the whole extended style, which leaves no standard items. This bar adds none of its
    // own either, so the menu would be empty and the handler must not be reached at all.
    frame->m_output.SetExBarStyle(CBRS_EX_GRIPPER);
    frame->m_output.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(frame->m_output.m_hWnd), MAKELPARAM(5, 5));
    EXPECT_EQ(menus, 0);
    EXPECT_TRUE(frame->m_output.IsWindowVisible());
}

namespace {

// A bar that refuses what its hooks are asked.
class CStubbornBar : public SECControlBar {
public:
    BOOL m_mayFloat = TRUE;
    BOOL m_mayHide = TRUE;
    BOOL QueryFloat() override { return m_mayFloat; }
    BOOL QueryHide() override { return m_mayHide; }
};

} // namespace

TEST_F(DockingFrame, TheContextMenuAsksTheBarBeforeFloatingOrHidingIt)
{
    struct Case {
        UINT choice;
        BOOL mayFloat;
        BOOL mayHide;
        bool floating;
        bool visible;
    };
    // Each refusal is paired with the same choice allowed, so a refused command is seen to leave
    // the bar docked and visible, while the allowed one shows that the command does work.
    const Case cases[] = {
        {ID_CONTROLBAR_ALLOWDOCKING, TRUE, TRUE, true, true},
        {ID_CONTROLBAR_ALLOWDOCKING, FALSE, TRUE, false, true},
        {ID_CONTROLBAR_HIDE, TRUE, TRUE, false, false},
        {ID_CONTROLBAR_HIDE, TRUE, FALSE, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.choice << " " << c.mayFloat << c.mayHide);
        // A new bar for each case keeps a floating or hidden state from carrying over into the
        // next.
        CStubbornBar bar;
        bar.m_mayFloat = c.mayFloat;
        bar.m_mayHide = c.mayHide;
        ASSERT_TRUE(
            bar.Create(frame, "Stubborn", WS_CHILD | WS_VISIBLE | CBRS_RIGHT, 0x0F50, SECFreeControlBarID(frame, 100)));
        bar.EnableDocking(CBRS_ALIGN_ANY);
        frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_RIGHT);
        script.onMenu = [&](CMenu&) { return c.choice; };
        bar.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(bar.m_hWnd), MAKELPARAM(10, 10));
        EXPECT_EQ(bar.IsFloating() != FALSE, c.floating);
        EXPECT_EQ(bar.IsWindowVisible() != FALSE, c.visible);
        bar.DestroyWindow();
    }
}
