// The window classes every program has: the plain window and frame classes,
// the standard controls and the common controls, each kind in its own file.
#include "control_kinds.h"
#include "window_table.h"

#include <QWidget>
#include <mfc/commctrl.h>

namespace {

// A window that is no child (a pop-up its owner's widget is given as the
// parent for) is a window of its own on the desktop, not a part of its owner.
QWidget* CreatePlain(HWND, const CREATESTRUCT& cs, QWidget* parent)
{
    return new QWidget(parent, (cs.style & WS_CHILD) || parent == nullptr ? Qt::WindowFlags() : Qt::Window);
}

} // namespace

namespace afx {

void EnsureStandardKinds()
{
    static const bool done = [] {
        RegisterKind({AFX_WND_CLASS, &CreatePlain, nullptr, &afx::MakeWrapper<CWnd>});
        RegisterKind({AFX_FRAME_CLASS, &CreatePlain, nullptr, &afx::MakeWrapper<CWnd>});
        RegisterStaticKind();
        RegisterButtonKind();
        RegisterEditKind();
        RegisterComboBoxKind();
        RegisterListBoxKind();
        RegisterExtraKinds();
        return true;
    }();
    (void)done;
}

void AlignToParentEdge(HWND hwnd, QWidget* bar, int height, bool bottom)
{
    QWidget* parent = bar->parentWidget();
    if (parent == nullptr || (StyleOf(hwnd) & (CCS_NOPARENTALIGN | CCS_NORESIZE)))
        return;
    bar->setGeometry(0, bottom ? parent->height() - height : 0, parent->width(), height);
}

void RegisterCommonControlKinds()
{
    RegisterListViewKind();
    RegisterTreeViewKind();
    RegisterDateTimeKind();
    RegisterIpAddressKind();
    RegisterStatusBarKind();
    RegisterToolTipKind();
    RegisterHeaderKind();
    RegisterToolBarKind();
}

} // namespace afx
