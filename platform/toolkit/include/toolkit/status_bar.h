// The toolkit's status bar: the core's panes by indicator id, with a font of
// its own that it answers to WM_GETFONT and draws its panes with. A text
// measured with that font in a screen DC is exactly as wide as the same text
// drawn in a pane, so a caller that sets a pane's width to a measured text
// (SetPaneInfo) gets a pane that fits the text. The lock indicators (CAP,
// NUM, SCRL) follow the key state through the frame's command-state update.
#pragma once

#include <mfc/bars.h>
#include <mfc/gdi.h>
#include <toolkit/toolkit_export.h>

class TOOLKIT_API SECCustomStatusBar : public CStatusBar {
    DECLARE_DYNAMIC(SECCustomStatusBar)
public:
    SECCustomStatusBar();
    ~SECCustomStatusBar() override;

    BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT id = AFX_IDW_STATUS_BAR);
    // The panes of the indicator ids (ID_SEPARATOR for a pane without one);
    // each pane but the first, which stretches, is as wide as its
    // indicator's text in the bar's font.
    BOOL SetIndicators(const UINT* ids, int count);
    // The width of the text in the bar's current font (WM_GETFONT).
    int MeasureText(LPCSTR text) const;

private:
    CFont m_font;
};
