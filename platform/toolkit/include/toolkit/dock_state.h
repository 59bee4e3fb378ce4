// A frame's dock state: where each of its dockable bars is (side, row and
// column, or floating), how large, and whether it is shown, written into a
// persistent tree node as one text entry per bar, named by the bar's control
// id ("Bar<id>"), and read back. Reading is forgiving: an entry that names
// no bar of the frame, or that cannot be read, leaves its bar as it is; a
// floating bar that would lie on no screen is put on the nearest work area.
#pragma once

#include <mfc/frame.h>
#include <toolkit/persistent_tree.h>
#include <toolkit/toolkit_export.h>

TOOLKIT_API void SECSaveDockState(const CFrameWnd& frame, SECPersistentTreeNode& node);
// The number of bars placed from the node.
TOOLKIT_API int SECLoadDockState(CFrameWnd& frame, const SECPersistentTreeNode& node);
