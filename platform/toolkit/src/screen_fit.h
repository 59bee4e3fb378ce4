// Keeping restored windows on the desktop: a rectangle saved on a screen
// that is gone is moved onto the work area nearest to it.
#pragma once

#include <mfc/geometry.h>

namespace toolkit {

// r itself when it meets some screen (or when no screen is known); else r
// moved onto the nearest work area and cut to that area's size.
RECT OntoAScreen(RECT r);

} // namespace toolkit
