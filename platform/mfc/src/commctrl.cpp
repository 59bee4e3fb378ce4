// The common controls' widgets and default procedures.
#include "text.h"
#include "custom_draw.h"
#include "window_table.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <mfc/commctrl.h>

IMPLEMENT_DYNAMIC(CListCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)
IMPLEMENT_DYNAMIC(CDateTimeCtrl, CWnd)
IMPLEMENT_DYNAMIC(CIPAddressCtrl, CWnd)

namespace {

// Copies at most size - 1 bytes and always ends what it copies with a null: "abcdef" into a size
// of 4 gives "abc". A null buffer or a size below 1 writes nothing.
void CopyOut(const CString& text, LPSTR buffer, int size)
{
    if (buffer == nullptr || size <= 0)
        return;
    size_t n = std::min(static_cast<size_t>(text.GetLength()), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.GetString(), n);
    buffer[n] = '\0';
}

// --- List view (report) ---------------------------------------------------------

QWidget* CreateListView(HWND hwnd, const CREATESTRUCT& cs, QWidget* parent)
{
    auto* list = new QTreeWidget(parent);
    list->setRootIsDecorated(false);
    // A new QTreeWidget has one column; starting from none makes the first LVM_INSERTCOLUMNA
    // create column 0.
    list->setColumnCount(0);
    list->setSelectionMode(cs.style & LVS_SINGLESEL ? QAbstractItemView::SingleSelection
                                                    : QAbstractItemView::ExtendedSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The row number is worked out when the click happens, since inserts and deletes shift the
    // rows.
    QObject::connect(list, &QTreeWidget::itemDoubleClicked, list, [hwnd, list](QTreeWidgetItem* item, int column) {
        NMITEMACTIVATE activate{};
        activate.hdr.code = NM_DBLCLK;
        activate.iItem = list->indexOfTopLevelItem(item);
        activate.iSubItem = column;
        afx::NotifyParent(hwnd, activate.hdr);
    });
    QObject::connect(list, &QTreeWidget::currentItemChanged, list, [hwnd, list](QTreeWidgetItem* now, QTreeWidgetItem*) {
        // The current item becomes null when the list loses its last row, and there is no index to
        // report then.
        if (now == nullptr)
            return;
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

// Answers the list view messages from the QTreeWidget, whose top-level items are the rows. For a
// missing or different widget, and for a message it does not know, it sets handled to false and
// leaves the answer to the caller.
LRESULT ListViewProc(HWND, QWidget* widget, UINT message, WPARAM wParam, LPARAM lParam, bool& handled)
{
    auto* list = qobject_cast<QTreeWidget*>(widget);
    if (list == nullptr) {
        handled = false;
        return 0;
    }
    int count = list->topLevelItemCount();
    // Narrowed to a signed 32-bit value so that -1 survives: LVM_SETITEMSTATE reads it as all rows
    // and LVM_GETNEXTITEM as a start before the first.
    int index = static_cast<int>(static_cast<LONG>(wParam));
    // Turns an index outside the rows into null, which the cases below report as failure.
    auto item = [&](int i) { return i >= 0 && i < count ? list->topLevelItem(i) : nullptr; };
    // Blocked for the whole call, so changes made through messages do not set off the
    // notifications connected in CreateListView.
    QSignalBlocker block(list);
    switch (message) {
    case LVM_INSERTCOLUMNA: {
        auto* column = reinterpret_cast<const LVCOLUMNA*>(lParam);
        // An index past the end appends: 9 with two columns becomes 2, and that real position is
        // returned.
        int at = std::clamp(index, 0, list->columnCount());
        // Labels are set for all columns together, so the old ones are collected first and the new
        // one is put among them: B at 1 in A, C gives A, B, C.
        QStringList headers;
        for (int c = 0; c < list->columnCount(); ++c)
            headers << list->headerItem()->text(c);
        headers.insert(at, column && (column->mask & LVCF_TEXT) && column->pszText ? afx::ToQt(column->pszText) : QString());
        list->setColumnCount(static_cast<int>(headers.size()));
        list->setHeaderLabels(headers);
        if (column && (column->mask & LVCF_WIDTH) && column->cx > 0)
            list->setColumnWidth(at, column->cx);
        return at;
    }
    case LVM_INSERTITEMA: {
        auto* lv = reinterpret_cast<const LVITEMA*>(lParam);
        if (lv == nullptr)
            return -1;
        // A row number past the end appends and a negative one goes to the top; the caller gets
        // the position really used.
        int at = std::clamp(lv->iItem, 0, count);
        auto* row = new QTreeWidgetItem;
        if (lv->mask & LVIF_TEXT)
            row->setText(0, afx::ToQt(lv->pszText ? lv->pszText : ""));
        // The caller's value lives in column 0 under Qt::UserRole, where LVM_GETITEMA reads it
        // back.
        if (lv->mask & LVIF_PARAM)
            row->setData(0, Qt::UserRole, QVariant::fromValue<qlonglong>(lv->lParam));
        list->insertTopLevelItem(at, row);
        return at;
    }
    case LVM_SETITEMA:
    case LVM_SETITEMTEXTA: {
        auto* lv = reinterpret_cast<const LVITEMA*>(lParam);
        // LVM_SETITEMA names the row in the structure and LVM_SETITEMTEXTA in wParam. The two get
        // messages below differ in the same way.
        QTreeWidgetItem* row = lv ? item(message == LVM_SETITEMA ? lv->iItem : index) : nullptr;
        if (row == nullptr)
            return FALSE;
        // LVM_SETITEMTEXTA sets the text whatever the mask says; LVM_SETITEMA needs LVIF_TEXT for
        // it.
        if ((message == LVM_SETITEMTEXTA || (lv->mask & LVIF_TEXT)) && lv->iSubItem >= 0) {
            // Text for a column that was never inserted is refused: with two columns, subitem 2
            // returns FALSE.
            if (lv->iSubItem >= list->columnCount())
                return FALSE;
            row->setText(lv->iSubItem, afx::ToQt(lv->pszText ? lv->pszText : ""));
        }
        if (message == LVM_SETITEMA && (lv->mask & LVIF_PARAM))
            row->setData(0, Qt::UserRole, QVariant::fromValue<qlonglong>(lv->lParam));
        return TRUE;
    }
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
        // The text message returns the length that fitted: six characters with a cchTextMax of 4
        // give 3, matching what CopyOut wrote.
        return message == LVM_GETITEMA ? TRUE : std::min(text.GetLength(), std::max(lv->cchTextMax - 1, 0));
    }
    case LVM_GETITEMCOUNT:
        return count;
    case LVM_DELETEITEM:
        // Deleting a QTreeWidgetItem also takes it out of its tree, so no separate removal is
        // needed.
        if (QTreeWidgetItem* row = item(index)) {
            delete row;
            return TRUE;
        }
        return FALSE;
    case LVM_DELETEALLITEMS:
        list->clear();
        return TRUE;
    case LVM_SETITEMSTATE: {
        auto* lv = reinterpret_cast<const LVITEMA*>(lParam);
        if (lv == nullptr)
            return FALSE;
        for (int i = 0; i < count; ++i) {
            // Index -1 applies the change to every row; any other index outside the list changes
            // nothing, yet the message still returns TRUE.
            if (index != -1 && i != index)
                continue;
            // stateMask says which bits count and state gives their values, so a bit missing from
            // the mask leaves the row as it was.
            if (lv->stateMask & LVIS_SELECTED)
                list->topLevelItem(i)->setSelected(lv->state & LVIS_SELECTED);
            // NoUpdate moves the focus without touching the selection, which the lines above have
            // already set.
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
    case LVM_GETNEXTITEM: {
        UINT flags = static_cast<UINT>(lParam);
        // The search begins after the given row, and the flags combine. With rows 2 and 5
        // selected, LVNI_SELECTED from -1 gives 2, from 2 gives 5 and from 5 gives -1.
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
    case LVM_GETSELECTEDCOUNT:
        return list->selectedItems().size();
    case LVM_GETSELECTIONMARK:
        return list->currentItem() ? list->indexOfTopLevelItem(list->currentItem()) : -1;
    case LVM_HITTEST: {
        auto* hit = reinterpret_cast<LVHITTESTINFO*>(lParam);
        if (hit == nullptr)
            return -1;
        QTreeWidgetItem* row = list->itemAt(QPoint(hit->pt.x, hit->pt.y));
        hit->iItem = row ? list->indexOfTopLevelItem(row) : -1;
        hit->flags = row ? LVHT_ONITEM : LVHT_NOWHERE;
        return hit->iItem;
    }
    default:
        handled = false;
        return 0;
    }
}

// --- Tree view ---------------------------------------------------------------------

// Tree items are named by handles from a table, never by addresses.
struct TreeItems {
    // Holds an entry for each item in the tree. Inserting and deleting must keep it in step, as
    // ItemOf trusts its pointers.
    std::map<uintptr_t, QTreeWidgetItem*> byHandle;
    // Starts at 1, so that 0 stays the null handle, and only grows, so that the handle of a
    // deleted item does not come to name a new one.
    uintptr_t next = 1;
};

// Returns the tree's handle table, made on first use. The widget keeps its address in a dynamic
// property, which ties the table to that one tree.
TreeItems& Items(QTreeWidget* tree)
{
    QVariant v = tree->property("afx_items");
    auto* items = reinterpret_cast<TreeItems*>(v.value<void*>());
    if (items == nullptr) {
        items = new TreeItems;
        tree->setProperty("afx_items", QVariant::fromValue<void*>(items));
        // The table goes when the widget does. The lambda captures the table alone, so it never
        // touches the tree being destroyed.
        QObject::connect(tree, &QObject::destroyed, [items] { delete items; });
    }
    return *items;
}

// Reads the handle kept in the item under Qt::UserRole + 1, next to the caller's value under
// Qt::UserRole. A null item gives the null handle.
HTREEITEM HandleOf(QTreeWidgetItem* item)
{
    if (item == nullptr)
        return nullptr;
    return reinterpret_cast<HTREEITEM>(static_cast<uintptr_t>(item->data(0, Qt::UserRole + 1).toULongLong()));
}

// Null, TVI_ROOT and handles of deleted items are not in the table and give null, so callers that
// accept TVI_ROOT must test for it themselves.
QTreeWidgetItem* ItemOf(QTreeWidget* tree, HTREEITEM handle)
{
    auto& items = Items(tree).byHandle;
    auto it = items.find(reinterpret_cast<uintptr_t>(handle));
    return it == items.end() ? nullptr : it->second;
}

// Drops the handles of an item and its whole subtree, since deleting an item deletes its children
// too. It has to run before the delete, because it reads the handles from the items.
void Forget(QTreeWidget* tree, QTreeWidgetItem* item)
{
    for (int i = 0; i < item->childCount(); ++i)
        Forget(tree, item->child(i));
    Items(tree).byHandle.erase(reinterpret_cast<uintptr_t>(HandleOf(item)));
}

QWidget* CreateTreeView(HWND hwnd, const CREATESTRUCT&, QWidget* parent)
{
    auto* tree = new QTreeWidget(parent);
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    QObject::connect(tree, &QTreeWidget::currentItemChanged, tree, [hwnd, tree](QTreeWidgetItem* now, QTreeWidgetItem* old) {
        NMTREEVIEWA change{};
        change.hdr.code = TVN_SELCHANGED;
        // Either item may be null, as with the first selection or a cleared one, and HandleOf then
        // gives a null handle.
        change.itemNew.hItem = HandleOf(now);
        change.itemOld.hItem = HandleOf(old);
        afx::NotifyParent(hwnd, change.hdr);
    });
    afx::EnableCustomDraw(hwnd, tree, true);
    return tree;
}

// Answers the tree view messages. Signals are not blocked for the whole call as they are in
// ListViewProc, so TVM_SELECTITEM does send TVN_SELCHANGED when the current item changes.
LRESULT TreeViewProc(HWND, QWidget* widget, UINT message, WPARAM wParam, LPARAM lParam, bool& handled)
{
    auto* tree = qobject_cast<QTreeWidget*>(widget);
    if (tree == nullptr) {
        handled = false;
        return 0;
    }
    // Means something only for messages that pass an item in lParam; inserting and the item get
    // and set messages read lParam as a structure.
    auto handle = reinterpret_cast<HTREEITEM>(lParam);
    switch (message) {
    case TVM_INSERTITEMA: {
        auto* insert = reinterpret_cast<const TVINSERTSTRUCTA*>(lParam);
        if (insert == nullptr)
            return 0;
        QTreeWidgetItem* parent = insert->hParent == TVI_ROOT || insert->hParent == nullptr ? nullptr : ItemOf(tree, insert->hParent);
        // A parent handle that is not in the table fails the insert; without this test the item
        // would land at the top level.
        if (insert->hParent != TVI_ROOT && insert->hParent != nullptr && parent == nullptr)
            return 0;
        QString text = afx::ToQt(insert->item.pszText && (insert->item.mask & TVIF_TEXT) ? insert->item.pszText : "");
        int siblings = parent ? parent->childCount() : tree->topLevelItemCount();
        auto at = [&](int i) { return parent ? parent->child(i) : tree->topLevelItem(i); };
        // The end is the default, and it also serves TVI_LAST and an hInsertAfter that is not
        // among the siblings.
        int position = siblings;
        if (insert->hInsertAfter == TVI_FIRST) {
            position = 0;
        } else if (insert->hInsertAfter == TVI_SORT) {
            position = 0;
            // Passes each sibling that sorts before or equal to the text, ignoring case, so equals
            // keep their order of arrival: "b" among "a", "B", "c" goes to position 2. It relies
            // on siblings already in order.
            while (position < siblings && afx::FromQt(at(position)->text(0)).CompareNoCase(afx::FromQt(text)) <= 0)
                ++position;
        } else if (insert->hInsertAfter != TVI_LAST) {
            QTreeWidgetItem* after = ItemOf(tree, insert->hInsertAfter);
            for (int i = 0; i < siblings; ++i)
                if (at(i) == after)
                    position = i + 1;
        }
        auto* item = new QTreeWidgetItem(QStringList{text});
        uintptr_t id = Items(tree).next++;
        // The handle is stored before the item joins the tree, so HandleOf can name it from then
        // on.
        item->setData(0, Qt::UserRole + 1, QVariant::fromValue<qulonglong>(id));
        if (insert->item.mask & TVIF_PARAM)
            item->setData(0, Qt::UserRole, QVariant::fromValue<qlonglong>(insert->item.lParam));
        if (parent)
            parent->insertChild(position, item);
        else
            tree->insertTopLevelItem(position, item);
        // Without this entry the returned handle could not be looked up again.
        Items(tree).byHandle[id] = item;
        return static_cast<LRESULT>(id);
    }
    case TVM_DELETEITEM: {
        // Keeps the deletion from sending TVN_SELCHANGED with handles that are just being dropped.
        QSignalBlocker block(tree);
        if (handle == TVI_ROOT || handle == nullptr) {
            // The table is emptied along with the tree, or its pointers would refer to deleted
            // items.
            Items(tree).byHandle.clear();
            tree->clear();
            return TRUE;
        }
        QTreeWidgetItem* item = ItemOf(tree, handle);
        if (item == nullptr)
            return FALSE;
        Forget(tree, item);
        delete item;
        return TRUE;
    }
    case TVM_GETCOUNT:
        // The table covers all levels, so this counts nested items as well as top-level ones.
        return static_cast<LRESULT>(Items(tree).byHandle.size());
    case TVM_SETIMAGELIST:
        return 0;
    case TVM_EXPAND:
        if (QTreeWidgetItem* item = ItemOf(tree, handle)) {
            item->setExpanded((wParam & TVE_EXPAND) != 0);
            return TRUE;
        }
        return FALSE;
    case TVM_SELECTITEM:
        // A null handle clears the current item and succeeds, while an unknown handle changes
        // nothing and returns FALSE.
        if (handle == nullptr) {
            tree->setCurrentItem(nullptr);
            return TRUE;
        }
        if (QTreeWidgetItem* item = ItemOf(tree, handle)) {
            tree->setCurrentItem(item);
            return TRUE;
        }
        return FALSE;
    case TVM_GETNEXTITEM: {
        // Null for TVI_ROOT and unknown handles. TVGN_ROOT and TVGN_CARET do not use it, so they
        // work with any handle.
        QTreeWidgetItem* item = ItemOf(tree, handle);
        QTreeWidgetItem* found = nullptr;
        switch (wParam) {
        case TVGN_ROOT:
            found = tree->topLevelItem(0);
            break;
        case TVGN_CARET:
            found = tree->currentItem();
            break;
        case TVGN_CHILD:
            // The children of TVI_ROOT are the top-level items, so its first child is the first of
            // those.
            found = item ? item->child(0) : (handle == TVI_ROOT ? tree->topLevelItem(0) : nullptr);
            break;
        case TVGN_PARENT:
            found = item ? item->parent() : nullptr;
            break;
        case TVGN_NEXT:
        case TVGN_PREVIOUS:
            if (item) {
                // A top-level item has no parent item, so its siblings are counted from the tree
                // itself.
                QTreeWidgetItem* parent = item->parent();
                int i = parent ? parent->indexOfChild(item) : tree->indexOfTopLevelItem(item);
                // Stepping back from the first item gives -1 and stepping on from the last gives
                // the count; both end in null and so in handle 0.
                int j = wParam == TVGN_NEXT ? i + 1 : i - 1;
                found = parent ? parent->child(j) : (j >= 0 ? tree->topLevelItem(j) : nullptr);
            }
            break;
        default:
            break;
        }
        return reinterpret_cast<LRESULT>(HandleOf(found));
    }
    case TVM_GETITEMA:
    case TVM_SETITEMA: {
        auto* tv = reinterpret_cast<TVITEMA*>(lParam);
        QTreeWidgetItem* item = tv ? ItemOf(tree, tv->hItem) : nullptr;
        if (item == nullptr)
            return FALSE;
        if (message == TVM_GETITEMA) {
            // The mask picks the fields to move, and those it leaves out keep their old content in
            // either direction.
            if (tv->mask & TVIF_TEXT)
                CopyOut(afx::FromQt(item->text(0)), tv->pszText, tv->cchTextMax);
            if (tv->mask & TVIF_PARAM)
                tv->lParam = static_cast<LPARAM>(item->data(0, Qt::UserRole).toLongLong());
        } else {
            if (tv->mask & TVIF_TEXT)
                item->setText(0, afx::ToQt(tv->pszText ? tv->pszText : ""));
            if (tv->mask & TVIF_PARAM)
                item->setData(0, Qt::UserRole, QVariant::fromValue<qlonglong>(tv->lParam));
        }
        return TRUE;
    }
    default:
        handled = false;
        return 0;
    }
}

// --- Date-time picker ----------------------------------------------------------------

// Windows's picture letters become Qt's ("tt" is the AM/PM mark).
QString QtPicture(const QString& windows)
{
    QString out = windows;
    // The pair has to go first: replacing single letters first would turn "tt" into "AA". "h:mm
    // tt" becomes "h:mm AP".
    out.replace("tt", "AP").replace("t", "A");
    return out;
}

// The pieces of one picker. The check box is null unless the control was created with
// DTS_SHOWNONE, so its users must test it.
struct DatePicker {
    QWidget* box;
    QCheckBox* none;
    QDateTimeEdit* edit;
};

// Finds the pieces by type among the children of the box, so a second check box or date edit in
// there would make the result uncertain. For a widget of another kind edit is null, which
// DatePickerProc checks.
DatePicker Parts(QWidget* widget)
{
    return {widget, widget->findChild<QCheckBox*>(), widget->findChild<QDateTimeEdit*>()};
}

QWidget* CreateDatePicker(HWND hwnd, const CREATESTRUCT& cs, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    QCheckBox* none = nullptr;
    if (cs.style & DTS_SHOWNONE) {
        none = new QCheckBox(box);
        none->setChecked(true);
        layout->addWidget(none);
    }
    auto* edit = new QDateTimeEdit(QDateTime::currentDateTime(), box);
    DWORD kind = static_cast<DWORD>(cs.style) & 0x000C;
    // DTS_TIMEFORMAT has more than one bit, so it is compared as a whole and tested before the
    // long date format.
    edit->setDisplayFormat((static_cast<DWORD>(cs.style) & DTS_TIMEFORMAT) == DTS_TIMEFORMAT ? "HH:mm:ss"
                           : kind == DTS_LONGDATEFORMAT                                      ? "yyyy MMMM d"
                                                                                             : "yyyy.MM.dd");
    edit->setCalendarPopup(!(cs.style & DTS_UPDOWN));
    layout->addWidget(edit, 1);
    auto changed = [hwnd] {
        NMHDR header{};
        header.code = DTN_DATETIMECHANGE;
        afx::NotifyParent(hwnd, header);
    };
    QObject::connect(edit, &QDateTimeEdit::dateTimeChanged, box, changed);
    if (none) {
        // Connected before the notification, so the edit is already enabled or disabled when the
        // parent hears of the change.
        QObject::connect(none, &QCheckBox::toggled, edit, &QWidget::setEnabled);
        QObject::connect(none, &QCheckBox::toggled, box, changed);
    }
    return box;
}

// Answers the date picker messages through the pieces Parts finds; without a date edit the message
// is passed on as not handled.
LRESULT DatePickerProc(HWND, QWidget* widget, UINT message, WPARAM wParam, LPARAM lParam, bool& handled)
{
    DatePicker parts = widget ? Parts(widget) : DatePicker{nullptr, nullptr, nullptr};
    if (parts.edit == nullptr) {
        handled = false;
        return 0;
    }
    switch (message) {
    case DTM_GETSYSTEMTIME: {
        // An unticked check box means no date, and the caller's structure is left untouched.
        if (parts.none && !parts.none->isChecked())
            return GDT_NONE;
        auto* st = reinterpret_cast<SYSTEMTIME*>(lParam);
        if (st == nullptr)
            return GDT_ERROR;
        // Qt counts days from Monday 1 to Sunday 7 and SYSTEMTIME from Sunday 0, so the remainder
        // by 7 turns Sunday into 0 and leaves the rest alone.
        QDateTime value = parts.edit->dateTime();
        *st = SYSTEMTIME{static_cast<WORD>(value.date().year()),  static_cast<WORD>(value.date().month()),
                         static_cast<WORD>(value.date().dayOfWeek() % 7), static_cast<WORD>(value.date().day()),
                         static_cast<WORD>(value.time().hour()),  static_cast<WORD>(value.time().minute()),
                         static_cast<WORD>(value.time().second()), static_cast<WORD>(value.time().msec())};
        return GDT_VALID;
    }
    case DTM_SETSYSTEMTIME: {
        // A time set by message must not send DTN_DATETIMECHANGE, which would look like a change
        // by the user.
        QSignalBlocker blockEdit(parts.edit);
        if (wParam == static_cast<WPARAM>(GDT_NONE)) {
            // A picker without a check box has no way to show an empty date, so the request fails.
            if (parts.none == nullptr)
                return FALSE;
            // Blocking the check box also cuts its link to the edit, which is why the edit is
            // disabled by hand below.
            QSignalBlocker blockNone(parts.none);
            parts.none->setChecked(false);
            parts.edit->setEnabled(false);
            return TRUE;
        }
        auto* st = reinterpret_cast<const SYSTEMTIME*>(lParam);
        if (st == nullptr)
            return FALSE;
        QDateTime value(QDate(st->wYear, st->wMonth, st->wDay), QTime(st->wHour, st->wMinute, st->wSecond));
        // A date such as February 30 is refused here, before anything in the picker has changed.
        if (!value.isValid())
            return FALSE;
        parts.edit->setDateTime(value);
        // Setting a real date ticks the box again; with its signals blocked, the edit has to be
        // enabled by hand.
        if (parts.none) {
            QSignalBlocker blockNone(parts.none);
            parts.none->setChecked(true);
            parts.edit->setEnabled(true);
        }
        return TRUE;
    }
    case DTM_SETFORMATA:
        parts.edit->setDisplayFormat(QtPicture(afx::ToQt(lParam ? reinterpret_cast<LPCSTR>(lParam) : "")));
        return TRUE;
    default:
        handled = false;
        return 0;
    }
}

// --- IP address ----------------------------------------------------------------------

QWidget* CreateIpAddress(HWND hwnd, const CREATESTRUCT&, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    // In this mask a 0 allows a digit but does not demand one, so a field can stay blank; blanks
    // show as "_".
    edit->setInputMask("000.000.000.000;_");
    // textEdited fires for the user's edits but not for setText, so IPM_SETADDRESS sends no
    // EN_CHANGE.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [hwnd] { afx::NotifyParent(hwnd, EN_CHANGE); });
    return edit;
}

// The four fields, -1 for a blank one; a field over 255 is held at 255.
std::array<int, 4> Fields(QLineEdit* edit)
{
    std::array<int, 4> fields{-1, -1, -1, -1};
    QStringList parts = edit->text().split('.');
    for (int i = 0; i < 4 && i < parts.size(); ++i) {
        // Spaces and mask blanks are stripped before the test, so an empty field stays -1 and
        // differs from a typed 0. A field of 300 becomes 255.
        QString digits = parts[i].trimmed().remove('_');
        if (!digits.isEmpty())
            fields[static_cast<size_t>(i)] = std::min(digits.toInt(), 255);
    }
    return fields;
}

// Answers the IP address messages. The address travels as one DWORD with the first field in the
// top byte, and reading always goes through Fields.
LRESULT IpAddressProc(HWND hwnd, QWidget* widget, UINT message, WPARAM wParam, LPARAM lParam, bool& handled)
{
    auto* edit = qobject_cast<QLineEdit*>(widget);
    if (edit == nullptr) {
        handled = false;
        return 0;
    }
    switch (message) {
    case IPM_CLEARADDRESS:
        edit->clear();
        return 0;
    case IPM_SETADDRESS: {
        auto address = static_cast<DWORD>(lParam);
        // Each field is padded to three places to line up with the input mask.
        edit->setText(QString("%1.%2.%3.%4")
                          .arg(address >> 24 & 255, 3, 10, QChar(' '))
                          .arg(address >> 16 & 255, 3, 10, QChar(' '))
                          .arg(address >> 8 & 255, 3, 10, QChar(' '))
                          .arg(address & 255, 3, 10, QChar(' ')));
        return 0;
    }
    case IPM_GETADDRESS: {
        std::array<int, 4> fields = Fields(edit);
        DWORD address = 0;
        int filled = 0;
        for (int f : fields) {
            address = address << 8 | static_cast<DWORD>(f < 0 ? 0 : f);
            // Counts the fields that are not blank, so 10, blank, blank, 1 returns 2 and tells
            // blanks from zeros.
            filled += f >= 0;
        }
        if (lParam)
            *reinterpret_cast<DWORD*>(lParam) = address;
        return filled;
    }
    case IPM_ISBLANK: {
        std::array<int, 4> fields = Fields(edit);
        return std::all_of(fields.begin(), fields.end(), [](int f) { return f < 0; });
    }
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
        // Blank fields read as 0, as the control's text has them.
        std::array<int, 4> fields = Fields(edit);
        CString text;
        text.Format("%d.%d.%d.%d", std::max(fields[0], 0), std::max(fields[1], 0), std::max(fields[2], 0),
                    std::max(fields[3], 0));
        if (message == WM_GETTEXTLENGTH)
            return text.GetLength();
        CopyOut(text, reinterpret_cast<LPSTR>(lParam), static_cast<int>(wParam));
        return std::min(text.GetLength(), std::max(static_cast<int>(wParam) - 1, 0));
    }
    case WM_SETTEXT: {
        QStringList parts = afx::ToQt(lParam ? reinterpret_cast<LPCSTR>(lParam) : "").split('.');
        DWORD address = 0;
        // Missing or unreadable parts count as 0 and the others are held within 0 to 255, so
        // "10.300" becomes 10.255.0.0.
        for (int i = 0; i < 4; ++i)
            address = address << 8 | static_cast<DWORD>(i < parts.size() ? std::clamp(parts[i].toInt(), 0, 255) : 0);
        // Handing the packed address to IPM_SETADDRESS keeps both ways of setting the field alike.
        IpAddressProc(hwnd, widget, IPM_SETADDRESS, 0, static_cast<LPARAM>(address), handled);
        return TRUE;
    }
    default:
        handled = false;
        return 0;
    }
}

} // namespace

namespace afx {

// Ties each Windows class name to the function that builds its widget, the procedure that answers
// its messages and its wrapper class. The Create methods below pass the same names, so the two
// places must change together.
void RegisterCommonControlKinds()
{
    RegisterKind({"SysListView32", &CreateListView, &afx::HandledBy<ListViewProc>, &afx::MakeWrapper<CListCtrl>});
    RegisterKind({"SysTreeView32", &CreateTreeView, &afx::HandledBy<TreeViewProc>, &afx::MakeWrapper<CTreeCtrl>});
    RegisterKind({"SysDateTimePick32", &CreateDatePicker, &afx::HandledBy<DatePickerProc>, &afx::MakeWrapper<CDateTimeCtrl>});
    RegisterKind({"SysIPAddress32", &CreateIpAddress, &afx::HandledBy<IpAddressProc>, &afx::MakeWrapper<CIPAddressCtrl>});
}

} // namespace afx

// --- Wrappers --------------------------------------------------------------------------

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create("SysListView32", nullptr, style, rect, parent, id);
}

int CListCtrl::InsertColumn(int column, LPCSTR heading, int format, int width, int subItem)
{
    // A negative width or subitem leaves its bit out of the mask, so the message ignores that
    // field. The cast is needed because the structure is shared with reading; inserting only reads
    // the heading.
    LVCOLUMNA lv{LVCF_TEXT | LVCF_FMT | (width >= 0 ? LVCF_WIDTH : 0u) | (subItem >= 0 ? LVCF_SUBITEM : 0u), format, width,
                 const_cast<LPSTR>(heading), 0, subItem};
    return static_cast<int>(SendMessage(LVM_INSERTCOLUMNA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&lv)));
}

int CListCtrl::InsertItem(int item, LPCSTR text)
{
    LVITEMA lv{LVIF_TEXT, item, 0, 0, 0, const_cast<LPSTR>(text), 0, 0, 0};
    return static_cast<int>(SendMessage(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&lv)));
}

BOOL CListCtrl::SetItemText(int item, int subItem, LPCSTR text)
{
    // The row goes into wParam as well, which is where ListViewProc looks for this message.
    LVITEMA lv{LVIF_TEXT, item, subItem, 0, 0, const_cast<LPSTR>(text), 0, 0, 0};
    return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXTA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lv)));
}

