// The menu bar of a test MDI frame: the buttons of menu 128, of 129 and of a
// document template's menu, buttons dropping down their pop-ups, the
// keyboard, the system menus and the document window's buttons.
#include "dock_test_frame.h"
#include "test_menus.h"

#include <toolkit/bmp_menu.h>
#include <toolkit/control_bar_manager.h>
#include <toolkit/doc_docking.h>
#include <toolkit/menu_bar.h>

#include <mfc/doc.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>
#include <vogtesting/gui.h>

using namespace dock_test;

namespace {

// Tests an MDI frame's menu bar through synthetic mouse and key events and through direct calls.
// SetUp builds the application, a document template and the frame, then gives the bar its button
// map, its menu map and its list of buttons, in that order. A button shows when its bits include
// the current menu's bit, so ActivateMenu and the active document decide what Shown returns.
// Pop-ups mostly end in the onMenu handler, which notes the menu and returns the chosen command or
// 0 for none, so nothing waits for a user.
constexpr UINT ID_HELP_ABOUT = 0xE140;
// One bit for each menu; a button's mask is the set of menus it appears with.
constexpr SECMenuBits kBit128 = 1;
constexpr SECMenuBits kBit129 = 2;
// Beyond 32 bits, as a program of many menus has them.
constexpr SECMenuBits kBitOrders = SECMenuBits{1} << 40;
// Holds kBit129 and kBitOrders alike, so File and Edit of 129 also stay on the bar while an Orders
// document is active.
constexpr SECMenuBits kAllBut128 = ~kBit128;

class COrdersDoc : public CDocument {
    // The template makes documents, frames and views from their runtime classes, which needs
    // dynamic creation.
    DECLARE_DYNCREATE(COrdersDoc)
};
IMPLEMENT_DYNCREATE(COrdersDoc, CDocument)

class COrdersView : public CView {
    DECLARE_DYNCREATE(COrdersView)
public:
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(COrdersView, CView)

// The frame with a menu bar, as a derived frame sets one up, and a log of
// the commands and pop-ups that reach it.
class CMenuBarFrame : public CDockMainFrame {
public:
    // The bar must be in place before LoadFrame, during which its window is made. This class made
    // it, so this class deletes it.
    CMenuBarFrame() { m_pMenuBar = new SECMDIMenuBar; }
    ~CMenuBarFrame() override { delete m_pMenuBar; }
    std::vector<UINT> commands;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // Logged before the base class sees it, so a command that nothing handles is recorded as
        // well. The low word is the command id.
        commands.push_back(LOWORD(wParam));
        return CDockMainFrame::OnCommand(wParam, lParam);
    }
};

// The map the framework builds: File of 128, File, Edit and View of 129,
// the template's Orders, and Help of 128 in every menu.
std::vector<SECBtnMapEntry> ButtonMap()
{
    // The id is 0x80000001 plus n, so n = 5 gives 0x80000006. The index is the position of the
    // pop-up within the menu it is taken from.
    auto entry = [](UINT n, UINT menu, UINT index, SECMenuBits bits) {
        return SECBtnMapEntry{RUNTIME_CLASS(SECTBMenuBtn), 0x80000001u + n, 0x10000000, menu, index, nullptr, bits};
    };
    // The ids run from File of 128 (0x80000001) through File, Edit and View of 129 and Orders to
    // Help (0x80000006). View has all bits set, so it also shows with 128, whose own menu is not
    // its source. SetButtonMap takes no count: the empty entry marks the end.
    return {entry(0, IDR_LOGGEDOUT, 0, kBit128),
            entry(1, IDR_LOGGEDIN, 0, kAllBut128),
            entry(2, IDR_LOGGEDIN, 1, kAllBut128),
            entry(3, IDR_LOGGEDIN, 2, ~SECMenuBits{0}),
            entry(4, IDR_ORDERS, 0, kBitOrders),
            entry(5, IDR_LOGGEDOUT, 1, ~SECMenuBits{0}),
            SECBtnMapEntry{}};
}

struct MenuBar : testing::Test {
    CWinApp app{"MenuBar"};
    vogtesting::gui::ScriptedPrompts prompts;
    CMenuBarFrame* frame = nullptr;
    // The frame's own bar, kept here for short; it goes away with the frame.
    SECMenuBar* bar = nullptr;
    // Handed to the application by AddDocTemplate, so the fixture does not delete it.
    SECMultiDocTemplate* orders = nullptr;

