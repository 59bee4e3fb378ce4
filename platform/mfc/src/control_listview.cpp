// The list view in report form: columns, rows of sub-items, selection.
#include "control_kinds.h"
#include "custom_draw.h"
#include "text.h"
#include "window_table.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <algorithm>
#include <mfc/commctrl.h>
#include <mfc/headerctrl.h>

// Runs a report list view on a QTreeWidget in which each row is a top-level item and the caller's
// data value sits in column 0 under Qt::UserRole. The item and column methods of CListCtrl pack
// their arguments into a record and send a message, which ListViewProc unpacks and carries out on
// the tree. CreateListParts needs the finished tree: it makes a window of the tree's header and
// keeps the handle as a property of the widget. Heading clicks come back through that window as
// WM_NOTIFY and go on to the list's parent as LVN_COLUMNCLICK.
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

namespace {

using afx::CopyOut;

QWidget* CreateListView(HWND hwnd, const CREATESTRUCT& cs, QWidget* parent)
{
    auto* list = new QTreeWidget(parent);
    list->setRootIsDecorated(false);
    // A new QTreeWidget has one column; a report list has none until LVM_INSERTCOLUMNA adds it.
    list->setColumnCount(0);
    list->setSelectionMode(cs.style & LVS_SINGLESEL ? QAbstractItemView::SingleSelection
                                                    : QAbstractItemView::ExtendedSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Columns keep the widths they are given; the headings are buttons
    // unless the style says not.
    constexpr DWORD kNoSortHeader = 0x8000;
    list->header()->setStretchLastSection(false);
    list->header()->setSectionsClickable(!(cs.style & kNoSortHeader));
    // NotifyParent is given the hdr member, which is the first in the record, so the parent can
    // cast its address back to the whole NMITEMACTIVATE.
    QObject::connect(list, &QTreeWidget::itemDoubleClicked, list, [hwnd, list](QTreeWidgetItem* item, int column) {
        NMITEMACTIVATE activate{};
        activate.hdr.code = NM_DBLCLK;
        activate.iItem = list->indexOfTopLevelItem(item);
        activate.iSubItem = column;
        afx::NotifyParent(hwnd, activate.hdr);
    });
    QObject::connect(list, &QTreeWidget::currentItemChanged, list,
                     [hwnd, list](QTreeWidgetItem* now, QTreeWidgetItem*) {
                         // The current item turns null when the last row goes, and there is then
                         // no row to report.
                         if (now == nullptr)
                             return;
                         // The notice follows the current row: one is sent for the row that gains
                         // the focus and none for the row that loses it.
                         NMLISTVIEW change{};
                         change.hdr.code = LVN_ITEMCHANGED;
                         change.iItem = list->indexOfTopLevelItem(now);
                         change.uChanged = LVIF_STATE;
                         change.uNewState = LVIS_SELECTED | LVIS_FOCUSED;
                         afx::NotifyParent(hwnd, change.hdr);
                     });
    afx::EnableCustomDraw(hwnd, list, false);
    return list;
}

// The list's header, a window of its own that the program reaches through
// the list.
constexpr const char* kHeaderWindow = "afx_list_header";

// Wraps the tree's own header in a SysHeader32 window. ListViewProc needs the stored handle to
// answer LVM_GETHEADER and to know its own header in WM_NOTIFY. If no part is made, the property
// stays unset and LVM_GETHEADER gives 0.
void CreateListParts(HWND hwnd, QWidget* widget)
{
    auto* list = qobject_cast<QTreeWidget*>(widget);
    if (list == nullptr)
        return;
    if (HWND part = afx::CreatePart(hwnd, "SysHeader32", 0, list->header(), false)) {
        list->setProperty(kHeaderWindow, QVariant::fromValue(reinterpret_cast<quintptr>(part)));
        afx::WatchHeader(part, list->header());
    }
}

// Some messages name the row in wParam, others in the record's iItem; the item helper serves both.
LRESULT ListViewProc(HWND hwnd, QWidget* widget, UINT message, WPARAM wParam, LPARAM lParam, bool& handled)
{
    auto* list = qobject_cast<QTreeWidget*>(widget);
    if (list == nullptr) {
        handled = false;
        return 0;
    }
    int count = list->topLevelItemCount();
    int index = static_cast<int>(static_cast<LONG>(wParam));
    // Gives null for a row outside 0 to count - 1, so the cases below test the pointer in place of
    // the range.
    auto item = [&](int i) { return i >= 0 && i < count ? list->topLevelItem(i) : nullptr; };
    // Keeps currentItemChanged from reaching the parent as LVN_ITEMCHANGED while a message makes
    // the change.
    QSignalBlocker block(list);
    switch (message) {
    case LVM_INSERTCOLUMNA: {
        auto* column = reinterpret_cast<const LVCOLUMNA*>(lParam);
        // With 3 columns, an index of 10 becomes 3 and one of -5 becomes 0.
        int at = std::clamp(index, 0, list->columnCount());
        // QTreeWidget has no call to insert a column, so the headings are read out, the new one is
        // put among them, and the whole row is set again.
        QStringList headers;
        for (int c = 0; c < list->columnCount(); ++c)
            headers << list->headerItem()->text(c);
        headers.insert(
            at, column && (column->mask & LVCF_TEXT) && column->pszText ? afx::ToQt(column->pszText) : QString());
        list->setColumnCount(static_cast<int>(headers.size()));
        list->setHeaderLabels(headers);
        // Has to come after setColumnCount, as the column must exist before it can take a width.
        // Zero or less leaves the default width.
        if (column && (column->mask & LVCF_WIDTH) && column->cx > 0)
            list->setColumnWidth(at, column->cx);
        return at;
    }
    case LVM_INSERTITEMA: {
        auto* lv = reinterpret_cast<const LVITEMA*>(lParam);
        if (lv == nullptr)
            return -1;
        // With 5 rows, an iItem of 99 lands at 5, so a large number appends. The reply is the
        // place really used.
        int at = std::clamp(lv->iItem, 0, count);
        auto* row = new QTreeWidgetItem;
        if (lv->mask & LVIF_TEXT)
            row->setText(0, afx::ToQt(lv->pszText ? lv->pszText : ""));
        if (lv->mask & LVIF_PARAM)
            row->setData(0, Qt::UserRole, QVariant::fromValue<qlonglong>(lv->lParam));
        // From here the tree owns the row and deletes it.
        list->insertTopLevelItem(at, row);
        return at;
    }
    // LVM_SETITEMA takes the row from the record and heeds its mask; LVM_SETITEMTEXTA takes the
    // row from wParam and writes the text whatever the mask says.
    case LVM_SETITEMA:
    case LVM_SETITEMTEXTA: {
        auto* lv = reinterpret_cast<const LVITEMA*>(lParam);
        QTreeWidgetItem* row = lv ? item(message == LVM_SETITEMA ? lv->iItem : index) : nullptr;
        if (row == nullptr)
            return FALSE;
        if ((message == LVM_SETITEMTEXTA || (lv->mask & LVIF_TEXT)) && lv->iSubItem >= 0) {
            // A sub-item without a column is refused before anything is stored, so the data value
            // of the same record is not stored either.
            if (lv->iSubItem >= list->columnCount())
                return FALSE;
            row->setText(lv->iSubItem, afx::ToQt(lv->pszText ? lv->pszText : ""));
        }
        if (message == LVM_SETITEMA && (lv->mask & LVIF_PARAM))
            row->setData(0, Qt::UserRole, QVariant::fromValue<qlonglong>(lv->lParam));
        return TRUE;
    }
    // The row is found as in the two setting messages: in the record for LVM_GETITEMA, in wParam
    // for LVM_GETITEMTEXTA.
    case LVM_GETITEMA:
    case LVM_GETITEMTEXTA: {
        auto* lv = reinterpret_cast<LVITEMA*>(lParam);
        QTreeWidgetItem* row = lv ? item(message == LVM_GETITEMA ? lv->iItem : index) : nullptr;
        if (row == nullptr)
            return message == LVM_GETITEMA ? FALSE : 0;
        CString text = afx::FromQt(row->text(lv->iSubItem));
        if (message == LVM_GETITEMTEXTA || (lv->mask & LVIF_TEXT))
            CopyOut(text, lv->pszText, lv->cchTextMax);
        if (message == LVM_GETITEMA && (lv->mask & LVIF_PARAM))
            lv->lParam = static_cast<LPARAM>(row->data(0, Qt::UserRole).toLongLong());
        // For the text message the reply is the number of characters that fit beside the
        // terminator: a text of 10 with cchTextMax 8 gives 7, and cchTextMax 0 gives 0.
        return message == LVM_GETITEMA ? TRUE : std::min(text.GetLength(), std::max(lv->cchTextMax - 1, 0));
    }
    case LVM_GETITEMCOUNT: return count;
    case LVM_DELETEITEM:
        if (QTreeWidgetItem* row = item(index)) {
            // Deleting a QTreeWidgetItem also takes it out of its tree, so no separate removal is
            // needed.
            delete row;
            return TRUE;
        }
        return FALSE;
    case LVM_DELETEALLITEMS: list->clear(); return TRUE;
    case LVM_SETITEMSTATE: {
        auto* lv = reinterpret_cast<const LVITEMA*>(lParam);
        if (lv == nullptr)
            return FALSE;
        // An index of -1 takes in all rows, and bits outside stateMask are left alone. Index -1
        // with mask LVIS_SELECTED and state 0 clears the whole selection.
        for (int i = 0; i < count; ++i) {
            if (index != -1 && i != index)
                continue;
            if (lv->stateMask & LVIS_SELECTED)
                list->topLevelItem(i)->setSelected(lv->state & LVIS_SELECTED);
            // NoUpdate moves the current item and leaves the selection as set just above; without
            // it, focusing a row could select it as well.
            if ((lv->stateMask & LVIS_FOCUSED) && (lv->state & LVIS_FOCUSED))
                list->setCurrentItem(list->topLevelItem(i), 0, QItemSelectionModel::NoUpdate);
        }
        return TRUE;
    }
    case LVM_GETITEMSTATE: {
        QTreeWidgetItem* row = item(index);
        if (row == nullptr)
            return 0;
        UINT state = (row->isSelected() ? LVIS_SELECTED : 0) | (list->currentItem() == row ? LVIS_FOCUSED : 0);
        return state & static_cast<UINT>(lParam);
    }
    // index is the row before the first one tested, so a reply can be passed back to go on. With
    // rows 2 and 5 selected, calls from -1, 2 and 5 give 2, 5 and -1.
    case LVM_GETNEXTITEM: {
        UINT flags = static_cast<UINT>(lParam);
        for (int i = index + 1; i < count; ++i) {
            QTreeWidgetItem* row = list->topLevelItem(i);
            if ((flags & LVNI_SELECTED) && !row->isSelected())
                continue;
            if ((flags & LVNI_FOCUSED) && list->currentItem() != row)
                continue;
            return i;
        }
        return -1;
    }
    case LVM_GETSELECTEDCOUNT: return list->selectedItems().size();
    case LVM_GETSELECTIONMARK: return list->currentItem() ? list->indexOfTopLevelItem(list->currentItem()) : -1;
    case LVM_GETHEADER: return static_cast<LRESULT>(list->property(kHeaderWindow).value<quintptr>());
    case WM_NOTIFY: {
        // A click on a heading is the list's column click to its parent.
        auto* header = reinterpret_cast<const NMHEADERA*>(lParam);
        // Other notices, and clicks from a header that is not the list's own part, end here with
        // 0.
        if (header == nullptr || header->hdr.code != HDN_ITEMCLICKA ||
            header->hdr.hwndFrom != reinterpret_cast<HWND>(list->property(kHeaderWindow).value<quintptr>()))
            return 0;
        NMLISTVIEW click{};
        click.hdr.code = LVN_COLUMNCLICK;
        // A heading belongs to no row, hence -1; the column number goes in iSubItem.
        click.iItem = -1;
        click.iSubItem = header->iItem;
        return afx::NotifyParent(hwnd, click.hdr);
    }
    // With no frame and a header 20 pixels high, a point at y 25 is at y 5 in the viewport, where
    // itemAt looks.
    case LVM_HITTEST: {
        auto* hit = reinterpret_cast<LVHITTESTINFO*>(lParam);
        if (hit == nullptr)
            return -1;
        // The point is in the list's client coordinates, which hold the
        // header above the items, as the cursor mapped by ScreenToClient.
        QTreeWidgetItem* row = list->itemAt(list->viewport()->mapFrom(list, QPoint(hit->pt.x, hit->pt.y)));
        // Where no row lies under the point, iItem is -1, and the reply is that same number.
        hit->iItem = row ? list->indexOfTopLevelItem(row) : -1;
        hit->flags = row ? LVHT_ONITEM : LVHT_NOWHERE;
        return hit->iItem;
    }
    case WM_GETDLGCODE: return afx::kItemsDialogCode;
    default: handled = false; return 0;
    }
}

} // namespace

namespace afx {

void RegisterListViewKind()
{
    RegisterKind({"SysListView32", &CreateListView, &afx::HandledBy<ListViewProc>, &afx::MakeWrapper<CListCtrl>,
                  &CreateListParts});
}

} // namespace afx

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create("SysListView32", nullptr, style, rect, parent, id);
}

