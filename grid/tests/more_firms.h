// Firms beside the demo exchange's three (BANK1, BROKER2, ISSUER1, all of
// type 0) for the tests that sort, filter and keep layouts: both firm
// types, and clearing codes in another order than the firm ids.
#pragma once

#include <matrel/matrel.h>

namespace matrel_test {

inline constexpr const char* kMoreFirms =
    "VogFirmRep firmId=ZETA statics.firmName=\"Zeta Capital\" statics.firmType=1 statics.firmClass=0 "
    "statics.clearingCode=AA9 dynamics.firmStatus=active dynamics.closeOutStatus=2\n"
    "VogFirmRep firmId=ALPHA statics.firmName=\"Alpha Partners\" statics.firmType=1 statics.firmClass=0 "
    "statics.clearingCode=ZZ1 dynamics.firmStatus=active dynamics.closeOutStatus=2\n"
    "VogFirmRep firmId=MIDDLE statics.firmName=\"Middle Markets\" statics.firmType=0 statics.firmClass=0 "
    "statics.clearingCode=MM5 dynamics.firmStatus=active dynamics.closeOutStatus=2\n";

// Shows the firms of type 1, sorted by type descending; with link the
// condition is a filter link's.
inline BOOL ShowTypeOneByType(COLEMatrel& grid, int link = 0)
{
    const short type = grid.FindFieldByName("statics.firmType");
    CSortArray sort;
    CSortEntry byType(type, 1);
    sort.Add(byType);
    CFilterArray filter;
    CFilterEntry typeOne(type, 2, "1", link);
    filter.And(typeOne);
    return grid.ApplyFilter(filter, sort);
}

} // namespace matrel_test
