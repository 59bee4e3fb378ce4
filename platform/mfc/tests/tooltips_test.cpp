#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>
#include <gtest/gtest.h>
#include <mfc/frame.h>
#include <mfc/imagelist.h>
#include <mfc/resource.h>
#include <mfc/tooltips.h>
#include <vector>
#include <vogtesting/gui.h>

namespace tooltips_test {

constexpr UINT IDC_BUY = 1201;
constexpr UINT IDC_SELL = 1202;
constexpr UINT IDS_SELL_TIP = 30701;
constexpr UINT IDS_QUOTE_TIP = 30702;
constexpr UINT IDC_QUOTE = 1203;

const bool registered = [] {
    AfxRegisterStrings(LANG_ENGLISH_US,
                       {{IDS_SELL_TIP, "Sell at the best bid"},
                        {IDS_QUOTE_TIP, "The last quote"},
                        {IDC_QUOTE, "Shows the last quote\nQuote"}});
    return true;
}();

// What a tip asked of a window looked like.
struct Asked {
    UINT code;
    HWND from;
    UINT_PTR id;
    UINT flags;
};

// A window with two child windows that answers the tips asked of it: the
// tool 7 with a resource id, every other one with its own text.
class CTicket : public CWnd {
public:
    CWnd buy, sell;
    std::vector<Asked> asked;
    BOOL OnNeedText(UINT, NMHDR* header, LRESULT* result)
    {
        auto* tip = reinterpret_cast<TOOLTIPTEXTA*>(header);
        asked.push_back({header->code, header->hwndFrom, header->idFrom, tip->uFlags});
        if (header->idFrom == 7) {
            tip->lpszText = const_cast<LPSTR>(MAKEINTRESOURCE(IDS_QUOTE_TIP));
        } else {
            CString text;
            text.Format("Tool %d",
                        (tip->uFlags & TTF_IDISHWND) ? ::GetDlgCtrlID(reinterpret_cast<HWND>(header->idFrom))
                                                     : static_cast<int>(header->idFrom));
            std::snprintf(tip->szText, sizeof tip->szText, "%s", text.GetString());
        }
        *result = 0;
        return TRUE;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTicket, CWnd)
ON_NOTIFY_EX(TTN_NEEDTEXTA, 0, OnNeedText)
ON_NOTIFY_EX(TTN_NEEDTEXTA, 7, OnNeedText)
ON_NOTIFY_EX(TTN_NEEDTEXTA, IDC_BUY, OnNeedText)
END_MESSAGE_MAP()

// The tip Qt would show with the mouse resting at the point of the window;
// empty when none shows. Qt hides a tip only after a while, so a tip that
// nobody shows leaves a placeholder in place.
QString TipAt(CWnd& window, QPoint at)
{
    QWidget* widget = window.GetWidget();
    const QString none = QStringLiteral("<no tip>");
    QToolTip::showText(widget->mapToGlobal(at), none, widget);
    QHelpEvent help(QEvent::ToolTip, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &help);
    return QToolTip::isVisible() && QToolTip::text() != none ? QToolTip::text() : QString();
}

class ToolTips : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(
            ticket_.CreateEx(0, AFX_WND_CLASS, "ticket", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 300, 100, nullptr, nullptr));
        ticket_.MoveWindow(0, 0, 300, 100);
        ASSERT_TRUE(
            ticket_.buy.Create(AFX_WND_CLASS, "buy", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 40), &ticket_, IDC_BUY));
        ASSERT_TRUE(ticket_.sell.Create(AFX_WND_CLASS, "sell", WS_CHILD | WS_VISIBLE, CRect(100, 0, 200, 40), &ticket_,
                                        IDC_SELL));
    }
    void TearDown() override
    {
        QToolTip::hideText();
        ticket_.DestroyWindow();
    }
    CTicket ticket_;
};

} // namespace tooltips_test

using tooltips_test::Asked;
using tooltips_test::TipAt;
using tooltips_test::ToolTips;

