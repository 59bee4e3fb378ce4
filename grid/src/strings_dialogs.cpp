/*
 * Pairs the English and Hungarian texts of the alert, chooser and colour dialogs and hands them
 * out as one table. The filter colour caption has one %s in each language but at different places,
 * so it must be formatted whole and not joined from pieces.
 */
#include "strings.h"

#include <iterator>
#include <matrel/alertdlg.h>
#include <matrel/choosers.h>
#include <matrel/colordlgs.h>
#include <matrel/displaydlgs.h>

namespace matrel::detail {

namespace {

// The texts of the library's dialogs.
const LibraryString kStrings[] = {
    {IDS_CHOOSER_VISIBLE, "Visible:", "Látható:"},
    {IDS_FILTERCOLOR_CAPTION, "Filter %s Color", "Színek %s"},
    {IDS_ALERT_TITLE, "(Alert)", "(Riasztás)"},
    {IDS_ALERT_DELETE, "Alert will be deleted. Do you want to proceed ?", "A riasztás törlődik. Folytatja?"},
    {IDS_ALERT_CREATE, "Alert Create", "Riasztás létrehozása"},
    {IDS_ALERT_MODIFY, "Alert Modify", "Riasztás módosítása"},
    {IDS_ALERT_EMPTY, "Alert message cannot be empty", "A riasztás szövege nem lehet üres"},
    {IDS_COLORS_REOPEN, "Color changes require reopening of existing windows",
     "A színek változása a már nyitott ablakokban azok újranyitása után látszik"},
};

} // namespace

// The header's extern declaration gives this const external linkage; without it the table would be
// local to this file.
const StringTable kDialogStrings{kStrings, std::size(kStrings)};

} // namespace matrel::detail
