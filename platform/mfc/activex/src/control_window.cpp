/*
 * Passes window messages and painting from the MFC window to the control it serves.
 */
#include "control_window.h"

#include <mfc/gdi.h>

namespace activex {

BEGIN_MESSAGE_MAP(CControlWindow, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

LRESULT CControlWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    // WM_PAINT skips the control's handler, so painting always arrives at OnPaint through the
    // message map.
    if (message != WM_PAINT && m_control.ProcessWindowMessage(message, wParam, lParam, result))
        return result;
    return CWnd::WindowProc(message, wParam, lParam);
}

void CControlWindow::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    m_control.OnDraw(dc, client);
}

} // namespace activex
