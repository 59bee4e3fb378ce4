/*
 * Handles two kinds of input ahead of the grid kit: a registered window message, whose WPARAM goes
 * to the agent as a command for this grid, and the Tab, Return and Escape keys. The message result
 * is whatever the agent answers. Tab walks the shown cells in reading order and Shift+Tab walks
 * them backwards, both through the kit's own cell moves.
 */
#include <matrel/agent.h>
#include <matrel/basegrid.h>

#include <algorithm>
#include <mfc/keyboard.h>
#include <mfc/winconst.h>
#include <win32/message.h>

UINT CBaseGrid::WR_ST_SVC_MSG = RegisterWindowMessageA("WR_ST_SVC_MSG_STR");

BEGIN_MESSAGE_MAP(CBaseGrid, CGXGridWnd)
ON_REGISTERED_MESSAGE(CBaseGrid::WR_ST_SVC_MSG, OnWRStingMsg)
END_MESSAGE_MAP()

CBaseGrid::CBaseGrid() = default;

CBaseGrid::~CBaseGrid() { CWRAgentSvc::ForgetGrid(this); }

LRESULT CBaseGrid::OnWRStingMsg(WPARAM command, LPARAM)
{
    return CWRAgentSvc::GetAgent()->HandleCommand(static_cast<int>(command), this);
}

BOOL CBaseGrid::ProcessKeys(CWnd* sender, UINT message, UINT key, UINT repeatCount, UINT flags)
{
    if (message != WM_KEYDOWN || (key != VK_TAB && key != VK_RETURN && key != VK_ESCAPE))
        return CGXGridWnd::ProcessKeys(sender, message, key, repeatCount, flags);
    // Return and Escape end here: TRUE reports them as handled, so the kit does not see their
    // key-down.
    if (key != VK_TAB)
        return TRUE;

    // Without a current cell the moves start from the first cell, which the
    // kit's moves need as their starting point.
    ROWCOL row, col;
    if (!GetCurrentCell(row, col)) {
        row = col = 1;
        if (!SetCurrentCell(row, col))
            return TRUE;
    }
    const ROWCOL rows = GetRowCount(), cols = GetColCount();
    // The kit's selection flag would stretch the selection along with a
    // held Shift; Tab only moves.
    auto move = [this](int direction) { return MoveCurrentCell(direction, 1, FALSE); };
    // A negative GetKeyState means Shift is down. In a grid with columns 1 to 5 and column 5
    // hidden, Tab in column 4 finds nothing to the right and goes to the leftmost cell of the next
    // row.
    if (GetKeyState(VK_SHIFT) >= 0) {
        ROWCOL right = col + 1 <= cols ? NextShownCol(col + 1, 1, 1, cols) : GX_INVALID;
        if (right != GX_INVALID && right > col)
            move(GX_RIGHT);
        else if (row < rows) {
            if (move(GX_MOSTLEFT))
                move(GX_DOWN);
        } else
            move(GX_TOP);
        return TRUE;
    }
    ROWCOL foundRow = row, foundCol = col;
    // The guard keeps the unsigned column from falling below 1, and the minimum brings a current
    // cell beyond the last column back into range.
    ROWCOL left = col > 1 ? NextShownCol(std::min(col - 1, cols), -1, 1, cols) : GX_INVALID;
    if (left != GX_INVALID)
        foundCol = left;
    else if (ROWCOL up = row > 1 ? NextShownRow(std::min(row - 1, rows), -1, 1, rows) : GX_INVALID; up != GX_INVALID)
        foundRow = up;
    if (foundCol < col)
        move(GX_LEFT);
    else if (foundRow < row) {
        // The row changes only if the sideways move succeeded; a refused move leaves the current
        // cell in its row.
        if (move(GX_MOSTRIGHT))
            move(GX_UP);
    } else
        move(GX_BOTTOM);
    return TRUE;
}
