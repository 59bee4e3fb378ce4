// A desk of grid views at work: firms, their trading accounts and the
// trades in the MDI frames of one application over the test host. The
// accounts follow the firm chosen in the firms' view through their link
// and keep their own filter besides, which their title tells; an account
// and a trade the host reports arrive in their views and flash, the trade's
// time in the user's pictures; the desk is shot as the user sees it.
#include "grid_views.h"

#include <gtest/gtest.h>
#include <matrel/filter.h>
#include <matrel/flashrow.h>
#include <matrel/oledbparam.h>
#include <sstream>
#include <string>
#include <testhost/demo.h>
#include <vector>

namespace {

using matrel_test::CTableView;
using vogtesting::gui::ProcessUntil;
using Names = std::vector<std::string>;

// Accounts beside the demo's: one of the first bank's in another group,
// one of the second brokerage's; and one trade.
constexpr const char* kExtraRows =
    "VogTrdAccRep trdAccId=BANK1-03 firmId=BANK1 trdAccStatus=active closeOutStatus=none trdAccGrpId=G3 type=0\n"
    "VogTrdAccRep trdAccId=BROKER2-02 firmId=BROKER2 trdAccStatus=active closeOutStatus=none trdAccGrpId=G2 "
    "type=0\n"
    "VogTradeRep tradeId.tradeNo=T1 tradeId.speedIndex=1 statics.time.date=20260101 statics.time.time=100000 "
    "statics.buyTraderId=TRADER1 statics.sellTraderId=TRADER2 statics.buyFirmId=BANK1 statics.sellFirmId=BROKER2 "
    "statics.buyTrdAccId=BANK1-01 statics.sellTrdAccId=BROKER2-01 statics.secBoardId.secCode=ACME "
    "statics.secBoardId.boardId=MAIN statics.instrId=SHARE statics.price=100.00 statics.quantity=10 "
    "statics.value=1000.00 dynamics.status=1\n";

class ViewDesk : public matrel_test::GridViews {
protected:
    // The values of the named column, top to bottom.
    static Names Shown(COLEMatrel& grid, const char* column)
    {
        Names values;
        const int col = grid.FindColumnByName(column, -1);
        if (col < 0)
            return values;
        for (ROWCOL row = 1; row <= grid.GetRowCount(); ++row)
            values.emplace_back(grid.GetValue(row, static_cast<ROWCOL>(col)).GetString());
        return values;
    }
    static ROWCOL RowOf(COLEMatrel& grid, const char* column, const std::string& value)
    {
        const Names values = Shown(grid, column);
        for (size_t i = 0; i < values.size(); ++i)
            if (values[i] == value)
                return static_cast<ROWCOL>(i + 1);
        return GX_INVALID;
    }
    static bool Flashing(CTableView& view, ROWCOL row)
    {
        ATL::CBookmark<0> bookmark;
        if (row == GX_INVALID)
            return false;
        view.GetOLEDBParam()->GetBookmarkFromRecord(view.GetRecordFromRow(row), bookmark);
        return view.FlashRows().Find(bookmark) != nullptr;
    }
    static std::string Title(CTableView& view) { return view.GetDocument()->GetTitle().GetString(); }
    static void Place(CTableView& view, const CRect& rect)
    {
        view.GetParentFrame()->MoveWindow(rect);
        ProcessUntil([&] { return view.GetDirtyRegion().IsEmpty(); });
    }
    void Report(const std::string& row)
    {
        std::istringstream in(row);
        testhost::LoadExchangeText(protocol_, in, "the host's report");
    }
};

TEST_F(ViewDesk, LinkedFilteredViewsFollowTheHostAndFlashWhatArrives)
{
    CTableView* firms = OpenView("VogFirmRep", "Firms", kExtraRows);
    CTableView* accounts = OpenView("VogTrdAccRep", "Accounts");
    CTableView* trades = OpenView("VogTradeRep", "Trades");
    ASSERT_NE(firms, nullptr);
    ASSERT_NE(accounts, nullptr);
    ASSERT_NE(trades, nullptr);
    Place(*firms, CRect(0, 0, 520, 260));
    Place(*accounts, CRect(520, 0, 1080, 260));
    Place(*trades, CRect(0, 260, 1080, 600));
    ASSERT_EQ(Shown(*trades, "tradeId.tradeNo"), (Names{"T1"})) << "the trade of the exchange's data";

    // The accounts' own filter: trading accounts of groups from G2 on.
    CFilterArray filter;
    CFilterEntry group(accounts->FindFieldByName("trdAccGrpId"), DBCOMPAREOPS_GE, "G2", 0);
    filter.And(group);
    ASSERT_TRUE(accounts->ApplyFilter(filter));
    EXPECT_EQ(Shown(*accounts, "trdAccId"), (Names{"BANK1-03", "BROKER2-01", "BROKER2-02"}));

    // The firms' view narrows the accounts to its current firm.
    ASSERT_TRUE(firms->AddLinkTarget("Accounts"));
    firms->SetCurrentCell(RowOf(*firms, "firmId", "BROKER2"), 1);
    firms->NotifyTargets();
    EXPECT_EQ(Shown(*accounts, "trdAccId"), (Names{"BROKER2-01", "BROKER2-02"}));
    EXPECT_EQ(Title(*accounts), "Accounts:  (Link To: Firms): (Filtered)");

    // The host reports a new account of the firm and a trade: both arrive
    // and flash; an account of another firm stays out of the linked view.
    Report("VogTrdAccRep trdAccId=BROKER2-03 firmId=BROKER2 trdAccStatus=active closeOutStatus=none "
           "trdAccGrpId=G4 type=0\n"
           "VogTrdAccRep trdAccId=BANK1-04 firmId=BANK1 trdAccStatus=active closeOutStatus=none trdAccGrpId=G4 "
           "type=0\n"
           "VogTradeRep tradeId.tradeNo=T2 tradeId.speedIndex=2 statics.time.date=20260101 statics.time.time=100500 "
           "statics.buyTraderId=TRADER2 statics.sellTraderId=TRADER1 statics.buyFirmId=BROKER2 "
           "statics.sellFirmId=BANK1 statics.buyTrdAccId=BROKER2-03 statics.sellTrdAccId=BANK1-02 "
           "statics.secBoardId.secCode=ACME statics.secBoardId.boardId=MAIN statics.instrId=SHARE "
           "statics.price=101.50 statics.quantity=20 statics.value=2030.00 dynamics.status=1\n");
    ASSERT_TRUE(ProcessUntil([&] {
        return Flashing(*accounts, RowOf(*accounts, "trdAccId", "BROKER2-03")) &&
            Flashing(*trades, RowOf(*trades, "tradeId.tradeNo", "T2"));
    }));
    EXPECT_EQ(Shown(*accounts, "trdAccId"), (Names{"BROKER2-01", "BROKER2-02", "BROKER2-03"}));
    EXPECT_EQ(Shown(*trades, "tradeId.tradeNo"), (Names{"T1", "T2"}));
    EXPECT_FALSE(Flashing(*trades, RowOf(*trades, "tradeId.tradeNo", "T1")));
    // The trade's time in the user's date and time pictures.
    const int time = trades->FindColumnByName("statics.time", -1);
    ASSERT_GT(time, 0);
    EXPECT_EQ(trades->GetDisplayText(2, static_cast<ROWCOL>(time)), "1/1/2026 10:05:00 AM");
    ASSERT_TRUE(ProcessUntil([&] {
        return firms->GetDirtyRegion().IsEmpty() && accounts->GetDirtyRegion().IsEmpty() &&
            trades->GetDirtyRegion().IsEmpty();
    }));
    vogtesting::gui::WriteScreenshot(*AfxGetMainWnd(), "matrel_view_desk");
}

} // namespace
