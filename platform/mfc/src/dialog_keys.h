// The dialog manager's keyboard interface as the input bridge needs it.
#pragma once

#include <win32/types.h>

namespace afx {

// Whether a dialog that sees the window's keys (its own, or one it lies in)
// has a control whose mnemonic is the character (active code page): Alt
// with that letter is the dialog's then, not a shortcut of a Qt widget.
bool DialogTakesMnemonic(HWND window, int ch);

} // namespace afx
