// Market records as the provider and the windows use them: merging a reply
// row or a transaction into a stored one keeps what the update leaves out,
// assignment replaces it whole, and lists are replaced, never appended to.
#include "market_cases.h"

#include <vogmsg/VOGBOARD.h>
#include <vogmsg/VOGINDEX.h>
#include <vogmsg/VOGMARKET.h>
#include <vogmsg/VOGMKTSUMM.h>
#include <vogmsg/VOGSEC.h>
#include <vogmsg/VOGSECTOR.h>
#include <vogmsg/VOGSETTLEMENTPRICE.h>
#include <vogmsg/VOGSUMMARY.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Vog;
using trading_test::EncodeHex;
using trading_test::GetInt;
using trading_test::GetText;
using trading_test::Has;
using trading_test::SetInt;
using trading_test::SetText;

// The operator |= copies only the members the update has, whereas = also clears optional ones it
// lacks.
TEST(MarketRecords, SuspensionMergeKeepsDisplayModeAssignmentDropsIt)
{
    VogBoardSuspend stored;
    stored.boardId = "B1";
    stored.displayMode = new VogDisplayMode(VogDisplayMode::popup);
    EXPECT_EQ(EncodeHex(stored), "30 07 04 02 42 31 81 01 02");
    VogBoardSuspend update;
    update.boardId = "B2";
    stored |= update;
    EXPECT_EQ(GetText(stored, "boardId"), "B2");
    // The update has no displayMode, so the stored one must survive the merge although boardId has
    // changed.
    ASSERT_NE(stored.displayMode, nullptr);
    stored = update;
    EXPECT_EQ(stored.displayMode, nullptr);
    EXPECT_EQ(EncodeHex(stored), "30 04 04 02 42 32");
}

// The rule is checked on several records, since optional members, contexts and nested structures
// can each be lost separately.
TEST(MarketRecords, RowMergeKeepsOptionalNamesAndContexts)
{
    VogMarketRep market;
    market.seqContext = new VogSequenceContext;
    market.marketId = "M1";
    market.marketName = new VogMarketName("Main");
    market.marketStatus = VogSuspensionStatus::active;
    VogMarketRep marketUpdate;
    marketUpdate.seqContext = new VogSequenceContext;
    marketUpdate.marketId = "M1";
    marketUpdate.marketStatus = VogSuspensionStatus::suspended;
    market |= marketUpdate;
    EXPECT_EQ(GetText(market, "marketName"), "Main");
    // The mandatory status does follow the update, from active to suspended, which is 1.
    EXPECT_EQ(static_cast<int>(market.marketStatus), 1);

    VogSecRep sec;
    SetText(sec, "secCode", "S");
    SetText(sec, "mainBoardId", "B");
    VogSecRep secUpdate;
    SetText(secUpdate, "secCode", "T");
    sec |= secUpdate;
    EXPECT_EQ(GetText(sec, "mainBoardId"), "B");
    EXPECT_EQ(GetText(sec, "secCode"), "T");
    sec = secUpdate;
    EXPECT_FALSE(Has(sec, "mainBoardId"));

    VogSectorRep sector;
    // Setting a value by path creates the context on the way; the update below has none, so recNum
    // 4 must remain.
    SetInt(sector, "seqContext.recNum", 4);
    SetText(sector, "sectorName", "Old");
    VogSectorRep sectorUpdate;
    SetText(sectorUpdate, "sectorId", "01");
    SetText(sectorUpdate, "sectorName", "New");
    sector |= sectorUpdate;
    EXPECT_EQ(GetInt(sector, "seqContext.recNum"), 4);
    EXPECT_EQ(GetText(sector, "sectorName"), "New");
    EXPECT_EQ(sector._getref("seqContext", false), sector.seqContext);
    // With false as second argument a lookup does not create an absent member, so a fresh row
    // answers null.
    EXPECT_EQ(VogSectorRep()._getref("seqContext", false), nullptr);

    VogSecSettlePriceHistRep hist;
    SetInt(hist, "time.date", 20250101);
    VogSecSettlePriceHistRep histUpdate;
    // Only priceType is set in this update, so the stored time has to come through the merge
    // untouched.
    histUpdate.priceType = VogSettlementPriceType::final;
    hist |= histUpdate;
    EXPECT_EQ(GetInt(hist, "time.date"), 20250101);
    EXPECT_EQ(static_cast<int>(hist.priceType), 3);

    // Three optional filters, one of them a structure, are kept together by the merge and dropped
    // together by the assignment.
    VogMktSummByUserChangeReq filter;
    filter.seqNum = 1;
    SetText(filter, "firmId", "F");
    SetText(filter, "userId", "U");
    SetText(filter, "secBoardId.secCode", "S");
    VogMktSummByUserChangeReq next;
    next.seqNum = 2;
    filter |= next;
    EXPECT_EQ(static_cast<int>(filter.seqNum), 2);
    EXPECT_TRUE(Has(filter, "firmId") && Has(filter, "userId") && Has(filter, "secBoardId"));
    filter = next;
    EXPECT_FALSE(Has(filter, "firmId") || Has(filter, "userId") || Has(filter, "secBoardId"));
}

