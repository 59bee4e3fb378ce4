/*
 * Turns fetch positions, bookmarks and ratios into arrays of row handles read from a CRowSource.
 * Bookmark and ratio fetches first work out a start position and then pass through FetchRows,
 * which does the bounds checks, the allocation and the end-of-rowset result. Nothing here keeps
 * state: the position belongs to the caller, and handle 0 stands for no row throughout.
 */
#include "rowsetfetch.h"

#include <vector>

namespace vogprovider {

// The position is a gap between rows: forward reads the row at it, backward the row before it.
// With 5 rows and position 2, cRows = -2 returns rows 1 and 0 and leaves position 0, so a forward
// fetch then starts with row 0 again.
HRESULT FetchRows(const CRowSource& source, long& position, DBROWOFFSET offset, DBROWCOUNT cRows,
                  DBCOUNTITEM* pcRowsObtained, HROW** prghRows)
{
    if (pcRowsObtained)
        *pcRowsObtained = 0;
    if (cRows == 0)
        return S_OK;
    if (!pcRowsObtained || !prghRows)
        return E_INVALIDARG;
    const long count = static_cast<long>(source.GetRowCount());
    // Position -1 means not started, where a negative offset counts from the end: -2 over 10 rows
    // starts at 8.
    long start = position != -1 ? position + static_cast<long>(offset)
                                : (offset >= 0 ? static_cast<long>(offset) : count + static_cast<long>(offset));
    if (start < 0) {
        position = -1;
        return DB_S_ENDOFROWSET;
    }
    // A start equal to count is let through, because a backward fetch from there reads the last
    // row.
    if (start > count) {
        position = count;
        return DB_S_ENDOFROWSET;
    }
    std::vector<HROW> rows;
    const size_t wanted = static_cast<size_t>(cRows > 0 ? cRows : -cRows);
    long last = start;
    if (cRows > 0) {
        for (long p = start; p < count && rows.size() < wanted; ++p)
            rows.push_back(source.GetRowIndex(static_cast<size_t>(last = p)));
    } else {
        for (long p = start - 1; p >= 0 && rows.size() < wanted; --p)
            rows.push_back(source.GetRowIndex(static_cast<size_t>(last = p)));
    }
    if (!rows.empty()) {
        // An array supplied by the caller is filled as it is; only a null one is allocated, and
        // the caller then frees it with CoTaskMemFree. A failed allocation leaves position
        // unmoved.
        if (!*prghRows) {
            *prghRows = static_cast<HROW*>(CoTaskMemAlloc(rows.size() * sizeof(HROW)));
            if (!*prghRows)
                return E_OUTOFMEMORY;
        }
        std::copy(rows.begin(), rows.end(), *prghRows);
        position = cRows > 0 ? last + 1 : last;
    } else {
        position = start;
    }
    *pcRowsObtained = rows.size();
    return rows.size() == wanted ? S_OK : DB_S_ENDOFROWSET;
}

HRESULT CompareBookmarks(const CRowSource& source, const BookmarkToRow& toRow, DBBKMARK cb1, const BYTE* b1,
                         DBBKMARK cb2, const BYTE* b2, DBCOMPARE* comparison)
{
    if (!cb1 || !cb2 || !b1 || !b2 || !comparison)
        return E_INVALIDARG;
    // One-byte bookmarks are OLE DB's standard ones, which name no particular row, so they compare
    // only as equal or not equal, without a lookup.
    if (cb1 == 1 || cb2 == 1) {
        *comparison = cb1 == 1 && cb2 == 1 && *b1 == *b2 ? DBCOMPARE_EQ : DBCOMPARE_NE;
        return S_OK;
    }
    long a = -1, b = -1;
    if (!BookmarkPosition(source, cb1, b1, toRow, a) || !BookmarkPosition(source, cb2, b2, toRow, b))
        return DB_E_BADBOOKMARK;
    *comparison = a < b ? DBCOMPARE_LT : a == b ? DBCOMPARE_EQ : DBCOMPARE_GT;
    return S_OK;
}

HRESULT RowsAt(const CRowSource& source, const BookmarkToRow& toRow, DBBKMARK cb, const BYTE* bookmark,
               DBROWOFFSET offset, DBROWCOUNT cRows, DBCOUNTITEM* pcRowsObtained, HROW** prghRows)
{
    if (pcRowsObtained)
        *pcRowsObtained = 0;
    if (cRows == 0)
        return S_OK;
    // A local position, so a fetch by bookmark doesn't move the chapter's own fetch position.
    long position = -1;
    if (!BookmarkPosition(source, cb, bookmark, toRow, position))
        return DB_E_BADBOOKMARK;
    // Backward, the bookmarked row comes first.
    if (cRows < 0)
        ++position;
    return FetchRows(source, position, offset, cRows, pcRowsObtained, prghRows);
}

HRESULT RowsByBookmark(const BookmarkToRow& toRow, DBCOUNTITEM cRows, const DBBKMARK rgcb[], const BYTE* rgp[],
                       HROW rghRows[], DBROWSTATUS rgRowStatus[])
{
    if (cRows == 0)
        return S_OK;
    if (!rgcb || !rgp || !rghRows)
        return E_INVALIDARG;
    DBCOUNTITEM good = 0;
    // A bad bookmark doesn't stop the loop: its slot gets handle 0, and the result tells whether
    // all, some or none were found.
    for (DBCOUNTITEM i = 0; i < cRows; ++i) {
        ULONG row = 0;
        if (rgcb[i] == 4 && rgp[i]) {
            ULONG bookmark = 0;
            std::memcpy(&bookmark, rgp[i], 4);
            row = toRow(bookmark);
        }
        rghRows[i] = row;
        good += row != 0;
        if (rgRowStatus)
            rgRowStatus[i] = row ? DBROWSTATUS_S_OK : DBROWSTATUS_E_INVALID;
    }
    if (good == cRows)
        return S_OK;
    return good ? DB_S_ERRORSOCCURRED : DB_E_ERRORSOCCURRED;
}

HRESULT HashBookmarks(const BookmarkToRow& toRow, DBBKMARK cBookmarks, const DBBKMARK rgcb[], const BYTE* rgp[],
                      DBHASHVALUE rgHashedValues[], DBROWSTATUS rgBookmarkStatus[])
{
    if (cBookmarks == 0)
        return S_OK;
    if (!rgHashedValues)
        return E_INVALIDARG;
    // The row handle serves as the hash, so bookmarks of the same row hash alike. The handles
    // start as 0, which is also the hash of a bookmark that fails.
    std::vector<HROW> rows(cBookmarks);
    HRESULT hr = RowsByBookmark(toRow, cBookmarks, rgcb, rgp, rows.data(), rgBookmarkStatus);
    for (DBBKMARK i = 0; i < cBookmarks; ++i)
        rgHashedValues[i] = static_cast<DBHASHVALUE>(rows[i]);
    return hr;
}

HRESULT ApproximatePosition(const CRowSource& source, const BookmarkToRow& toRow, DBBKMARK cb, const BYTE* bookmark,
                            DBCOUNTITEM* pulPosition, DBCOUNTITEM* pcRows)
{
    const DBCOUNTITEM count = source.GetRowCount();
    // Without a bookmark only the row count is returned; pulPosition stays untouched.
    if (cb == 0) {
        if (pcRows)
            *pcRows = count;
        return S_OK;
    }
    if (!bookmark)
        return E_INVALIDARG;
    long position = -1;
    // An empty source skips the lookup and reports position 0. Otherwise positions are one-based,
    // so the first row gives 1.
    if (count != 0 && !BookmarkPosition(source, cb, bookmark, toRow, position))
        return DB_E_BADBOOKMARK;
    if (pcRows)
        *pcRows = count;
    if (pulPosition)
        *pulPosition = count == 0 ? 0 : static_cast<DBCOUNTITEM>(position + 1);
    return S_OK;
}

HRESULT RowsAtRatio(const CRowSource& source, DBCOUNTITEM numerator, DBCOUNTITEM denominator, DBROWCOUNT cRows,
                    DBCOUNTITEM* pcRowsObtained, HROW** prghRows)
{
    if (pcRowsObtained)
        *pcRowsObtained = 0;
    if (cRows == 0)
        return S_OK;
    if (denominator == 0 || numerator > denominator)
        return DB_E_BADRATIO;
    // For 10 rows and a ratio of 1/4 this is (10 + 2) / 4 = 3. A ratio of 1 gives the row count,
    // from which only a backward fetch finds rows.
    long position = MulDivRounded(static_cast<long>(source.GetRowCount()), static_cast<long>(numerator),
                                  static_cast<long>(denominator));
    return FetchRows(source, position, 0, cRows, pcRowsObtained, prghRows);
}

// No reference count is kept per row: every nonzero handle is reported with count 1, and a zero
// handle as invalid.
HRESULT CountNothing(DBCOUNTITEM cRows, const HROW rghRows[], DBREFCOUNT rgRefCounts[], DBROWSTATUS rgRowStatus[])
{
    if (cRows && !rghRows)
        return E_INVALIDARG;
    DBCOUNTITEM good = 0;
    for (DBCOUNTITEM i = 0; i < cRows; ++i) {
        const bool ok = rghRows[i] != 0;
        good += ok;
        if (rgRefCounts)
            rgRefCounts[i] = ok ? 1 : 0;
        if (rgRowStatus)
            rgRowStatus[i] = ok ? DBROWSTATUS_S_OK : DBROWSTATUS_E_INVALID;
    }
    if (good == cRows)
        return S_OK;
    return good ? DB_S_ERRORSOCCURRED : DB_E_ERRORSOCCURRED;
}

long MulDivRounded(long a, long b, long c)
{
    // The product is widened first so that it can't overflow a 32-bit long. Half the divisor is
    // added away from zero, since division truncates: with c = 2, 5 gives 3 and -5 gives -3.
    const long long product = static_cast<long long>(a) * b;
    const long long half = (c < 0 ? -c : c) / 2;
    return static_cast<long>(product >= 0 ? (product + half) / c : (product - half) / c);
}

} // namespace vogprovider
