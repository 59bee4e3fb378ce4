// The combo box: its string list, its selection and the edit of an
// editable one, which is a window of its own.
#include "accent_room.h"
#include "control_kinds.h"
#include "ctl_color.h"
#include "owner_draw.h"
#include "string_list.h"
#include "text.h"
#include "window_table.h"

#include <QAbstractItemView>
#include <algorithm>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <mfc/controls.h>

// Backs the "ComboBox" window class with a QComboBox, which holds the strings, the item data and
// the selection. CreateCombo builds the widget and turns the user's actions into CBN_
// notifications, while ComboProc serves the CB_ and WM_ messages on the same widget.
// CreateComboParts then gives the line edit of an editable box its own window, whose focus and
// colour messages come back through ComboProc to be passed on to the parent. Positions from
// callers are checked against the item count before an item is read or changed.
IMPLEMENT_DYNAMIC(CComboBox, CWnd)

namespace {

using afx::CopyText;
using afx::SortedIndex;
using afx::StyleOf;
using afx::TextArg;

// Ties two places together: CreateComboParts creates the edit's window with this id, and the
// WM_COMMAND case recognises the edit by it.
constexpr int kComboEditId = 1001;

UINT ListCtlColor(HWND) { return WM_CTLCOLORLISTBOX; }

// The face of a drop-down list shows its text as an edit would.
UINT FaceCtlColor(HWND hwnd) { return StyleOf(hwnd) & WS_DISABLED ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT; }

QWidget* CreateCombo(HWND hwnd, const CREATESTRUCT& cs, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    // The low two bits hold one value: CBS_SIMPLE is 1, CBS_DROPDOWN 2 and CBS_DROPDOWNLIST 3. The
    // last contains the bits of both others, so a bit test would make a drop-down list editable.
    DWORD kind = static_cast<DWORD>(cs.style) & 3;
    combo->setEditable(kind == CBS_DROPDOWN || kind == CBS_SIMPLE);
    // By default Qt adds the typed text to the list when Enter is pressed; here the list changes
    // through messages only.
    combo->setInsertPolicy(QComboBox::NoInsert);
    // An editable combo box completes nothing by itself; its owner may.
    if (combo->isEditable())
        combo->setCompleter(nullptr);
    // The list's rows keep their look (the style's, which differs for an
    // editable box) and room for accented capitals.
    QAbstractItemView* view = combo->view();
    view->setItemDelegate(new afx::AccentRoom(view, view->itemDelegate()));
    // activated is emitted for the user's choice and not for setCurrentIndex, so CB_SETCURSEL and
    // CB_SELECTSTRING send no CBN_SELCHANGE. Likewise textEdited below reports typing but not text
    // set by WM_SETTEXT.
    QObject::connect(combo, &QComboBox::activated, combo, [hwnd] { afx::NotifyParent(hwnd, CBN_SELCHANGE); });
    if (QLineEdit* edit = combo->lineEdit())
        QObject::connect(edit, &QLineEdit::textEdited, combo, [hwnd] { afx::NotifyParent(hwnd, CBN_EDITCHANGE); });
    afx::MakeOwnerDrawn(hwnd, combo, static_cast<DWORD>(cs.style));
    // In an editable box the visible text belongs to the edit, which asks for its colours through
    // the window made in CreateComboParts.
    if (!combo->isEditable())
        afx::AskColorsOnPaint(hwnd, combo, &FaceCtlColor);
    afx::AskColorsOnPaint(hwnd, combo->view(), &ListCtlColor, combo->view()->viewport());
    return combo;
}

LRESULT ComboProc(HWND hwnd, QWidget* widget, UINT message, WPARAM wParam, LPARAM lParam, bool& handled)
{
    auto* combo = qobject_cast<QComboBox*>(widget);
    if (combo == nullptr) {
        handled = false;
        return 0;
    }
    int count = combo->count();
    // Going through LONG keeps a caller's -1 negative although WPARAM is unsigned and may be 64
    // bits wide. Messages that carry no index in wParam do not use this value.
    int index = static_cast<int>(static_cast<LONG>(wParam));
    auto itemText = [combo](int i) { return afx::FromQt(combo->itemText(i)); };
    // Adding the first item makes no selection, as on Windows.
    auto insert = [&](int at, LPCSTR text) -> LRESULT {
        QSignalBlocker block(combo);
        int current = combo->currentIndex();
        // Qt selects the first item put into an empty box and copies its text into the edit, and
        // deselecting it clears the edit. What stood there is saved now and put back after the
        // selection is undone.
        QString edit = combo->isEditable() ? combo->currentText() : QString();
        combo->insertItem(at, afx::ToQt(text));
        if (current < 0) {
            combo->setCurrentIndex(-1);
            if (combo->isEditable())
                combo->setEditText(edit);
        }
        return at;
    };
    auto find = [&](bool exact) { return afx::FindString(count, index, TextArg(lParam), exact, itemText); };
    switch (message) {
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS | (combo->isEditable() ? DLGC_HASSETSEL : 0);
    case CB_ADDSTRING:
        // The sorted place is worked out from the items present before the insertion; without
        // CBS_SORT the new item goes to the end.
        return insert(StyleOf(hwnd) & CBS_SORT ? SortedIndex(count, TextArg(lParam), itemText) : count,
                      TextArg(lParam));
    case CB_INSERTSTRING:
        // An index equal to the count is valid and appends. With three items, 3 and -1 both
        // append, and 4 fails.
        if (index > count)
            return CB_ERR;
        return insert(index < 0 ? count : index, TextArg(lParam));
    case CB_DELETESTRING:
        if (index < 0 || index >= count)
            return CB_ERR;
        {
            QSignalBlocker block(combo);
            combo->removeItem(index);
        }
        return combo->count();
    case CB_RESETCONTENT: {
        QSignalBlocker block(combo);
        combo->clear();
        return CB_OKAY;
    }
    case CB_GETCOUNT: return count;
    case CB_GETCURSEL: return combo->currentIndex();
    case CB_SETCURSEL: {
        QSignalBlocker block(combo);
        // Passing -1 is the normal way to clear the selection, and it returns CB_ERR just as an
        // index past the end does.
        if (index < 0 || index >= count) {
            combo->setCurrentIndex(-1);
            if (combo->isEditable())
                combo->setEditText(QString());
            return CB_ERR;
        }
        combo->setCurrentIndex(index);
        return index;
    }
    case CB_GETLBTEXT: return afx::CopyItemText(count, index, lParam, itemText);
    // The length is taken from the converted text, because it can differ from the number of
    // characters Qt counts. GetLBText relies on it to size its buffer.
    case CB_GETLBTEXTLEN: return index < 0 || index >= count ? CB_ERR : itemText(index).GetLength();
    case CB_FINDSTRING: return find(false);
    case CB_FINDSTRINGEXACT: return find(true);
    case CB_SELECTSTRING: {
        LRESULT found = find(false);
        // A failed search leaves the current selection as it is.
        if (found != CB_ERR) {
            QSignalBlocker block(combo);
            combo->setCurrentIndex(static_cast<int>(found));
        }
        return found;
    }
    case CB_GETITEMDATA:
        // An item that never had data set yields an invalid QVariant, which reads as 0.
        return index < 0 || index >= count ? CB_ERR : static_cast<LRESULT>(combo->itemData(index).toULongLong());
    case CB_SETITEMDATA:
        if (index < 0 || index >= count)
            return CB_ERR;
        combo->setItemData(index, QVariant::fromValue<qulonglong>(static_cast<qulonglong>(lParam)));
        return CB_OKAY;
    case CB_LIMITTEXT:
        // A limit of 0 means the largest one, and 32767 is QLineEdit's own default. A box without
        // an edit ignores the limit but still answers TRUE.
        if (QLineEdit* edit = combo->lineEdit())
            edit->setMaxLength(wParam == 0 ? 32767 : static_cast<int>(wParam));
        return TRUE;
    case CB_SHOWDROPDOWN:
        if (wParam)
            combo->showPopup();
        else
            combo->hidePopup();
        return TRUE;
    case CB_GETDROPPEDSTATE: return combo->view() && combo->view()->isVisible();
    case CB_GETEDITSEL: {
        QLineEdit* edit = combo->lineEdit();
        if (edit == nullptr)
            return CB_ERR;
        // Without a selection Qt reports a start of -1, so the cursor position stands for both
        // ends: a caret after two characters gives 2 and 2.
        int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
        int end = edit->hasSelectedText() ? edit->selectionEnd() : start;
        return MAKELRESULT(start, end);
    }
    case CB_SETEDITSEL: {
        QLineEdit* edit = combo->lineEdit();
        if (edit == nullptr)
            return CB_ERR;
        // A start of -1 takes the selection away; an end of -1 is the end of the text.
        int start = static_cast<short>(LOWORD(lParam));
        // The cast to short turns the word 0xFFFF into -1, which the tests for negative values
        // below depend on.
        int end = static_cast<short>(HIWORD(lParam));
        int length = static_cast<int>(edit->text().size());
        if (start < 0) {
            edit->deselect();
            return TRUE;
        }
        start = std::min(start, length);
        end = end < 0 ? length : std::min(end, length);
        // Qt wants a start and a length, not an end. For "Hello" with a start of 1 and an end of
        // -1, the end becomes 5 and the call is setSelection(1, 4).
        edit->setSelection(start, end - start);
        return TRUE;
    }
    case CB_GETITEMHEIGHT:
        // The closed box is the window itself; an item is a row of the list.
        if (static_cast<int>(wParam) == -1)
            return combo->sizeHint().height();
        // The first row's height stands for the whole list. An empty list, or a view that gives no
        // height, falls back to the font's height plus 2.
        if (combo->view() && count > 0 && combo->view()->sizeHintForRow(0) > 0)
            return combo->view()->sizeHintForRow(0);
        return combo->fontMetrics().height() + 2;
    case CB_SETMINVISIBLE:
        if (static_cast<int>(wParam) <= 0)
            return FALSE;
        combo->setMaxVisibleItems(static_cast<int>(wParam));
        return TRUE;
    case CB_GETMINVISIBLE: return combo->maxVisibleItems();
    case WM_SETTEXT:
        // Only the edit's text changes, not the selected index. A drop-down list has no free text
        // to set, so it answers CB_ERR.
        if (combo->isEditable()) {
            QSignalBlocker block(combo);
            combo->setEditText(afx::ToQt(TextArg(lParam)));
            return TRUE;
        }
        return CB_ERR;
    case WM_GETTEXT: return CopyText(afx::FromQt(combo->currentText()), wParam, lParam);
    case WM_GETTEXTLENGTH: return afx::FromQt(combo->currentText()).GetLength();
    case WM_SETFOCUS: afx::NotifyParent(hwnd, CBN_SETFOCUS); return 0;
    case WM_KILLFOCUS: afx::NotifyParent(hwnd, CBN_KILLFOCUS); return 0;
    // The edit reports to the combo box as its parent. Its other notifications end here, since
    // CBN_EDITCHANGE already comes from the textEdited connection.
    case WM_COMMAND:
        // The focus of an editable combo box is in its edit.
        if (LOWORD(wParam) == kComboEditId && HIWORD(wParam) == EN_SETFOCUS)
            afx::NotifyParent(hwnd, CBN_SETFOCUS);
        else if (LOWORD(wParam) == kComboEditId && HIWORD(wParam) == EN_KILLFOCUS)
            afx::NotifyParent(hwnd, CBN_KILLFOCUS);
        return 0;
    case WM_MOUSEWHEEL: return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
        // Its edit's colours are the combo box's parent's to give.
        if (HWND parent = GetParent(hwnd))
            return SendMessageA(parent, message, wParam, lParam);
        return afx::DefaultCtlColor(message, wParam);
    default: handled = false; return 0;
    }
}

// The edit of an editable combo box is a window of its own, as the program
// subclasses it by its id.
void CreateComboParts(HWND hwnd, QWidget* widget)
{
    // lineEdit() is null for a drop-down list, so such a box gets no part.
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        if (QLineEdit* edit = combo->lineEdit())
            if (HWND part = afx::CreatePart(hwnd, "Edit", kComboEditId, edit, true))
                afx::AskColorsOnPaint(part, edit, &afx::EditCtlColor);
}

} // namespace

namespace afx {

void RegisterComboBoxKind()
{
    // The last entry, which the button kind does without, makes the edit's window.
    RegisterKind(
        {"ComboBox", &CreateCombo, &afx::HandledBy<ComboProc>, &afx::MakeWrapper<CComboBox>, &CreateComboParts});
}

} // namespace afx

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create("ComboBox", nullptr, style, rect, parent, id);
}

void CComboBox::GetLBText(int index, CString& text) const
{
    int length = GetLBTextLen(index);
    // A negative length means there is no such item; the caller then gets an empty string rather
    // than its old text.
    if (length < 0) {
        text.Empty();
        return;
    }
    // The buffer gets the item's length plus room for the terminator, so the length must be asked
    // for first. This call takes the overload that fills a character buffer.
    GetLBText(index, text.GetBufferSetLength(length));
    text.ReleaseBuffer(length);
}
