// The rich-edit control over QTextEdit. The widget keeps what the last
// stream-in brought and the document's revision then, so that a text
// nobody changed streams out as the very bytes another desk wrote.
#include "control_kinds.h"
#include "richtext_qt.h"
#include "text.h"
#include "window_table.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextEdit>
#include <algorithm>
#include <mfc/controls.h>
#include <mfc/richedit.h>
#include <mfc/wndclass.h>
#include <win32/error.h>

IMPLEMENT_DYNAMIC(CRichEditCtrl, CWnd)

namespace {

// The most bytes one callback call is asked for or offered, in both directions; it also sizes the
// stack buffers, so the two must stay in step.
constexpr LONG kStreamChunk = 4096;

// Pasting and EM_REPLACESEL insert characters without formatting of their own, so fonts and
// colours come in through StreamIn. The limit holds back typed, pasted and replaced text, while
// streams and WM_SETTEXT go in whole.
class RichEditWidget : public QTextEdit {
public:
    RichEditWidget(HWND hwnd, QWidget* parent) : QTextEdit(parent), m_hwnd(hwnd)
    {
        setAcceptRichText(false);
        // StreamIn changes the document in several steps with m_streaming set. Those signals are
        // dropped here, and StreamIn sends a single EN_CHANGE itself once it is done.
        connect(this, &QTextEdit::textChanged, this, [this] {
            if (!m_streaming && (m_eventMask & ENM_CHANGE))
                afx::NotifyParent(m_hwnd, EN_CHANGE);
        });
    }

    // With no bits set at first, the text that CreateRichEdit puts in sends no EN_CHANGE.
    DWORD m_eventMask = ENM_NONE;
    LONG m_limit = kRichEditDefaultLimit;
    bool m_streaming = false;
    // What the last whole stream-in brought, in which format, and the
    // document's revision after it.
    std::string m_streamed;
    // Zero is neither SF_TEXT nor SF_RTF, so StreamOut builds its bytes from the document until a
    // whole stream-in has been noted.
    int m_streamedFormat = 0;
    int m_streamedRevision = -1;

    // Qt counts the closing paragraph separator too: "abc" has a character count of 4 and a length
    // of 3. A paragraph break inside the text counts as one, not as the two bytes of "\r\n".
    LONG Length() const { return static_cast<LONG>(document()->characterCount() - 1); }

    // How many of count new characters fit in the limit with the selection
    // replaced.
    LONG Room(LONG count) const
    {
        // With a limit of 10, a length of 8 and 3 characters selected, 5 remain after the
        // replacement, so 7 new characters get room for 5. A text already over the limit, which a
        // stream can bring, gives zero and not a negative count.
        const QTextCursor cursor = textCursor();
        LONG after = Length() - (cursor.selectionEnd() - cursor.selectionStart());
        return std::clamp<LONG>(m_limit - after, 0, count);
    }

    // Call this after the last change to the document: a later edit moves the revision on, and
    // StreamOut then stops using the kept bytes.
    void NoteStreamed(std::string bytes, int format)
    {
        m_streamed = std::move(bytes);
        m_streamedFormat = format;
        m_streamedRevision = document()->revision();
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Printable input is measured; Backspace, arrows and the like go straight to the base
        // class. A key that does not fit is accepted, so that Qt does not offer it to the parent
        // widget.
        if (!isReadOnly() && !event->text().isEmpty() && event->text().front().isPrint() &&
            Room(static_cast<LONG>(event->text().size())) < event->text().size()) {
            event->accept();
            return;
        }
        QTextEdit::keyPressEvent(event);
    }

