// The frame's dock state written into a tree, the frame destroyed and made
// again, and the bars back where they were; states that name lost bars, that
// are damaged, or that float a bar off every screen.
#include "dock_test_frame.h"

#include <toolkit/dock_state.h>
#include <toolkit/persistent_tree.h>

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

using namespace dock_test;

namespace {

struct Geometry {
    Qt::DockWidgetArea area;
    bool floating;
    bool visible;
    QRect rect;
    bool operator==(const Geometry&) const = default;
};

Geometry Of(QMainWindow* window, CControlBar& bar)
{
    QDockWidget* dock = Dock(bar);
    return {window->dockWidgetArea(dock), dock->isFloating(), !dock->isHidden(), QRect(dock->pos(), dock->size())};
}

void PrintTo(const Geometry& g, std::ostream* os)
{
    *os << "area " << g.area << (g.floating ? " floating" : "") << (g.visible ? " shown " : " hidden ") << g.rect.x()
        << "," << g.rect.y() << " " << g.rect.width() << "x" << g.rect.height();
}

} // namespace

TEST_F(DockingFrame, TheDockStateBringsTheSameGeometryBack)
{
    window->resizeDocks({Dock(frame->m_navigate)}, {220}, Qt::Horizontal);
    frame->FloatControlBar(&frame->m_output, CPoint(300, 200), CBRS_ALIGN_TOP);
    Dock(frame->m_output)->resize(280, 140);
    frame->DockControlBar(&frame->m_ticker, AFX_IDW_DOCKBAR_BOTTOM);
    frame->ShowControlBar(&frame->m_ticker, TRUE, FALSE);
    window->resizeDocks({Dock(frame->m_ticker)}, {120}, Qt::Vertical);
    Settle();
    const Geometry navigate = Of(window, frame->m_navigate);
    const Geometry output = Of(window, frame->m_output);
    const Geometry ticker = Of(window, frame->m_ticker);
    ASSERT_EQ(navigate.rect.width(), 220);
    ASSERT_EQ(ticker.rect.height(), 120);

    SECPersistentTreeNode node("Docking");
    SECSaveDockState(*frame, node);
    DestroyFrame();
    MakeFrame();
    ASSERT_NE(Of(window, frame->m_output), output);

    EXPECT_EQ(SECLoadDockState(*frame, node), 3);
    Settle();
    EXPECT_EQ(Of(window, frame->m_navigate), navigate);
    EXPECT_EQ(Of(window, frame->m_output), output);
    EXPECT_EQ(Of(window, frame->m_ticker), ticker);
    EXPECT_TRUE(frame->m_output.IsFloating());
    EXPECT_EQ(frame->m_ticker.GetBarStyle() & CBRS_ALIGN_ANY, CBRS_ALIGN_BOTTOM);
}

TEST_F(DockingFrame, ABarHiddenWhenSavedComesBackHidden)
{
    frame->ShowControlBar(&frame->m_navigate, FALSE, TRUE);
    SECPersistentTreeNode node("Docking");
    SECSaveDockState(*frame, node);
    DestroyFrame();
    MakeFrame();
    ASSERT_TRUE(frame->m_navigate.IsWindowVisible());
    SECLoadDockState(*frame, node);
    EXPECT_FALSE(frame->m_navigate.IsWindowVisible());
}

TEST_F(DockingFrame, EntriesForLostBarsOrDamagedValuesLeaveTheBarsAsTheyAre)
{
    struct Case {
        const char* name;
        const char* value;
    };
    const Case cases[] = {
        {"Bar999", "e81c 0 0 1 200 0 0 10 10"}, // no such bar
        {"Bar100", "garbage"},
        {"Bar100", "e81c 0 0 1 200 0 0 10"}, // a field short
        {"Bar100", "e81c 0 0 1 200 0 0 10 10 7"}, // a field too many
        {"Bar100", "e81c 0 0 1 -5 0 0 10 10"}, // no extent
        {"Bar100", "e81c -1 0 1 200 0 0 10 10"}, // a row before the first
        {"Bar100", "e81c 0 0 3 200 0 0 10 10"}, // shown neither way
        {"Bar100", "1234 0 0 1 200 0 0 10 10"}, // no dock bar
        {"Bar100", "e81f 0 0 1 0 10 10 0 50"}, // floating with no size
        {"Bar100", "e81f 0 0 1 0 99999999 10 50 50"},
        {"Bar100x", "e81e 0 0 1 200 0 0 10 10"}, // not a bar's name
        {"Bar0", "e81e 0 0 1 200 0 0 10 10"},
    };
    const Geometry before = Of(window, frame->m_navigate);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " = " + c.value);
        SECPersistentTreeNode node("Docking");
        node.SetStringValue(c.name, c.value);
        EXPECT_EQ(SECLoadDockState(*frame, node), 0);
        Settle();
        EXPECT_EQ(Of(window, frame->m_navigate), before);
    }
    // An entry of another type under a bar's name is no state either.
    SECPersistentTreeNode node("Docking");
    node.SetIntValue("Bar100", 5);
    node.SetRawValue("Bar101", "e81c", 4);
    EXPECT_EQ(SECLoadDockState(*frame, node), 0);
}

TEST_F(DockingFrame, AFloatingBarOffEveryScreenComesBackOntoTheNearestWorkArea)
{
    script.screens = {{RECT{0, 0, 1024, 768}, RECT{0, 0, 1024, 740}},
                      {RECT{1024, 0, 2048, 768}, RECT{1064, 0, 2048, 768}}};
    struct Case {
        const char* value;
        QRect expected;
    };
    const Case cases[] = {
        {"e81f 0 0 1 0 300 200 280 140", QRect(300, 200, 280, 140)}, // on the first screen: kept
        {"e81f 0 0 1 0 1500 -900 280 140", QRect(1500, 0, 280, 140)}, // above the second
        {"e81f 0 0 1 0 -4000 600 280 140", QRect(0, 600, 280, 140)}, // left of the first, cut to its work area
        {"e81f 0 0 1 0 5000 5000 280 140", QRect(1768, 628, 280, 140)}, // far below and right
        {"e81f 0 0 1 0 -9000 -9000 3000 2000", QRect(0, 0, 1024, 740)}, // larger than any work area
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        SECPersistentTreeNode node("Docking");
        node.SetStringValue("Bar101", c.value);
        EXPECT_EQ(SECLoadDockState(*frame, node), 1);
        Settle();
        EXPECT_TRUE(Dock(frame->m_output)->isFloating());
        EXPECT_EQ(QRect(Dock(frame->m_output)->pos(), Dock(frame->m_output)->size()), c.expected);
    }
}
