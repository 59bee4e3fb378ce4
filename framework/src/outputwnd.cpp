/*
 * Implements a control bar filled by one tab window, and a read-only edit control that works as a
 * running log. The bar creates the tab window as its child, offers it the keys that cycle tabs
 * first, and answers help requests with the context id of the page on top. The edit drops whole
 * lines from its top before it appends, so the text stays under the control's limit, and it
 * enables its copy, select and clear commands from the current selection and length.
 */
#include <mxe/navigatewnd.h>
#include <mxe/outputwnd.h>

#include "text_cut.h"

#include <mfc/app.h>
#include <mfc/frame.h>
#include <mfc/menu.h>
#include <mfc/shell.h>
#include <mfc/winconst.h>

IMPLEMENT_DYNAMIC(COutputWnd, SECControlBar)
IMPLEMENT_DYNAMIC(CHistoryEdit, CEdit)

BEGIN_MESSAGE_MAP(COutputWnd, SECControlBar)
ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
ON_MESSAGE(WM_COMMANDHELP, OnCommandHelp)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CHistoryEdit, CEdit)
ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
ON_COMMAND(ID_EDIT_SELECT_ALL, OnEditSelectAll)
ON_COMMAND(ID_EDIT_CLEAR, OnEditClear)
ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateEditCopy)
ON_UPDATE_COMMAND_UI(ID_EDIT_SELECT_ALL, OnUpdateNeedsText)
ON_UPDATE_COMMAND_UI(ID_EDIT_CLEAR, OnUpdateNeedsText)
ON_WM_CONTEXTMENU()
ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

namespace {

// The tab window's style: tabs under the pages in the slanted shape, with
// the pages' shared scroll bars.
constexpr DWORD kOutputTabStyle = 0x50300012;

} // namespace

COutputWnd::COutputWnd() = default;

COutputWnd::~COutputWnd() = default;

BOOL COutputWnd::Create(CWnd* parent, LPCSTR title, DWORD style, DWORD exStyle, UINT id)
{
    // The bar's own window has to exist first, since the tab window is created as its child.
    if (!SECControlBar::Create(parent, title, style, exStyle, id))
        return FALSE;
    return m_tabs.Create(this, kOutputTabStyle, AFX_IDW_PANE_FIRST);
}

void COutputWnd::GotoTab(CWnd* page)
{
    CWnd* focus = CWnd::GetFocus();
    // The handle is kept rather than the CWnd pointer, because activating a page can move the
    // focus or even end the window that had it; IsWindow settles that before the focus is given
    // back.
    HWND had = focus ? focus->GetSafeHwnd() : nullptr;
    m_tabs.ActivateTab(page);
    if (had && ::IsWindow(had) && CWnd::GetFocus() != CWnd::FromHandle(had))
        CWnd::FromHandle(had)->SetFocus();
}

CWnd* COutputWnd::GetActiveTab() const { return m_tabs.GetSafeHwnd() ? m_tabs.GetActiveWnd() : nullptr; }

BOOL COutputWnd::PreTranslateMessage(MSG* msg)
{
    if (CycleTabsByKey(m_tabs, *msg))
        return TRUE;
    // Escape is consumed here, so neither the base class nor the focused window gets to act on it.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE)
        return TRUE;
    return SECControlBar::PreTranslateMessage(msg);
}

DWORD COutputWnd::ActivePageHelpId() const
{
    CWnd* page = GetActiveTab();
    const DWORD id = page ? page->GetWindowContextHelpId() : 0;
    // 0 stands for a page without help, or no page, and is passed on without the resource base
    // added to it.
    return id ? HID_BASE_RESOURCE + id : 0;
}

LRESULT COutputWnd::OnHelpHitTest(WPARAM, LPARAM) { return static_cast<LRESULT>(ActivePageHelpId()); }

LRESULT COutputWnd::OnCommandHelp(WPARAM, LPARAM)
{
    if (CWinApp* app = AfxGetApp())
        app->WinHelp(ActivePageHelpId(), HELP_CONTEXT);
    return TRUE;
}

// --- CHistoryEdit ---------------------------------------------------------------

CHistoryEdit::CHistoryEdit() { m_brush.CreateSolidBrush(GetSysColor(COLOR_WINDOW)); }

