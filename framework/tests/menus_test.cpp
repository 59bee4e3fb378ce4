// The main frame's menu bar as a program builds it: its buttons before and
// after log-in and with a document whose template has a menu of its own,
// the menu tables and their bits, the keyboard, the bitmap menus that hide
// what the user may not use, and the titles in Hungarian.
#include "mxe_fixture.h"

#include <mxe/menubar.h>

#include <matrel/sharedgrid.h>
#include <mfc/menuitems.h>
#include <mfc/resource.h>
#include <mfc/winconst.h>
#include <win32/codepage.h>

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QTimer>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace mxe::test {
namespace {

// The program's own menus, a menu nobody loads, a template's own menu, and
// the pictures of two commands.
constexpr UINT IDR_MARKET = 152;
constexpr UINT IDR_TRADING = 153;
constexpr UINT IDR_UNLOADED = 154;
constexpr UINT IDR_ORDERS = 140;
constexpr UINT IDR_PICTURES = 141;
constexpr UINT ID_MARKET_WATCH = 33501;
constexpr UINT ID_TRADING_ENTER = 33502;
constexpr UINT ID_ORDERS_AMEND = 33503;
// The menus of forty templates, as a program of many tables has them.
constexpr UINT kFirstTemplateMenu = 2000;
constexpr int kTemplateMenus = 40;

constexpr SECMenuBits kAbsent = 0xFFFFFFFF;
constexpr QRgb kCopyPicture = 0xFFD00000;
constexpr QRgb kClearPicture = 0xFF0000D0;

const bool registered = [] {
    AfxRegisterMenu(IDR_MARKET, {{0, "&Market", 0, {{ID_MARKET_WATCH, "&Watch", 0, {}}}}});
    AfxRegisterMenu(IDR_TRADING, {{0, "&Trading", 0, {{ID_TRADING_ENTER, "&Enter Order", 0, {}}}}});
    AfxRegisterMenu(IDR_UNLOADED, {{0, "&Unloaded", 0, {{ID_TRADING_ENTER, "&Enter Order", 0, {}}}}});
    AfxRegisterMenu(IDR_ORDERS, {{0, "&Orders", 0, {{ID_ORDERS_AMEND, "&Amend", 0, {}}}}});
    for (int i = 0; i < kTemplateMenus; ++i)
        AfxRegisterMenu(kFirstTemplateMenu + static_cast<UINT>(i),
                        {{0, "Table " + std::to_string(i), 0, {{ID_ORDERS_AMEND, "&Amend", 0, {}}}}});
    AfxRegisterToolBar(IDR_PICTURES, {ID_EDIT_COPY, ID_EDIT_CLEAR});
    AfxRegisterBitmap(IDR_PICTURES,
                      vogtesting::gui::PngBytes(vogtesting::gui::PictureStrip({kCopyPicture, kClearPicture})));
    return true;
}();

class CPlainView : public CView {
    DECLARE_DYNCREATE(CPlainView)
public:
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CPlainView, CView)

// A program's main frame: its own menus between View and Grid, pictures of
// its commands, the commands it refuses, and the commands that reach it.
class CMenuProgramFrame : public CMXEMainFrame {
public:
    std::set<UINT> refused;
    std::vector<UINT> commands;

    UINT GetCommandAccessLevel(int commandId) override { return refused.count(static_cast<UINT>(commandId)) ? 0 : 1; }
    void AddToolbars() override
    {
        CMXEMainFrame::AddToolbars();
        if (m_pBmpMgr)
            m_pBmpMgr->LoadToolBarResource(IDR_PICTURES);
    }
    void InsertMenus() override
    {
        LoadAdditionalMenus(2, IDR_TRADING, IDR_MARKET);
        CMenuButtonMapEntry trading(IDR_TRADING, 0);
        AddMenu(trading, FALSE, TRUE, 0);
        CMenuButtonMapEntry market(IDR_MARKET, 0);
        AddMenu(market, FALSE, TRUE, 0);
        CMXEMainFrame::InsertMenus();
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        commands.push_back(LOWORD(wParam));
        return CMXEMainFrame::OnCommand(wParam, lParam);
    }
    // The Edit commands are the program's, so their items are enabled.
    void OnEdit() {}
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CMenuProgramFrame, CMXEMainFrame)
ON_COMMAND(ID_EDIT_COPY, OnEdit)
ON_COMMAND(ID_EDIT_SELECT_ALL, OnEdit)
ON_COMMAND(ID_EDIT_CLEAR, OnEdit)
END_MESSAGE_MAP()

using Titles = std::vector<std::string>;

class Menus : public MxeFixture {
protected:
    Menus() { withHost_ = false; }
    void SetUp() override
    {
        MxeFixture::SetUp();
        app_->newFrame = [this] {
            auto* frame = new CMenuProgramFrame;
            frame->refused = refused_;
            return frame;
        };
        app_->cancelLogin = withHost_ == false;
        prompts_->Services().onMenu = [this](CMenu& menu) {
            dropped_.push_back(menu.m_hMenu);
            return onMenu_ ? onMenu_(menu) : 0u;
        };
    }
    void TearDown() override
    {
        UseLanguage(LANG_ENGLISH_US);
        MxeFixture::TearDown();
    }

    // Starts the application and lets the log-in it posts pass: cancelled
    // here, logged in over the host where there is one.
    void StartFrame()
    {
        ASSERT_TRUE(Start());
        ASSERT_TRUE(PumpUntil([] {
            const std::vector<UINT>& commands = Frame().commands;
            return std::find(commands.begin(), commands.end(), ID_DATASOURCE_OPEN) != commands.end();
        }));
        Frame().commands.clear();
    }

    static CMenuProgramFrame& Frame() { return *dynamic_cast<CMenuProgramFrame*>(GetMainFrame()); }
    static SECMenuBar& Bar() { return *GetMainFrame()->GetMenuBar(); }
    // The titles of the buttons the bar shows, in order.
    static Titles Shown()
    {
        Titles titles;
        for (int i = 0; i < Bar().GetButtonCount(); ++i)
            if (Bar().IsButtonVisible(i))
                titles.emplace_back(Bar().GetButton(i)->m_strTitle.GetString());
        return titles;
    }
    static int ButtonIndex(const char* title)
    {
        for (int i = 0; i < Bar().GetButtonCount(); ++i)
            if (Bar().GetButton(i)->m_strTitle == title)
                return i;
        ADD_FAILURE() << "no button " << title;
        return -1;
    }
    // The pop-up of a menu in the frame's table.
    static HMENU Popup(UINT menuId, int index)
    {
        CMenu* menu = CMenu::FromHandle(GetMainFrame()->m_menuTable.Find(menuId));
        CMenu* popup = menu ? menu->GetSubMenu(index) : nullptr;
        return popup ? popup->m_hMenu : nullptr;
    }

    std::set<UINT> refused_;
    // The pop-ups dropped down, in order, and what answers each.
    std::vector<HMENU> dropped_;
    std::function<UINT(CMenu&)> onMenu_;
};

const Titles kLoggedIn = {"&File", "&Edit", "&View", "&Trading", "&Market", "&Grid", "&Options", "&Window", "&Help"};

TEST_F(Menus, BeforeLogInFileViewAndHelpAfterItEveryMenuInTheBarsOrder)
{
    StartFrame();
    CMXEMainFrame& frame = *GetMainFrame();
    EXPECT_EQ(Shown(), (Titles{"&File", "&View", "&Help"}));
    ASSERT_TRUE(frame.ActivateMenu(IDR_MXE_LOGGED_IN));
    EXPECT_EQ(Shown(), kLoggedIn);
    ASSERT_TRUE(frame.ActivateMenu(IDR_MXE_LOGGED_OUT));
    EXPECT_EQ(Shown(), (Titles{"&File", "&View", "&Help"}));

    // The map behind it: ids counted from 0x80000001 in the bar's order,
    // and each button's menus.
    const SECMenuBits first = frame.FindMenuMap(IDR_MXE_LOGGED_OUT, FALSE);
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(frame.FindMenuMap(IDR_MXE_LOGGED_IN, FALSE), 2u);
    struct Button {
        UINT menu;
        UINT index;
        SECMenuBits bits;
    };
    const Button expected[] = {{IDR_MXE_LOGGED_OUT, 0, first}, {IDR_MXE_LOGGED_IN, 0, ~first},
                               {IDR_MXE_LOGGED_IN, 1, ~first}, {IDR_MXE_LOGGED_IN, 2, ~SECMenuBits{0}},
                               {IDR_TRADING, 0, ~first},       {IDR_MARKET, 0, ~first},
                               {ID_MENU_GRID, 0, ~first},      {IDR_MXE_LOGGED_IN, 3, ~first},
                               {IDR_MXE_LOGGED_IN, 4, ~first}, {IDR_MXE_LOGGED_OUT, 1, ~SECMenuBits{0}}};
    ASSERT_EQ(frame.m_menuButtonMap.size(), std::size(expected) + 1);
    ASSERT_EQ(frame.m_menuBarButtons.GetSize(), static_cast<INT_PTR>(std::size(expected)));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        CMenuButtonMapEntry& entry = frame.m_menuButtonMap[i];
        EXPECT_EQ(entry.m_pBtnClass, RUNTIME_CLASS(SECTBMenuBtn));
        EXPECT_EQ(entry.m_nID, 0x80000001u + i);
        EXPECT_EQ(frame.m_menuBarButtons[static_cast<INT_PTR>(i)], entry.m_nID);
        EXPECT_EQ(entry.m_nStyle, 0x10000000u);
        EXPECT_EQ(entry.MenuID(), expected[i].menu);
        EXPECT_EQ(entry.IndexMenu(), expected[i].index);
        EXPECT_EQ(entry.MenuBitFlag(), expected[i].bits);
    }
    EXPECT_EQ(frame.m_menuButtonMap.back().m_pBtnClass, nullptr);
    EXPECT_EQ(frame.m_menuButtonMap.back().Title(), nullptr);
}

TEST_F(Menus, TheTablesLoadAMenuOnceAndAnAbsentMenuHasNoBit)
{
    StartFrame();
    CMXEMainFrame& frame = *GetMainFrame();
    const HMENU loggedIn = frame.m_menuTable.Find(IDR_MXE_LOGGED_IN);
    const HMENU trading = frame.m_menuTable.Find(IDR_TRADING);
    ASSERT_NE(loggedIn, nullptr);
    ASSERT_NE(trading, nullptr);
    EXPECT_TRUE(frame.LoadAdditionalMenus(0));
    EXPECT_TRUE(frame.LoadAdditionalMenus(2, IDR_MXE_LOGGED_IN, IDR_TRADING));
    EXPECT_EQ(frame.m_menuTable.Find(IDR_MXE_LOGGED_IN), loggedIn) << "a menu already there is not loaded again";
    EXPECT_EQ(frame.m_menuTable.Find(IDR_TRADING), trading);
    // A menu that cannot be loaded ends the call: the ids after it wait.
    EXPECT_FALSE(frame.LoadAdditionalMenus(2, 999u, IDR_UNLOADED));
    EXPECT_EQ(frame.m_menuTable.Find(999), nullptr);
    EXPECT_EQ(frame.m_menuTable.Find(IDR_UNLOADED), nullptr);
    EXPECT_TRUE(frame.LoadAdditionalMenus(1, IDR_UNLOADED));
    EXPECT_NE(frame.m_menuTable.Find(IDR_UNLOADED), nullptr);

    const size_t menus = frame.m_menuMap.size();
    EXPECT_EQ(frame.FindMenuMap(999, FALSE), kAbsent);
    EXPECT_EQ(frame.m_menuMap.size(), menus) << "asking adds nothing";
    // Every bit taken, a further menu gets none rather than a bit past the
    // end of the type.
    for (UINT id = 3000; frame.m_menuMap.size() < 64; ++id)
        EXPECT_NE(frame.FindMenuMap(id, TRUE), 0u);
    EXPECT_EQ(frame.FindMenuMap(3000, FALSE), SECMenuBits{1} << menus);
    EXPECT_EQ(frame.m_menuMap.back().m_menuBit, SECMenuBits{1} << 63);
    EXPECT_EQ(frame.FindMenuMap(4000, TRUE), 0u);
    EXPECT_EQ(frame.m_menuMap.size(), 64u);
    EXPECT_EQ(frame.FindMenuMap(4000, FALSE), kAbsent);

    CMenu other;
    ASSERT_TRUE(other.CreateMenu());
    const INT_PTR attached = frame.m_attachedMenus.GetSize();
    EXPECT_FALSE(frame.AttachAdditionalMenu(IDR_MXE_LOGGED_IN, other.m_hMenu));
    EXPECT_EQ(frame.m_menuTable.Find(IDR_MXE_LOGGED_IN), loggedIn);
    EXPECT_EQ(frame.m_attachedMenus.GetSize(), attached);

    // A title comes from its menu's pop-up; a menu that is not there
    // leaves it as it was.
    CMenuButtonMapEntry edit(IDR_MXE_LOGGED_IN, 1);
    edit.GenerateTitle();
    EXPECT_STREQ(edit.Title(), "&Edit");
    CMenuButtonMapEntry missing(999, 0);
    missing.GenerateTitle();
    EXPECT_EQ(missing.Title(), nullptr);
}

TEST_F(Menus, FortyTemplateMenusHaveBitsOfTheirOwn)
{
    app_->templates.clear();
    std::vector<std::string> names;
    for (int i = 0; i < kTemplateMenus; ++i)
        names.push_back("Table" + std::to_string(i));
    for (int i = 0; i < kTemplateMenus; ++i)
        app_->templates.push_back({kFirstTemplateMenu + static_cast<UINT>(i), names[static_cast<size_t>(i)].c_str(),
                                   FALSE, RUNTIME_CLASS(CPlainView)});
    StartFrame();
    CMXEMainFrame& frame = *GetMainFrame();
    std::set<SECMenuBits> bits{frame.FindMenuMap(IDR_MXE_LOGGED_OUT, FALSE),
                               frame.FindMenuMap(IDR_MXE_LOGGED_IN, FALSE)};
    for (int i = 0; i < kTemplateMenus; ++i) {
        SCOPED_TRACE(i);
        const UINT menu = kFirstTemplateMenu + static_cast<UINT>(i);
        const SECMenuBits bit = frame.FindMenuMap(menu, FALSE);
        ASSERT_NE(bit, kAbsent);
        EXPECT_TRUE(bit != 0 && (bit & (bit - 1)) == 0) << "one bit";
        EXPECT_TRUE(bits.insert(bit).second) << "a bit no other menu has";
        // The template's button shows in its menu alone.
        int buttons = 0;
        for (CMenuButtonMapEntry& entry : frame.m_menuButtonMap)
            if (entry.MenuID() == menu) {
                ++buttons;
                EXPECT_EQ(entry.MenuBitFlag(), bit);
                EXPECT_EQ(entry.IndexMenu(), 0u);
            }
        EXPECT_EQ(buttons, 1);
    }
    // The last template's menu current: its button shows, its neighbour's
    // does not.
    CDocTemplate* last = app_->GetDocTemplate(app_->GetDocTemplateCount() - 2);
    ASSERT_EQ(last->m_nIDResource, kFirstTemplateMenu + kTemplateMenus - 1);
    Bar().SwitchMenu(last->m_nIDResource, last->m_hMenuShared);
    const Titles shown = Shown();
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Table 39"), shown.end());
    EXPECT_EQ(std::find(shown.begin(), shown.end(), "Table 38"), shown.end());
    EXPECT_EQ(shown.front(), "&File");
    EXPECT_EQ(shown.back(), "&Help");
}

TEST_F(Menus, AltAndAMnemonicDropsItsButtonDownAndAltSpaceOpensTheSystemMenu)
{
    StartFrame();
    CMXEMainFrame& frame = *GetMainFrame();
    auto* plugIn = dynamic_cast<CBmpMenu*>(frame.m_pBmpMenuPlugIn);
    ASSERT_NE(plugIn, nullptr);
    ASSERT_EQ(plugIn->GetMenuBar(), frame.GetMenuBar());
    ASSERT_TRUE(frame.ActivateMenu(IDR_MXE_LOGGED_IN));
    const HMENU grid = CSharedGrid::m_GridMenu.GetSubMenu(0)->m_hMenu;
    // The system menu lives only while it shows.
    std::vector<bool> systemMenus;
    onMenu_ = [&](CMenu& menu) {
        systemMenus.push_back(menu.GetMenuState(SC_CLOSE, MF_BYCOMMAND) != 0xFFFFFFFF);
        return 0u;
    };
    struct Case {
        UINT message;
        char key;
        BOOL taken;
        HMENU dropped; // null: the system menu when taken
    };
    const Case cases[] = {{WM_SYSCHAR, 'g', TRUE, grid},
                          {WM_SYSCHAR, 'G', TRUE, grid},
                          {WM_SYSCHAR, 'e', TRUE, Popup(IDR_MXE_LOGGED_IN, 1)},
                          {WM_SYSCHAR, ' ', TRUE, nullptr},
                          {WM_SYSCHAR, 'z', FALSE, nullptr},
                          {WM_KEYDOWN, 'G', FALSE, nullptr},
                          {WM_CHAR, 'g', FALSE, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.key) + " " + std::to_string(c.message));
        dropped_.clear();
        MSG msg{frame.m_hWnd, c.message, static_cast<WPARAM>(c.key), 0, 0, POINT{}};
        EXPECT_EQ(plugIn->MFPreTranslateMessage(&msg), c.taken);
        if (!c.taken) {
            EXPECT_TRUE(dropped_.empty());
            continue;
        }
        ASSERT_EQ(dropped_.size(), 1u);
        if (c.dropped) {
            EXPECT_EQ(dropped_[0], c.dropped);
        } else {
            EXPECT_TRUE(systemMenus.back());
        }
    }

    // As the user types it: the plug-in sees the key before the frame.
    dropped_.clear();
    frame.PostMessage(WM_SYSCHAR, 'g', 0);
    EXPECT_TRUE(PumpUntil([&] { return !dropped_.empty(); }));
    EXPECT_EQ(dropped_, std::vector<HMENU>{grid});

    // Before log-in there is no Grid button to drop.
    ASSERT_TRUE(frame.ActivateMenu(IDR_MXE_LOGGED_OUT));
    MSG msg{frame.m_hWnd, WM_SYSCHAR, 'g', 0, 0, POINT{}};
    EXPECT_FALSE(plugIn->MFPreTranslateMessage(&msg));
}

