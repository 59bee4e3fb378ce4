// Security-board reply rows as a host sends them: a whole row (key, statics
// and dynamics) for a table's load, and a live update that carries a few
// changed dynamic members only.
#pragma once

#include <vogmsg/VOG.h>
#include <vogmsg/VOGSECBOARD.h>

#include <string>

namespace benchrows {

// The security code of row: "HU" and ten digits, so codes sort as numbers.
std::string SecCode(int row);
// The reply row of row; full adds the statics, tick moves the prices.
Vog::VogQueryRep SecBoardRow(int row, bool full, int tick);
// Its encoded form; empty when it does not encode.
std::string Encoded(Vog::VogQueryRep& rep);

} // namespace benchrows
