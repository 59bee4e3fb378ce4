// The main frame's menu bar and its bitmap-menu plug-in. Stand-ins until the
// menus land (issue #52): the toolkit's MDI menu bar and menu-bar feature as
// they are.
#pragma once

#include <MXE/MXE_export.h>

#include <toolkit/bmp_menu.h>
#include <toolkit/menu_bar.h>

class MXE_API MXEMDIMenuBar : public SECMDIMenuBar {
    DECLARE_DYNCREATE(MXEMDIMenuBar)
public:
    MXEMDIMenuBar();
    ~MXEMDIMenuBar() override;
};

class MXE_API CBmpMenu : public SECMenuBarFeature, public SECMenuBarMessages {
    DECLARE_DYNAMIC(CBmpMenu)
public:
    CBmpMenu();
    ~CBmpMenu() override;
};
