// Matching key messages against accelerator entries, for frames' resource
// tables and tables made at run time alike.
#pragma once

#include <mfc/resource.h>
#include <vector>
#include <win32/winuser.h>

namespace afx {

// The command of the first entry the key message matches, 0 when none.
WORD MatchAccelerator(const std::vector<ACCEL>& table, const MSG& msg);

} // namespace afx
