/*
 * Creates owner-drawn buttons, a list box and a combo box, lets Qt paint them, and checks what
 * their drawing code was told and what appeared. A draw request goes either to the parent's
 * handler or, for button classes that draw themselves, to their own DrawItem. The handlers keep
 * the item states they receive, so a test first sets selection, focus and enabling, then renders,
 * and only then reads the records. Item data carries a colour throughout, which links the value
 * stored to what is painted.
 */
#include <QAbstractButton>
#include <QImage>
#include <QListWidget>
#include <gtest/gtest.h>
#include <map>
#include <mfc/controls.h>
#include <mfc/ownerdraw.h>
#include <vector>
#include <vogtesting/gui.h>

namespace ownerdraw_test {

constexpr int IDC_BUY = 101;
constexpr int IDC_SELL = 102;
constexpr int IDC_HOLD = 103;
constexpr int IDC_SWATCH = 104;
constexpr int IDC_REFLECTED = 105;
constexpr int IDC_COLOURS = 200;

// A button class that draws itself.
class CSwatchButton : public CButton {
public:
    int drawn = 0;
    // Counts its calls, so the test can tell that the button drew itself and that the request did
    // not end at the panel.
    void DrawItem(LPDRAWITEMSTRUCT item) override
    {
        ++drawn;
        CDC* dc = CDC::FromHandle(item->hDC);
        dc->FillSolidRect(&item->rcItem, RGB(250, 200, 40));
        dc->SetBkMode(TRANSPARENT);
        dc->DrawText("Own", -1, &item->rcItem, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    }
};

// A window class that draws through its reflection entry.
class CReflected : public CButton {
public:
    int drawn = 0;
    void DrawItem(LPDRAWITEMSTRUCT item) override
    {
        ++drawn;
        CDC::FromHandle(item->hDC)->FillSolidRect(&item->rcItem, RGB(120, 60, 160));
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CReflected, CButton)
ON_WM_DRAWITEM_REFLECT()
END_MESSAGE_MAP()

// The owner: draws its buttons as coloured tiles by state and its list's
// items as swatches with their names, and keeps the states it was told.
class CPanel : public CWnd {
public:
    // Buttons are filed under their control id and list rows under 1000 plus the row, so row 1 is
    // 1001 and cannot collide with a button such as 101. Each entry keeps the states in order of
    // drawing, the latest last.
    std::map<UINT, std::vector<UINT>> states;
    std::vector<UINT> measured;
    void OnDrawItem(int id, LPDRAWITEMSTRUCT item)
    {
        states[item->CtlType == ODT_LISTBOX ? 1000 + item->itemID : static_cast<UINT>(id)].push_back(item->itemState);
        CDC* dc = CDC::FromHandle(item->hDC);
        // A copy, because the focus frame below shrinks the rectangle and the caller's structure
        // should stay as it was.
        CRect r(item->rcItem);
        if (item->CtlType == ODT_BUTTON) {
            // Disabled is tested first, so a button that is both disabled and pressed is drawn
            // grey.
            COLORREF face = item->itemState & ODS_DISABLED ? RGB(200, 200, 200)
                : item->itemState & ODS_SELECTED           ? RGB(20, 90, 40)
                                                           : RGB(60, 170, 90);
            dc->FillSolidRect(&r, face);
            dc->Draw3dRect(&r, RGB(255, 255, 255), RGB(0, 0, 0));
            CString caption;
            CWnd::FromHandle(item->hwndItem)->GetWindowText(caption);
            dc->SetTextColor(item->itemState & ODS_DISABLED ? RGB(120, 120, 120) : RGB(255, 255, 255));
            dc->SetBkMode(TRANSPARENT);
            dc->DrawText(caption, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
            if (item->itemState & ODS_FOCUS) {
                // Moves the focus frame 3 pixels inwards, clear of the raised edge.
                r.DeflateRect(3, 3);
                dc->DrawFocusRect(&r);
            }
            return;
        }
        dc->FillSolidRect(&r, item->itemState & ODS_SELECTED ? RGB(0, 90, 180) : RGB(255, 255, 255));
        // A square with a margin of 2 pixels: in a row 30 high it is 26 high and 30 - 4 = 26 wide.
        CRect swatch(r.left + 2, r.top + 2, r.left + 2 + r.Height() - 4, r.bottom - 2);
        dc->FillSolidRect(&swatch, static_cast<COLORREF>(item->itemData));
        CString name;
        // The item's data is taken up by the colour, so the name is fetched from the list by row.
        // This needs LBS_HASSTRINGS, and the cast holds because the panel's only owner-drawn
        // control that is not a button is a list box.
        static_cast<CListBox*>(CWnd::FromHandle(item->hwndItem))->GetText(static_cast<int>(item->itemID), name);
        CRect text(swatch.right + 6, r.top, r.right, r.bottom);
        dc->SetTextColor(item->itemState & ODS_SELECTED ? RGB(255, 255, 255) : RGB(0, 0, 0));
        dc->SetBkMode(TRANSPARENT);
        dc->DrawText(name, &text, DT_SINGLELINE | DT_VCENTER);
    }
    void OnMeasureItem(int, LPMEASUREITEMSTRUCT item)
    {
        measured.push_back(item->itemID);
        // Odd rows are 30 high and even rows 20, so a list that used one height for all its rows
        // would fail the check on rows 1 and 2.
        item->itemHeight = item->itemID % 2 ? 30 : 20;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CPanel, CWnd)
ON_WM_DRAWITEM()
ON_WM_MEASUREITEM()
END_MESSAGE_MAP()

} // namespace ownerdraw_test

using namespace ownerdraw_test;

TEST(OwnerDraw, ButtonsAndListItemsShowWhatTheirHandlersDraw)
{
    CPanel panel;
    ASSERT_TRUE(
        panel.CreateEx(0, AFX_WND_CLASS, "owner drawn", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 420, 200, nullptr, nullptr));
    CButton buy, sell, hold;
    CSwatchButton swatch;
    CReflected reflected;
    ASSERT_TRUE(buy.Create("Buy", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 110, 40), &panel, IDC_BUY));
    ASSERT_TRUE(sell.Create("Sell", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 50, 110, 80), &panel, IDC_SELL));
    ASSERT_TRUE(hold.Create("Hold", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 90, 110, 120), &panel, IDC_HOLD));
    ASSERT_TRUE(swatch.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 130, 110, 160), &panel, IDC_SWATCH));
    ASSERT_TRUE(
        reflected.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(120, 130, 160, 160), &panel, IDC_REFLECTED));
    CListBox colours;
    // The variable style has the owner asked for the height of each row, and LBS_HASSTRINGS keeps
    // the names in the list although the owner draws them.
    ASSERT_TRUE(colours.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS | LBS_NOTIFY,
                               CRect(180, 10, 400, 180), &panel, IDC_COLOURS));
    const std::pair<const char*, COLORREF> names[] = {
        {"Bid", RGB(0, 160, 0)}, {"Ask", RGB(200, 0, 0)}, {"Last", RGB(0, 0, 200)}, {"Open", RGB(240, 160, 0)}};
    // AddString returns the new row's index, which SetItemData then uses to attach the colour to
    // that row.
    for (const auto& [name, colour] : names)
        colours.SetItemData(colours.AddString(name), colour);
    colours.SetCurSel(1);
    hold.EnableWindow(FALSE);
    buy.SetFocus();
    // Presses the Qt button without releasing it, so it stays down for the picture and no click is
    // sent.
    qobject_cast<QAbstractButton*>(sell.GetWidget())->setDown(true);

    // Rendering the panel runs the drawing handlers, so the states must be set before this line
    // and read after it.
    vogtesting::gui::WriteScreenshot(panel, "mfc_owner_drawn");

    // Indexing creates an empty entry for a missing id, so the history is checked before back() is
    // called on it, which needs at least one element.
    ASSERT_FALSE(panel.states[IDC_BUY].empty());
    EXPECT_TRUE(panel.states[IDC_SELL].back() & ODS_SELECTED);
    EXPECT_TRUE(panel.states[IDC_HOLD].back() & ODS_DISABLED);
    EXPECT_FALSE(panel.states[IDC_HOLD].back() & ODS_SELECTED);
    // A class that draws itself is not drawn by the owner.
    EXPECT_GT(swatch.drawn, 0);
    EXPECT_GT(reflected.drawn, 0);
    // count leaves the map unchanged; an entry here would mean the panel was asked to draw a
    // button that draws itself.
    EXPECT_EQ(panel.states.count(IDC_SWATCH), 0u);
    EXPECT_EQ(panel.states.count(IDC_REFLECTED), 0u);
    // Every item was measured and drawn, the selected one as selected.
    for (UINT item = 0; item < 4; ++item) {
        EXPECT_NE(std::find(panel.measured.begin(), panel.measured.end(), item), panel.measured.end()) << item;
        ASSERT_FALSE(panel.states[1000 + item].empty()) << item;
        EXPECT_EQ((panel.states[1000 + item].back() & ODS_SELECTED) != 0, item == 1) << item;
    }
    auto* list = qobject_cast<QListWidget*>(colours.GetWidget());
    // The heights the panel gave must reach Qt's own layout: row 1 is odd and gets 30, row 2 is
    // even and gets 20.
    EXPECT_EQ(list->visualItemRect(list->item(1)).height(), 30);
    EXPECT_EQ(list->visualItemRect(list->item(2)).height(), 20);
    panel.DestroyWindow();
}

