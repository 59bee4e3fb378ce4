#include <QImage>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <mfc/gdi.h>
#include <mfc/scroll.h>
#include <vector>
#include <vogtesting/gui.h>

// Rectangles print as numbers in failures (defined with the GDI tests).
void PrintTo(const CRect& r, std::ostream* os);

namespace window_dc_test {

constexpr COLORREF paper = RGB(255, 255, 255);
constexpr COLORREF flash = RGB(255, 0, 0);
constexpr QRgb paperPixel = 0xFFFFFFFF;
constexpr QRgb flashPixel = 0xFFFF0000;

// A window that paints itself white and remembers what each WM_PAINT was
// asked to paint.
class CPaper : public CWnd {
public:
    std::vector<CRect> painted;
    void OnPaint()
    {
        CPaintDC dc(this);
        painted.push_back(dc.m_ps.rcPaint);
        CRect client;
        GetClientRect(&client);
        dc.FillSolidRect(&client, paper);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CPaper, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

class WindowDrawing : public ::testing::Test {
protected:
    void SetUp() override { Make(paper_, nullptr, WS_OVERLAPPED | WS_VISIBLE, 200, 100); }
    void TearDown() override
    {
        if (paper_.m_hWnd)
            paper_.DestroyWindow();
    }
    static void Make(CPaper& window, CWnd* parent, DWORD style, int width, int height)
    {
        ASSERT_TRUE(window.CreateEx(0, AFX_WND_CLASS, "paper", style, 0, 0, width, height,
                                    parent ? parent->m_hWnd : nullptr, nullptr));
        window.MoveWindow(0, 0, width, height);
        if (style & WS_VISIBLE)
            WaitUntilShown(window);
    }
    // The screen has the window's pixels once the platform shows it.
    static void WaitUntilShown(CPaper& window)
    {
        QWindow* shown = window.GetWidget()->window()->windowHandle();
        ASSERT_TRUE(vogtesting::gui::ProcessUntil([&] { return shown && shown->isExposed(); }));
        window.UpdateWindow();
        window.painted.clear();
    }
    QRgb Shown(int x, int y) { return vogtesting::gui::ShownPixels(paper_).pixel(x, y); }
    CPaper paper_;
};

} // namespace window_dc_test

using window_dc_test::flash;
using window_dc_test::flashPixel;
using window_dc_test::paper;
using window_dc_test::paperPixel;
using window_dc_test::WindowDrawing;

// What a client DC draws is on the screen when the DC goes, and stays there
// through paints of other parts until the window paints that part again.
TEST_F(WindowDrawing, AClientDCDrawsOnTheScreenUntilTheWindowPaintsThere)
{
    ASSERT_EQ(Shown(20, 20), paperPixel);
    {
        CClientDC dc(&paper_);
        dc.FillSolidRect(10, 10, 40, 30, flash);
        // Nothing shows before the DC is done with.
        EXPECT_EQ(Shown(20, 20), paperPixel);
    }
    EXPECT_EQ(Shown(20, 20), flashPixel);
    EXPECT_EQ(Shown(49, 39), flashPixel);
    EXPECT_EQ(Shown(50, 40), paperPixel);
    vogtesting::gui::WriteShownScreenshot(paper_, "mfc_client_dc_drawing");

    CRect elsewhere(100, 0, 200, 100);
    paper_.InvalidateRect(&elsewhere);
    paper_.UpdateWindow();
    ASSERT_EQ(paper_.painted, std::vector<CRect>{elsewhere});
    EXPECT_EQ(Shown(20, 20), flashPixel);

    CRect over(0, 0, 30, 100);
    paper_.InvalidateRect(&over);
    paper_.UpdateWindow();
    EXPECT_EQ(Shown(20, 20), paperPixel);
    EXPECT_EQ(Shown(40, 20), flashPixel);
}

// Raster operations on a window's DC combine with what the screen shows:
// inverting twice gives the window back.
TEST_F(WindowDrawing, RasterOperationsCombineWithTheWindowsPixels)
{
    CDC* dc = paper_.GetDC();
    ASSERT_NE(dc, nullptr);
    dc->PatBlt(0, 0, 50, 50, DSTINVERT);
    CRect focus(60, 10, 90, 40);
    dc->DrawFocusRect(&focus);
    EXPECT_EQ(paper_.ReleaseDC(dc), 1);
    EXPECT_EQ(Shown(10, 10), 0xFF000000);
    EXPECT_EQ(Shown(60, 10), 0xFF000000);
    EXPECT_EQ(Shown(61, 10), paperPixel);

    dc = paper_.GetDC();
    dc->PatBlt(0, 0, 50, 50, DSTINVERT);
    dc->DrawFocusRect(&focus);
    EXPECT_EQ(paper_.ReleaseDC(dc), 1);
    EXPECT_EQ(Shown(10, 10), paperPixel);
    EXPECT_EQ(Shown(60, 10), paperPixel);
}

// A client DC stays inside the client area (not over the window's scroll
// bar), even with its clip taken off; a window DC covers the whole window.
TEST_F(WindowDrawing, TheClientDCKeepsToTheClientAreaAndTheWindowDCToTheWindow)
{
    SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE, 0, 99, 10, 0, 0};
    paper_.SetScrollInfo(SB_VERT, &info);
    CRect client;
    paper_.GetClientRect(&client);
    ASSERT_LT(client.right, 200);
    {
        CClientDC dc(&paper_);
        CRect box;
        EXPECT_EQ(dc.GetClipBox(&box), SIMPLEREGION);
        EXPECT_EQ(box, client);
        dc.IntersectClipRect(0, 0, 500, 500);
        dc.SelectClipRgn(nullptr);
        dc.FillSolidRect(0, 0, 200, 100, flash);
    }
    EXPECT_EQ(Shown(client.right - 1, 50), flashPixel);
    EXPECT_NE(Shown(client.right + 2, 50), flashPixel);
    {
        CWindowDC dc(&paper_);
        CRect box;
        dc.GetClipBox(&box);
        EXPECT_EQ(box, CRect(0, 0, 200, 100));
        dc.FillSolidRect(195, 95, 5, 5, flash);
    }
    EXPECT_EQ(Shown(197, 97), flashPixel);
}

// GetDC's DCs go back only to the window they came from, once; the screen's
// DC measures and draws nowhere; a hidden window shows nothing drawn on it,
// and a window destroyed with a DC out takes it back.
TEST_F(WindowDrawing, DCsGoBackOnceToTheirOwnWindow)
{
    window_dc_test::CPaper other;
    Make(other, nullptr, WS_OVERLAPPED, 80, 60);
    HDC dc = GetDC(paper_.m_hWnd);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(ReleaseDC(other.m_hWnd, dc), 0);
    EXPECT_EQ(ReleaseDC(paper_.m_hWnd, dc), 1);
    EXPECT_EQ(ReleaseDC(paper_.m_hWnd, dc), 0);

    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    CDC* screenDC = CDC::FromHandle(screen);
    CRect box;
    screenDC->GetClipBox(&box);
    EXPECT_EQ(box.Width(), screenDC->GetDeviceCaps(HORZRES));
    EXPECT_GT(screenDC->GetTextExtent("Bid").cx, 0);
    screenDC->FillSolidRect(0, 0, 10, 10, flash);
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);

