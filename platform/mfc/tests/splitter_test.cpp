// Dragging a splitter's bars: tracking starts and ends through the
// splitter's hooks, so a derived splitter can keep its bar where it is, and
// the pane sizes the drag gave are the ones the splitter reports.
#include <vogtesting/gui.h>

#include <QApplication>
#include <QMouseEvent>
#include <QSplitter>
#include <QSplitterHandle>
#include <gtest/gtest.h>
#include <mfc/doc.h>
#include <mfc/splitter.h>
#include <string>
#include <vector>

namespace splitter_test {

// The dynamic creation macros let CreateView make the panes from the runtime class alone.
class CPaneView : public CView {
    DECLARE_DYNCREATE(CPaneView)
};
IMPLEMENT_DYNCREATE(CPaneView, CView)

class CLoggingSplitter : public CSplitterWnd {
public:
    // When set, StartTracking is logged but not passed on to the base class, so tracking never
    // begins.
    bool refuse = false;
    std::vector<std::string> log;
    void StartTracking(int hitTest) override
    {
        log.push_back("start " + std::to_string(hitTest));
        if (!refuse)
            CSplitterWnd::StartTracking(hitTest);
    }
    void StopTracking(BOOL accept) override
    {
        log.push_back(accept ? "stop accepted" : "stop refused");
        CSplitterWnd::StopTracking(accept);
    }
    // The x passed in is the column's new width, not a pointer position: a column dragged 40 to
    // the right is logged with its old width plus 40.
    void TrackColumnSize(int x, int column) override
    {
        log.push_back("column " + std::to_string(column) + " to " + std::to_string(x));
        CSplitterWnd::TrackColumnSize(x, column);
    }
    void TrackRowSize(int y, int row) override
    {
        log.push_back("row " + std::to_string(row) + " to " + std::to_string(y));
        CSplitterWnd::TrackRowSize(y, row);
    }
};

using vogtesting::gui::DragSplitterBar;

// A host window with a splitter of two rows and two columns. The splitter is declared after the
// host, so it is destroyed first, while its parent still exists.
struct Split : testing::Test {
    CWnd host;
    CLoggingSplitter split;

    void SetUp() override
    {
        ASSERT_TRUE(host.CreateEx(0, AFX_WND_CLASS, "split", WS_OVERLAPPEDWINDOW, 0, 0, 410, 310, nullptr, nullptr));
        ASSERT_TRUE(split.CreateStatic(&host, 2, 2));
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c)
                ASSERT_TRUE(split.CreateView(r, c, RUNTIME_CLASS(CPaneView), CSize(100, 100), nullptr));
        split.MoveWindow(0, 0, 410, 310);
        host.ShowWindow(SW_SHOW);
        // Lets the layout settle, since the tests read pane sizes as their starting values.
        QApplication::processEvents();
    }

    // The outer Qt splitter stacks the rows, and each widget in it is another splitter holding
    // that row's columns. A column bar therefore exists once for each row, and the copies have to
    // be kept in step.
    QSplitter* Rows() { return qobject_cast<QSplitter*>(split.GetWidget()); }
    QSplitter* Columns(int row) { return qobject_cast<QSplitter*>(Rows()->widget(row)); }
    int Column(int column)
    {
        int current = 0, minimum = 0;
        split.GetColumnInfo(column, current, minimum);
        return current;
    }
};

} // namespace splitter_test

using namespace splitter_test;

TEST_F(Split, ADraggedBarTracksThroughTheHooksAndSizesThePanes)
{
    ASSERT_NE(Columns(0), nullptr);
    const int before = Column(0);
    DragSplitterBar(Columns(0), 0, 40);
    // The order is part of the check: the hook for the end of tracking runs before the one that
    // receives the new size. The numbers are a base plus an index, 201 for the bar after column 0
    // and 101 for the one after row 0.
    ASSERT_EQ(split.log.size(), 3u);
    EXPECT_EQ(split.log[0], "start 201") << "the bar right of column 0";
    EXPECT_EQ(split.log[1], "stop accepted");
    EXPECT_EQ(split.log[2], "column 0 to " + std::to_string(before + 40));
    EXPECT_FALSE(split.IsTracking());
    EXPECT_EQ(Column(0), before + 40);
    EXPECT_EQ(Columns(1)->sizes().value(0), before + 40) << "every row's columns follow";

    split.log.clear();
    int rowBefore = Rows()->sizes().value(0);
    DragSplitterBar(Rows(), 0, -30);
    ASSERT_EQ(split.log.size(), 3u);
    EXPECT_EQ(split.log[0], "start 101") << "the bar below row 0";
    EXPECT_EQ(split.log[2], "row 0 to " + std::to_string(rowBefore - 30));
    int current = 0, minimum = 0;
    split.GetRowInfo(0, current, minimum);
    EXPECT_EQ(current, rowBefore - 30);
}

