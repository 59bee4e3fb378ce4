// The grid kit's numbers: row and column indexes, the "none" answer, the
// redraw and current-cell flags, hit codes, move directions, value types,
// style combination modes, and the identifiers of controls, user attributes
// and base-style names that the grids refer to by number.
#pragma once

#include <gridkit/gridkit_export.h>
#include <mfc/cstring.h>
#include <mfc/gdi.h>

// Rows and columns count from 0; row 0 and column 0 are the headers.
using ROWCOL = DWORD;

// The answer for "no row" and "no column".
inline constexpr ROWCOL GX_INVALID = 0xFFFFFFFF;
// The largest row or column; a browse grid whose record count cannot be
// known has this many records.
inline constexpr ROWCOL GX_MAXROWCOL = 2147483647;

// Redraw flags. 0 changes the model without asking for any paint.
inline constexpr UINT GX_INVALIDATE = 0x01; // paint the region later
inline constexpr UINT GX_SMART = 0x02; // paint the region, layout recomputed first
inline constexpr UINT GX_UPDATENOW = 0x04; // paint before the call returns
inline constexpr UINT GX_REDRAWCURRENTCELL = 0x08; // repaint the old and new current cell
inline constexpr UINT GX_SCROLLINVIEW = 0x20; // bring the new current cell into view
inline constexpr UINT GX_REFRESHALL = GX_INVALIDATE | GX_SMART | GX_UPDATENOW;

// Scroll bar modes, by bits: a mode without GX_SB_ENABLED shows no bar.
inline constexpr int GX_SB_AUTOMATIC = 0x02; // shown only while there is something to scroll to
inline constexpr int GX_SB_SHARED = 0x04; // the bar of a parent that shares its bars with the grid
inline constexpr int GX_SB_ENABLED = 0x08;
inline constexpr int GX_SB_NONE = 0;
inline constexpr int GX_SB_OWN = GX_SB_ENABLED | GX_SB_AUTOMATIC; // 10
inline constexpr int GX_SB_SHAREDPARENT = GX_SB_ENABLED | GX_SB_SHARED; // 12

// Hit codes of HitTest.
inline constexpr int GX_NOHIT = 0;
inline constexpr int GX_VERTLINE = 1; // the boundary between two column headers
inline constexpr int GX_HORZLINE = 2; // the boundary between two row headers
inline constexpr int GX_CELLHIT = 3; // a cell
inline constexpr int GX_HEADERHIT = 4; // a header cell
// Hit-state bits passed to the button hooks.
inline constexpr UINT GX_HITSTART = 0x001; // the button went down on the cell
inline constexpr UINT GX_HITMOVE = 0x002; // the button moves while down
inline constexpr UINT GX_HITEND = 0x004; // the button went up
inline constexpr UINT GX_HITINCELL = 0x010; // the point still lies on the hit cell
// The button went down on the cell that was current already: the left
// button's release there starts editing it. A grid that never wants a
// click to edit clears it before the kit's hook sees it.
inline constexpr UINT GX_HITCURRENTCELL = 0x100;

// Directions of MoveCurrentCell.
enum GXDirectionType : int {
    GX_UP = 1,
    GX_LEFT = 2,
    GX_DOWN = 3,
    GX_RIGHT = 4,
    GX_MOSTLEFT = 9, // first column of the row
    GX_MOSTRIGHT = 10, // last column of the row
    GX_TOP = 11, // first cell of the grid
    GX_BOTTOM = 12, // last cell of the grid
};

// Value types of a style's value.
enum GXValueType : WORD {
    GX_VT_STRING = 0,
    GX_VT_NUMERIC = 1,
    GX_VT_EXPRESSION = 2,
    GX_VT_ERROR = 3,
};

// How one style is combined into another (CGXStyle::ChangeStyle).
enum GXModifyType : int {
    gxOverride = 0, // what the source includes replaces the target's
    gxApplyNew = 1, // the source fills only what the target lacks
    gxCopy = 2, // the target becomes the source
    gxExclude = 3, // what the source includes is removed from the target
};

// Range types of CGXRange.
enum GXRangeType : int {
    rtCells = 0,
    rtRows = 1,
    rtCols = 2,
    rtTable = 3,
};

// Identifiers of the kit's cell controls.
inline constexpr WORD GX_IDS_CTRL_EDIT = 52514;
// The drop-down list that accepts only its choices.
inline constexpr WORD GX_IDS_CTRL_CBS_DROPDOWNLIST = 52518;
inline constexpr WORD GX_IDS_CTRL_CHECKBOX = 52523;
inline constexpr WORD GX_IDS_CTRL_HEADER = 52533;
inline constexpr WORD GX_IDS_CTRL_RICHEDIT = 52534;
inline constexpr WORD GX_IDS_CTRL_CHECKLISTCOMBO = 52541;
inline constexpr WORD GX_IDS_CTRL_DATETIME = 52544;

// Identifiers of the kit's user attributes.
inline constexpr WORD GX_IDS_UA_CHECKBOX_CHECKED = 51019;
inline constexpr WORD GX_IDS_UA_CHECKBOX_UNCHECKED = 51020;
inline constexpr WORD GX_IDS_UA_DATEONLY = 51038;
inline constexpr WORD GX_IDS_UA_CUSTOMFORMAT = 51039;
inline constexpr WORD GX_IDS_UA_NUMBERKIND = 52792;
inline constexpr WORD GX_IDS_UA_NEGATIVECOLOR = 52797;

// Names of the kit's base styles, by identifier.
inline constexpr UINT GX_IDS_STYLE_STANDARD = 52768;
inline constexpr UINT GX_IDS_STYLE_ROWHEADER = 52769;
inline constexpr UINT GX_IDS_STYLE_COLHEADER = 52770;
inline constexpr UINT GX_IDS_STYLE_BOOLEAN = 52771;
inline constexpr UINT GX_IDS_STYLE_NUMERIC = 52772;
inline constexpr UINT GX_IDS_STYLE_CURRENCY = 52773;
inline constexpr UINT GX_IDS_STYLE_DATETIME = 52774;
inline constexpr UINT GX_IDS_STYLE_TEXT = 52775;
inline constexpr UINT GX_IDS_STYLE_BINARY = 52776;
inline constexpr UINT GX_IDS_STYLE_MEMO = 52777;
inline constexpr UINT GX_IDS_STYLE_GUID = 52778;

// The kit's English name of a base style, user attribute or control above;
// empty for another id.
GRIDKIT_API CString GXGetKitString(UINT id);