CHistoryEdit::~CHistoryEdit() { m_brush.DeleteObject(); }

BOOL CHistoryEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    if (!CEdit::Create(style | WS_CHILD | WS_VSCROLL | ES_READONLY | ES_NOHIDESEL | ES_MULTILINE, rect, parent, id))
        return FALSE;
    // Posted, so the font applies once the creation is through.
    PostMessage(WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), TRUE);
    // COutputWnd::ActivePageHelpId reads this id back when the edit is the active page, so the
    // menu's resource number is also its help topic.
    SetWindowContextHelpId(IDR_MXE_RESULTS_MENU);
    return TRUE;
}

void CHistoryEdit::AddString(const char* text)
{
    if (GetSafeHwnd() == nullptr)
        return;
    // A null text still adds an empty line.
    CString line(text ? text : "");
    line += "\r\n";
    const int limit = static_cast<int>(GetLimitText());
    if (line.GetLength() >= limit) {
        // A text as long as the page can hold is all it shows, its end
        // kept: whole lines of the old text would not make room for it.
        SetWindowText("");
        line = mxe::detail::LastBytes(line.GetString(), static_cast<size_t>(limit)).c_str();
    } else if (const int total = GetWindowTextLength() + line.GetLength(); total >= limit) {
        // Whole lines go from the top, at least as many characters as the
        // new text needs.
        const int firstKept = LineIndex(LineFromChar(total - limit) + 1);
        // LineIndex gives -1 when the cut falls in the last line, and then everything goes. With a
        // limit of 1000, 990 characters present and 30 to add, the total is 1020 and character 20
        // marks the cut; the line after it starts at 21 or later, so at most 999 remain.
        const int end = firstKept < 0 ? GetWindowTextLength() : firstKept;
        SetSel(0, end, TRUE);
        ReplaceSel("");
    }
    // An empty selection at the end turns ReplaceSel into an append, which the read-only style
    // does not block. A selection the user had made is lost.
    const int length = GetWindowTextLength();
    SetSel(length, length, TRUE);
    ReplaceSel(line);
    const int now = GetWindowTextLength();
    SetSel(now, now, FALSE);
    ScrollCaret();
}

void CHistoryEdit::OnEditCopy() { Copy(); }

void CHistoryEdit::OnEditSelectAll()
{
    SetSel(0, -1, FALSE);
    ScrollCaret();
}

void CHistoryEdit::OnEditClear() { SetWindowText(""); }

void CHistoryEdit::OnUpdateEditCopy(CCmdUI* cmdUI)
{
    int start = 0, end = 0;
    GetSel(start, end);
    cmdUI->Enable(start != end);
}

void CHistoryEdit::OnUpdateNeedsText(CCmdUI* cmdUI) { cmdUI->Enable(GetWindowTextLength() > 0); }

void CHistoryEdit::OnContextMenu(CWnd*, CPoint point)
{
    CMenu menu;
    if (!menu.LoadMenu(IDR_MXE_RESULTS_MENU))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    if (popup == nullptr)
        return;
    int start = 0, end = 0;
    GetSel(start, end);
    // The states are set here with the same tests as OnUpdateEditCopy and OnUpdateNeedsText.
    const UINT withText = GetWindowTextLength() > 0 ? MF_ENABLED : MF_GRAYED;
    popup->EnableMenuItem(ID_EDIT_COPY, MF_BYCOMMAND | (start != end ? MF_ENABLED : MF_GRAYED));
    popup->EnableMenuItem(ID_EDIT_SELECT_ALL, MF_BYCOMMAND | withText);
    popup->EnableMenuItem(ID_EDIT_CLEAR, MF_BYCOMMAND | withText);
    // The edit owns the popup, so the chosen command arrives at its own message map.
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

HBRUSH CHistoryEdit::CtlColor(CDC* dc, UINT)
{
    // Read-only, the control would take the dialog's face; it keeps the
    // colours of a page of text.
    dc->SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
    dc->SetBkColor(GetSysColor(COLOR_WINDOW));
    // The brush stays the member's property; it has to live as long as the control paints with it.
    return static_cast<HBRUSH>(m_brush.GetSafeHandle());
}