// A negative width or sub-item means not given, and its flag stays out of the mask. The const_cast
// is there because the record's text pointer is writable; ListViewProc only reads through it.
int CListCtrl::InsertColumn(int column, LPCSTR heading, int format, int width, int subItem)
{
    LVCOLUMNA lv{LVCF_TEXT | LVCF_FMT | (width >= 0 ? LVCF_WIDTH : 0u) | (subItem >= 0 ? LVCF_SUBITEM : 0u),
                 format,
                 width,
                 const_cast<LPSTR>(heading),
                 0,
                 subItem};
    return static_cast<int>(SendMessage(LVM_INSERTCOLUMNA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&lv)));
}

// Returns the row the item really got, which differs from the one asked for when ListViewProc had
// to clamp it.
int CListCtrl::InsertItem(int item, LPCSTR text)
{
    LVITEMA lv{LVIF_TEXT, item, 0, 0, 0, const_cast<LPSTR>(text), 0, 0, 0};
    return static_cast<int>(SendMessage(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&lv)));
}

BOOL CListCtrl::SetItemText(int item, int subItem, LPCSTR text)
{
    LVITEMA lv{LVIF_TEXT, item, subItem, 0, 0, const_cast<LPSTR>(text), 0, 0, 0};
    return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXTA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lv)));
}

