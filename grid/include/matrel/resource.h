// Resource ids of the grid library's own resources.
#pragma once

#include <win32/types.h>

// "An error occurred.  However, no specific error information was available."
constexpr UINT IDS_NOERRORINFO = 1010;
// A local table's filter value its column cannot read: the value, then the column.
constexpr UINT IDS_JET_NOT_A_NUMBER = 1011;
constexpr UINT IDS_JET_NOT_A_DATE = 1020;

// The column commands and the texts of the freeze item.
constexpr UINT ID_GRID_SIZETOCONTENT = 5957;
constexpr UINT ID_GRID_SHRINKWINDOW = 5958;
constexpr UINT IDS_COL_FREEZE = 5988; // "&Freeze"
constexpr UINT IDS_COL_UNFREEZE = 5989; // "&UnFreeze"
constexpr UINT ID_GRID_COL_FREEZE = 5990;
constexpr UINT ID_GRID_COL_HIDE = 5991;
constexpr UINT ID_GRID_COL_SIZETOCONTENT = 5992;
constexpr UINT IDS_FIND_PASSED_END = 5993; // "Passed the end of the search area."
constexpr UINT IDS_FIND_NOT_FOUND = 5994; // "Cannot find the string \"%s\""

// Titles of link targets list their sources after this.
constexpr UINT IDS_LINK_TO = 5986; // "Link To:"

// The spreadsheet link: the menu texts of its command while unlinked and
// linked, and its messages.
constexpr UINT IDS_EXCEL_LINK = 5998; // "Link E&xcel"
constexpr UINT IDS_EXCEL_UNLINK = 5999; // "Unlink E&xcel"
constexpr UINT IDS_EXCEL_CANNOT_CREATE = 6003; // "Cannot create Excel Link"
constexpr UINT IDS_EXCEL_LINK_FAILED = 6004; // "OLE Link failed."
constexpr UINT IDS_EXCEL_COLUMNS_MOVED = 6013; // "Moving columns is not supported ..."

// The first letters of these, in the user's language, multiply a number
// typed into a numeric edit.
constexpr UINT IDS_ACCEL_HUNDRED = 1006;
constexpr UINT IDS_ACCEL_THOUSAND = 1007;
constexpr UINT IDS_ACCEL_KILO = 1008;
constexpr UINT IDS_ACCEL_MILLION = 1009;

// Names of the library's base styles.
constexpr UINT IDS_STYLE_CHAPTER = 1013;
constexpr UINT IDS_STYLE_DATETIME = 1014;
constexpr UINT IDS_STYLE_DATE = 1015;
constexpr UINT IDS_STYLE_TIME = 1016;
constexpr UINT IDS_STYLE_RICHTEXT = 1017;
constexpr UINT IDS_STYLE_RIGHTBIAS_TEXT = 1018;
constexpr UINT IDS_STYLE_RIGHTBIAS_DATETIME = 1019;

// The library's cell types, by the names the style dialogs show.
constexpr UINT IDS_CTRL_SORTHEADER = 5965;
constexpr UINT IDS_CTRL_NUMERIC = 5966;
constexpr UINT IDS_CTRL_READONLYCHECKLIST = 6005;

// Names of the shared colour entries.
constexpr UINT IDS_COLOR_NEGATIVE = 5968;
constexpr UINT IDS_COLOR_POSITIVE = 5969;
constexpr UINT IDS_COLOR_UPDATEBACK = 5996;
constexpr UINT IDS_COLOR_UPDATETEXT = 5997;

// The context menus: the grid, a row and a column.
constexpr UINT IDR_GRID_MENU = 1001;
constexpr UINT IDR_ROW_MENU = 1002;
constexpr UINT IDR_COLUMN_MENU = 1003;

// The grid commands the menus hold, beside the column commands above.
constexpr UINT ID_GRID_NOFILTER = 5948;
constexpr UINT ID_GRID_QUICKFILTER = 5949;
constexpr UINT ID_GRID_FILTER = 5950;
constexpr UINT ID_GRID_COLUMNS = 5951;
constexpr UINT ID_GRID_SORT = 5953;
constexpr UINT ID_GRID_ZOOMIN = 5954;
constexpr UINT ID_GRID_ZOOMOUT = 5955;
constexpr UINT ID_GRID_NOZOOM = 5956;
constexpr UINT ID_GRID_NOSORT = 5959;
constexpr UINT ID_GRID_COLORS = 5960;
constexpr UINT ID_GRID_DETAILS = 5961;
constexpr UINT ID_GRID_COL_SORTASCENDING = 5963;
constexpr UINT ID_GRID_COL_SORTDESCENDING = 5964;
constexpr UINT ID_GRID_EXCELLINK = 5967;
constexpr UINT ID_GRID_FILTERLINK = 5983;
constexpr UINT ID_GRID_COL_COLOR = 6000;
constexpr UINT ID_GRID_DEFAULTCOLORS = 6001;
constexpr UINT ID_GRID_ALERT = 6002;
constexpr UINT ID_GRID_SETTITLE = 6018;

// The title's decoration of a filtered grid.
constexpr UINT IDS_TITLE_FILTERED = 5985; // "(Filtered)"

// The library's tool bar: its commands in its order.
constexpr UINT IDR_GRID_TOOLBAR = 1001;

// The row details: the dialog with its grid and check box, the form of the
// details view, and the caption's word after the grid's title.
constexpr UINT IDD_DETAILS = 1005;
constexpr int IDC_DETAILS_GRID = 1012;
constexpr int IDC_HIDE_BLANK_FIELDS = 1038;
constexpr UINT IDD_DETAILS_VIEW = 1017;
constexpr UINT IDS_DETAILS = 5995;

// The questions of the filter and colour commands.
constexpr UINT IDS_QUICKFILTER_COMPLEX = 5971; // "...complex query\nDo you want to continue?"
constexpr UINT IDS_DEFAULTCOLORS_ASK = 6002; // "Are you sure you want to restore the default colors ?"
