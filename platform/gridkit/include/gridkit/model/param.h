// The parameter object of a grid: everything a grid shows and keeps apart
// from its window, so that it can be stored, shared by several views of one
// document, and handed from one grid to the next.
#pragma once

#include <gridkit/model/data.h>
#include <gridkit/model/range.h>
#include <gridkit/model/stylesmap.h>
#include <functional>
#include <memory>

class CGXGridCore;
class CGXProperties;

// The printer a grid prints on and its page settings.
class GRIDKIT_API CGXPrintDevice : public CObject {
    DECLARE_SERIAL(CGXPrintDevice)
public:
    CString m_printerName;
    BOOL m_bLandscape = FALSE;
    // Paper width and height in tenths of a millimetre (A4 by default).
    int m_nPaperWidth = 2100;
    int m_nPaperHeight = 2970;
    int m_nCopies = 1;
    void Serialize(CArchive& ar) override;
};

// Flags of the column-width and row-height tracking query.
inline constexpr UINT GX_TRACK_COLWIDTH = 0x01;
inline constexpr UINT GX_TRACK_ROWHEIGHT = 0x02;

class GRIDKIT_API CGXGridParam : public CObject {
    DECLARE_SERIAL(CGXGridParam)
public:
    CGXGridParam();
    ~CGXGridParam() override;
    CGXGridParam(const CGXGridParam&) = delete;
    CGXGridParam& operator=(const CGXGridParam&) = delete;

    // The data object: stored row and column counts and the stored styles.
    CGXData* GetData() { return &m_data; }

    // The styles map, owned; replacing it deletes the previous one.
    CGXStylesMap* GetStylesMap() const { return m_sharedStylesMap ? m_sharedStylesMap : m_stylesMap.get(); }
    void SetStylesMap(std::unique_ptr<CGXStylesMap> map)
    {
        m_stylesMap = std::move(map);
        m_sharedStylesMap = nullptr;
    }
    // A styles map another object keeps (a dialog's copy, say), used but
    // never deleted here; null goes back to the owned one.
    void SetSharedStylesMap(CGXStylesMap* map) { m_sharedStylesMap = map; }
    // The properties, shared and never deleted here.
    CGXProperties* GetProperties() const { return m_properties; }
    void SetProperties(CGXProperties* properties) { m_properties = properties; }

    // The grid this object belongs to (null until a grid takes it).
    CGXGridCore* GetGrid() const { return m_grid; }
    void SetGrid(CGXGridCore* grid) { m_grid = grid; }

    // Drawing locked: the grid records what to redraw but asks no view to paint.
    BOOL IsLockDrawing() const { return m_bLockDrawing; }
    // Answers the previous value.
    BOOL SetLockDrawing(BOOL lock);

    // The flag a grid sets while it changes its layout in bulk.
    BOOL IsLayoutChanging() const { return m_bLayoutChanging; }
    BOOL SetLayoutChanging(BOOL changing);

    // A click on a column header sorts by that column.
    BOOL IsSortOnHeaderClick() const { return m_bSortOnHeaderClick; }
    void SetSortOnHeaderClick(BOOL sort) { m_bSortOnHeaderClick = sort; }

    // Whether the user may drag column widths (GX_TRACK_COLWIDTH) or row
    // heights (GX_TRACK_ROWHEIGHT); the query answers TRUE when every asked
    // flag is allowed.
    BOOL IsEnableTrackColWidth(UINT flags = GX_TRACK_COLWIDTH) const { return (m_trackFlags & flags) == flags; }
    void EnableTrackColWidth(UINT flags) { m_trackFlags = flags; }
    UINT GetTrackFlags() const { return m_trackFlags; }

    // Header cells without a value of their own show their row number
    // (row headers) or column letters (column headers).
    BOOL IsNumberedRowHeaders() const { return m_bNumberedRowHeaders; }
    void SetNumberedRowHeaders(BOOL numbered) { m_bNumberedRowHeaders = numbered; }
    BOOL IsNumberedColHeaders() const { return m_bNumberedColHeaders; }
    void SetNumberedColHeaders(BOOL numbered) { m_bNumberedColHeaders = numbered; }

    // Whether the user's keys and clicks may select; a program's own
    // SelectRange always may.
    BOOL IsEnableSelection() const { return m_bEnableSelection; }
    void EnableSelection(BOOL enable) { m_bEnableSelection = enable; }

    // The printer the grid prints on, owned; null for the default printer.
    CGXPrintDevice* GetPrintDevice() const { return m_printDevice.get(); }
    void SetPrintDevice(std::unique_ptr<CGXPrintDevice> device) { m_printDevice = std::move(device); }

    // Whether the grid's own changes are recorded for undo, and how many
    // steps are kept.
    BOOL IsEnableUndo() const { return m_bEnableUndo; }
    void EnableUndo(BOOL enable) { m_bEnableUndo = enable; }
    int m_nUndoLimit = 20;

    // Dropped data is refused whatever the grid would accept.
    BOOL IsRefuseDrops() const { return m_bRefuseDrops; }
    void SetRefuseDrops(BOOL refuse) { m_bRefuseDrops = refuse; }

    // Layout: sizes in pixels at zoom 100. A height or width of 0 in the
    // defaults means "from the font unit".
    int m_nDefaultRowHeight = 0;
    int m_nDefaultColWidth = 0;
    CGXSparseArray<int> m_rowHeights;
    CGXSparseArray<int> m_colWidths;
    CGXSparseArray<BOOL> m_hiddenRows;
    CGXSparseArray<BOOL> m_hiddenCols;
    ROWCOL m_nFrozenRows = 0;
    ROWCOL m_nFrozenCols = 0;
    ROWCOL m_nHeaderRows = 0;
    ROWCOL m_nHeaderCols = 0;
    int m_nZoom = 100;
    // The widest a column is made from its content, in characters.
    int m_nMaxColWidth = 255;

    // The selection and the current cell (none: GX_INVALID).
    CGXRangeList m_selection;
    ROWCOL m_nCurrentRow = GX_INVALID;
    ROWCOL m_nCurrentCol = GX_INVALID;

    // Everything is read before anything changes, so a bad archive leaves
    // the object as it was.
    void Serialize(CArchive& ar) override;

protected:
    // What a derived parameter object adds to the archive: LoadMore reads
    // it and answers how to take it over once the whole archive was read.
    virtual void StoreMore(CArchive& ar);
    virtual std::function<void()> LoadMore(CArchive& ar);

private:
    CGXData m_data;
    std::unique_ptr<CGXStylesMap> m_stylesMap;
    CGXStylesMap* m_sharedStylesMap = nullptr;
    CGXProperties* m_properties = nullptr;
    CGXGridCore* m_grid = nullptr;
    BOOL m_bLockDrawing = FALSE;
    BOOL m_bLayoutChanging = FALSE;
    BOOL m_bSortOnHeaderClick = FALSE;
    UINT m_trackFlags = GX_TRACK_COLWIDTH | GX_TRACK_ROWHEIGHT;
    BOOL m_bRefuseDrops = FALSE;
    BOOL m_bNumberedRowHeaders = TRUE;
    BOOL m_bNumberedColHeaders = TRUE;
    BOOL m_bEnableSelection = TRUE;
    BOOL m_bEnableUndo = TRUE;
    std::unique_ptr<CGXPrintDevice> m_printDevice;
};
