// A grid whose rows are the records of a data source: display row r shows
// the record GetRecordFromRow(r) (negative for none), record cells are
// filled by OnLoadCellStyle, and the records are counted as the grid asks
// for them, in steps, so a data source that cannot tell its length is
// never read to its end just to be shown.
#pragma once

#include <gridkit/model/browseparam.h>
#include <gridkit/model/gridcore.h>

class CCmdUI;

class GRIDKIT_API CGXBrowserGrid : public CGXGridCore {
public:
    CGXBrowserGrid() = default;

    // Gives the grid a browse parameter object when it has none.
    void OnGridInitialUpdate() override;
    // Null when the grid's parameter object is not a browse one.
    CGXBrowseParam* GetBrowseParam() const;

    // The header rows and the records; GX_MAXROWCOL while the count is
    // not known.
    ROWCOL GetRowCount() override;
    // The records decide the row count.
    BOOL SetRowCount(ROWCOL rows, UINT flags = GX_UPDATENOW) override;

    // The record of a display row, -1 for a header row.
    LONG GetRecordFromRow(ROWCOL row);
    // The display row of a record.
    ROWCOL GetRowFromRecord(LONG record);
    // The data column a display column shows.
    ROWCOL GetColIndex(ROWCOL col);

    // Hooks of the data source. The number of records, GX_MAXROWCOL while
    // unknown: by default, as far as the counting below has seen them.
    virtual LONG OnGetRecordCount();
    // Records up to `lastRow` are wanted: counts them in steps of the
    // parameter's record step by moving to them, and finds the end when a
    // move fails.
    void OnTestGridDimension(ROWCOL lastRow, ROWCOL lastCol) override;
    // Makes the row's record the data source's current one; FALSE when it
    // has none. The default has no data source.
    virtual BOOL MoveTo(ROWCOL row);
    // The row of the record order a display row shows.
    virtual ROWCOL GetRowIndex(ROWCOL row);
    virtual BOOL CanUpdate();
    virtual BOOL CanAppend();
    // Cells are edited while the data source can be updated.
    BOOL OnStartEditing(ROWCOL row, ROWCOL col) override;
    // Fills the style of a record cell; asked only for record cells. TRUE
    // when it filled something. `existing` is a value being edited, or null.
    virtual BOOL OnLoadCellStyle(ROWCOL row, ROWCOL col, CGXStyle& style, LPCSTR existing);

    // Record cells come from OnLoadCellStyle over what is stored.
    BOOL GetStyleRowCol(ROWCOL row, ROWCOL col, CGXStyle& style, GXModifyType mode = gxCopy, int type = 0) override;

    // The Store hooks stand for records the data source took or gave up:
    // they refuse unless the grid can append (insert) or update (remove,
    // move), then follow the display and the record count.
    BOOL StoreInsertRows(ROWCOL row, ROWCOL count) override;
    BOOL StoreRemoveRows(ROWCOL fromRow, ROWCOL toRow) override;
    BOOL StoreMoveRows(ROWCOL fromRow, ROWCOL toRow, ROWCOL destRow) override;
    BOOL StoreInsertCols(ROWCOL col, ROWCOL count) override;
    BOOL StoreRemoveCols(ROWCOL fromCol, ROWCOL toCol) override;
    BOOL StoreMoveCols(ROWCOL fromCol, ROWCOL toCol, ROWCOL destCol) override;
    BOOL StoreMoveDataRows(const CGXRange& rows, const CRowColArray& order) override;

    // Record browsing: the current cell goes to the first, previous, next
    // or last record, in its column.
    BOOL OnFirstRecord();
    BOOL OnPrevRecord();
    BOOL OnNextRecord();
    BOOL OnLastRecord();
    // The record commands (ID_RECORD_FIRST, _PREV, _NEXT, _LAST): TRUE when
    // the command was one of them, whether or not the cell could move.
    virtual BOOL OnMoveRecord(UINT commandId);
    BOOL OnTabMoveRecord(WPARAM commandId, LPARAM) override { return OnMoveRecord(static_cast<UINT>(commandId)); }
    // First and previous are enabled while a record lies above the current
    // cell, next and last while one may lie below it.
    void OnUpdateRecordFirst(CCmdUI* cmdUI);
    void OnUpdateRecordPrev(CCmdUI* cmdUI);
    void OnUpdateRecordNext(CCmdUI* cmdUI);
    void OnUpdateRecordLast(CCmdUI* cmdUI);
    // Deletes the current cell's record (while the data source can be
    // updated), and drops the edit of the current record.
    virtual BOOL OnDeleteRecord();
    void OnUpdateDeleteRecord(CCmdUI* cmdUI);
    virtual BOOL OnUndoRecord();
    void OnUpdateUndoRecord(CCmdUI* cmdUI);

protected:
    std::function<void()> SaveStoreState() override;
};
