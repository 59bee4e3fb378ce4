// Bars docked, floated, redocked, hidden and shown on the toolkit's frame,
// and a plain core frame docking and floating a bar through the same calls.
#include "dock_test_frame.h"

#include <vogtesting/gui.h>

#include <QCoreApplication>
#include <QDockWidget>
#include <QMainWindow>
#include <QPixmap>
#include <gtest/gtest.h>

using namespace dock_test;

// Checks that control bars docked, floated, hidden and shown through the frame's calls end up
// where Qt really puts them. A test calls the frame or the bar, then compares the bar's own style
// bits and flags with the QDockWidget that Dock finds for it. Sizes and positions of moved bars
// are read after the event loop has run, since Qt lays dock widgets out late. The fixture supplies
// frame and window with three bars already docked; the last test builds its own application and
// core frame instead.
TEST_F(DockingFrame, BarsDockAtTheirDockBarsAtTheRequestedExtent)
{
    struct Case {
        SECControlBar* bar;
        Qt::DockWidgetArea area;
        DWORD align;
        UINT id;
    };
    for (const Case& c : {Case{&frame->m_navigate, Qt::LeftDockWidgetArea, CBRS_ALIGN_LEFT, 100},
                          Case{&frame->m_output, Qt::BottomDockWidgetArea, CBRS_ALIGN_BOTTOM, 101},
                          Case{&frame->m_ticker, Qt::TopDockWidgetArea, CBRS_ALIGN_TOP, 102}}) {
        SCOPED_TRACE(c.id);
        QDockWidget* dock = Dock(*c.bar);
        ASSERT_NE(dock, nullptr);
        EXPECT_EQ(c.bar->GetDlgCtrlID(), static_cast<int>(c.id));
        EXPECT_EQ(frame->GetControlBar(c.id), c.bar);
        EXPECT_EQ(window->dockWidgetArea(dock), c.area);
        EXPECT_FALSE(dock->isFloating());
        // CBRS_FLOATING is in the mask as well, so equality with the bare alignment also proves
        // that the floating bit is clear.
        EXPECT_EQ(c.bar->GetBarStyle() & (CBRS_ALIGN_ANY | CBRS_FLOATING), c.align);
    }
    // The requested extent counts across the dock side: the width for a bar at the left, the
    // height for one at the top or bottom.
    EXPECT_EQ(Dock(frame->m_navigate)->width(), 150);
    EXPECT_EQ(Dock(frame->m_output)->height(), 150);
    // The ticker starts hidden, so it is shown and laid out before its height is read, then hidden
    // again for the visibility check below.
    frame->ShowControlBar(&frame->m_ticker, TRUE, FALSE);
    Settle();
    EXPECT_EQ(Dock(frame->m_ticker)->height(), 150);
    frame->ShowControlBar(&frame->m_ticker, FALSE, FALSE);
    EXPECT_TRUE(Dock(frame->m_navigate)->isVisible());
    // The ticker was made without WS_VISIBLE: docked, but not shown.
    EXPECT_FALSE(Dock(frame->m_ticker)->isVisible());
    EXPECT_EQ(Dock(frame->m_navigate)->windowTitle(), "Navigate");
    // A free id is searched upwards from the one asked for: 100, 101 and 102 are taken by the
    // bars, so 100 gives 103, while 200 is free and comes back as it is.
    EXPECT_EQ(SECFreeControlBarID(frame, 100), 103u);
    EXPECT_EQ(SECFreeControlBarID(frame, 200), 200u);
}

TEST_F(DockingFrame, ABarDocksOnlyAtASideBothItAndTheFrameAllow)
{
    // The left side is not among the bar's allowed areas, so the call must leave it docked at the
    // top rather than move or float it.
    frame->DockControlBar(&frame->m_ticker, AFX_IDW_DOCKBAR_LEFT);
    EXPECT_EQ(window->dockWidgetArea(Dock(frame->m_ticker)), Qt::TopDockWidgetArea);
    frame->DockControlBar(&frame->m_ticker, AFX_IDW_DOCKBAR_BOTTOM);
    EXPECT_EQ(window->dockWidgetArea(Dock(frame->m_ticker)), Qt::BottomDockWidgetArea);
    EXPECT_EQ(frame->m_ticker.GetBarStyle() & CBRS_ALIGN_ANY, CBRS_ALIGN_BOTTOM);
    EXPECT_EQ(Dock(frame->m_ticker)->allowedAreas(), Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea);
}

TEST_F(DockingFrame, AFloatedBarSitsAtItsPointAndDocksAgain)
{
    // Output was docked at the bottom, so the top alignment found later can only come from this
    // call.
    frame->FloatControlBar(&frame->m_output, CPoint(320, 210), CBRS_ALIGN_TOP);
    Settle();
    QDockWidget* dock = Dock(frame->m_output);
    EXPECT_TRUE(dock->isFloating());
    EXPECT_EQ(dock->pos(), QPoint(320, 210));
    EXPECT_TRUE(frame->m_output.IsFloating());
    EXPECT_EQ(frame->m_output.GetBarStyle() & CBRS_ALIGN_ANY, CBRS_ALIGN_TOP);

    // Its own alignment is where it docks when no dock bar is named.
    frame->DockControlBar(&frame->m_output);
    Settle();
    EXPECT_FALSE(dock->isFloating());
    EXPECT_FALSE(frame->m_output.IsFloating());
    EXPECT_EQ(window->dockWidgetArea(dock), Qt::TopDockWidgetArea);
    frame->DockControlBar(&frame->m_output, AFX_IDW_DOCKBAR_BOTTOM);
    EXPECT_EQ(window->dockWidgetArea(dock), Qt::BottomDockWidgetArea);
}

