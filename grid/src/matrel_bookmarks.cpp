// Grid rows and the rowset's bookmarks and row handles.
#include <matrel/matrel.h>

#include <gridkit/model/gxdefs.h>
#include <matrel/oledbparam.h>

namespace {

ROWCOL RowOfRecord(COLEMatrel& grid, long record) { return record < 0 ? GX_INVALID : grid.GetRowFromRecord(record); }

} // namespace

ROWCOL COLEMatrel::GetRowFromHROW(HROW row)
{
    COLEDBParam* param = GetOLEDBParam();
    return param ? RowOfRecord(*this, param->GetRecordFromHROW(row)) : GX_INVALID;
}

ROWCOL COLEMatrel::GetRowFromBookmark(const ATL::CBookmark<0>& bookmark)
{
    COLEDBParam* param = GetOLEDBParam();
    return param ? RowOfRecord(*this, param->GetRecordFromBookmark(bookmark)) : GX_INVALID;
}

void COLEMatrel::GetBookmarkFromRow(ROWCOL row, ATL::CBookmark<0>& bookmark)
{
    if (COLEDBParam* param = GetOLEDBParam())
        param->GetBookmarkFromRecord(GetRecordFromRow(row), bookmark);
}