    void insertFromMimeData(const QMimeData* source) override
    {
        // Pasted or dropped text that is too long is cut to the room left, not refused as a whole.
        // Taking only text() leaves any HTML or images behind.
        QString text = source->text();
        textCursor().insertText(text.left(Room(static_cast<LONG>(text.size()))));
    }

private:
    HWND m_hwnd;
};

using afx::StyleOf;

// Text into a caller's buffer of size bytes (0: the caller made it large
// enough), always terminated.
LRESULT CopyOut(const std::string& text, size_t size, LPARAM buffer)
{
    if (buffer == 0)
        return 0;
    auto* out = reinterpret_cast<char*>(buffer);
    // copy() writes no terminator, and size counts it: "hello" with a size of 4 gives "hel", a
    // zero byte and a result of 3. Size 0 needs its own branch because size - 1 would wrap to the
    // largest size_t.
    size_t n = size == 0 ? text.copy(out, text.size()) : text.copy(out, size - 1);
    out[n] = '\0';
    return static_cast<LRESULT>(n);
}

std::string PlainOf(const QString& text)
{
    QString crlf = text;
    crlf.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"))
        .replace(QChar::LineSeparator, QStringLiteral("\r\n"))
        .replace(QChar('\n'), QStringLiteral("\r\n"));
    return std::string(afx::FromQt(crlf).GetString());
}

QWidget* CreateRichEdit(HWND hwnd, const CREATESTRUCT& cs, QWidget* parent)
{
    auto* edit = new RichEditWidget(hwnd, parent);
    edit->setReadOnly(static_cast<DWORD>(cs.style) & ES_READONLY);
    if (cs.lpszName && *cs.lpszName)
        edit->setPlainText(afx::ToQt(cs.lpszName));
    return edit;
}

// Reads the whole stream before touching the document, so a callback error leaves the old text and
// the kept bytes as they were.
LRESULT StreamIn(RichEditWidget& edit, int format, EDITSTREAM& es)
{
    std::string bytes;
    BYTE buffer[kStreamChunk];
    for (;;) {
        LONG got = 0;
        if (DWORD error = es.pfnCallback(es.dwCookie, buffer, kStreamChunk, &got)) {
            es.dwError = error;
            return 0;
        }
        // A call that succeeds but brings nothing marks the end of the stream.
        if (got <= 0)
            break;
        // The count comes from the callback, so it is capped at the buffer's size before it is
        // used as a length.
        bytes.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(std::min(got, kStreamChunk)));
    }
    es.dwError = 0;
    // Bytes asked for as RTF but without the RTF opening load as plain text and are noted as
    // SF_TEXT. A later stream-out as RTF then goes through WriteRtf and does not hand back the
    // plain bytes.
    const bool rtf = (format & SF_RTF) && richtext::IsRtf(bytes);
    richtext::Document model = rtf ? richtext::ReadRtf(bytes).document : richtext::FromPlainText(bytes);
    edit.m_streaming = true;
    QTextCursor cursor = edit.textCursor();
    if (format & SFF_SELECTION) {
        afx::InsertModel(cursor, model, false);
        // InsertModel moved a copy of the widget's cursor; setting it back puts the caret after
        // the inserted text.
        edit.setTextCursor(cursor);
    } else {
        edit.clear();
        // Starts a fresh cursor at the head of the emptied document, so that the first paragraph
        // can give its format to the one block left there.
        cursor = QTextCursor(edit.document());
        afx::InsertModel(cursor, model, true);
        edit.document()->setModified(false);
        edit.moveCursor(QTextCursor::Start);
    }
    edit.m_streaming = false;
    // A selection's bytes do not describe the whole text, so they are not kept.
    if (!(format & SFF_SELECTION))
        edit.NoteStreamed(std::move(bytes), rtf ? SF_RTF : SF_TEXT);
    if (edit.m_eventMask & ENM_CHANGE)
        afx::NotifyParent(afx::HwndOfWidget(&edit), EN_CHANGE);
    // Counts UTF-16 units, with each paragraph or line break as two, not the bytes read.
    return static_cast<LRESULT>(model.PlainText().size());
}

