// The tab window in the test frame's Output bar: three pages with icons,
// activated by call and by click, removed (the pages stay their owner's),
// and horizontal scroll bars shared with the pages that ask for them.
#include "window_test_frame.h"

#include <mfc/controls.h>
#include <mfc/resource.h>
#include <vogtesting/gui.h>

#include <QPainter>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QtTest/QTest>
#include <vector>

using namespace window_test;

namespace {

constexpr UINT IDI_TABLES = 257;
constexpr UINT IDI_VIEWS = 261;
constexpr UINT IDI_PROCEDURES = 262;
constexpr UINT IDI_MISSING = 30630;

QImage Mark(int size, QColor color)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setBrush(color);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(1, 1, size - 2, size - 2);
    return image;
}

const bool registered = [] {
    AfxRegisterIcon(IDI_TABLES, vogtesting::gui::PngBytes(Mark(16, QColor(200, 30, 30))));
    AfxRegisterIcon(IDI_VIEWS, vogtesting::gui::PngBytes(Mark(16, QColor(30, 150, 30))));
    // A large icon is drawn at the tabs' 16 x 16.
    AfxRegisterIcon(IDI_PROCEDURES, vogtesting::gui::PngBytes(Mark(32, QColor(30, 30, 200))));
    return true;
}();

// A page in the way the workstation's log windows are: its horizontal bar
// is the tab window's when its parent is one, and it scrolls by what the
// bar tells it.
class CScrollPage : public CWnd {
public:
    explicit CScrollPage(QColor color) : m_color(color) {}
    std::vector<UINT> m_codes;

    BOOL Make(CWnd* parent, UINT id, LPCSTR name)
    {
        return Create(AFX_WND_CLASS, name, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), parent, id);
    }
    CScrollBar* GetScrollBarCtrl(int bar) const override
    {
        if (auto* tabs = dynamic_cast<SECTabWnd*>(GetParent()))
            if (CScrollBar* shared = tabs->GetPageScrollBar(this, bar))
                return shared;
        return CWnd::GetScrollBarCtrl(bar);
    }
    void OnHScroll(UINT code, UINT, CScrollBar*)
    {
        m_codes.push_back(code);
        if (code == SB_LINEDOWN)
            SetScrollPos(SB_HORZ, GetScrollPos(SB_HORZ) + 1);
        else if (code == SB_LINEUP)
            SetScrollPos(SB_HORZ, GetScrollPos(SB_HORZ) - 1);
    }
    void OnPaint()
    {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        dc.FillSolidRect(&client, RGB(m_color.red(), m_color.green(), m_color.blue()));
        CString name;
        GetWindowText(name);
        dc.SetBkMode(TRANSPARENT);
        dc.TextOut(8, 8, name);
    }
    DECLARE_MESSAGE_MAP()

private:
    QColor m_color;
};

BEGIN_MESSAGE_MAP(CScrollPage, CWnd)
ON_WM_HSCROLL()
ON_WM_PAINT()
END_MESSAGE_MAP()

struct TabWindow : WindowFrame {
    CScrollPage messages{QColor(250, 235, 200)};
    CScrollPage alerts{QColor(210, 230, 250)};
    CEdit results;

    SECTabWnd& Tabs() { return frame->m_output.m_tabs; }
    QTabBar* Bar() { return Tabs().GetWidget()->findChild<QTabBar*>(); }
    // The shared bars in the tabs' row that are shown.
    std::vector<QScrollBar*> ShownBars()
    {
        std::vector<QScrollBar*> shown;
        for (QScrollBar* bar : Tabs().GetWidget()->findChildren<QScrollBar*>())
            if (bar->isVisible() && bar->parentWidget() == Bar()->parentWidget())
                shown.push_back(bar);
        return shown;
    }
    // The page the stack shows.
    QWidget* ShownPage() { return Tabs().GetWidget()->findChild<QStackedWidget*>()->currentWidget(); }