    CDC* hidden = other.GetDC();
    hidden->FillSolidRect(0, 0, 10, 10, flash);
    EXPECT_EQ(other.ReleaseDC(hidden), 1);
    other.ShowWindow(SW_SHOW);
    WaitUntilShown(other);
    EXPECT_EQ(vogtesting::gui::ShownPixels(other).pixel(5, 5), paperPixel);

    HDC left = GetDC(other.m_hWnd);
    HWND gone = other.m_hWnd;
    other.DestroyWindow();
    EXPECT_EQ(ReleaseDC(gone, left), 0);
    EXPECT_EQ(GetDC(gone), nullptr);
}

// The update region: what a handler invalidates is painted after it, and
// what it validates again is not; UpdateWindow and RDW_UPDATENOW paint now.
TEST_F(WindowDrawing, ValidatedPartsAreNotPainted)
{
    CRect left(0, 0, 50, 100), right(150, 0, 200, 100);
    paper_.InvalidateRect(&left);
    paper_.InvalidateRect(&right);
    paper_.ValidateRect(&left);
    EXPECT_TRUE(paper_.painted.empty());
    paper_.UpdateWindow();
    EXPECT_EQ(paper_.painted, std::vector<CRect>{right});

    paper_.painted.clear();
    paper_.Invalidate();
    paper_.ValidateRect(nullptr);
    paper_.UpdateWindow();
    EXPECT_TRUE(paper_.painted.empty());

    paper_.Invalidate();
    EXPECT_TRUE(vogtesting::gui::ProcessUntil([&] { return !paper_.painted.empty(); }));
    EXPECT_EQ(paper_.painted, std::vector<CRect>{CRect(0, 0, 200, 100)});

    paper_.painted.clear();
    paper_.RedrawWindow(&left);
    EXPECT_EQ(paper_.painted, std::vector<CRect>{left});
    paper_.painted.clear();
    paper_.InvalidateRect(&right);
    paper_.RedrawWindow(nullptr, nullptr, RDW_VALIDATE | RDW_UPDATENOW);
    EXPECT_TRUE(paper_.painted.empty());
}

// RDW_ALLCHILDREN takes back the children's waiting parts too.
TEST_F(WindowDrawing, RedrawWindowValidatesChildrenWithAllChildren)
{
    window_dc_test::CPaper child;
    Make(child, &paper_, WS_CHILD | WS_VISIBLE, 50, 50);
    child.Invalidate();
    paper_.RedrawWindow(nullptr, nullptr, RDW_VALIDATE);
    child.UpdateWindow();
    EXPECT_EQ(child.painted.size(), 1u);
    child.painted.clear();
    child.Invalidate();
    paper_.RedrawWindow(nullptr, nullptr, RDW_VALIDATE | RDW_ALLCHILDREN);
    child.UpdateWindow();
    EXPECT_TRUE(child.painted.empty());
}