CString CListCtrl::GetItemText(int item, int subItem) const
{
    // Text beyond 1023 bytes is cut. The buffer starts zeroed, so a row that does not exist gives
    // an empty string.
    char buffer[1024] = {};
    LVITEMA lv{LVIF_TEXT, item, subItem, 0, 0, buffer, sizeof buffer, 0, 0};
    SendMessage(LVM_GETITEMTEXTA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lv));
    return CString(buffer);
}

BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask)
{
    LVITEMA lv{LVIF_STATE, item, 0, state, mask, nullptr, 0, 0, 0};
    return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lv)));
}

BOOL CListCtrl::SetItemData(int item, DWORD_PTR data)
{
    // With LVIF_PARAM alone in the mask, the row's text is not touched.
    LVITEMA lv{LVIF_PARAM, item, 0, 0, 0, nullptr, 0, 0, static_cast<LPARAM>(data)};
    return static_cast<BOOL>(SendMessage(LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&lv)));
}

DWORD_PTR CListCtrl::GetItemData(int item) const
{
    // The value starts at 0 and the send result is not checked, so a missing row reads as 0, the
    // same as a stored 0.
    LVITEMA lv{LVIF_PARAM, item, 0, 0, 0, nullptr, 0, 0, 0};
    SendMessage(LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&lv));
    return static_cast<DWORD_PTR>(lv.lParam);
}

