// The frame's side of docking, for the frame's placement of child widgets.
#pragma once

#include <mfc/bars.h>
#include <qnamespace.h>

class QDockWidget;
class QMainWindow;

namespace afx {

// The bar's dock widget, or null for a bar that is no dock widget.
QDockWidget* DockWidgetOf(const CControlBar* bar);
Qt::DockWidgetArea AreaOfDockBar(UINT dockBarId);
// Puts a new bar's dock widget at the side of its style and keeps the bar's
// style words following the user's moves.
void PlaceDockWidget(QMainWindow* window, QDockWidget* dock, HWND bar, DWORD style);

} // namespace afx
