/*
 * Checks that list and tree views send NM_CUSTOMDRAW to their parent while painting and follow
 * what the handler answers. Each test has a parent class whose handler switches on the draw stage:
 * the result given at one stage decides whether finer or later stages are sent, and colours
 * written into the structure are used for the painting that follows. The tests fill a view, grab
 * its viewport to force a paint, then compare the handler's records and pixels of the image with
 * what it asked for.
 */
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <map>
#include <gtest/gtest.h>
#include <mfc/commctrl.h>
#include <mfc/customdraw.h>
#include <vector>
#include <vogtesting/gui.h>

namespace customdraw_test {

constexpr int IDC_ORDERS = 300;
constexpr COLORREF buyText = RGB(0, 120, 0);
constexpr COLORREF sellBack = RGB(255, 215, 215);
constexpr COLORREF flashBack = RGB(180, 200, 255);

// Colours rows by side and flashes the price of row 2, as the order views do.
class COrders : public CWnd {
public:
    // Both lists keep the order of arrival over all paints. The test looks at the first stage and
    // for the presence of others, so repeated paints do no harm.
    std::vector<DWORD> stages;
    std::vector<int> subItems;
    // Each answer opens the next stage: the view's prepaint asks for a call per row, and row 2
    // alone asks for one per column. Colours must be in the structure before the handler returns,
    // since the view reads them afterwards.
    void OnCustomDraw(NMHDR* header, LRESULT* result)
    {
        auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(header);
        stages.push_back(draw->nmcd.dwDrawStage);
        switch (draw->nmcd.dwDrawStage) {
        case CDDS_PREPAINT: *result = CDRF_NOTIFYITEMDRAW; return;
        case CDDS_ITEMPREPAINT:
            // lItemlParam carries the item data the test stores, here the side letter. A sell row
            // gets a ground and keeps the default text colour; a buy row the reverse.
            if (draw->nmcd.lItemlParam == 'S')
                draw->clrTextBk = sellBack;
            else
                draw->clrText = buyText;
            *result = draw->nmcd.dwItemSpec == 2 ? CDRF_NOTIFYSUBITEMDRAW : CDRF_DODEFAULT;
            return;
        case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
            subItems.push_back(draw->iSubItem);
            if (draw->iSubItem == 2)
                draw->clrTextBk = flashBack;
            *result = CDRF_DODEFAULT;
            return;
        default: *result = CDRF_DODEFAULT;
        }
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(COrders, CWnd)
ON_NOTIFY(NM_CUSTOMDRAW, IDC_ORDERS, OnCustomDraw)
END_MESSAGE_MAP()

} // namespace customdraw_test

using customdraw_test::COrders;

TEST(CustomDraw, ListViewRowsTakeTheColoursTheHandlerSets)
{
    COrders parent;
    ASSERT_TRUE(
        parent.CreateEx(0, AFX_WND_CLASS, "orders", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 360, 200, nullptr, nullptr));
    CListCtrl list;
    ASSERT_TRUE(
        list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 340, 180), &parent, customdraw_test::IDC_ORDERS));
    list.InsertColumn(0, "Instrument", LVCFMT_LEFT, 110);
    list.InsertColumn(1, "Side", LVCFMT_LEFT, 60);
    list.InsertColumn(2, "Price", LVCFMT_LEFT, 80);
    const struct {
        const char* instrument;
        char side;
        const char* price;
    } rows[] = {{"OTP", 'B', "4120"}, {"MOL", 'S', "2890"}, {"RICHTER", 'B', "9850"}, {"MTELEKOM", 'S', "418"}};
    for (int i = 0; i < 4; ++i) {
        list.InsertItem(i, rows[i].instrument);
        list.SetItemText(i, 1, rows[i].side == 'B' ? "Buy" : "Sell");
        list.SetItemText(i, 2, rows[i].price);
        list.SetItemData(i, static_cast<DWORD_PTR>(rows[i].side));
    }
    auto* view = qobject_cast<QTreeWidget*>(list.GetWidget());
    ASSERT_NE(view, nullptr);
    // grab() paints before it returns, so the handler's records are complete here. The image
    // covers the viewport without the header, which makes its coordinates those of visualRect.
    QImage shot = view->viewport()->grab().toImage();
    vogtesting::gui::WriteScreenshot(parent, "mfc_custom_draw_rows");