TEST_F(Menus, TheMenuBarDropsAButtonDownByIndexOnlyWhereAMenuButtonShows)
{
    StartFrame();
    ASSERT_NE(dynamic_cast<MXEMDIMenuBar*>(&Bar()), nullptr);
    const int view = ButtonIndex("&View");
    const int edit = ButtonIndex("&Edit");
    Bar().DropDownButton(view);
    EXPECT_EQ(dropped_, std::vector<HMENU>{Popup(IDR_MXE_LOGGED_IN, 2)});
    // Edit does not show before log-in; there is no button -1 or 100.
    for (int index : {edit, -1, 100})
        Bar().DropDownButton(index);
    EXPECT_EQ(dropped_.size(), 1u);
    ASSERT_TRUE(GetMainFrame()->ActivateMenu(IDR_MXE_LOGGED_IN));
    Bar().DropDownButton(edit);
    EXPECT_EQ(dropped_.back(), Popup(IDR_MXE_LOGGED_IN, 1));
    EXPECT_EQ(Bar().GetDroppedButton(), -1) << "closed with its pop-up";
}

// Shows the pop-up as the platform does and hands it to look, which closes
// it or lets it run a command; the command chosen is the answer.
UINT ShowPopup(CMenu& menu, CWnd& owner, CPoint at, const std::function<void(QMenu&)>& look)
{
    QTimer::singleShot(0, [look] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (popup == nullptr) {
            ADD_FAILURE() << "no pop-up shows";
            return;
        }
        EXPECT_TRUE(QTest::qWaitForWindowExposed(popup));
        look(*popup);
        if (popup->isVisible())
            popup->close();
    });
    return vogtesting::gui::PlatformServices().TrackPopupMenu(menu, 0, at.x, at.y, &owner);
}

