#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QPainter>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <gtest/gtest.h>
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
constexpr UINT ID_NO_PICTURE_BAR = 30602;

// Three 16 x 15 pictures on the light grey of tool bar strips.
std::vector<unsigned char> Strip()
{
    QImage strip(48, 15, QImage::Format_RGB32);
    strip.fill(QColor(192, 192, 192));
    QPainter painter(&strip);
    painter.fillRect(QRect(2, 2, 12, 11), QColor(0, 150, 0));
    painter.fillRect(QRect(18, 2, 12, 11), QColor(200, 0, 0));
    painter.setPen(QColor(0, 0, 160));
    painter.drawLine(34, 2, 45, 12);
    painter.drawLine(45, 2, 34, 12);
    painter.end();
    return vogtesting::gui::PngBytes(strip);
}

const bool registered = [] {
    AfxRegisterToolBar(IDR_TRADING, {ID_BUY, ID_SELL, ID_SEPARATOR, ID_CANCEL_ORDER});
    AfxRegisterToolBar(ID_NO_PICTURE_BAR, {ID_BUY});
    AfxRegisterBitmap(IDR_TRADING, Strip());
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
    void OnNeedTextA(NMHDR* header, LRESULT* result)
    {
        asked.push_back(header->code);
        *result = 0;
    }
    void OnNeedTextW(NMHDR* header, LRESULT* result)
    {
        asked.push_back(header->code);
        auto* tip = reinterpret_cast<TOOLTIPTEXTW*>(header);
        std::u16string text = u"Sell at the best bid";
        std::copy(text.begin(), text.end(), tip->szText);
        *result = 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTradingFrame, CFrameWnd)
ON_NOTIFY(TTN_NEEDTEXTA, ID_SELL, OnNeedTextA)
ON_NOTIFY(TTN_NEEDTEXTW, ID_SELL, OnNeedTextW)
END_MESSAGE_MAP()

QString TipOver(QToolBar* tools, UINT id)
{
    for (QAction* action : tools->actions()) {
        if (action->data().toUInt() != id)
            continue;
        QWidget* button = tools->widgetForAction(action);
        QPoint middle = button->rect().center();
        QHelpEvent help(QEvent::ToolTip, middle, button->mapToGlobal(middle));
        QApplication::sendEvent(button, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }
    return QStringLiteral("<no button>");
}

} // namespace toolbar_test

using namespace toolbar_test;

TEST(ToolBar, ButtonsShowTheStripsPicturesAndAskTheFrameForTips)
{
    auto* frame = new CTradingFrame;
    ASSERT_TRUE(frame->Create(nullptr, "Trading", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 200)));
    ASSERT_TRUE(frame->bar.Create(frame, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY));
    ASSERT_TRUE(frame->bar.LoadToolBar(IDR_TRADING));
    static const UINT panes[] = {ID_SEPARATOR};
    ASSERT_TRUE(frame->status.Create(frame));
    frame->status.SetIndicators(panes, 1);
    auto* tools = qobject_cast<QToolBar*>(frame->bar.GetWidget());
    ASSERT_NE(tools, nullptr);

    // Pictures, not command numbers; the grey of the strip shows through.
    QAction* buy = tools->actions().at(0);
    ASSERT_FALSE(buy->icon().isNull());
    QImage picture = buy->icon().pixmap(16, 15).toImage();
    EXPECT_EQ(picture.pixelColor(5, 5), QColor(0, 150, 0));
    EXPECT_EQ(picture.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(tools->toolButtonStyle(), Qt::ToolButtonIconOnly);

    // The buy tip is the string's; the frame answers the sell tip in the
    // wide form after leaving the narrow one unanswered.
    EXPECT_EQ(TipOver(tools, ID_BUY), QStringLiteral("Buy"));
    EXPECT_EQ(TipOver(tools, ID_SELL), QStringLiteral("Sell at the best bid"));
    EXPECT_EQ(frame->asked, (std::vector<UINT>{TTN_NEEDTEXTA, TTN_NEEDTEXTW}));
    vogtesting::gui::WriteScreenshot(frame->bar, "mfc_toolbar_pictures");
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->inherits("QTipLabel") && top->isVisible())
            top->grab().save(QString::fromStdString(vogtesting::gui::ScreenshotPath("mfc_toolbar_tip").string()));

    // The prompt goes to the status bar as the pointer passes.
    tools->actions().at(1)->hover();
    EXPECT_EQ(frame->status.GetPaneText(0), "Enter a sell order");
    QToolTip::hideText();
    frame->DestroyWindow();
}

TEST(ToolBar, ABarWithoutAStripKeepsItsTexts)
{
    auto* frame = new CTradingFrame;
    ASSERT_TRUE(frame->Create(nullptr, "Trading", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 100)));
    ASSERT_TRUE(frame->bar.Create(frame));
    ASSERT_TRUE(frame->bar.LoadToolBar(ID_NO_PICTURE_BAR));
    auto* tools = qobject_cast<QToolBar*>(frame->bar.GetWidget());
    EXPECT_TRUE(tools->actions().at(0)->icon().isNull());
    EXPECT_EQ(tools->actions().at(0)->text(), QStringLiteral("Buy"));
    EXPECT_FALSE(frame->bar.LoadBitmap(30699));
    frame->DestroyWindow();
}
