// Every type of every participant, account and administration module, fully populated through
// its descriptors, survives encoding and decoding: a slip in a member table, a
// tag or an OPTIONAL mark anywhere in the modules shows here.
#include "roundtrip.h"

#include <vogmsg/VOGAUDITEVENT.h>
#include <vogmsg/VOGCASHPOOL.h>
#include <vogmsg/VOGDEPACC.h>
#include <vogmsg/VOGFIRM.h>
#include <vogmsg/VOGHOLDING.h>
#include <vogmsg/VOGMESSAGE.h>
#include <vogmsg/VOGNEWS.h>
#include <vogmsg/VOGPERMISSION.h>
#include <vogmsg/VOGTRDACC.h>
#include <vogmsg/VOGTRDACCGRP.h>
#include <vogmsg/VOGTRDACCPOSITION.h>
#include <vogmsg/VOGTRDEVENT.h>
#include <vogmsg/VOGUSER.h>

#include <gtest/gtest.h>

#include <string>

namespace {

class ParticipantsRoundTrip : public ::testing::TestWithParam<const AsnModuleDesc*> {};

TEST_P(ParticipantsRoundTrip, EveryTypeFullyPopulated) { ExpectRoundTripAll(*GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Participants, ParticipantsRoundTrip,
    ::testing::Values(&Vog::VOGAUDITEVENT_moduleDesc, &Vog::VOGCASHPOOL_moduleDesc, &Vog::VOGDEPACC_moduleDesc,
                      &Vog::VOGFIRM_moduleDesc, &Vog::VOGHOLDING_moduleDesc, &Vog::VOGMESSAGE_moduleDesc,
                      &Vog::VOGNEWS_moduleDesc, &Vog::VOGPERMISSION_moduleDesc, &Vog::VOGTRDACC_moduleDesc,
                      &Vog::VOGTRDACCGRP_moduleDesc, &Vog::VOGTRDACCPOSITION_moduleDesc, &Vog::VOGTRDEVENT_moduleDesc,
                      &Vog::VOGUSER_moduleDesc),
    [](const ::testing::TestParamInfo<const AsnModuleDesc*>& info) { return std::string(info.param->name); });

} // namespace
