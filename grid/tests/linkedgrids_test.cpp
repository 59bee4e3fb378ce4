// Grids of the real provider linked master to detail through their Filter
// Link command and its dialog: moving the source's current row narrows the target, through
// the provider's view, to the rows whose column of the key's short name
// holds the row's key value (a second column of that name as an
// alternative); the speed index of an order's identifier never takes part; a grid that is no longer a target drops the
// link conditions but keeps its own; a source without rows sends "0" for its keys.
#include "linked_grids.h"

#include <gtest/gtest.h>
#include <matrel/filterlinkdlg.h>
#include <matrel/oledbparam.h>

namespace {

using matrel_test::ClickItem;
using matrel_test::ListItems;
using matrel_test::ShownValues;
using vogtesting::gui::Click;
using vogtesting::gui::Control;
using Names = std::vector<std::string>;

// Orders whose identifiers carry a speed index, and transfers of them whose
// speed index differs from the order's; a trading account of the firm "0".
constexpr const char* kExtraRows = "VogOrderRep orderId.orderNo=O1 orderId.speedIndex=7\n"
                                   "VogOrderRep orderId.orderNo=O2 orderId.speedIndex=8\n"
                                   "VogOrderTransferRep transferId=1 orderId.orderNo=O1 orderId.speedIndex=70\n"
                                   "VogOrderTransferRep transferId=2 orderId.orderNo=O2 orderId.speedIndex=80\n"
                                   "VogOrderTransferRep transferId=3 orderId.orderNo=O1 orderId.speedIndex=71\n"
                                   "VogTrdAccRep trdAccId=ZERO-01 firmId=0 trdAccStatus=active trdAccGrpId=G0 type=0\n";

class LinkedGrid : public matrel_test::LinkedGrids {
protected:
    void SetUp() override
    {
        StartGrids(kExtraRows);
        ASSERT_FALSE(HasFatalFailure());
    }

    // Makes the target named one of the source's targets through the
    // source's Filter Link command and its dialog.
    void LinkThroughDialog(COLEMatrel& source, const char* target)
    {
        RunLinkDialog(
            source,
            [&](CFilterLinkDlg& dlg) {
                const Names offered = ListItems(dlg.m_listAvailable);
                const auto at = std::find(offered.begin(), offered.end(), target);
                EXPECT_NE(at, offered.end()) << target << " is not offered";
                if (at != offered.end())
                    ClickItem(dlg.m_listAvailable, static_cast<int>(at - offered.begin()));
                Click(*Control(dlg, IDC_LINK_ADD));
                return IDOK;
            },
            true);
    }

    // The user's own filter of one condition on the named column.
    static void FilterOn(COLEMatrel& grid, const char* column, DWORD op, const char* value)
    {
        CFilterArray filter;
        CFilterEntry condition(grid.FindFieldByName(column), op, value, 0);
        filter.And(condition);
        grid.ApplyFilter(filter);
    }

