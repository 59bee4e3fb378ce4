// Bitmap menus: pictures of commands cut from tool bar strips, shown beside
// the commands' items when the frame's pop-ups open, shared with the tool
// bar manager; and the managers of a frame's bars.
#include "dock_test_frame.h"

#include <toolkit/bmp_menu.h>
#include <toolkit/control_bar_manager.h>
#include <toolkit/docking_frame.h>

#include <mfc/menuitems.h>
#include <mfc/resource.h>
#include <vogtesting/gui.h>

#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace dock_test;

namespace {

constexpr UINT IDR_PICTURES = 30540; // tool bar and strip: open, -, save
constexpr UINT IDR_OTHER = 30541; // tool bar and strip: open (green)
constexpr UINT IDR_BROKEN = 30542; // a tool bar whose strip is no image
constexpr UINT IDR_NOSTRIP = 30543; // a tool bar without a strip
constexpr UINT ID_PIC_OPEN = 32901;
constexpr UINT ID_PIC_SAVE = 32902;
constexpr UINT ID_PIC_CLOSE = 32903; // in no tool bar

constexpr QRgb kFace = 0xFFC0C0C0;

std::vector<unsigned char> Strip(std::initializer_list<QRgb> colours)
{
    return vogtesting::gui::PngBytes(vogtesting::gui::PictureStrip(colours));
}

void RegisterPictures()
{
    static const bool done = [] {
        AfxRegisterToolBar(IDR_PICTURES, {ID_PIC_OPEN, 0, ID_PIC_SAVE});
        AfxRegisterBitmap(IDR_PICTURES, Strip({0xFFFF0000, 0xFF0000FF}));
        AfxRegisterToolBar(IDR_OTHER, {ID_PIC_OPEN});
        AfxRegisterBitmap(IDR_OTHER, Strip({0xFF00FF00}));
        AfxRegisterToolBar(IDR_BROKEN, {ID_PIC_SAVE});
        AfxRegisterBitmap(IDR_BROKEN, {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});
        AfxRegisterToolBar(IDR_NOSTRIP, {ID_PIC_SAVE});
        return true;
    }();
    (void)done;
}

QRgb Middle(const CBitmap* bitmap) { return bitmap && bitmap->GetImage() ? bitmap->GetImage()->pixel(8, 8) : 0; }

} // namespace

TEST(BmpMgr, PicturesAreCutFromTheStripsOfToolBars)
{
    RegisterPictures();
    SECBmpMgr manager;
    ASSERT_TRUE(manager.LoadToolBarResource(IDR_PICTURES));
    EXPECT_EQ(manager.GetCount(), 2);
    const CBitmap* open = manager.GetBitmap(ID_PIC_OPEN);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->GetImage()->size(), QSize(16, 16));
    EXPECT_EQ(Middle(open), 0xFFFF0000u);
    // The strip's ground stays, for the menus to let it show through.
    EXPECT_EQ(open->GetImage()->pixel(0, 0), kFace);
    EXPECT_EQ(Middle(manager.GetBitmap(ID_PIC_SAVE)), 0xFF0000FFu);
    EXPECT_EQ(manager.GetBitmap(ID_PIC_CLOSE), nullptr);

    // What cannot be read leaves the pictures there as they are.
    for (UINT bad : {IDR_BROKEN, IDR_NOSTRIP, 30599u}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(manager.LoadToolBarResource(bad));
        EXPECT_EQ(Middle(manager.GetBitmap(ID_PIC_SAVE)), 0xFF0000FFu);
    }
    // A later bar's picture of a command replaces the earlier one.
    ASSERT_TRUE(manager.LoadToolBarResource(IDR_OTHER));
    EXPECT_EQ(Middle(manager.GetBitmap(ID_PIC_OPEN)), 0xFF00FF00u);
    EXPECT_EQ(manager.GetCount(), 2);
}

namespace {

struct BmpMenus : testing::Test {
    CWinApp app{"BmpMenus"};
    CScriptedServices script;
    std::unique_ptr<CScopedServices> scope;
    SECFrameWnd* frame = nullptr;
    CMenu menu;
    CMenu file;

