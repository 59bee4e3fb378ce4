// The tree view: items named by handles, their texts and data.
#include "control_kinds.h"
#include "custom_draw.h"
#include "text.h"
#include "window_table.h"

#include <QTreeWidget>
#include <map>
#include <mfc/commctrl.h>

// Runs a tree control on a QTreeWidget, with a table on each tree that turns handles into items.
// CTreeCtrl methods fill the Win32 structures and send them as messages; TreeViewProc looks up the
// handle, works on the Qt item and answers with handles again. Each item carries its own handle,
// so the way back from item to handle needs no search. Inserting, deleting and clearing must keep
// table and tree in step, because lookups and the item count rely on the table. A change of the
// current item goes to the parent window as TVN_SELCHANGED.
IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)

namespace {

using afx::CopyOut;

// Tree items are named by handles from a table, never by addresses.
struct TreeItems {
    std::map<uintptr_t, QTreeWidgetItem*> byHandle;
    // Starts at 1 because 0 is the null handle, and only grows, so the handle of a deleted item
    // never comes to name a newer one.
    uintptr_t next = 1;
};

// The table is made on first use and hung on the tree as a property. It is freed when the tree is
// destroyed, so the reference holds for the tree's lifetime.
TreeItems& Items(QTreeWidget* tree)
{
    QVariant v = tree->property("afx_items");
    auto* items = reinterpret_cast<TreeItems*>(v.value<void*>());
    if (items == nullptr) {
        items = new TreeItems;
        tree->setProperty("afx_items", QVariant::fromValue<void*>(items));
        QObject::connect(tree, &QObject::destroyed, [items] { delete items; });
    }
    return *items;
}

// The handle is kept under UserRole + 1, next to the caller's data under UserRole. A null item
// gives a null handle, so callers can pass on whatever Qt returned.
HTREEITEM HandleOf(QTreeWidgetItem* item)
{
    if (item == nullptr)
        return nullptr;
    return reinterpret_cast<HTREEITEM>(static_cast<uintptr_t>(item->data(0, Qt::UserRole + 1).toULongLong()));
}

// Handles that are null, deleted or special, such as TVI_ROOT, are not in the table and give null.
QTreeWidgetItem* ItemOf(QTreeWidget* tree, HTREEITEM handle)
{
    auto& items = Items(tree).byHandle;
    auto it = items.find(reinterpret_cast<uintptr_t>(handle));
    return it == items.end() ? nullptr : it->second;
}

// Must run before the item is deleted: Qt deletes the children along with it, and their handles
// can be read only while they exist.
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
    QObject::connect(tree, &QTreeWidget::currentItemChanged, tree,
                     [hwnd, tree](QTreeWidgetItem* now, QTreeWidgetItem* old) {
                         NMTREEVIEWA change{};
                         change.hdr.code = TVN_SELCHANGED;
                         change.itemNew.hItem = HandleOf(now);
                         change.itemOld.hItem = HandleOf(old);
                         afx::NotifyParent(hwnd, change.hdr);
                     });
    afx::EnableCustomDraw(hwnd, tree, true);
    return tree;
}

