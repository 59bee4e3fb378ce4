// The tool bar control: pictures from strips or an image list, texts,
// states by command, clicks as the parent's commands, drop-downs and tips
// asked of the parent.
#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <cstring>
#include <gtest/gtest.h>
#include <mfc/resource.h>
#include <mfc/toolbarctrl.h>
#include <mfc/tooltips.h>
#include <vector>
#include <vogtesting/gui.h>

namespace toolbar_ctrl_test {

constexpr UINT IDB_ORDERS = 30611;
constexpr int IDC_ORDERS = 40;
constexpr int ID_BUY = 32811;
constexpr int ID_SELL = 32812;
constexpr int ID_HOLD = 32813;
constexpr int ID_DAY = 32814;
constexpr int ID_WEEK = 32815;
constexpr int ID_MORE = 32816;
const QColor green(0, 150, 0), red(200, 0, 0), blue(0, 0, 160), brown(150, 90, 0);

// Four 16 x 15 pictures on the light grey of tool bar strips.
QImage StripImage()
{
    QImage strip(64, 15, QImage::Format_RGB32);
    strip.fill(QColor(192, 192, 192));
    QPainter painter(&strip);
    const QColor colours[] = {green, red, blue, brown};
    // Picture i covers columns i * 16 + 2 to i * 16 + 13, for the second one 18 to 29. The two
    // pixel margin stays grey, so in each picture (5, 5) is coloured and (0, 0) is background,
    // which the tests rely on.
    for (int i = 0; i < 4; ++i)
        painter.fillRect(QRect(i * 16 + 2, 2, 12, 11), colours[i]);
    return strip;
}

// Runs during static initialisation, before the tests. It has to stay below the colours, since
// StripImage reads them and variables of one source file are initialised in the order they are
// defined.
const bool registered = [] {
    AfxRegisterBitmap(IDB_ORDERS, vogtesting::gui::PngBytes(StripImage()));
    return true;
}();

// Keeps what the bar sends it and answers the sell button's tip.
class COrders : public CWnd {
public:
    std::vector<WPARAM> commands;
    std::vector<int> dropped;
    std::vector<UINT_PTR> tipsAsked;
    // The command is noted first and then still handed to the base class, so the usual routing
    // goes on.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        commands.push_back(wParam);
        return CWnd::OnCommand(wParam, lParam);
    }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header->code == TBN_DROPDOWN) {
            dropped.push_back(reinterpret_cast<NMTOOLBAR*>(header)->iItem);
            *result = 0;
            return TRUE;
        }
        // The id is recorded even when no text is given, so a test can tell a tip that was asked
        // for and left empty from one that was not asked for. For ids other than ID_SELL szText is
        // left as it came.
        if (header->code == TTN_NEEDTEXTA) {
            tipsAsked.push_back(header->idFrom);
            if (header->idFrom == static_cast<UINT_PTR>(ID_SELL))
                std::strcpy(reinterpret_cast<TOOLTIPTEXTA*>(header)->szText, "Sell at the best bid");
            *result = 0;
            return TRUE;
        }
        return CWnd::OnNotify(wParam, lParam, result);
    }
};

// text is either an index into the strings added to the bar or a pointer to a string, both carried
// in the same integer; -1 stands for no text.
TBBUTTON Button(int image, int id, BYTE style = TBSTYLE_BUTTON, INT_PTR text = -1)
{
    return TBBUTTON{image, id, TBSTATE_ENABLED, style, {}, 0, text};
}

