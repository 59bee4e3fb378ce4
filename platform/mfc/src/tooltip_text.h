// Asking a tool's owner for its tip (TTN_NEEDTEXT, ANSI then wide).
#pragma once

#include <QString>
#include <win32/types.h>

namespace afx {

// The owner's answer, else fallback.
QString AskToolTipText(HWND owner, HWND tool, UINT id, const QString& fallback);

} // namespace afx
