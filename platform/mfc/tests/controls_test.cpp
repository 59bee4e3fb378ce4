#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <gtest/gtest.h>
#include <mfc/controls.h>
#include <mfc/ownerdraw.h>
#include <string>
#include <vector>
#include <vogtesting/gui.h>
#include <win32/codepage.h>

namespace controls_test {

// A parent that records the notifications its children send.
class CNotified : public CWnd {
public:
    std::vector<std::string> log;
    void OnListChange() { log.push_back("list:selchange"); }
    void OnListDbl() { log.push_back("list:dblclk"); }
    void OnComboChange() { log.push_back("combo:selchange"); }
    void OnComboEdit() { log.push_back("combo:editchange"); }
    // An owner-drawn box's items are their texts, in the height offered.
    void OnDrawItem(int, LPDRAWITEMSTRUCT item)
    {
        CDC* dc = CDC::FromHandle(item->hDC);
        CRect r(item->rcItem);
        dc->FillSolidRect(&r, RGB(255, 255, 255));
        CString text;
        static_cast<CComboBox*>(CWnd::FromHandle(item->hwndItem))->GetLBText(static_cast<int>(item->itemID), text);
        dc->SetTextColor(RGB(0, 0, 0));
        dc->SetBkMode(TRANSPARENT);
        r.left += 2;
        dc->DrawText(text, &r, DT_SINGLELINE | DT_VCENTER);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CNotified, CWnd)
ON_LBN_SELCHANGE(10, OnListChange)
ON_LBN_DBLCLK(10, OnListDbl)
ON_CBN_SELCHANGE(11, OnComboChange)
ON_CBN_EDITCHANGE(11, OnComboEdit)
ON_WM_DRAWITEM()
END_MESSAGE_MAP()

struct Controls : testing::Test {
    CNotified parent;
    void SetUp() override
    {
        ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "parent", WS_OVERLAPPED, 0, 0, 300, 200, nullptr, nullptr));
    }
};

} // namespace controls_test

using namespace controls_test;

TEST_F(Controls, MultiSelectListBoxSelectsAndDeletesFromTheTop)
{
    CListBox list;
    ASSERT_TRUE(list.Create(WS_VISIBLE | LBS_NOTIFY | LBS_SORT | LBS_EXTENDEDSEL, CRect(0, 0, 100, 100), &parent, 10));
    for (const char* s : {"delta", "Alpha", "charlie", "bravo"})
        list.AddString(s);
    CString first;
    list.GetText(0, first);
    EXPECT_STREQ(first, "Alpha") << "sorted without regard to case";
    EXPECT_EQ(list.SetCurSel(1), LB_ERR) << "a multi-select list has no single selection";
    list.SetSel(1);
    list.SetSel(3);
    EXPECT_EQ(list.GetSelCount(), 2);
    int items[4] = {};
    ASSERT_EQ(list.GetSelItems(4, items), 2);
    EXPECT_EQ(items[0], 1);
    EXPECT_EQ(items[1], 3);
    for (int i = 1; i >= 0; --i)
        list.DeleteString(static_cast<UINT>(items[i]));
    EXPECT_EQ(list.GetCount(), 2);
    list.GetText(1, first);
    EXPECT_STREQ(first, "charlie");
    EXPECT_EQ(list.FindStringExact(-1, "CHARLIE"), 1);
    EXPECT_EQ(list.DeleteString(7), LB_ERR);
    EXPECT_TRUE(parent.log.empty()) << "what the program does sends no notification";

    auto* widget = qobject_cast<QListWidget*>(list.GetWidget());
    widget->item(0)->setSelected(true);
    emit widget->itemDoubleClicked(widget->item(0));
    EXPECT_EQ(parent.log, (std::vector<std::string>{"list:selchange", "list:dblclk"}));
}

TEST_F(Controls, ComboNotifiesOnlyForTheUser)
{
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWN | CBS_SORT, CRect(0, 0, 100, 20), &parent, 11));
    combo.LimitText(20);
    for (const char* s : {"WAI   ", "ABC"})
        combo.AddString(s);
    EXPECT_EQ(combo.GetCurSel(), CB_ERR);
    EXPECT_EQ(combo.FindStringExact(-1, "wai   "), 1) << "trailing blanks count";
    EXPECT_EQ(combo.SetCurSel(1), 1);
    CString text;
    combo.GetWindowText(text);
    EXPECT_STREQ(text, "WAI   ");
    combo.SetWindowText("typed");
    combo.GetWindowText(text);
    EXPECT_STREQ(text, "typed");
    EXPECT_TRUE(parent.log.empty());

    auto* widget = qobject_cast<QComboBox*>(combo.GetWidget());
    widget->setCurrentIndex(0);
    emit widget->activated(0);
    emit widget->lineEdit()->textEdited("x");
    EXPECT_EQ(parent.log, (std::vector<std::string>{"combo:selchange", "combo:editchange"}));
    combo.ResetContent();
    EXPECT_EQ(combo.GetCount(), 0);
}

