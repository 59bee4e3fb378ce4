// The grid's state and operations without any window: counts, rows and
// columns, sizes, frozen and hidden ones, zoom, the style of a cell, the
// current cell and the selection, hit testing against a viewport that the
// view (or a test) sets, and the repaint requests the view takes.
#pragma once

#include <gridkit/model/control.h>
#include <gridkit/model/dirty.h>
#include <gridkit/model/param.h>
#include <gridkit/model/sortimp.h>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mfc/collections.h>
#include <vector>
#include <mfc/geometry.h>

class CGXNoOleDataObjectProxy;
class CGXNoOleDataSourceProxy;
class COleDataSource;
class COleDropTarget;
class CFindReplaceDialog;
class CPrintInfo;
class CScrollBar;
class CView;
class CWnd;

// What one view of a document tells the others to repaint.
class GRIDKIT_API CGXGridHint : public CObject {
    DECLARE_DYNAMIC(CGXGridHint)
public:
    CGXGridHint(const CGXRange& range, UINT flags) : m_range(range), m_flags(flags) {}
    CGXRange m_range;
    UINT m_flags;
};

class GRIDKIT_API CGXGridCore {
public:
    CGXGridCore();
    virtual ~CGXGridCore();
    CGXGridCore(const CGXGridCore&) = delete;
    CGXGridCore& operator=(const CGXGridCore&) = delete;

    // The parameter object; with mustDelete the grid owns it. Until a grid
    // has one, every operation answers "none" and changes nothing.
    void SetParam(CGXGridParam* param, BOOL mustDelete = TRUE);
    CGXGridParam* GetParam() const { return m_pParam; }
    // Gives the grid a parameter object and a styles map with the standard
    // styles when it has none yet.
    virtual void OnGridInitialUpdate();

    // Counts leave out row 0 and column 0.
    virtual ROWCOL GetRowCount();
    virtual ROWCOL GetColCount();
    virtual BOOL SetRowCount(ROWCOL rows, UINT flags = GX_UPDATENOW);
    virtual BOOL SetColCount(ROWCOL cols, UINT flags = GX_UPDATENOW);
    // Rows 1 to GetHeaderRows() are header rows beside row 0; the same for
    // columns. Frozen rows (headers included) stay in view when scrolling.
    ROWCOL GetHeaderRows() const;
    ROWCOL GetHeaderCols() const;
    ROWCOL GetFrozenRows() const;
    ROWCOL GetFrozenCols() const;
    virtual BOOL SetFrozenRows(ROWCOL frozenRows, ROWCOL headerRows = 0, UINT flags = GX_UPDATENOW);
    virtual BOOL SetFrozenCols(ROWCOL frozenCols, ROWCOL headerCols = 0, UINT flags = GX_UPDATENOW);

    // Rows and columns: the Store* operations change what is stored; the
    // others check their arguments, keep sizes, hidden flags, selection and
    // current cell in step, and ask for the repaint.
    virtual BOOL InsertRows(ROWCOL row, ROWCOL count, const int* heights = nullptr, UINT flags = GX_UPDATENOW);
    virtual BOOL RemoveRows(ROWCOL fromRow, ROWCOL toRow, UINT flags = GX_UPDATENOW);
    virtual BOOL MoveRows(ROWCOL fromRow, ROWCOL toRow, ROWCOL destRow, UINT flags = GX_UPDATENOW);
    virtual BOOL InsertCols(ROWCOL col, ROWCOL count, const int* widths = nullptr, UINT flags = GX_UPDATENOW);
    virtual BOOL RemoveCols(ROWCOL fromCol, ROWCOL toCol, UINT flags = GX_UPDATENOW);
    virtual BOOL MoveCols(ROWCOL fromCol, ROWCOL toCol, ROWCOL destCol, UINT flags = GX_UPDATENOW);
    virtual BOOL StoreInsertRows(ROWCOL row, ROWCOL count);
    virtual BOOL StoreRemoveRows(ROWCOL fromRow, ROWCOL toRow);
    virtual BOOL StoreMoveRows(ROWCOL fromRow, ROWCOL toRow, ROWCOL destRow);
    virtual BOOL StoreInsertCols(ROWCOL col, ROWCOL count);
    virtual BOOL StoreRemoveCols(ROWCOL fromCol, ROWCOL toCol);
    virtual BOOL StoreMoveCols(ROWCOL fromCol, ROWCOL toCol, ROWCOL destCol);
    // Row rows.top + i takes what row order[i] showed, as a sort leaves
    // them; `order` must be a permutation of the range's rows.
    virtual BOOL StoreMoveDataRows(const CGXRange& rows, const CRowColArray& order);