namespace ownerdraw_test {

constexpr int IDC_SIDE = 106;

// Draws a combo box's items, and its closed box, as colour swatches.
class CSwatches : public CWnd {
public:
    std::vector<std::pair<UINT, UINT>> drawn; // item, state
    // Keeps the requests in the order they come, so the first one after a clear belongs to the
    // paint that follows.
    void OnDrawItem(int, LPDRAWITEMSTRUCT item)
    {
        drawn.emplace_back(item->itemID, item->itemState);
        CDC::FromHandle(item->hDC)->FillSolidRect(&item->rcItem, static_cast<COLORREF>(item->itemData));
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CSwatches, CWnd)
ON_WM_DRAWITEM()
END_MESSAGE_MAP()

} // namespace ownerdraw_test

TEST(OwnerDraw, TheClosedBoxOfAnOwnerDrawnComboShowsTheSelectionAsItsOwnerDraws)
{
    CSwatches owner;
    ASSERT_TRUE(owner.CreateEx(0, AFX_WND_CLASS, "owner drawn combo", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 220, 80,
                               nullptr, nullptr));
    CComboBox side;
    // With the fixed style and no WM_MEASUREITEM entry in the owner's map, row heights are left to
    // the default.
    ASSERT_TRUE(side.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                            CRect(10, 10, 200, 200), &owner, IDC_SIDE));
    side.SetItemData(side.AddString("Buy"), RGB(0, 150, 0));
    side.SetItemData(side.AddString("Sell"), RGB(190, 0, 0));
    side.SetCurSel(1);
    // Forgets anything drawn during setup, so the first entry below comes from grabbing the closed
    // box.
    owner.drawn.clear();
    QWidget* box = side.GetWidget();
    QImage shot = box->grab().toImage();
    vogtesting::gui::WriteScreenshot(owner, "mfc_owner_drawn_combo");
    ASSERT_FALSE(owner.drawn.empty());
    EXPECT_EQ(owner.drawn.front().first, 1u) << "the selected item";
    // This flag marks a request for the closed box and not for a row of the opened list.
    EXPECT_TRUE(owner.drawn.front().second & ODS_COMBOBOXEDIT);
    // A third of the way across and half way down lies in the item area, to the left of the
    // drop-down arrow.
    QColor middle = shot.pixelColor(shot.width() / 3, shot.height() / 2);
    EXPECT_EQ(RGB(middle.red(), middle.green(), middle.blue()), RGB(190, 0, 0)) << "what the owner drew";
    side.SetCurSel(-1);
    owner.drawn.clear();
    // The picture is thrown away; grabbing is only a way to make the box paint now.
    box->grab();
    ASSERT_FALSE(owner.drawn.empty());
    // The owner is asked to draw even with nothing selected. The id is unsigned, so -1 arrives as
    // the largest UINT, and a handler must test for it before using it as an index.
    EXPECT_EQ(owner.drawn.front().first, static_cast<UINT>(-1)) << "no selection is item -1";
}
