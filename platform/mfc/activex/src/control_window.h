// The window of a windowed control: its messages go to the control first,
// its painting to the control's OnDraw.
#pragma once

#include <activex/control.h>
#include <mfc/wnd.h>

namespace activex {

class CControlWindow : public CWnd {
public:
    explicit CControlWindow(CComControlBase& control) : m_control(control) {}

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint();

    DECLARE_MESSAGE_MAP()

private:
    CComControlBase& m_control;
};

} // namespace activex
