// The button control: push buttons, check boxes, radio buttons in their
// WS_GROUP groups and group boxes.
#include "control_kinds.h"
#include "ctl_color.h"
#include "owner_draw.h"
#include "text.h"
#include "window_table.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <mfc/controls.h>

// Backs the "Button" window class with Qt widgets and keeps them in step with Win32 styles and
// messages. The kind registered at the end names CreateButton, which picks the widget from the
// style, and ButtonProc, which answers messages by reading or changing that widget. A user's click
// travels the other way: Qt's clicked signal settles the check state first and then sends
// BN_CLICKED to the parent. The window style is the shared state, and it is asked for again at
// each click and message. Check changes made by code run under a signal blocker, so they set off
// no Qt signals from the button.
IMPLEMENT_DYNAMIC(CButton, CWnd)

namespace {

using afx::StyleOf;
using afx::TextArg;

// The button kinds are values of one field and not separate flags. BS_DEFPUSHBUTTON is 1 and
// BS_AUTORADIOBUTTON is 9, so testing single bits would confuse them; the whole masked value has
// to be compared.
DWORD ButtonType(DWORD style) { return style & BS_TYPEMASK; }

bool IsRadio(DWORD style) { return ButtonType(style) == BS_RADIOBUTTON || ButtonType(style) == BS_AUTORADIOBUTTON; }

// Unchecks the other radio buttons of the control's group (from a WS_GROUP
// control to the next one), as an automatic radio button does.
void ClearRadioGroup(HWND button)
{
    HWND start = button;
    // Walks back to the control that opens the group, or to the first sibling if none has
    // WS_GROUP. With A (WS_GROUP), B, C and D (WS_GROUP), a click on C starts at A, unchecks A and
    // B, and stops at D.
    while (!(StyleOf(start) & WS_GROUP)) {
        HWND before = GetWindow(start, GW_HWNDPREV);
        if (before == nullptr)
            break;
        start = before;
    }
    for (HWND h = start; h != nullptr; h = GetWindow(h, GW_HWNDNEXT)) {
        // The start usually carries WS_GROUP itself, so it must not count as the beginning of the
        // next group.
        if (h != start && (StyleOf(h) & WS_GROUP))
            break;
        if (h != button && IsRadio(StyleOf(h)))
            SendMessageA(h, BM_SETCHECK, BST_UNCHECKED, 0);
    }
}

// Push buttons ask for a button's colours; check boxes, radio buttons and
// group boxes for a static's.
UINT ButtonCtlColor(HWND hwnd)
{
    DWORD type = ButtonType(StyleOf(hwnd));
    bool push = type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_OWNERDRAW;
    return push ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC;
}

QWidget* CreateButton(HWND hwnd, const CREATESTRUCT& cs, QWidget* parent)
{
    QString text = afx::ToQt(cs.lpszName ? cs.lpszName : "");
    DWORD type = ButtonType(static_cast<DWORD>(cs.style));
    QAbstractButton* button = nullptr;
    switch (type) {
    case BS_GROUPBOX: {
        auto* group = new QGroupBox(text, parent);
        afx::AskColorsOnPaint(hwnd, group, &ButtonCtlColor);
        // A group box is no QAbstractButton, so it leaves here without the click handler and the
        // owner drawing set up below. For the same reason ButtonProc sees a null button for it.
        return group;
    }
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE: {
        auto* box = new QCheckBox(text, parent);
        box->setTristate(type == BS_3STATE || type == BS_AUTO3STATE);
        button = box;
        break;
    }
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: {
        auto* radio = new QRadioButton(text, parent);
        // Groups follow WS_GROUP, not the Qt parent.
        radio->setAutoExclusive(false);
        button = radio;
        break;
    }
    default: {
        auto* push = new QPushButton(text, parent);
        // Qt would otherwise let a push button in a QDialog become the default one by itself; here
        // the style alone decides.
        push->setAutoDefault(false);
        push->setDefault(type == BS_DEFPUSHBUTTON);
        if (cs.style & BS_PUSHLIKE)
            push->setCheckable(true);
        button = push;
        break;
    }
    }
    QObject::connect(button, &QAbstractButton::clicked, button, [hwnd, button] {
        DWORD style = StyleOf(hwnd);
        DWORD kind = ButtonType(style);
        if (kind == BS_CHECKBOX || kind == BS_RADIOBUTTON || kind == BS_3STATE) {
            // Only automatic buttons change their own state.
            QSignalBlocker block(button);
            // Qt has toggled the button before it emits clicked. An unchecked BS_CHECKBOX is
            // therefore checked by now, and flipping it again restores the unchecked state for the
            // program to change.
            button->setChecked(!button->isChecked());
        } else if (kind == BS_AUTORADIOBUTTON) {
            QSignalBlocker block(button);
            // With auto-exclusion off, clicking a radio button that is already checked has just
            // unchecked it, so it is checked again before the others are cleared.
            button->setChecked(true);
            ClearRadioGroup(hwnd);
        }
        // Comes last, so that a handler asking for BM_GETCHECK sees the final state of this button
        // and its group.
        afx::NotifyParent(hwnd, BN_CLICKED);
    });
    afx::MakeOwnerDrawn(hwnd, button, static_cast<DWORD>(cs.style));
    afx::AskColorsOnPaint(hwnd, button, &ButtonCtlColor);
    return button;
}

LRESULT ButtonProc(HWND hwnd, QWidget* widget, UINT message, WPARAM wParam, LPARAM lParam, bool& handled)
{
    auto* button = qobject_cast<QAbstractButton*>(widget);
    switch (message) {
    case WM_GETDLGCODE: {
        DWORD type = ButtonType(StyleOf(hwnd));
        if (type == BS_GROUPBOX)
            return DLGC_STATIC;
        if (IsRadio(StyleOf(hwnd)))
            return DLGC_BUTTON | DLGC_RADIOBUTTON;
        if (type == BS_DEFPUSHBUTTON)
            return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        return DLGC_BUTTON | (type == BS_PUSHBUTTON ? DLGC_UNDEFPUSHBUTTON : 0);
    }
    case WM_SETTEXT:
        if (button)
            button->setText(afx::ToQt(TextArg(lParam)));
        else if (auto* group = qobject_cast<QGroupBox*>(widget))
            group->setTitle(afx::ToQt(TextArg(lParam)));
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case BM_GETCHECK:
        if (auto* box = qobject_cast<QCheckBox*>(widget))
            return box->checkState() == Qt::PartiallyChecked ? BST_INDETERMINATE
                : box->isChecked()                           ? BST_CHECKED
                                                             : BST_UNCHECKED;
        return button && button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
    case BM_SETCHECK:
        if (auto* box = qobject_cast<QCheckBox*>(widget)) {
            QSignalBlocker block(box);
            box->setCheckState(wParam == BST_INDETERMINATE ? Qt::PartiallyChecked
                                   : wParam                ? Qt::Checked
                                                           : Qt::Unchecked);
        } else if (button) {
            QSignalBlocker block(button);
            bool checkable = button->isCheckable();
            // Qt ignores setChecked(true) on a button that is not checkable, so a plain push
            // button is made checkable first. It stays so while checked; unchecking a button that
            // was not checkable on entry takes the ability away again.
            button->setCheckable(true);
            button->setChecked(wParam != 0);
            if (!checkable && wParam == 0)
                button->setCheckable(false);
        }
        return 0;
    case BM_GETSTATE:
        // Adds the bit 0x0004 to the BM_GETCHECK answer while the button is held down: a checked
        // button that is down gives 1 | 4 = 5.
        return (button && button->isDown() ? 0x0004 : 0) | ButtonProc(hwnd, widget, BM_GETCHECK, 0, 0, handled);
    case BM_SETSTATE:
        if (button)
            button->setDown(wParam != 0);
        return 0;
    case BM_SETSTYLE:
        // The WS_ flags are in the high word and must survive, so only the low word is replaced:
        // 0x50010000 with BS_DEFPUSHBUTTON becomes 0x50010001.
        SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>((StyleOf(hwnd) & ~0xFFFFu) | (wParam & 0xFFFF)));
        if (auto* push = qobject_cast<QPushButton*>(widget))
            push->setDefault(ButtonType(static_cast<DWORD>(wParam)) == BS_DEFPUSHBUTTON);
        return 0;
    case BM_CLICK:
        // click() emits clicked, so this takes the same path as the user's click, including the
        // radio group and BN_CLICKED.
        if (button && button->isEnabled())
            button->click();
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: handled = false; return 0;
    default: handled = false; return 0;
    }
}

} // namespace

namespace afx {

void RegisterButtonKind()
{
    RegisterKind({"Button", &CreateButton, &afx::HandledBy<ButtonProc>, &afx::MakeWrapper<CButton>});
}

} // namespace afx

BOOL CButton::Create(LPCSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create("Button", caption, style, rect, parent, id);
}