LRESULT StreamOut(RichEditWidget& edit, int format, EDITSTREAM& es)
{
    const int kind = (format & SF_RTF) ? SF_RTF : SF_TEXT;
    std::string bytes;
    // The kept bytes serve only a whole stream-out in the same format at an unchanged revision.
    // Any other request is built again from the document, which may spell the same text
    // differently.
    if (!(format & SFF_SELECTION) && kind == edit.m_streamedFormat &&
        edit.document()->revision() == edit.m_streamedRevision) {
        bytes = edit.m_streamed;
    } else {
        const QTextCursor cursor = edit.textCursor();
        richtext::Document model = (format & SFF_SELECTION)
            ? afx::ModelOf(*edit.document(), cursor.selectionStart(), cursor.selectionEnd())
            : afx::ModelOf(*edit.document());
        bytes = kind == SF_RTF ? richtext::WriteRtf(model) : richtext::ToPlainText(model);
    }
    es.dwError = 0;
    size_t written = 0;
    BYTE buffer[kStreamChunk];
    while (written < bytes.size()) {
        // 10000 bytes go out as 4096, 4096 and 1808 when the callback takes each chunk whole. An
        // empty text makes no callback call at all.
        LONG chunk = static_cast<LONG>(std::min<size_t>(kStreamChunk, bytes.size() - written));
        std::copy_n(bytes.data() + written, chunk, reinterpret_cast<char*>(buffer));
        // Reset for each call, so that a callback that leaves it alone counts as having taken
        // nothing.
        LONG taken = 0;
        if (DWORD error = es.pfnCallback(es.dwCookie, buffer, chunk, &taken)) {
            es.dwError = error;
            break;
        }
        if (taken <= 0) {
            // A callback that takes nothing would never finish the stream.
            es.dwError = ERROR_WRITE_FAULT;
            break;
        }
        // A callback may take part of a chunk: after 1000 of 4096 bytes, the next chunk starts at
        // byte 1000. The cap keeps written from passing the end of bytes.
        written += static_cast<size_t>(std::min(taken, chunk));
    }
    // After an error this is still the count of bytes taken so far, so callers tell failure by
    // es.dwError.
    return static_cast<LRESULT>(written);
}

void Select(RichEditWidget& edit, LONG start, LONG end)
{
    QTextCursor cursor = edit.textCursor();
    LONG length = edit.Length();
    // A negative start drops the selection and leaves the caret where it is.
    if (start < 0) {
        cursor.clearSelection();
    } else {
        // Positions are brought into range first because Qt ignores a position outside the
        // document. A negative end means the end of the text, so (0, -1) selects everything.
        if (end < 0 || end > length)
            end = length;
        cursor.setPosition(std::min(start, length));
        // The anchor stays at start, so a start beyond end selects backwards: (5, 2) covers 2 to 5
        // with the caret at 2.
        cursor.setPosition(end, QTextCursor::KeepAnchor);
    }
    edit.setTextCursor(cursor);
}

