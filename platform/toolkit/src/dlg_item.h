// An item of a dialog template the toolkit registers, placed in the grid of
// rows and columns (unplaced with -1, as buttons are).
#pragma once

#include <mfc/resource.h>

namespace sec {

inline AFX_DLGITEM DlgItem(int id, const char* className, const char* caption, DWORD style, int row = -1, int col = -1)
{
    AFX_DLGITEM item{id, className, caption, style};
    item.row = row;
    item.col = col;
    return item;
}

} // namespace sec