TEST(MarketRecords, SummaryDataMadeOnRequestHoldsItsCountsInPlace)
{
    VogSummaryInstrBoardRep row;
    AsnType* data = row._getref("summaryData", true);
    ASSERT_NE(data, nullptr);
    // An absent volume gives null, but numTrades lies inside the structure itself and so has an
    // address even when nothing may be created.
    EXPECT_EQ(data->_getref("volume", false), nullptr);
    EXPECT_EQ(data->_getref("numTrades", false), &row.summaryData->numTrades);
}

TEST(MarketRecords, IndexValuesAreReplacedNotAppended)
{
    VogIndexValRep stored;
    // The temporary string lives until the end of the full expression, long enough for the call
    // that reads its characters.
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(stored.valuesList._getref(("insert " + std::to_string(i)).c_str(), true), nullptr);
    VogIndexValRep update;
    SetInt(update, "valuesList.insert 0.value.decimals", 1);
    SetInt(update, "valuesList.insert 1.value.decimals", 2);
    stored |= update;
    // Three elements were stored and two arrive: appending would give 5, and overwriting by
    // position would leave 3.
    ASSERT_EQ(stored.valuesList.Count(), 2u);
    EXPECT_EQ(GetInt(stored, "valuesList.0.value.decimals"), 1);
    EXPECT_EQ(GetInt(stored, "valuesList.1.value.decimals"), 2);
}

TEST(MarketRecords, IndexValueListByPosition)
{
    VogIndexValRepSetOf list;
    // A plain position only finds, even with true; it is the insert form that creates, and it does
    // so even with false.
    EXPECT_EQ(list._getref("0", true), nullptr);
    // On an empty list position 1 lies beyond the end, so nothing is inserted.
    EXPECT_EQ(list._getref("insert 1", false), nullptr);
    AsnType* first = list._getref("insert 0", false);
    ASSERT_NE(first, nullptr);
    AsnType* last = list._getref("insert 1", false);
    ASSERT_NE(last, nullptr);
    // Inserting at 1 again moves the former element there to position 2. The pointers obtained
    // earlier stay valid, as the comparisons below rely on.
    AsnType* middle = list._getref("insert 1", false);
    ASSERT_NE(middle, nullptr);
    EXPECT_EQ(list.Count(), 3u);
    EXPECT_EQ(list._getref("0", false), first);
    EXPECT_EQ(list._getref("1", false), middle);
    EXPECT_EQ(list._getref("2", false), last);
    // The whole text must be a number within the list: trailing characters and a minus sign find
    // nothing.
    EXPECT_EQ(list._getref("1x", false), nullptr);
    EXPECT_EQ(list._getref("-1", false), nullptr);
}

} // namespace