    ASSERT_FALSE(parent.stages.empty());
    EXPECT_EQ(parent.stages.front(), CDDS_PREPAINT);
    EXPECT_NE(std::find(parent.stages.begin(), parent.stages.end(), CDDS_ITEMPREPAINT | CDDS_SUBITEM),
              parent.stages.end());
    EXPECT_NE(std::find(parent.subItems.begin(), parent.subItems.end(), 2), parent.subItems.end());
    // The corner of a cell is background only: the sell row's, the flashed
    // price's, and a buy row's own.
    auto corner = [&](int row, int column) {
        QRect cell = view->visualRect(view->model()->index(row, column));
        QColor c = shot.pixelColor(cell.left() + 1, cell.top() + 1);
        return RGB(static_cast<BYTE>(c.red()), static_cast<BYTE>(c.green()), static_cast<BYTE>(c.blue()));
    };
    // Row 1 is a sell row and shows its ground under both name and price. Row 2 shows the flash
    // under its price and the window colour under its name, as a buy row sets no ground.
    EXPECT_EQ(corner(1, 0), customdraw_test::sellBack);
    EXPECT_EQ(corner(1, 2), customdraw_test::sellBack);
    EXPECT_EQ(corner(2, 2), customdraw_test::flashBack);
    EXPECT_EQ(corner(2, 0), GetSysColor(COLOR_WINDOW));
    parent.DestroyWindow();
}

namespace customdraw_test {

constexpr int IDC_MARKED = 301;
constexpr COLORREF underline = RGB(220, 0, 0);
constexpr COLORREF corner = RGB(0, 0, 220);

// Underlines each row and marks the view's corner after the view painted,
// as a view showing the last traded row does.
class CMarked : public CWnd {
public:
    std::vector<DWORD> stages;
    // Post-paint stages come on request: the first answer asks for the rows and for a call after
    // the whole view, and each row's answer asks for a call after that row. Without the flag the
    // matching case would not be reached.
    void OnCustomDraw(NMHDR* header, LRESULT* result)
    {
        auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(header);
        stages.push_back(draw->nmcd.dwDrawStage);
        CDC* dc = CDC::FromHandle(draw->nmcd.hdc);
        // The row's rectangle in the item stages and the view's in CDDS_POSTPAINT, so one variable
        // serves both drawings.
        CRect rc(draw->nmcd.rc);
        switch (draw->nmcd.dwDrawStage) {
        case CDDS_PREPAINT: *result = CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT; return;
        case CDDS_ITEMPREPAINT: *result = CDRF_NOTIFYPOSTPAINT; return;
        case CDDS_ITEMPOSTPAINT:
            dc->FillSolidRect(rc.left, rc.bottom - 2, rc.Width(), 2, underline);
            *result = CDRF_DODEFAULT;
            return;
        case CDDS_POSTPAINT:
            dc->FillSolidRect(rc.right - 10, rc.bottom - 10, 10, 10, corner);
            *result = CDRF_DODEFAULT;
            return;
        default: *result = CDRF_DODEFAULT;
        }
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CMarked, CWnd)
ON_NOTIFY(NM_CUSTOMDRAW, IDC_MARKED, OnCustomDraw)
END_MESSAGE_MAP()

} // namespace customdraw_test

TEST(CustomDraw, PostPaintStagesDrawOverWhatTheViewPainted)
{
    customdraw_test::CMarked parent;
    ASSERT_TRUE(
        parent.CreateEx(0, AFX_WND_CLASS, "marked", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 300, 160, nullptr, nullptr));
    CListCtrl list;
    ASSERT_TRUE(
        list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 280, 140), &parent, customdraw_test::IDC_MARKED));
    list.InsertColumn(0, "Instrument", LVCFMT_LEFT, 120);
    list.InsertColumn(1, "Last", LVCFMT_LEFT, 80);
    for (int i = 0; i < 3; ++i) {
        list.InsertItem(i, i == 0 ? "OTP" : i == 1 ? "MOL" : "RICHTER");
        list.SetItemText(i, 1, "100");
    }
    auto* view = qobject_cast<QTreeWidget*>(list.GetWidget());
    ASSERT_NE(view, nullptr);
    // Drops the stages of any paint that came before, so that the counts below belong to the grab
    // alone.
    parent.stages.clear();
    QImage shot = view->viewport()->grab().toImage();
    auto count = [&](DWORD stage) { return std::count(parent.stages.begin(), parent.stages.end(), stage); };
    EXPECT_EQ(count(CDDS_ITEMPOSTPAINT), 3) << "once a row, after its last column";
    EXPECT_EQ(count(CDDS_POSTPAINT), 1);
    ASSERT_FALSE(parent.stages.empty());
    EXPECT_EQ(parent.stages.back(), CDDS_POSTPAINT) << "after everything the view painted";
    auto pixel = [&](int x, int y) {
        QColor c = shot.pixelColor(x, y);
        return RGB(static_cast<BYTE>(c.red()), static_cast<BYTE>(c.green()), static_cast<BYTE>(c.blue()));
    };
    QRect row = view->visualItemRect(view->topLevelItem(1));
    EXPECT_EQ(pixel(row.left() + 5, row.bottom()), customdraw_test::underline) << "over the row's own painting";
    EXPECT_EQ(pixel(row.right() - 5, row.bottom()), customdraw_test::underline) << "across both columns";
    // The marked square is 10 pixels a side, so a point 3 pixels in from the corner falls inside
    // it.
    EXPECT_EQ(pixel(shot.width() - 3, shot.height() - 3), customdraw_test::corner);
    vogtesting::gui::WriteScreenshot(parent, "mfc_custom_draw_post_paint");
    parent.DestroyWindow();
}