// Builds a fresh parent and bar for each test. The parent is declared before the bar, so the bar
// is destroyed first, while its parent still exists.
struct Bar : testing::Test {
    COrders parent;
    CToolBarCtrl bar;
    QToolBar* tools = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(
            parent.CreateEx(0, AFX_WND_CLASS, "orders", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 420, 120, nullptr, nullptr));
        ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | TBSTYLE_TOOLTIPS | TBSTYLE_FLAT | TBSTYLE_LIST, CRect(), &parent,
                               IDC_ORDERS));
        // The record size has to be set before buttons are added; the last test shows AddButtons
        // refusing records when the size differs.
        bar.SetButtonStructSize(sizeof(TBBUTTON));
        // The result is the index of the first picture added. Being 0, it lets the buttons below
        // name the pictures as 0 to 3.
        ASSERT_EQ(bar.AddBitmap(4, IDB_ORDERS), 0);
        // The strings follow one another, each ended by a null, and an empty one ends the list:
        // the written \0 closes "Sell" and the literal's own null closes the list. "Buy" becomes
        // string 0 and "Sell" string 1.
        ASSERT_EQ(bar.AddStrings("Buy\0Sell\0"), 0);
        // The separator takes a place too, so the indexes are buy 0, sell 1, separator 2, hold 3,
        // day 4, week 5 and more 6. Tests that use plain numbers depend on this order.
        const TBBUTTON buttons[] = {
            Button(0, ID_BUY, TBSTYLE_BUTTON, 0),
            Button(1, ID_SELL, TBSTYLE_BUTTON, 1),
            TBBUTTON{0, 0, TBSTATE_ENABLED, TBSTYLE_SEP, {}, 0, -1},
            Button(2, ID_HOLD, TBSTYLE_CHECK, reinterpret_cast<INT_PTR>("Hold")),
            Button(3, ID_DAY, TBSTYLE_CHECKGROUP),
            Button(I_IMAGENONE, ID_WEEK, TBSTYLE_CHECKGROUP, reinterpret_cast<INT_PTR>("Week")),
            Button(I_IMAGENONE, ID_MORE, TBSTYLE_DROPDOWN, reinterpret_cast<INT_PTR>("More")),
        };
        ASSERT_TRUE(bar.AddButtons(7, buttons));
        bar.AutoSize();
        tools = qobject_cast<QToolBar*>(bar.GetWidget());
        ASSERT_NE(tools, nullptr);
    }
    // The tip belongs to the whole application, not to the bar, so it is taken down before the
    // next test looks for one.
    void TearDown() override { QToolTip::hideText(); }

    // Goes from command to index to action to widget, which works because the tool bar's actions
    // stand in the order of the buttons, separator included. The id must be on the bar: an unknown
    // one gives an index far outside the list.
    QWidget* ButtonWidget(int id) { return tools->widgetForAction(tools->actions().at(bar.CommandToIndex(id))); }
    void Click(int id) { QTest::mouseClick(ButtonWidget(id), Qt::LeftButton); }
    QString TipOver(int id)
    {
        // A tip that hides fades out while still visible: a stand-in tip
        // shows whether the button put up one of its own.
        const QString standIn = QStringLiteral("(none)");
        QToolTip::showText(QPoint(0, 0), standIn);
        QWidget* button = ButtonWidget(id);
        QPoint middle = button->rect().center();
        // Sending the help event straight to the button saves waiting for the pointer to rest.
        QHelpEvent help(QEvent::ToolTip, middle, button->mapToGlobal(middle));
        QApplication::sendEvent(button, &help);
        return QToolTip::text() == standIn ? QString() : QToolTip::text();
    }
};

} // namespace toolbar_ctrl_test

using namespace toolbar_ctrl_test;

TEST_F(Bar, ButtonsShowTheStripsPicturesAndTheirTexts)
{
    EXPECT_EQ(bar.GetButtonCount(), 7);
    // Index 3 and not 2, because the separator is counted.
    EXPECT_EQ(bar.CommandToIndex(ID_HOLD), 3u);
    TBBUTTON got{};
    ASSERT_TRUE(bar.GetButton(1, &got));
    EXPECT_EQ(got.idCommand, ID_SELL);
    EXPECT_EQ(got.iBitmap, 1);
    // Seven buttons end at index 6, so 7 is the first index refused.
    EXPECT_FALSE(bar.GetButton(7, &got));
    const struct {
        int id;
        QColor picture;
        const char* text;
    } cases[] = {{ID_BUY, green, "Buy"}, {ID_SELL, red, "Sell"}, {ID_HOLD, blue, "Hold"}, {ID_DAY, brown, ""}};
    for (const auto& c : cases) {
        QAction* action = tools->actions().at(bar.CommandToIndex(c.id));
        // Asking for the strip's own picture size avoids scaling, which would blur the colours
        // compared below.
        QImage picture = action->icon().pixmap(16, 15).toImage();
        EXPECT_EQ(picture.pixelColor(5, 5), c.picture) << c.text;
        EXPECT_EQ(picture.pixelColor(0, 0).alpha(), 0) << "the strip's grey shows through";
        EXPECT_EQ(action->text(), QString(c.text));
    }
    EXPECT_TRUE(tools->actions().at(bar.CommandToIndex(ID_WEEK))->icon().isNull());
    EXPECT_EQ(tools->toolButtonStyle(), Qt::ToolButtonTextBesideIcon) << "the list style";
    CRect bounds;
    bar.GetWindowRect(&bounds);
    CRect client;
    parent.GetClientRect(&client);
    EXPECT_EQ(bounds.Width(), client.Width()) << "the bar takes its parent's width";
    CRect buy, sell;
    ASSERT_TRUE(bar.GetItemRect(0, &buy));
    ASSERT_TRUE(bar.GetItemRect(1, &sell));
    // Neighbouring buttons may touch, so equal edges are accepted.
    EXPECT_LE(buy.right, sell.left);
    EXPECT_EQ(bar.AddBitmap(1, 30699), -1) << "no such strip";
    vogtesting::gui::WriteScreenshot(parent, "mfc_toolbar_ctrl");
}

