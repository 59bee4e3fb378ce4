// The edit control: single-line and multi-line text, its selection, limits
// and clipboard messages.
#include "control_kinds.h"
#include "ctl_color.h"
#include "text.h"
#include "window_table.h"

#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextCursor>
#include <QVariant>
#include <mfc/controls.h>

// Runs the "Edit" window class on one of two Qt widgets, picked at creation: a QPlainTextEdit
// under ES_MULTILINE, otherwise a QLineEdit. EditProc casts the widget to both types, and at most
// one cast succeeds, so most messages have a branch for each. Multi-line text leaves with "\r\n"
// line ends, and QtPosition and MessageOffset translate selection offsets between that form and
// Qt's. Changes come back through the textChanged signal as EN_CHANGE, whether the user or a
// message made them. The CEdit methods only wrap messages.
IMPLEMENT_DYNAMIC(CEdit, CWnd)

namespace {

using afx::CopyText;
using afx::StyleOf;
using afx::TextArg;

// A multi-line edit's offsets count the bytes of its text with "\r\n" line
// ends in the active code page, as the messages carry them; Qt counts the
// UTF-16 units of its text with "\n" alone.
int QtPosition(const QString& plain, int offset)
{
    if (offset <= 0)
        return 0;
    // Builds the whole text as the messages see it, keeps the first offset bytes, and counts what
    // they are in Qt's form. For "ab\ncd" and offset 4 the bytes kept are "ab\r\n", which without
    // '\r' is 3 units. Offset 3 falls between '\r' and '\n' and gives 2, the end of the first
    // line.
    const CString bytes = afx::FromQt(QString(plain).replace("\n", "\r\n"));
    if (offset >= bytes.GetLength())
        return static_cast<int>(plain.size());
    return static_cast<int>(
        afx::ToQt(std::string_view(bytes.GetString(), static_cast<size_t>(offset))).remove('\r').size());
}

int MessageOffset(const QString& plain, int position)
{
    // The reverse of QtPosition: in "ab\ncd", position 3 has "ab\r\n" before it and so becomes 4.
    return afx::FromQt(plain.left(position).replace("\n", "\r\n")).GetLength();
}

// What a multi-line edit holds before EM_LIMITTEXT, as a single-line one.
constexpr int kDefaultMultiLineLimit = 32767;
// Caps a WPARAM before it is cast to int, so a huge limit cannot turn negative.
constexpr int kMaximumLimit = 0x7FFFFFFE;
// QPlainTextEdit has no length limit of its own to ask for, so EM_LIMITTEXT notes the number on
// the widget under this name and EM_GETLIMITTEXT reads it back.
constexpr const char* kLimitProperty = "afx_edit_limit";

QWidget* CreateEdit(HWND hwnd, const CREATESTRUCT& cs, QWidget* parent)
{
    QString text = afx::ToQt(cs.lpszName ? cs.lpszName : "");
    DWORD style = static_cast<DWORD>(cs.style);
    if (style & ES_MULTILINE) {
        // The first text goes in through the constructor, before the signal is connected, so it
        // sends no EN_CHANGE.
        auto* edit = new QPlainTextEdit(text, parent);
        edit->setReadOnly(style & ES_READONLY);
        QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [hwnd] { afx::NotifyParent(hwnd, EN_CHANGE); });
        afx::AskColorsOnPaint(hwnd, edit, &afx::EditCtlColor, edit->viewport());
        return edit;
    }
    auto* edit = new QLineEdit(text, parent);
    edit->setReadOnly(style & ES_READONLY);
    if (style & ES_PASSWORD)
        edit->setEchoMode(QLineEdit::Password);
    // The alignment is a value in the two low bits and not a set of flags, so the bits are
    // compared as a whole; anything but centre or right means left.
    Qt::Alignment align = (style & 3) == ES_CENTER ? Qt::AlignHCenter
        : (style & 3) == ES_RIGHT                  ? Qt::AlignRight
                                                   : Qt::AlignLeft;
    edit->setAlignment(align | Qt::AlignVCenter);
    QObject::connect(edit, &QLineEdit::textChanged, edit, [hwnd, edit](const QString& now) {
        // The style is read at each change, so a case or number style set after creation takes
        // effect with the next edit.
        DWORD style = StyleOf(hwnd);
        QString fixed = now;
        if (style & ES_UPPERCASE)
            fixed = now.toUpper();
        else if (style & ES_LOWERCASE)
            fixed = now.toLower();
        if (style & ES_NUMBER)
            fixed.remove(QRegularExpression("[^0-9]"));
        if (fixed != now) {
            // Setting the text emits textChanged again, and this handler runs a second time inside
            // the call. Under ES_NUMBER "a1" becomes "1"; the inner run finds nothing to fix and
            // notifies, and the outer run returns. The parent thus hears once, with the text
            // already corrected.
            edit->setText(fixed);
            return;
        }
        afx::NotifyParent(hwnd, EN_CHANGE);
    });
    afx::AskColorsOnPaint(hwnd, edit, &afx::EditCtlColor);
    return edit;
}

