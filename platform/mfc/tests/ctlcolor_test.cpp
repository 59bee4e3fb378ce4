/*
 * Checks that controls ask their parent for colours as they paint and that the answers reach the
 * Qt palettes and the pixels. CPanel answers the colour messages and records each pair of message
 * and control id, while COwnColours answers for itself once the panel hands the message to the
 * base class. The test fills a panel with controls, takes a picture to make them paint, then
 * compares the record, the palettes and sampled pixels. Painting must come before those checks,
 * since the asking happens there.
 */
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <gtest/gtest.h>
#include <mfc/controls.h>
#include <mfc/gdi.h>
#include <set>
#include <utility>
#include <vogtesting/gui.h>

namespace ctlcolor_test {

constexpr int IDC_PRICE = 101;
constexpr int IDC_LOCKED = 102;
constexpr int IDC_CAPTION = 103;
constexpr int IDC_SIDES = 104;
constexpr int IDC_MARKETS = 105;
constexpr int IDC_BOARDS = 106;
constexpr int IDC_OWN = 107;
constexpr int IDC_PLAIN = 108;
constexpr int IDC_BUY = 109;
// The id under which the edit inside an editable combo box asks; the test does not pass it to
// Create as it does the ids above.
constexpr int kComboEdit = 1001;

// The four colours differ so that a wrong answer shows: ink and paper come from the panel, the
// warning colour marks the caption and the reflected edit, and the last is that edit's own ground.
constexpr COLORREF kInk = RGB(0, 0, 160);
constexpr COLORREF kPaper = RGB(255, 250, 205);
constexpr COLORREF kWarning = RGB(200, 0, 0);
constexpr COLORREF kOwnPaper = RGB(210, 240, 255);

// A control that keeps its own colours through the parent's message.
class COwnColours : public CEdit {
public:
    // Held as a member because the handler returns a bare handle: a local brush would be deleted
    // before the control painted with it. The same goes for the panel's brush.
    CBrush paper{kOwnPaper};
    // Reached through CPanel, whose base-class call reflects the message to the control. It sets
    // the text colour and leaves the ground to the brush; the test expects kOwnPaper as the edit's
    // base from that alone.
    HBRUSH CtlColor(CDC* dc, UINT)
    {
        dc->SetTextColor(kWarning);
        return paper;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(COwnColours, CEdit)
ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

// Colours its edits, lists and the caption; leaves the control with its
// own colours and the plain edit to the defaults, and notes what it was
// asked, as (message, control id).
class CPanel : public CWnd {
public:
    CBrush paper{kPaper};
    // A set, because a control may ask again at each paint; repeats fall together and count()
    // gives 0 or 1.
    std::set<std::pair<UINT, int>> asked;
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind)
    {
        int id = control->GetDlgCtrlID();
        // Noted before any branch, so controls that fall back to the defaults are recorded too.
        // The current message gives the WM_CTLCOLOR message itself, where kind is a CTLCOLOR
        // index.
        asked.insert({GetCurrentMessage()->message, id});
        if (id == IDC_OWN || id == IDC_PLAIN)
            return CWnd::OnCtlColor(dc, control, kind);
        // The id is tested as well as the kind because the read-only edit and the check box also
        // ask as statics, and those take ink and paper below.
        if (kind == CTLCOLOR_STATIC && id == IDC_CAPTION) {
            dc->SetTextColor(kWarning);
            dc->SetBkMode(TRANSPARENT);
            return static_cast<HBRUSH>(GetStockObject(HOLLOW_BRUSH));
        }
        dc->SetTextColor(kInk);
        dc->SetBkColor(kPaper);
        return paper;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CPanel, CWnd)
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

QColor ToColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

} // namespace ctlcolor_test

using namespace ctlcolor_test;

TEST(CtlColor, ControlsAskTheirParentAsTheyPaintAndShowItsColours)
{
    CPanel panel;
    ASSERT_TRUE(
        panel.CreateEx(0, AFX_WND_CLASS, "colours", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 460, 240, nullptr, nullptr));
    CEdit price, locked, plain;
    COwnColours own;
    CStatic caption;
    CListBox sides;
    CComboBox markets, boards;
    CButton buy;
    ASSERT_TRUE(caption.Create("Limit price", WS_CHILD | WS_VISIBLE, CRect(10, 10, 200, 30), &panel, IDC_CAPTION));
    ASSERT_TRUE(price.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 40, 200, 66), &panel, IDC_PRICE));
    ASSERT_TRUE(locked.Create(WS_CHILD | WS_VISIBLE | ES_READONLY, CRect(10, 76, 200, 102), &panel, IDC_LOCKED));
    ASSERT_TRUE(own.Create(WS_CHILD | WS_VISIBLE, CRect(10, 112, 200, 138), &panel, IDC_OWN));
    ASSERT_TRUE(plain.Create(WS_CHILD | WS_VISIBLE, CRect(10, 148, 200, 174), &panel, IDC_PLAIN));
    ASSERT_TRUE(sides.Create(WS_CHILD | WS_VISIBLE, CRect(220, 10, 440, 90), &panel, IDC_SIDES));
    ASSERT_TRUE(
        markets.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(220, 100, 440, 126), &panel, IDC_MARKETS));
    ASSERT_TRUE(boards.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, CRect(220, 136, 440, 162), &panel, IDC_BOARDS));
    ASSERT_TRUE(buy.Create("Buy", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(10, 184, 200, 210), &panel, IDC_BUY));
    price.SetWindowText("101.25");
    locked.SetWindowText("fixed");
    own.SetWindowText("own colours");
    plain.SetWindowText("plain");
    sides.AddString("Buy");
    sides.AddString("Sell");
    markets.AddString("Equities");
    markets.SetCurSel(0);
    boards.SetWindowText("Main board");

    QImage shot(QString::fromStdString(vogtesting::gui::WriteScreenshot(panel, "mfc_ctlcolor").string()));
    ASSERT_FALSE(shot.isNull());

    // Each control asked with the message of its kind and state; the edit
    // of the editable combo box asks through the combo box.
    for (auto [message, id] : std::initializer_list<std::pair<UINT, int>>{{WM_CTLCOLORSTATIC, IDC_CAPTION},
                                                                          {WM_CTLCOLOREDIT, IDC_PRICE},
                                                                          {WM_CTLCOLORSTATIC, IDC_LOCKED},
                                                                          {WM_CTLCOLOREDIT, IDC_OWN},
                                                                          {WM_CTLCOLOREDIT, IDC_PLAIN},
                                                                          {WM_CTLCOLORLISTBOX, IDC_SIDES},
                                                                          {WM_CTLCOLOREDIT, IDC_MARKETS},
                                                                          {WM_CTLCOLOREDIT, kComboEdit},
                                                                          {WM_CTLCOLORSTATIC, IDC_BUY}})
        EXPECT_EQ(panel.asked.count({message, id}), 1u) << std::hex << message << std::dec << " " << id;

    // Which palette roles hold the colours depends on the widget: edits and lists use Text on
    // Base, a drop-down list without an edit ButtonText on Button.
    struct Case {
        const char* what;
        QWidget* widget;
        QPalette::ColorRole text;
        QColor ink;
        QPalette::ColorRole back;
        QColor paper;
    };
    QWidget* boardsEdit = qobject_cast<QComboBox*>(boards.GetWidget())->lineEdit();
    // A fresh line edit gives the default colours, which vary with the platform's style, so they
    // are read rather than written down.
    QPalette plainPalette = QLineEdit().palette();
    const Case cases[] = {
        {"edit", price.GetWidget(), QPalette::Text, ToColor(kInk), QPalette::Base, ToColor(kPaper)},
        {"read-only edit", locked.GetWidget(), QPalette::Text, ToColor(kInk), QPalette::Base, ToColor(kPaper)},
        {"list box", sides.GetWidget(), QPalette::Text, ToColor(kInk), QPalette::Base, ToColor(kPaper)},
        {"drop-down list", markets.GetWidget(), QPalette::ButtonText, ToColor(kInk), QPalette::Button, ToColor(kPaper)},
        {"combo box's edit", boardsEdit, QPalette::Text, ToColor(kInk), QPalette::Base, ToColor(kPaper)},
        {"reflected", own.GetWidget(), QPalette::Text, ToColor(kWarning), QPalette::Base, ToColor(kOwnPaper)},
        {"default", plain.GetWidget(), QPalette::Text, plainPalette.color(QPalette::Text), QPalette::Base,
         plainPalette.color(QPalette::Base)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.widget->palette().color(QPalette::Active, c.text), c.ink) << c.what;
        EXPECT_EQ(c.widget->palette().color(QPalette::Active, c.back), c.paper) << c.what;
    }
    // The caption's hollow brush leaves the panel showing behind its red text.
    auto* label = qobject_cast<QLabel*>(caption.GetWidget());
    EXPECT_EQ(label->palette().color(QPalette::Active, QPalette::WindowText), ToColor(kWarning));
    EXPECT_FALSE(label->autoFillBackground());
    // The picture shows the colours from the first paint: the paper inside
    // the frames of the edit and the list box.
    for (CWnd* control : {static_cast<CWnd*>(&price), static_cast<CWnd*>(&sides)}) {
        QWidget* widget = control->GetWidget();
        // The point lies 6 pixels in from the lower right corner, within the frame and away from
        // the text. It is mapped to the panel because the picture shows the whole panel.
        QPoint inside = widget->mapTo(panel.GetWidget(), QPoint(widget->width() - 6, widget->height() - 6));
        EXPECT_EQ(shot.pixelColor(inside), ToColor(kPaper)) << control->GetDlgCtrlID();
    }

    // A disabled edit asks as a static does.
    panel.asked.clear();
    price.ModifyStyle(0, WS_DISABLED);
    price.GetWidget()->grab();
    EXPECT_EQ(panel.asked.count({WM_CTLCOLORSTATIC, IDC_PRICE}), 1u);
    panel.DestroyWindow();
}
