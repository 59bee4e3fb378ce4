// Every type of every trading module, fully populated through its descriptors,
// survives encoding and decoding: a slip in a member table, a tag or an
// OPTIONAL mark anywhere in the modules shows here.
#include "roundtrip.h"

#include <vogmsg/VOGNEGDEAL.h>
#include <vogmsg/VOGORDER.h>
#include <vogmsg/VOGORDERBOOK.h>
#include <vogmsg/VOGORDERMARKETMAKERBLOCK.h>
#include <vogmsg/VOGORDERMULTILEG.h>
#include <vogmsg/VOGQUOTE.h>
#include <vogmsg/VOGTRADE.h>
#include <vogmsg/VOGTRADEALLOCATION.h>

#include <gtest/gtest.h>

#include <string>

namespace {

class TradingRoundTrip : public ::testing::TestWithParam<const AsnModuleDesc*> {};

TEST_P(TradingRoundTrip, EveryTypeFullyPopulated) { ExpectRoundTripAll(*GetParam()); }

INSTANTIATE_TEST_SUITE_P(Trading, TradingRoundTrip,
                         ::testing::Values(&Vog::VOGORDER_moduleDesc, &Vog::VOGORDERBOOK_moduleDesc,
                                           &Vog::VOGORDERMULTILEG_moduleDesc, &Vog::VOGORDERMARKETMAKERBLOCK_moduleDesc,
                                           &Vog::VOGQUOTE_moduleDesc, &Vog::VOGNEGDEAL_moduleDesc,
                                           &Vog::VOGTRADE_moduleDesc, &Vog::VOGTRADEALLOCATION_moduleDesc),
                         [](const ::testing::TestParamInfo<const AsnModuleDesc*>& info) {
                             return std::string(info.param->name);
                         });

} // namespace