    // Sizes in pixels at zoom 100; a hidden row or column answers 0 and
    // keeps its size for when it is shown again.
    virtual int GetRowHeight(ROWCOL row);
    virtual int GetColWidth(ROWCOL col);
    virtual BOOL SetRowHeight(ROWCOL fromRow, ROWCOL toRow, int height, UINT flags = GX_UPDATENOW);
    virtual BOOL SetColWidth(ROWCOL fromCol, ROWCOL toCol, int width, UINT flags = GX_UPDATENOW);
    int GetDefaultRowHeight() const;
    int GetDefaultColWidth() const;
    BOOL SetDefaultRowHeight(int height, UINT flags = GX_UPDATENOW);
    BOOL SetDefaultColWidth(int width, UINT flags = GX_UPDATENOW);
    // `hideArray`, when given, holds one flag per row or column of the range.
    virtual BOOL HideRows(ROWCOL fromRow, ROWCOL toRow, BOOL hide = TRUE, const BOOL* hideArray = nullptr,
                          UINT flags = GX_UPDATENOW);
    virtual BOOL HideCols(ROWCOL fromCol, ROWCOL toCol, BOOL hide = TRUE, const BOOL* hideArray = nullptr,
                          UINT flags = GX_UPDATENOW);
    virtual BOOL IsRowHidden(ROWCOL row);
    virtual BOOL IsColHidden(ROWCOL col);
    // Sums of the shown sizes (hidden ones count 0), at zoom 100.
    LONGLONG CalcSumOfRowHeights(ROWCOL fromRow, ROWCOL toRow);
    LONGLONG CalcSumOfColWidths(ROWCOL fromCol, ROWCOL toCol);

    // Zoom in percent, 10 to 1000.
    int GetZoom() const;
    virtual BOOL SetZoom(int percent, UINT flags = GX_UPDATENOW);
    // The average character width and the height of the standard font, in
    // pixels; the view measures it, tests pin it.
    CSize GetFontUnit() const { return m_fontUnit; }
    // FALSE for a unit that is not positive.
    BOOL SetFontUnit(CSize unit);

    // The client area the grid paints into, in pixels.
    CSize GetViewportSize() const { return m_viewport; }
    void SetViewportSize(CSize size) { m_viewport = size; }
    // The first scrolled row and column shown after the frozen ones.
    ROWCOL GetTopRow() const { return m_nTopRow; }
    ROWCOL GetLeftCol() const { return m_nLeftCol; }
    virtual BOOL SetTopRow(ROWCOL row, UINT flags = GX_UPDATENOW);
    virtual BOOL SetLeftCol(ROWCOL col, UINT flags = GX_UPDATENOW);
    // The mode of the horizontal (SB_HORZ) or vertical (SB_VERT) scroll bar,
    // or both (SB_BOTH): GX_SB_NONE, GX_SB_OWN or GX_SB_SHAREDPARENT. Grids
    // in one parent that share its bars scroll together along them.
    int GetScrollBarMode(int bar) const;
    void SetScrollBarMode(int bar, int mode, BOOL redraw = TRUE);
    // The grid window's parent when it shares its scroll bars with its
    // children (it answers a scroll bar control to GetScrollBarCtrl).
    virtual CWnd* GetSharedScrollbarParentWnd();
    // The parent's bar that stands for the grid's own while that bar's mode
    // is shared; null otherwise.
    CScrollBar* GetSharedScrollBarCtrl(int bar);
    // The bars follow the rows, columns and scroll position.
    void UpdateScrollbars(BOOL redraw = TRUE);
    // The last row and column at least partly in the viewport.
    ROWCOL GetLastVisibleRow();
    ROWCOL GetLastVisibleCol();
    BOOL IsRowVisible(ROWCOL row);
    BOOL IsColVisible(ROWCOL col);
    // The rectangle of a cell in the viewport; empty when it is not shown.
    CRect CalcRectFromRowCol(ROWCOL row, ROWCOL col);
    // GX_NOHIT, GX_VERTLINE, GX_HORZLINE, GX_CELLHIT or GX_HEADERHIT, with
    // the cell (for a boundary: the row or column whose edge it is).
    virtual int HitTest(CPoint point, ROWCOL* row = nullptr, ROWCOL* col = nullptr, CRect* cellRect = nullptr);
    // Scrolls so that the cell is wholly in view; FALSE when it is not a
    // shown cell of the grid.
    virtual BOOL ScrollCellInView(ROWCOL row, ROWCOL col, UINT flags = GX_UPDATENOW);

