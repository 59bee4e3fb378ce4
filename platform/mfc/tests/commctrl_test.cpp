/*
 * Exercises the list, tree, date, address and header controls through their MFC classes, and
 * compares some results with the Qt widgets underneath. Most tests build the dialog registered
 * here and run their checks inside its modal call, since the controls exist only while the dialog
 * does. The dialog, the list classes and a parent window record the notifications that reach them.
 * This lets a test tell a change made by the program from one made by a user, and see which window
 * is told. The header test creates its own parent and list without the dialog.
 */
#include <QCoreApplication>
#include <QHeaderView>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <mfc/commctrl.h>
#include <mfc/headerctrl.h>
#include <mfc/dialog.h>
#include <mfc/resource.h>
#include <mfc/services.h>

namespace commctrl_test {

enum : UINT { IDD_CONTROLS = 20300, IDC_LIST = 1501, IDC_TREE, IDC_DATE, IDC_IP };

// Runs before main, so the template is known by the time a test constructs a dialog with
// IDD_CONTROLS. DTS_SHOWNONE lets the date control stand without a date, which the date test
// needs.
const bool registered = [] {
    AfxRegisterDialogTemplate({IDD_CONTROLS,
                               "Controls",
                               0,
                               {{IDC_LIST, "SysListView32", "", LVS_REPORT | WS_TABSTOP},
                                {IDC_TREE, "SysTreeView32", "", WS_TABSTOP},
                                {IDC_DATE, "SysDateTimePick32", "", DTS_SHOWNONE | WS_TABSTOP},
                                {IDC_IP, "SysIPAddress32", "", WS_TABSTOP},
                                {IDOK, "Button", "OK", BS_DEFPUSHBUTTON}}});
    return true;
}();

// A list that takes its own double clicks, as reflected notifications let it.
class CPickList : public CListCtrl {
public:
    // The row last double-clicked, or -1 while there has been none.
    int opened = -1;
    void OnDblClk(NMHDR* header, LRESULT* result)
    {
        // The cast works because the notification structure begins with its NMHDR.
        opened = reinterpret_cast<NMITEMACTIVATE*>(header)->iItem;
        *result = 0;
    }
    DECLARE_MESSAGE_MAP()
};
// A reflected entry lets the control handle a notification that would otherwise be its parent's.
// It works only because the dialog's member is a CPickList attached to the control.
BEGIN_MESSAGE_MAP(CPickList, CListCtrl)
ON_NOTIFY_REFLECT(NM_DBLCLK, OnDblClk)
END_MESSAGE_MAP()

class CControlsDlg : public CDialog {
public:
    CControlsDlg() : CDialog(IDD_CONTROLS) {}
    CPickList m_list;
    CTreeCtrl m_tree;
    CDateTimeCtrl m_date;
    CIPAddressCtrl m_ip;
    int changedItem = -1;
    int dateChanges = 0;
    int ipChanges = 0;
    std::function<void(CControlsDlg&)> check;
    // Attaches each member to the control with its id. Until this has run, the members have no
    // window and the test bodies could not use them.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, IDC_LIST, m_list);
        DDX_Control(pDX, IDC_TREE, m_tree);
        DDX_Control(pDX, IDC_DATE, m_date);
        DDX_Control(pDX, IDC_IP, m_ip);
    }
    void OnItemChanged(NMHDR* header, LRESULT*) { changedItem = reinterpret_cast<NMLISTVIEW*>(header)->iItem; }
    void OnDateChange(NMHDR*, LRESULT*) { ++dateChanges; }
    void OnIpChange() { ++ipChanges; }
    DECLARE_MESSAGE_MAP()
};
// The list and the date control report through WM_NOTIFY with a header, the address control
// through a plain EN_CHANGE command, so its handler takes no arguments.
BEGIN_MESSAGE_MAP(CControlsDlg, CDialog)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_LIST, OnItemChanged)
ON_NOTIFY(DTN_DATETIMECHANGE, IDC_DATE, OnDateChange)
ON_EN_CHANGE(IDC_IP, OnIpChange)
END_MESSAGE_MAP()

