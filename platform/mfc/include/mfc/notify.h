// What OnCmdMsg gets for WM_NOTIFY: the record and where the answer goes.
#pragma once

#include <win32/winuser.h>

struct AFX_NOTIFY {
    LRESULT* pResult;
    NMHDR* pNMHDR;
};