    // Styles. Type 0 asks for the cell's own style; type -1 with column 0
    // for the row's style, with row 0 for the column's style.
    virtual BOOL GetStyleRowCol(ROWCOL row, ROWCOL col, CGXStyle& style, GXModifyType mode = gxCopy, int type = 0);
    // The whole style of a cell: its own, then its row's and column's, then
    // its base-style chain and the standard style. The reference holds
    // until the next lookup.
    virtual const CGXStyle& LookupStyleRowCol(ROWCOL row, ROWCOL col);
    // A range of whole rows sets row styles, of whole columns (or the
    // table) column styles, of cells cell styles. A row style applies to
    // every cell of its row; a column style to the column's cells below the
    // header rows. FALSE for a range outside the grid.
    virtual BOOL SetStyleRange(const CGXRange& range, const CGXStyle& style, GXModifyType mode = gxOverride,
                               UINT flags = GX_UPDATENOW);
    BOOL SetValueRange(const CGXRange& range, LPCSTR value, GXModifyType mode = gxOverride, UINT flags = GX_UPDATENOW);
    CString GetValueRowCol(ROWCOL row, ROWCOL col);
    // The style factory: a new empty style owned by the caller.
    std::unique_ptr<CGXStyle> CreateStyle() const { return std::make_unique<CGXStyle>(); }
    CGXStylesMap* GetStylesMap() const;
    // The standard style and the header base styles of the grid's map (an
    // empty style of the grid's own while it has no map).
    CGXStyle& StandardStyle();
    CGXStyle& RowHeaderStyle();
    CGXStyle& ColHeaderStyle();

    // The current cell; FALSE (and GX_INVALID) when there is none.
    BOOL GetCurrentCell(ROWCOL& row, ROWCOL& col) const;
    BOOL IsCurrentCell(ROWCOL row, ROWCOL col) const;
    // FALSE for a cell outside the grid or hidden, and nothing changes.
    virtual BOOL SetCurrentCell(ROWCOL row, ROWCOL col, UINT flags = GX_SCROLLINVIEW | GX_UPDATENOW);
    // Moves by a direction (GX_UP ... GX_BOTTOM), `count` shown cells at a
    // time for the four arrows; with `extendSelection` the selection grows
    // from the cell the move started on. FALSE when the current cell cannot
    // move, with nothing changed.
    virtual BOOL MoveCurrentCell(int direction, UINT count = 1, BOOL extendSelection = FALSE);
    // Sets (store TRUE) or clears the current cell without repaint or hook.
    virtual BOOL StoreCurrentCell(BOOL store, ROWCOL row = 0, ROWCOL col = 0);
    // Ends the edit of the current cell as EndEditing does: with
    // saveAndValidate it is stored, else dropped; TRUE when nothing is
    // being edited.
    virtual BOOL TransferCurrentCell(BOOL saveAndValidate = TRUE, UINT flags = GX_UPDATENOW);

    // In-place editing: the control of the current cell's style edits it
    // in an editor over the cell. StartEditing asks OnStartEditing, which
    // may refuse, and begins with the cell's value, or with `typed` in its
    // place (what the user typed to start it); FALSE when the cell is
    // read-only, its control does not edit or the grid refused.
    virtual BOOL StartEditing(const CString* typed = nullptr);
    BOOL IsEditing() const { return m_pEditing != nullptr; }
    // The control that edits the current cell; null when none does.
    CGXControl* GetEditingControl() const { return m_pEditing; }
    // With `store` the editor's text is checked (the control's check, then
    // OnValidateCell) and stored through StoreValueRowCol, and the grid is
    // told by OnEndEditing, whose answer it gives; a refused text keeps the
    // edit going and answers FALSE. Without `store` the text is dropped
    // and OnCanceledEditing told. TRUE when nothing is being edited.
    BOOL EndEditing(BOOL store);
    // The hooks of editing. OnStartEditing: TRUE lets the cell be edited.
    virtual BOOL OnStartEditing(ROWCOL row, ROWCOL col);
    // The edited text changed (a key, a choice picked); not yet stored.
    virtual void OnModifyCell(ROWCOL row, ROWCOL col);
    // Whether the edited text may be stored; the default takes it.
    virtual BOOL OnValidateCell(ROWCOL row, ROWCOL col);
    // The edited text was stored; FALSE stops what ended the edit (the
    // current cell then stays where it is).
    virtual BOOL OnEndEditing(ROWCOL row, ROWCOL col);
    virtual void OnCanceledEditing(ROWCOL row, ROWCOL col);
    // The store path of an edited value: the value into the cell as one
    // step to undo. A grid over a data source writes its record here.
    virtual BOOL StoreValueRowCol(ROWCOL row, ROWCOL col, LPCSTR value, UINT flags = GX_INVALIDATE);
    // The cell that was current before the last move (GX_INVALID after
    // ResetPrevCurrentCell), and the flag set when the current cell's row
    // came to show another row's content since.
    void GetPrevCurrentCell(ROWCOL& row, ROWCOL& col) const;
    void SetPrevCurrentCell(ROWCOL row, ROWCOL col);
    BOOL IsCurrentRowReplaced() const { return m_bCurrentRowReplaced; }
    virtual void OnMovedCurrentCell(ROWCOL row, ROWCOL col);

