// The parameter object of a browse grid: how far the records are known,
// how the grid counts them in steps, and which record and data column a
// display row and column show once rows or columns were moved.
#pragma once

#include <gridkit/model/param.h>
#include <mfc/collections.h>

class GRIDKIT_API CGXBrowseParam : public CGXGridParam {
    DECLARE_SERIAL(CGXBrowseParam)
public:
    CGXBrowseParam() = default;

    // The highest record known to exist (-1: none known yet) and whether
    // the end was seen, so that the count is exact.
    LONG m_nRecordLastSeen = -1;
    BOOL m_bEOFSeen = FALSE;
    // Records asked for are rounded up to a multiple of this.
    LONG m_nRecordStep = 10;
    // A move over more records than this shows the wait cursor.
    LONG m_nWaitCursorThreshold = 100;

    // Display column -> data column where columns were moved (empty: every
    // column shows its own), and display row -> row of the record order
    // where rows were moved or sorted in the display.
    CDWordArray m_awColIndex;
    CGXSparseArray<ROWCOL> m_rowIndex;

    // Forgets how far the records are known.
    virtual void ResetRecordCount();
    // Drops the moves of display rows and columns.
    virtual void ResetIndexes();

protected:
    void StoreMore(CArchive& ar) override;
    std::function<void()> LoadMore(CArchive& ar) override;
};