std::optional<int> RunModal(CControlsDlg& dlg, const std::function<void(CControlsDlg&)>& body)
{
    // Runs the body while the dialog is open, in place of a user. DoModal calls onModal once the
    // controls exist, and the IDOK it returns ends the dialog. The script is declared before the
    // scope that installs it, so it outlives that scope. The cast holds because dlg is the only
    // dialog opened here.
    CScriptedServices script;
    CScopedServices scope(script);
    script.onModal = [&](CWnd& d) -> std::optional<int> {
        body(static_cast<CControlsDlg&>(d));
        return IDOK;
    };
    return static_cast<int>(dlg.DoModal());
}

} // namespace commctrl_test

using namespace commctrl_test;

TEST(CommonControls, ListViewRowsColumnsSelectionAndNotifications)
{
    CControlsDlg dlg;
    RunModal(dlg, [](CControlsDlg& d) {
        CListCtrl& list = d.m_list;
        EXPECT_EQ(list.InsertColumn(0, "Security", LVCFMT_LEFT, 80), 0);
        EXPECT_EQ(list.InsertColumn(1, "Price"), 1);
        for (int i = 0; i < 3; ++i) {
            CString name;
            name.Format("S%d", i);
            EXPECT_EQ(list.InsertItem(i, name), i);
            EXPECT_TRUE(list.SetItemText(i, 1, name + "0"));
            // The data follows the row number, 100 + i, so row 1 must give back 101 below.
            EXPECT_TRUE(list.SetItemData(i, 100 + i));
        }
        // The list has columns 0 and 1 only, so text for column 5 is refused.
        EXPECT_FALSE(list.SetItemText(1, 5, "x")) << "no such column";
        EXPECT_EQ(list.GetItemCount(), 3);
        EXPECT_STREQ(list.GetItemText(2, 1), "S20");
        EXPECT_EQ(list.GetItemData(1), 101u);
        // Starting from -1 searches from the first row, and a result of -1 means that no row
        // matches.
        EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), -1);
        // The second argument gives the new state and the third names the bits that may change.
        list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1);
        EXPECT_EQ(list.GetSelectionMark(), 1);
        EXPECT_EQ(list.GetSelectedCount(), 1u);
        // The rows below move up: S1 becomes row 0 and S2 row 1. The row numbers in the rest of
        // the test count from here.
        EXPECT_TRUE(list.DeleteItem(0));
        EXPECT_STREQ(list.GetItemText(0, 0), "S1");

        // A user's choice notifies the parent; a double click goes to the list itself.
        auto* widget = qobject_cast<QTreeWidget*>(list.GetWidget());
        ASSERT_NE(widget, nullptr);
        // Changes the current row in the Qt widget, as a user's choice would, and not through the
        // MFC class. Row 1 is S2, and the dialog's handler must hear of it.
        widget->setCurrentItem(widget->topLevelItem(1));
        EXPECT_EQ(d.changedItem, 1);
        // Emits the widget's own signal, so no mouse position has to be worked out.
        emit widget->itemDoubleClicked(widget->topLevelItem(0), 0);
        EXPECT_EQ(d.m_list.opened, 0);
    });
}

TEST(CommonControls, TreeItemsByHandle)
{
    CControlsDlg dlg;
    RunModal(dlg, [](CControlsDlg& d) {
        CTreeCtrl& tree = d.m_tree;
        tree.SetImageList(nullptr, 0);
        HTREEITEM root = tree.InsertItem("Modules", TVI_ROOT, TVI_LAST);
        HTREEITEM b = tree.InsertItem("grid", root, TVI_LAST);
        // Inserted after "grid", but TVI_SORT places it by its text, so "combo" becomes the first
        // child and "grid" its next sibling.
        HTREEITEM a = tree.InsertItem("combo", root, TVI_SORT);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(tree.GetCount(), 3u);
        EXPECT_EQ(tree.GetChildItem(root), a);
        EXPECT_EQ(tree.GetNextSiblingItem(a), b);
        EXPECT_EQ(tree.GetParentItem(b), root);
        EXPECT_STREQ(tree.GetItemText(b), "grid");
        EXPECT_TRUE(tree.SetItemData(b, 9));
        EXPECT_EQ(tree.GetItemData(b), 9u);
        EXPECT_TRUE(tree.SelectItem(b));
        EXPECT_EQ(tree.GetSelectedItem(), b);
        // Deleting the root takes both children with it, so the count goes from 3 to 0 and the
        // handle b is dead as well.
        EXPECT_TRUE(tree.DeleteItem(root));
        EXPECT_EQ(tree.GetCount(), 0u);
        EXPECT_FALSE(tree.DeleteItem(b)) << "a deleted item's handle names nothing";
        // A dead handle cannot serve as a parent either: nothing is inserted and the result is
        // null.
        EXPECT_EQ(tree.InsertItem("x", b), nullptr);
    });
}