    void SetUp() override
    {
        RegisterPictures();
        scope = std::make_unique<CScopedServices>(script);
        ASSERT_TRUE(file.CreatePopupMenu());
        file.AppendMenu(MF_STRING, ID_PIC_OPEN, "&Open");
        file.AppendMenu(MF_SEPARATOR);
        file.AppendMenu(MF_STRING, ID_PIC_SAVE, "&Save");
        file.AppendMenu(MF_STRING, ID_PIC_CLOSE, "&Close");
        ASSERT_TRUE(menu.CreateMenu());
        menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(file.Detach()), "&File");
        frame = new SECFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, "Pictures"));
        // The commands have no handlers here; the pictures show as enabled.
        frame->m_bAutoMenuEnable = FALSE;
        frame->SetMenu(&menu);
        app.m_pMainWnd = frame;
        frame->ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        app.m_pMainWnd = nullptr;
        if (frame) {
            frame->SetMenu(nullptr);
            frame->DestroyWindow();
        }
        AfxPumpMessages();
        scope.reset();
    }
    QMenu* FileMenu() const
    {
        return qobject_cast<QMainWindow*>(frame->GetWidget())->menuBar()->actions().at(0)->menu();
    }
    // Opens the frame's File menu as a click on it would, and answers the
    // middle colour of each item's picture as the menu shows it (0 for
    // none), in order; the menu is closed again unless keepOpen.
    std::vector<QRgb> OpenFile(bool keepOpen = false) const
    {
        QMenu* popup = FileMenu();
        popup->popup(QPoint(0, 0));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(popup));
        const QImage shown = popup->grab().toImage();
        const QRgb ground = QColor(GetRValue(GetSysColor(COLOR_MENU)), GetGValue(GetSysColor(COLOR_MENU)),
                                   GetBValue(GetSysColor(COLOR_MENU)))
                                .rgb();
        std::vector<QRgb> colours;
        for (QAction* action : popup->actions()) {
            if (action->isSeparator())
                continue;
            if (!action->property("afx_ownerdraw").toBool()) {
                colours.push_back(0);
                continue;
            }
            // The picture sits in the middle of the item's first 24 pixels.
            const QRect item = popup->actionGeometry(action);
            const QPoint middle(item.left() + 12, item.center().y());
            const QRgb colour = shown.pixel(middle);
            colours.push_back(colour == ground ? 0 : colour);
            // The ground of a picture shows through.
            if (colour != ground) {
                EXPECT_EQ(shown.pixel(middle - QPoint(8, 8)), ground);
            }
        }
        if (!keepOpen)
            popup->close();
        return colours;
    }
};

} // namespace

TEST_F(BmpMenus, APluggedInPlugInGivesTheFramesMenusThePicturesOfTheirCommands)
{
    EXPECT_EQ(OpenFile(), (std::vector<QRgb>{0, 0, 0}));
    SECBmpMenuPlugIn plugIn;
    ASSERT_TRUE(plugIn.GetBmpMgr()->LoadToolBarResource(IDR_PICTURES));
    ASSERT_TRUE(plugIn.PlugInTo(frame));
    EXPECT_EQ(OpenFile(), (std::vector<QRgb>{0xFFFF0000, 0xFF0000FF, 0}));
    {
        OpenFile(true);
        const QString out = QString::fromStdString(vogtesting::gui::ScreenshotPath("toolkit_bitmap_menu").string());
        EXPECT_TRUE(FileMenu()->grab().save(out, "PNG")) << out.toStdString();
        FileMenu()->close();
    }

    // Given the tool bar manager's bitmap manager, the menus show the tool
    // bars' pictures; taken from it again, its own.
    SECToolBarManager manager(frame);
    ASSERT_TRUE(manager.GetBmpMgr()->LoadToolBarResource(IDR_OTHER));
    plugIn.SetBmpMgr(manager.GetBmpMgr());
    EXPECT_EQ(OpenFile()[0], 0xFF00FF00u);
    plugIn.SetBmpMgr(nullptr);
    EXPECT_EQ(OpenFile()[0], 0xFFFF0000u);

    // A plug-in without a manager of its own shows the pictures it is
    // given, and no others: Save has none among the tool bars'.
    plugIn.UnPlug();
    SECBmpMenuPlugIn bare(FALSE);
    EXPECT_EQ(bare.GetBmpMgr(), nullptr);
    bare.SetBmpMgr(manager.GetBmpMgr());
    ASSERT_TRUE(bare.PlugInTo(frame));
    EXPECT_EQ(OpenFile(), (std::vector<QRgb>{0xFF00FF00, 0, 0}));
}

