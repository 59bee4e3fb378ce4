// The standard control classes: their widgets, the messages their default
// procedures apply to them, and the notifications their signals send.
#include "text.h"
#include "owner_draw.h"
#include "window_table.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <cstring>
#include <mfc/controls.h>

IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)

namespace {

constexpr int kComboEditId = 1001;

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)); }

LPCSTR TextArg(LPARAM lParam) { return lParam ? reinterpret_cast<LPCSTR>(lParam) : ""; }

// WM_GETTEXT into the caller's buffer, as many bytes as fit.
LRESULT CopyText(const CString& text, WPARAM size, LPARAM buffer)
{
    if (size == 0 || buffer == 0)
        return 0;
    size_t n = std::min(static_cast<size_t>(text.GetLength()), static_cast<size_t>(size) - 1);
    std::memcpy(reinterpret_cast<char*>(buffer), text.GetString(), n);
    reinterpret_cast<char*>(buffer)[n] = '\0';
    return static_cast<LRESULT>(n);
}

// The index a sorted control inserts a new string at: after the strings
// that sort before it or equal it, found by halving, so a list of thousands
// reads a few of its strings per insert.
int SortedIndex(int count, LPCSTR text, const std::function<CString(int)>& at)
{
    int low = 0;
    int high = count;
    while (low < high) {
        int middle = low + (high - low) / 2;
        if (at(middle).CompareNoCase(text) <= 0)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

// --- Static ------------------------------------------------------------------

QWidget* CreateStatic(HWND, const CREATESTRUCT& cs, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setText(afx::ToQt(cs.lpszName ? cs.lpszName : ""));
    DWORD align = static_cast<DWORD>(cs.style) & 3;
    label->setAlignment((align == SS_CENTER ? Qt::AlignHCenter : align == SS_RIGHT ? Qt::AlignRight : Qt::AlignLeft) |
                        Qt::AlignVCenter);
    return label;
}

LRESULT StaticProc(HWND hwnd, QWidget* widget, UINT message, WPARAM wParam, LPARAM lParam, bool& handled)
{
    if (message == WM_GETDLGCODE)
        return DLGC_STATIC;
    if (message == WM_SETTEXT) {
        if (auto* label = qobject_cast<QLabel*>(widget))
            label->setText(afx::ToQt(TextArg(lParam)));
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    handled = false;
    return 0;
}

// --- Button ------------------------------------------------------------------

DWORD ButtonType(DWORD style) { return style & BS_TYPEMASK; }

bool IsRadio(DWORD style) { return ButtonType(style) == BS_RADIOBUTTON || ButtonType(style) == BS_AUTORADIOBUTTON; }

// Unchecks the other radio buttons of the control's group (from a WS_GROUP
// control to the next one), as an automatic radio button does.
void ClearRadioGroup(HWND button)
{
    HWND start = button;
    while (!(StyleOf(start) & WS_GROUP)) {
        HWND before = GetWindow(start, GW_HWNDPREV);
        if (before == nullptr)
            break;
        start = before;
    }
    for (HWND h = start; h != nullptr; h = GetWindow(h, GW_HWNDNEXT)) {
        if (h != start && (StyleOf(h) & WS_GROUP))
            break;
        if (h != button && IsRadio(StyleOf(h)))
            SendMessageA(h, BM_SETCHECK, BST_UNCHECKED, 0);
    }
}

QWidget* CreateButton(HWND hwnd, const CREATESTRUCT& cs, QWidget* parent)
{
    QString text = afx::ToQt(cs.lpszName ? cs.lpszName : "");
    DWORD type = ButtonType(static_cast<DWORD>(cs.style));
    QAbstractButton* button = nullptr;
    switch (type) {
    case BS_GROUPBOX:
        return new QGroupBox(text, parent);
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE: {
        auto* box = new QCheckBox(text, parent);
        box->setTristate(type == BS_3STATE || type == BS_AUTO3STATE);
        button = box;
        break;
    }
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: {
        auto* radio = new QRadioButton(text, parent);
        // Groups follow WS_GROUP, not the Qt parent.
        radio->setAutoExclusive(false);
        button = radio;
        break;
    }
    default: {
        auto* push = new QPushButton(text, parent);
        push->setAutoDefault(false);
        push->setDefault(type == BS_DEFPUSHBUTTON);
        if (cs.style & BS_PUSHLIKE)
            push->setCheckable(true);
        button = push;
        break;
    }
    }
    QObject::connect(button, &QAbstractButton::clicked, button, [hwnd, button] {
        DWORD style = StyleOf(hwnd);
        DWORD kind = ButtonType(style);
        if (kind == BS_CHECKBOX || kind == BS_RADIOBUTTON || kind == BS_3STATE) {
            // Only automatic buttons change their own state.
            QSignalBlocker block(button);
            button->setChecked(!button->isChecked());
        } else if (kind == BS_AUTORADIOBUTTON) {
            QSignalBlocker block(button);
            button->setChecked(true);
            ClearRadioGroup(hwnd);
        }
        afx::NotifyParent(hwnd, BN_CLICKED);
    });
    afx::MakeOwnerDrawn(hwnd, button, static_cast<DWORD>(cs.style));
    return button;
}

LRESULT ButtonProc(HWND hwnd, QWidget* widget, UINT message, WPARAM wParam, LPARAM lParam, bool& handled)
{
    auto* button = qobject_cast<QAbstractButton*>(widget);
    switch (message) {
    case WM_GETDLGCODE: {
        DWORD type = ButtonType(StyleOf(hwnd));
        if (type == BS_GROUPBOX)
            return DLGC_STATIC;
        if (IsRadio(StyleOf(hwnd)))
            return DLGC_BUTTON | DLGC_RADIOBUTTON;
        if (type == BS_DEFPUSHBUTTON)
            return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        return DLGC_BUTTON | (type == BS_PUSHBUTTON ? DLGC_UNDEFPUSHBUTTON : 0);
    }
    case WM_SETTEXT:
        if (button)
            button->setText(afx::ToQt(TextArg(lParam)));
        else if (auto* group = qobject_cast<QGroupBox*>(widget))
            group->setTitle(afx::ToQt(TextArg(lParam)));
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case BM_GETCHECK:
        if (auto* box = qobject_cast<QCheckBox*>(widget))
            return box->checkState() == Qt::PartiallyChecked ? BST_INDETERMINATE
                   : box->isChecked()                        ? BST_CHECKED
                                                             : BST_UNCHECKED;
        return button && button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
    case BM_SETCHECK:
        if (auto* box = qobject_cast<QCheckBox*>(widget)) {
            QSignalBlocker block(box);
            box->setCheckState(wParam == BST_INDETERMINATE ? Qt::PartiallyChecked
                               : wParam ? Qt::Checked
                                        : Qt::Unchecked);
        } else if (button) {
            QSignalBlocker block(button);
            bool checkable = button->isCheckable();
            button->setCheckable(true);
            button->setChecked(wParam != 0);
            if (!checkable && wParam == 0)
                button->setCheckable(false);
        }
        return 0;
    case BM_GETSTATE:
        return (button && button->isDown() ? 0x0004 : 0) | ButtonProc(hwnd, widget, BM_GETCHECK, 0, 0, handled);
    case BM_SETSTATE:
        if (button)
            button->setDown(wParam != 0);
        return 0;
    case BM_SETSTYLE:
        SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>((StyleOf(hwnd) & ~0xFFFFu) | (wParam & 0xFFFF)));
        if (auto* push = qobject_cast<QPushButton*>(widget))
            push->setDefault(ButtonType(static_cast<DWORD>(wParam)) == BS_DEFPUSHBUTTON);
        return 0;
    case BM_CLICK:
        if (button && button->isEnabled())
            button->click();
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        handled = false;
        return 0;
    default:
        handled = false;
        return 0;
    }
}

// --- Edit --------------------------------------------------------------------

QWidget* CreateEdit(HWND hwnd, const CREATESTRUCT& cs, QWidget* parent)
{
    QString text = afx::ToQt(cs.lpszName ? cs.lpszName : "");
    DWORD style = static_cast<DWORD>(cs.style);
    if (style & ES_MULTILINE) {
        auto* edit = new QPlainTextEdit(text, parent);
        edit->setReadOnly(style & ES_READONLY);
        QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [hwnd] { afx::NotifyParent(hwnd, EN_CHANGE); });
        return edit;
    }
    auto* edit = new QLineEdit(text, parent);
    edit->setReadOnly(style & ES_READONLY);
    if (style & ES_PASSWORD)
        edit->setEchoMode(QLineEdit::Password);
    Qt::Alignment align = (style & 3) == ES_CENTER ? Qt::AlignHCenter : (style & 3) == ES_RIGHT ? Qt::AlignRight : Qt::AlignLeft;
    edit->setAlignment(align | Qt::AlignVCenter);
    QObject::connect(edit, &QLineEdit::textChanged, edit, [hwnd, edit](const QString& now) {
        DWORD style = StyleOf(hwnd);
        QString fixed = now;
        if (style & ES_UPPERCASE)
            fixed = now.toUpper();
        else if (style & ES_LOWERCASE)
            fixed = now.toLower();
        if (style & ES_NUMBER)
            fixed.remove(QRegularExpression("[^0-9]"));
        if (fixed != now) {
            edit->setText(fixed);
            return;
        }
        afx::NotifyParent(hwnd, EN_CHANGE);
    });
    return edit;
}

LRESULT EditProc(HWND hwnd, QWidget* widget, UINT message, WPARAM wParam, LPARAM lParam, bool& handled)
{
    auto* line = qobject_cast<QLineEdit*>(widget);
    auto* multi = qobject_cast<QPlainTextEdit*>(widget);
    auto text = [&]() -> CString {
        if (line)
            return afx::FromQt(line->text());
        if (multi)
            return afx::FromQt(multi->toPlainText().replace("\n", "\r\n"));
        return CString();
    };
    switch (message) {
    case WM_CONTEXTMENU: {
        // The edit's own menu of Undo, Cut, Copy, Paste and Select All.
        QMenu* menu = line ? line->createStandardContextMenu() : multi ? multi->createStandardContextMenu() : nullptr;
        if (menu == nullptr)
            return 0;
        menu->setAttribute(Qt::WA_DeleteOnClose);
        bool keyboard = LOWORD(lParam) == 0xFFFF && HIWORD(lParam) == 0xFFFF;
        menu->popup(keyboard ? widget->mapToGlobal(widget->rect().center())
                             : QPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))));
        return 0;
    }
    case WM_MOUSEWHEEL:
        return 0;
    case WM_GETDLGCODE: {
        // A multi-line edit that wants Enter keeps it from the default button.
        UINT code = DLGC_HASSETSEL | DLGC_WANTCHARS | DLGC_WANTARROWS;
        auto* msg = reinterpret_cast<const MSG*>(lParam);
        DWORD style = StyleOf(hwnd);
        if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && (style & ES_MULTILINE) &&
            (style & ES_WANTRETURN))
            code |= DLGC_WANTALLKEYS;
        return code;
    }
    case WM_SETTEXT: {
        QString value = afx::ToQt(TextArg(lParam));
        if (line) {
            if (line->maxLength() < value.size())
                value = value.left(line->maxLength());
            line->setText(value);
        } else if (multi) {
            multi->setPlainText(value.replace("\r\n", "\n"));
        }
        return TRUE;
    }
    case WM_GETTEXT:
        return CopyText(text(), wParam, lParam);
    case WM_GETTEXTLENGTH:
        return text().GetLength();
    case EM_LIMITTEXT:
        if (line)
            line->setMaxLength(wParam == 0 ? 32767 : static_cast<int>(std::min<WPARAM>(wParam, 0x7FFFFFFE)));
        return 0;
    case EM_GETLIMITTEXT:
        return line ? line->maxLength() : 0x7FFFFFFE;
    case EM_SETREADONLY:
        if (line)
            line->setReadOnly(wParam != 0);
        if (multi)
            multi->setReadOnly(wParam != 0);
        SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(wParam ? StyleOf(hwnd) | ES_READONLY : StyleOf(hwnd) & ~ES_READONLY));
        return TRUE;
    case EM_SETSEL:
        if (line) {
            int length = static_cast<int>(line->text().size());
            int start = static_cast<int>(static_cast<LONG>(wParam));
            int end = static_cast<int>(static_cast<LONG>(lParam));
            if (start < 0) {
                line->deselect();
                return 0;
            }
            if (end < 0 || end > length)
                end = length;
            line->setSelection(std::min(start, length), end - std::min(start, length));
        }
        return 0;
    case EM_GETSEL:
        if (line) {
            int start = line->hasSelectedText() ? static_cast<int>(line->selectionStart()) : static_cast<int>(line->cursorPosition());
            int end = start + static_cast<int>(line->selectedText().size());
            if (wParam)
                *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
            if (lParam)
                *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
            return MAKELONG(start, end);
        }
        return 0;
    case EM_REPLACESEL:
        if (line)
            line->insert(afx::ToQt(TextArg(lParam)));
        if (multi)
            multi->insertPlainText(afx::ToQt(TextArg(lParam)));
        return 0;
    case EM_GETMODIFY:
        return line ? line->isModified() : multi ? multi->document()->isModified() : 0;
    case EM_SETMODIFY:
        if (line)
            line->setModified(wParam != 0);
        if (multi)
            multi->document()->setModified(wParam != 0);
        return 0;
    case EM_GETLINECOUNT:
        return multi ? multi->document()->blockCount() : 1;
    case EM_LINEFROMCHAR: {
        if (!multi)
            return 0;
        CString all = text();
        int index = static_cast<int>(static_cast<LONG>(wParam));
        if (index < 0)
            index = multi->textCursor().position();
        int lineNo = 0;
        for (int i = 0; i < index && i < all.GetLength(); ++i)
            if (all[i] == '\n')
                ++lineNo;
        return lineNo;
    }
    case EM_LINEINDEX: {
        if (!multi)
            return 0;
        CString all = text();
        int wanted = static_cast<int>(static_cast<LONG>(wParam));
        if (wanted < 0)
            wanted = multi->textCursor().blockNumber();
        int lineNo = 0;
        for (int i = 0; i <= all.GetLength(); ++i) {
            if (lineNo == wanted)
                return i;
            if (i < all.GetLength() && all[i] == '\n')
                ++lineNo;
        }
        return -1;
    }
    case WM_COPY:
        if (line)
            line->copy();
        if (multi)
            multi->copy();
        return 0;
    case WM_CUT:
        if (line)
            line->cut();
        if (multi)
            multi->cut();
        return 0;
    case WM_PASTE:
        if (line)
            line->paste();
        if (multi)
            multi->paste();
        return 0;
    case WM_CLEAR:
        if (line)
            line->del();
        if (multi)
            multi->textCursor().removeSelectedText();
        return 0;
    case EM_UNDO:
    case WM_UNDO:
        if (line)
            line->undo();
        if (multi)
            multi->undo();
        return TRUE;
    case WM_SETFOCUS:
        afx::NotifyParent(hwnd, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        afx::NotifyParent(hwnd, EN_KILLFOCUS);
        return 0;
    default:
        handled = false;
        return 0;
    }
}

