// The fetch, positioning and bookmark logic that every rowset of the
// provider shares, over any row source: row handles are the source's row
// indexes (never counted), positions are 0-based places in the source.
#pragma once

#include "tables.h"

#include <com/memory.h>
#include <oledb/oledb.h>

#include <cstring>
#include <functional>

namespace vogprovider {

// Up to |cRows| rows from position + offset (forward) or before it
// (backward); position moves past what was fetched.
HRESULT FetchRows(const CRowSource& source, long& position, DBROWOFFSET offset, DBROWCOUNT cRows,
                  DBCOUNTITEM* pcRowsObtained, HROW** prghRows);

// The position a bookmark names in source: a 4-byte bookmark through
// bookmarkToRow, or DBBMK_FIRST / DBBMK_LAST; false for anything else.
template <class BookmarkToRow>
bool BookmarkPosition(const CRowSource& source, DBBKMARK cb, const BYTE* bookmark, BookmarkToRow bookmarkToRow,
                      long& position)
{
    if (!bookmark)
        return false;
    if (cb == 1) {
        if (*bookmark == DBBMK_FIRST)
            position = 0;
        else if (*bookmark == DBBMK_LAST)
            position = static_cast<long>(source.GetRowCount()) - 1;
        else
            return false;
        return true;
    }
    if (cb != 4)
        return false;
    ULONG value = 0;
    std::memcpy(&value, bookmark, 4);
    const ULONG row = bookmarkToRow(value);
    position = row ? source.GetPosition(row) : -1;
    return position >= 0;
}

// What a 4-byte bookmark names: a row index of the source, 0 for none.
using BookmarkToRow = std::function<ULONG(ULONG)>;

// The locate and scroll operations over a source, shared by every rowset.
HRESULT CompareBookmarks(const CRowSource& source, const BookmarkToRow& toRow, DBBKMARK cb1, const BYTE* b1,
                         DBBKMARK cb2, const BYTE* b2, DBCOMPARE* comparison);
HRESULT RowsAt(const CRowSource& source, const BookmarkToRow& toRow, DBBKMARK cb, const BYTE* bookmark,
               DBROWOFFSET offset, DBROWCOUNT cRows, DBCOUNTITEM* pcRowsObtained, HROW** prghRows);
HRESULT RowsByBookmark(const BookmarkToRow& toRow, DBCOUNTITEM cRows, const DBBKMARK rgcb[], const BYTE* rgp[],
                       HROW rghRows[], DBROWSTATUS rgRowStatus[]);
// The hash of a bookmark is the row handle it names.
HRESULT HashBookmarks(const BookmarkToRow& toRow, DBBKMARK cBookmarks, const DBBKMARK rgcb[], const BYTE* rgp[],
                      DBHASHVALUE rgHashedValues[], DBROWSTATUS rgBookmarkStatus[]);
HRESULT ApproximatePosition(const CRowSource& source, const BookmarkToRow& toRow, DBBKMARK cb, const BYTE* bookmark,
                            DBCOUNTITEM* pulPosition, DBCOUNTITEM* pcRows);
HRESULT RowsAtRatio(const CRowSource& source, DBCOUNTITEM numerator, DBCOUNTITEM denominator, DBROWCOUNT cRows,
                    DBCOUNTITEM* pcRowsObtained, HROW** prghRows);

// Per-handle results of AddRefRows and ReleaseRows: nothing is counted.
HRESULT CountNothing(DBCOUNTITEM cRows, const HROW rghRows[], DBREFCOUNT rgRefCounts[], DBROWSTATUS rgRowStatus[]);

// Windows' MulDiv: a * b / c rounded to the nearest, halves away from zero.
long MulDivRounded(long a, long b, long c);

} // namespace vogprovider
