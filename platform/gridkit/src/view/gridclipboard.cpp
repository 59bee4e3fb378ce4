// Copying the selected cells (or the current cell) to the clipboard as
// text, tabs between cells and CR LF after each row.
#include <cstring>
#include <gridkit/model/gridcore.h>
#include <mfc/clipboard.h>
#include <mfc/wnd.h>
#include <win32/globalmem.h>

BOOL CGXGridCore::CanCopy()
{
    ROWCOL row, col;
    return m_pParam && (!GetSelectedRanges().IsEmpty() || GetCurrentCell(row, col));
}

BOOL CGXGridCore::Copy()
{
    CString text;
    if (!CopyTextToString(text))
        return FALSE;
    CWnd* wnd = GridWnd();
    if (!OpenClipboard(wnd ? wnd->m_hWnd : nullptr))
        return FALSE;
    BOOL copied = FALSE;
    if (EmptyClipboard()) {
        SIZE_T size = static_cast<SIZE_T>(text.GetLength()) + 1;
        if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size)) {
            std::memcpy(GlobalLock(block), text.GetString(), size);
            GlobalUnlock(block);
            copied = SetClipboardData(CF_TEXT, block) != nullptr;
            if (!copied)
                GlobalFree(block);
        }
    }
    CloseClipboard();
    return copied;
}