TEST_F(Bar, StatesAreSetAndAskedByCommand)
{
    struct Case {
        const char* what;
        std::function<BOOL()> change;
        std::function<BOOL()> asked;
        BYTE bit;
    };
    const Case cases[] = {
        {"disabled", [&] { return bar.EnableButton(ID_BUY, FALSE); }, [&] { return !bar.IsButtonEnabled(ID_BUY); },
         TBSTATE_ENABLED},
        {"checked", [&] { return bar.CheckButton(ID_HOLD); }, [&] { return bar.IsButtonChecked(ID_HOLD); },
         TBSTATE_CHECKED},
        {"pressed", [&] { return bar.PressButton(ID_SELL); }, [&] { return bar.IsButtonPressed(ID_SELL); },
         TBSTATE_PRESSED},
        {"hidden", [&] { return bar.HideButton(ID_DAY); }, [&] { return bar.IsButtonHidden(ID_DAY); }, TBSTATE_HIDDEN},
        {"indeterminate", [&] { return bar.Indeterminate(ID_WEEK); },
         [&] { return bar.IsButtonIndeterminate(ID_WEEK); }, TBSTATE_INDETERMINATE},
    };
    // The changes pile up on one bar and none is undone; the checks after the loop read the
    // widgets with all five in force.
    for (const Case& c : cases) {
        EXPECT_TRUE(c.change()) << c.what;
        EXPECT_TRUE(c.asked()) << c.what;
    }
    // The next lines check the same states on the Qt side, by index: 0 is buy, 3 is hold and 4 is
    // day.
    EXPECT_EQ(bar.GetState(ID_BUY) & TBSTATE_ENABLED, 0);
    EXPECT_FALSE(tools->actions().at(0)->isEnabled());
    EXPECT_TRUE(tools->actions().at(3)->isChecked());
    EXPECT_TRUE(qobject_cast<QToolButton*>(ButtonWidget(ID_SELL))->isDown());
    EXPECT_FALSE(tools->actions().at(4)->isVisible());
    CRect hidden;
    EXPECT_FALSE(bar.GetItemRect(4, &hidden)) << "a hidden button has no place";
    // SetState replaces the whole state: buy was disabled by the loop above and is enabled again
    // here because the new value holds TBSTATE_ENABLED.
    EXPECT_TRUE(bar.SetState(ID_BUY, TBSTATE_ENABLED | TBSTATE_CHECKED));
    EXPECT_EQ(bar.GetState(ID_BUY), TBSTATE_ENABLED | TBSTATE_CHECKED);
    // A state fits in a byte, so -1 cannot be mistaken for one.
    EXPECT_EQ(bar.GetState(99), -1);
    EXPECT_FALSE(bar.EnableButton(99)) << "no button has the command";
}

