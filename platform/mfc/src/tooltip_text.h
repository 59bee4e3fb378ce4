// Asking a tool's owner for its tip (TTN_NEEDTEXT, ANSI then wide).
#pragma once

#include <QString>
#include <win32/types.h>

namespace afx {

// The owner's answer, else fallback; from is the window asking (a tool
// tip control, a tool bar), flags the tool's (TTF_IDISHWND: id is a window).
QString AskToolTipText(HWND owner, HWND from, UINT_PTR id, const QString& fallback, UINT flags = 0);

} // namespace afx
