// Custom draw of the list and tree views, set up when a view is made.
#pragma once

#include <QTreeWidget>
#include <win32/types.h>

namespace afx {

void EnableCustomDraw(HWND hwnd, QTreeWidget* view, bool tree);

} // namespace afx
