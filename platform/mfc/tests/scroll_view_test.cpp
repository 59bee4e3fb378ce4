// Scroll views: the bars follow the total size against the window's, the
// SB_* codes and the wheel move the view within the total, and drawing is
// offset by the position.
#include <QApplication>
#include <gtest/gtest.h>
#include <mfc/doc.h>
#include <mfc/gdi.h>
#include <mfc/scroll.h>
#include <vogtesting/gui.h>

namespace scroll_view_test {

class CSheetView : public CScrollView {};

// A host window with a 200 x 150 view (bars included) filling it.
struct ScrollView : testing::Test {
    CWnd host;
    CSheetView* view = new CSheetView; // a view deletes itself with its window

    void SetUp() override
    {
        ASSERT_TRUE(host.CreateEx(0, AFX_WND_CLASS, "host", WS_OVERLAPPEDWINDOW, 0, 0, 200, 150, nullptr, nullptr));
        ASSERT_TRUE(view->CreateEx(0, AFX_WND_CLASS, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 200, 150, host, nullptr));
        host.ShowWindow(SW_SHOW);
        QApplication::processEvents();
    }

    CRect Client() const
    {
        CRect client;
        view->GetClientRect(&client);
        return client;
    }
};

} // namespace scroll_view_test

using namespace scroll_view_test;

TEST_F(ScrollView, CodesMoveTheViewWithinItsTotal)
{
    view->SetScrollSizes(MM_TEXT, CSize(1000, 600));
    const CRect client = Client();
    ASSERT_LT(client.Width(), 200) << "a vertical bar takes room";
    ASSERT_LT(client.Height(), 150) << "and a horizontal one";
    SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(::GetScrollInfo(view->m_hWnd, SB_VERT, &info));
    EXPECT_EQ(info.nMax, 599);
    EXPECT_EQ(static_cast<int>(info.nPage), client.Height());
    const int bottom = 600 - client.Height();
    const int right = 1000 - client.Width();
    struct Step {
        UINT message, code;
        CPoint expected;
    };
    // A page is a tenth of the total (60 down, 100 across), a line a tenth
    // of that.
    const Step steps[] = {
        {WM_VSCROLL, SB_LINEDOWN, {0, 6}},
        {WM_VSCROLL, SB_PAGEDOWN, {0, 66}},
        {WM_VSCROLL, SB_LINEUP, {0, 60}},
        {WM_HSCROLL, SB_PAGERIGHT, {100, 60}},
        {WM_VSCROLL, SB_BOTTOM, {100, bottom}},
        {WM_VSCROLL, SB_LINEDOWN, {100, bottom}},
        {WM_HSCROLL, SB_RIGHT, {right, bottom}},
        {WM_VSCROLL, SB_TOP, {right, 0}},
        {WM_HSCROLL, SB_LINELEFT, {right - 10, 0}},
        {WM_HSCROLL, SB_LEFT, {0, 0}},
        {WM_VSCROLL, SB_PAGEUP, {0, 0}},
    };
    for (const Step& step : steps) {
        view->SendMessage(step.message, MAKEWPARAM(step.code, 0), 0);
        EXPECT_EQ(view->GetScrollPosition(), step.expected) << step.message << " " << step.code;
    }
    view->ScrollToPosition(CPoint(250, 40));
    EXPECT_EQ(view->GetDeviceScrollPosition(), CPoint(250, 40));
    CClientDC dc(view);
    view->OnPrepareDC(&dc);
    EXPECT_EQ(dc.GetViewportOrg(), CPoint(-250, -40)) << "drawing is offset by the position";
    view->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
    EXPECT_EQ(view->GetScrollPosition(), CPoint(250, 58)) << "a notch down is three lines";
}

TEST_F(ScrollView, BarsShowOnlyWhileTheTotalIsLarger)
{
    view->SetScrollSizes(MM_TEXT, CSize(100, 80));
    EXPECT_EQ(Client(), CRect(0, 0, 200, 150)) << "no bars for a total that fits";
    view->SetScrollSizes(MM_TEXT, CSize(100, 400));
    EXPECT_EQ(Client().Height(), 150) << "only the vertical bar";
    EXPECT_LT(Client().Width(), 200);
    view->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0);
    EXPECT_GT(view->GetScrollPosition().y, 0);
    // Made large enough, the view needs no bars and shows the total's start.
    view->MoveWindow(0, 0, 400, 500);
    QApplication::processEvents();
    EXPECT_EQ(Client(), CRect(0, 0, 400, 500));
    EXPECT_EQ(view->GetScrollPosition(), CPoint(0, 0));
}

TEST_F(ScrollView, SizesInAMetricModeArePixelsAtTheScreensResolution)
{
    // 25.4 mm by 50.8 mm at 96 pixels an inch, with a 1 mm line.
    view->SetScrollSizes(MM_LOMETRIC, CSize(254, 508), CSize(127, 127), CSize(10, 10));
    int mode = 0;
    SIZE total{}, page{}, line{};
    view->GetDeviceScrollSizes(mode, total, page, line);
    EXPECT_EQ(mode, MM_LOMETRIC);
    EXPECT_EQ(CSize(total), CSize(96, 192));
    EXPECT_EQ(CSize(page), CSize(48, 48));
    EXPECT_EQ(CSize(line), CSize(4, 4));
    EXPECT_EQ(view->GetTotalSize(), CSize(254, 508));
}

TEST(FormView, AFormIsAScrollViewOfNoSize)
{
    CFormView form(0);
    EXPECT_TRUE(form.IsKindOf(RUNTIME_CLASS(CScrollView)));
    form.SetScrollSizes(MM_TEXT, CSize(0, 0));
    EXPECT_EQ(form.GetTotalSize(), CSize(0, 0));
}
