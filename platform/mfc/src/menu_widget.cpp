/*
 * Lets a window measure and draw the items of a Qt menu. Both constructors give the menu one
 * shared proxy style. Qt fills an item's style option through initStyleOption, which notes the
 * action, and the size and paint calls of the style read that note to learn which item they are
 * for. Items marked with the afx_ownerdraw property go to the owner as messages, and the others
 * keep the ordinary Qt look.
 */
#include "menu_widget.h"

#include "drawing_layer.h"
#include "gdi_internal.h"

#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <mfc/ownerdraw.h>
#include <win32/message.h>

namespace {

// Sets menu only when it returns an action; on null the caller must use the ordinary style. The
// window check falls back to Qt's look once the owner is destroyed.
const QAction* OwnerDrawn(const QWidget* widget, afx::OwnedMenu** menu)
{
    auto* owned = dynamic_cast<afx::OwnedMenu*>(const_cast<QWidget*>(widget));
    if (owned == nullptr || owned->styling == nullptr || !owned->styling->property("afx_ownerdraw").toBool() ||
        !IsWindow(owned->owner))
        return nullptr;
    *menu = owned;
    return owned->styling;
}

ULONG_PTR ItemData(const QAction& action)
{
    return static_cast<ULONG_PTR>(action.property("afx_itemdata").toULongLong());
}

UINT ItemId(const QAction& action) { return action.data().toUInt(); }

class OwnerDrawStyle : public QProxyStyle {
public:
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override
    {
        afx::OwnedMenu* menu = nullptr;
        const QAction* action = type == CT_MenuItem ? OwnerDrawn(widget, &menu) : nullptr;
        if (action == nullptr)
            return QProxyStyle::sizeFromContents(type, option, size, widget);
        // The owner answers by writing into the struct before SendMessageA returns. Both sizes
        // start at 0, so an unanswered message gives a size of 0 by 0.
        MEASUREITEMSTRUCT mis{ODT_MENU, 0, ItemId(*action), 0, 0, ItemData(*action)};
        SendMessageA(menu->owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
        return QSize(static_cast<int>(mis.itemWidth), static_cast<int>(mis.itemHeight));
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        afx::OwnedMenu* menu = nullptr;
        const QAction* action = element == CE_MenuItem ? OwnerDrawn(widget, &menu) : nullptr;
        if (action == nullptr)
            return QProxyStyle::drawControl(element, option, painter, widget);
        const QRect& rect = option->rect;
        if (rect.isEmpty())
            return;
        // An enabled, checked item under the cursor gets ODS_SELECTED | ODS_CHECKED; a disabled
        // one carries both ODS_GRAYED and ODS_DISABLED.
        UINT state = ((option->state & State_Selected) ? ODS_SELECTED : 0) |
            ((option->state & State_Enabled) ? 0 : ODS_GRAYED | ODS_DISABLED) | (action->isChecked() ? ODS_CHECKED : 0);
        painter->save();
        {
            afx::PaintScope scope;
            afx::gdi::CPainterDC dc(painter);
            // The right and bottom edges are exclusive: left 10 and width 50 give 60, where
            // QRect::right() would give 59.
            DRAWITEMSTRUCT dis{ODT_MENU,
                               0,
                               ItemId(*action),
                               ODA_DRAWENTIRE,
                               state,
                               reinterpret_cast<HWND>(menu->model),
                               dc.GetSafeHdc(),
                               RECT{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()},
                               ItemData(*action)};
            SendMessageA(menu->owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
        }
        painter->restore();
    }
};

QStyle* Style()
{
    // Lives as long as the application: menus keep a pointer to it.
    static OwnerDrawStyle* style = new OwnerDrawStyle;
    return style;
}

} // namespace

namespace afx {

// setStyle does not take ownership, so one style object can serve several menus.
OwnedMenu::OwnedMenu(QWidget* parent) : QMenu(parent) { setStyle(Style()); }

OwnedMenu::OwnedMenu(const QString& title, QWidget* parent) : QMenu(title, parent) { setStyle(Style()); }

void OwnedMenu::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const
{
    QMenu::initStyleOption(option, action);
    // The override is const, so the note has to be written through a cast.
    const_cast<OwnedMenu*>(this)->styling = action;
}

} // namespace afx