    void SetUp() override
    {
        WindowFrame::SetUp();
        SECTabWnd& tabs = Tabs();
        ASSERT_TRUE(messages.Make(&tabs, 102, "Messages"));
        ASSERT_TRUE(alerts.Make(&tabs, 105, "Alerts"));
        ASSERT_TRUE(results.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY, CRect(0, 0, 0, 0), &tabs, 101));
        results.SetWindowText("Order 4711 entered.");
        ASSERT_EQ(tabs.AddTab(&results, "Results"), 0);
        ASSERT_EQ(tabs.AddTab(&messages, "Messages"), 1);
        ASSERT_EQ(tabs.AddTab(&alerts, "Alerts"), 2);
        // As the workstation's main frame does for its log windows.
        for (CWnd* log : {static_cast<CWnd*>(&messages), static_cast<CWnd*>(&alerts)}) {
            int index = -1;
            ASSERT_TRUE(tabs.FindTab(log, index));
            ASSERT_TRUE(tabs.SetTabStyle(index, TWS_TAB_SHAREDHSCROLL));
        }
        ASSERT_TRUE(tabs.SetTabIcon(0, IDI_TABLES));
        ASSERT_TRUE(tabs.SetTabIcon(1, IDI_VIEWS));
        ASSERT_TRUE(tabs.SetTabIcon(2, IDI_PROCEDURES));
        Settle();
    }
};

void SetRange(CWnd& page, int max, int pos)
{
    SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, max, 10, pos, 0};
    page.SetScrollInfo(SB_HORZ, &info);
}

} // namespace

TEST_F(TabWindow, ThreePagesWithIconsActivatedByCallAndByClick)
{
    SECTabWnd& tabs = Tabs();
    EXPECT_EQ(tabs.GetDlgCtrlID(), static_cast<int>(AFX_IDW_PANE_FIRST));
    EXPECT_EQ(tabs.GetStyle(), kOutputTabStyle);
    EXPECT_EQ(Bar()->shape(), QTabBar::TriangularSouth);
    ASSERT_EQ(tabs.GetTabCount(), 3);
    EXPECT_EQ(tabs.GetActiveTab(), 0) << "the first tab is the active one";
    EXPECT_EQ(tabs.GetActiveWnd(), &results);
    const char* labels[] = {"Results", "Messages", "Alerts"};
    CWnd* pages[] = {&results, &messages, &alerts};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(tabs.GetTabLabel(i), labels[i]);
        EXPECT_EQ(Bar()->tabText(i), labels[i]);
        EXPECT_EQ(tabs.GetTabWnd(i), pages[i]);
        int found = -1;
        EXPECT_TRUE(tabs.FindTab(pages[i], found));
        EXPECT_EQ(found, i);
        EXPECT_FALSE(Bar()->tabIcon(i).isNull());
        EXPECT_EQ(Bar()->iconSize(), QSize(16, 16));
    }
    EXPECT_EQ(ShownPage(), results.GetWidget());

    ASSERT_TRUE(tabs.ActivateTab(&alerts));
    EXPECT_EQ(tabs.GetActiveTab(), 2);
    EXPECT_EQ(ShownPage(), alerts.GetWidget());
    EXPECT_FALSE(messages.GetWidget()->isVisible());

    // A click on the tab of Messages.
    QTest::mouseClick(Bar(), Qt::LeftButton, {}, Bar()->tabRect(1).center());
    Settle();
    EXPECT_EQ(tabs.GetActiveTab(), 1);
    EXPECT_EQ(tabs.GetActiveWnd(), &messages);
    EXPECT_EQ(ShownPage(), messages.GetWidget());
    EXPECT_TRUE(messages.GetWidget()->isVisible());
    EXPECT_FALSE(alerts.GetWidget()->isVisible());
    EXPECT_FALSE(tabs.ActivateTab(3));
    EXPECT_EQ(tabs.GetActiveTab(), 1);
    vogtesting::gui::WriteScreenshot(*frame, "toolkit_tab_window");
}