// Tools of a tool tip control: whole windows and rectangles, with their own
// texts, a string resource, or asked of their window when the tip shows.
TEST_F(ToolTips, AToolTipControlShowsEachToolsText)
{
    CToolTipCtrl tips;
    ASSERT_TRUE(tips.Create(&ticket_));
    ASSERT_TRUE(tips.AddTool(&ticket_.buy, "Buy at the best ask"));
    ASSERT_TRUE(tips.AddTool(&ticket_.sell, tooltips_test::IDS_SELL_TIP));
    CRect quote(220, 0, 300, 40);
    ASSERT_TRUE(tips.AddTool(&ticket_, LPSTR_TEXTCALLBACK, &quote, 7));
    EXPECT_EQ(tips.GetToolCount(), 3);

    EXPECT_EQ(TipAt(ticket_.buy, {50, 20}), "Buy at the best ask");
    EXPECT_EQ(TipAt(ticket_.sell, {50, 20}), "Sell at the best bid");
    // The rectangle's tip is asked of its window; the answer names a string.
    EXPECT_EQ(TipAt(ticket_, {250, 20}), "The last quote");
    ASSERT_EQ(ticket_.asked.size(), 1u);
    EXPECT_EQ(ticket_.asked[0].from, tips.m_hWnd);
    EXPECT_EQ(ticket_.asked[0].id, 7u);
    EXPECT_EQ(ticket_.asked[0].flags, 0u);
    // Outside every tool there is no tip.
    EXPECT_EQ(TipAt(ticket_, {210, 70}), "");

    tips.UpdateTipText("Buy now", &ticket_.buy);
    CString text;
    tips.GetText(text, &ticket_.buy);
    EXPECT_EQ(text, "Buy now");
    EXPECT_EQ(TipAt(ticket_.buy, {50, 20}), "Buy now");
    tips.Activate(FALSE);
    EXPECT_EQ(TipAt(ticket_.buy, {50, 20}), "");
    tips.Activate(TRUE);
    tips.DelTool(&ticket_.buy);
    EXPECT_EQ(tips.GetToolCount(), 2);
    EXPECT_EQ(TipAt(ticket_.buy, {50, 20}), "");
    tips.DestroyWindow();
}

// EnableToolTips: the window's children show tips asked of it, naming the
// child window; an OnToolHitTest of the window's own gives other tools.
TEST_F(ToolTips, AnyWindowShowsTipsForItsChildrenOnceEnabled)
{
    EXPECT_EQ(TipAt(ticket_.buy, {50, 20}), "");
    EXPECT_FALSE(ticket_.EnableToolTips(TRUE));
    EXPECT_EQ(TipAt(ticket_.buy, {50, 20}), "Tool 1201");
    ASSERT_EQ(ticket_.asked.size(), 1u);
    const Asked& asked = ticket_.asked[0];
    EXPECT_EQ(asked.code, TTN_NEEDTEXTA);
    EXPECT_EQ(asked.id, reinterpret_cast<UINT_PTR>(ticket_.buy.m_hWnd));
    EXPECT_TRUE(asked.flags & TTF_IDISHWND);
    // Over no child there is no tool.
    EXPECT_EQ(TipAt(ticket_, {250, 70}), "");
    EXPECT_TRUE(ticket_.EnableToolTips(FALSE));
    EXPECT_EQ(TipAt(ticket_.buy, {50, 20}), "");
}

namespace tooltips_test {

// A window whose hit test makes its right half one tool with its own text.
class CHalves : public CWnd {
public:
    INT_PTR OnToolHitTest(CPoint point, TOOLINFOA* info) const override
    {
        CRect client;
        GetClientRect(&client);
        if (point.x < client.Width() / 2)
            return -1;
        info->hwnd = m_hWnd;
        info->uId = 2;
        info->lpszText = const_cast<LPSTR>("Right half");
        return 2;
    }
};

// A frame answers tips from the tip part of the control's string.
class CQuoteFrame : public CFrameWnd {
public:
    CWnd quote;
};

} // namespace tooltips_test

TEST(WindowToolTips, HitTestsAndTheFramesStrings)
{
    tooltips_test::CHalves halves;
    ASSERT_TRUE(
        halves.CreateEx(0, AFX_WND_CLASS, "halves", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 200, 50, nullptr, nullptr));
    halves.MoveWindow(0, 0, 200, 50);
    halves.EnableToolTips();
    EXPECT_EQ(TipAt(halves, {150, 20}), "Right half");
    EXPECT_EQ(TipAt(halves, {50, 20}), "");
    QToolTip::hideText();
    halves.DestroyWindow();

    auto* frame = new tooltips_test::CQuoteFrame;
    ASSERT_TRUE(frame->Create(nullptr, "Quotes", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 200)));
    ASSERT_TRUE(frame->quote.Create(AFX_WND_CLASS, "quote", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 40), frame,
                                    tooltips_test::IDC_QUOTE));
    frame->EnableToolTips();
    EXPECT_EQ(TipAt(frame->quote, {50, 20}), "Quote");
    QToolTip::hideText();
    frame->DestroyWindow();
}