LRESULT TreeViewProc(HWND, QWidget* widget, UINT message, WPARAM wParam, LPARAM lParam, bool& handled)
{
    auto* tree = qobject_cast<QTreeWidget*>(widget);
    if (tree == nullptr) {
        handled = false;
        return 0;
    }
    // Meaningful only for messages that pass a handle in lParam; inserting and the item messages
    // pass a structure there and read it themselves.
    auto handle = reinterpret_cast<HTREEITEM>(lParam);
    switch (message) {
    case TVM_INSERTITEMA: {
        auto* insert = reinterpret_cast<const TVINSERTSTRUCTA*>(lParam);
        if (insert == nullptr)
            return 0;
        QTreeWidgetItem* parent =
            insert->hParent == TVI_ROOT || insert->hParent == nullptr ? nullptr : ItemOf(tree, insert->hParent);
        // A parent that is given but unknown makes the insertion fail, so the item does not end up
        // at the top level by mistake.
        if (insert->hParent != TVI_ROOT && insert->hParent != nullptr && parent == nullptr)
            return 0;
        QString text = afx::ToQt(insert->item.pszText && (insert->item.mask & TVIF_TEXT) ? insert->item.pszText : "");
        int siblings = parent ? parent->childCount() : tree->topLevelItemCount();
        auto at = [&](int i) { return parent ? parent->child(i) : tree->topLevelItem(i); };
        // Starts at the end, which serves TVI_LAST and also an hInsertAfter that is unknown or not
        // among these siblings.
        int position = siblings;
        if (insert->hInsertAfter == TVI_FIRST) {
            position = 0;
        } else if (insert->hInsertAfter == TVI_SORT) {
            // Passes every sibling that is less or equal, ignoring case, so equal texts keep their
            // order of insertion. With apple and Cherry present, banana passes apple, stops at
            // Cherry and gets position 1. The siblings must already be sorted for the result to be
            // sorted.
            position = 0;
            while (position < siblings && afx::FromQt(at(position)->text(0)).CompareNoCase(afx::FromQt(text)) <= 0)
                ++position;
        } else if (insert->hInsertAfter != TVI_LAST) {
            QTreeWidgetItem* after = ItemOf(tree, insert->hInsertAfter);
            for (int i = 0; i < siblings; ++i)
                if (at(i) == after)
                    position = i + 1;
        }
        auto* item = new QTreeWidgetItem(QStringList{text});
        // The id is stored in the item and in the table; both are needed, one for each direction
        // of lookup. Without TVIF_PARAM no data is set and it later reads as 0.
        uintptr_t id = Items(tree).next++;
        item->setData(0, Qt::UserRole + 1, QVariant::fromValue<qulonglong>(id));
        if (insert->item.mask & TVIF_PARAM)
            item->setData(0, Qt::UserRole, QVariant::fromValue<qlonglong>(insert->item.lParam));
        if (parent)
            parent->insertChild(position, item);
        else
            tree->insertTopLevelItem(position, item);
        Items(tree).byHandle[id] = item;
        return static_cast<LRESULT>(id);
    }
    case TVM_DELETEITEM: {
        // Removing the current item would make Qt report a new one, so the tree's signals are held
        // back and the parent gets no TVN_SELCHANGED for a deletion.
        QSignalBlocker block(tree);
        // A null handle empties the whole tree, just as TVI_ROOT does.
        if (handle == TVI_ROOT || handle == nullptr) {
            Items(tree).byHandle.clear();
            tree->clear();
            return TRUE;
        }
        QTreeWidgetItem* item = ItemOf(tree, handle);
        if (item == nullptr)
            return FALSE;
        // The table is cleared of the whole branch first, then one delete takes the item and its
        // children out of the tree.
        Forget(tree, item);
        delete item;
        return TRUE;
    }
    // Counts the items of all levels, since the table has one entry for each.
    case TVM_GETCOUNT: return static_cast<LRESULT>(Items(tree).byHandle.size());
    case TVM_SETIMAGELIST: return 0;
    case TVM_EXPAND:
        if (QTreeWidgetItem* item = ItemOf(tree, handle)) {
            item->setExpanded((wParam & TVE_EXPAND) != 0);
            return TRUE;
        }
        return FALSE;
    // Signals are not blocked here, unlike in deletion, so a real change of the current item
    // reaches the parent window. A null handle clears it.
    case TVM_SELECTITEM:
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
        QTreeWidgetItem* item = ItemOf(tree, handle);
        QTreeWidgetItem* found = nullptr;
        switch (wParam) {
        // The root and caret requests ignore the handle; the others start from the item it names.
        case TVGN_ROOT: found = tree->topLevelItem(0); break;
        case TVGN_CARET: found = tree->currentItem(); break;
        case TVGN_CHILD: found = item ? item->child(0) : (handle == TVI_ROOT ? tree->topLevelItem(0) : nullptr); break;
        case TVGN_PARENT: found = item ? item->parent() : nullptr; break;
        case TVGN_NEXT:
        case TVGN_PREVIOUS:
            if (item) {
                QTreeWidgetItem* parent = item->parent();
                // A top-level item has no parent item, so its position must be asked of the tree.
                int i = parent ? parent->indexOfChild(item) : tree->indexOfTopLevelItem(item);
                // Stepping past either end gives null and so handle 0, which ends a caller's loop:
                // from the last of three, index 2, the next is 3 and finds nothing.
                int j = wParam == TVGN_NEXT ? i + 1 : i - 1;
                found = parent ? parent->child(j) : (j >= 0 ? tree->topLevelItem(j) : nullptr);
            }
            break;
        default: break;
        }
        return reinterpret_cast<LRESULT>(HandleOf(found));
    }
    case TVM_GETITEMA:
    case TVM_SETITEMA: {
        auto* tv = reinterpret_cast<TVITEMA*>(lParam);
        // Reading and writing share this lookup, and the mask then decides which fields are
        // touched.
        QTreeWidgetItem* item = tv ? ItemOf(tree, tv->hItem) : nullptr;
        if (item == nullptr)
            return FALSE;
        if (message == TVM_GETITEMA) {
            if (tv->mask & TVIF_TEXT)
                CopyOut(afx::FromQt(item->text(0)), tv->pszText, tv->cchTextMax);
            if (tv->mask & TVIF_PARAM)
                tv->lParam = static_cast<LPARAM>(item->data(0, Qt::UserRole).toLongLong());
        } else {
            // A null text with TVIF_TEXT set empties the item's text.
            if (tv->mask & TVIF_TEXT)
                item->setText(0, afx::ToQt(tv->pszText ? tv->pszText : ""));
            if (tv->mask & TVIF_PARAM)
                item->setData(0, Qt::UserRole, QVariant::fromValue<qlonglong>(tv->lParam));
        }
        return TRUE;
    }
    case WM_GETDLGCODE: return afx::kItemsDialogCode;
    default: handled = false; return 0;
    }
}

} // namespace