TEST_F(Menus, ACommandTheUserMayNotUseIsNeitherShownNorLeavesAGapAndItsMnemonicDoesNothing)
{
    refused_ = {ID_EDIT_SELECT_ALL};
    StartFrame();
    CMenuProgramFrame& frame = Frame();
    frame.MoveWindow(0, 0, 800, 500);
    ASSERT_TRUE(frame.ActivateMenu(IDR_MXE_LOGGED_IN));
    ASSERT_TRUE(PumpUntil([] { return Bar().IsWindowVisible(); }));
    const int edit = ButtonIndex("&Edit");
    CRect button;
    ASSERT_TRUE(Bar().GetItemRect(edit, &button));
    Bar().ClientToScreen(&button);

    bool looked = false;
    onMenu_ = [&](CMenu& menu) {
        return ShowPopup(menu, frame, CPoint(button.left, button.bottom), [&](QMenu& popup) {
            looked = true;
            const QList<QAction*> items = popup.actions();
            ASSERT_EQ(items.size(), 3);
            EXPECT_TRUE(items[0]->isVisible());
            EXPECT_FALSE(items[1]->isVisible()) << "Select All is refused";
            EXPECT_TRUE(items[2]->isVisible());
            const QRect copy = popup.actionGeometry(items[0]);
            const QRect clear = popup.actionGeometry(items[2]);
            EXPECT_EQ(clear.top(), copy.bottom() + 1) << "no gap where Select All would be";
            // The pictures the tool bars share.
            const QImage shown = popup.grab().toImage();
            EXPECT_EQ(shown.pixel(copy.left() + 12, copy.center().y()), kCopyPicture);
            EXPECT_EQ(shown.pixel(clear.left() + 12, clear.center().y()), kClearPicture);

            // The menu bar with the menu dropped down from it.
            QWidget* window = frame.GetWidget();

            QImage picture = window->grab().toImage();
            {
                QPainter painter(&picture);
                painter.drawImage(window->mapFromGlobal(popup.pos()), shown);
            }
            picture.save(QString::fromStdString(vogtesting::gui::ScreenshotPath("mxe_menu_bar_dropped_menu").string()));

            // Select All's mnemonic does nothing; Clear's runs Clear.
            const LRESULT answer =
                frame.SendMessage(WM_MENUCHAR, MAKEWPARAM('s', MF_POPUP), reinterpret_cast<LPARAM>(menu.m_hMenu));
            EXPECT_EQ(HIWORD(answer), MNC_IGNORE);
            QTest::keyClick(&popup, Qt::Key_S);
            EXPECT_TRUE(popup.isVisible());
            QTest::keyClick(&popup, Qt::Key_L);
        });
    };
    Bar().DropDownButton(edit);
    EXPECT_TRUE(looked);
    EXPECT_TRUE(PumpUntil([&] { return !frame.commands.empty(); }));
    EXPECT_EQ(frame.commands, std::vector<UINT>{ID_EDIT_CLEAR});
    // Closed, the menu's items are plain again.
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE;
    ASSERT_TRUE(::GetMenuItemInfoA(Popup(IDR_MXE_LOGGED_IN, 1), 1, TRUE, &info));
    EXPECT_FALSE(info.fType & MFT_OWNERDRAW);
}