TEST_F(DockingFrame, ADelayedShowWaitsForTheNextLayout)
{
    SECControlBar& bar = frame->m_navigate;
    frame->ShowControlBar(&bar, FALSE, TRUE);
    // Until the next layout the two answers differ: IsWindowVisible tells what is on screen,
    // IsVisible what was asked for.
    EXPECT_TRUE(bar.IsWindowVisible());
    EXPECT_FALSE(bar.IsVisible());
    // The idle pass lays the frame out.
    frame->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    EXPECT_FALSE(bar.IsWindowVisible());
    EXPECT_FALSE(Dock(bar)->isVisible());

    frame->ShowControlBar(&bar, TRUE, TRUE);
    EXPECT_FALSE(bar.IsWindowVisible());
    EXPECT_TRUE(bar.IsVisible());
    frame->RecalcLayout();
    EXPECT_TRUE(bar.IsWindowVisible());

    frame->ShowControlBar(&bar, FALSE, FALSE);
    EXPECT_FALSE(bar.IsWindowVisible());
}

TEST_F(DockingFrame, TheExtendedStyleChoosesTitleBarAndButtons)
{
    struct Case {
        DWORD exStyle;
        QDockWidget::DockWidgetFeatures features;
        bool titleBar;
    };
    const QDockWidget::DockWidgetFeatures all =
        QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetFloatable | QDockWidget::DockWidgetMovable;
    // The first two styles differ in the bit 0x40 alone, and the closable feature comes and goes
    // with it. The same live bar takes all four styles in turn, so a later style must also undo
    // what an earlier one set.
    for (const Case& c :
         {Case{0x0F50, all, true}, Case{0xF10, QDockWidget::DockWidgetFloatable | QDockWidget::DockWidgetMovable, true},
          Case{CBRS_EX_CLOSEBUTTON, QDockWidget::DockWidgetClosable, false},
          Case{0, QDockWidget::NoDockWidgetFeatures, false}}) {
        SCOPED_TRACE(c.exStyle);
        frame->m_output.SetExBarStyle(c.exStyle);
        EXPECT_EQ(frame->m_output.GetExBarStyle(), c.exStyle);
        EXPECT_EQ(Dock(frame->m_output)->features(), c.features);
        // Qt returns null here while a dock widget uses its built-in title bar, so a bar without
        // one must have a widget of its own in that place.
        EXPECT_EQ(Dock(frame->m_output)->titleBarWidget() == nullptr, c.titleBar);
    }
}

TEST_F(DockingFrame, Screenshot)
{
    frame->ShowControlBar(&frame->m_ticker, TRUE, FALSE);
    frame->FloatControlBar(&frame->m_output, CPoint(420, 260), CBRS_ALIGN_TOP);
    Dock(frame->m_output)->resize(300, 160);
    Settle();
    // A floated bar is a top-level window, which a grab of the main window alone would lack.
    QPixmap shot = ShownWithFloatingBars(*window, {&frame->m_output});
    const QString out = QString::fromStdString(vogtesting::gui::ScreenshotPath("toolkit_docking_frame").string());
    EXPECT_TRUE(shot.save(out, "PNG")) << out.toStdString();
}

TEST(CoreFrameDocking, APlainFrameDocksAndFloatsThroughTheSameCalls)
{
    CWinApp app("CoreDocking");
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Core"));
    frame->EnableDocking(CBRS_ALIGN_ANY);
    SECControlBar bar;
    ASSERT_TRUE(bar.Create(frame, "Bar", WS_CHILD | WS_VISIBLE | CBRS_RIGHT, CBRS_EX_GRIPPER, 7));
    bar.EnableDocking(CBRS_ALIGN_ANY);
    auto* window = qobject_cast<QMainWindow*>(frame->GetWidget());
    ASSERT_NE(window, nullptr);
    // No DockControlBar call has been made yet: EnableDocking alone docks the bar, at the side its
    // CBRS_RIGHT style names.
    EXPECT_EQ(window->dockWidgetArea(Dock(bar)), Qt::RightDockWidgetArea);

    // For a bottom dock bar just the height of the rectangle matters, here 90 - 0 = 90; the zero
    // width is ignored.
    CRect across(0, 0, 0, 90);
    frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_BOTTOM, &across);
    frame->ShowWindow(SW_SHOW);
    QCoreApplication::processEvents();
    EXPECT_EQ(window->dockWidgetArea(Dock(bar)), Qt::BottomDockWidgetArea);
    EXPECT_EQ(Dock(bar)->height(), 90);

    frame->FloatControlBar(&bar, CPoint(50, 60), CBRS_ALIGN_LEFT);
    QCoreApplication::processEvents();
    EXPECT_TRUE(Dock(bar)->isFloating());
    EXPECT_EQ(Dock(bar)->pos(), QPoint(50, 60));
    // With no dock bar named, the left alignment given to FloatControlBar decides the side.
    frame->DockControlBar(&bar);
    EXPECT_EQ(window->dockWidgetArea(Dock(bar)), Qt::LeftDockWidgetArea);
    frame->DestroyWindow();
    AfxPumpMessages();
}