namespace afx {

void RegisterTreeViewKind()
{
    RegisterKind({"SysTreeView32", &CreateTreeView, &afx::HandledBy<TreeViewProc>, &afx::MakeWrapper<CTreeCtrl>});
}

} // namespace afx

BOOL CTreeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create("SysTreeView32", nullptr, style, rect, parent, id);
}

HTREEITEM CTreeCtrl::InsertItem(LPCSTR text, HTREEITEM parent, HTREEITEM after)
{
    // The const_cast is sound because inserting only reads the text, and the item gets its own
    // copy.
    TVINSERTSTRUCTA insert{parent, after, {TVIF_TEXT, nullptr, 0, 0, const_cast<LPSTR>(text), 0, 0, 0, 0, 0}};
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
}

CString CTreeCtrl::GetItemText(HTREEITEM item) const
{
    // Zeroed, so an unknown handle gives an empty string; the size is passed along as the limit
    // for the copy.
    char buffer[1024] = {};
    TVITEMA tv{TVIF_TEXT, item, 0, 0, buffer, sizeof buffer, 0, 0, 0, 0};
    SendMessage(TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv));
    return CString(buffer);
}

BOOL CTreeCtrl::SetItemData(HTREEITEM item, DWORD_PTR data)
{
    // The mask names the data alone, so the item's text stays. The cast to LPARAM keeps the bits:
    // the largest DWORD_PTR is stored as -1 and comes back unchanged from GetItemData.
    TVITEMA tv{TVIF_PARAM, item, 0, 0, nullptr, 0, 0, 0, 0, static_cast<LPARAM>(data)};
    return static_cast<BOOL>(SendMessage(TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&tv)));
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM item) const
{
    // The data starts at 0 and stays so if the item is unknown, so a caller cannot tell that from
    // an item whose data is 0.
    TVITEMA tv{TVIF_PARAM, item, 0, 0, nullptr, 0, 0, 0, 0, 0};
    SendMessage(TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv));
    return static_cast<DWORD_PTR>(tv.lParam);
}
