// Every type of the envelope module, fully populated on every alternative,
// survives an encode and a decode unchanged.
#include "roundtrip.h"

#include <vogmsg/VOG.h>

#include <gtest/gtest.h>

TEST(EnvelopeRoundTrip, EveryTypeOfTheModule) { ExpectRoundTripAll(Vog::VOG_moduleDesc); }
