// Asking a tool's owner for its tip (TTN_NEEDTEXT, ANSI then wide).
#pragma once

#include <QString>
#include <win32/types.h>

class QEvent;
class QWidget;

namespace afx {

// The owner's answer, else fallback; from is the window asking (a tool
// tip control, a tool bar), flags the tool's (TTF_IDISHWND: id is a window).
QString AskToolTipText(HWND owner, HWND from, UINT_PTR id, const QString& fallback, UINT flags = 0);

// Shows the tip at the help event's point over widget, or hides any tip
// when there is none.
void ShowTip(QEvent* helpEvent, QWidget* widget, const QString& tip);

} // namespace afx