TEST_F(Menus, TheHungarianResourcesTitleTheSameButtons)
{
    UseLanguage(LANG_HUNGARIAN_HU);
    StartFrame();
    const auto hu = [](const char16_t* text) { return win32::WideToMultiByte(text); };
    EXPECT_EQ(Shown(), (Titles{hu(u"&Fájl"), hu(u"&Felület"), hu(u"&Súgó")}));
    ASSERT_TRUE(GetMainFrame()->ActivateMenu(IDR_MXE_LOGGED_IN));
    EXPECT_EQ(Shown(),
              (Titles{hu(u"&Kereskedés"), hu(u"&Szerkesztés"), hu(u"&Felület"), "&Trading", "&Market",
                      hu(u"&Táblázat igazítása"), hu(u"&Beállítások"), hu(u"&Ablak"), hu(u"&Súgó")}));
}

// Logged in over the test host, with a template whose documents have a menu
// of their own and the nameless one with the framework's.
class MenusLoggedIn : public Menus {
protected:
    MenusLoggedIn() { withHost_ = true; }
    void SetUp() override
    {
        Menus::SetUp();
        app_->initString = ConnectionText();
        app_->templates = {{IDR_ORDERS, "VogFirmRep", TRUE, RUNTIME_CLASS(CPlainView)}};
        StartFrame();
        ASSERT_TRUE(app_->Connected());
    }
    static CFrameWnd* FrameOf(CDocument* doc)
    {
        POSITION pos = doc->GetFirstViewPosition();
        CView* view = doc->GetNextView(pos);
        return view ? view->GetParentFrame() : nullptr;
    }
};

