/*
 * Extends the status bar with a real window font and with panes as wide as their texts. Create
 * turns the Qt font of the widget into m_font, and MeasureText later measures with the window's
 * font, so Create has to come before SetIndicators.
 */
#include <toolkit/status_bar.h>

#include <QFontInfo>
#include <QWidget>
#include <mfc/qt_text.h>

IMPLEMENT_DYNAMIC(SECCustomStatusBar, CStatusBar)

SECCustomStatusBar::SECCustomStatusBar() = default;

SECCustomStatusBar::~SECCustomStatusBar() = default;

BOOL SECCustomStatusBar::Create(CWnd* parent, DWORD style, UINT id)
{
    if (!CStatusBar::Create(parent, style, id))
        return FALSE;
    // The bar's font is the one its panes are drawn with, made a font of the
    // window so that WM_GETFONT answers what a pane shows.
    const QFont shown = GetWidget()->font();
    const CString face = AfxFromQString(shown.family());
    // A negative height asks for the character height rather than the cell height, which matches
    // Qt's pixel size: 12 pixels are passed as -12.
    if (!m_font.CreateFont(-QFontInfo(shown).pixelSize(), 0, 0, 0, shown.bold() ? FW_BOLD : FW_NORMAL,
                           shown.italic() ? 1 : 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, VARIABLE_PITCH, face)) {
        DestroyWindow();
        return FALSE;
    }
    SetFont(&m_font, FALSE);
    return TRUE;
}

BOOL SECCustomStatusBar::SetIndicators(const UINT* ids, int count)
{
    const BOOL ok = CStatusBar::SetIndicators(ids, count);
    // Pane 0 keeps its width; from pane 1 on, ID and style are read back and only the width is
    // replaced.
    for (int i = 1; i < GetCount(); ++i) {
        UINT id = 0, style = 0;
        int width = 0;
        GetPaneInfo(i, id, style, width);
        SetPaneInfo(i, id, style, MeasureText(GetPaneText(i)));
    }
    return ok;
}

// Measures on a screen DC, and a null text counts as empty. The previous font is selected again
// before the DC is released.
int SECCustomStatusBar::MeasureText(LPCSTR text) const
{
    CClientDC screen(nullptr);
    CFont* font = GetFont();
    CFont* previous = font ? screen.SelectObject(font) : nullptr;
    const int width = screen.GetTextExtent(text ? text : "").cx;
    if (previous)
        screen.SelectObject(previous);
    return width;
}