    // Selection.
    virtual BOOL SelectRange(const CGXRange& range, BOOL select = TRUE, UINT flags = GX_UPDATENOW);
    void ClearSelection(UINT flags = GX_UPDATENOW);
    const CGXRangeList& GetSelectedRanges() const;
    BOOL IsCellSelected(ROWCOL row, ROWCOL col) const;
    // Blocks of selected rows (or columns) as first and last of each, in
    // order and merged: with `rangeRowsOnly` only ranges of whole rows
    // count; with `canUseCurrentCell` the current cell's row counts when
    // nothing is selected. Answers the number of blocks.
    ROWCOL GetSelectedRows(CRowColArray& firstRows, CRowColArray& lastRows, BOOL rangeRowsOnly = FALSE,
                           BOOL canUseCurrentCell = TRUE);
    ROWCOL GetSelectedCols(CRowColArray& firstCols, CRowColArray& lastCols, BOOL rangeColsOnly = FALSE,
                           BOOL canUseCurrentCell = TRUE);

    // Repaint requests. Only visible rows are recorded; flags 0 asks for
    // nothing. With `createHint` the other views of the document follow.
    void RedrawRowCol(const CGXRange& range, UINT flags = GX_UPDATENOW, BOOL createHint = TRUE);
    void RedrawRowCol(ROWCOL row, ROWCOL col, UINT flags = GX_UPDATENOW, BOOL createHint = TRUE);
    void Redraw(UINT flags = GX_UPDATENOW, BOOL createHint = TRUE);
    // Every row from `row` to the bottom of the view, and what lies below
    // them: rows came, went or moved there.
    void RedrawRowsFrom(ROWCOL row, UINT flags = GX_UPDATENOW);
    // The first row or column in view changed.
    void RedrawScrolled(UINT flags);
    void Refresh() { Redraw(GX_REFRESHALL); }
    // While locked, nothing is recorded for repaint; answers the old value.
    BOOL LockUpdate(BOOL lock = TRUE);
    BOOL IsLockUpdate() const;
    const CGXDirtyRegion& GetDirtyRegion() const { return m_dirty; }
    // The view takes the region when it paints.
    CGXDirtyRegion TakeDirtyRegion();

    // Undo and redo of the grid's own changes (rows and columns inserted,
    // removed, moved or sorted; sizes, hidden and frozen ones; styles set on
    // ranges) while the parameter records them. A new change drops what
    // could be redone.
    BOOL Undo();
    BOOL Redo();
    BOOL CanUndo() const { return !m_undo.empty(); }
    BOOL CanRedo() const { return !m_redo.empty(); }

    // Around work that may take long: the wait cursor shows once the work
    // has gone on for the delay (0: at once, the default 1500 ms), as the
    // work calls UpdateWaitCursor; nested pairs count as one.
    virtual void BeginWaitCursor();
    virtual void EndWaitCursor();
    void UpdateWaitCursor();
    BOOL IsWaitCursorShown() const { return m_bWaitShown; }
    static void SetWaitCursorDelay(DWORD milliseconds);
    static DWORD GetWaitCursorDelay();

    // Sorting through the installed implementation: the kit's own unless
    // one was put in its place; with none installed nothing sorts.
    void SetSortImp(std::unique_ptr<CGXAbstractGridSortImp> imp) { m_sortImp = std::move(imp); }
    CGXAbstractGridSortImp* GetSortImp() const { return m_sortImp.get(); }
    virtual BOOL SortRows(const CGXRange& range, CGXSortInfoArray& sortInfo, UINT flags = GX_UPDATENOW);
    virtual BOOL SortCols(const CGXRange& range, CGXSortInfoArray& sortInfo, UINT flags = GX_UPDATENOW);
    // A left click on a cell; one on a column header goes to the sort
    // implementation. TRUE when something was done.
    virtual BOOL OnLButtonClickedRowCol(ROWCOL row, ROWCOL col, UINT flags, CPoint point);

    // Cell controls by identifier; registering an identifier again
    // replaces its control.
    void RegisterControl(WORD id, std::unique_ptr<CGXControl> control);
    CGXControl* GetRegisteredControl(WORD id) const;
    // The control a cell's style names; null when none is registered.
    CGXControl* GetControl(ROWCOL row, ROWCOL col);

    // The name of the grid on its sheet tab.
    const CString& GetTabName() const { return m_tabName; }
    void SetTabName(LPCSTR name) { m_tabName = name ? name : ""; }
    // A tab window's messages to a grid sheet, which grid windows and views
    // answer through these. Before the user leaves the sheet: nonzero keeps
    // it, as a cell whose edit cannot be stored does.
    virtual LRESULT OnNeedChangeTab(WPARAM toSheet, LPARAM);
    // The sheet became active: the grid takes the focus.
    virtual void OnChangedTab(WPARAM fromSheet, LPARAM);
    // Whether the sheet may become active.
    virtual BOOL CanActivateGrid() { return TRUE; }
    // A record command (ID_RECORD_FIRST and the rest) sent as a message;
    // the grid core has no records and does nothing.
    virtual BOOL OnTabMoveRecord(WPARAM commandId, LPARAM) { return FALSE; }
    // While resizing is locked the grid keeps its layout; unlocking lays
    // it out for the window's size then.
    void LockResize(BOOL lock);
    BOOL IsResizeLocked() const { return m_bLockResize; }