// --- Combo box ---------------------------------------------------------------

QWidget* CreateCombo(HWND hwnd, const CREATESTRUCT& cs, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    DWORD kind = static_cast<DWORD>(cs.style) & 3;
    combo->setEditable(kind == CBS_DROPDOWN || kind == CBS_SIMPLE);
    combo->setInsertPolicy(QComboBox::NoInsert);
    QObject::connect(combo, &QComboBox::activated, combo, [hwnd] { afx::NotifyParent(hwnd, CBN_SELCHANGE); });
    if (QLineEdit* edit = combo->lineEdit())
        QObject::connect(edit, &QLineEdit::textEdited, combo, [hwnd] { afx::NotifyParent(hwnd, CBN_EDITCHANGE); });
    afx::MakeOwnerDrawn(hwnd, combo, static_cast<DWORD>(cs.style));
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
    int index = static_cast<int>(static_cast<LONG>(wParam));
    auto itemText = [combo](int i) { return afx::FromQt(combo->itemText(i)); };
    // Adding the first item makes no selection, as on Windows.
    auto insert = [&](int at, LPCSTR text) -> LRESULT {
        QSignalBlocker block(combo);
        int current = combo->currentIndex();
        QString edit = combo->isEditable() ? combo->currentText() : QString();
        combo->insertItem(at, afx::ToQt(text));
        if (current < 0) {
            combo->setCurrentIndex(-1);
            if (combo->isEditable())
                combo->setEditText(edit);
        }
        return at;
    };
    auto find = [&](bool exact) -> LRESULT {
        CString wanted(TextArg(lParam));
        for (int n = 0; n < count; ++n) {
            int i = (index + 1 + n) % std::max(count, 1);
            if (index < -1 || index >= count)
                i = n;
            CString candidate = itemText(i);
            if (exact ? candidate.CompareNoCase(wanted) == 0 : candidate.Left(wanted.GetLength()).CompareNoCase(wanted) == 0)
                return i;
        }
        return CB_ERR;
    };
    switch (message) {
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS | (combo->isEditable() ? DLGC_HASSETSEL : 0);
    case CB_ADDSTRING:
        return insert(StyleOf(hwnd) & CBS_SORT ? SortedIndex(count, TextArg(lParam), itemText) : count, TextArg(lParam));
    case CB_INSERTSTRING:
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
    case CB_GETCOUNT:
        return count;
    case CB_GETCURSEL:
        return combo->currentIndex();
    case CB_SETCURSEL: {
        QSignalBlocker block(combo);
        if (index < 0 || index >= count) {
            combo->setCurrentIndex(-1);
            if (combo->isEditable())
                combo->setEditText(QString());
            return CB_ERR;
        }
        combo->setCurrentIndex(index);
        return index;
    }
    case CB_GETLBTEXT:
        if (index < 0 || index >= count || lParam == 0)
            return CB_ERR;
        {
            CString text = itemText(index);
            std::memcpy(reinterpret_cast<char*>(lParam), text.GetString(), static_cast<size_t>(text.GetLength()) + 1);
            return text.GetLength();
        }
    case CB_GETLBTEXTLEN:
        return index < 0 || index >= count ? CB_ERR : itemText(index).GetLength();
    case CB_FINDSTRING:
        return find(false);
    case CB_FINDSTRINGEXACT:
        return find(true);
    case CB_SELECTSTRING: {
        LRESULT found = find(false);
        if (found != CB_ERR) {
            QSignalBlocker block(combo);
            combo->setCurrentIndex(static_cast<int>(found));
        }
        return found;
    }
    case CB_GETITEMDATA:
        return index < 0 || index >= count ? CB_ERR : static_cast<LRESULT>(combo->itemData(index).toULongLong());
    case CB_SETITEMDATA:
        if (index < 0 || index >= count)
            return CB_ERR;
        combo->setItemData(index, QVariant::fromValue<qulonglong>(static_cast<qulonglong>(lParam)));
        return CB_OKAY;
    case CB_LIMITTEXT:
        if (QLineEdit* edit = combo->lineEdit())
            edit->setMaxLength(wParam == 0 ? 32767 : static_cast<int>(wParam));
        return TRUE;
    case CB_SHOWDROPDOWN:
        if (wParam)
            combo->showPopup();
        else
            combo->hidePopup();
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return combo->view() && combo->view()->isVisible();
    case WM_SETTEXT:
        if (combo->isEditable()) {
            QSignalBlocker block(combo);
            combo->setEditText(afx::ToQt(TextArg(lParam)));
            return TRUE;
        }
        return CB_ERR;
    case WM_GETTEXT:
        return CopyText(afx::FromQt(combo->currentText()), wParam, lParam);
    case WM_GETTEXTLENGTH:
        return afx::FromQt(combo->currentText()).GetLength();
    case WM_SETFOCUS:
        afx::NotifyParent(hwnd, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        afx::NotifyParent(hwnd, CBN_KILLFOCUS);
        return 0;
    case WM_COMMAND:
        // The focus of an editable combo box is in its edit.
        if (LOWORD(wParam) == kComboEditId && HIWORD(wParam) == EN_SETFOCUS)
            afx::NotifyParent(hwnd, CBN_SETFOCUS);
        else if (LOWORD(wParam) == kComboEditId && HIWORD(wParam) == EN_KILLFOCUS)
            afx::NotifyParent(hwnd, CBN_KILLFOCUS);
        return 0;
    case WM_MOUSEWHEEL:
        return 0;
    default:
        handled = false;
        return 0;
    }
}

// The edit of an editable combo box is a window of its own, as the program
// subclasses it by its id.
void CreateComboParts(HWND hwnd, QWidget* widget)
{
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        if (QLineEdit* edit = combo->lineEdit())
            afx::CreatePart(hwnd, "Edit", kComboEditId, edit, true);
}

// --- List box ----------------------------------------------------------------

QWidget* CreateList(HWND hwnd, const CREATESTRUCT& cs, QWidget* parent)
{
    auto* list = new QListWidget(parent);
    DWORD style = static_cast<DWORD>(cs.style);
    list->setSelectionMode(style & LBS_EXTENDEDSEL   ? QAbstractItemView::ExtendedSelection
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
    return list;
}

LRESULT ListProc(HWND hwnd, QWidget* widget, UINT message, WPARAM wParam, LPARAM lParam, bool& handled)
{
    auto* list = qobject_cast<QListWidget*>(widget);
    if (list == nullptr) {
        handled = false;
        return 0;
    }
    int count = list->count();
    int index = static_cast<int>(static_cast<LONG>(wParam));
    auto itemText = [list](int i) { return afx::FromQt(list->item(i)->text()); };
    bool single = list->selectionMode() == QAbstractItemView::SingleSelection;
    auto find = [&](bool exact) -> LRESULT {
        CString wanted(TextArg(lParam));
        for (int n = 0; n < count; ++n) {
            int i = (index < -1 || index >= count) ? n : (index + 1 + n) % count;
            CString candidate = itemText(i);
            if (exact ? candidate.CompareNoCase(wanted) == 0 : candidate.Left(wanted.GetLength()).CompareNoCase(wanted) == 0)
                return i;
        }
        return LB_ERR;
    };
    QSignalBlocker block(list);
    switch (message) {
    case WM_MOUSEWHEEL:
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case LB_ADDSTRING: {
        int at = StyleOf(hwnd) & LBS_SORT ? SortedIndex(count, TextArg(lParam), itemText) : count;
        list->insertItem(at, afx::ToQt(TextArg(lParam)));
        return at;
    }
    case LB_INSERTSTRING:
        if (index > count)
            return LB_ERR;
        list->insertItem(index < 0 ? count : index, afx::ToQt(TextArg(lParam)));
        return index < 0 ? count : index;
    case LB_DELETESTRING:
        if (index < 0 || index >= count)
            return LB_ERR;
        delete list->takeItem(index);
        return list->count();
    case LB_RESETCONTENT:
        list->clear();
        return 0;
    case LB_GETCOUNT:
        return count;
    case LB_GETCURSEL:
        if (single) {
            QList<QListWidgetItem*> selected = list->selectedItems();
            return selected.isEmpty() ? LB_ERR : list->row(selected.front());
        }
        return list->currentRow();
    case LB_SETCURSEL:
        if (!single)
            return LB_ERR;
        list->clearSelection();
        if (index < 0 || index >= count)
            return index == -1 ? 0 : LB_ERR;
        list->setCurrentRow(index);
        list->item(index)->setSelected(true);
        return index;
    case LB_GETSEL:
        return index < 0 || index >= count ? LB_ERR : list->item(index)->isSelected();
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
    case LB_GETSELCOUNT:
        return single ? LB_ERR : list->selectedItems().size();
    case LB_GETSELITEMS: {
        if (single)
            return LB_ERR;
        int written = 0;
        for (int i = 0; i < count && written < index; ++i)
            if (list->item(i)->isSelected())
                reinterpret_cast<int*>(lParam)[written++] = i;
        return written;
    }
    case LB_GETTEXT:
        if (index < 0 || index >= count || lParam == 0)
            return LB_ERR;
        {
            CString text = itemText(index);
            std::memcpy(reinterpret_cast<char*>(lParam), text.GetString(), static_cast<size_t>(text.GetLength()) + 1);
            return text.GetLength();
        }
    case LB_GETTEXTLEN:
        return index < 0 || index >= count ? LB_ERR : itemText(index).GetLength();
    case LB_FINDSTRING:
        return find(false);
    case LB_FINDSTRINGEXACT:
        return find(true);
    case LB_SELECTSTRING: {
        LRESULT found = find(false);
        if (found != LB_ERR && single) {
            list->clearSelection();
            list->setCurrentRow(static_cast<int>(found));
            list->item(static_cast<int>(found))->setSelected(true);
        }
        return found;
    }
    case LB_GETITEMDATA:
        return index < 0 || index >= count ? LB_ERR : static_cast<LRESULT>(list->item(index)->data(Qt::UserRole).toULongLong());
    case LB_SETITEMDATA:
        if (index < 0 || index >= count)
            return LB_ERR;
        list->item(index)->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(static_cast<qulonglong>(lParam)));
        return 0;
    case LB_SETTABSTOPS:
        return TRUE;
    case LB_GETTOPINDEX:
        return count ? list->row(list->itemAt(0, 0)) : 0;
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
    default:
        handled = false;
        return 0;
    }
}

// A window that is no child (a pop-up its owner's widget is given as the
// parent for) is a window of its own on the desktop, not a part of its owner.
QWidget* CreatePlain(HWND, const CREATESTRUCT& cs, QWidget* parent)
{
    return new QWidget(parent, (cs.style & WS_CHILD) || parent == nullptr ? Qt::WindowFlags() : Qt::Window);
}

} // namespace

