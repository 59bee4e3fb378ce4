// Typed characters start the incremental search; every other key ends it.
#include <matrel/matrel.h>

#include <mfc/keyboard.h>

// A character the search takes is consumed here and never reaches the kit.
BOOL COLEMatrel::ProcessKeys(CWnd* sender, UINT message, UINT key, UINT repeatCount, UINT flags)
{
    if (message == WM_KEYDOWN) {
        if (const char c = TranslateVKeyToAscii(key)) {
            DoIncrementalSearch(c);
            return TRUE;
        }
        m_strSearch.Empty();
    }
    return CGXBrowserGrid::ProcessKeys(sender, message, key, repeatCount, flags);
}

// With the keyboard state of the key message being handled, the character
// is the one the user's layout typed; outside the printable ASCII range
// (an accented letter's byte above 0x7E) the key is no search key.
char COLEMatrel::TranslateVKeyToAscii(UINT key)
{
    BYTE state[256];
    if (!GetKeyboardState(state))
        return 0;
    WORD chars = 0;
    if (ToAscii(key, 0, state, &chars, 0) != 1)
        return 0;
    const unsigned ch = chars & 0xFFu;
    return ch >= 0x20 && ch <= 0x7E ? static_cast<char>(ch) : 0;
}
