// What the main frame shows of itself: the status bar's panes and clock,
// the caption, and the tips of the workspace buttons.
#include <mxe/app.h>
#include <mxe/mainframe.h>
#include <mxe/workspace.h>

#include "text_cut.h"

#include <mfc/tooltips.h>
#include <utilities/localeformats.h>
#include <win32/codepage.h>
#include <win32/locale.h>

#include <algorithm>
#include <string>

namespace {

// The clock's text is formatted into 50 characters, the caption into 512,
// a tip into the notification's 80, each with its terminator.
constexpr size_t kClockBytes = 50;
constexpr size_t kCaptionBytes = 512;
constexpr size_t kTipChars = 80;

// Returns an empty string when the clock cannot be converted or the format is refused. The first
// call writes into the fixed buffer; only when that fails is the needed size asked for.
CString FormatClock(CTDateTime& clock)
{
    SYSTEMTIME time{};
    if (!clock.GetAsSystemTime(time))
        return CString();
    const CString format = GetTimeFormatString();
    char text[kClockBytes] = {};
    if (GetTimeFormat(LOCALE_USER_DEFAULT, 0, &time, format, text, static_cast<int>(sizeof text)) > 0)
        return CString(text);
    // A format longer than the clock's room is cut, never left out.
    const int needed = GetTimeFormat(LOCALE_USER_DEFAULT, 0, &time, format, nullptr, 0);
    if (needed <= 0)
        return CString();
    // The needed size counts the terminator: a text of 60 characters gives 61, so the string ends
    // in a zero that the resize below removes. The cut then leaves at most 49 bytes.
    std::string full(static_cast<size_t>(needed), '\0');
    GetTimeFormat(LOCALE_USER_DEFAULT, 0, &time, format, full.data(), needed);
    full.resize(full.find('\0') == std::string::npos ? full.size() : full.find('\0'));
    return CString(mxe::detail::CutToBytes(full, kClockBytes - 1).c_str());
}

} // namespace

// Fits the pane to its text, then shows the text. A command id without a pane on the bar is
// ignored. Id and style are read only to be written back unchanged with the new width.
void CMXEMainFrame::FormatStatusBar(int paneId, CString& text)
{
    const int index = m_wndStatusBar.CommandToIndex(static_cast<UINT>(paneId));
    if (index < 0)
        return;
    const int width = m_wndStatusBar.MeasureText(text);
    UINT id = 0, style = 0;
    int oldWidth = 0;
    m_wndStatusBar.GetPaneInfo(index, id, style, oldWidth);
    m_wndStatusBar.SetPaneInfo(index, id, style, width);
    m_wndStatusBar.SetPaneText(index, text, TRUE);
}

void CMXEMainFrame::OnTimer(UINT_PTR id)
{
    if (id == ID_CLOCK_TIMER && m_wndStatusBar.GetSafeHwnd()) {
        CString text;
        if (CTDateTime::IsValid()) {
            m_clock.GetTickCount();
            text = FormatClock(m_clock);
        }
        // Reached with empty text too, when the clock is not valid or cannot be formatted: the
        // pane is then emptied and not left with an old time.
        FormatStatusBar(ID_INDICATOR_CLOCK, text);
    }
    SECMDIFrameWnd::OnTimer(id);
}

void CMXEMainFrame::OnDestroy()
{
    SECMDIFrameWnd::OnDestroy();
    KillTimer(ID_CLOCK_TIMER);
}

void CMXEMainFrame::OnSettingChange(UINT flags, LPCSTR section)
{
    SECMDIFrameWnd::OnSettingChange(flags, section);
    InitLocaleFormats();
}

// MFC draws a disabled status bar pane without its text, so this indicator stays blank.
void CMXEMainFrame::OnUpdateOvrKeyIndicator(CCmdUI* cmdUI) { cmdUI->Enable(FALSE); }

// --- The caption ------------------------------------------------------------------

void CMXEMainFrame::OnUpdateFrameTitle(BOOL addToTitle)
{
    if (!(GetStyle() & FWS_ADDTOTITLE))
        return;
    BOOL maximized = FALSE;
    CMDIChildWnd* child = MDIGetActive(&maximized);
    // MDI itself adds the title of a maximized child to the frame's caption, so the document is
    // named here only while the active child is not maximized.
    if (addToTitle && child && !maximized && !child->IsZoomed()) {
        CDocument* document = GetActiveDocument();
        if (document == nullptr)
            document = child->GetActiveDocument();
        if (document) {
            UpdateFrameTitleForDocument(document->GetTitle());
            return;
        }
    }
    UpdateFrameTitleForDocument(nullptr);
}

