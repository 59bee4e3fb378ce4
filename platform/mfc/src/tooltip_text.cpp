// The text of a tool tip, asked of the window that owns the tool, and the
// frame's own answer from the strings of the command ids.
#include "tooltip_text.h"

#include "text.h"

#include <QHelpEvent>
#include <QString>
#include <QToolTip>
#include <mfc/frame.h>
#include <mfc/tooltips.h>
#include <mfc/wnd.h>

namespace {

// The pointer goes before the buffer: an owner that filled only the buffer left the pointer null
// or at an empty text.
QString Answer(LPCSTR pointer, const char* buffer)
{
    // An answer may name a string resource instead of pointing at a text.
    if (pointer && IS_INTRESOURCE(pointer)) {
        CString loaded;
        loaded.LoadString(static_cast<UINT>(reinterpret_cast<uintptr_t>(pointer)));
        return afx::ToQt(loaded.str());
    }
    if (pointer && *pointer)
        return afx::ToQt(pointer);
    return afx::ToQt(buffer);
}

} // namespace

namespace afx {

QString AskToolTipText(HWND owner, HWND from, UINT_PTR id, const QString& fallback, UINT flags)
{
    // With no owner there is nobody to ask.
    if (owner == nullptr)
        return fallback;
    TOOLTIPTEXTA narrow{};
    narrow.hdr = NMHDR{from, id, TTN_NEEDTEXTA};
    narrow.uFlags = flags;
    SendMessageA(owner, WM_NOTIFY, id, reinterpret_cast<LPARAM>(&narrow));
    // An owner may have filled the buffer to its last byte, and the text is read up to its
    // terminator.
    narrow.szText[sizeof narrow.szText - 1] = '\0';
    // Only an empty answer leads to the wide question, so an owner that knows both is asked once.
    if (QString text = Answer(narrow.lpszText, narrow.szText); !text.isEmpty())
        return text;
    TOOLTIPTEXTW wide{};
    wide.hdr = NMHDR{from, id, TTN_NEEDTEXTW};
    wide.uFlags = flags;
    SendMessageA(owner, WM_NOTIFY, id, reinterpret_cast<LPARAM>(&wide));
    wide.szText[std::size(wide.szText) - 1] = u'\0';
    // The cast only carries the resource number; Answer tests for it before it would read through
    // the pointer.
    if (wide.lpszText && IS_INTRESOURCE(wide.lpszText))
        return Answer(reinterpret_cast<LPCSTR>(wide.lpszText), "");
    if (wide.lpszText && *wide.lpszText)
        return QString::fromUtf16(wide.lpszText);
    if (wide.szText[0])
        return QString::fromUtf16(wide.szText);
    return fallback;
}

} // namespace afx

// The fallback is empty, so an owner without an answer gives an empty string.
CString AfxAskToolTipText(HWND owner, HWND from, UINT_PTR id, UINT flags)
{
    return afx::FromQt(afx::AskToolTipText(owner, from, id, QString(), flags));
}

BOOL CFrameWnd::OnToolTipText(UINT, NMHDR* header, LRESULT* result)
{
    // The code tells which of the two structures the header begins, and so how the flags and the
    // buffer are to be read.
    const bool narrow = header->code == TTN_NEEDTEXTA;
    const UINT flags =
        narrow ? reinterpret_cast<TOOLTIPTEXTA*>(header)->uFlags : reinterpret_cast<TOOLTIPTEXTW*>(header)->uFlags;
    UINT_PTR id = header->idFrom;
    // With this flag idFrom is a window's handle, and the strings go by its control id.
    if (flags & TTF_IDISHWND)
        id = static_cast<UINT_PTR>(::GetDlgCtrlID(reinterpret_cast<HWND>(id)));
    CString full;
    QString tip;
    if (id != 0 && full.LoadString(static_cast<UINT>(id)) && full.Find('\n') >= 0)
        tip = afx::ToQt(full.Mid(full.Find('\n') + 1).str());
    if (narrow) {
        auto* text = reinterpret_cast<TOOLTIPTEXTA*>(header);
        // Cut by characters so no character is left half in the 80 bytes.
        CString bytes = afx::FromQt(tip);
        // A tip of 80 single-byte characters loses one, which leaves 79 and room for the
        // terminator. Each pass converts again, as a character may take more than one byte.
        while (bytes.GetLength() >= static_cast<int>(sizeof text->szText)) {
            tip.chop(1);
            bytes = afx::FromQt(tip);
        }
        std::memcpy(text->szText, bytes.GetString(), static_cast<size_t>(bytes.GetLength()) + 1);
    } else {
        auto* text = reinterpret_cast<TOOLTIPTEXTW*>(header);
        // One unit less than the array holds, for the terminator written below.
        std::u16string wide = tip.left(static_cast<int>(std::size(text->szText)) - 1).toStdU16String();
        std::copy(wide.begin(), wide.end(), text->szText);
        text->szText[wide.size()] = u'\0';
    }
    if (result)
        *result = 0;
    // TRUE even for an empty tip; AskToolTipText then goes on to its next question or its
    // fallback.
    return TRUE;
}

// The event must be a QHelpEvent, since the cast below does not check it.
void afx::ShowTip(QEvent* helpEvent, QWidget* widget, const QString& tip)
{
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(static_cast<QHelpEvent*>(helpEvent)->globalPos(), tip, widget);
}