TEST_F(Bar, ClicksBecomeTheParentsCommandsAndDropDowns)
{
    Click(ID_BUY);
    // Comparing the whole list also proves that one click sends one command. BN_CLICKED is 0, so
    // the value equals the plain id, 32811.
    EXPECT_EQ(parent.commands, (std::vector<WPARAM>{MAKEWPARAM(ID_BUY, BN_CLICKED)}));
    bar.EnableButton(ID_BUY, FALSE);
    parent.commands.clear();
    Click(ID_BUY);
    EXPECT_TRUE(parent.commands.empty()) << "a disabled button sends nothing";

    Click(ID_HOLD);
    EXPECT_TRUE(bar.IsButtonChecked(ID_HOLD)) << "a check button goes down";
    Click(ID_HOLD);
    EXPECT_FALSE(bar.IsButtonChecked(ID_HOLD)) << "and up again";

    // Day and week stand side by side with the check group style, which makes them one group.
    Click(ID_DAY);
    EXPECT_TRUE(bar.IsButtonChecked(ID_DAY));
    Click(ID_WEEK);
    EXPECT_TRUE(bar.IsButtonChecked(ID_WEEK));
    EXPECT_FALSE(bar.IsButtonChecked(ID_DAY)) << "one button of a group is down";
    Click(ID_WEEK);
    EXPECT_TRUE(bar.IsButtonChecked(ID_WEEK)) << "the group's button stays down";

    // Drops what the check and group clicks left behind, so that an empty list after the next
    // click speaks for the drop-down button alone.
    parent.commands.clear();
    Click(ID_MORE);
    EXPECT_EQ(parent.dropped, std::vector<int>{ID_MORE});
    EXPECT_TRUE(parent.commands.empty()) << "a drop-down button drops down instead";
}

TEST_F(Bar, TipsAreAskedOfTheParentWithTheToolTipsStyle)
{
    EXPECT_EQ(TipOver(ID_SELL), QStringLiteral("Sell at the best bid"));
    EXPECT_EQ(TipOver(ID_BUY), QString()) << "unanswered, no tip";
    // Both buttons were asked about, in the order the pointer visited them, though the parent left
    // buy unanswered.
    EXPECT_EQ(parent.tipsAsked, (std::vector<UINT_PTR>{ID_SELL, ID_BUY}));
    // The first argument holds the styles to remove and the second those to add.
    bar.ModifyStyle(TBSTYLE_TOOLTIPS, 0);
    parent.tipsAsked.clear();
    EXPECT_EQ(TipOver(ID_SELL), QString());
    EXPECT_TRUE(parent.tipsAsked.empty()) << "without the style nobody is asked";
}

TEST_F(Bar, ButtonsGoInAndOutAndAnImageListGivesThePictures)
{
    // ID_BUY + 100 is 32911, a command no other button has, so looking it up can find this button
    // alone.
    const TBBUTTON first = Button(2, ID_BUY + 100, TBSTYLE_BUTTON, reinterpret_cast<INT_PTR>("First"));
    ASSERT_TRUE(bar.InsertButton(0, &first));
    // Inserting at 0 moves buy from index 0 to 1, and deleting index 0 again below moves it back.
    EXPECT_EQ(bar.CommandToIndex(ID_BUY), 1u);
    EXPECT_EQ(tools->actions().at(0)->text(), QStringLiteral("First"));
    EXPECT_TRUE(bar.DeleteButton(0));
    EXPECT_EQ(bar.CommandToIndex(ID_BUY + 100), static_cast<UINT>(-1));
    EXPECT_FALSE(bar.DeleteButton(20));
    EXPECT_FALSE(bar.InsertButton(20, &first));

    CImageList list;
    ASSERT_TRUE(list.Create(IDB_ORDERS, 16, 0, RGB(192, 192, 192)));
    // The result is the list set before. There is none, since the pictures so far came from
    // AddBitmap.
    EXPECT_EQ(bar.SetImageList(&list), nullptr);
    EXPECT_EQ(bar.GetImageList(), &list);
    // Removing picture 0 moves the others down, so index 0 now means the red one. Buy still asks
    // for index 0 and must show red once the list is set again.
    ASSERT_TRUE(list.Remove(0));
    bar.SetImageList(&list);
    QImage picture = tools->actions().at(0)->icon().pixmap(16, 15).toImage();
    EXPECT_EQ(picture.pixelColor(5, 5), red) << "the list's first picture is now the second of the strip";
    // The list is a local of this test while the bar belongs to the fixture and lives longer, so
    // the bar lets go of it before it is destroyed.
    bar.SetImageList(nullptr);

    // A record of another size is not read.
    bar.SetButtonStructSize(20);
    const TBBUTTON more = Button(0, ID_BUY + 200);
    EXPECT_FALSE(bar.AddButtons(1, &more));
    // Seven again: one button was inserted and deleted, and the refused record added nothing.
    EXPECT_EQ(bar.GetButtonCount(), 7);
}