int CListCtrl::HitTest(CPoint point, UINT* flags) const
{
    // The item starts at -1, and ListViewProc fills in both the item and the flags. A miss returns
    // -1 with LVHT_NOWHERE.
    LVHITTESTINFO hit{point, 0, -1, 0};
    int item = static_cast<int>(SendMessage(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    if (flags)
        *flags = hit.flags;
    return item;
}

BOOL CTreeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create("SysTreeView32", nullptr, style, rect, parent, id);
}

HTREEITEM CTreeCtrl::InsertItem(LPCSTR text, HTREEITEM parent, HTREEITEM after)
{
    // The after argument may be a sibling's handle or TVI_FIRST, TVI_LAST or TVI_SORT. An unknown
    // parent handle makes the call return null.
    TVINSERTSTRUCTA insert{parent, after, {TVIF_TEXT, nullptr, 0, 0, const_cast<LPSTR>(text), 0, 0, 0, 0, 0}};
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
}

CString CTreeCtrl::GetItemText(HTREEITEM item) const
{
    // Has the same limit of 1023 bytes as the list's version, and an unknown handle gives an empty
    // string.
    char buffer[1024] = {};
    TVITEMA tv{TVIF_TEXT, item, 0, 0, buffer, sizeof buffer, 0, 0, 0, 0};
    SendMessage(TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv));
    return CString(buffer);
}

