// What IRowsetLocate and IRowsetScroll answer over an ordered list of rows
// whose bookmarks are 4 bytes: bookmarks compared and hashed, rows at a
// bookmark, by bookmarks or at a ratio, and positions. The owner says how
// many rows the list holds, where a bookmark stands in it and how a row is
// held and let go.
#pragma once

#include <oledb/oledb_export.h>
#include <oledb/types.h>

#include <vector>

namespace oledb {

class OLEDB_API RowNavigation {
public:
    virtual ~RowNavigation() = default;

    HRESULT CompareBookmarks(DBBKMARK cb1, const BYTE* b1, DBBKMARK cb2, const BYTE* b2, DBCOMPARE* result) const;
    HRESULT RowsAt(DBBKMARK cb, const BYTE* bookmark, DBROWOFFSET offset, DBROWCOUNT cRows, DBCOUNTITEM* obtained,
                   HROW** rows);
    HRESULT RowsByBookmark(DBCOUNTITEM cRows, const DBBKMARK sizes[], const BYTE* bookmarks[], HROW rows[],
                           DBROWSTATUS statuses[]);
    HRESULT HashBookmarks(DBBKMARK count, const DBBKMARK sizes[], const BYTE* bookmarks[], DBHASHVALUE hashes[],
                          DBROWSTATUS statuses[]) const;
    HRESULT ExactPosition(DBBKMARK cb, const BYTE* bookmark, DBCOUNTITEM* position, DBCOUNTITEM* count) const;
    HRESULT RowsAtRatio(DBCOUNTITEM numerator, DBCOUNTITEM denominator, DBROWCOUNT cRows, DBCOUNTITEM* obtained,
                        HROW** rows);
    // IRowset::GetNextRows from the fetch position; from the start, a
    // backward fetch or a negative offset counts from the end.
    HRESULT NextRows(DBROWOFFSET offset, DBROWCOUNT cRows, DBCOUNTITEM* obtained, HROW** rows);
    // IRowset::RestartPosition.
    void Restart()
    {
        fetchAtStart_ = true;
        fetchPosition_ = 0;
    }

    // The rows from index start, |cRows| of them, backwards when cRows < 0,
    // each held.
    std::vector<HROW> Collect(DBROWOFFSET start, DBROWCOUNT cRows);
    // Hands out held rows in the caller's array or a new one in task memory
    // (letting them go on failure); DB_S_ENDOFROWSET when fewer than asked.
    HRESULT Deliver(const std::vector<HROW>& rows, DBROWCOUNT asked, DBCOUNTITEM* obtained, HROW** out);
    // Where a bookmark stands, DBBMK_FIRST and DBBMK_LAST included; -1 for none.
    long IndexOf(DBBKMARK cb, const BYTE* bookmark) const;
    static bool IsSpecial(DBBKMARK cb, const BYTE* bookmark);

protected:
    virtual size_t RowCount() const = 0;
    virtual long IndexOfBookmark(LONG bookmark) const = 0;
    virtual HROW HoldRow(size_t index) = 0;
    virtual void LetGo(const std::vector<HROW>& rows) = 0;

    // The fetch position: before the row of that index, unless no fetch
    // was made since the start.
    bool fetchAtStart_ = true;
    size_t fetchPosition_ = 0;
};

} // namespace oledb