namespace afx {

void EnsureStandardKinds()
{
    static const bool done = [] {
        RegisterKind({AFX_WND_CLASS, &CreatePlain, nullptr, &afx::MakeWrapper<CWnd>});
        RegisterKind({AFX_FRAME_CLASS, &CreatePlain, nullptr, &afx::MakeWrapper<CWnd>});
        RegisterKind({"Static", &CreateStatic, &afx::HandledBy<StaticProc>, &afx::MakeWrapper<CStatic>});
        RegisterKind({"Button", &CreateButton, &afx::HandledBy<ButtonProc>, &afx::MakeWrapper<CButton>});
        RegisterKind({"Edit", &CreateEdit, &afx::HandledBy<EditProc>, &afx::MakeWrapper<CEdit>});
        RegisterKind({"ComboBox", &CreateCombo, &afx::HandledBy<ComboProc>, &afx::MakeWrapper<CComboBox>,
                      &CreateComboParts});
        RegisterKind({"ListBox", &CreateList, &afx::HandledBy<ListProc>, &afx::MakeWrapper<CListBox>});
        RegisterExtraKinds();
        return true;
    }();
    (void)done;
}

} // namespace afx

BOOL CStatic::Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create("Static", text, style, rect, parent, id);
}

BOOL CButton::Create(LPCSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create("Button", caption, style, rect, parent, id);
}

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create("Edit", nullptr, style, rect, parent, id);
}

void CEdit::SetSel(int start, int end, BOOL) { SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end); }

void CEdit::GetSel(int& start, int& end) const
{
    DWORD s = 0, e = 0;
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    start = static_cast<int>(s);
    end = static_cast<int>(e);
}

void CEdit::ReplaceSel(LPCSTR text, BOOL canUndo) { SendMessage(EM_REPLACESEL, canUndo, reinterpret_cast<LPARAM>(text)); }

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create("ComboBox", nullptr, style, rect, parent, id);
}

void CComboBox::GetLBText(int index, CString& text) const
{
    int length = GetLBTextLen(index);
    if (length < 0) {
        text.Empty();
        return;
    }
    GetLBText(index, text.GetBufferSetLength(length));
    text.ReleaseBuffer(length);
}

BOOL CListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create("ListBox", nullptr, style, rect, parent, id);
}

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
