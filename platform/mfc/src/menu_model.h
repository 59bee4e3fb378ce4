// The menus behind HMENU handles, and their rendering into Qt menus.
#pragma once

#include <QMenu>
#include <functional>
#include <mfc/cstring.h>
#include <mfc/gdi.h>
#include <vector>
#include <win32/winuser.h>

namespace afx {

struct MenuItem {
    UINT id = 0;
    CString text;
    UINT flags = 0; // MF_GRAYED, MF_CHECKED, MF_SEPARATOR, MF_POPUP
    HMENU popup = nullptr;
    // The item's pictures beside its text, unchecked and checked; a bitmap
    // deleted since shows none.
    HBITMAP unchecked = nullptr;
    HBITMAP checked = nullptr;
    // The program's value of the item (an owner-drawn item's data).
    ULONG_PTR data = 0;
};

struct MenuModel {
    std::vector<MenuItem> items;
    bool popup = false;
    // The window whose system menu this is, told when the items change.
    HWND systemOf = nullptr;
};

MenuModel* FindMenu(HMENU menu);
// A new, empty menu model and its handle.
HMENU NewMenu(bool popup);
void DestroyTree(HMENU menu);
// Destroys the menu and drops its temporary wrapper.
void ForgetMenu(HMENU menu);

// Fills the Qt menu with the model's items; a triggered item calls
// onCommand, a pop-up about to open calls aboutToShow first (with the
// pop-up's handle and its position in its parent) and is then refilled.
// With an owner, a character that is no item's mnemonic is the owner's to
// answer through WM_MENUCHAR while the menu is open.
// Tells the owner that the pop-up it set up is closed (WM_UNINITMENUPOPUP).
void SendUninitMenuPopup(HWND owner, HMENU popup);

void FillQMenu(QMenu* menu, HMENU model, const std::function<void(UINT)>& onCommand,
               const std::function<void(HMENU, int)>& aboutToShow, HWND owner = nullptr);

} // namespace afx
