// A control's colours come from its parent, asked each time the control
// paints, as WM_CTLCOLOR* asks: the text colour the parent sets in the DC
// and the brush it answers become the widget's colours.
#pragma once

#include <QWidget>
#include <win32/types.h>

namespace afx {

// Which WM_CTLCOLOR* the control sends, from its state as it paints (a
// read-only or disabled edit asks as a static does).
using CtlColorMessage = UINT (*)(HWND hwnd);

// Makes the widget (and the viewport whose paint shows it, when it has
// one) ask hwnd's parent for its colours before each paint.
void AskColorsOnPaint(HWND hwnd, QWidget* widget, CtlColorMessage message, QWidget* paints = nullptr);

// What an edit sends: WM_CTLCOLOREDIT, or WM_CTLCOLORSTATIC while it is
// read-only or disabled.
UINT EditCtlColor(HWND hwnd);

// The default procedure's answer to a WM_CTLCOLOR*: the system's text and
// background colours set in the DC, the system brush of the background.
LRESULT DefaultCtlColor(UINT message, WPARAM dc);

} // namespace afx
