// Owner drawing of the standard controls, set up when a control is made.
#pragma once

#include <QWidget>
#include <win32/types.h>

namespace afx {

// Makes the control's widget leave its drawing (and item heights) to its
// owner when its style asks for owner drawing; otherwise changes nothing.
void MakeOwnerDrawn(HWND hwnd, QWidget* widget, DWORD style);

} // namespace afx
