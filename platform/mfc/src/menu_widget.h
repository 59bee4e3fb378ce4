// The Qt menus menus are shown in: owner-drawn items are measured and drawn
// by the menu's owner through WM_MEASUREITEM and WM_DRAWITEM.
#pragma once

#include <QMenu>
#include <win32/winuser.h>

namespace afx {

class OwnedMenu : public QMenu {
public:
    explicit OwnedMenu(QWidget* parent = nullptr);
    OwnedMenu(const QString& title, QWidget* parent);

    // The window owner-drawn items ask, and the menu the items are of.
    HWND owner = nullptr;
    HMENU model = nullptr;
    // The item Qt measures or draws now: it sets the item's style option
    // up just before.
    const QAction* styling = nullptr;

protected:
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;
};

} // namespace afx