LRESULT EditProc(HWND hwnd, QWidget* widget, UINT message, WPARAM wParam, LPARAM lParam, bool& handled)
{
    auto* line = qobject_cast<QLineEdit*>(widget);
    auto* multi = qobject_cast<QPlainTextEdit*>(widget);
    // The text in the form messages carry it, with "\r\n" line ends for a multi-line edit. The
    // length and line messages below count in this form too.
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
        // popup returns at once while the menu stays open, so the menu has to delete itself when
        // it closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        // Windows sends -1 for both coordinates when the menu is asked for from the keyboard; it
        // then opens at the middle of the edit. Otherwise they are signed screen coordinates:
        // 0xFFF6 is -10, a point on a monitor left of the main one.
        bool keyboard = LOWORD(lParam) == 0xFFFF && HIWORD(lParam) == 0xFFFF;
        menu->popup(keyboard ? widget->mapToGlobal(widget->rect().center())
                             : QPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))));
        return 0;
    }
    case WM_MOUSEWHEEL: return 0;
    case WM_GETDLGCODE: return afx::EditDialogCode(hwnd, lParam);
    case WM_SETTEXT: {
        QString value = afx::ToQt(TextArg(lParam));
        if (line) {
            if (line->maxLength() < value.size())
                value = value.left(line->maxLength());
            // Signals stay on, so a text that differs from the old one is reported to the parent
            // as EN_CHANGE.
            line->setText(value);
        } else if (multi) {
            multi->setPlainText(value.replace("\r\n", "\n"));
        }
        return TRUE;
    }
    case WM_GETTEXT: return CopyText(text(), wParam, lParam);
    case WM_GETTEXTLENGTH: return text().GetLength();
    case EM_LIMITTEXT:
        // Zero asks for the largest limit, which is 32767 here and kMaximumLimit for a multi-line
        // edit.
        if (line)
            line->setMaxLength(wParam == 0 ? 32767 : static_cast<int>(std::min<WPARAM>(wParam, kMaximumLimit)));
        if (multi)
            multi->setProperty(kLimitProperty,
                               wParam == 0 ? kMaximumLimit : static_cast<int>(std::min<WPARAM>(wParam, kMaximumLimit)));
        return 0;
    case EM_GETLIMITTEXT:
        if (multi) {
            const QVariant limit = multi->property(kLimitProperty);
            // The property does not exist until the first EM_LIMITTEXT, and the default stands in
            // for it.
            return limit.isValid() ? limit.toInt() : kDefaultMultiLineLimit;
        }
        return line ? line->maxLength() : kMaximumLimit;
    case EM_SETREADONLY:
        if (line)
            line->setReadOnly(wParam != 0);
        if (multi)
            multi->setReadOnly(wParam != 0);
        // The window's style has to follow the widget, since StyleOf reads the style and not the
        // widget.
        SetWindowLongA(hwnd, GWL_STYLE,
                       static_cast<LONG>(wParam ? StyleOf(hwnd) | ES_READONLY : StyleOf(hwnd) & ~ES_READONLY));
        return TRUE;
    case EM_SETSEL:
        if (line) {
            int length = static_cast<int>(line->text().size());
            // The message parameters may be wider than an int; going through LONG brings a -1 back
            // as -1.
            int start = static_cast<int>(static_cast<LONG>(wParam));
            int end = static_cast<int>(static_cast<LONG>(lParam));
            if (start < 0) {
                line->deselect();
                return 0;
            }
            if (end < 0 || end > length)
                end = length;
            // With "hello", 2 and -1 give end 5 and select 3 characters from 2. An end before the
            // start gives a negative length, which QLineEdit selects backwards: 4 and 1 become
            // setSelection(4, -3).
            line->setSelection(std::min(start, length), end - std::min(start, length));
        }
        if (multi) {
            const QString plain = multi->toPlainText();
            const int start = static_cast<int>(static_cast<LONG>(wParam));
            const int end = static_cast<int>(static_cast<LONG>(lParam));
            QTextCursor cursor = multi->textCursor();
            if (start < 0) {
                cursor.clearSelection();
            } else {
                // The first call moves both anchor and caret, the second only the caret, and the
                // text between them is selected.
                cursor.setPosition(QtPosition(plain, start));
                cursor.setPosition(end < 0 ? static_cast<int>(plain.size()) : QtPosition(plain, end),
                                   QTextCursor::KeepAnchor);
            }
            // textCursor() gave a copy, so nothing changes in the edit until it is handed back.
            multi->setTextCursor(cursor);
        }
        return 0;
    case EM_GETSEL:
        if (line) {
            // Without a selection selectionStart is -1, so the caret serves as both start and end.
            int start = line->hasSelectedText() ? static_cast<int>(line->selectionStart())
                                                : static_cast<int>(line->cursorPosition());
            int end = start + static_cast<int>(line->selectedText().size());
            if (wParam)
                *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
            if (lParam)
                *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
            // The packed result has 16 bits for each offset; past 65535 only the values written
            // through the pointers are whole.
            return MAKELONG(start, end);
        }
        if (multi) {
            const QString plain = multi->toPlainText();
            const QTextCursor cursor = multi->textCursor();
            const int start = MessageOffset(plain, cursor.selectionStart());
            const int end = MessageOffset(plain, cursor.selectionEnd());
            if (wParam)
                *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
            if (lParam)
                *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
            return MAKELONG(start, end);
        }
        return 0;
    case EM_SCROLLCARET:
        if (multi)
            multi->ensureCursorVisible();
        return TRUE;
    case EM_REPLACESEL:
        if (line)
            line->insert(afx::ToQt(TextArg(lParam)));
        if (multi)
            multi->insertPlainText(afx::ToQt(TextArg(lParam)));
        return 0;
    case EM_GETMODIFY: return line ? line->isModified() : multi ? multi->document()->isModified() : 0;
    case EM_SETMODIFY:
        if (line)
            line->setModified(wParam != 0);
        if (multi)
            multi->document()->setModified(wParam != 0);
        return 0;
    // Counts paragraphs, so a long line wrapped on screen is one line and an empty text still has
    // one.
    case EM_GETLINECOUNT: return multi ? multi->document()->blockCount() : 1;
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
    case WM_SETFOCUS: afx::NotifyParent(hwnd, EN_SETFOCUS); return 0;
    case WM_KILLFOCUS: afx::NotifyParent(hwnd, EN_KILLFOCUS); return 0;
    default: handled = false; return 0;
    }
}

} // namespace

namespace afx {

void RegisterEditKind() { RegisterKind({"Edit", &CreateEdit, &afx::HandledBy<EditProc>, &afx::MakeWrapper<CEdit>}); }

} // namespace afx

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create("Edit", nullptr, style, rect, parent, id);
}

// SetSel(0, -1) selects everything and SetSel(-1, 0) drops the selection.
void CEdit::SetSel(int start, int end, BOOL) { SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end); }

void CEdit::GetSel(int& start, int& end) const
{
    // Both ends are fetched through pointers, because the message's packed result would cut large
    // offsets.
    DWORD s = 0, e = 0;
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    start = static_cast<int>(s);
    end = static_cast<int>(e);
}

void CEdit::ReplaceSel(LPCSTR text, BOOL canUndo)
{
    // A null text is read as an empty one by TextArg, so the call then just deletes the selection.
    SendMessage(EM_REPLACESEL, canUndo, reinterpret_cast<LPARAM>(text));
}
