// The colour button.
#include <mxe/colorbtn.h>

#include <mfc/gdi.h>
#include <mfc/ownerdraw.h>
#include <mfc/winconst.h>

#include <algorithm>

// Draws a button that acts as one choice in a group of colours. The check state is held in
// m_bChecked, and BM_SETCHECK and BM_GETCHECK are answered from it. Choosing happens while
// drawing: a button drawn with the focus but not yet checked notifies its parent, checks itself
// and clears the rest of its group. The system colours are static, shared by the buttons, and read
// again when one is made or a system setting changes.
IMPLEMENT_DYNAMIC(CColorBtn, CButton)

BEGIN_MESSAGE_MAP(CColorBtn, CButton)
ON_WM_SETTINGCHANGE()
ON_MESSAGE(BM_SETCHECK, OnSetCheck)
ON_MESSAGE(BM_GETCHECK, OnGetCheck)
END_MESSAGE_MAP()

COLORREF CColorBtn::s_clrShadow = 0;
COLORREF CColorBtn::s_clrDarkShadow = 0;
COLORREF CColorBtn::s_clrHighlight = 0;
COLORREF CColorBtn::s_clrFace = 0;
COLORREF CColorBtn::s_clrFrame = 0;
COLORREF CColorBtn::s_clrGrayText = 0;
COLORREF CColorBtn::s_clrText = 0;

void CColorBtn::ReadSystemColours()
{
    s_clrShadow = GetSysColor(COLOR_BTNSHADOW);
    s_clrDarkShadow = GetSysColor(COLOR_BTNSHADOW);
    s_clrHighlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    s_clrFace = GetSysColor(COLOR_BTNFACE);
    s_clrFrame = GetSysColor(COLOR_WINDOWFRAME);
    s_clrGrayText = GetSysColor(COLOR_GRAYTEXT);
    s_clrText = GetSysColor(COLOR_BTNTEXT);
}

CColorBtn::CColorBtn() : m_bLighten(TRUE), m_bChecked(FALSE), m_clrChecked(GetSysColor(COLOR_BTNHIGHLIGHT))
{
    ReadSystemColours();
}

CColorBtn::~CColorBtn() = default;

void CColorBtn::SetCheck(BOOL check)
{
    m_bChecked = check;
    // The tab stop follows the check, so Tab enters the group at the chosen button. Before the
    // window exists there is no style to change and only the flag is kept. Nothing is repainted
    // here; that is left to the caller.
    if (GetSafeHwnd() != nullptr)
        ModifyStyle(check ? 0 : WS_TABSTOP, check ? WS_TABSTOP : 0);
}

BOOL CColorBtn::GetCheck() const { return m_bChecked; }

void CColorBtn::SetCheckedColor(COLORREF colour)
{
    if (!m_bLighten) {
        m_clrChecked = colour;
        return;
    }
    // Each part is raised by half and capped at 255, or it would wrap round in a byte: RGB(100,
    // 200, 0) becomes RGB(150, 255, 0).
    auto lighter = [](BYTE part) { return static_cast<BYTE>(std::min(255.0, part * 1.5)); };
    m_clrChecked = RGB(lighter(GetRValue(colour)), lighter(GetGValue(colour)), lighter(GetBValue(colour)));
}

LRESULT CColorBtn::OnSetCheck(WPARAM wParam, LPARAM)
{
    SetCheck(wParam != 0);
    return 0;
}

LRESULT CColorBtn::OnGetCheck(WPARAM, LPARAM) { return m_bChecked; }

void CColorBtn::OnSettingChange(UINT flags, LPCSTR section)
{
    ReadSystemColours();
    CButton::OnSettingChange(flags, section);
}

void CColorBtn::DrawItem(LPDRAWITEMSTRUCT item)
{
    const bool focused = (item->itemState & ODS_FOCUS) != 0;
    // The test of m_bChecked keeps later repaints with the focus from sending the click again.
    if (focused && !m_bChecked) {
        // Taking the focus is choosing: the parent hears a click, and the
        // other colour buttons of the group let go.
        CWnd* parent = GetParent();
        if (parent != nullptr) {
            // Posted, not sent, so the parent hears of it only after the group's checks are up to
            // date. The 0 is BN_CLICKED.
            parent->PostMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), 0), reinterpret_cast<LPARAM>(m_hWnd));
        }
        SetCheck(TRUE);
        if (parent != nullptr) {
            // The group search wraps round, so coming back to this button ends the loop.
            for (CWnd* other = parent->GetNextDlgGroupItem(this); other != nullptr && other != this;
                 other = parent->GetNextDlgGroupItem(other)) {
                // Only windows with a lasting C++ object of this class are cleared; other controls
                // in the group are passed over.
                CColorBtn* colour = dynamic_cast<CColorBtn*>(CWnd::FromHandlePermanent(other->GetSafeHwnd()));
                if (colour == nullptr)
                    continue;
                colour->SetCheck(FALSE);
                colour->Invalidate(TRUE);
            }
        }
    }

    CDC* dc = CDC::FromHandle(item->hDC);
    CRect r(item->rcItem);
    COLORREF fill;
    if (m_bChecked) {
        dc->Draw3dRect(&r, s_clrFrame, s_clrHighlight);
        r.DeflateRect(1, 1);
        dc->Draw3dRect(&r, s_clrShadow, m_clrChecked);
        fill = m_clrChecked;
        // The fill leaves the dark edge visible, and its side gives the sunk or raised look. In a
        // 20 by 20 button it covers 2 to 19 when checked and 1 to 18 when not.
        r.left += 1;
        r.top += 1;
    } else {
        dc->Draw3dRect(&r, s_clrHighlight, s_clrFrame);
        r.DeflateRect(1, 1);
        dc->Draw3dRect(&r, s_clrFace, s_clrShadow);
        fill = s_clrFace;
        r.right -= 1;
        r.bottom -= 1;
    }
    dc->FillSolidRect(&r, fill);
    if (focused) {
        CRect focus(r);
        focus.DeflateRect(2, 2);
        dc->DrawFocusRect(&focus);
    }

    CString caption;
    GetWindowText(caption);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(item->itemState & ODS_DISABLED ? s_clrGrayText : s_clrText);
    CRect text(r);
    // The caption moves by one pixel while the button is held down.
    if (item->itemState & ODS_SELECTED)
        text.OffsetRect(1, 1);
    dc->DrawText(caption, &text, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
}
