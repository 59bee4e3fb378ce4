/*
 * Exercises a tool bar that lives in a frame window: its pictures and texts, its tips and status
 * bar prompts, and its moves between docked and floating. The button lists, the strip and the
 * strings are registered once at static initialisation and are joined by resource and command id
 * when LoadToolBar builds the bar. Tests then look at the QToolBar underneath and send it events,
 * while CTradingFrame records what comes back through its message map. The order matters: frame,
 * bar, LoadToolBar, then docking. DestroyWindow comes last, because an MFC frame made with new
 * deletes itself when its window goes.
 */
#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QPainter>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QMainWindow>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <mfc/app.h>
#include <mfc/bars.h>
#include <mfc/frame.h>
#include <mfc/resource.h>
#include <mfc/tooltips.h>
#include <vogtesting/gui.h>

namespace toolbar_test {

constexpr UINT IDR_TRADING = 30601;
constexpr UINT ID_BUY = 32801;
constexpr UINT ID_SELL = 32802;
constexpr UINT ID_CANCEL_ORDER = 32803;
// Has a button list but no strip under the same id, which is the case of a bar without pictures.
constexpr UINT ID_NO_PICTURE_BAR = 30602;

// Three 16 x 15 pictures on the light grey of tool bar strips.
std::vector<unsigned char> Strip()
{
    // Three cells of 16 columns make 48.
    QImage strip(48, 15, QImage::Format_RGB32);
    strip.fill(QColor(192, 192, 192));
    QPainter painter(&strip);
    painter.fillRect(QRect(2, 2, 12, 11), QColor(0, 150, 0));
    painter.fillRect(QRect(18, 2, 12, 11), QColor(200, 0, 0));
    painter.setPen(QColor(0, 0, 160));
    // The third picture is a cross over columns 34 to 45, which are columns 2 to 13 of its own
    // cell.
    painter.drawLine(34, 2, 45, 12);
    painter.drawLine(45, 2, 34, 12);
    // The painter has to finish with the image before its bytes are read.
    painter.end();
    return vogtesting::gui::PngBytes(strip);
}

const bool registered = [] {
    // Four entries share three pictures, because the separator takes a place in the list but none
    // in the strip.
    AfxRegisterToolBar(IDR_TRADING, {ID_BUY, ID_SELL, ID_SEPARATOR, ID_CANCEL_ORDER});
    AfxRegisterToolBar(ID_NO_PICTURE_BAR, {ID_BUY});
    AfxRegisterBitmap(IDR_TRADING, Strip());
    // In each string the part before the line break is the status bar prompt and the part after it
    // is the tip, which also serves as the text of a button without a picture.
    AfxRegisterStrings(LANG_ENGLISH_US,
                       {{ID_BUY, "Enter a buy order\nBuy"},
                        {ID_SELL, "Enter a sell order\nSell"},
                        {ID_CANCEL_ORDER, "Cancel the selected order\nCancel order"}});
    return true;
}();

// A frame that answers the sell button's tip itself, in the wide form.
class CTradingFrame : public CFrameWnd {
public:
    CToolBar bar;
    CStatusBar status;
    std::vector<UINT> asked;
    int buys = 0;
    void OnBuy() { ++buys; }
    // Notes that it was asked and leaves the text alone, so the request counts as unanswered and
    // the wide form is tried next.
    void OnNeedTextA(NMHDR* header, LRESULT* result)
    {
        asked.push_back(header->code);
        *result = 0;
    }
    void OnNeedTextW(NMHDR* header, LRESULT* result)
    {
        asked.push_back(header->code);
        auto* tip = reinterpret_cast<TOOLTIPTEXTW*>(header);
        // These 20 characters fit in the 80 that szText holds.
        std::u16string text = u"Sell at the best bid";
        std::copy(text.begin(), text.end(), tip->szText);
        *result = 0;
    }
    DECLARE_MESSAGE_MAP()
};
// The tip entries name ID_SELL alone. A tip request for another button misses both handlers and
// falls to the base class, so it never shows up in asked.
BEGIN_MESSAGE_MAP(CTradingFrame, CFrameWnd)
ON_COMMAND(ID_BUY, OnBuy)
ON_NOTIFY(TTN_NEEDTEXTA, ID_SELL, OnNeedTextA)
ON_NOTIFY(TTN_NEEDTEXTW, ID_SELL, OnNeedTextW)
END_MESSAGE_MAP()

QString TipOver(QToolBar* tools, UINT id)
{
    for (QAction* action : tools->actions()) {
        // Each action carries its command id as its data, so buttons are found by command and not
        // by place.
        if (action->data().toUInt() != id)
            continue;
        QWidget* button = tools->widgetForAction(action);
        QPoint middle = button->rect().center();
        QHelpEvent help(QEvent::ToolTip, middle, button->mapToGlobal(middle));
        QApplication::sendEvent(button, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }
    // Differs from the empty string, so a mistyped id cannot pass as a button that shows no tip.
    return QStringLiteral("<no button>");
}

} // namespace toolbar_test

using namespace toolbar_test;

TEST(ToolBar, ButtonsShowTheStripsPicturesAndAskTheFrameForTips)
{
    auto* frame = new CTradingFrame;
    ASSERT_TRUE(frame->Create(nullptr, "Trading", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 200)));
    // CBRS_TOOLTIPS turns the tips on, and CBRS_FLYBY sends the prompt to the status bar while the
    // pointer is over a button.
    ASSERT_TRUE(frame->bar.Create(frame, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY));
    ASSERT_TRUE(frame->bar.LoadToolBar(IDR_TRADING));
    // A pane with the separator id is the plain text pane that takes prompts; it is pane 0, read
    // further down.
    static const UINT panes[] = {ID_SEPARATOR};
    ASSERT_TRUE(frame->status.Create(frame));
    frame->status.SetIndicators(panes, 1);
    auto* tools = qobject_cast<QToolBar*>(frame->bar.GetWidget());
    ASSERT_NE(tools, nullptr);

