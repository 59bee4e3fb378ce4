// Owner drawing: the widget of an owner-drawn control paints nothing of its
// own; its owner gets WM_DRAWITEM with a DC on the widget's painter, and
// WM_MEASUREITEM for the height of an item.
#include "owner_draw.h"

#include "accent_room.h"
#include "drawing_layer.h"
#include "gdi_internal.h"
#include "window_table.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QListWidget>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <algorithm>
#include <mfc/controls.h>
#include <mfc/ownerdraw.h>

namespace {

// A control without a parent is its own owner, so the message still has a window to go to.
HWND Owner(HWND hwnd)
{
    HWND parent = GetParent(hwnd);
    return parent ? parent : hwnd;
}

UINT ControlId(HWND hwnd) { return static_cast<UINT>(GetDlgCtrlID(hwnd)); }

// Builds the WM_DRAWITEM record and sends it to the owner synchronously. The DC and the record
// live on this stack frame, so a handler must not keep the HDC or the pointer after it returns.
void SendDraw(HWND hwnd, QPainter* painter, UINT type, UINT item, UINT state, const QRect& rect, ULONG_PTR data)
{
    afx::PaintScope scope;
    afx::gdi::CPainterDC dc(painter);
    // RECT's right and bottom are exclusive, while QRect::right() is left + width - 1. The edges
    // are therefore computed from the size: left 10 and width 50 give a right edge of 60, not 59.
    DRAWITEMSTRUCT dis{type,
                       ControlId(hwnd),
                       item,
                       ODA_DRAWENTIRE,
                       state,
                       hwnd,
                       dc.GetSafeHdc(),
                       RECT{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()},
                       data};
    SendMessageA(Owner(hwnd), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
}

// Offers the owner a height and returns whatever the record holds afterwards. An owner that does
// not touch the record thereby accepts the offered height.
UINT MeasureItem(HWND hwnd, UINT type, UINT item, ULONG_PTR data, UINT height)
{
    MEASUREITEMSTRUCT mis{type, ControlId(hwnd), item, 0, height, data};
    SendMessageA(Owner(hwnd), WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
    return mis.itemHeight;
}

// Event filter that replaces a button's painting with a WM_DRAWITEM to the owner. It is a child of
// the button, so Qt deletes it together with the button.
class ButtonPainter : public QObject {
public:
    explicit ButtonPainter(HWND hwnd, QObject* parent) : QObject(parent), m_hwnd(hwnd) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        // The cast holds because MakeOwnerDrawn installs this filter on a QAbstractButton only.
        auto* button = static_cast<QAbstractButton*>(watched);
        QPainter painter(button);
        UINT state = (button->isDown() ? ODS_SELECTED : 0) | (button->hasFocus() ? ODS_FOCUS : 0) |
            (button->isEnabled() ? 0 : ODS_DISABLED) | (button->isChecked() ? ODS_CHECKED : 0);
        SendDraw(m_hwnd, &painter, ODT_BUTTON, 0, state, button->rect(), 0);
        // Returning true stops the event here; otherwise the button would paint itself over what
        // the owner has drawn.
        return true;
    }

private:
    HWND m_hwnd;
};

// The closed box of an owner-drawn drop-down list: the style draws the frame
// and the arrow, the owner the selected item (-1 when none) in the field.
class ClosedComboPainter : public QObject {
public:
    ClosedComboPainter(HWND hwnd, QObject* parent) : QObject(parent), m_hwnd(hwnd) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* combo = static_cast<QComboBox*>(watched);
        // An editable combo box shows its own edit field, so it keeps its normal painting and only
        // its list is owner-drawn.
        if (event->type() != QEvent::Paint || combo->isEditable())
            return false;
        QStylePainter painter(combo);
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = false;
        option.frame = combo->hasFrame();
        option.subControls = QStyle::SC_All;
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        // The field is computed from the same option the frame was drawn with, so the owner's
        // rectangle matches the painted box and leaves the arrow out.
        QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        int current = combo->currentIndex();
        // A focused closed box is reported as selected too, so the owner can draw it highlighted.
        // ODS_COMBOBOXEDIT tells the owner this is the field and not a row of the list.
        UINT state = ODS_COMBOBOXEDIT | (combo->hasFocus() ? ODS_FOCUS | ODS_SELECTED : 0) |
            (combo->isEnabled() ? 0 : ODS_DISABLED);
        // The item's data travels in Qt::UserRole, as it does for the list rows. With no current
        // item there is nothing to look up, so the data is 0 and the item number is -1 cast to
        // UINT.
        ULONG_PTR data =
            current >= 0 ? static_cast<ULONG_PTR>(combo->itemData(current, Qt::UserRole).toULongLong()) : 0;
        SendDraw(m_hwnd, &painter, ODT_COMBOBOX, current >= 0 ? static_cast<UINT>(current) : static_cast<UINT>(-1),
                 state, field, data);
        return true;
    }

private:
    HWND m_hwnd;
};

// Items of a list box or of a combo box's list, drawn and measured by the
// owner; a fixed height is asked once, a variable one per item.
class ItemPainter : public QStyledItemDelegate {
public:
    ItemPainter(HWND hwnd, UINT type, bool variable, QObject* parent)
        : QStyledItemDelegate(parent), m_hwnd(hwnd), m_type(type), m_variable(variable)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        UINT state = (option.state & QStyle::State_Selected ? ODS_SELECTED : 0) |
            (option.state & QStyle::State_HasFocus ? ODS_FOCUS : 0) |
            (option.state & QStyle::State_Enabled ? 0 : ODS_DISABLED);
        // The owner draws on the view's own painter, which goes on to paint the other rows. Saving
        // and restoring keeps a pen, font or clip set for this row from leaking into them.
        painter->save();
        SendDraw(m_hwnd, painter, m_type, static_cast<UINT>(index.row()), state, option.rect, Data(index));
        painter->restore();
    }

