// The text of a tool tip, asked of the window that owns the tool.
#include "tooltip_text.h"

#include "text.h"

#include <mfc/tooltips.h>
#include <mfc/wnd.h>

namespace afx {

QString AskToolTipText(HWND owner, HWND tool, UINT id, const QString& fallback)
{
    if (owner == nullptr)
        return fallback;
    TOOLTIPTEXTA narrow{};
    narrow.hdr = NMHDR{tool, id, TTN_NEEDTEXTA};
    SendMessageA(owner, WM_NOTIFY, id, reinterpret_cast<LPARAM>(&narrow));
    narrow.szText[sizeof narrow.szText - 1] = '\0';
    if (narrow.lpszText && *narrow.lpszText)
        return ToQt(narrow.lpszText);
    if (narrow.szText[0])
        return ToQt(narrow.szText);
    TOOLTIPTEXTW wide{};
    wide.hdr = NMHDR{tool, id, TTN_NEEDTEXTW};
    SendMessageA(owner, WM_NOTIFY, id, reinterpret_cast<LPARAM>(&wide));
    wide.szText[std::size(wide.szText) - 1] = u'\0';
    if (wide.lpszText && *wide.lpszText)
        return QString::fromUtf16(wide.lpszText);
    if (wide.szText[0])
        return QString::fromUtf16(wide.szText);
    return fallback;
}

} // namespace afx
