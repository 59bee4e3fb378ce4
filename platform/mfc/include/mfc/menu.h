// Menus: HMENUs name menu models in a handle table (never addresses); a
// frame renders its menu into a QMenuBar and asks CCmdUI for each item's
// state when a pop-up opens, as WM_INITMENUPOPUP does.
#pragma once

#include <mfc/resource.h>
#include <mfc/wnd.h>

constexpr UINT MF_INSERT = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_DEFAULT = 0x1000;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;
constexpr UINT ID_SEPARATOR = 0;

class CBitmap;
struct MENUITEMINFOA;

class MFC_API CMenu : public CObject {
    DECLARE_DYNCREATE(CMenu)
public:
    HMENU m_hMenu = nullptr;

    CMenu() = default;
    ~CMenu() override;
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    operator HMENU() const { return m_hMenu; }
    HMENU GetSafeHmenu() const { return m_hMenu; }
    // A CMenu for the handle that does not own it.
    static CMenu* FromHandle(HMENU menu);
    BOOL Attach(HMENU menu);
    HMENU Detach();

    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    // The menu resource of the id; FALSE when no module has it.
    BOOL LoadMenu(UINT id);
    BOOL DestroyMenu();

    UINT GetMenuItemCount() const;
    // -1 for a pop-up, 0 for a separator.
    UINT GetMenuItemID(int position) const;
    CMenu* GetSubMenu(int position) const;
    int GetMenuString(UINT item, CString& text, UINT flags) const;
    // MF_GRAYED, MF_CHECKED, MF_POPUP, MF_SEPARATOR of the item; 0xFFFFFFFF
    // when there is no such item.
    UINT GetMenuState(UINT item, UINT flags) const;

    BOOL AppendMenu(UINT flags, UINT_PTR idOrPopup = 0, LPCSTR text = nullptr);
    BOOL InsertMenu(UINT position, UINT flags, UINT_PTR idOrPopup = 0, LPCSTR text = nullptr);
    BOOL ModifyMenu(UINT position, UINT flags, UINT_PTR idOrPopup = 0, LPCSTR text = nullptr);
    // DeleteMenu destroys a pop-up it removes; RemoveMenu keeps it.
    BOOL DeleteMenu(UINT position, UINT flags);
    BOOL RemoveMenu(UINT position, UINT flags);
    UINT EnableMenuItem(UINT item, UINT enable);
    UINT CheckMenuItem(UINT item, UINT check);
    // The pictures the item shows beside its text (by command, or with
    // MF_BYPOSITION by position); null for none. The bitmaps stay their
    // owner's and must live while the menu shows them.
    BOOL SetMenuItemBitmaps(UINT item, UINT flags, const CBitmap* unchecked, const CBitmap* checked);
    // The item's fields, by command or by position (mfc/menuitems.h).
    BOOL GetMenuItemInfo(UINT item, MENUITEMINFOA* info, BOOL byPosition = FALSE) const;
    BOOL SetMenuItemInfo(UINT item, MENUITEMINFOA* info, BOOL byPosition = FALSE);
    // Shows the menu at the point and answers the chosen command (with
    // TPM_RETURNCMD) or posts it to the owner as WM_COMMAND.
    BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT = nullptr);

private:
    // FromHandle's wrappers do not own their menus.
    bool m_temporary = false;
};

// The window's system menu, as CWnd::GetSystemMenu.
MFC_API HMENU GetSystemMenu(HWND hwnd, BOOL revert);

// Calls the owner's update handlers for each item of the pop-up.
MFC_API void AfxUpdateMenu(CMenu* popup, CCmdTarget* target, BOOL disableIfNoHandler);
