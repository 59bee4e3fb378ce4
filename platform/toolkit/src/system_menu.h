// The system menu of a frame or of a document window, offered from the menu
// bar: restore, minimise, maximise and close, each enabled as the window's
// state allows and as its own system menu keeps them (an entry it took
// away is not offered, one it greyed is greyed); the choice goes to the window as WM_SYSCOMMAND.
#pragma once

#include <mfc/menu.h>

namespace toolkit {

// Fills menu (an empty pop-up) with the window's system menu.
void BuildSystemMenu(CWnd& window, CMenu& menu);
// Shows the window's system menu at the screen point, the bar owning it.
void TrackSystemMenu(CWnd& bar, CWnd* window, CPoint at);

} // namespace toolkit
