// Owner-drawn menu items: the owner measures and draws each one with the
// data the program gave the item, and an item measured as nothing takes no
// room, as a command the user may not use is hidden.
#include <QAction>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>
#include <map>
#include <vector>
#include <mfc/app.h>
#include <mfc/frame.h>
#include <mfc/gdi.h>
#include <mfc/menu.h>
#include <mfc/menuitems.h>
#include <mfc/ownerdraw.h>
#include <vogtesting/gui.h>

namespace ownerdraw_menu_test {

enum : UINT { IDR_DRAWN = 7501, ID_RED = 33201, ID_BLUE = 33202, ID_HIDDEN = 33203 };

// Only the side effect matters: the initialiser registers the menu before main, so that LoadFrame
// can find it under IDR_DRAWN.
const bool resources = [] {
    AfxRegisterMenu(IDR_DRAWN, {{0, "&Colours", 0, {{ID_RED, "Red", 0, {}}}}});
    return true;
}();

// Stands in for a program's main frame: it records by item id what it was asked to measure and
// draw, and lists the commands that arrive.
class CPaintingFrame : public CFrameWnd {
public:
    std::map<UINT, ULONG_PTR> measured;
    std::map<UINT, UINT> drawnState;
    std::vector<UINT> commands;
    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        commands.push_back(LOWORD(wParam));
        // TRUE reports each command as handled, so none is routed any further.
        return TRUE;
    }
    void OnMeasureItem(int, LPMEASUREITEMSTRUCT mis)
    {
        // Controls send the same message for their items, so anything but a menu is left alone.
        if (mis->CtlType != ODT_MENU)
            return;
        measured[mis->itemID] = mis->itemData;
        bool hidden = mis->itemID == ID_HIDDEN;
        // Zero by zero is how the owner hides an item; the others ask for 120 by 24, and the
        // height is checked against Qt's layout.
        mis->itemWidth = hidden ? 0 : 120;
        mis->itemHeight = hidden ? 0 : 24;
    }
    void OnDrawItem(int, LPDRAWITEMSTRUCT dis)
    {
        if (dis->CtlType != ODT_MENU)
            return;
        drawnState[dis->itemID] = dis->itemState;
        CDC* dc = CDC::FromHandle(dis->hDC);
        // The item's data is its colour, so a pixel in the picture proves that the data reached
        // the drawing step too.
        dc->FillSolidRect(&dis->rcItem, static_cast<COLORREF>(dis->itemData));
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CPaintingFrame, CFrameWnd)
ON_WM_MEASUREITEM()
ON_WM_DRAWITEM()
END_MESSAGE_MAP()

} // namespace ownerdraw_menu_test

using namespace ownerdraw_menu_test;

TEST(OwnerDrawnMenu, TheOwnerMeasuresAndDrawsItsItems)
{
    CWinApp app("owner-drawn menus");
    auto* frame = new CPaintingFrame; // deletes itself with its window
    // A frame normally greys out menu commands that have no handler in the map. These ids have
    // none, as OnCommand takes them directly, so the items would otherwise be disabled.
    frame->m_bAutoMenuEnable = FALSE;
    ASSERT_TRUE(frame->LoadFrame(IDR_DRAWN, WS_OVERLAPPEDWINDOW));
    app.m_pMainWnd = frame;
    CMenu* colours = frame->GetMenu()->GetSubMenu(0);
    ASSERT_NE(colours, nullptr);
    // With MF_OWNERDRAW the last argument is the item's data and not a string, so the colour is
    // passed as a pointer value that must not be read as text.
    ASSERT_TRUE(colours->ModifyMenu(ID_RED, MF_BYCOMMAND | MF_OWNERDRAW, ID_RED,
                                    reinterpret_cast<LPCSTR>(uintptr_t{RGB(200, 0, 0)})));
    ASSERT_TRUE(colours->AppendMenu(MF_OWNERDRAW, ID_HIDDEN, reinterpret_cast<LPCSTR>(uintptr_t{RGB(0, 200, 0)})));
    ASSERT_TRUE(colours->AppendMenu(MF_OWNERDRAW, ID_BLUE, reinterpret_cast<LPCSTR>(uintptr_t{RGB(0, 0, 200)})));
    // The items were changed after the frame had loaded its menu, so the bar is brought up to date
    // before the Qt menu is looked up.
    frame->RefreshMenuBar();
    frame->ShowWindow(SW_SHOW);
    auto* window = qobject_cast<QMainWindow*>(frame->GetWidget());
    ASSERT_NE(window, nullptr);
    // front() is not allowed on an empty list, so value(0), which gives null there, is asked
    // first.
    QMenu* menu = window->menuBar()->actions().value(0) ? window->menuBar()->actions().front()->menu() : nullptr;
    ASSERT_NE(menu, nullptr);
    // popup returns at once, so the test waits until the menu is on screen before it looks at what
    // was measured.
    menu->popup(QPoint(0, 0));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));

    EXPECT_EQ(frame->measured[ID_RED], RGB(200, 0, 0)) << "the item's data comes along";
    EXPECT_EQ(frame->measured[ID_BLUE], RGB(0, 0, 200));
    QList<QAction*> actions = menu->actions();
    // Three actions in menu order: red, hidden, blue. The hidden item keeps its place in the list,
    // which is why blue is at index 2.
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(menu->actionGeometry(actions[0]).height(), 24);
    EXPECT_EQ(menu->actionGeometry(actions[1]).height(), 0) << "a hidden command takes no room";
    EXPECT_FALSE(actions[1]->isVisible()) << "nor can the keyboard stop at it";
    QImage picture = menu->grab().toImage();
    picture.save(QString::fromStdString(vogtesting::gui::ScreenshotPath("mfc_owner_drawn_menu").string()));
    QPoint red = menu->actionGeometry(actions[0]).center();
    QPoint blue = menu->actionGeometry(actions[2]).center();
    EXPECT_EQ(picture.pixelColor(red), QColor(200, 0, 0));
    EXPECT_EQ(picture.pixelColor(blue), QColor(0, 0, 200));
    // count is used because indexing the map would itself create the entry being tested for.
    EXPECT_EQ(frame->drawnState.count(ID_HIDDEN), 0u) << "nothing is drawn of an empty item";

    // Choosing an owner-drawn item sends its command as any item does.
    menu->setActiveAction(actions[2]);
    QTest::keyClick(menu, Qt::Key_Return);
    // The command may come through the event loop after the key press, so the test waits for it
    // instead of reading the list at once.
    EXPECT_TRUE(vogtesting::gui::ProcessUntil([&] { return !frame->commands.empty(); }));
    EXPECT_EQ(frame->commands, std::vector<UINT>{ID_BLUE});
    // Not as the main window, whose end would post the thread's quit.
    app.m_pMainWnd = nullptr;
    frame->DestroyWindow();
}