TEST(CommonControls, DatePickerWithNoDateAndIpAddress)
{
    CControlsDlg dlg;
    RunModal(dlg, [](CControlsDlg& d) {
        COleDateTime when(2024, 5, 17, 9, 30, 0);
        EXPECT_TRUE(d.m_date.SetTime(when));
        COleDateTime read;
        EXPECT_TRUE(d.m_date.GetTime(read));
        EXPECT_EQ(read, when);
        COleDateTime none;
        // A null date clears the picker. Reading it back then gives GDT_NONE in the SYSTEMTIME
        // form, while the COleDateTime form still succeeds and reports the null status.
        none.SetStatus(COleDateTime::null);
        EXPECT_TRUE(d.m_date.SetTime(none));
        SYSTEMTIME st{};
        EXPECT_EQ(d.m_date.GetTime(&st), static_cast<DWORD>(GDT_NONE));
        EXPECT_TRUE(d.m_date.GetTime(read));
        EXPECT_EQ(read.GetStatus(), COleDateTime::null);
        EXPECT_TRUE(d.m_date.SetFormat("mm:ss"));
        EXPECT_EQ(d.dateChanges, 0) << "programmatic changes do not notify";

        EXPECT_TRUE(d.m_ip.IsBlank());
        CString text;
        d.m_ip.GetWindowText(text);
        EXPECT_STREQ(text, "0.0.0.0");
        d.m_ip.SetAddress(192, 168, 1, 20);
        BYTE f[4];
        // The result is the number of fields filled in, here all four.
        EXPECT_EQ(d.m_ip.GetAddress(f[0], f[1], f[2], f[3]), 4);
        EXPECT_EQ(f[0], 192);
        EXPECT_EQ(f[3], 20);
        d.m_ip.GetWindowText(text);
        EXPECT_STREQ(text, "192.168.1.20");
        d.m_ip.ClearAddress();
        EXPECT_TRUE(d.m_ip.IsBlank());
    });
}

