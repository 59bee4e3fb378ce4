// The grid commands that the grid view and the grid window share: one
// table of message-map entries that both maps hold, whose handlers are the
// grid core's commands or the small steps below, and the update rules that
// enable, disable or retext them from the grid core's queries.
#pragma once

#include <matrel/matrel.h>
#include <matrel/resource.h>
#include <mfc/cmdtarget.h>
#include <mfc/frame.h>
#include <mfc/oledata.h>

namespace matrel::detail {

// Zoom in below this percentage, out above the other; each step is a
// tenth (in: times 11 / 10, out: times 10 / 11).
inline constexpr int kZoomInBelow = 600;
inline constexpr int kZoomOutAbove = 40;

void ZoomIn(COLEMatrel& grid);
void ZoomOut(COLEMatrel& grid);
void NoZoom(COLEMatrel& grid);
void UpdateZoomIn(COLEMatrel& grid, CCmdUI* cmdUI);
void UpdateZoomOut(COLEMatrel& grid, CCmdUI* cmdUI);
void UpdateNoZoom(COLEMatrel& grid, CCmdUI* cmdUI);

void UpdateNoFilter(COLEMatrel& grid, CCmdUI* cmdUI);
void UpdateQuickFilter(COLEMatrel& grid, CCmdUI* cmdUI);
// Filter and filter link.
void UpdateCanFilter(COLEMatrel& grid, CCmdUI* cmdUI);
// Sort dialog.
void UpdateCanSort(COLEMatrel& grid, CCmdUI* cmdUI);
void UpdateNoSort(COLEMatrel& grid, CCmdUI* cmdUI);
// Columns and size to content: the grid has a column.
void UpdateHasColumns(COLEMatrel& grid, CCmdUI* cmdUI);
// A current cell in a bound column without a lookup, not already sorted
// the way asked.
void UpdateColSortAscending(COLEMatrel& grid, CCmdUI* cmdUI);
void UpdateColSortDescending(COLEMatrel& grid, CCmdUI* cmdUI);
void UpdateAlert(COLEMatrel& grid, CCmdUI* cmdUI);
// Shrink the window: a column, and the frame of the grid's window not
// maximised.
BOOL CanShrinkWindow(COLEMatrel& grid);
void UpdateEnabled(COLEMatrel& grid, CCmdUI* cmdUI);
void UpdateDisabled(COLEMatrel& grid, CCmdUI* cmdUI);

// The row colours and row details dialogs on the grid, modal.
void ShowColors(COLEMatrel& grid);
void ShowRowDetails(COLEMatrel& grid);
// A current cell in a row of the table (1 or greater).
void UpdateRowDetails(COLEMatrel& grid, CCmdUI* cmdUI);

// The standard commands.
void EditCopy(COLEMatrel& grid);
void UpdateEditCopy(COLEMatrel& grid, CCmdUI* cmdUI);
void EditUndo(COLEMatrel& grid);
void UpdateEditUndo(COLEMatrel& grid, CCmdUI* cmdUI);
void EditRedo(COLEMatrel& grid);
void UpdateEditRedo(COLEMatrel& grid, CCmdUI* cmdUI);
void EditFind(COLEMatrel& grid);
// More than one row.
void UpdateEditFind(COLEMatrel& grid, CCmdUI* cmdUI);
void EditReplace(COLEMatrel& grid);
// Only a grid that allows updates replaces.
void UpdateEditReplace(COLEMatrel& grid, CCmdUI* cmdUI);
void EditRepeat(COLEMatrel& grid);
BOOL MoveRecord(COLEMatrel& grid, UINT commandId);
void UpdateRecordFirst(COLEMatrel& grid, CCmdUI* cmdUI);
void UpdateRecordPrev(COLEMatrel& grid, CCmdUI* cmdUI);
void UpdateRecordNext(COLEMatrel& grid, CCmdUI* cmdUI);
void UpdateRecordLast(COLEMatrel& grid, CCmdUI* cmdUI);

// The size of the column left of a header boundary, to its content, when
// the point is on such a boundary that may be tracked and no hidden column
// follows it; FALSE leaves the double click to the kit.
BOOL SizeColumnAtBoundary(COLEMatrel& grid, CPoint point);
// Where a context menu opens in the grid's window: the screen point in
// client coordinates, or, from the keyboard (-1, -1), the centre of the
// current cell, else of the cells in view.
CPoint ContextMenuPoint(COLEMatrel& grid, CWnd& wnd, CPoint screen);
// The drop-target steps on the grid core's, the data wrapped for the kit
// for the call only.
DROPEFFECT DragEnter(COLEMatrel& grid, COleDataObject* data, DWORD keyState, CPoint point);
DROPEFFECT DragOver(COLEMatrel& grid, COleDataObject* data, DWORD keyState, CPoint point);
BOOL Drop(COLEMatrel& grid, COleDataObject* data, DROPEFFECT effect, CPoint point);
DROPEFFECT DropEx(COLEMatrel& grid, COleDataObject* data, DROPEFFECT dropDefault, DROPEFFECT dropList, CPoint point);

} // namespace matrel::detail

