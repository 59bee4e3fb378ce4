/*
 * Each dialog keeps its choice in the Win32 structure it fills in the constructor and leaves the
 * choosing itself to AfxServices(). DoModal works on local copies, so a cancelled dialog leaves
 * the stored values untouched.
 */
#include <cmath>
#include <mfc/commdlg.h>

CColorDialog::CColorDialog(COLORREF initial, DWORD flags, CWnd* parent) : m_pParentWnd(parent)
{
    m_cc.lStructSize = sizeof m_cc;
    m_cc.hwndOwner = parent ? parent->m_hWnd : nullptr;
    m_cc.rgbResult = initial;
    m_cc.Flags = flags | CC_RGBINIT;
}

INT_PTR CColorDialog::DoModal()
{
    DWORD color = m_cc.rgbResult;
    if (!AfxServices().ChooseColor(m_pParentWnd, color))
        return IDCANCEL;
    m_cc.rgbResult = color & 0xFFFFFF;
    return IDOK;
}

CFontDialog::CFontDialog(const LOGFONTA* initial, DWORD flags, CDC*, CWnd* parent) : m_pParentWnd(parent)
{
    if (initial) {
        m_lf = *initial;
        flags |= CF_INITTOLOGFONTSTRUCT;
    }
    m_cf.lStructSize = sizeof m_cf;
    m_cf.hwndOwner = parent ? parent->m_hWnd : nullptr;
    m_cf.lpLogFont = &m_lf;
    m_cf.Flags = flags;
}

INT_PTR CFontDialog::DoModal()
{
    LOGFONTA chosen = m_lf;
    DWORD color = m_cf.rgbColors;
    if (!AfxServices().ChooseFont(m_pParentWnd, chosen, color))
        return IDCANCEL;
    // Ends the face name within its array whatever the service wrote there, before the font is
    // stored.
    chosen.lfFaceName[sizeof chosen.lfFaceName - 1] = '\0';
    m_lf = chosen;
    m_cf.rgbColors = color & 0xFFFFFF;
    // The character height in pixels, as tenths of a point at 96 dpi.
    LONG pixels = m_lf.lfHeight < 0 ? -m_lf.lfHeight : m_lf.lfHeight;
    // A height of -16 becomes 16 pixels and 16 * 720 / 96 = 120, which is 12 points.
    m_cf.iPointSize = static_cast<INT>(std::lround(pixels * 720.0 / 96.0));
    return IDOK;
}