namespace {

// The pixels of the image dark enough to be a glyph's core, and the first
// line that has one (-1 for none).
std::pair<int, int> Ink(const QImage& image)
{
    int count = 0, first = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                ++count;
                if (first < 0)
                    first = y;
            }
    return {count, first};
}

// How much of the text a view's row shows: the glyph pixels of the row and
// the first line that has one, and the glyph pixels of the same text drawn
// with room to spare.
struct RowInk {
    int shown, first, whole;
};

RowInk InkOfRow(QAbstractItemView& view, const QModelIndex& index, const QString& text)
{
    // A row may be wider than the list shows (a drop-down list's is).
    const QRect row = view.visualRect(index) & view.viewport()->rect();
    const auto [shown, first] = Ink(view.viewport()->grab().toImage().copy(row));
    QImage free(row.width(), 3 * row.height(), QImage::Format_RGB32);
    free.fill(Qt::white);
    QPainter painter(&free);
    painter.setFont(view.font());
    painter.setPen(Qt::black);
    painter.drawText(QPoint(8, 2 * row.height()), text);
    painter.end();
    return {shown, first, Ink(free).first};
}

} // namespace

// A Hungarian entry keeps the accents of its capitals: nothing of them lies
// on the row's edge, and the row shows as much of the text as the text
// drawn with room to spare.
TEST_F(Controls, AListBoxRowShowsTheAccentsOfItsCapitals)
{
    CListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 200, 100), &parent, 12));
    list.AddString(win32::WideToMultiByte(u"\u00dc\u00c1").c_str());
    parent.ShowWindow(SW_SHOW);
    auto* widget = qobject_cast<QListWidget*>(list.GetWidget());
    ASSERT_NE(widget, nullptr);
    const RowInk ink = InkOfRow(*widget, widget->model()->index(0, 0), QString::fromUtf8("\u00dc\u00c1"));
    ASSERT_GT(ink.whole, 0);
    EXPECT_GT(ink.first, 0) << "the accents reach the row's top edge";
    EXPECT_GE(ink.shown, ink.whole * 9 / 10) << "of " << ink.whole;
}

// The rows of a combo box's dropped list, editable or not, keep them too,
// and an owner-drawn one is offered rows that hold them.
TEST_F(Controls, AComboBoxListRowShowsTheAccentsOfItsCapitals)
{
    const struct {
        DWORD kind;
        const char* name;
    } kinds[] = {{CBS_DROPDOWNLIST, "drop-down-list"},
                 {CBS_DROPDOWN, "drop-down"},
                 {CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, "owner-drawn"}};
    for (const auto& [kind, name] : kinds) {
        SCOPED_TRACE(name);
        CComboBox combo;
        ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | kind, CRect(0, 0, 200, 150), &parent, 13));
        combo.AddString(win32::WideToMultiByte(u"\u00dcres").c_str());
        combo.AddString(win32::WideToMultiByte(u"\u00c1\u0150\u00dc").c_str());
        parent.ShowWindow(SW_SHOW);
        combo.ShowDropDown(TRUE);
        auto* widget = qobject_cast<QComboBox*>(combo.GetWidget());
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(widget->view()->isVisible());
        const std::string shot = std::string("mfc_combo_accents_") + name;
        widget->view()->window()->grab().save(QString::fromStdString(vogtesting::gui::ScreenshotPath(shot).string()));
        const RowInk ink =
            InkOfRow(*widget->view(), widget->model()->index(1, 0), QString::fromUtf8("\u00c1\u0150\u00dc"));
        ASSERT_GT(ink.whole, 0);
        EXPECT_GT(ink.first, 0) << "the accents reach the row's top edge";
        EXPECT_GE(ink.shown, ink.whole * 9 / 10) << "of " << ink.whole;
        combo.ShowDropDown(FALSE);
        combo.DestroyWindow();
    }
}
