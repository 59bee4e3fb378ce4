#include <mxe/outputwnd.h>

#include <mfc/frame.h>
#include <mfc/winconst.h>

IMPLEMENT_DYNAMIC(COutputWnd, SECControlBar)
IMPLEMENT_DYNAMIC(CHistoryEdit, CEdit)

BEGIN_MESSAGE_MAP(COutputWnd, SECControlBar)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CHistoryEdit, CEdit)
ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
ON_COMMAND(ID_EDIT_SELECT_ALL, OnEditSelectAll)
ON_COMMAND(ID_EDIT_CLEAR, OnEditClear)
ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateEditCopy)
ON_UPDATE_COMMAND_UI(ID_EDIT_SELECT_ALL, OnUpdateNeedsText)
ON_UPDATE_COMMAND_UI(ID_EDIT_CLEAR, OnUpdateNeedsText)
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
    if (!SECControlBar::Create(parent, title, style, exStyle, id))
        return FALSE;
    return m_tabs.Create(this, kOutputTabStyle, AFX_IDW_PANE_FIRST);
}

void COutputWnd::GotoTab(CWnd* page)
{
    CWnd* focus = CWnd::GetFocus();
    HWND had = focus ? focus->GetSafeHwnd() : nullptr;
    m_tabs.ActivateTab(page);
    if (had && ::IsWindow(had) && CWnd::GetFocus() != CWnd::FromHandle(had))
        CWnd::FromHandle(had)->SetFocus();
}

CWnd* COutputWnd::GetActiveTab() const { return m_tabs.GetSafeHwnd() ? m_tabs.GetActiveWnd() : nullptr; }

// --- CHistoryEdit ---------------------------------------------------------------

CHistoryEdit::CHistoryEdit() = default;

CHistoryEdit::~CHistoryEdit() = default;

BOOL CHistoryEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CEdit::Create(style | WS_CHILD | WS_VSCROLL | ES_READONLY | ES_NOHIDESEL | ES_MULTILINE, rect, parent, id);
}

void CHistoryEdit::AddString(const char* text)
{
    if (GetSafeHwnd() == nullptr)
        return;
    CString line(text ? text : "");
    line += "\r\n";
    const int total = GetWindowTextLength() + line.GetLength();
    const int limit = static_cast<int>(GetLimitText());
    if (total >= limit) {
        // Whole lines go from the top, at least as many characters as the
        // new text needs.
        const int firstKept = LineIndex(LineFromChar(total - limit) + 1);
        const int end = firstKept < 0 ? GetWindowTextLength() : firstKept;
        SetSel(0, end, TRUE);
        ReplaceSel("");
    }
    const int length = GetWindowTextLength();
    SetSel(length, length, TRUE);
    ReplaceSel(line);
    const int now = GetWindowTextLength();
    SetSel(now, now, FALSE);
    ScrollCaret();
}

void CHistoryEdit::OnEditCopy() { Copy(); }

void CHistoryEdit::OnEditSelectAll() { SetSel(0, -1, FALSE); }

void CHistoryEdit::OnEditClear() { SetWindowText(""); }

void CHistoryEdit::OnUpdateEditCopy(CCmdUI* cmdUI)
{
    int start = 0, end = 0;
    GetSel(start, end);
    cmdUI->Enable(start != end);
}

void CHistoryEdit::OnUpdateNeedsText(CCmdUI* cmdUI) { cmdUI->Enable(GetWindowTextLength() > 0); }
