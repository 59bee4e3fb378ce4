// Grid rows and the rowset's bookmarks and row handles.
#include <matrel/matrel.h>

#include <functional>
#include <gridkit/model/gxdefs.h>
#include <matrel/oledbparam.h>
#include <mfc/oledisp.h>
#include <oledb/errors.h>

namespace {

// The row of the record that lookup finds; none when the rows shown carry
// no such row, as when the filter hides it: the provider then refuses the
// bookmark, or the search steps past an end or turns back.
ROWCOL RowOf(COLEMatrel& grid, const std::function<long()>& lookup)
{
    long record = -1;
    try {
        record = lookup();
    } catch (COleDispatchException* e) {
        const SCODE code = e->m_scError;
        if (code != DB_E_BADBOOKMARK && code != DB_E_BADSTARTPOSITION && code != E_FAIL)
            throw;
        e->Delete();
    }
    return record < 0 ? GX_INVALID : grid.GetRowFromRecord(record);
}

} // namespace

ROWCOL COLEMatrel::GetRowFromHROW(HROW row)
{
    COLEDBParam* param = GetOLEDBParam();
    return param ? RowOf(*this, [&] { return param->GetRecordFromHROW(row); }) : GX_INVALID;
}

ROWCOL COLEMatrel::GetRowFromBookmark(const ATL::CBookmark<0>& bookmark)
{
    COLEDBParam* param = GetOLEDBParam();
    return param ? RowOf(*this, [&] { return param->GetRecordFromBookmark(bookmark); }) : GX_INVALID;
}

void COLEMatrel::GetBookmarkFromRow(ROWCOL row, ATL::CBookmark<0>& bookmark)
{
    if (COLEDBParam* param = GetOLEDBParam())
        param->GetBookmarkFromRecord(GetRecordFromRow(row), bookmark);
}
