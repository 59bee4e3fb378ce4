// Bitmap menus: the pictures of commands, kept by a bitmap manager, shown
// beside the commands' items in the menus of a frame. The bitmap-menu
// plug-in, plugged into the frame, gives each pop-up menu about to open the
// pictures of its commands. The menu-bar feature is such a plug-in that
// also serves a menu bar: it looks at the frame's messages before the frame
// and the menu bar do, through SECMenuBarMessages, so that a derived feature
// can take keys of its own.
#pragma once

#include <map>
#include <mfc/cstring.h>
#include <memory>
#include <mfc/gdi.h>
#include <mfc/menu.h>
#include <mfc/ownerdraw.h>
#include <toolkit/toolkit_export.h>
#include <toolkit/wnd_plugin.h>

class SECMenuBar;

// Pictures of commands by command id, cut from the bitmap strips of tool
// bar resources: one picture a button, in the order of the bar's buttons
// (separators take none), the strip's light grey ground kept, which menus
// and tool bars let show through. Menus and
// tool bars that share a manager show one picture for a command.
class TOOLKIT_API SECBmpMgr : public CObject {
    DECLARE_DYNAMIC(SECBmpMgr)
public:
    SECBmpMgr();
    ~SECBmpMgr() override;

    // The pictures of the tool bar resource's buttons, from the bitmap strip
    // bitmapId (0: the one of the tool bar's id); a command already there
    // takes the new picture. FALSE when the tool bar or the strip is missing
    // or the strip cannot be read; the pictures already there stay.
    BOOL LoadToolBarResource(UINT toolBarId, UINT bitmapId = 0);
    // The command's picture, null when the manager has none.
    CBitmap* GetBitmap(UINT commandId) const;
    int GetCount() const { return static_cast<int>(m_bitmaps.size()); }

private:
    std::map<UINT, std::unique_ptr<CBitmap>> m_bitmaps;
};

// The plug-in draws the items of each pop-up of its window as the pop-up is
// about to show: every command item becomes owner-drawn for the showing
// (WM_INITMENUPOPUP), is measured (WM_MEASUREITEM) and drawn (WM_DRAWITEM)
// with its picture and text, and takes its mnemonic through WM_MENUCHAR;
// when the pop-up closes (WM_UNINITMENUPOPUP) the items are plain again,
// so a menu that other windows show as well stays theirs to show. Items
// that were owner-drawn already are left to their owner.
class TOOLKIT_API SECBmpMenuPlugIn : public SECWndPlugIn {
    DECLARE_DYNAMIC(SECBmpMenuPlugIn)
public:
    // With ownBmpMgr the plug-in keeps a bitmap manager of its own (for
    // pictures loaded into it) until it is given one to share.
    explicit SECBmpMenuPlugIn(BOOL ownBmpMgr = TRUE);
    ~SECBmpMenuPlugIn() override;

    // A manager to share (the tool bars'), not owned; null goes back to the
    // plug-in's own, if it has one.
    void SetBmpMgr(SECBmpMgr* manager);
    SECBmpMgr* GetBmpMgr() const { return m_pBmpMgr; }

    // Makes the command items of the pop-up the plug-in's to draw, and
    // gives them back as they were.
    void PrepareItems(CMenu& popup);
    void RestoreItems(HMENU popup);
    // TRUE for an owner-drawn item (by its item data) that the plug-in
    // found owner-drawn and leaves to its owner; such items are not the
    // plug-in's to measure, draw or answer for.
    BOOL IsLeftAlone(ULONG_PTR itemData) const;
    // TRUE for an item (by its item data) the plug-in draws now.
    BOOL IsDrawnItem(ULONG_PTR itemData) const;
    // The size of a drawn item: picture, text and accelerator.
    static CSize ItemSize(const CString& text);

    // The items the plug-in drew become plain again as it leaves.
    void UnPlug() override;

    void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu);
    LRESULT OnUninitMenuPopup(WPARAM popup, LPARAM);
    void OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis);
    void OnDrawItem(int id, LPDRAWITEMSTRUCT dis);
    // The item of the pop-up whose mnemonic ch is: MNC_EXECUTE and its
    // position; the owner answers when no item of the plug-in's has it.
    LRESULT OnMenuChar(UINT ch, UINT flags, CMenu* menu);
    DECLARE_MESSAGE_MAP()

private:
    // The plug-in's own item table: what it draws of each item it made
    // owner-drawn, by the item data it gave the item (the record's own
    // address, so no other item's data can name one).
    struct Item {
        HMENU menu = nullptr;
        UINT id = 0;
        CString text;
        ULONG_PTR data = 0; // the item's own data, given back with it
    };
    std::map<ULONG_PTR, std::unique_ptr<Item>> m_items;
    // The items it leaves to their owners, by their data, with their menus.
    std::multimap<ULONG_PTR, HMENU> m_leftAlone;
    std::unique_ptr<SECBmpMgr> m_ownBmpMgr;
    SECBmpMgr* m_pBmpMgr = nullptr;
};

// The messages a menu-bar feature is given before the frame and its menu
// bar see them, while it serves a menu bar.
class TOOLKIT_API SECMenuBarMessages {
public:
    virtual ~SECMenuBarMessages();
    // TRUE takes the message: neither the frame nor the menu bar sees it.
    virtual BOOL MFPreTranslateMessage(MSG* msg);
};

class TOOLKIT_API SECMenuBarFeature : public SECBmpMenuPlugIn {
    DECLARE_DYNAMIC(SECMenuBarFeature)
public:
    explicit SECMenuBarFeature(BOOL ownBmpMgr = TRUE);
    ~SECMenuBarFeature() override;

    // The menu bar the feature serves (of the frame it is plugged into).
    void AttachMenuBar(SECMenuBar* bar) { m_pMenuBar = bar; }
    SECMenuBar* GetMenuBar() const { return m_pMenuBar; }
    // The feature's SECMenuBarMessages, when it derives from that too, look
    // at each message first while it serves a menu bar that is made.
    BOOL PreTranslateMessage(MSG* msg) override;

private:
    SECMenuBar* m_pMenuBar = nullptr;
};
