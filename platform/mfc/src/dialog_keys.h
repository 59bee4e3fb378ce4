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

// The dialog manager's keyboard interface over a dialog, a property sheet
// or a form view: Tab, the arrows in a group, Enter, Escape and the
// mnemonics; TRUE when it took the message.
BOOL DialogKeyboard(CWnd& dialog, MSG* msg);

// DM_GETDEFID and DM_SETDEFID of a dialog or a form: its default push
// button (the template's BS_DEFPUSHBUTTON until DM_SETDEFID names another,
// kept in defId), restyling the buttons it moves between.
LRESULT DefaultButtonMessage(HWND window, UINT& defId, UINT message, WPARAM wParam);

} // namespace afx
