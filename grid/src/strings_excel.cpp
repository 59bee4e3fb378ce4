/*
 * Supplies the link and unlink captions and the failure messages of the spreadsheet link in both
 * languages, as one table.
 */
#include "strings.h"

#include <iterator>
#include <matrel/resource.h>

namespace matrel::detail {

namespace {

// The texts of the spreadsheet link.
const LibraryString kStrings[] = {
    {IDS_EXCEL_LINK, "Link E&xcel", "Excelhez kapcsolódás"},
    {IDS_EXCEL_UNLINK, "Unlink E&xcel", "Excelhez kapcsolódás bontása"},
    {IDS_EXCEL_CANNOT_CREATE, "Cannot create Excel Link", "Nem lehet Excel kapcsolatot létrehozni."},
    {IDS_EXCEL_LINK_FAILED, "OLE Link failed.", "OLE kapcsolat sikertelen."},
    {IDS_EXCEL_COLUMNS_MOVED, "Moving columns is not supported within the Excel Link. The link has been terminated.",
     "Az Excel kapcsolatban az oszlopok mozgatása nem lehetséges. A kapcsolat megszűnt."},
};

} // namespace

// Address and count are constants, so the table is ready before any dynamic initialiser runs,
// whichever file comes first.
const StringTable kExcelStrings{kStrings, std::size(kStrings)};

} // namespace matrel::detail