    // Starts from the delegate's own size, raises the height to the accent room if that is larger,
    // and lets the owner change it. For example, a default height of 17 with an accent room of 20
    // offers 20; an owner answering 32 gets 32. The width is not the owner's to change.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The owner is offered a row with room for accented capitals.
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(std::max(size.height(), afx::AccentRoomHeight(option.font)));
        if (m_variable)
            return QSize(size.width(),
                         static_cast<int>(MeasureItem(m_hwnd, m_type, static_cast<UINT>(index.row()), Data(index),
                                                      static_cast<UINT>(size.height()))));
        // Zero means not asked yet. A fixed height belongs to no particular row, so the owner is
        // asked with item 0 and data 0, and the answer serves the later rows.
        if (m_fixedHeight == 0)
            m_fixedHeight = static_cast<int>(MeasureItem(m_hwnd, m_type, 0, 0, static_cast<UINT>(size.height())));
        return QSize(size.width(), m_fixedHeight);
    }

private:
    static ULONG_PTR Data(const QModelIndex& index)
    {
        return static_cast<ULONG_PTR>(index.data(Qt::UserRole).toULongLong());
    }
    HWND m_hwnd;
    UINT m_type;
    bool m_variable;
    mutable int m_fixedHeight = 0;
};

// Whether a control class draws its items itself (overrides DrawItem).
thread_local bool t_drawnByBase = false;

} // namespace

namespace afx {

// Connects a control's widget to its owner according to the widget's kind and the style bits. The
// filters and delegates are created with the widget as parent, which ties their lifetime to it. It
// must run after the widget exists and before it is first shown or measured, or the default look
// is used until then.
void MakeOwnerDrawn(HWND hwnd, QWidget* widget, DWORD style)
{
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        // The button type is a number in the low four bits, not a set of flags, so it is masked
        // and compared whole. Testing single bits would also match other types, such as
        // BS_AUTORADIOBUTTON.
        if ((style & 0x0F) == BS_OWNERDRAW)
            button->installEventFilter(new ButtonPainter(hwnd, button));
    } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
        if (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) {
            list->setItemDelegate(new ItemPainter(hwnd, ODT_LISTBOX, style & LBS_OWNERDRAWVARIABLE, list));
            // Uniform sizes let the view reuse one row's size for the others, which is right only
            // when the height is fixed.
            list->setUniformItemSizes(!(style & LBS_OWNERDRAWVARIABLE));
        }
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        if (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) {
            // A combo box needs two parts: the delegate draws the rows of the dropped list, and
            // the event filter draws the closed box.
            combo->setItemDelegate(new ItemPainter(hwnd, ODT_COMBOBOX, style & CBS_OWNERDRAWVARIABLE, combo));
            combo->installEventFilter(new ClosedComboPainter(hwnd, combo));
        }
    }
}

} // namespace afx

// A control draws an item itself when its class has a reflection entry for
// the record or overrides DrawItem (MeasureItem); else the record goes on to
// the owner's handler.
namespace {

bool IsItemRecord(UINT message) { return message == WM_DRAWITEM || message == WM_MEASUREITEM; }

// Finds out at run time whether the control overrides DrawItem or MeasureItem. The flag is cleared
// and the method called; the base version does nothing but set the flag. A flag still clear means
// an override did the work, and TRUE keeps the record from the owner. An override that calls the
// base version sets the flag too, and so counts as not having handled the record.
template <typename Control> BOOL DrawOrMeasure(Control& control, UINT message, LPARAM lParam)
{
    t_drawnByBase = false;
    if (message == WM_DRAWITEM)
        control.DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    else
        control.MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
    return !t_drawnByBase;
}

} // namespace

BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message != WM_DRAWITEM)
        return CWnd::OnChildNotify(message, wParam, lParam, result);
    // A reflection entry in the class goes first; DrawItem is tried only when that did not handle
    // the record.
    if (CWnd::OnChildNotify(message, wParam, lParam, result))
        return TRUE;
    t_drawnByBase = false;
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    return !t_drawnByBase;
}

// Draws nothing: it only signals to OnChildNotify that no override took the call.
void CButton::DrawItem(LPDRAWITEMSTRUCT) { t_drawnByBase = true; }

BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (!IsItemRecord(message))
        return CWnd::OnChildNotify(message, wParam, lParam, result);
    // The short-circuit keeps the order: once a reflection entry has handled the record, DrawItem
    // and MeasureItem are not called.
    return CWnd::OnChildNotify(message, wParam, lParam, result) || DrawOrMeasure(*this, message, lParam);
}

void CListBox::DrawItem(LPDRAWITEMSTRUCT) { t_drawnByBase = true; }

// Leaves the record untouched, so the offered height stands unless the owner changes it.
void CListBox::MeasureItem(LPMEASUREITEMSTRUCT) { t_drawnByBase = true; }

BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (!IsItemRecord(message))
        return CWnd::OnChildNotify(message, wParam, lParam, result);
    // Same order as in the list box: the reflection entry first, then the virtual method.
    return CWnd::OnChildNotify(message, wParam, lParam, result) || DrawOrMeasure(*this, message, lParam);
}

void CComboBox::DrawItem(LPDRAWITEMSTRUCT) { t_drawnByBase = true; }

void CComboBox::MeasureItem(LPMEASUREITEMSTRUCT) { t_drawnByBase = true; }
