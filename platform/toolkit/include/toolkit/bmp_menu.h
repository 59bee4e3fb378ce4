// Bitmap menus: the pictures of commands, kept by a bitmap manager, shown
// beside the commands' items in the menus of a frame. The bitmap-menu
// plug-in, plugged into the frame, gives each pop-up menu about to open the
// pictures of its commands. The menu-bar feature is such a plug-in that
// also serves a menu bar: it looks at the frame's messages before the frame
// and the menu bar do, through SECMenuBarMessages, so that a derived feature
// can take keys of its own.
#pragma once

#include <map>
#include <memory>
#include <mfc/gdi.h>
#include <mfc/menu.h>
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

    // Gives the commands of the menu and of its pop-ups their pictures, and
    // none to those the manager has none of; nothing without a manager.
    void ApplyPictures(CMenu& menu) const;
    void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu);
    DECLARE_MESSAGE_MAP()

private:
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