BOOL CTreeCtrl::SetItemData(HTREEITEM item, DWORD_PTR data)
{
    TVITEMA tv{TVIF_PARAM, item, 0, 0, nullptr, 0, 0, 0, 0, static_cast<LPARAM>(data)};
    return static_cast<BOOL>(SendMessage(TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&tv)));
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM item) const
{
    // An unknown handle leaves the initial 0 in place, which is then returned.
    TVITEMA tv{TVIF_PARAM, item, 0, 0, nullptr, 0, 0, 0, 0, 0};
    SendMessage(TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv));
    return static_cast<DWORD_PTR>(tv.lParam);
}

BOOL CDateTimeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create("SysDateTimePick32", nullptr, style, rect, parent, id);
}

BOOL CDateTimeCtrl::GetTime(COleDateTime& time) const
{
    SYSTEMTIME st{};
    LRESULT result = static_cast<LRESULT>(GetTime(&st));
    // No date is a successful answer: the call returns TRUE and the time's status is null, so
    // callers have to look at the status. A failed read returns FALSE and leaves the time alone.
    if (result == GDT_NONE) {
        time.SetStatus(COleDateTime::null);
        return TRUE;
    }
    if (result != GDT_VALID)
        return FALSE;
    time = COleDateTime(st);
    return time.GetStatus() == COleDateTime::valid;
}

BOOL CDateTimeCtrl::SetTime(const COleDateTime& time)
{
    // A null status means no date and is passed on as a null pointer. Any other time is converted
    // first, and a failed conversion returns FALSE without touching the control.
    if (time.GetStatus() == COleDateTime::null)
        return SetTime(static_cast<const SYSTEMTIME*>(nullptr));
    SYSTEMTIME st{};
    return time.GetAsSystemTime(st) && SetTime(&st);
}

BOOL CIPAddressCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create("SysIPAddress32", nullptr, style, rect, parent, id);
}

int CIPAddressCtrl::GetAddress(BYTE& f0, BYTE& f1, BYTE& f2, BYTE& f3) const
{
    DWORD address = 0;
    int filled = GetAddress(address);
    // The casts keep the low byte, so 0xC0A80001 splits into 192, 168, 0 and 1. Blank fields also
    // come out as 0; only the returned count shows that some were blank.
    f0 = static_cast<BYTE>(address >> 24);
    f1 = static_cast<BYTE>(address >> 16);
    f2 = static_cast<BYTE>(address >> 8);
    f3 = static_cast<BYTE>(address);
    return filled;
}
