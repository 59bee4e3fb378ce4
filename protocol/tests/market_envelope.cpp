// Every market structure and market-data transaction and query travels as one alternative
// of the envelope's choices, whose number is also the transport message type.
#include "market_bindings.h"

#include <vogmsg/VOGBOARD.h>
#include <vogmsg/VOGINDEX.h>
#include <vogmsg/VOGINSTR.h>
#include <vogmsg/VOGMARKET.h>
#include <vogmsg/VOGMKTSUMM.h>
#include <vogmsg/VOGPRICEPARAM.h>
#include <vogmsg/VOGSEC.h>
#include <vogmsg/VOGSECBOARD.h>
#include <vogmsg/VOGSECTOR.h>
#include <vogmsg/VOGSETTLEMENTPRICE.h>
#include <vogmsg/VOGSUMMARY.h>

#include <gtest/gtest.h>

#include <iterator>

namespace {

using topics_test::Binding;
using topics_test::QueryBinding;

// Each row ties a number to the name of an alternative and to the descriptor of the type it must
// hold. The compiler checks that the descriptor exists, but number and name are plain data, so a
// slip there shows only when the test runs. Suspend and unsuspend are easy to swap: boards and
// instruments have suspend first (390 and 391, 406 and 407), while for markets 408 is unsuspend
// and 409 suspend.
const Binding kTransactions[] = {
    {390, "boardSuspend", &Vog::VogBoardSuspend::_desc},
    {391, "boardUnsuspend", &Vog::VogBoardUnsuspend::_desc},
    {404, "indexSetDivisor", &Vog::VogIndexSetDivisor::_desc},
    {405, "indexSecBoardSetWeight", &Vog::VogIndexSecBoardSetWeight::_desc},
    {406, "instrSuspend", &Vog::VogInstrSuspend::_desc},
    {407, "instrUnsuspend", &Vog::VogInstrUnsuspend::_desc},
    {408, "marketUnsuspend", &Vog::VogMarketUnsuspend::_desc},
    {409, "marketSuspend", &Vog::VogMarketSuspend::_desc},
    {433, "secSetForeignLimit", &Vog::VogSecSetForeignLimit::_desc},
    {434, "secSetHoldingsLimit", &Vog::VogSecSetHoldingsLimit::_desc},
    {435, "secSetRemarks", &Vog::VogSecSetRemarks::_desc},
    {438, "secBoardSetLastPriceOrLastYield", &Vog::VogSecBoardSetLastPriceOrLastYield::_desc},
    {439, "secBoardSetRefPrice", &Vog::VogSecBoardSetRefPrice::_desc},
    {440, "secSetQuoteBases", &Vog::VogSecSetQuoteBases::_desc},
    {476, "secChangeState", &Vog::VogSecChangeState::_desc},
    {485, "secSettlePriceHistSetPrice", &Vog::VogSecSettlePriceHistSetPrice::_desc},
};

// A query has one number for both directions: 261 is boardReq among the requests and boardRep
// among the replies, so a row carries two names and two descriptors. The names are those of the
// alternatives, not of the types, and their spelling can differ, as priceparamReq does from
// VogPriceParamReq. These numbers, 261 to 335, do not overlap those of the transactions, 390 to
// 485.
const QueryBinding kQueries[] = {
    {261, "boardReq", &Vog::VogBoardReq::_desc, "boardRep", &Vog::VogBoardRep::_desc},
    {267, "quoteBasisReq", &Vog::VogQuoteBasisReq::_desc, "quoteBasisRep", &Vog::VogQuoteBasisRep::_desc},
    {269, "indexReq", &Vog::VogIndexReq::_desc, "indexRep", &Vog::VogIndexRep::_desc},
    {270, "indexValReq", &Vog::VogIndexValReq::_desc, "indexValRep", &Vog::VogIndexValRep::_desc},
    {271, "instrReq", &Vog::VogInstrReq::_desc, "instrRep", &Vog::VogInstrRep::_desc},
    {275, "marketReq", &Vog::VogMarketReq::_desc, "marketRep", &Vog::VogMarketRep::_desc},
    {291, "secReq", &Vog::VogSecReq::_desc, "secRep", &Vog::VogSecRep::_desc},
    {292, "secStatesReq", &Vog::VogSecStatesReq::_desc, "secStatesRep", &Vog::VogSecStatesRep::_desc},
    {293, "secStatesTransitionReq", &Vog::VogSecStatesTransitionReq::_desc, "secStatesTransitionRep",
     &Vog::VogSecStatesTransitionRep::_desc},
    {294, "secBoardReq", &Vog::VogSecBoardReq::_desc, "secBoardRep", &Vog::VogSecBoardRep::_desc},
    {295, "secBoardSnapshotReq", &Vog::VogSecBoardSnapshotReq::_desc, "secBoardSnapshotRep",
     &Vog::VogSecBoardSnapshotRep::_desc},
    {296, "sectorReq", &Vog::VogSectorReq::_desc, "sectorRep", &Vog::VogSectorRep::_desc},
    {298, "summaryInstrBoardReq", &Vog::VogSummaryInstrBoardReq::_desc, "summaryInstrBoardRep",
     &Vog::VogSummaryInstrBoardRep::_desc},
    {299, "summarySectorMarketBoardReq", &Vog::VogSummarySectorMarketBoardReq::_desc, "summarySectorMarketBoardRep",
     &Vog::VogSummarySectorMarketBoardRep::_desc},
    {314, "mktSummByPriceChangeReq", &Vog::VogMktSummByPriceChangeReq::_desc, "mktSummByPriceChangeRep",
     &Vog::VogMktSummByPriceChangeRep::_desc},
    {315, "mktSummByFirmChangeReq", &Vog::VogMktSummByFirmChangeReq::_desc, "mktSummByFirmChangeRep",
     &Vog::VogMktSummByFirmChangeRep::_desc},
    {316, "mktSummByUserChangeReq", &Vog::VogMktSummByUserChangeReq::_desc, "mktSummByUserChangeRep",
     &Vog::VogMktSummByUserChangeRep::_desc},
    {322, "secBoardConvertPriceYieldReq", &Vog::VogSecBoardConvertPriceYieldReq::_desc, "secBoardConvertPriceYieldRep",
     &Vog::VogSecBoardConvertPriceYieldRep::_desc},
    {323, "secBoardConvertYieldPriceReq", &Vog::VogSecBoardConvertYieldPriceReq::_desc, "secBoardConvertYieldPriceRep",
     &Vog::VogSecBoardConvertYieldPriceRep::_desc},
    {328, "instrBoardReq", &Vog::VogInstrBoardReq::_desc, "instrBoardRep", &Vog::VogInstrBoardRep::_desc},
    {334, "secSettlePriceHistReq", &Vog::VogSecSettlePriceHistReq::_desc, "secSettlePriceHistRep",
     &Vog::VogSecSettlePriceHistRep::_desc},
    {335, "priceparamReq", &Vog::VogPriceParamReq::_desc, "priceparamRep", &Vog::VogPriceParamRep::_desc},
};

// A transaction is covered here through its row in kTransactions, so a new one needs a row as well
// as its alternative.
TEST(MarketEnvelope, EveryTransactionHasItsAlternativeAndTravelsInIt)
{
    // Both ends come from the array itself, so a row can be added without changing a count. This
    // needs kTransactions to remain an array, as std::begin and std::end do not accept a bare
    // pointer.
    topics_test::ExpectTransactions(std::begin(kTransactions), std::end(kTransactions));
}

// Request and reply are bound separately, so a correct request does not hide a reply placed under
// another number or holding another type.
TEST(MarketEnvelope, EveryQueryHasItsRequestAndReplyAlternativeAndTravelsInThem)
{
    // The end is one past the last row, as for the transactions, and no closing null row belongs
    // in the table.
    topics_test::ExpectQueries(std::begin(kQueries), std::end(kQueries));
}

} // namespace