TEST_F(BmpMenus, ThePlugInDrawsTheItemsOnlyWhileThePopUpShowsAndLeavesOthersOwnerDrawnItemsAlone)
{
    constexpr UINT ID_PIC_FOREIGN = 32904;
    constexpr ULONG_PTR kForeignData = 0x1234;
    CMenu* popup = menu.GetSubMenu(0);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->AppendMenu(MF_OWNERDRAW, ID_PIC_FOREIGN, reinterpret_cast<LPCSTR>(kForeignData)));
    frame->RefreshMenuBar();
    SECBmpMenuPlugIn plugIn;
    ASSERT_TRUE(plugIn.GetBmpMgr()->LoadToolBarResource(IDR_PICTURES));
    ASSERT_TRUE(plugIn.PlugInTo(frame));
    auto item = [&](UINT position) {
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_DATA;
        EXPECT_TRUE(popup->GetMenuItemInfo(position, &info, TRUE));
        return info;
    };

    OpenFile(true);
    for (UINT position : {0u, 2u, 3u}) {
        SCOPED_TRACE(position);
        EXPECT_TRUE(item(position).fType & MFT_OWNERDRAW);
        EXPECT_TRUE(plugIn.IsDrawnItem(item(position).dwItemData));
    }
    // The text stays the item's, for whoever reads the menu meanwhile.
    CString text;
    popup->GetMenuString(2, text, MF_BYPOSITION);
    EXPECT_STREQ(text, "&Save");
    EXPECT_EQ(item(4).dwItemData, kForeignData);
    EXPECT_TRUE(plugIn.IsLeftAlone(kForeignData));
    EXPECT_FALSE(plugIn.IsDrawnItem(kForeignData));
    // A mnemonic of an item the plug-in draws runs that item; any other
    // character is the frame's to answer (nothing here).
    const auto menuChar = [&](char ch) {
        return frame->SendMessage(WM_MENUCHAR, MAKEWPARAM(ch, MF_POPUP), reinterpret_cast<LPARAM>(popup->m_hMenu));
    };
    EXPECT_EQ(menuChar('S'), MAKELRESULT(2, MNC_EXECUTE));
    EXPECT_EQ(menuChar('c'), MAKELRESULT(3, MNC_EXECUTE));
    EXPECT_EQ(menuChar('x'), 0);

    // Closed, the menu is as it was: another window may show it.
    FileMenu()->close();
    for (UINT position : {0u, 2u, 3u}) {
        SCOPED_TRACE(position);
        EXPECT_FALSE(item(position).fType & MFT_OWNERDRAW);
        EXPECT_EQ(item(position).dwItemData, 0u);
    }
    EXPECT_TRUE(item(4).fType & MFT_OWNERDRAW);
    EXPECT_EQ(item(4).dwItemData, kForeignData);
    EXPECT_FALSE(plugIn.IsLeftAlone(kForeignData));

    // A plug-in that leaves while its menu shows gives the items back too.
    OpenFile(true);
    EXPECT_TRUE(item(0).fType & MFT_OWNERDRAW);
    plugIn.UnPlug();
    EXPECT_FALSE(item(0).fType & MFT_OWNERDRAW);
    FileMenu()->close();
}

TEST_F(BmpMenus, TheFrameKeepsItsOptionItsPlugInAndItsManager)
{
    EXPECT_FALSE(frame->BmpMenusEnabled());
    frame->EnableBmpMenus(TRUE, TRUE);
    EXPECT_TRUE(frame->BmpMenusEnabled());
    EXPECT_TRUE(frame->SharesToolBarImages());
    frame->EnableBmpMenus(TRUE, FALSE);
    EXPECT_FALSE(frame->SharesToolBarImages());
    // The frame deletes its plug-in when it goes; a plug-in still plugged in
    // has left the window by then.
    frame->m_pBmpMenuPlugIn = new SECBmpMenuPlugIn(TRUE);
    ASSERT_TRUE(frame->m_pBmpMenuPlugIn->PlugInTo(frame));
    SECControlBarManager manager(frame);
    frame->m_pControlBarManager = &manager;
    EXPECT_EQ(manager.GetFrameWnd(), frame);
    // Not as the main window, whose end would end the next test's loops.
    app.m_pMainWnd = nullptr;
    frame->SetMenu(nullptr);
    frame->DestroyWindow();
    frame = nullptr;
}

TEST_F(DockingFrame, TheControlBarManagerKeepsTheFramesBarsInATree)
{
    SECControlBarManager manager(frame);
    SECPersistentTreeNode bars("Bars");
    SECPersistentTreeNode* node = &bars;
    frame->FloatControlBar(&frame->m_output, CPoint(300, 200), CBRS_ALIGN_TOP);
    Settle();
    ASSERT_TRUE(manager.SaveState(*node));
    frame->DockControlBar(&frame->m_output, AFX_IDW_DOCKBAR_BOTTOM);
    Settle();
    ASSERT_TRUE(manager.LoadState(*node));
    Settle();
    EXPECT_TRUE(frame->m_output.IsFloating());
    EXPECT_EQ(Dock(frame->m_output)->pos(), QPoint(300, 200));
    // Nothing to place from an empty node, nothing to do without a frame.
    SECPersistentTreeNode empty("Empty");
    EXPECT_FALSE(manager.LoadState(empty));
    SECControlBarManager alone;
    EXPECT_FALSE(alone.SaveState(*node));
    EXPECT_FALSE(alone.LoadState(*node));
}