// With title App, workspace Desk, window number 2 and document Trades, the caption is "Trades:2 -
// App - Desk" under FWS_PREFIXTITLE and "App - Desk - Trades:2" without it. The workspace part
// needs an open workspace with a name, the number an m_nWindow above 0.
void CMXEMainFrame::UpdateFrameTitleForDocument(const char* documentName)
{
    CString base = m_strTitle;
    if (m_pWorkspaceMgr && m_pWorkspaceMgr->IsWorkspaceOpen() && !m_pWorkspaceMgr->GetWorkspaceName().IsEmpty())
        base += " - " + m_pWorkspaceMgr->GetWorkspaceName();
    CString number;
    if (m_nWindow > 0)
        number.Format(":%d", m_nWindow);
    CString caption;
    if (GetStyle() & FWS_PREFIXTITLE) {
        if (documentName)
            caption = documentName;
        caption += number + " - " + base;
    } else {
        caption = base;
        if (documentName)
            caption += CString(" - ") + documentName;
        caption += number;
    }
    // The cut must come before the comparison below: an uncut text of more than 511 bytes would
    // never equal the caption that was set, and each pass would set it again.
    const std::string shown =
        mxe::detail::CutToBytes(std::string_view(caption.GetString(), caption.GetLength()), kCaptionBytes - 1);
    // The frame asks at every idle pass; only a new caption is set and
    // repainted, so the idle passes end.
    CString now;
    GetWindowText(now);
    if (now == shown.c_str())
        return;
    SetWindowText(shown.c_str());
    PostMessage(WM_NCACTIVATE, TRUE, 0);
}

// --- Tips ---------------------------------------------------------------------------

CString CMXEMainFrame::GetWorkspaceTipText(UINT id)
{
    auto* manager = dynamic_cast<CWorkspaceManager*>(m_pWorkspaceMgr);
    // The distance from the first favorite id is the favorite's index: the first id plus 2 asks
    // for favorite 2. A missing manager or an empty name leads to the text for no favorite.
    CString name = manager ? manager->GetFavorite(static_cast<int>(id - ID_WORKSPACE_FAVORITE_FIRST)) : CString();
    if (name.IsEmpty())
        name.LoadString(IDS_MXE_NO_FAVORITE);
    return name;
}

BOOL CMXEMainFrame::OnToolTipText(UINT id, NMHDR* header, LRESULT* result)
{
    if (header == nullptr)
        return FALSE;
    const bool narrow = header->code == TTN_NEEDTEXTA;
    // The flags lie behind the text buffer, whose size differs between the narrow and the wide
    // structure, so they must be read through the matching type.
    const UINT flags =
        narrow ? reinterpret_cast<TOOLTIPTEXTA*>(header)->uFlags : reinterpret_cast<TOOLTIPTEXTW*>(header)->uFlags;
    UINT control = static_cast<UINT>(header->idFrom);
    if (flags & TTF_IDISHWND)
        control = static_cast<UINT>(::GetDlgCtrlID(reinterpret_cast<HWND>(header->idFrom)));

    CString tip;
    if (control == ID_WORKSPACE_OPEN_BUTTON)
        tip.LoadString(IDS_MXE_OPEN_WORKSPACE);
    else if (control == ID_WORKSPACE_SAVE_BUTTON)
        tip.LoadString(IDS_MXE_SAVE_WORKSPACE);
    else if (control == ID_WORKSPACE_CLOSE_BUTTON)
        tip.LoadString(IDS_MXE_CLOSE_WORKSPACE);
    else if (control >= ID_WORKSPACE_FAVORITE_FIRST && control <= ID_WORKSPACE_FAVORITE_LAST)
        tip = GetWorkspaceTipText(control);
    else
        return SECMDIFrameWnd::OnToolTipText(id, header, result);

    const std::string_view text(tip.GetString(), tip.GetLength());
    if (narrow) {
        auto* info = reinterpret_cast<TOOLTIPTEXTA*>(header);
        const std::string cut = mxe::detail::CutToBytes(text, kTipChars - 1);
        std::copy(cut.begin(), cut.end(), info->szText);
        info->szText[cut.size()] = '\0';
    } else {
        auto* info = reinterpret_cast<TOOLTIPTEXTW*>(header);
        std::u16string wide = win32::MultiByteToWide(text);
        if (wide.size() > kTipChars - 1) {
            wide.resize(kTipChars - 1);
            // The cut to 79 units may end in the first half of a surrogate pair. That half is
            // dropped too, leaving 78, so no broken character is shown.
            if (wide.back() >= 0xD800 && wide.back() <= 0xDBFF)
                wide.pop_back();
        }
        std::copy(wide.begin(), wide.end(), info->szText);
        info->szText[wide.size()] = u'\0';
    }
    if (result)
        *result = 0;
    // Without SWP_NOZORDER the null insert-after handle means the top: the tip's window is raised
    // without being moved, sized or activated.
    if (header->hwndFrom && ::IsWindow(header->hwndFrom))
        CWnd::FromHandle(header->hwndFrom)->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOSIZE | SWP_NOMOVE);
    return TRUE;
}