LRESULT RichEditProc(HWND hwnd, QWidget* widget, UINT message, WPARAM wParam, LPARAM lParam, bool& handled)
{
    auto* edit = dynamic_cast<RichEditWidget*>(widget);
    // Clearing handled tells the caller that the message was not dealt with here; the cases that
    // do answer leave it as it came.
    if (edit == nullptr) {
        handled = false;
        return 0;
    }
    switch (message) {
    case EM_STREAMIN:
    case EM_STREAMOUT: {
        auto* es = reinterpret_cast<EDITSTREAM*>(lParam);
        if (es == nullptr || es->pfnCallback == nullptr)
            return 0;
        return message == EM_STREAMIN ? StreamIn(*edit, static_cast<int>(wParam), *es)
                                      : StreamOut(*edit, static_cast<int>(wParam), *es);
    }
    case EM_SETEVENTMASK: {
        DWORD old = edit->m_eventMask;
        // The old mask is returned so that a caller can silence notifications for a while and then
        // put it back.
        edit->m_eventMask = static_cast<DWORD>(lParam);
        return static_cast<LRESULT>(old);
    }
    case EM_GETEVENTMASK: return static_cast<LRESULT>(edit->m_eventMask);
    case EM_SETREADONLY:
        edit->setReadOnly(wParam != 0);
        // The window's style bit follows the widget, so code that reads the style sees the same
        // state.
        SetWindowLongA(hwnd, GWL_STYLE,
                       static_cast<LONG>(wParam ? StyleOf(hwnd) | ES_READONLY : StyleOf(hwnd) & ~ES_READONLY));
        return TRUE;
    case EM_LIMITTEXT:
        // The cap is applied before narrowing, so a large WPARAM cannot turn negative as a LONG.
        // Lowering the limit does not cut text already there.
        edit->m_limit = wParam == 0 ? 65536 : static_cast<LONG>(std::min<WPARAM>(wParam, 0x7FFFFFFE));
        return 0;
    case EM_EXLIMITTEXT:
        edit->m_limit = lParam == 0 ? 65536 : static_cast<LONG>(std::clamp<LPARAM>(lParam, 1, 0x7FFFFFFE));
        return 0;
    case EM_GETLIMITTEXT: return edit->m_limit;
    case WM_GETDLGCODE: return afx::EditDialogCode(hwnd, lParam);
    case WM_SETTEXT: edit->setPlainText(afx::ToQt(lParam ? reinterpret_cast<LPCSTR>(lParam) : "")); return TRUE;
    case WM_GETTEXT:
        return wParam == 0 ? 0 : CopyOut(PlainOf(edit->toPlainText()), static_cast<size_t>(wParam), lParam);
    // Measures the converted bytes with "\r\n" line ends, so "ab" and "cd" on two lines give 6. A
    // WM_GETTEXT buffer needs one more for the terminator.
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(PlainOf(edit->toPlainText()).size());
    case EM_SETSEL: Select(*edit, static_cast<LONG>(wParam), static_cast<LONG>(lParam)); return 0;
    case EM_EXSETSEL: {
        const auto* range = reinterpret_cast<const CHARRANGE*>(lParam);
        if (range == nullptr)
            return 0;
        Select(*edit, range->cpMin, range->cpMax);
        return range->cpMax;
    }
    case EM_GETSEL:
    case EM_EXGETSEL: {
        const QTextCursor cursor = edit->textCursor();
        LONG start = cursor.selectionStart();
        LONG end = cursor.selectionEnd();
        if (message == EM_EXGETSEL) {
            if (lParam)
                *reinterpret_cast<CHARRANGE*>(lParam) = {start, end};
            return 0;
        }
        if (wParam)
            *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
        if (lParam)
            *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
        // The result packs each position into 16 bits; the two pointers carry the full values.
        return MAKELONG(start, end);
    }
    case EM_GETSELTEXT: return CopyOut(PlainOf(edit->textCursor().selectedText()), 0, lParam);
    case EM_REPLACESEL: {
        QString text = afx::ToQt(lParam ? reinterpret_cast<LPCSTR>(lParam) : "");
        // Line ends shrink to one character before Room counts them, to match Length: "a\r\nb"
        // takes 3 of the limit, not 4.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        edit->textCursor().insertText(text.left(edit->Room(static_cast<LONG>(text.size()))));
        return 0;
    }
    case EM_GETMODIFY: return edit->document()->isModified();
    case EM_SETMODIFY: edit->document()->setModified(wParam != 0); return 0;
    default: handled = false; return 0;
    }
}

} // namespace

BOOL AfxInitRichEdit()
{
    // Both class names lead to the same widget, procedure and wrapper class.
    for (const char* name : {"RICHEDIT", "RichEdit20A"})
        AfxRegisterWindowClass({name, &CreateRichEdit, &afx::HandledBy<RichEditProc>, &AfxMakeWrapper<CRichEditCtrl>});
    return TRUE;
}

BOOL CRichEditCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // The window class has to be registered before CWnd::Create can look it up by name.
    AfxInitRichEdit();
    return CWnd::Create("RichEdit20A", nullptr, style, rect, parent, id);
}

long CRichEditCtrl::StreamIn(int format, EDITSTREAM& es)
{
    // The callback runs inside SendMessage, so es and whatever its cookie points to need to live
    // only for this call, and es.dwError is set on return.
    return static_cast<long>(SendMessage(EM_STREAMIN, static_cast<WPARAM>(format), reinterpret_cast<LPARAM>(&es)));
}

long CRichEditCtrl::StreamOut(int format, EDITSTREAM& es)
{
    return static_cast<long>(SendMessage(EM_STREAMOUT, static_cast<WPARAM>(format), reinterpret_cast<LPARAM>(&es)));
}

void CRichEditCtrl::SetSel(long start, long end)
{
    SendMessage(EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
}

void CRichEditCtrl::GetSel(long& start, long& end) const
{
    CHARRANGE range{};
    GetSel(range);
    start = range.cpMin;
    end = range.cpMax;
}

CString CRichEditCtrl::GetSelText() const
{
    // The selection's text is never longer than the whole text.
    std::string buffer(static_cast<size_t>(GetTextLength()) + 1, '\0');
    LRESULT n = SendMessage(EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(buffer.data()));
    return CString(buffer.data(), static_cast<int>(n));
}

void CRichEditCtrl::ReplaceSel(LPCSTR text, BOOL canUndo)
{
    SendMessage(EM_REPLACESEL, canUndo, reinterpret_cast<LPARAM>(text));
}
