// Every type of the system-message module, fully populated, survives an
// encode and a decode unchanged.
#include "roundtrip.h"

#include <vogmsg/VOGMISC.h>

#include <gtest/gtest.h>

TEST(VogmiscRoundTrip, EveryTypeOfTheModule) { ExpectRoundTripAll(Vog::VOGMISC_moduleDesc); }
