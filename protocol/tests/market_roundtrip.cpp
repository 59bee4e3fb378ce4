// Every type of every market structure and market-data module, fully populated through
// its descriptors, survives encoding and decoding: a slip in a member table, a
// tag or an OPTIONAL mark anywhere in the modules shows here.
#include "roundtrip.h"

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

#include <string>

namespace {

class MarketRoundTrip : public ::testing::TestWithParam<const AsnModuleDesc*> {};

TEST_P(MarketRoundTrip, EveryTypeFullyPopulated) { ExpectRoundTripAll(*GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Market, MarketRoundTrip,
    ::testing::Values(&Vog::VOGBOARD_moduleDesc, &Vog::VOGINDEX_moduleDesc, &Vog::VOGINSTR_moduleDesc,
                      &Vog::VOGMARKET_moduleDesc, &Vog::VOGMKTSUMM_moduleDesc, &Vog::VOGPRICEPARAM_moduleDesc,
                      &Vog::VOGSEC_moduleDesc, &Vog::VOGSECBOARD_moduleDesc, &Vog::VOGSECTOR_moduleDesc,
                      &Vog::VOGSETTLEMENTPRICE_moduleDesc, &Vog::VOGSUMMARY_moduleDesc),
    [](const ::testing::TestParamInfo<const AsnModuleDesc*>& info) { return std::string(info.param->name); });

} // namespace