TEST_F(TabWindow, TheSharedScrollBarFollowsTheActivePage)
{
    SECTabWnd& tabs = Tabs();
    // The results page scrolls by itself; the log windows share the row's bars.
    EXPECT_EQ(tabs.GetPageScrollBar(&results, SB_HORZ), nullptr);
    EXPECT_EQ(tabs.GetPageScrollBar(&messages, SB_VERT), nullptr);
    ASSERT_TRUE(tabs.ActivateTab(&messages));
    SetRange(messages, 100, 30);
    // Alerts scrolling while Messages is shown changes nothing on screen.
    SetRange(alerts, 500, 200);
    Settle();
    ASSERT_EQ(ShownBars().size(), 1u);
    EXPECT_EQ(ShownBars()[0]->value(), 30);
    EXPECT_EQ(tabs.GetScrollBarCtrl(SB_HORZ), tabs.GetPageScrollBar(&messages, SB_HORZ));

    ASSERT_TRUE(tabs.ActivateTab(&alerts));
    Settle();
    ASSERT_EQ(ShownBars().size(), 1u);
    EXPECT_EQ(ShownBars()[0]->value(), 200);
    EXPECT_EQ(ShownBars()[0]->maximum(), 491);

    // The user's click on the bar's right arrow reaches the active page only.
    QScrollBar* shown = ShownBars()[0];
    QTest::mouseClick(shown, Qt::LeftButton, {}, QPoint(shown->width() - 4, shown->height() / 2));
    Settle();
    EXPECT_NE(std::find(alerts.m_codes.begin(), alerts.m_codes.end(), SB_LINEDOWN), alerts.m_codes.end());
    EXPECT_TRUE(messages.m_codes.empty());
    EXPECT_EQ(alerts.GetScrollPos(SB_HORZ), 201);
    EXPECT_EQ(shown->value(), 201);
    vogtesting::gui::WriteScreenshot(*frame, "toolkit_tab_window_scroll");

    ASSERT_TRUE(tabs.ActivateTab(&results));
    Settle();
    EXPECT_TRUE(ShownBars().empty()) << "the results page shares no bar";
    EXPECT_EQ(tabs.GetScrollBarCtrl(SB_HORZ), nullptr);
    ASSERT_TRUE(tabs.ActivateTab(&messages));
    Settle();
    ASSERT_EQ(ShownBars().size(), 1u);
    EXPECT_EQ(ShownBars()[0]->value(), 30);

    // A page that stops sharing scrolls with its own bar again.
    int index = -1;
    ASSERT_TRUE(tabs.FindTab(&messages, index));
    ASSERT_TRUE(tabs.SetTabStyle(index, 0));
    Settle();
    EXPECT_TRUE(ShownBars().empty());
    EXPECT_EQ(tabs.GetPageScrollBar(&messages, SB_HORZ), nullptr);
}

TEST_F(TabWindow, RemovingTabsActivatesANeighbourAndKeepsThePages)
{
    SECTabWnd& tabs = Tabs();
    // The active middle tab: the next one takes over.
    ASSERT_TRUE(tabs.ActivateTab(1));
    ASSERT_TRUE(tabs.RemoveTab(1));
    EXPECT_EQ(tabs.GetTabCount(), 2);
    EXPECT_EQ(tabs.GetActiveWnd(), &alerts);
    EXPECT_EQ(ShownPage(), alerts.GetWidget());
    int index = -1;
    EXPECT_FALSE(tabs.FindTab(&messages, index));
    EXPECT_TRUE(::IsWindow(messages.m_hWnd)) << "the page stays its owner's";
    EXPECT_FALSE(messages.GetWidget()->isVisible());

    // An inactive tab before the active one: the active page stays.
    ASSERT_TRUE(tabs.RemoveTab(0));
    EXPECT_EQ(tabs.GetActiveTab(), 0);
    EXPECT_EQ(tabs.GetActiveWnd(), &alerts);

    // The pages come back under new tabs; the active last one gives way to
    // the one before it.
    EXPECT_EQ(tabs.AddTab(&messages, "Messages"), 1);
    ASSERT_TRUE(tabs.ActivateTab(&messages));
    ASSERT_TRUE(tabs.RemoveTab(1));
    EXPECT_EQ(tabs.GetActiveWnd(), &alerts);

    // The last tab: no active tab and no page left behind.
    ASSERT_TRUE(tabs.RemoveTab(0));
    EXPECT_EQ(tabs.GetTabCount(), 0);
    EXPECT_EQ(tabs.GetActiveTab(), -1);
    EXPECT_EQ(tabs.GetActiveWnd(), nullptr);
    EXPECT_EQ(tabs.GetTabWnd(0), nullptr);
    EXPECT_EQ(tabs.GetScrollBarCtrl(SB_HORZ), nullptr);
    EXPECT_EQ(ShownPage(), nullptr);
    EXPECT_FALSE(tabs.RemoveTab(0));
    for (CWnd* page : {static_cast<CWnd*>(&results), static_cast<CWnd*>(&messages), static_cast<CWnd*>(&alerts)}) {
        EXPECT_TRUE(::IsWindow(page->m_hWnd));
        EXPECT_FALSE(page->GetWidget()->isVisible());
    }
    Settle();
    vogtesting::gui::WriteScreenshot(*frame, "toolkit_tab_window_empty");
}