    void SetUp() override
    {
        orders = new SECMultiDocTemplate(IDR_ORDERS, RUNTIME_CLASS(COrdersDoc), RUNTIME_CLASS(SECMDIChildWnd),
                                         RUNTIME_CLASS(COrdersView));
        app.AddDocTemplate(orders);
        frame = new CMenuBarFrame;
        ASSERT_TRUE(frame->LoadFrame(IDR_DOCKFRAME));
        app.m_pMainWnd = frame;
        frame->MoveWindow(0, 0, 900, 600);
        frame->ShowWindow(SW_SHOW);
        bar = frame->m_pMenuBar;
        ASSERT_NE(bar->m_hWnd, nullptr);
        // The map names pop-ups by menu id and position, so the menus are loaded before the bar is
        // given it.
        ASSERT_TRUE(frame->m_menuTable.Load(IDR_LOGGEDOUT));
        ASSERT_TRUE(frame->m_menuTable.Load(IDR_LOGGEDIN));
        std::vector<SECBtnMapEntry> map = ButtonMap();
        bar->SetButtonMap(map.data());
        const SECMenuMap menus[] = {{IDR_LOGGEDOUT, kBit128}, {IDR_LOGGEDIN, kBit129}, {IDR_ORDERS, kBitOrders}};
        bar->SetMenuMap(menus, 3);
        std::vector<UINT> ids;
        // Stops one short of the end to leave out the empty closing entry: 7 map entries give 6
        // ids.
        for (size_t i = 0; i + 1 < map.size(); ++i)
            ids.push_back(map[i].m_nID);
        ASSERT_TRUE(bar->SetDefaultButtons(ids.data(), static_cast<int>(ids.size())));
        ASSERT_TRUE(frame->ActivateMenu(IDR_LOGGEDOUT));
        DockingFrame::Settle();
    }
    void TearDown() override
    {
        // Not as the main window, whose end would post WM_QUIT and so end
        // the next test's first nested loop.
        app.m_pMainWnd = nullptr;
        // Still null when SetUp failed before making the frame, as TearDown runs even then.
        if (frame)
            frame->DestroyWindow();
        // Handles what destroying the frame has posted while the application object still exists.
        AfxPumpMessages();
    }