    // Pictures, not command numbers; the grey of the strip shows through.
    QAction* buy = tools->actions().at(0);
    ASSERT_FALSE(buy->icon().isNull());
    // The point (5, 5) lies inside the green rectangle and (0, 0) in the grey margin, which has to
    // come out transparent.
    QImage picture = buy->icon().pixmap(16, 15).toImage();
    EXPECT_EQ(picture.pixelColor(5, 5), QColor(0, 150, 0));
    EXPECT_EQ(picture.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(tools->toolButtonStyle(), Qt::ToolButtonIconOnly);

    // The buy tip is the string's; the frame answers the sell tip in the
    // wide form after leaving the narrow one unanswered.
    EXPECT_EQ(TipOver(tools, ID_BUY), QStringLiteral("Buy"));
    EXPECT_EQ(TipOver(tools, ID_SELL), QStringLiteral("Sell at the best bid"));
    // Exactly two requests, both for sell: the buy tip was settled without reaching the frame's
    // handlers.
    EXPECT_EQ(frame->asked, (std::vector<UINT>{TTN_NEEDTEXTA, TTN_NEEDTEXTW}));
    vogtesting::gui::WriteScreenshot(frame->bar, "mfc_toolbar_pictures");
    // Qt shows a tip in a top-level window of its own, so a picture of the bar does not include it
    // and it is grabbed separately.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->inherits("QTipLabel") && top->isVisible())
            top->grab().save(QString::fromStdString(vogtesting::gui::ScreenshotPath("mfc_toolbar_tip").string()));

    // The prompt goes to the status bar as the pointer passes.
    tools->actions().at(1)->hover();
    // Action 1 is sell, and the prompt is the part of its string before the line break.
    EXPECT_EQ(frame->status.GetPaneText(0), "Enter a sell order");
    QToolTip::hideText();
    frame->DestroyWindow();
}

TEST(ToolBar, ABarWithoutAStripKeepsItsTexts)
{
    auto* frame = new CTradingFrame;
    ASSERT_TRUE(frame->Create(nullptr, "Trading", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 100)));
    ASSERT_TRUE(frame->bar.Create(frame));
    // Loading succeeds though no bitmap is registered under the id.
    ASSERT_TRUE(frame->bar.LoadToolBar(ID_NO_PICTURE_BAR));
    auto* tools = qobject_cast<QToolBar*>(frame->bar.GetWidget());
    EXPECT_TRUE(tools->actions().at(0)->icon().isNull());
    EXPECT_EQ(tools->actions().at(0)->text(), QStringLiteral("Buy"));
    EXPECT_FALSE(frame->bar.LoadBitmap(30699));
    frame->DestroyWindow();
}

