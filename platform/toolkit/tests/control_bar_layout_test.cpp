// The hooks through which a derived bar shapes its layout: its extent
// docked, its size floating, where it is, and whether the user may float or
// hide it.
#include "dock_test_frame.h"

#include <QDockWidget>
#include <QMainWindow>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace dock_test;

namespace {

constexpr UINT ID_HOOKBAR = 110;

// A strip of a fixed height, as a ticker is: its extent across the side is
// its own child's height and its borders, whatever the frame asks for.
class CStripBar : public SECControlBar {
public:
    std::vector<std::string> m_told;
    int m_stripHeight = 0;
    CSize m_floating{0, 0};
    BOOL m_mayFloat = TRUE;
    BOOL m_mayHide = TRUE;

    CSize CalcFixedLayout(BOOL stretch, BOOL horz) override
    {
        CSize size = SECControlBar::CalcFixedLayout(stretch, horz);
        if (m_stripHeight > 0 && horz)
            size.cy = m_stripHeight + GetBorders().top + GetBorders().bottom;
        return size;
    }
    CSize CalcFloatingLayout() override { return m_floating.cx > 0 ? m_floating : SECControlBar::CalcFloatingLayout(); }
    void OnBarDock(UINT dockBarId) override { m_told.push_back("dock " + std::to_string(dockBarId)); }
    void OnBarFloat() override { m_told.push_back("float"); }
    BOOL QueryFloat() override { return m_mayFloat; }
    BOOL QueryHide() override { return m_mayHide; }
};

struct BarLayout : DockingFrame {
    CStripBar bar;
    void Make(DWORD exStyle = 0x0F50)
    {
        ASSERT_TRUE(bar.Create(frame, "Strip", WS_CHILD | WS_VISIBLE | CBRS_TOP, exStyle, ID_HOOKBAR));
        bar.EnableDocking(CBRS_ALIGN_ANY);
    }
    void TearDown() override
    {
        bar.DestroyWindow();
        DockingFrame::TearDown();
    }
};

} // namespace

TEST_F(BarLayout, TheSizeChainEndsInTheFixedLayout)
{
    Make();
    SECControlBar& plain = frame->m_output;
    // Undisturbed, each hook answers what the one below it does: the
    // present size with the extent the frame docked the bar with.
    const CSize fixed = plain.CalcFixedLayout(FALSE, TRUE);
    EXPECT_EQ(fixed.cy, 150);
    EXPECT_EQ(plain.CalcDynamicLayout(-1, LM_HORZ), fixed);
    EXPECT_EQ(plain.CalcFloatingLayout(), fixed);
    EXPECT_EQ(plain.CalcFixedLayout(FALSE, FALSE).cx, 150);

    // A strip 40 high with borders of 3 docks 46 high though 150 is asked.
    bar.m_stripHeight = 40;
    bar.SetBorders(0, 3, 0, 3);
    frame->DockControlBarEx(&bar, AFX_IDW_DOCKBAR_TOP, 0, 0, 1.0f, 150);
    Settle();
    EXPECT_EQ(Dock(bar)->height(), 46);
    CRect inside(0, 0, 200, 46);
    bar.CalcInsideRect(inside, TRUE);
    EXPECT_EQ(inside, CRect(0, 3, 200, 43));
    CRect tiny(0, 0, 4, 4);
    bar.SetBorders(3, 3, 3, 3);
    bar.CalcInsideRect(tiny, TRUE);
    EXPECT_EQ(tiny.Width(), 0);
    EXPECT_EQ(tiny.Height(), 0);

    // Floating, the bar takes the size its floating layout answers.
    bar.m_floating = CSize(321, 123);
    frame->FloatControlBar(&bar, CPoint(200, 150), CBRS_ALIGN_TOP);
    Settle();
    EXPECT_TRUE(Dock(bar)->isFloating());
    EXPECT_EQ(Dock(bar)->size(), QSize(321, 123));
    EXPECT_EQ(Dock(bar)->pos(), QPoint(200, 150));
}

TEST_F(BarLayout, TheBarIsToldWhereItGoes)
{
    Make();
    Settle();
    bar.m_told.clear();
    const std::string left = "dock " + std::to_string(AFX_IDW_DOCKBAR_LEFT);
    const std::string bottom = "dock " + std::to_string(AFX_IDW_DOCKBAR_BOTTOM);
    frame->DockControlBarEx(&bar, AFX_IDW_DOCKBAR_LEFT, 0, 1, 1.0f, 120);
    frame->FloatControlBar(&bar, CPoint(100, 100), CBRS_ALIGN_LEFT);
    EXPECT_EQ(bar.m_told, (std::vector<std::string>{left, "float"}));
    frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_BOTTOM);
    Settle();
    ASSERT_FALSE(bar.m_told.empty());
    EXPECT_EQ(bar.m_told.back(), bottom);
    // Each change is told once; the same side again is no change.
    for (size_t i = 1; i < bar.m_told.size(); ++i)
        EXPECT_NE(bar.m_told[i], bar.m_told[i - 1]);
    const size_t told = bar.m_told.size();
    frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_BOTTOM);
    Settle();
    EXPECT_EQ(bar.m_told.size(), told);
}

TEST_F(BarLayout, TheBarDecidesWhetherItMayFloatAndHide)
{
    struct Case {
        BOOL mayFloat;
        BOOL mayHide;
    };
    for (const Case& c : {Case{TRUE, TRUE}, Case{FALSE, FALSE}, Case{TRUE, FALSE}}) {
        SCOPED_TRACE(testing::Message() << c.mayFloat << c.mayHide);
        bar.m_mayFloat = c.mayFloat;
        bar.m_mayHide = c.mayHide;
        Make();
        frame->DockControlBarEx(&bar, AFX_IDW_DOCKBAR_RIGHT, 0, 0, 1.0f, 100);
        frame->ShowControlBar(&bar, TRUE, FALSE);
        Settle();
        QDockWidget* dock = Dock(bar);
        EXPECT_EQ(dock->features().testFlag(QDockWidget::DockWidgetFloatable), c.mayFloat != FALSE);
        // The close button of the docked bar, then of the floating one.
        dock->close();
        Settle();
        EXPECT_EQ(bar.IsWindowVisible(), !c.mayHide);
        frame->ShowControlBar(&bar, TRUE, FALSE);
        frame->FloatControlBar(&bar, CPoint(120, 90), CBRS_ALIGN_RIGHT);
        Settle();
        ASSERT_TRUE(dock->isWindow());
        dock->close();
        Settle();
        // The bar is hidden, never destroyed, by its close button.
        ASSERT_NE(bar.m_hWnd, nullptr);
        EXPECT_EQ(bar.IsWindowVisible(), !c.mayHide);
        bar.DestroyWindow();
    }
}