    // The find state and the search: from the cell after the current one,
    // down (or up) row by row, for a cell whose shown text holds the text.
    struct FindState {
        CString text;
        BOOL down = TRUE;
        BOOL matchCase = FALSE;
    };
    FindState& GetFindState() { return m_find; }
    virtual BOOL OnFindNext(LPCSTR text, BOOL next, BOOL matchCase);
    // The find and replace dialog over the grid's window, modeless, one per
    // grid: with `findOnly` without the replace part. It starts from the
    // find state; its requests come back by the registered message
    // "commdlg_FindReplace" to OnFindReplace.
    virtual BOOL OnShowFindReplaceDialog(BOOL findOnly);
    CFindReplaceDialog* GetFindReplaceDialog() const { return m_pFindDialog; }
    virtual void OnFindReplace(CFindReplaceDialog* dialog);
    // The last search again, down; the notice when nothing is found.
    BOOL OnEditRepeat();
    // Replaces the text in the current cell's value when the cell shows it
    // and may be edited; ReplaceAll does so in every cell from the first
    // and answers how many cells changed.
    virtual BOOL OnReplaceCurrent(LPCSTR text, LPCSTR replacement, BOOL matchCase);
    virtual ROWCOL OnReplaceAll(LPCSTR text, LPCSTR replacement, BOOL matchCase);
    // The notice that the text was not found.
    virtual void OnTextNotFound(LPCSTR text);

    // The text a cell shows, through its control when one is registered.
    CString GetDisplayText(ROWCOL row, ROWCOL col);
    // The selected cells (or the current cell) as text: cells apart by tabs,
    // rows ended by CR LF; tabs and line breaks inside a cell become blanks.
    BOOL CopyTextToString(CString& text);
    // The text of the cells of the ranges, the current cell's when empty.
    BOOL CopyTextToString(CString& text, const CGXRangeList& ranges);
    // That text on the clipboard as CF_TEXT; FALSE when there is nothing
    // to copy or the clipboard cannot be had.
    BOOL CanCopy();
    BOOL Copy();
    // The size of a text in a style; the view measures with the real font,
    // the model counts average characters of the font unit.
    virtual CSize CalcTextSize(const CString& text, const CGXStyle& style);
    // Each column of the range as wide as its widest shown text (the
    // header rows and the rows in view are measured), at most the
    // parameter's widest column in characters.
    BOOL ResizeColWidthsToFit(const CGXRange& range, UINT flags = GX_UPDATENOW);

    // Input, as the view hands it on. Keys: the current cell's control
    // first, then the arrows, Home and End (with Ctrl: first and last cell),
    // Page Up and Page Down by the rows in view; Shift extends the
    // selection. TRUE when the key was used.
    virtual BOOL ProcessKeys(CWnd* sender, UINT message, UINT key, UINT repeatCount = 1, UINT flags = 0);
    // A mouse button went down on, moved over or came up from a cell, with
    // the GX_HIT* bits of the hit state; TRUE when consumed. The left
    // button makes a data cell current where it goes down and clicks where
    // it comes up on the same cell; the right one clicks where it comes up.
    // Dragging the left button from a data cell selects the cells from there
    // to the mouse, from a row header whole rows; Shift makes the range run
    // from the cell that was current, Ctrl adds it to the selection.
    virtual BOOL OnLButtonHitRowCol(ROWCOL hitRow, ROWCOL hitCol, ROWCOL dragRow, ROWCOL dragCol, CPoint point,
                                    UINT flags, WORD hitState);
    virtual BOOL OnMButtonHitRowCol(ROWCOL hitRow, ROWCOL hitCol, ROWCOL dragRow, ROWCOL dragCol, CPoint point,
                                    UINT flags, WORD hitState);
    virtual BOOL OnRButtonHitRowCol(ROWCOL hitRow, ROWCOL hitCol, ROWCOL dragRow, ROWCOL dragCol, CPoint point,
                                    UINT flags, WORD hitState);
    virtual BOOL OnRButtonClickedRowCol(ROWCOL row, ROWCOL col, UINT flags, CPoint point);
    // Whether the user may start dragging a row's height or a column's
    // width: as the parameter allows, never for a hidden one.
    virtual BOOL OnTrackRowHeightStart(ROWCOL row);
    virtual BOOL OnTrackColWidthStart(ROWCOL col);
    // Another view of the document changed the grid: with a CGXGridHint
    // only its range is repainted, else the whole grid.
    virtual void OnGridUpdate(CView* sender, LPARAM hint, CObject* hintObject);