TEST(ToolBar, APlainToolBarFloatsAtAPointByACallAndDocksAgain)
{
    auto* frame = new CTradingFrame;
    ASSERT_TRUE(frame->Create(nullptr, "Trading", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 200)));
    ASSERT_TRUE(frame->bar.Create(frame));
    ASSERT_TRUE(frame->bar.LoadToolBar(IDR_TRADING));
    // The frame allows docking first, then the bar, and only then is the bar docked.
    frame->EnableDocking(CBRS_ALIGN_ANY);
    frame->bar.EnableDocking(CBRS_ALIGN_ANY);
    frame->DockControlBar(&frame->bar, AFX_IDW_DOCKBAR_TOP);
    auto* window = qobject_cast<QMainWindow*>(frame->GetWidget());
    auto* tools = qobject_cast<QToolBar*>(frame->bar.GetWidget());
    ASSERT_NE(window, nullptr);
    ASSERT_NE(tools, nullptr);
    EXPECT_FALSE(frame->bar.IsFloating());

    frame->FloatControlBar(&frame->bar, CPoint(60, 70), CBRS_ALIGN_LEFT);
    // Lets Qt carry out the pending move and show events, so that the position and visibility read
    // below are settled.
    QApplication::processEvents();
    EXPECT_TRUE(frame->bar.IsFloating());
    // window() gives the top-level window around the tool bar: the frame's while docked, another
    // one while floating. That makes it the test for where the bar is.
    QWidget* floating = tools->window();
    ASSERT_NE(floating, window);
    EXPECT_TRUE(floating->isVisible());
    EXPECT_EQ(floating->pos(), QPoint(60, 70));
    EXPECT_EQ(tools->orientation(), Qt::Vertical) << "aligned left, it stands";
    // The style holds other bits as well, so all but the alignment are masked off.
    EXPECT_EQ(frame->bar.GetBarStyle() & CBRS_ALIGN_ANY, CBRS_ALIGN_LEFT);
    vogtesting::gui::WriteScreenshot(frame->bar, "mfc_toolbar_floating");

    // Its buttons still command the frame; hidden and shown, its window
    // follows.
    frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    QTest::mouseClick(tools->widgetForAction(tools->actions().at(0)), Qt::LeftButton);
    // Handles the messages still waiting, so the count is read after the command has arrived.
    AfxPumpMessages();
    EXPECT_EQ(frame->buys, 1);
    frame->ShowControlBar(&frame->bar, FALSE, FALSE);
    EXPECT_FALSE(floating->isVisible());
    frame->ShowControlBar(&frame->bar, TRUE, FALSE);
    EXPECT_TRUE(floating->isVisible());
    frame->FloatControlBar(&frame->bar, CPoint(90, 40), CBRS_ALIGN_TOP);
    // The second call moves the floating window already there instead of making another, so the
    // pointer taken above stays good until the bar is docked.
    EXPECT_EQ(tools->window(), floating) << "floated again, it moves";
    EXPECT_EQ(floating->pos(), QPoint(90, 40));
    EXPECT_EQ(tools->orientation(), Qt::Horizontal);

    frame->DockControlBar(&frame->bar, AFX_IDW_DOCKBAR_BOTTOM);
    QApplication::processEvents();
    EXPECT_FALSE(frame->bar.IsFloating());
    EXPECT_EQ(tools->window(), window);
    EXPECT_EQ(window->toolBarArea(tools), Qt::BottomToolBarArea);
    EXPECT_TRUE(tools->isVisible());
    QTest::mouseClick(tools->widgetForAction(tools->actions().at(0)), Qt::LeftButton);
    AfxPumpMessages();
    // The count runs on from the click made while floating, so 2 means one more command from the
    // docked bar.
    EXPECT_EQ(frame->buys, 2);
    frame->DestroyWindow();
}
