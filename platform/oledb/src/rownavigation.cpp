/*
 * Finds rows of a rowset by bookmark, by ratio or from a running fetch position, and hands them
 * out as row handles. Inside, a row is a zero-based index: IndexOf makes one from a bookmark,
 * Collect holds the rows from a start index on, and Deliver copies their handles to the caller.
 * The methods that take arrays of bookmarks judge each element by itself and sum up through
 * Partial. Of the methods here only NextRows uses the fetch position, so the others do not disturb
 * a sequential read.
 */
#include <oledb/rownavigation.h>

#include <oledb/errors.h>

#include <com/memory.h>

#include <algorithm>
#include <cstring>

namespace oledb {

namespace {

// Of three elements, one or two bad ones give DB_S_ERRORSOCCURRED and three give
// DB_E_ERRORSOCCURRED. An empty array counts as success.
HRESULT Partial(size_t bad, size_t count)
{
    return bad == 0 ? S_OK : bad < count ? DB_S_ERRORSOCCURRED : DB_E_ERRORSOCCURRED;
}

} // namespace

bool RowNavigation::IsSpecial(DBBKMARK cb, const BYTE* bookmark)
{
    return cb == 1 && bookmark && (*bookmark == DBBMK_FIRST || *bookmark == DBBMK_LAST);
}

// Gives -1 for a null bookmark, an unknown size and, in an empty rowset, for the first and last
// bookmarks; callers take any negative index as no row.
long RowNavigation::IndexOf(DBBKMARK cb, const BYTE* bookmark) const
{
    if (!bookmark)
        return -1;
    long size = static_cast<long>(RowCount());
    if (cb == 1) {
        if (*bookmark == DBBMK_FIRST)
            return size == 0 ? -1 : 0;
        if (*bookmark == DBBMK_LAST)
            return size - 1;
        return -1;
    }
    if (cb != sizeof(LONG))
        return -1;
    LONG value = 0;
    // Copied bytewise because the caller's bytes need not be aligned for a LONG.
    std::memcpy(&value, bookmark, sizeof value);
    return IndexOfBookmark(value);
}

// A negative cRows walks backwards. The walk stops at either end, so fewer rows may come back than
// were asked for: start 1 with cRows -3 yields rows 1 and 0. A start outside the rowset yields
// none.
std::vector<HROW> RowNavigation::Collect(DBROWOFFSET start, DBROWCOUNT cRows)
{
    std::vector<HROW> rows;
    DBROWOFFSET size = static_cast<DBROWOFFSET>(RowCount());
    DBROWCOUNT wanted = cRows < 0 ? -cRows : cRows;
    for (DBROWOFFSET i = start; i >= 0 && i < size && static_cast<DBROWCOUNT>(rows.size()) < wanted;
         i += cRows < 0 ? -1 : 1)
        rows.push_back(HoldRow(static_cast<size_t>(i)));
    return rows;
}

HRESULT RowNavigation::Deliver(const std::vector<HROW>& rows, DBROWCOUNT asked, DBCOUNTITEM* obtained, HROW** out)
{
    if (!rows.empty()) {
        // A null *out asks for a new array, which the caller frees with CoTaskMemFree; otherwise
        // the caller's own array must have room for the rows. When there are no rows, *out is left
        // alone.
        if (!*out) {
            *out = static_cast<HROW*>(CoTaskMemAlloc(rows.size() * sizeof(HROW)));
            if (!*out) {
                // The caller receives no handles on this path, so nobody else could let the rows
                // go.
                LetGo(rows);
                return E_OUTOFMEMORY;
            }
        }
        std::copy(rows.begin(), rows.end(), *out);
    }
    *obtained = rows.size();
    DBROWCOUNT wanted = asked < 0 ? -asked : asked;
    return static_cast<DBROWCOUNT>(rows.size()) < wanted ? DB_S_ENDOFROWSET : S_OK;
}

HRESULT RowNavigation::CompareBookmarks(DBBKMARK cb1, const BYTE* b1, DBBKMARK cb2, const BYTE* b2,
                                        DBCOMPARE* result) const
{
    if (!result || !cb1 || !cb2 || !b1 || !b2)
        return E_INVALIDARG;
    // One-byte bookmarks are compared as such, without looking up their rows: first and last are
    // unequal even in a rowset of one row, and neither is ordered against a real bookmark.
    if (cb1 == 1 || cb2 == 1) {
        if ((cb1 == 1 && !IsSpecial(1, b1)) || (cb2 == 1 && !IsSpecial(1, b2)))
            return DB_E_BADBOOKMARK;
        *result = cb1 == cb2 && *b1 == *b2 ? DBCOMPARE_EQ : DBCOMPARE_NE;
        return S_OK;
    }
    long a = IndexOf(cb1, b1), b = IndexOf(cb2, b2);
    if (a < 0 || b < 0)
        return DB_E_BADBOOKMARK;
    *result = a < b ? DBCOMPARE_LT : a > b ? DBCOMPARE_GT : DBCOMPARE_EQ;
    return S_OK;
}

HRESULT RowNavigation::RowsAt(DBBKMARK cb, const BYTE* bookmark, DBROWOFFSET offset, DBROWCOUNT cRows,
                              DBCOUNTITEM* obtained, HROW** rows)
{
    if (!obtained || !rows || !cb || !bookmark)
        return E_INVALIDARG;
    *obtained = 0;
    long index = IndexOf(cb, bookmark);
    // In an empty rowset the first and last bookmarks are valid but lead to no row, which is
    // reported as the end and not as a bad bookmark.
    if (index < 0)
        return IsSpecial(cb, bookmark) && RowCount() == 0 ? DB_S_ENDOFROWSET : DB_E_BADBOOKMARK;
    DBROWOFFSET start = index + offset;
    if (start < 0 || start >= static_cast<DBROWOFFSET>(RowCount()))
        return DB_S_ENDOFROWSET;
    return Deliver(Collect(start, cRows), cRows, obtained, rows);
}

HRESULT RowNavigation::RowsByBookmark(DBCOUNTITEM cRows, const DBBKMARK sizes[], const BYTE* bookmarks[], HROW rows[],
                                      DBROWSTATUS statuses[])
{
    if (cRows && (!sizes || !bookmarks || !rows))
        return E_INVALIDARG;
    size_t bad = 0;
    for (DBCOUNTITEM i = 0; i < cRows; ++i) {
        // The first and last bookmarks are refused here by their size.
        long index = sizes[i] == sizeof(LONG) ? IndexOf(sizeof(LONG), bookmarks[i]) : -1;
        rows[i] = index < 0 ? DB_NULL_HROW : HoldRow(static_cast<size_t>(index));
        if (statuses)
            statuses[i] = index < 0 ? DBROWSTATUS_E_INVALID : DBROWSTATUS_S_OK;
        bad += index < 0;
    }
    return Partial(bad, cRows);
}

HRESULT RowNavigation::HashBookmarks(DBBKMARK count, const DBBKMARK sizes[], const BYTE* bookmarks[],
                                     DBHASHVALUE hashes[], DBROWSTATUS statuses[]) const
{
    if (count && (!sizes || !bookmarks || !hashes))
        return E_INVALIDARG;
    size_t bad = 0;
    for (DBBKMARK i = 0; i < count; ++i) {
        bool ok = sizes[i] == sizeof(LONG) && bookmarks[i];
        LONG value = 0;
        if (ok)
            std::memcpy(&value, bookmarks[i], sizeof value);
        // The bookmark's value is its own hash, so equal bookmarks hash alike; a bad one gets 0
        // and is told apart by its status.
        hashes[i] = static_cast<DBHASHVALUE>(value);
        if (statuses)
            statuses[i] = ok ? DBROWSTATUS_S_OK : DBROWSTATUS_E_INVALID;
        bad += !ok;
    }
    return Partial(bad, count);
}

HRESULT RowNavigation::ExactPosition(DBBKMARK cb, const BYTE* bookmark, DBCOUNTITEM* position, DBCOUNTITEM* count) const
{
    if (count)
        *count = RowCount();
    if (!position)
        return S_OK;
    *position = 0;
    if (cb == 0)
        return S_OK;
    if (!bookmark)
        return E_INVALIDARG;
    // Positions count from 1, which leaves 0 to mean no row.
    long index = IndexOf(cb, bookmark);
    if (index < 0)
        return IsSpecial(cb, bookmark) && RowCount() == 0 ? S_OK : DB_E_BADBOOKMARK;
    *position = static_cast<DBCOUNTITEM>(index) + 1;
    return S_OK;
}

HRESULT RowNavigation::RowsAtRatio(DBCOUNTITEM numerator, DBCOUNTITEM denominator, DBROWCOUNT cRows,
                                   DBCOUNTITEM* obtained, HROW** rows)
{
    if (!obtained || !rows)
        return E_INVALIDARG;
    *obtained = 0;
    if (denominator == 0 || numerator > denominator)
        return DB_E_BADRATIO;
    DBROWOFFSET size = static_cast<DBROWOFFSET>(RowCount());
    // Rounds to the nearest row: 1/2 of 3 rows is (1 * 3 + 1) / 2 = 2. A ratio of 1 gives the
    // index past the last row, where a forward fetch finds the end and a backward one is moved to
    // the last row.
    DBROWOFFSET start = static_cast<DBROWOFFSET>((numerator * RowCount() + denominator / 2) / denominator);
    if (cRows < 0)
        start = std::min(start, size - 1);
    return Deliver(Collect(start, cRows), cRows, obtained, rows);
}

HRESULT RowNavigation::NextRows(DBROWOFFSET offset, DBROWCOUNT cRows, DBCOUNTITEM* obtained, HROW** rows)
{
    if (!obtained || !rows)
        return E_INVALIDARG;
    *obtained = 0;
    if (cRows == 0)
        return S_OK;
    DBROWOFFSET size = static_cast<DBROWOFFSET>(RowCount());
    // The fetch position lies between rows, from 0 before the first to size after the last. Until
    // the first fetch, a negative offset or count starts from the end.
    DBROWOFFSET base = fetchAtStart_ ? (offset < 0 || cRows < 0 ? size : 0) : static_cast<DBROWOFFSET>(fetchPosition_);
    DBROWOFFSET p = base + offset;
    if (p < 0 || p > size)
        return DB_E_BADSTARTPOSITION;
    // A backward fetch begins with the row before p. With 3 rows and a first fetch of cRows -2, p
    // is 3, rows 2 and 1 are taken and the position becomes 1, so a forward fetch would then start
    // with row 1 again.
    std::vector<HROW> fetched = Collect(cRows > 0 ? p : p - 1, cRows);
    fetchPosition_ = cRows > 0 ? static_cast<size_t>(p) + fetched.size() : static_cast<size_t>(p) - fetched.size();
    fetchAtStart_ = false;
    return Deliver(fetched, cRows, obtained, rows);
}

} // namespace oledb
