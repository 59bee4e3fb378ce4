// Resource ids of the grid library's own resources.
#pragma once

#include <win32/types.h>

// "An error occurred.  However, no specific error information was available."
constexpr UINT IDS_NOERRORINFO = 1010;

// The column commands and the texts of the freeze item.
constexpr UINT ID_GRID_SIZETOCONTENT = 5957;
constexpr UINT ID_GRID_SHRINKWINDOW = 5958;
constexpr UINT IDS_COL_FREEZE = 5988; // "&Freeze"
constexpr UINT IDS_COL_UNFREEZE = 5989; // "&UnFreeze"
constexpr UINT ID_GRID_COL_FREEZE = 5990;
constexpr UINT ID_GRID_COL_HIDE = 5991;
constexpr UINT ID_GRID_COL_SIZETOCONTENT = 5992;