TEST_F(Split, ASplitterThatDoesNotStartTrackingKeepsItsBar)
{
    split.refuse = true;
    // Sizes are taken before both drags, and the log must then hold two starts and nothing else:
    // with no tracking begun, neither a stop nor a size may be reported.
    const QList<int> columns = Columns(0)->sizes();
    const QList<int> rows = Rows()->sizes();
    DragSplitterBar(Columns(0), 0, 60);
    DragSplitterBar(Rows(), 0, 50);
    EXPECT_EQ(split.log, (std::vector<std::string>{"start 201", "start 101"})) << "no stop without a start";
    EXPECT_EQ(Columns(0)->sizes(), columns);
    EXPECT_EQ(Rows()->sizes(), rows);
}

TEST_F(Split, ARefusedEndPutsTheSizesBack)
{
    const QList<int> columns = Columns(0)->sizes();
    split.StartTracking(CSplitterWnd::hSplitterBar1);
    ASSERT_TRUE(split.IsTracking());
    // Moves the bar directly, as a drag would, keeping the total width the same.
    // StopTracking(FALSE) must then return to the sizes held when tracking started.
    Columns(0)->setSizes({columns.value(0) + 50, columns.value(1) - 50});
    split.StopTracking(FALSE);
    EXPECT_FALSE(split.IsTracking());
    EXPECT_EQ(Columns(0)->sizes(), columns);
    // With two columns the only bar is the one after column 0, so the next number must leave
    // tracking off.
    split.StartTracking(CSplitterWnd::hSplitterBar1 + 1);
    EXPECT_FALSE(split.IsTracking()) << "there is no bar right of the last column";
}

TEST_F(Split, EscapeDuringADragPutsTheBarBackAndTheRestOfTheDragMovesNothing)
{
    struct Case {
        const char* what;
        // A function rather than a pointer, so the table can name a splitter that is looked up on
        // the fixture when its case runs.
        QSplitter* (*splitter)(Split&);
        const char* start;
    };
    const Case cases[] = {
        {"a column bar", [](Split& s) { return s.Columns(0); }, "start 201"},
        {"a row bar", [](Split& s) { return s.Rows(); }, "start 101"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        split.log.clear();
        QSplitter* splitter = c.splitter(*this);
        const QList<int> before = splitter->sizes();
        // Qt numbers a handle by the widget that follows it; handle 0 is never shown, so the bar
        // between the first two panes is 1.
        QSplitterHandle* handle = splitter->handle(1);
        const QPoint local = handle->rect().center();
        // Taken before the drag because the handle moves along with the bar. Global positions are
        // then all measured from where the drag began.
        const QPoint origin = handle->mapToGlobal(QPoint(0, 0));
        const QPoint step = splitter->orientation() == Qt::Horizontal ? QPoint(30, 0) : QPoint(0, 30);
        auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
            QMouseEvent event(type, at, origin + at, Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(handle, &event);
        };
        send(QEvent::MouseButtonPress, local, Qt::LeftButton);
        send(QEvent::MouseMove, local + step, Qt::LeftButton);
        EXPECT_NE(splitter->sizes(), before) << "the drag moves the bar";
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // The key goes to the host window, not to the handle being dragged, so the splitter has to
        // catch Escape from outside itself while it is tracking.
        QApplication::sendEvent(host.GetWidget(), &escape);
        EXPECT_FALSE(split.IsTracking());
        EXPECT_EQ(splitter->sizes(), before);
        // The button is still down after Escape, so a further move and the release do arrive. They
        // must neither move the bar nor log a second stop.
        send(QEvent::MouseMove, local + 2 * step, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, local + 2 * step, Qt::NoButton);
        EXPECT_EQ(splitter->sizes(), before);
        EXPECT_EQ(split.log, (std::vector<std::string>{c.start, "stop refused"}));
        QApplication::processEvents();
        // Escape after the drag is the window's again.
        QKeyEvent later(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(host.GetWidget(), &later);
        // Still the start and the refused stop: the second Escape adds nothing once tracking is
        // over.
        EXPECT_EQ(split.log.size(), 2u);
    }
}