// The buffer starts zeroed, so a row that does not exist, for which nothing is written, gives an
// empty string. It has room for 1023 characters and the terminator.
CString CListCtrl::GetItemText(int item, int subItem) const
{
    char buffer[1024] = {};
    LVITEMA lv{LVIF_TEXT, item, subItem, 0, 0, buffer, sizeof buffer, 0, 0};
    SendMessage(LVM_GETITEMTEXTA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lv));
    return CString(buffer);
}

// The row travels in wParam, where LVM_SETITEMSTATE looks for it, so -1 means all rows.
BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask)
{
    LVITEMA lv{LVIF_STATE, item, 0, state, mask, nullptr, 0, 0, 0};
    return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lv)));
}

BOOL CListCtrl::SetItemData(int item, DWORD_PTR data)
{
    LVITEMA lv{LVIF_PARAM, item, 0, 0, 0, nullptr, 0, 0, static_cast<LPARAM>(data)};
    return static_cast<BOOL>(SendMessage(LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&lv)));
}

// The record's lParam starts at 0 and stays so if there is no such row; a missing row and a stored
// 0 look alike to the caller.
DWORD_PTR CListCtrl::GetItemData(int item) const
{
    LVITEMA lv{LVIF_PARAM, item, 0, 0, 0, nullptr, 0, 0, 0};
    SendMessage(LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&lv));
    return static_cast<DWORD_PTR>(lv.lParam);
}

// The answer comes back in the record that was sent, and flags may be null if the caller only
// wants the row.
int CListCtrl::HitTest(CPoint point, UINT* flags) const
{
    LVHITTESTINFO hit{point, 0, -1, 0};
    int item = static_cast<int>(SendMessage(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    if (flags)
        *flags = hit.flags;
    return item;
}

CHeaderCtrl* CListCtrl::GetHeaderCtrl() const { return AfxGetListHeader(*this); }