// Map entries whose handler is one of the steps above, on the map's class.
#define MATREL_ON_GRID_COMMAND(id, fn)                                                                                 \
    {WM_COMMAND, static_cast<UINT>(CN_COMMAND), static_cast<UINT>(id), static_cast<UINT>(id),                          \
     [](CCmdTarget* t, AFX_MSGCALL&) -> LRESULT {                                                                      \
         ::matrel::detail::fn(*AFX_THIS(t));                                                                           \
         return TRUE;                                                                                                  \
     }},
#define MATREL_ON_GRID_COMMAND_EX(id, fn)                                                                              \
    {WM_COMMAND,                                                                                                       \
     static_cast<UINT>(CN_COMMAND),                                                                                    \
     static_cast<UINT>(id),                                                                                            \
     static_cast<UINT>(id),                                                                                            \
     [](CCmdTarget* t, AFX_MSGCALL& c) -> LRESULT { return ::matrel::detail::fn(*AFX_THIS(t), c.nID); },               \
     nullptr,                                                                                                          \
     TRUE},
#define MATREL_ON_GRID_UPDATE(id, fn)                                                                                  \
    {WM_COMMAND, static_cast<UINT>(CN_UPDATE_COMMAND_UI), static_cast<UINT>(id), static_cast<UINT>(id),                \
     [](CCmdTarget* t, AFX_MSGCALL& c) -> LRESULT {                                                                    \
         ::matrel::detail::fn(*AFX_THIS(t), static_cast<CCmdUI*>(c.pExtra));                                           \
         return TRUE;                                                                                                  \
     }},

