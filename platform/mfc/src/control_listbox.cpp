// The list box: its string list and single or multiple selection.
#include "accent_room.h"
#include "control_kinds.h"
#include "ctl_color.h"
#include "owner_draw.h"
#include "string_list.h"
#include "text.h"
#include "window_table.h"

#include <QListWidget>
#include <QSignalBlocker>
#include <algorithm>
#include <mfc/controls.h>

// Backs the list box window class with a QListWidget, which is the one store of texts, selection
// and item data. CreateList builds the widget and turns its signals into LBN_ notices, and
// ListProc answers LB_ messages by working on the widget. The selection mode is fixed at creation,
// while LBS_NOTIFY and LBS_SORT are looked up at each use. Selection changes made by a message are
// kept from the parent; those made by the user reach it.
IMPLEMENT_DYNAMIC(CListBox, CWnd)

namespace {

using afx::SortedIndex;
using afx::StyleOf;
using afx::TextArg;

UINT ListCtlColor(HWND) { return WM_CTLCOLORLISTBOX; }

QWidget* CreateList(HWND hwnd, const CREATESTRUCT& cs, QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setItemDelegate(new afx::AccentRoom(list));
    DWORD style = static_cast<DWORD>(cs.style);
    // Extended is tested first, so a style with both bits gets extended selection. ListProc later
    // asks the widget for this mode, not the style.
    list->setSelectionMode(style & LBS_EXTENDEDSEL       ? QAbstractItemView::ExtendedSelection
                               : style & LBS_MULTIPLESEL ? QAbstractItemView::MultiSelection
                                                         : QAbstractItemView::SingleSelection);
    QObject::connect(list, &QListWidget::itemSelectionChanged, list, [hwnd] {
        if (StyleOf(hwnd) & LBS_NOTIFY)
            afx::NotifyParent(hwnd, LBN_SELCHANGE);
    });
    QObject::connect(list, &QListWidget::itemDoubleClicked, list, [hwnd] {
        if (StyleOf(hwnd) & LBS_NOTIFY)
            afx::NotifyParent(hwnd, LBN_DBLCLK);
    });
    afx::MakeOwnerDrawn(hwnd, list, style);
    // The viewport is passed too because a Qt item view paints its rows there and not on the list
    // widget itself.
    afx::AskColorsOnPaint(hwnd, list, &ListCtlColor, list->viewport());
    return list;
}

// The flag handled is only ever cleared here, so it has to come in as true.
LRESULT ListProc(HWND hwnd, QWidget* widget, UINT message, WPARAM wParam, LPARAM lParam, bool& handled)
{
    auto* list = qobject_cast<QListWidget*>(widget);
    if (list == nullptr) {
        handled = false;
        return 0;
    }
    // Taken before the message acts, so it is the old number after a change; LB_DELETESTRING
    // therefore asks the list again.
    int count = list->count();
    int index = static_cast<int>(static_cast<LONG>(wParam));
    auto itemText = [list](int i) { return afx::FromQt(list->item(i)->text()); };
    bool single = list->selectionMode() == QAbstractItemView::SingleSelection;
    auto find = [&](bool exact) { return afx::FindString(count, index, TextArg(lParam), exact, itemText); };
    // Holds back itemSelectionChanged until return; without it LB_SETCURSEL would send the parent
    // an LBN_SELCHANGE, which Win32 keeps for the user's own actions.
    QSignalBlocker block(list);
    switch (message) {
    case WM_MOUSEWHEEL: return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case LB_ADDSTRING: {
        int at = StyleOf(hwnd) & LBS_SORT ? SortedIndex(count, TextArg(lParam), itemText) : count;
        list->insertItem(at, afx::ToQt(TextArg(lParam)));
        return at;
    }
    // Pays no heed to LBS_SORT. Both count and a negative index append: with 4 items, -1 inserts
    // at 4 and returns 4.
    case LB_INSERTSTRING:
        if (index > count)
            return LB_ERR;
        list->insertItem(index < 0 ? count : index, afx::ToQt(TextArg(lParam)));
        return index < 0 ? count : index;
    case LB_DELETESTRING:
        if (index < 0 || index >= count)
            return LB_ERR;
        // takeItem hands the item over to the caller, so it has to be deleted here.
        delete list->takeItem(index);
        return list->count();
    case LB_RESETCONTENT: list->clear(); return 0;
    case LB_GETCOUNT: return count;
    case LB_GETCURSEL:
        // With single selection the answer is the selected row, as Qt may have a current row that
        // is not selected. In the other modes it is the current row, or -1, the value of LB_ERR.
        if (single) {
            QList<QListWidgetItem*> selected = list->selectedItems();
            return selected.isEmpty() ? LB_ERR : list->row(selected.front());
        }
        return list->currentRow();
    case LB_SETCURSEL:
        if (!single)
            return LB_ERR;
        list->clearSelection();
        // The selection is already cleared here, so a bad index also leaves nothing selected.
        if (index < 0 || index >= count)
            return index == -1 ? 0 : LB_ERR;
        list->setCurrentRow(index);
        list->item(index)->setSelected(true);
        return index;
    case LB_GETSEL: return index < 0 || index >= count ? LB_ERR : list->item(index)->isSelected();
    // Here wParam is the on or off flag and lParam the item, so index is not used; item -1 means
    // all of them.
    case LB_SETSEL: {
        if (single)
            return LB_ERR;
        int which = static_cast<int>(lParam);
        if (which == -1) {
            for (int i = 0; i < count; ++i)
                list->item(i)->setSelected(wParam != 0);
            return 0;
        }
        if (which < 0 || which >= count)
            return LB_ERR;
        list->item(which)->setSelected(wParam != 0);
        return 0;
    }
    case LB_GETSELCOUNT: return single ? LB_ERR : list->selectedItems().size();
    // index is the room in the caller's array. With items 1, 4 and 6 selected and room for 2, it
    // writes 1 and 4 and returns 2.
    case LB_GETSELITEMS: {
        if (single)
            return LB_ERR;
        int written = 0;
        for (int i = 0; i < count && written < index; ++i)
            if (list->item(i)->isSelected())
                reinterpret_cast<int*>(lParam)[written++] = i;
        return written;
    }
    case LB_GETTEXT: return afx::CopyItemText(count, index, lParam, itemText);
    case LB_GETTEXTLEN: return index < 0 || index >= count ? LB_ERR : itemText(index).GetLength();
    case LB_FINDSTRING: return find(false);
    case LB_FINDSTRINGEXACT: return find(true);
    case LB_SELECTSTRING: {
        LRESULT found = find(false);
        // In the multiple modes the match is returned but not selected.
        if (found != LB_ERR && single) {
            list->clearSelection();
            list->setCurrentRow(static_cast<int>(found));
            list->item(static_cast<int>(found))->setSelected(true);
        }
        return found;
    }
    case LB_GETITEMDATA:
        // An item whose data was never set holds an invalid QVariant, which reads as 0.
        return index < 0 || index >= count ? LB_ERR
                                           : static_cast<LRESULT>(list->item(index)->data(Qt::UserRole).toULongLong());
    case LB_SETITEMDATA:
        if (index < 0 || index >= count)
            return LB_ERR;
        list->item(index)->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(static_cast<qulonglong>(lParam)));
        return 0;
    case LB_SETTABSTOPS: return TRUE;
    case LB_GETTOPINDEX: return count ? list->row(list->itemAt(0, 0)) : 0;
    case LB_SETTOPINDEX:
        if (index < 0 || index >= count)
            return LB_ERR;
        list->scrollToItem(list->item(index), QAbstractItemView::PositionAtTop);
        return 0;
    case WM_SETFOCUS:
        if (StyleOf(hwnd) & LBS_NOTIFY)
            afx::NotifyParent(hwnd, LBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        if (StyleOf(hwnd) & LBS_NOTIFY)
            afx::NotifyParent(hwnd, LBN_KILLFOCUS);
        return 0;
    default: handled = false; return 0;
    }
}

} // namespace

namespace afx {

void RegisterListBoxKind()
{
    RegisterKind({"ListBox", &CreateList, &afx::HandledBy<ListProc>, &afx::MakeWrapper<CListBox>});
}

} // namespace afx

BOOL CListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create("ListBox", nullptr, style, rect, parent, id);
}

// Asks for the length first so the buffer fits the text. A bad index makes the length negative,
// and text then comes back empty.
void CListBox::GetText(int index, CString& text) const
{
    int length = GetTextLen(index);
    if (length < 0) {
        text.Empty();
        return;
    }
    GetText(index, text.GetBufferSetLength(length));
    text.ReleaseBuffer(length);
}
