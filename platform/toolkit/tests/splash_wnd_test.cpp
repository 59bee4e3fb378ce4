// The splash window: shown at once without holding the caller up, closed by
// its own timer, and skipped when its bitmap cannot be loaded.
#include "window_test_frame.h"

#include <toolkit/splash_wnd.h>

#include <mfc/resource.h>
#include <vogtesting/gui.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <chrono>
#include <gtest/gtest.h>

namespace {

constexpr UINT IDB_SPLASH = 255;
constexpr UINT IDB_BROKEN = 30601;
constexpr UINT IDB_MISSING = 30602;

// A 240 x 120 picture: a blue field with a yellow band along its top.
QImage Picture()
{
    QImage image(240, 120, QImage::Format_RGB32);
    image.fill(QColor(20, 40, 160));
    QPainter painter(&image);
    painter.fillRect(0, 0, 240, 30, QColor(240, 200, 0));
    return image;
}

const bool registered = [] {
    AfxRegisterBitmap(IDB_SPLASH, vogtesting::gui::PngBytes(Picture()));
    std::vector<unsigned char> broken = vogtesting::gui::PngBytes(Picture());
    broken.resize(broken.size() / 3);
    AfxRegisterBitmap(IDB_BROKEN, broken);
    return true;
}();

int VisibleSplashes()
{
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && (widget->windowFlags() & Qt::SplashScreen) == Qt::SplashScreen)
            ++count;
    return count;
}

} // namespace

TEST(SplashWnd, ShowsItsBitmapAtOnceAndClosesItselfAfterItsTime)
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    // What start-up passes: bitmap 255 for 2000 ms.
    SECSplashWnd* splash = SECSplashWnd::ShowSplash(IDB_SPLASH, 2000);
    ASSERT_NE(splash, nullptr);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(2000)) << "the caller waited for the splash";
    const HWND hwnd = splash->m_hWnd;
    ASSERT_TRUE(::IsWindow(hwnd));
    QWidget* widget = splash->GetWidget();
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(widget->isWindow());
    EXPECT_TRUE(widget->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(widget->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(widget->size(), QSize(240, 120));
    EXPECT_EQ(VisibleSplashes(), 1);

    const QImage shown = widget->grab().toImage();
    vogtesting::gui::WriteScreenshot(*splash, "toolkit_splash");
    EXPECT_EQ(shown.pixelColor(120, 10), QColor(240, 200, 0));
    EXPECT_EQ(shown.pixelColor(120, 90), QColor(20, 40, 160));

    // The object deletes itself with its window.
    ASSERT_TRUE(vogtesting::gui::ProcessUntil([&] { return !::IsWindow(hwnd); }, std::chrono::seconds(10)));
    // Timers fall due on the millisecond tick, which the start may have
    // been just short of: the splash may close up to a tick early.
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(1999)) << "the splash closed before its time";
    EXPECT_EQ(VisibleSplashes(), 0);
}

TEST(SplashWnd, AWindowOfItsOwnLivesUntilItsTimeOrItsOwnerEndsIt)
{
    SECSplashWnd splash(IDB_SPLASH, 60000);
    ASSERT_TRUE(splash.Create());
    EXPECT_EQ(splash.GetBitmapId(), IDB_SPLASH);
    EXPECT_EQ(splash.GetDisplayTime(), 60000u);
    EXPECT_FALSE(splash.Create()) << "one window per object";
    const HWND hwnd = splash.m_hWnd;
    EXPECT_TRUE(splash.DestroyWindow());
    EXPECT_FALSE(::IsWindow(hwnd));
    EXPECT_EQ(splash.m_hWnd, nullptr);
}

TEST(SplashWnd, ABitmapThatCannotBeLoadedSkipsTheSplash)
{
    for (UINT id : {IDB_MISSING, IDB_BROKEN}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(SECSplashWnd::ShowSplash(id, 2000), nullptr);
        SECSplashWnd own(id, 2000);
        EXPECT_FALSE(own.Create());
        EXPECT_EQ(own.m_hWnd, nullptr);
        EXPECT_EQ(VisibleSplashes(), 0);
    }
}

using SplashOverFrame = window_test::WindowFrame;

TEST_F(SplashOverFrame, ClosesItselfWhileTheFrameGoesOn)
{
    SECSplashWnd* splash = SECSplashWnd::ShowSplash(IDB_SPLASH, 300, frame);
    ASSERT_NE(splash, nullptr);
    const HWND hwnd = splash->m_hWnd;
    QWidget* widget = splash->GetWidget();
    EXPECT_TRUE(widget->isWindow());
    EXPECT_LE((widget->geometry().center() - frame->GetWidget()->frameGeometry().center()).manhattanLength(), 2)
        << "centred on the frame";
    // The frame is the user's meanwhile.
    frame->FormatStatusBar(window_test::ID_INDICATOR_USER, "TRADER01");
    EXPECT_STREQ(frame->m_status.GetPaneText(frame->m_status.CommandToIndex(window_test::ID_INDICATOR_USER)),
                 "TRADER01");
    EXPECT_TRUE(::IsWindow(hwnd));
    ASSERT_TRUE(vogtesting::gui::ProcessUntil([&] { return !::IsWindow(hwnd); }, std::chrono::seconds(10)));
    EXPECT_TRUE(::IsWindow(frame->m_hWnd));
    EXPECT_EQ(VisibleSplashes(), 0);
}
