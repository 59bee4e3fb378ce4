// A frame's placement in a table's default layout: kept only while the
// user's "SaveWindowPos" option is on, and given back only where the user
// can still reach the window.
#pragma once

class CFrameWnd;
class SECPersistentTreeNode;

namespace mxe::detail {

// "Options"/"SaveWindowPos" is on.
bool KeepsWindowPositions();
// The frame's placement as "WindowPlacement" in node, while positions are
// kept.
void SaveFramePlacement(SECPersistentTreeNode& node, CFrameWnd* frame);
// The stored placement applied to the frame while positions are kept, when
// it is a whole placement record and the top-left corner of its normal
// position lies on the work area of one of the desktop's screens (a screen
// since removed would put the window where nobody can reach it).
void LoadFramePlacement(const SECPersistentTreeNode& node, CFrameWnd* frame);

} // namespace mxe::detail