TEST_F(MenusLoggedIn, ATemplatesOwnMenuShowsOnlyWhileOneOfItsDocumentsIsActive)
{
    CMXEMainFrame& frame = *GetMainFrame();
    EXPECT_EQ(Shown(), kLoggedIn);
    CDocument* firms = app_->OpenDocumentName("VogFirmRep");
    ASSERT_NE(firms, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return frame.GetCurrentMenuId() == IDR_ORDERS; }));
    Titles withOrders = kLoggedIn;
    withOrders.insert(withOrders.begin() + 5, "&Orders");
    EXPECT_EQ(Shown(), withOrders);

    // Another table's document, of the framework's menu, hides it.
    CDocument* users = app_->OpenDocumentName("VogUserRep");
    ASSERT_NE(users, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return frame.GetCurrentMenuId() == IDR_MXE_LOGGED_IN; }));
    EXPECT_EQ(Shown(), kLoggedIn);
    frame.MDIActivate(FrameOf(firms));
    ASSERT_TRUE(PumpUntil([&] { return frame.GetCurrentMenuId() == IDR_ORDERS; }));
    EXPECT_EQ(Shown(), withOrders);

    firms->OnCloseDocument();
    users->OnCloseDocument();
    ASSERT_TRUE(PumpUntil([&] { return frame.MDIGetActive() == nullptr; }));
    EXPECT_EQ(frame.GetCurrentMenuId(), IDR_MXE_LOGGED_IN);
    EXPECT_EQ(Shown(), kLoggedIn);
    Command(ID_DATASOURCE_CLOSE);
    EXPECT_EQ(Shown(), (Titles{"&File", "&View", "&Help"}));
}

} // namespace
} // namespace mxe::test
