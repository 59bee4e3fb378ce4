// The keyboard state as the window's thread saw it: the layer notes every
// key and mouse-button event it turns into a message, so these answer what
// the message being handled was sent with (the high bit: down; the low bit
// of a toggle key: on).
#pragma once

#include <mfc/mfc_export.h>
#include <win32/types.h>

MFC_API SHORT GetKeyState(int virtualKey);
// The same state: input reaches the program only through its events.
MFC_API SHORT GetAsyncKeyState(int virtualKey);
// All 256 keys into state (256 bytes).
MFC_API BOOL GetKeyboardState(BYTE* state);
// The character the key makes with the given keyboard state on the US
// layout: 1 with the character in *chars, 0 for a key that makes none.
// Inside the handler of a key-down that a key event made, that key makes
// the event's own character, in the active code page, as the user's layout
// typed it (an AltGr character, an accented letter).
MFC_API int ToAscii(UINT virtualKey, UINT scanCode, const BYTE* keyState, WORD* chars, UINT flags);