namespace commctrl_test {

constexpr int IDC_BOOK = 1601;

// A parent that sorts on a column click; the list hears its header's width
// changes as a sorting list of the program does.
class CBookList : public CListCtrl {
public:
    // A column and its new width for each change the header reports.
    std::vector<std::pair<int, int>> widths;
    void OnHeaderChanged(NMHDR* header, LRESULT* result)
    {
        auto* change = reinterpret_cast<NMHEADER*>(header);
        // A notification may come without item data, and one about text or format says nothing of
        // the width. Only those with HDI_WIDTH set have a cxy to record.
        if (change->pitem && (change->pitem->mask & HDI_WIDTH))
            widths.emplace_back(change->iItem, change->pitem->cxy);
        *result = 0;
    }
    DECLARE_MESSAGE_MAP()
};
// The header is a child of the list with control id 0, so its notifications reach the list as a
// parent. That is why this is an ordinary ON_NOTIFY and not a reflected one.
BEGIN_MESSAGE_MAP(CBookList, CListCtrl)
ON_NOTIFY(HDN_ITEMCHANGED, 0, OnHeaderChanged)
END_MESSAGE_MAP()

class CBookParent : public CWnd {
public:
    std::vector<int> clicked;
    void OnColumnClick(NMHDR* header, LRESULT* result)
    {
        // For a column click the column is in iSubItem.
        clicked.push_back(reinterpret_cast<NMLISTVIEW*>(header)->iSubItem);
        *result = 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CBookParent, CWnd)
ON_NOTIFY(LVN_COLUMNCLICK, IDC_BOOK, OnColumnClick)
END_MESSAGE_MAP()

} // namespace commctrl_test

TEST(CommonControls, AListViewsHeaderIsAWindowOfItsHeadings)
{
    commctrl_test::CBookParent parent;
    ASSERT_TRUE(
        parent.CreateEx(0, AFX_WND_CLASS, "book", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 360, 200, nullptr, nullptr));
    commctrl_test::CBookList list;
    ASSERT_TRUE(
        list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 340, 180), &parent, commctrl_test::IDC_BOOK));
    list.InsertColumn(0, "Instrument", LVCFMT_LEFT, 120);
    list.InsertColumn(1, "Bid", LVCFMT_LEFT, 70);
    list.InsertColumn(2, "Ask", LVCFMT_LEFT, 70);
    // Drops any widths reported while the columns were being set up, so the check below sees the
    // program's own change alone.
    list.widths.clear();

    CHeaderCtrl* header = list.GetHeaderCtrl();
    ASSERT_NE(header, nullptr);
    EXPECT_TRUE(header->IsKindOf(RUNTIME_CLASS(CHeaderCtrl)));
    EXPECT_EQ(header->GetParent(), &list);
    EXPECT_EQ(header->GetDlgCtrlID(), 0);
    EXPECT_EQ(header->GetItemCount(), 3);

    char text[32] = {};
    HDITEM item{};
    // The mask chooses the fields to read. For the text the caller supplies the buffer and its
    // size.
    item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    ASSERT_TRUE(header->GetItem(1, &item));
    EXPECT_STREQ(text, "Bid");
    EXPECT_EQ(item.cxy, 70);
    EXPECT_EQ(item.fmt & HDF_JUSTIFYMASK, HDF_LEFT);
    EXPECT_FALSE(header->GetItem(3, &item)) << "no fourth heading";

    // The program retitles, right-aligns, marks the sort and widens.
    char bid[] = "Bid price";
    HDITEM change{};
    change.mask = HDI_TEXT | HDI_FORMAT | HDI_WIDTH | HDI_LPARAM;
    change.pszText = bid;
    change.fmt = HDF_STRING | HDF_RIGHT | HDF_SORTDOWN;
    change.cxy = 90;
    change.lParam = 77;
    ASSERT_TRUE(header->SetItem(1, &change));
    auto* view = qobject_cast<QTreeWidget*>(list.GetWidget());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->headerItem()->text(1), QStringLiteral("Bid price"));
    EXPECT_EQ(view->columnWidth(1), 90);
    EXPECT_TRUE(view->header()->isSortIndicatorShown());
    EXPECT_EQ(view->header()->sortIndicatorSection(), 1);
    // The second read asks for format and data only, so the item needs no text buffer this time.
    item.mask = HDI_FORMAT | HDI_LPARAM;
    ASSERT_TRUE(header->GetItem(1, &item));
    EXPECT_EQ(item.fmt & (HDF_JUSTIFYMASK | HDF_SORTUP | HDF_SORTDOWN), HDF_RIGHT | HDF_SORTDOWN);
    EXPECT_EQ(item.lParam, 77);
    // One SetItem call changes four things but reports the width once: column 1, now 90.
    EXPECT_EQ(list.widths, (std::vector<std::pair<int, int>>{{1, 90}})) << "the list hears its header";

    // A click on a heading is the list's column click.
    CRect second;
    ASSERT_TRUE(header->GetItemRect(2, &second));
    // The third heading starts where the first two end, and the second has its new width: 120 + 90
    // = 210.
    EXPECT_EQ(second.left, 120 + 90);
    EXPECT_EQ(second.Width(), 70);
    // Clicks in the middle of the third heading, at x = 210 + 35 = 245. The header's viewport is
    // the widget that receives mouse events.
    QTest::mouseClick(view->header()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(second.CenterPoint().x, 5));
    EXPECT_EQ(parent.clicked, std::vector<int>{2});
    // Takes the list's window down too, while the list object still exists.
    parent.DestroyWindow();
}