namespace customdraw_test {

constexpr int IDC_MARKETS = 302;
constexpr COLORREF marketText = RGB(0, 0, 160);
constexpr COLORREF suspendedBack = RGB(200, 200, 200);
constexpr COLORREF ownBox = RGB(240, 160, 0);

// Colours a market tree as the Navigate window does: markets in blue, a
// suspended instrument greyed, and one item the handler draws whole.
class CMarkets : public CWnd {
public:
    std::map<HTREEITEM, int> levels;
    // Level and data are tested independently, so an item may take both colours. For 'D' the
    // handler fills the rectangle itself and answers CDRF_SKIPDEFAULT, which keeps the view from
    // painting the item over it.
    void OnCustomDraw(NMHDR* header, LRESULT* result)
    {
        auto* draw = reinterpret_cast<NMTVCUSTOMDRAW*>(header);
        switch (draw->nmcd.dwDrawStage) {
        case CDDS_PREPAINT: *result = CDRF_NOTIFYITEMDRAW; return;
        case CDDS_ITEMPREPAINT:
            // For a tree dwItemSpec holds the item's handle, where the first list view handler
            // reads it as a row number.
            levels[reinterpret_cast<HTREEITEM>(draw->nmcd.dwItemSpec)] = draw->iLevel;
            if (draw->iLevel == 1)
                draw->clrText = marketText;
            if (draw->nmcd.lItemlParam == 'X')
                draw->clrTextBk = suspendedBack;
            if (draw->nmcd.lItemlParam == 'D') {
                CDC::FromHandle(draw->nmcd.hdc)->FillSolidRect(&draw->nmcd.rc, ownBox);
                *result = CDRF_SKIPDEFAULT;
                return;
            }
            *result = CDRF_DODEFAULT;
            return;
        default: *result = CDRF_DODEFAULT;
        }
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CMarkets, CWnd)
ON_NOTIFY(NM_CUSTOMDRAW, IDC_MARKETS, OnCustomDraw)
END_MESSAGE_MAP()

} // namespace customdraw_test

TEST(CustomDraw, TreeViewItemsTakeTheColoursOfTheirLevelAndData)
{
    customdraw_test::CMarkets parent;
    ASSERT_TRUE(
        parent.CreateEx(0, AFX_WND_CLASS, "markets", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 260, 200, nullptr, nullptr));
    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 240, 180), &parent, customdraw_test::IDC_MARKETS));
    HTREEITEM root = tree.InsertItem("Exchange");
    HTREEITEM equities = tree.InsertItem("Equities", root);
    HTREEITEM bonds = tree.InsertItem("Bonds", root);
    HTREEITEM otp = tree.InsertItem("OTP", equities);
    HTREEITEM mol = tree.InsertItem("MOL", equities);
    HTREEITEM drawn = tree.InsertItem("RICHTER", equities);
    // Items left without data match neither letter, so "OTP" serves as the plain instrument to
    // compare with.
    tree.SetItemData(mol, 'X');
    tree.SetItemData(drawn, 'D');
    // Children of a collapsed item are not painted, so without this the handler would miss the
    // lower levels.
    for (HTREEITEM item : {root, equities, bonds})
        tree.Expand(item, TVE_EXPAND);
    auto* view = qobject_cast<QTreeWidget*>(tree.GetWidget());
    ASSERT_NE(view, nullptr);
    parent.levels.clear();
    QImage shot = view->viewport()->grab().toImage();
    vogtesting::gui::WriteScreenshot(parent, "mfc_custom_draw_tree");

    EXPECT_EQ(parent.levels,
              (std::map<HTREEITEM, int>{{root, 0}, {equities, 1}, {bonds, 1}, {otp, 2}, {mol, 2}, {drawn, 2}}))
        << "every item, with its level";
    // Finds the widget's item by its text, which works because the texts in this tree are unique.
    auto rectOf = [&](HTREEITEM item) {
        for (QTreeWidgetItemIterator it(view); *it; ++it)
            if (tree.GetItemText(item) == CString((*it)->text(0).toUtf8().constData()))
                return view->visualItemRect(*it);
        return QRect();
    };
    // Counts exact matches, so the blended edge pixels of glyphs are left out; text is therefore
    // checked for more than none, not for a set number. Both loops include their end value, as
    // QRect's bottom() and right() lie inside the rectangle.
    auto count = [&](const QRect& rect, COLORREF colour) {
        int n = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x) {
                QColor c = shot.pixelColor(x, y);
                n += RGB(static_cast<BYTE>(c.red()), static_cast<BYTE>(c.green()), static_cast<BYTE>(c.blue())) ==
                    colour;
            }
        return n;
    };
    EXPECT_GT(count(rectOf(equities), customdraw_test::marketText), 0) << "a market's text";
    EXPECT_GT(count(rectOf(bonds), customdraw_test::marketText), 0);
    EXPECT_EQ(count(rectOf(otp), customdraw_test::marketText), 0) << "an instrument's is the window's";
    EXPECT_GT(count(rectOf(mol), customdraw_test::suspendedBack), 0) << "the suspended instrument's ground";
    EXPECT_EQ(count(rectOf(otp), customdraw_test::suspendedBack), 0);
    const QRect molRow = rectOf(mol);
    EXPECT_EQ(count(QRect(molRow.left() + molRow.width() / 2, molRow.top(), molRow.width() / 2, molRow.height()),
                    customdraw_test::suspendedBack),
              0)
        << "the ground is the label's, not the rest of the line";
    const QRect own = rectOf(drawn);
    EXPECT_GT(count(own, customdraw_test::ownBox), own.width() * own.height() / 2) << "drawn by the handler alone";
    // This strip runs from the view's left edge to where visualItemRect starts, which is the
    // indentation of a level 2 item.
    EXPECT_GT(count(QRect(0, own.top(), own.left(), own.height()), customdraw_test::ownBox), 0)
        << "the item's rectangle is its whole line, indentation included";
    parent.DestroyWindow();
}
