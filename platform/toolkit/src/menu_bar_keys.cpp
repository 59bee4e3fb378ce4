// The menu bar's keyboard: Alt alone (or F10) toggles menu mode, Alt and a
// letter drops down the button of that mnemonic, Alt+Space and Alt+minus
// open the system menus; in menu mode the arrows, Enter, Escape and the
// letters work on the bar without Alt.
#include <toolkit/menu_bar.h>

#include <mfc/keyboard.h>
#include <mfc/winconst.h>

BOOL SECMenuBar::PreTranslateFrameMessage(MSG* msg)
{
    const auto key = static_cast<UINT>(msg->wParam);
    switch (msg->message) {
    case WM_SYSKEYDOWN:
        if (key == VK_MENU) {
            m_altDown = TRUE;
            return FALSE;
        }
        m_altDown = FALSE;
        if (key == VK_F10 && GetKeyState(VK_SHIFT) >= 0) {
            if (InMenuMode())
                LeaveMenuMode();
            else
                EnterMenuMode(NextVisible(-1, 1));
            return TRUE;
        }
        return FALSE;
    case WM_SYSKEYUP:
        if (key != VK_MENU || !m_altDown)
            return FALSE;
        // Alt went up with no other key between: the bar's menu mode.
        m_altDown = FALSE;
        if (InMenuMode())
            LeaveMenuMode();
        else
            EnterMenuMode(NextVisible(-1, 1));
        return TRUE;
    case WM_SYSCHAR: {
        m_altDown = FALSE;
        const char ch = static_cast<char>(key);
        if (ch == ' ') {
            OpenSystemMenu(FALSE);
            return TRUE;
        }
        if (ch == '-' && SystemMenuWindow(TRUE)) {
            OpenSystemMenu(TRUE);
            return TRUE;
        }
        const int button = FindMnemonicButton(ch);
        if (button < 0)
            return FALSE;
        DropDownButton(button);
        return TRUE;
    }
    case WM_KEYDOWN:
        m_altDown = FALSE;
        if (!InMenuMode())
            return FALSE;
        switch (key) {
        case VK_LEFT:
        case VK_RIGHT: SetHot(NextVisible(m_hot, key == VK_LEFT ? -1 : 1)); return TRUE;
        case VK_DOWN:
        case VK_UP:
        case VK_RETURN: {
            const int hot = m_hot;
            LeaveMenuMode();
            DropDownButton(hot);
            return TRUE;
        }
        case VK_ESCAPE: LeaveMenuMode(); return TRUE;
        default:
            // A letter comes next as WM_CHAR.
            return FALSE;
        }
    case WM_CHAR: {
        if (!InMenuMode())
            return FALSE;
        const int button = FindMnemonicButton(static_cast<char>(key));
        LeaveMenuMode();
        if (button >= 0)
            DropDownButton(button);
        return TRUE;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        m_altDown = FALSE;
        LeaveMenuMode();
        return FALSE;
    default: return FALSE;
    }
}
