/*
 * Builds a pop-up with a window's system commands and sends the user's choice back to that window.
 * BuildSystemMenu combines two sources for each entry, the window's current state and its own
 * system menu, and TrackSystemMenu shows the result and posts WM_SYSCOMMAND. The labels come from
 * the string table, which is filled during static initialization.
 */
#include "system_menu.h"

#include <mfc/frame.h>
#include <mfc/resource.h>

namespace toolkit {

namespace {

constexpr UINT IDS_SYSMENU_RESTORE = 30910;
constexpr UINT IDS_SYSMENU_MINIMIZE = 30911;
constexpr UINT IDS_SYSMENU_MAXIMIZE = 30912;
constexpr UINT IDS_SYSMENU_CLOSE = 30913;
constexpr UINT IDS_SYSMENU_CLOSE_CHILD = 30914;

// Close has two texts because the key differs: Alt+F4 closes a top-level window, Ctrl+F4 a child
// document window.
const bool registered = [] {
    AfxRegisterStrings(LANG_ENGLISH_US,
                       {{IDS_SYSMENU_RESTORE, "&Restore"},
                        {IDS_SYSMENU_MINIMIZE, "Mi&nimize"},
                        {IDS_SYSMENU_MAXIMIZE, "Ma&ximize"},
                        {IDS_SYSMENU_CLOSE, "&Close\tAlt+F4"},
                        {IDS_SYSMENU_CLOSE_CHILD, "&Close\tCtrl+F4"}});
    AfxRegisterStrings(LANG_HUNGARIAN_HU,
                       {{IDS_SYSMENU_RESTORE, "&Előző méret"},
                        {IDS_SYSMENU_MINIMIZE, "&Kis méret"},
                        {IDS_SYSMENU_MAXIMIZE, "&Teljes méret"},
                        {IDS_SYSMENU_CLOSE, "&Bezárás\tAlt+F4"},
                        {IDS_SYSMENU_CLOSE_CHILD, "&Bezárás\tCtrl+F4"}});
    return true;
}();

// The entry of the window's own system menu: absent when the window took it
// away, greyed when the window greyed it. A window without a system menu
// offers every entry.
struct Entry {
    bool present = true;
    bool enabled = true;
};

// Without a system menu the defaults of Entry apply, present and enabled.
Entry EntryOf(HMENU system, UINT command)
{
    if (system == nullptr)
        return {};
    const UINT state = CMenu::FromHandle(system)->GetMenuState(command, MF_BYCOMMAND);
    // GetMenuState answers with all bits set when the menu has no such command, so this is tested
    // before any state bits are read.
    if (state == 0xFFFFFFFF)
        return {false, false};
    return {true, (state & (MF_GRAYED | MF_DISABLED)) == 0};
}

// Adds nothing for an absent entry. An entry is enabled only if both the window's state and its
// system menu allow it.
void Append(CMenu& menu, HMENU system, UINT command, UINT text, bool enabled)
{
    const Entry entry = EntryOf(system, command);
    if (!entry.present)
        return;
    CString label;
    label.LoadString(text);
    menu.AppendMenu(MF_STRING | (enabled && entry.enabled ? MF_ENABLED : MF_GRAYED), command, label);
}

} // namespace

void BuildSystemMenu(CWnd& window, CMenu& menu)
{
    const bool zoomed = window.IsZoomed();
    const bool iconic = window.IsIconic();
    const bool child = (window.GetStyle() & WS_CHILD) != 0;
    const HMENU system = ::GetSystemMenu(window.m_hWnd, FALSE);
    // Restore makes sense only for a maximised or minimised window, and the other two only when
    // the window is not in that state already. A maximised window thus gets Restore and Minimise
    // enabled and Maximise greyed.
    Append(menu, system, SC_RESTORE, IDS_SYSMENU_RESTORE, zoomed || iconic);
    Append(menu, system, SC_MINIMIZE, IDS_SYSMENU_MINIMIZE, !iconic);
    Append(menu, system, SC_MAXIMIZE, IDS_SYSMENU_MAXIMIZE, !zoomed);
    // The separator is added only with an item above it and Close below it.
    if (EntryOf(system, SC_CLOSE).present && menu.GetMenuItemCount() > 0)
        menu.AppendMenu(MF_SEPARATOR);
    Append(menu, system, SC_CLOSE, child ? IDS_SYSMENU_CLOSE_CHILD : IDS_SYSMENU_CLOSE, true);
}

void TrackSystemMenu(CWnd& bar, CWnd* window, CPoint at)
{
    if (window == nullptr)
        return;
    // The handle is kept because the window may be destroyed while the menu is open; the pointer
    // is not used after tracking.
    const HWND target = window->m_hWnd;
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    BuildSystemMenu(*window, menu);
    // The bar owns the menu, so no frame's command update greys the items
    // that no command handler serves.
    const UINT chosen = static_cast<UINT>(menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, at.x, at.y, &bar));
    // 0 means that nothing was chosen. The command is posted, so this function returns before the
    // window acts on it, which may mean closing.
    if (chosen != 0 && ::IsWindow(target))
        ::PostMessageA(target, WM_SYSCOMMAND, chosen, 0);
}

} // namespace toolkit
