/*
 * Stores a frame's window placement as one raw record in a tree node and applies it again on load,
 * both directions doing nothing while the positions option is off.
 */
#include "window_placement.h"

#include <mxe/app.h>

#include <mfc/frame.h>
#include <mfc/services.h>
#include <toolkit/persistent_tree.h>

namespace mxe::detail {
namespace {

constexpr const char* kWindowPlacement = "WindowPlacement";

// PtInRect leaves out the right and bottom edges: on a work area from 0 to 1920, a corner at x
// 1919 counts and one at 1920 does not.
bool OnSomeWorkArea(POINT corner)
{
    for (const AFX_SCREEN& screen : AfxServices().Screens())
        if (PtInRect(&screen.workArea, corner))
            return true;
    return false;
}

} // namespace

bool KeepsWindowPositions()
{
    CWinApp* app = AfxGetApp();
    return app != nullptr && app->GetProfileInt(gszOptions, gszSaveWindowPos, 0) != 0;
}

void SaveFramePlacement(SECPersistentTreeNode& node, CFrameWnd* frame)
{
    if (!KeepsWindowPositions() || frame == nullptr)
        return;
    WINDOWPLACEMENT placement{};
    // GetWindowPlacement needs the length filled in before the call.
    placement.length = sizeof(placement);
    if (frame->GetWindowPlacement(&placement))
        node.SetRawValue(kWindowPlacement, &placement, sizeof(placement));
}

void LoadFramePlacement(const SECPersistentTreeNode& node, CFrameWnd* frame)
{
    if (!KeepsWindowPositions() || frame == nullptr)
        return;
    // An entry of another size is no placement this program wrote.
    WINDOWPLACEMENT placement{};
    if (!node.ReadRawValue(kWindowPlacement, &placement, sizeof(placement)))
        return;
    // The normal position is the restored one, so a maximized or minimized frame is judged by
    // where it would be restored.
    const POINT corner{placement.rcNormalPosition.left, placement.rcNormalPosition.top};
    if (OnSomeWorkArea(corner))
        frame->SetWindowPlacement(&placement);
}

} // namespace mxe::detail
