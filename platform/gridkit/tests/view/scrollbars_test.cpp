// The modes of a grid's scroll bars: none, its own shown while there is
// something to scroll to, or the bar of a parent that shares it, along
// which two grids side by side scroll together.
#include <vogtesting/gui.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <gridkit/view/gridwnd.h>
#include <gridkit/view/gxinit.h>
#include <gtest/gtest.h>
#include <mfc/scroll.h>

namespace scrollbars_test {

// A parent that shares one vertical bar with the grids it holds, as the
// panes of a splitter share theirs; what the bar tells it goes on to its
// first pane.
class CSharingParent : public CWnd {
public:
    CScrollBar bar;
    CWnd* firstPane = nullptr;
    CScrollBar* GetScrollBarCtrl(int which) const override
    {
        return which == SB_VERT ? const_cast<CScrollBar*>(&bar) : nullptr;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_VSCROLL && reinterpret_cast<HWND>(lParam) == bar.m_hWnd && firstPane)
            return firstPane->SendMessage(message, wParam, lParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class ScrollBars : public ::testing::Test {
protected:
    void SetUp() override
    {
        GXInit();
        ASSERT_TRUE(
            parent.CreateEx(0, AFX_WND_CLASS, "panes", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 640, 300, nullptr, nullptr));
        ASSERT_TRUE(parent.bar.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, CRect(620, 0, 640, 300), &parent, 900));
        ASSERT_TRUE(left.Create(WS_VISIBLE, CRect(0, 0, 300, 300), &parent, 901));
        ASSERT_TRUE(right.Create(WS_VISIBLE, CRect(310, 0, 610, 300), &parent, 902));
        parent.firstPane = &left;
        for (CGXGridWnd* grid : {&left, &right}) {
            grid->Initialize();
            grid->SetRowCount(200);
            grid->SetColCount(12);
        }
        QApplication::processEvents();
    }
    void TearDown() override { parent.DestroyWindow(); }

    static QAbstractScrollArea* Area(CGXGridWnd& grid) { return qobject_cast<QAbstractScrollArea*>(grid.GetWidget()); }
    static bool OwnBarShows(CGXGridWnd& grid, int which)
    {
        QApplication::processEvents();
        QScrollBar* bar = which == SB_VERT ? Area(grid)->verticalScrollBar() : Area(grid)->horizontalScrollBar();
        return bar->isVisible();
    }

    CSharingParent parent;
    CGXGridWnd left;
    CGXGridWnd right;
};

TEST_F(ScrollBars, NoBarOrAnOwnBarWhileThereIsSomethingToScrollTo)
{
    EXPECT_EQ(left.GetScrollBarMode(SB_VERT), GX_SB_OWN) << "the kit's grid has bars of its own";
    EXPECT_EQ(left.GetSharedScrollbarParentWnd(), &parent);
    EXPECT_TRUE(OwnBarShows(left, SB_VERT));
    EXPECT_TRUE(OwnBarShows(left, SB_HORZ));
    left.SetRowCount(3);
    EXPECT_FALSE(OwnBarShows(left, SB_VERT)) << "three rows need no bar";
    EXPECT_EQ(left.GetSharedScrollBarCtrl(SB_VERT), nullptr) << "an own bar is not the parent's";

    left.SetRowCount(200);
    left.SetScrollBarMode(SB_BOTH, GX_SB_NONE);
    EXPECT_FALSE(OwnBarShows(left, SB_VERT));
    EXPECT_FALSE(OwnBarShows(left, SB_HORZ));
    left.SetCurrentCell(1, 1);
    QTest::keyClick(left.GetWidget(), Qt::Key_PageDown);
    QTest::keyClick(left.GetWidget(), Qt::Key_PageDown);
    EXPECT_GT(left.GetTopRow(), 1u) << "without bars the grid still scrolls by its keys";
}

TEST_F(ScrollBars, GridsSharingTheirParentsBarScrollTogether)
{
    left.SetScrollBarMode(SB_VERT, GX_SB_SHAREDPARENT);
    right.SetScrollBarMode(SB_VERT, GX_SB_SHAREDPARENT);
    EXPECT_EQ(left.GetScrollBarCtrl(SB_VERT), &parent.bar);
    EXPECT_EQ(left.GetScrollBarCtrl(SB_HORZ), nullptr) << "the horizontal bar stays the grid's own";
    EXPECT_FALSE(OwnBarShows(left, SB_VERT)) << "the parent's bar stands for the grid's own";
    EXPECT_TRUE(OwnBarShows(left, SB_HORZ));
    SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(parent.bar.GetScrollInfo(&info));
    EXPECT_EQ(info.nMax, 199) << "the shared bar spans the grid's rows";

    // The user moves the shared bar: both panes follow.
    auto* bar = qobject_cast<QScrollBar*>(parent.bar.GetWidget());
    ASSERT_NE(bar, nullptr);
    for (int step = 0; step < 5; ++step)
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QApplication::processEvents();
    EXPECT_EQ(left.GetTopRow(), 6u);
    EXPECT_EQ(right.GetTopRow(), 6u);
    // A thumb dragged: the slider moves and tells the move.
    bar->setSliderPosition(150);
    QApplication::processEvents();
    EXPECT_EQ(left.GetTopRow(), 151u) << "the thumb dragged";
    EXPECT_EQ(right.GetTopRow(), 151u);
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    QApplication::processEvents();
    EXPECT_EQ(right.GetTopRow(), 1u);

    // One grid scrolls by its keys: the bar and the other grid follow.
    right.SetCurrentCell(1, 1);
    QTest::keyClick(right.GetWidget(), Qt::Key_PageDown);
    QApplication::processEvents();
    QTest::keyClick(right.GetWidget(), Qt::Key_PageDown);
    QApplication::processEvents();
    EXPECT_GT(right.GetTopRow(), 1u);
    EXPECT_EQ(left.GetTopRow(), right.GetTopRow());
    EXPECT_EQ(parent.bar.GetScrollPos(), static_cast<int>(right.GetTopRow()) - 1);
    vogtesting::gui::WriteScreenshot(parent, "gridwnd_shared_bar");
}

// Over many rows the slider moves a pixel in many rows: the bar paints
// again when it moved, and what shows is always the bar's own picture.
TEST_F(ScrollBars, AnOwnBarShowsWhereItsSliderIsAfterEveryStep)
{
    left.SetRowCount(1000000);
    QScrollBar* bar = Area(left)->verticalScrollBar();
    QApplication::processEvents();
    QApplication::processEvents();
    auto shown = [&] {
        return vogtesting::gui::ShownPixels(left).copy(QRect(bar->mapTo(left.GetWidget(), QPoint(0, 0)), bar->size()));
    };
    auto fresh = [&] { return bar->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    QImage first = shown();
    for (ROWCOL top : {2u, 3u, 4u, 5000u, 5001u, 400000u, 999990u, 1u}) {
        left.SetTopRow(top, GX_INVALIDATE);
        QApplication::processEvents();
        QApplication::processEvents();
        ASSERT_EQ(bar->value(), static_cast<int>(left.GetTopRow()) - 1);
        EXPECT_EQ(shown(), fresh()) << "top row " << top;
    }
    EXPECT_EQ(shown(), first) << "back at the top";
}

// Counts the resizes of the widget it watches.
class ResizeCounter : public QObject {
public:
    int resizes = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            ++resizes;
        return false;
    }
};

// Near the sizes where the cells just fit, whether one bar is needed hangs
// on whether the other shows: from whatever size the window had, it settles
// at once on the bars its cells need, and lays the grid out once for each
// bar that comes or goes.
TEST_F(ScrollBars, EachSizeGetsTheBarsItsCellsNeedFromAnyOther)
{
    CGXGridWnd& grid = left;
    // Cells of 250 by 200 pixels, headers included.
    grid.SetRowCount(9);
    grid.SetColCount(4);
    grid.SetRowHeight(0, 9, 20);
    grid.SetColWidth(0, 4, 50);
    QApplication::processEvents();
    QAbstractScrollArea* area = Area(grid);
    QScrollBar* vertical = area->verticalScrollBar();
    QScrollBar* horizontal = area->horizontalScrollBar();
    const int across = vertical->sizeHint().width();
    const int down = horizontal->sizeHint().height();
    ResizeCounter counter;
    area->viewport()->installEventFilter(&counter);
    std::vector<QSize> sizes;
    for (int w : {249, 250, 251, 249 + across, 250 + across, 251 + across})
        for (int h : {199, 200, 201, 199 + down, 200 + down, 201 + down})
            sizes.emplace_back(w, h);
    auto moveTo = [&](QSize size) {
        grid.MoveWindow(0, 0, size.width(), size.height());
        QApplication::processEvents();
    };
    for (QSize from : sizes) {
        for (QSize to : sizes) {
            moveTo(from);
            const bool hadVertical = vertical->isVisible(), hadHorizontal = horizontal->isVisible();
            counter.resizes = 0;
            moveTo(to);
            const QSize shown = area->viewport()->size();
            SCOPED_TRACE(testing::Message()
                         << "from " << from.width() << "x" << from.height() << " to " << to.width() << "x"
                         << to.height() << ", viewport " << shown.width() << "x" << shown.height());
            ASSERT_EQ(vertical->isVisible(), shown.height() < 200);
            ASSERT_EQ(horizontal->isVisible(), shown.width() < 250);
            ASSERT_EQ(grid.GetViewportSize(), CSize(shown.width(), shown.height()));
            const int changed = (vertical->isVisible() != hadVertical) + (horizontal->isVisible() != hadHorizontal);
            ASSERT_LE(counter.resizes, std::max(1, changed));
        }
    }
    moveTo(sizes.front());
    moveTo(QSize(250, 200 + down));
    vogtesting::gui::WriteScreenshot(grid, "gridwnd_settled_bars");
}

} // namespace scrollbars_test