TEST_F(TabWindow, APageItsOwnerDestroysTakesItsTabWithIt)
{
    SECTabWnd& tabs = Tabs();
    ASSERT_TRUE(tabs.ActivateTab(&messages));
    SetRange(messages, 100, 30);
    ASSERT_TRUE(messages.DestroyWindow());
    EXPECT_EQ(tabs.GetTabCount(), 2);
    EXPECT_EQ(tabs.GetActiveWnd(), &alerts);
    EXPECT_EQ(Bar()->count(), 2);
    int index = -1;
    EXPECT_FALSE(tabs.FindTab(&messages, index));
    // Qt lets the page's widget go later; nothing refers to it then.
    ASSERT_TRUE(vogtesting::gui::ProcessUntil([&] { return ShownPage() == alerts.GetWidget(); }));
    Settle();
    EXPECT_EQ(tabs.GetTabCount(), 2);
    EXPECT_STREQ(tabs.GetTabLabel(1), "Alerts");

    // A click on the tab of a page destroyed a moment ago shows no dead page.
    ASSERT_TRUE(tabs.ActivateTab(&results));
    const QRect alertsTab = Bar()->tabRect(1);
    QWidget* deadPage = alerts.GetWidget();
    ASSERT_TRUE(alerts.DestroyWindow());
    QTest::mouseClick(Bar(), Qt::LeftButton, {}, alertsTab.center());
    EXPECT_EQ(Bar()->count(), 1);
    EXPECT_NE(ShownPage(), deadPage);
    EXPECT_EQ(tabs.GetActiveWnd(), &results);
}

TEST_F(TabWindow, WhatTheTabWindowRefuses)
{
    SECTabWnd& tabs = Tabs();
    // A window that is not a child of the tab window, and a page twice.
    CScrollPage stranger(QColor(0, 0, 0));
    ASSERT_TRUE(stranger.Make(frame, 300, "Stranger"));
    EXPECT_EQ(tabs.AddTab(&stranger, "Stranger"), -1);
    EXPECT_EQ(tabs.AddTab(&alerts, "Alerts again"), -1);
    EXPECT_EQ(tabs.AddTab(nullptr, "Nothing"), -1);
    EXPECT_EQ(tabs.GetTabCount(), 3);
    // An icon no module has leaves the tab without one.
    EXPECT_FALSE(tabs.SetTabIcon(1, IDI_MISSING));
    EXPECT_TRUE(Bar()->tabIcon(1).isNull());
    EXPECT_TRUE(tabs.SetTabIcon(2, 0u));
    EXPECT_TRUE(Bar()->tabIcon(2).isNull());
    EXPECT_FALSE(tabs.SetTabIcon(7, IDI_TABLES));
    EXPECT_FALSE(tabs.SetTabLabel(-1, "x"));
    EXPECT_FALSE(tabs.SetTabStyle(3, TWS_TAB_SHAREDHSCROLL));
    EXPECT_EQ(tabs.GetTabStyle(3), 0u);
}

TEST(TabWindowStyles, ATabWindowWithoutAHorizontalBarSharesNone)
{
    CWinApp app("TabStyles");
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Navigate"));
    SECTabWnd tabs;
    ASSERT_TRUE(tabs.Create(frame, kNavigateTabStyle, AFX_IDW_PANE_FIRST));
    EXPECT_EQ(tabs.GetWidget()->findChild<QTabBar*>()->shape(), QTabBar::RoundedSouth);
    CScrollPage list(QColor(255, 255, 255));
    ASSERT_TRUE(list.Make(&tabs, 1, "Tables"));
    ASSERT_EQ(tabs.AddTab(&list, "Tables"), 0);
    ASSERT_TRUE(tabs.SetTabStyle(0, TWS_TAB_SHAREDHSCROLL));
    EXPECT_EQ(tabs.GetPageScrollBar(&list, SB_HORZ), nullptr);
    EXPECT_EQ(list.GetScrollBarCtrl(SB_HORZ), nullptr) << "the page keeps its own bar";

    // Tabs on top without the bottom bit; the pages go with the window.
    SECTabWnd top;
    ASSERT_TRUE(top.Create(frame, WS_CHILD | WS_VISIBLE, 2));
    EXPECT_EQ(top.GetWidget()->findChild<QTabBar*>()->shape(), QTabBar::RoundedNorth);
    CScrollPage sheet(QColor(255, 255, 255));
    ASSERT_TRUE(sheet.Make(&top, 1, "Sheet"));
    ASSERT_EQ(top.AddTab(&sheet, "Sheet"), 0);
    ASSERT_TRUE(top.DestroyWindow());
    EXPECT_EQ(sheet.m_hWnd, nullptr);
    EXPECT_EQ(top.GetTabCount(), 0);
    frame->DestroyWindow();
    AfxPumpMessages();
}