// The entries both the view and the window hold; the map's class derives
// from COLEMatrel.
#define MATREL_GRID_COMMAND_ENTRIES()                                                                                  \
    ON_COMMAND(ID_GRID_NOFILTER, OnNoFilter)                                                                           \
    MATREL_ON_GRID_UPDATE(ID_GRID_NOFILTER, UpdateNoFilter)                                                            \
    ON_COMMAND(ID_GRID_QUICKFILTER, OnQuickFilter)                                                                     \
    MATREL_ON_GRID_UPDATE(ID_GRID_QUICKFILTER, UpdateQuickFilter)                                                      \
    ON_COMMAND(ID_GRID_FILTER, OnFilter)                                                                               \
    MATREL_ON_GRID_UPDATE(ID_GRID_FILTER, UpdateCanFilter)                                                             \
    ON_COMMAND(ID_GRID_COLUMNS, OnColumns)                                                                             \
    MATREL_ON_GRID_UPDATE(ID_GRID_COLUMNS, UpdateHasColumns)                                                           \
    ON_COMMAND(ID_GRID_SORT, OnSort)                                                                                   \
    MATREL_ON_GRID_UPDATE(ID_GRID_SORT, UpdateCanSort)                                                                 \
    MATREL_ON_GRID_COMMAND(ID_GRID_ZOOMIN, ZoomIn)                                                                     \
    MATREL_ON_GRID_UPDATE(ID_GRID_ZOOMIN, UpdateZoomIn)                                                                \
    MATREL_ON_GRID_COMMAND(ID_GRID_ZOOMOUT, ZoomOut)                                                                   \
    MATREL_ON_GRID_UPDATE(ID_GRID_ZOOMOUT, UpdateZoomOut)                                                              \
    MATREL_ON_GRID_COMMAND(ID_GRID_NOZOOM, NoZoom)                                                                     \
    MATREL_ON_GRID_UPDATE(ID_GRID_NOZOOM, UpdateNoZoom)                                                                \
    ON_COMMAND(ID_GRID_SIZETOCONTENT, OnSizeToContent)                                                                 \
    MATREL_ON_GRID_UPDATE(ID_GRID_SIZETOCONTENT, UpdateHasColumns)                                                     \
    ON_COMMAND(ID_GRID_SHRINKWINDOW, OnShrinkWindow)                                                                   \
    ON_UPDATE_COMMAND_UI(ID_GRID_SHRINKWINDOW, OnUpdateShrinkWindow)                                                   \
    ON_COMMAND(ID_GRID_NOSORT, OnNoSort)                                                                               \
    MATREL_ON_GRID_UPDATE(ID_GRID_NOSORT, UpdateNoSort)                                                                \
    ON_COMMAND(ID_GRID_COLORS, OnColors)                                                                               \
    MATREL_ON_GRID_UPDATE(ID_GRID_COLORS, UpdateEnabled)                                                               \
    ON_COMMAND(ID_GRID_DETAILS, OnRowDetails)                                                                          \
    ON_UPDATE_COMMAND_UI(ID_GRID_DETAILS, OnUpdateRowDetails)                                                          \
    ON_COMMAND(ID_GRID_COL_SORTASCENDING, OnColSortAscending)                                                          \
    MATREL_ON_GRID_UPDATE(ID_GRID_COL_SORTASCENDING, UpdateColSortAscending)                                           \
    ON_COMMAND(ID_GRID_COL_SORTDESCENDING, OnColSortDescending)                                                        \
    MATREL_ON_GRID_UPDATE(ID_GRID_COL_SORTDESCENDING, UpdateColSortDescending)                                         \
    ON_COMMAND(ID_GRID_EXCELLINK, OnExcelLink)                                                                         \
    ON_UPDATE_COMMAND_UI(ID_GRID_EXCELLINK, OnUpdateExcelLink)                                                         \
    ON_COMMAND(ID_GRID_FILTERLINK, OnFilterLink)                                                                       \
    MATREL_ON_GRID_UPDATE(ID_GRID_FILTERLINK, UpdateCanFilter)                                                         \
    ON_COMMAND(ID_GRID_COL_FREEZE, OnColFreeze)                                                                        \
    ON_UPDATE_COMMAND_UI(ID_GRID_COL_FREEZE, OnUpdateColFreeze)                                                        \
    ON_COMMAND(ID_GRID_COL_HIDE, OnColHide)                                                                            \
    MATREL_ON_GRID_UPDATE(ID_GRID_COL_HIDE, UpdateEnabled)                                                             \
    ON_COMMAND(ID_GRID_COL_SIZETOCONTENT, OnColSizeToContent)                                                          \
    MATREL_ON_GRID_UPDATE(ID_GRID_COL_SIZETOCONTENT, UpdateEnabled)                                                    \
    ON_COMMAND(ID_GRID_DEFAULTCOLORS, DefaultColors)                                                                   \
    MATREL_ON_GRID_UPDATE(ID_GRID_DEFAULTCOLORS, UpdateEnabled)                                                        \
    ON_COMMAND(ID_GRID_ALERT, OnAlert)                                                                                 \
    MATREL_ON_GRID_UPDATE(ID_GRID_ALERT, UpdateAlert)                                                                  \
    ON_UPDATE_COMMAND_UI(ID_GRID_SETTITLE, OnUpdateSetTitle)                                                           \
    MATREL_ON_GRID_COMMAND(ID_EDIT_COPY, EditCopy)                                                                     \
    MATREL_ON_GRID_UPDATE(ID_EDIT_COPY, UpdateEditCopy)                                                                \
    MATREL_ON_GRID_COMMAND(ID_EDIT_UNDO, EditUndo)                                                                     \
    MATREL_ON_GRID_UPDATE(ID_EDIT_UNDO, UpdateEditUndo)                                                                \
    MATREL_ON_GRID_COMMAND(ID_EDIT_REDO, EditRedo)                                                                     \
    MATREL_ON_GRID_UPDATE(ID_EDIT_REDO, UpdateEditRedo)                                                                \
    MATREL_ON_GRID_COMMAND(ID_EDIT_FIND, EditFind)                                                                     \
    MATREL_ON_GRID_UPDATE(ID_EDIT_FIND, UpdateEditFind)                                                                \
    MATREL_ON_GRID_COMMAND(ID_EDIT_REPLACE, EditReplace)                                                               \
    MATREL_ON_GRID_UPDATE(ID_EDIT_REPLACE, UpdateEditReplace)                                                          \
    MATREL_ON_GRID_COMMAND(ID_EDIT_REPEAT, EditRepeat)                                                                 \
    MATREL_ON_GRID_COMMAND_EX(ID_RECORD_FIRST, MoveRecord)                                                             \
    MATREL_ON_GRID_UPDATE(ID_RECORD_FIRST, UpdateRecordFirst)                                                          \
    MATREL_ON_GRID_COMMAND_EX(ID_RECORD_PREV, MoveRecord)                                                              \
    MATREL_ON_GRID_UPDATE(ID_RECORD_PREV, UpdateRecordPrev)                                                            \
    MATREL_ON_GRID_COMMAND_EX(ID_RECORD_NEXT, MoveRecord)                                                              \
    MATREL_ON_GRID_UPDATE(ID_RECORD_NEXT, UpdateRecordNext)                                                            \
    MATREL_ON_GRID_COMMAND_EX(ID_RECORD_LAST, MoveRecord)                                                              \
    MATREL_ON_GRID_UPDATE(ID_RECORD_LAST, UpdateRecordLast)
