// Stand-ins until the menus land (issue #52).
#include <mxe/menubar.h>

IMPLEMENT_DYNCREATE(MXEMDIMenuBar, SECMDIMenuBar)
IMPLEMENT_DYNAMIC(CBmpMenu, SECMenuBarFeature)

MXEMDIMenuBar::MXEMDIMenuBar() = default;

MXEMDIMenuBar::~MXEMDIMenuBar() = default;

CBmpMenu::CBmpMenu() = default;

CBmpMenu::~CBmpMenu() = default;
