// The static control: a label whose text follows WM_SETTEXT.
#include "control_kinds.h"
#include "ctl_color.h"
#include "text.h"
#include "window_table.h"

#include <QLabel>
#include <mfc/controls.h>

IMPLEMENT_DYNAMIC(CStatic, CWnd)

namespace {

using afx::TextArg;

UINT StaticCtlColor(HWND) { return WM_CTLCOLORSTATIC; }

QWidget* CreateStatic(HWND hwnd, const CREATESTRUCT& cs, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setText(afx::ToQt(cs.lpszName ? cs.lpszName : ""));
    DWORD align = static_cast<DWORD>(cs.style) & 3;
    label->setAlignment((align == SS_CENTER      ? Qt::AlignHCenter
                             : align == SS_RIGHT ? Qt::AlignRight
                                                 : Qt::AlignLeft) |
                        Qt::AlignVCenter);
    afx::AskColorsOnPaint(hwnd, label, &StaticCtlColor);
    return label;
}

LRESULT StaticProc(HWND hwnd, QWidget* widget, UINT message, WPARAM wParam, LPARAM lParam, bool& handled)
{
    if (message == WM_GETDLGCODE)
        return DLGC_STATIC;
    if (message == WM_SETTEXT) {
        if (auto* label = qobject_cast<QLabel*>(widget))
            label->setText(afx::ToQt(TextArg(lParam)));
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    handled = false;
    return 0;
}

} // namespace

namespace afx {

void RegisterStaticKind()
{
    RegisterKind({"Static", &CreateStatic, &afx::HandledBy<StaticProc>, &afx::MakeWrapper<CStatic>});
}

} // namespace afx

BOOL CStatic::Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create("Static", text, style, rect, parent, id);
}