    // Called when a record of a row the grid has not seen may be needed;
    // a browse grid learns its record count here.
    virtual void OnTestGridDimension(ROWCOL lastRow, ROWCOL lastCol);

    // The window the grid shows in: the one set, else the grid itself when
    // its class joins a window with the grid core.
    CWnd* GridWnd();
    void SetGridWnd(CWnd* wnd) { m_pGridWnd = wnd; }

    // Window messages, as the grid's window hands them on. Each handler
    // answers whether it consumed the message, so that the window passes
    // the others to its own default; OnGridWndProc picks the handler and
    // keeps its result.
    virtual BOOL OnGridWndProc(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // Paints the cells within the device context's clipping box.
    virtual void OnGridDraw(CDC* dc);
    virtual BOOL OnGridKeyDown(UINT key, UINT repeatCount, UINT flags);
    virtual BOOL OnGridLButtonDown(UINT flags, CPoint point);
    virtual BOOL OnGridLButtonUp(UINT flags, CPoint point);
    virtual BOOL OnGridMButtonDown(UINT flags, CPoint point);
    virtual BOOL OnGridMButtonUp(UINT flags, CPoint point);
    virtual BOOL OnGridRButtonDown(UINT flags, CPoint point);
    virtual BOOL OnGridRButtonUp(UINT flags, CPoint point);
    virtual BOOL OnGridMouseMove(UINT flags, CPoint point);
    // A double click: a cell's goes to OnLButtonDblClkRowCol.
    virtual BOOL DoLButtonDblClk(UINT flags, CPoint point);
    virtual BOOL OnLButtonDblClkRowCol(ROWCOL row, ROWCOL col, UINT flags, CPoint point);
    // The context menu message's screen point, (-1, -1) from the keyboard:
    // then the centre of the current cell. OnContextMenuRowCol gets the
    // cell there and the point in the window; TRUE when it showed a menu.
    virtual BOOL OnGridContextMenu(CPoint screen);
    virtual BOOL OnContextMenuRowCol(ROWCOL row, ROWCOL col, CPoint point);
    // The cursor over the grid: a sizing arrow over a boundary the user may
    // drag, else the arrow.
    virtual BOOL OnGridSetCursor(UINT hitTest, UINT message);
    // A scroll bar's code (SB_LINEDOWN ...) for the vertical (SB_VERT) or
    // horizontal (SB_HORZ) axis; a bar control, when it sent it, gives the
    // position of its thumb.
    virtual BOOL OnGridScroll(int bar, UINT code, HWND control);
    // Three rows a notch of the wheel.
    virtual BOOL OnGridMouseWheel(UINT flags, short delta, CPoint point);
    // Columns fromCol to toCol were dragged by their header and dropped on
    // destCol; they move there.
    virtual BOOL OnSelDragColsDrop(ROWCOL fromCol, ROWCOL toCol, ROWCOL destCol);

    // Printing: pages broken by the row heights and, where the columns are
    // wider than the page, by the column widths (pages run down, then
    // across); the frozen rows (the header row among them) and columns are
    // repeated on every page, within the margins of the grid's properties,
    // under their header and above their footer texts; nothing of the
    // current cell or the selection.
    BOOL IsPrinting() const { return m_bPrinting; }
    virtual void OnGridBeginPrinting(CDC* dc, CPrintInfo* info);
    virtual void OnGridPrint(CDC* dc, CPrintInfo* info);
    virtual void OnGridEndPrinting(CDC* dc, CPrintInfo* info);
    // The name "$F" stands for in the header and footer texts.
    void SetPrintDocumentName(LPCSTR name) { m_printDocumentName = name ? name : ""; }
    // The header (footer) text of a part (0 left, 1 centre, 2 right) of the
    // page, its "$F", "$P", "$N" and "$D" replaced.
    virtual CString GetHeaderFooterText(BOOL footer, int part, UINT page, UINT pages);
    // Draws the page's header and footer texts in their bands.
    virtual void OnPrintHeaderAndFooter(CDC* dc, CPrintInfo* info);
    // The pages across (column groups) and down (row groups) of the print
    // job begun; 0 outside one.
    UINT GetPrintPagesAcross() const;
    UINT GetPrintPagesDown() const;
    // While the selection prints (the print dialog's choice), whether a
    // row (column) is printed: the headers and the selected ones are; every
    // one is in any other print.
    BOOL IsPrintedRowCol(ROWCOL index, BOOL column) const;

    // Drag and drop. The data source drags the selected cells when a drag
    // starts on them (flags GX_DNDSTYLES | GX_DNDTEXT); the drop target
    // takes drops on the grid's window (flags 216). The hooks get the
    // dropped data through the proxy.
    BOOL EnableOleDataSource(DWORD flags = 12);
    BOOL EnableOleDropTarget(DWORD flags = 216);
    DWORD GetDndSourceFlags() const { return m_dndSourceFlags; }
    // Drags the selection; the effect the drop took.
    virtual DWORD DndStartDragDrop(ROWCOL row, ROWCOL col);
    // Puts what is dragged of the selected ranges into the source: the kit
    // caches the cells' text and answers the rows and columns the drag
    // spans in the two extents (GetDndRowExt, GetDndColExt).
    virtual BOOL OnDndCacheGlobalData(CGXNoOleDataSourceProxy* source, const CGXRangeList& selected, ROWCOL& dragRowExt,
                                      ROWCOL& dragColExt);
    // The rows and columns the drag under way spans; 0 while none is.
    ROWCOL GetDndRowExt() const { return m_nDndRowExt; }
    ROWCOL GetDndColExt() const { return m_nDndColExt; }
    // Whether the grid takes the data: the kit takes text.
    virtual BOOL OnDndQueryAcceptData(CGXNoOleDataObjectProxy* data);
    // The data dropped at a point of the window: the kit puts the text's
    // lines and tabs into the cells from the cell there on.
    virtual BOOL OnGridDrop(CGXNoOleDataObjectProxy* data, DWORD effect, CPoint point);
    // Takes away the outline of where a drop would go (eraseOld) and shows
    // it at the point (drawNew): the cell there becomes current.
    virtual void DndDrawMoveRect(CPoint point, BOOL eraseOld, BOOL drawNew);
    // The drop target's steps, each with the proxy.
    virtual DWORD OnGridDragEnter(CGXNoOleDataObjectProxy* data, DWORD keyState, CPoint point);
    virtual DWORD OnGridDragOver(CGXNoOleDataObjectProxy* data, DWORD keyState, CPoint point);
    virtual void OnGridDragLeave();
    virtual BOOL OnGridDropData(CGXNoOleDataObjectProxy* data, DWORD effect, CPoint point);
    // -1 lets the drop go on to OnGridDropData.
    virtual DWORD OnGridDropEx(CGXNoOleDataObjectProxy* data, DWORD dropDefault, DWORD dropList, CPoint point);
    virtual DWORD OnGridDragScroll(DWORD keyState, CPoint point);

protected:
    // Told once per repaint request that was recorded.
    virtual void OnRedrawRequested(UINT flags);
    // Keeps what the Store hooks change and answers how to put it back; a
    // grid that stores more than the data object extends it.
    virtual std::function<void()> SaveStoreState();
    // Keeps what an undo puts back: what SaveStoreState keeps and the layout.
    virtual std::function<void()> SaveUndoState();
    // The row and column counts as far as known now, without testing.
    BOOL IsValidCell(ROWCOL row, ROWCOL col);
    // The shown row (column) from `from` on in the direction `step` (+1 or
    // -1), GX_INVALID when there is none between `low` and `high`.
    ROWCOL NextShownRow(ROWCOL from, int step, ROWCOL low, ROWCOL high);
    ROWCOL NextShownCol(ROWCOL from, int step, ROWCOL low, ROWCOL high);
    int ZoomSize(int size) const;

    CGXGridParam* m_pParam = nullptr;

private:
    enum class Change { insert, remove, move };
    // Keeps sizes, hidden flags, selection, current cell and scroll position
    // in step with rows (or columns) inserted, removed or moved.
    void FollowAxis(BOOL rows, Change change, ROWCOL first, ROWCOL last, ROWCOL dest);
    // Checks the arguments, runs the Store hook and what follows it.
    BOOL ChangeAxis(BOOL rows, Change change, ROWCOL first, ROWCOL last, ROWCOL dest, const int* sizes, UINT flags);
    struct UndoStep {
        std::function<void()> before;
        std::function<void()> after;
    };
    // Around one change: keeps the state before it when changes are
    // recorded and this is not part of a larger change; Commit records the
    // step once the change succeeded.
    class UndoRecorder {
    public:
        explicit UndoRecorder(CGXGridCore& grid);
        ~UndoRecorder();
        UndoRecorder(const UndoRecorder&) = delete;
        UndoRecorder& operator=(const UndoRecorder&) = delete;
        void Commit();

    private:
        CGXGridCore& m_grid;
        std::function<void()> m_before;
    };
    void ApplyUndoState(const std::function<void()>& state);
    CGXStyle& MapStyle(WORD (CGXStylesMap::*id)() const);
    void NumberHeader(ROWCOL row, ROWCOL col, CGXStyle& style);
    BOOL SetAxisSizes(CGXSparseArray<int>& sizes, ROWCOL count, ROWCOL from, ROWCOL to, int size, UINT flags);
    BOOL HideAxis(CGXSparseArray<BOOL>& hidden, ROWCOL count, ROWCOL from, ROWCOL to, BOOL hide, const BOOL* hideArray,
                  UINT flags);
    ROWCOL SelectedSpans(BOOL rows, CRowColArray& firsts, CRowColArray& lasts, BOOL wholeOnly, BOOL canUseCurrentCell);
    int ShownRowHeight(ROWCOL row);
    int ShownColWidth(ROWCOL col);
    // The last row in the viewport as far as the count is known, no test.
    ROWCOL LastRowInView();
    void ClampScrollPosition();

    std::unique_ptr<CGXGridParam> m_ownParam;
    CSize m_fontUnit{8, 16};
    CSize m_viewport;
    ROWCOL m_nTopRow = 1;
    ROWCOL m_nLeftCol = 1;
    int m_nHorzScrollMode = GX_SB_OWN;
    int m_nVertScrollMode = GX_SB_OWN;
    ROWCOL m_nPrevRow = GX_INVALID;
    ROWCOL m_nPrevCol = GX_INVALID;
    BOOL m_bCurrentRowReplaced = FALSE;
    // Where an extended selection started.
    ROWCOL m_anchorRow = GX_INVALID;
    ROWCOL m_anchorCol = GX_INVALID;
    // The last selected range is the one the mouse is sizing.
    BOOL m_bMouseRangeOpen = FALSE;
    // A press of the mouse begins a selection from the cell; a drag sizes
    // its range.
    void BeginMouseSelection(ROWCOL row, ROWCOL col, UINT flags);
    void SizeMouseSelection(const CGXRange& range);
    BOOL m_bLockUpdate = FALSE;
    CGXDirtyRegion m_dirty;
    CGXStyle m_lookupStyle;
    CGXStyle m_noMapStyle;
    std::unique_ptr<CGXAbstractGridSortImp> m_sortImp = std::make_unique<CGXGridSortImp>();
    std::map<WORD, std::unique_ptr<CGXControl>> m_controls;
    CString m_tabName;
    FindState m_find;
    std::deque<UndoStep> m_undo;
    std::vector<UndoStep> m_redo;
    BOOL m_bUndoing = FALSE;
    int m_nUndoDepth = 0;
    CWnd* m_pGridWnd = nullptr;
    CGXControl* m_pEditing = nullptr;
    CFindReplaceDialog* m_pFindDialog = nullptr;
    int m_nWaitDepth = 0;
    ULONGLONG m_waitStart = 0;
    BOOL m_bWaitShown = FALSE;
    BOOL m_bEnding = FALSE;
    BOOL m_bPrinting = FALSE;
    DWORD m_dndSourceFlags = 0;
    DWORD m_dndTargetFlags = 0;
    std::unique_ptr<COleDropTarget> m_dropTarget;
    BOOL m_bDndAccepting = FALSE;
    ROWCOL m_nDndRowExt = 0;
    BOOL m_bLockResize = FALSE;
    ROWCOL m_nDndColExt = 0;
    // The first scrolled row of each page down and the first scrolled
    // column of each page across, each with one past the last page's.
    std::vector<ROWCOL> m_pageFirstRows;
    std::vector<ROWCOL> m_pageFirstCols;
    CString m_printDocumentName;
    // The selected rows and columns of a print of the selection, as
    // sorted spans of first and last; empty when all print.
    std::vector<std::pair<ROWCOL, ROWCOL>> m_printRows;
    std::vector<std::pair<ROWCOL, ROWCOL>> m_printCols;
    // The page within the margins, and the part of it the cells take
    // below the header and above the footer band.
    CRect PrintPage(CDC& dc, const CPrintInfo& info);
    CRect PrintBody(CDC& dc, const CPrintInfo& info);
    LONG HeaderFooterBand(CDC& dc, BOOL footer);
    // What a mouse button started: a click or selection on a cell, the
    // tracking of a column width or row height, or a column header drag.
    struct MouseState {
        enum Mode { none, cells, colWidth, rowHeight, colDrag } mode = none;
        UINT button = 0;
        ROWCOL hitRow = GX_INVALID;
        ROWCOL hitCol = GX_INVALID;
        CPoint start;
        int startSize = 0;
        BOOL moved = FALSE;
        // The button went down on the selection of a grid that drags it.
        BOOL onSelection = FALSE;
        // The button went down on the current cell.
        BOOL onCurrent = FALSE;
    };
    MouseState m_mouse;
    // The hit state and handler call of one mouse step for the button.
    BOOL HitStep(UINT button, UINT flags, CPoint point, WORD state);
    // The middle and right buttons only click.
    BOOL OtherButtonDown(UINT button, UINT flags, CPoint point);
    BOOL OtherButtonUp(UINT button, UINT flags, CPoint point);
    void TrackTo(CPoint point, BOOL final);
    // Changes made while dragging a size are not undo steps of their own.
    void SetTrackedSize(int size, UINT flags);
};