    using Titles = std::vector<std::string>;
    // The titles of the buttons the bar shows, in order.
    Titles Shown() const
    {
        Titles titles;
        // A button without text is listed by its object name, as the system-menu button is with
        // "button61696". Hidden buttons and actions without a tool button are left out.
        auto* tools = qobject_cast<QToolBar*>(bar->GetWidget());
        for (QAction* action : tools->actions())
            if (auto* button = qobject_cast<QToolButton*>(tools->widgetForAction(action));
                button && action->isVisible())
                titles.push_back((button->text().isEmpty() ? button->objectName() : button->text()).toStdString());
        return titles;
    }
    QToolButton* ButtonOf(UINT id) const
    {
        // The name ends in the decimal id, so 0x80000006 is looked up as "button2147483654".
        // Hidden buttons are found too; null means that the bar has no such button.
        return bar->GetWidget()->findChild<QToolButton*>(QStringLiteral("button%1").arg(id));
    }
    static void Click(QToolButton* button)
    {
        ASSERT_NE(button, nullptr);
        const QPointF middle = QRectF(button->rect()).center();
        // sendEvent delivers at once, so a pop-up opened by the click has been through onMenu by
        // the time Click returns.
        QMouseEvent press(QEvent::MouseButtonPress, middle, button->mapToGlobal(middle), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(button, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, middle, button->mapToGlobal(middle), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(button, &release);
    }
    // A key pressed and let go at the frame, as the keyboard sends it.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) const
    {
        // Keys go to the frame and not to the bar, so the tests also cover the way from the
        // frame's window to the menu bar.
        QWidget* target = frame->GetWidget();
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(target, &press);
        // When Alt itself is let go it no longer counts as held, so its release carries no
        // modifier. In Alt+E the release of E still has Alt down.
        QKeyEvent release(QEvent::KeyRelease, key, key == Qt::Key_Alt ? Qt::NoModifier : modifiers, text);
        QApplication::sendEvent(target, &release);
    }
    // The first item of each pop-up shown, with its title's text.
    std::vector<CString> RecordPopups(UINT answer = 0)
    {
        popups.clear();
        // The handler stays installed after this call, so answer is captured by value. It keeps
        // filling the popups member, which is what the tests read.
        prompts.Services().onMenu = [this, answer](CMenu& menu) {
            CString first;
            menu.GetMenuString(0, first, MF_BYPOSITION);
            popups.push_back(first);
            return answer;
        };
        return popups;
    }
    std::vector<CString> popups;
    CMDIChildWnd* OpenOrders()
    {
        CDocument* doc = orders->OpenDocumentFile(nullptr);
        EXPECT_NE(doc, nullptr);
        DockingFrame::Settle();
        // The newly opened document's window is the active one. Callers check it for null, since a
        // failure here does not stop the test.
        return frame->MDIGetActive();
    }
};

} // namespace

TEST_F(MenuBar, TheButtonsFollowTheCurrentMenuAndTheActiveDocumentsTemplate)
{
    EXPECT_EQ(frame->GetCurrentMenuId(), IDR_LOGGEDOUT);
    // The current bit is 1: File of 128 has it, and View and Help have all bits. File and Edit of
    // 129 lack it, and Orders has bit 40 alone.
    EXPECT_EQ(Shown(), Titles({"&File", "&View", "&Help"}));
    ASSERT_TRUE(frame->ActivateMenu(IDR_LOGGEDIN));
    EXPECT_EQ(Shown(), Titles({"&File", "&Edit", "&View", "&Help"}));

    // The template's menu is current while its document is active; its bit
    // lies beyond the first 32.
    CMDIChildWnd* child = OpenOrders();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(frame->GetCurrentMenuId(), IDR_ORDERS);
    EXPECT_EQ(Shown(), Titles({"&File", "&Edit", "&View", "&Orders", "&Help"}));
    // The call succeeds, but the document's menu stays current. The menu asked for is remembered
    // and comes up once the last document closes, as checked below.
    ASSERT_TRUE(frame->ActivateMenu(IDR_LOGGEDOUT));
    EXPECT_EQ(frame->GetCurrentMenuId(), IDR_ORDERS);

    child->SendMessage(WM_CLOSE);
    DockingFrame::Settle();
    EXPECT_EQ(frame->MDIGetActive(), nullptr);
    EXPECT_EQ(frame->GetCurrentMenuId(), IDR_LOGGEDOUT);
    EXPECT_EQ(Shown(), Titles({"&File", "&View", "&Help"}));
    // The plain menu bar stays out of sight.
    EXPECT_TRUE(qobject_cast<QMainWindow*>(frame->GetWidget())->menuWidget() == nullptr ||
                qobject_cast<QMainWindow*>(frame->GetWidget())->menuWidget()->isHidden());
}

// What the bar shows when the menu changes is in place before the event
// loop next runs, for whatever looks at it first: a picture, a click.
TEST_F(MenuBar, TheButtonsStandInARowAsSoonAsTheMenuChanges)
{
    auto* tools = qobject_cast<QToolBar*>(bar->GetWidget());
    // Reads the geometry without running the event loop; a Settle here would hide a layout that
    // comes too late.
    const auto inPlace = [&] {
        Titles titles;
        // The right edge of the visible button before; the next one may start there or further on,
        // but not to the left of it.
        int right = 0;
        for (QAction* action : tools->actions()) {
            auto* button = qobject_cast<QToolButton*>(tools->widgetForAction(action));
            if (button == nullptr || !button->isVisible())
                continue;
            EXPECT_GE(button->x(), right) << button->text().toStdString() << " overlaps the button before it";
            right = button->x() + button->width();
            titles.push_back(button->text().toStdString());
        }
        return titles;
    };
    ASSERT_TRUE(frame->ActivateMenu(IDR_LOGGEDIN));
    EXPECT_EQ(inPlace(), Titles({"&File", "&Edit", "&View", "&Help"}));
    // Switching back swaps one File button for the other and hides Edit, so the remaining buttons
    // have to close up.
    ASSERT_TRUE(frame->ActivateMenu(IDR_LOGGEDOUT));
    EXPECT_EQ(inPlace(), Titles({"&File", "&View", "&Help"}));
    EXPECT_FALSE(vogtesting::gui::WriteScreenshot(*bar, "toolkit_menu_bar_switched").empty());
}

TEST_F(MenuBar, AClickDropsDownTheButtonsPopupAndItsCommandReachesTheFrame)
{
    // Answers the pop-up as if the user had picked this command.
    RecordPopups(ID_HELP_ABOUT);
    Click(ButtonOf(0x80000006));
    EXPECT_EQ(popups, std::vector<CString>({"E&xit"}));
    // The chosen command is still in the queue when Click returns, so the frame's log is read
    // after pumping.
    AfxPumpMessages();
    EXPECT_EQ(frame->commands, std::vector<UINT>({ID_HELP_ABOUT}));
    EXPECT_EQ(bar->GetDroppedButton(), -1);

    // A hidden button drops nothing down, nor does a bad index.
    bar->DropDownButton(bar->CommandToIndex(0x80000003));
    // 99 lies past the last button and must be ignored; the count below stays at the one pop-up
    // from the click.
    bar->DropDownButton(99);
    EXPECT_EQ(popups.size(), 1u);

    // Another button dropped down while one is open closes that one first
    // and then opens.
    ASSERT_TRUE(frame->ActivateMenu(IDR_LOGGEDIN));
    std::vector<int> dropped;
    // Called while the first pop-up counts as open, so the call inside is a drop-down from within
    // another. The size check lets just the first pop-up ask for a second; otherwise the second
    // would ask again.
    prompts.Services().onMenu = [&](CMenu&) {
        dropped.push_back(bar->GetDroppedButton());
        if (dropped.size() == 1)
            bar->DropDownButton(bar->CommandToIndex(0x80000004));
        return 0u;
    };
    bar->DropDownButton(bar->CommandToIndex(0x80000002));
    EXPECT_EQ(dropped, std::vector<int>({bar->CommandToIndex(0x80000002), bar->CommandToIndex(0x80000004)}));
}

TEST_F(MenuBar, MnemonicsFindTheirButtonsInAnyCase)
{
    ASSERT_TRUE(frame->ActivateMenu(IDR_LOGGEDIN));
    // 0 means that no button may be found. 'f' must give File of 129 and not the hidden File of
    // 128, and 'o' finds nothing because Orders is hidden with this menu. No title has 'x' as its
    // mnemonic.
    const struct {
        char ch;
        UINT button;
    } cases[] = {{'f', 0x80000002}, {'E', 0x80000003}, {'v', 0x80000004}, {'h', 0x80000006}, {'x', 0}, {'o', 0}};
    for (const auto& c : cases) {
        const int found = bar->FindMnemonicButton(c.ch);
        // A negative index means not found and is turned into 0 before GetButton could be asked
        // for it.
        EXPECT_EQ(found < 0 ? 0u : bar->GetButton(found)->m_nID, c.button) << c.ch;
    }
}

TEST_F(MenuBar, AltAndALetterDropsDownTheButtonOfThatMnemonic)
{
    ASSERT_TRUE(frame->ActivateMenu(IDR_LOGGEDIN));
    // Pop-ups are compared by handle, which proves that it is Edit's own menu that opens.
    CMenu* edit = bar->GetButtonMenu(bar->CommandToIndex(0x80000003));
    ASSERT_NE(edit, nullptr);
    std::vector<HMENU> shown;
    prompts.Services().onMenu = [&](CMenu& menu) {
        shown.push_back(menu.m_hMenu);
        return 0u;
    };
    Key(Qt::Key_E, Qt::AltModifier, "e");
    EXPECT_EQ(shown, std::vector<HMENU>({edit->m_hMenu}));
    // A letter no button has passes on.
    Key(Qt::Key_Q, Qt::AltModifier, "q");
    EXPECT_EQ(shown.size(), 1u);
}

namespace {

// A menu-bar feature that takes the keys the bar would, as a program's
// bitmap-menu plug-in does: its own way to drop a button down.
class CKeyFeature : public SECMenuBarFeature, public SECMenuBarMessages {
public:
    std::vector<char> seen;
    // TRUE consumes the key, FALSE leaves it to the bar.
    BOOL m_take = TRUE;
    BOOL MFPreTranslateMessage(MSG* msg) override
    {
        // Alt with a letter arrives as this character message; the messages around it are passed
        // on, so one Alt+E adds a single 'e' to seen.
        if (msg->message != WM_SYSCHAR)
            return FALSE;
        // Noted before the decision, so a key that is passed on is in the list as well.
        seen.push_back(static_cast<char>(msg->wParam));
        if (!m_take)
            return FALSE;
        // The index found just tells whether the letter is a mnemonic. Always dropping the last
        // button lets the test tell the feature's answer from the bar's.
        if (const int index = GetMenuBar()->FindMnemonicButton(static_cast<char>(msg->wParam)); index >= 0)
            GetMenuBar()->DropDownButton(GetMenuBar()->GetButtonCount() - 1);
        return TRUE;
    }
};

} // namespace

TEST_F(MenuBar, AMenuBarFeatureSeesTheKeysBeforeTheBar)
{
    ASSERT_TRUE(frame->ActivateMenu(IDR_LOGGEDIN));
    CMenu* edit = bar->GetButtonMenu(bar->CommandToIndex(0x80000003));
    CMenu* help = bar->GetButtonMenu(bar->GetButtonCount() - 1);
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(help, nullptr);
    std::vector<HMENU> shown;
    prompts.Services().onMenu = [&](CMenu& menu) {
        shown.push_back(menu.m_hMenu);
        return 0u;
    };
    CKeyFeature feature;
    // Plugged into the frame once; the cases below then change which bar it serves and whether it
    // takes the key.
    ASSERT_TRUE(feature.PlugInTo(frame));
    struct Case {
        const char* what;
        BOOL attached;
        BOOL takes;
        std::vector<char> seen;
        HMENU dropped;
    };
    // The feature drops down the last button (Help) for any mnemonic; the
    // bar, Edit for "e".
    const Case cases[] = {
        {"serving no bar, it sees nothing", FALSE, TRUE, {}, edit->m_hMenu},
        {"it takes the key", TRUE, TRUE, {'e'}, help->m_hMenu},
        {"it passes the key on", TRUE, FALSE, {'e'}, edit->m_hMenu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // With null the feature stays plugged in but serves no bar, and the key goes straight to
        // the menu bar.
        feature.AttachMenuBar(c.attached ? bar : nullptr);
        feature.m_take = c.takes;
        feature.seen.clear();
        shown.clear();
        Key(Qt::Key_E, Qt::AltModifier, "e");
        EXPECT_EQ(feature.seen, c.seen);
        EXPECT_EQ(shown, std::vector<HMENU>({c.dropped}));
    }
}

TEST_F(MenuBar, TheToolBarManagerHandsTheTablesToTheMenuBar)
{
    // A smaller bar: File of 128 and Help, through the frame's manager.
    const std::vector<SECBtnMapEntry> all = ButtonMap();
    // Entries 0 and 5 are File of 128 and Help, followed by the empty entry that ends the map.
    const std::vector<SECBtnMapEntry> map = {all[0], all[5], SECBtnMapEntry{}};
    const SECMenuMap menus[] = {{IDR_LOGGEDOUT, kBit128}, {IDR_LOGGEDIN, kBit129}};
    const UINT ids[] = {map[0].m_nID, map[1].m_nID};
    SECToolBarManager manager(frame);
    manager.SetButtonMap(map.data());
    manager.SetMenuMap(menus, 2);
    // The tables are set before this call, which looks the ids up in them. The count comes first
    // here, unlike in SetDefaultButtons.
    ASSERT_TRUE(manager.SetMenuBarButtons(2, ids));
    EXPECT_EQ(bar->GetButtonCount(), 2);
    EXPECT_EQ(Shown(), Titles({"&File", "&Help"}));
    ASSERT_TRUE(frame->ActivateMenu(IDR_LOGGEDIN));
    // File of 128 has bit 1 alone and menu 129 is bit 2, so just Help shows. The bar still holds
    // both buttons: GetButtonCount includes hidden ones, as seen below.
    EXPECT_EQ(Shown(), Titles({"&Help"}));
    // A button the map lacks is refused and the bar keeps its buttons.
    const UINT wrong[] = {map[0].m_nID, 0x80000999};
    EXPECT_FALSE(manager.SetMenuBarButtons(2, wrong));
    EXPECT_EQ(bar->GetButtonCount(), 2);
    // Without a made menu bar the tables wait.
    SECToolBarManager alone;
    alone.SetButtonMap(map.data());
    // This manager has no frame, so the buttons are accepted and kept, while applying them reports
    // FALSE.
    EXPECT_TRUE(alone.SetMenuBarButtons(2, ids));
    EXPECT_FALSE(alone.ApplyMenuBarTables());
}

TEST_F(MenuBar, AltAloneEntersMenuModeWhereTheArrowsMove)
{
    ASSERT_TRUE(frame->ActivateMenu(IDR_LOGGEDIN));
    // The id of the hot button, or 0 outside menu mode, where there is no hot index to look up.
    const auto hot = [&] { return bar->InMenuMode() ? bar->GetButton(bar->GetHotButton())->m_nID : 0u; };
    RecordPopups();
    Key(Qt::Key_Alt, Qt::AltModifier);
    // Menu mode starts at the first visible button, File of 129; the hidden File of 128 before it
    // is skipped.
    EXPECT_EQ(hot(), 0x80000002u);
    Key(Qt::Key_Right);
    EXPECT_EQ(hot(), 0x80000003u);
    // Left from the first wraps round to the last visible button.
    Key(Qt::Key_Left);
    Key(Qt::Key_Left);
    EXPECT_EQ(hot(), 0x80000006u);
    Key(Qt::Key_Escape);
    EXPECT_FALSE(bar->InMenuMode());

    // Down drops the hot button down and leaves menu mode.
    Key(Qt::Key_F10);
    // F10 has entered menu mode at File just as Alt does, so two steps right lead over Edit to
    // View.
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    EXPECT_EQ(hot(), 0x80000004u);
    Key(Qt::Key_Down);
    EXPECT_FALSE(bar->InMenuMode());
    EXPECT_EQ(popups.size(), 1u);

    // In menu mode a letter alone is a mnemonic.
    Key(Qt::Key_Alt, Qt::AltModifier);
    // Without Alt this letter would be ordinary input; menu mode is what makes it drop Edit down.
    Key(Qt::Key_E, Qt::NoModifier, "e");
    EXPECT_FALSE(bar->InMenuMode());
    EXPECT_EQ(popups.size(), 2u);

    // Alt again leaves, and Alt with another key between is no toggle.
    Key(Qt::Key_Alt, Qt::AltModifier);
    Key(Qt::Key_Alt, Qt::AltModifier);
    EXPECT_FALSE(bar->InMenuMode());
}

TEST_F(MenuBar, LeftAndRightInAnOpenPopupGoOnToTheNeighbours)
{
    ASSERT_TRUE(frame->ActivateMenu(IDR_LOGGEDIN));
    // The real pop-up menus, keys pressed on each as it opens; a quit left
    // by an earlier test's main window would end their loops at once.
    MSG quit;
    while (::PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {}
    // With no services set, the pop-ups are real ones with event loops of their own, which the
    // recording handler would otherwise replace.
    AfxSetServices(nullptr);
    std::vector<int> opened;
    // From File, Right opens Edit and Right again View; Left goes back to Edit, where Escape ends
    // it. That makes four pop-ups for one DropDownButton call.
    std::vector<Qt::Key> keys = {Qt::Key_Right, Qt::Key_Right, Qt::Key_Left, Qt::Key_Escape};
    // A QPointer turns null when its widget is deleted, so a new pop-up at the same address is not
    // taken for the old one.
    QPointer<QWidget> last;
    QTimer driver;
    // DropDownButton does not return while a pop-up is open, so the keys have to come from a
    // timer, which fires inside the nested loop.
    QObject::connect(&driver, &QTimer::timeout, [&] {
        QWidget* popup = QApplication::activePopupWidget();
        // Sends one key to each pop-up: the timer fires many times while the same one is open.
        if (popup == nullptr || popup == last)
            return;
        last = popup;
        opened.push_back(bar->GetDroppedButton());
        // Once the keys are used up, Escape closes any further pop-up, so a wrong order fails the
        // check below instead of hanging the test.
        const Qt::Key key = keys.empty() ? Qt::Key_Escape : keys.front();
        if (!keys.empty())
            keys.erase(keys.begin());
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(popup, &press);
    });
    driver.start(1);
    bar->DropDownButton(bar->CommandToIndex(0x80000002));
    driver.stop();
    // The fixture's recording services go back in before anything else can open a menu.
    AfxSetServices(&prompts.Services());
    const auto at = [&](UINT id) { return bar->CommandToIndex(id); };
    EXPECT_EQ(opened, std::vector<int>({at(0x80000002), at(0x80000003), at(0x80000004), at(0x80000003)}));
    EXPECT_EQ(bar->GetDroppedButton(), -1);
}

TEST_F(MenuBar, AltSpaceOpensTheFramesSystemMenu)
{
    std::vector<UINT> items;
    std::vector<UINT> greyed;
    prompts.Services().onMenu = [&](CMenu& menu) {
        for (UINT i = 0; i < menu.GetMenuItemCount(); ++i) {
            items.push_back(menu.GetMenuItemID(static_cast<int>(i)));
            // The mask leaves either MF_GRAYED or 0, so the expected lists need not name other
            // state bits.
            greyed.push_back(menu.GetMenuState(i, MF_BYPOSITION) & MF_GRAYED);
        }
        return static_cast<UINT>(SC_MAXIMIZE);
    };
    Key(Qt::Key_Space, Qt::AltModifier, " ");
    // The 0 is the separator, which has no command id.
    EXPECT_EQ(items, std::vector<UINT>({SC_RESTORE, SC_MINIMIZE, SC_MAXIMIZE, 0, SC_CLOSE}));
    // Restore is greyed because the frame is at its normal size.
    EXPECT_EQ(greyed, std::vector<UINT>({MF_GRAYED, 0, 0, 0, 0}));
    // The chosen system command is carried out from the queue, so the frame is maximised after
    // pumping.
    AfxPumpMessages();
    EXPECT_TRUE(frame->IsZoomed());
}

TEST_F(MenuBar, TheSystemMenuOffersWhatTheWindowsOwnSystemMenuKeeps)
{
    CMDIChildWnd* child = OpenOrders();
    ASSERT_NE(child, nullptr);
    std::vector<UINT> items, greyed;
    prompts.Services().onMenu = [&](CMenu& menu) {
        // Cleared within the handler, so the lists hold just the latest pop-up.
        items.clear();
        greyed.clear();
        for (UINT i = 0; i < menu.GetMenuItemCount(); ++i) {
            items.push_back(menu.GetMenuItemID(static_cast<int>(i)));
            greyed.push_back(menu.GetMenuState(i, MF_BYPOSITION) & MF_GRAYED);
        }
        return 0u;
    };
    struct Case {
        const char* what;
        CWnd* window;
        // Chooses between the document window's system menu and the frame's in OpenSystemMenu; it
        // has to match the window whose menu is changed.
        BOOL documentWindow;
        void (*change)(CMenu& system);
        std::vector<UINT> items, greyed;
    };
    // Taking Maximize away shortens the list by one, from five items to four. Taking Close away
    // leaves three, as the separator before it must go too.
    const Case cases[] = {
        {"a frame that must not be maximised",
         frame,
         FALSE,
         [](CMenu& system) { system.DeleteMenu(SC_MAXIMIZE, MF_BYCOMMAND); },
         {SC_RESTORE, SC_MINIMIZE, 0, SC_CLOSE},
         {MF_GRAYED, 0, 0, 0}},
        {"a document window that cannot be closed",
         child,
         TRUE,
         [](CMenu& system) { system.EnableMenuItem(SC_CLOSE, MF_BYCOMMAND | MF_GRAYED); },
         {SC_RESTORE, SC_MINIMIZE, SC_MAXIMIZE, 0, SC_CLOSE},
         {MF_GRAYED, 0, 0, 0, MF_GRAYED}},
        {"a document window without a close entry",
         child,
         TRUE,
         [](CMenu& system) { system.DeleteMenu(SC_CLOSE, MF_BYCOMMAND); },
         {SC_RESTORE, SC_MINIMIZE, SC_MAXIMIZE},
         {MF_GRAYED, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMenu* system = c.window->GetSystemMenu(FALSE);
        ASSERT_NE(system, nullptr);
        c.change(*system);
        bar->OpenSystemMenu(c.documentWindow);
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(greyed, c.greyed);
        // TRUE puts the default system menu back. Two cases share the child window, and the last
        // would otherwise start with the Close entry greyed by the one before.
        c.window->GetSystemMenu(TRUE);
    }
}

TEST_F(MenuBar, AMaximisedDocumentWindowHasItsButtonsOnTheBar)
{
    ASSERT_TRUE(frame->ActivateMenu(IDR_LOGGEDIN));
    CMDIChildWnd* child = OpenOrders();
    ASSERT_NE(child, nullptr);
    // The extra buttons do not exist at all before the window is maximised; they are not merely
    // hidden.
    EXPECT_EQ(ButtonOf(SECMDIMenuBar::ID_MDI_CLOSE), nullptr);
    child->MDIMaximize();
    // The bar takes note of a maximised window in its idle update, which the test sends itself
    // because no idle loop runs here.
    frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    // The system-menu button comes first and the three window buttons last, with the menu's own
    // buttons unchanged between them.
    EXPECT_EQ(Shown(),
              Titles({"button61696", "&File", "&Edit", "&View", "&Orders", "&Help", "Minimize", "Restore", "Close"}));
    // The window's own title bar goes while the bar carries its buttons.
    auto* sub = qobject_cast<QMdiSubWindow*>(child->GetWidget()->parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(sub->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(child->IsZoomed());
    DockingFrame::Settle();
    vogtesting::gui::WriteScreenshot(*frame, "toolkit_menu_bar_maximised");

    // Its system menu, from the button and by Alt+minus.
    std::vector<UINT> items;
    prompts.Services().onMenu = [&](CMenu& menu) {
        items.clear();
        for (UINT i = 0; i < menu.GetMenuItemCount(); ++i)
            items.push_back(menu.GetMenuState(i, MF_BYPOSITION) & MF_GRAYED);
        return 0u;
    };
    Click(ButtonOf(SECMDIMenuBar::ID_MDI_SYSMENU));
    // The third item, Maximize, is greyed and Restore is not, the reverse of a window at its
    // normal size.
    EXPECT_EQ(items, std::vector<UINT>({0, 0, MF_GRAYED, 0, 0}));
    items.clear();
    Key(Qt::Key_Minus, Qt::AltModifier, "-");
    EXPECT_EQ(items.size(), 5u);

    Click(ButtonOf(SECMDIMenuBar::ID_MDI_RESTORE));
    // The restore happens from the queue, and the bar follows at the next idle update, so both
    // steps come before the checks.
    AfxPumpMessages();
    EXPECT_FALSE(child->IsZoomed());
    frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    EXPECT_EQ(Shown(), Titles({"&File", "&Edit", "&View", "&Orders", "&Help"}));
    EXPECT_FALSE(sub->windowFlags().testFlag(Qt::FramelessWindowHint));

    // Maximised once more, since the Close button is on the bar just while the window is.
    child->MDIMaximize();
    frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    Click(ButtonOf(SECMDIMenuBar::ID_MDI_CLOSE));
    AfxPumpMessages();
    DockingFrame::Settle();
    EXPECT_EQ(frame->MDIGetActive(), nullptr);
    frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    // Orders goes with its last document, and menu 129, activated at the start, is current again.
    EXPECT_EQ(Shown(), Titles({"&File", "&Edit", "&View", "&Help"}));
}

// The picture of it all: the menu bar, Navigate docked left, a docked
// document at the right, a document window, the Ticker shown in the top
// dock bar's row and Output floated.
TEST_F(MenuBar, TheFrameWithDockedAndFloatingBarsADockedDocumentAndTheMenuBar)
{
    ASSERT_TRUE(frame->ActivateMenu(IDR_LOGGEDIN));
    CMDIChildWnd* first = OpenOrders();
    ASSERT_NE(first, nullptr);
    first->MoveWindow(0, 0, 260, 300);
    // Kept because docking puts the view into another frame: the state is later asked of the
    // view's parent at that time and not of first.
    CView* docked = first->GetActiveView();
    ASSERT_NE(orders->DockView(docked, AFX_IDW_DOCKBAR_RIGHT), nullptr);
    CMDIChildWnd* second = OpenOrders();
    ASSERT_NE(second, nullptr);
    second->MoveWindow(20, 20, 360, 240);
    frame->ShowControlBar(&frame->m_ticker, TRUE, FALSE);
    frame->FloatControlBar(&frame->m_output, CPoint(420, 380), CBRS_ALIGN_TOP);
    Dock(frame->m_output)->resize(340, 150);
    DockingFrame::Settle();
    // The idle update may change the bar's buttons, so the layout is settled once more before the
    // picture is taken.
    frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    DockingFrame::Settle();

    EXPECT_EQ(orders->GetFrameState(docked->GetParentFrame()), SEC_FRAMESTATE_DOCKED_RIGHT);
    EXPECT_EQ(orders->GetFrameState(second), SEC_FRAMESTATE_MDICHILD);
    EXPECT_TRUE(frame->m_output.IsFloating());
    EXPECT_EQ(Shown(), Titles({"&File", "&Edit", "&View", "&Orders", "&Help"}));
    auto* main = qobject_cast<QMainWindow*>(frame->GetWidget());
    EXPECT_EQ(main->toolBarArea(qobject_cast<QToolBar*>(bar->GetWidget())), Qt::TopToolBarArea);
    const QString out = QString::fromStdString(vogtesting::gui::ScreenshotPath("toolkit_menu_bar_frame").string());
    EXPECT_TRUE(ShownWithFloatingBars(*main, {&frame->m_output}).save(out, "PNG")) << out.toStdString();
}

TEST(PlainMenuBar, ABarWithoutAMapShowsThePopupsOfTheFramesMenu)
{
    CWinApp app{"PlainMenuBar"};
    vogtesting::gui::ScriptedPrompts prompts;
    // Declared before the frame and on the stack, so it outlives the window and the frame must not
    // delete it.
    SECMenuBar bar;
    auto* frame = new SECFrameWnd;
    frame->m_pMenuBar = &bar;
    // Loaded before Create, so the menu is known by the time ActivateMenu asks for it.
    ASSERT_TRUE(frame->m_menuTable.Load(IDR_LOGGEDIN));
    ASSERT_TRUE(frame->Create(nullptr, "Plain"));
    app.m_pMainWnd = frame;
    ASSERT_TRUE(frame->ActivateMenu(IDR_LOGGEDIN));
    QStringList titles;
    for (int i = 0; i < bar.GetButtonCount(); ++i)
        titles << bar.GetButton(i)->m_strTitle.GetString();
    // Without a map the buttons come straight from menu 129: three pop-ups and no Help, which the
    // other tests take from 128.
    EXPECT_EQ(titles, QStringList({"&File", "&Edit", "&View"}));
    EXPECT_NE(bar.GetButtonMenu(1), nullptr);
    // Cleared before the window is destroyed for the reason given in TearDown.
    app.m_pMainWnd = nullptr;
    frame->DestroyWindow();
}
