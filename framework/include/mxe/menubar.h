// The main frame's menu bar and its bitmap-menu plug-in. The menu bar drops
// a button down as a click on it would; the plug-in draws the frame's menus
// with the pictures of their commands, hides every command the user may not
// use (neither its item nor a gap shows, and its mnemonic does nothing) and
// takes Alt and a letter or Alt+Space for the menu bar.
#pragma once

#include <MXE/MXE_export.h>

#include <toolkit/bmp_menu.h>
#include <toolkit/menu_bar.h>

class MXE_API MXEMDIMenuBar : public SECMDIMenuBar {
    DECLARE_DYNCREATE(MXEMDIMenuBar)
public:
    MXEMDIMenuBar();
    ~MXEMDIMenuBar() override;

    // Only menu buttons (of a pop-up or of the system menu) drop down; a
    // button that is down is closed first.
    void DropDownButton(int index) override;
};

class MXE_API CBmpMenu : public SECMenuBarFeature, public SECMenuBarMessages {
    DECLARE_DYNAMIC(CBmpMenu)
public:
    CBmpMenu();
    ~CBmpMenu() override;

    // WM_SYSCHAR alone: Alt+Space opens the menu bar's system menu, Alt and
    // a letter drops down the button of that mnemonic; either is taken.
    BOOL MFPreTranslateMessage(MSG* msg) override;

    void OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis);
    void OnDrawItem(int id, LPDRAWITEMSTRUCT dis);
    LRESULT OnMenuChar(UINT ch, UINT flags, CMenu* menu);
    DECLARE_MESSAGE_MAP()
};
