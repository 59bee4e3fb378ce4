// The dialog manager's keyboard interface as the input bridge and the
// property sheet need it.
#pragma once

#include <win32/winuser.h>

class CWnd;

namespace afx {

// Whether a dialog that sees the window's keys (its own, or one it lies in)
// has a control whose mnemonic is the character (active code page): Alt
// with that letter is the dialog's then, not a shortcut of a Qt widget.
bool DialogTakesMnemonic(HWND window, int ch);

// The dialog manager's keyboard interface over a window of the dialog
// class (a dialog or a property sheet): Tab, the arrows in a group, Enter,
// Escape and the mnemonics; TRUE when it took the message.
BOOL DialogKeyboard(CWnd& dialog, MSG* msg);

} // namespace afx