    // The source's data row whose named column holds the value.
    static ROWCOL RowOf(COLEMatrel& grid, const char* column, const char* value)
    {
        const Names values = ShownValues(grid, column);
        const auto at = std::find(values.begin(), values.end(), value);
        return at == values.end() ? 0 : grid.GetRowFromRecord(static_cast<long>(at - values.begin()));
    }
};

TEST_F(LinkedGrid, MovingTheSourcesCurrentRowNarrowsTheTargetToItsKey)
{
    COLEMatrel& firms = OpenLinked("VogFirmRep", CRect(0, 0, 440, 280));
    COLEMatrel& users = OpenLinked("VogUserRep", CRect(440, 0, 880, 280));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(ShownValues(users, "userId"), (Names{"ADMIN1", "NEWBIE", "TRADER1", "TRADER2"}));

    LinkThroughDialog(firms, "VogUserRep");
    EXPECT_EQ(matrel_test::Targets(firms), (Names{"VogUserRep"}));
    // Without a current cell the source sends its first row.
    ROWCOL row = 0, col = 0;
    ASSERT_TRUE(firms.GetCurrentCell(row, col));
    EXPECT_EQ(firms.GetValue(row, "firmId"), "BANK1");
    EXPECT_EQ(ShownValues(users, "userId"), (Names{"ADMIN1", "TRADER1"}));
    EXPECT_EQ(matrel_test::Conditions(users), (Names{"statics.firmId 2 BANK1 link"}));

    // A new row's key replaces the link condition rather than adding one.
    const struct {
        const char* firm;
        Names users;
    } moves[] = {{"BROKER2", {"NEWBIE", "TRADER2"}}, {"ISSUER1", {}}, {"BANK1", {"ADMIN1", "TRADER1"}}};
    for (const auto& move : moves) {
        SCOPED_TRACE(move.firm);
        firms.SetCurrentCell(RowOf(firms, "firmId", move.firm), 2);
        EXPECT_EQ(ShownValues(users, "userId"), move.users);
        EXPECT_EQ(matrel_test::Conditions(users), (Names{std::string("statics.firmId 2 ") + move.firm + " link"}));
        EXPECT_EQ(users.GetOLEDBParam()->GetRecordCount(), static_cast<LONG>(move.users.size()))
            << "the provider's view holds the target's rows";
    }
    vogtesting::gui::WriteScreenshot(*frame_, "matrel_linked_grids");
}

TEST_F(LinkedGrid, TheSpeedIndexOfAnOrdersIdentifierNeverTakesPart)
{
    COLEMatrel& orders = OpenLinked("VogOrderRep", CRect(0, 0, 440, 280));
    COLEMatrel& transfers = OpenLinked("VogOrderTransferRep", CRect(440, 0, 880, 280));
    ASSERT_FALSE(HasFatalFailure());
    CStringArray keys, columns;
    orders.GetLinkKeyNames(keys);
    transfers.GetLinkColNames(columns);
    ASSERT_EQ(keys.GetSize(), 1);
    EXPECT_EQ(keys[0], "orderNo");
    for (INT_PTR i = 0; i < columns.GetSize(); ++i)
        EXPECT_NE(columns[i], "speedIndex");
    ASSERT_GE(transfers.FindColumnByName("orderId.speedIndex", -1), 0) << "the target has the column all the same";

    LinkThroughDialog(orders, "VogOrderTransferRep");
    EXPECT_EQ(ShownValues(transfers, "transferId"), (Names{"1", "3"}));
    // The target's second column of that short name gets its own
    // alternative.
    EXPECT_EQ(matrel_test::Conditions(transfers), (Names{"orderId.orderNo 2 O1 link", "multiLegId.orderNo 2 O1 link"}));
    orders.SetCurrentCell(RowOf(orders, "orderId.orderNo", "O2"), 1);
    EXPECT_EQ(ShownValues(transfers, "transferId"), (Names{"2"}));
}

TEST_F(LinkedGrid, AGridThatIsNoLongerATargetDropsOnlyTheLinkConditions)
{
    COLEMatrel& firms = OpenLinked("VogFirmRep", CRect(0, 0, 440, 280));
    COLEMatrel& users = OpenLinked("VogUserRep", CRect(440, 0, 880, 280));
    ASSERT_FALSE(HasFatalFailure());
    FilterOn(users, "userId", 7, "NEWBIE");
    ASSERT_EQ(ShownValues(users, "userId"), (Names{"ADMIN1", "TRADER1", "TRADER2"}));

    LinkThroughDialog(firms, "VogUserRep");
    firms.SetCurrentCell(RowOf(firms, "firmId", "BROKER2"), 1);
    EXPECT_EQ(ShownValues(users, "userId"), (Names{"TRADER2"}));
    EXPECT_EQ(matrel_test::Conditions(users), (Names{"userId 7 NEWBIE & statics.firmId 2 BROKER2 link"}));

    // The target removed through the command's dialog: the source's telling
    // after OK hands the grid that nobody targets any more an empty record.
    RunLinkDialog(
        firms,
        [&](CFilterLinkDlg& dlg) {
            ClickItem(dlg.m_listTarget, 0);
            Click(*Control(dlg, IDC_LINK_REMOVE));
            return IDOK;
        },
        true);
    EXPECT_FALSE(firms.IsSource());
    EXPECT_EQ(ShownValues(users, "userId"), (Names{"ADMIN1", "TRADER1", "TRADER2"}));
    EXPECT_EQ(matrel_test::Conditions(users), (Names{"userId 7 NEWBIE"}));
}

TEST_F(LinkedGrid, ASourceWithoutRowsSendsZeroForItsKeys)
{
    COLEMatrel& firms = OpenLinked("VogFirmRep", CRect(0, 0, 440, 280));
    COLEMatrel& accounts = OpenLinked("VogTrdAccRep", CRect(440, 0, 880, 280));
    ASSERT_FALSE(HasFatalFailure());
    FilterOn(firms, "firmId", 2, "NOSUCH");
    ASSERT_TRUE(ShownValues(firms, "firmId").empty());

    LinkThroughDialog(firms, "VogTrdAccRep");
    EXPECT_EQ(matrel_test::Conditions(accounts), (Names{"firmId 2 0 link"}));
    EXPECT_EQ(ShownValues(accounts, "trdAccId"), (Names{"ZERO-01"}));
}

TEST_F(LinkedGrid, ARecordOfKeysTheTargetDoesNotShowStillReappliesItsFilter)
{
    COLEMatrel& users = OpenLinked("VogUserRep", CRect(0, 0, 880, 280));
    ASSERT_FALSE(HasFatalFailure());
    FilterOn(users, "userId", 7, "NEWBIE");
    // Held, so that the rows opened again cannot take its place.
    CComPtr<IRowset> before = users.GetRowset()->m_spRowset;
    CClipBoardOb record;
    record.CreateNewRow();
    record.AddEntry("secCode", "ACME", 1);
    record.AddEntry("statics.firmId", "BANK1", 0);
    users.OnLinkNotify(record);
    EXPECT_NE(users.GetRowset()->m_spRowset.p, before.p) << "the rows were opened again";
    EXPECT_EQ(matrel_test::Conditions(users), (Names{"userId 7 NEWBIE"}));
    EXPECT_EQ(ShownValues(users, "userId"), (Names{"ADMIN1", "TRADER1", "TRADER2"}));
}

} // namespace
