// A window's system menu: the standard entries, copied for the window the
// first time it asks, given back by a revert. While the window has a copy,
// its title-bar buttons follow it, so an entry a program takes away (a
// frame that must not be maximised) cannot be reached by the mouse either.
#include "menu_model.h"
#include "window_table.h"

#include <QMdiSubWindow>
#include <mfc/menu.h>
#include <mfc/resource.h>
#include <utility>

namespace {

// The labels are the system's, in the desktop's language.
constexpr UINT IDS_SC_RESTORE = 0xEF80;
constexpr UINT IDS_SC_MOVE = 0xEF81;
constexpr UINT IDS_SC_SIZE = 0xEF82;
constexpr UINT IDS_SC_MINIMIZE = 0xEF83;
constexpr UINT IDS_SC_MAXIMIZE = 0xEF84;
constexpr UINT IDS_SC_CLOSE = 0xEF85;
constexpr UINT IDS_SC_CLOSE_CHILD = 0xEF86;

const bool registered = [] {
    AfxRegisterStrings(LANG_ENGLISH_US,
                       {{IDS_SC_RESTORE, "&Restore"},
                        {IDS_SC_MOVE, "&Move"},
                        {IDS_SC_SIZE, "&Size"},
                        {IDS_SC_MINIMIZE, "Mi&nimize"},
                        {IDS_SC_MAXIMIZE, "Ma&ximize"},
                        {IDS_SC_CLOSE, "&Close\tAlt+F4"},
                        {IDS_SC_CLOSE_CHILD, "&Close\tCtrl+F4"}});
    AfxRegisterStrings(LANG_HUNGARIAN_HU,
                       {{IDS_SC_RESTORE, "&Előző méret"},
                        {IDS_SC_MOVE, "&Áthelyezés"},
                        {IDS_SC_SIZE, "&Méret"},
                        {IDS_SC_MINIMIZE, "&Kis méret"},
                        {IDS_SC_MAXIMIZE, "&Teljes méret"},
                        {IDS_SC_CLOSE, "&Bezárás\tAlt+F4"},
                        {IDS_SC_CLOSE_CHILD, "&Bezárás\tCtrl+F4"}});
    return true;
}();

CString Label(UINT id)
{
    char text[128] = {};
    LoadStringA(AfxModuleOf(&registered), id, text, sizeof text);
    return text;
}

// The standard entries for a window of the style: what its style has no
// box or frame for is greyed.
HMENU MakeStandard(DWORD style)
{
    HMENU menu = afx::NewMenu(true);
    auto& items = afx::FindMenu(menu)->items;
    auto add = [&](UINT command, UINT text, bool enabled) {
        items.push_back(afx::MenuItem{command, Label(text), enabled ? MF_ENABLED : MF_GRAYED, nullptr});
    };
    add(SC_RESTORE, IDS_SC_RESTORE, true);
    add(SC_MOVE, IDS_SC_MOVE, true);
    add(SC_SIZE, IDS_SC_SIZE, (style & WS_THICKFRAME) != 0);
    add(SC_MINIMIZE, IDS_SC_MINIMIZE, (style & WS_MINIMIZEBOX) != 0);
    add(SC_MAXIMIZE, IDS_SC_MAXIMIZE, (style & WS_MAXIMIZEBOX) != 0);
    items.push_back(afx::MenuItem{0, CString(), MF_SEPARATOR, nullptr});
    add(SC_CLOSE, (style & WS_CHILD) ? IDS_SC_CLOSE_CHILD : IDS_SC_CLOSE, true);
    return menu;
}

bool Offers(const afx::MenuModel& menu, UINT command)
{
    for (const afx::MenuItem& item : menu.items)
        if (!(item.flags & (MF_POPUP | MF_SEPARATOR)) && item.id == command)
            return !(item.flags & (MF_GRAYED | MF_DISABLED));
    return false;
}

// The widget that carries the title bar: the window's own, or an MDI
// child's sub-window.
QWidget* TitledWidget(HWND hwnd)
{
    afx::WindowRecord* record = afx::Record(hwnd);
    QWidget* widget = record ? record->widget.data() : nullptr;
    if (widget == nullptr)
        return nullptr;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(widget->parentWidget()))
        return sub;
    return widget->isWindow() ? widget : nullptr;
}

void SetWindowFlags(QWidget* widget, Qt::WindowFlags flags)
{
    if (widget->windowFlags() == flags)
        return;
    // Qt hides a window whose flags change.
    bool shown = !widget->isHidden();
    widget->setWindowFlags(flags);
    if (shown)
        widget->show();
}

} // namespace

namespace afx {

void ApplySystemMenu(HWND hwnd)
{
    WindowRecord* record = Record(hwnd);
    QWidget* widget = TitledWidget(hwnd);
    if (record == nullptr || widget == nullptr)
        return;
    MenuModel* menu = record->systemMenu ? FindMenu(record->systemMenu) : nullptr;
    if (menu == nullptr) {
        if (record->plainWindowFlags != -1)
            SetWindowFlags(widget, Qt::WindowFlags(record->plainWindowFlags));
        record->plainWindowFlags = -1;
        return;
    }
    if (record->plainWindowFlags == -1)
        record->plainWindowFlags = static_cast<int>(widget->windowFlags());
    Qt::WindowFlags flags = Qt::WindowFlags(record->plainWindowFlags) | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
        Qt::WindowSystemMenuHint;
    flags.setFlag(Qt::WindowMinimizeButtonHint, Offers(*menu, SC_MINIMIZE));
    flags.setFlag(Qt::WindowMaximizeButtonHint, Offers(*menu, SC_MAXIMIZE));
    flags.setFlag(Qt::WindowCloseButtonHint, Offers(*menu, SC_CLOSE));
    // Whether the title bar shows at all is not the menu's to say: a menu
    // bar may carry a maximised child's buttons instead.
    flags.setFlag(Qt::FramelessWindowHint, widget->windowFlags().testFlag(Qt::FramelessWindowHint));
    SetWindowFlags(widget, flags);
}

void ForgetSystemMenu(HWND hwnd)
{
    WindowRecord* record = Record(hwnd);
    if (record == nullptr || record->systemMenu == nullptr)
        return;
    ForgetMenu(std::exchange(record->systemMenu, nullptr));
}

} // namespace afx

HMENU GetSystemMenu(HWND hwnd, BOOL revert)
{
    afx::WindowRecord* record = hwnd ? afx::Record(hwnd) : nullptr;
    if (record == nullptr)
        return nullptr;
    DWORD style = static_cast<DWORD>(::GetWindowLongA(hwnd, GWL_STYLE));
    if (revert) {
        afx::ForgetSystemMenu(hwnd);
        afx::ApplySystemMenu(hwnd);
        return nullptr;
    }
    if (!(style & WS_SYSMENU))
        return nullptr;
    if (record->systemMenu == nullptr) {
        record->systemMenu = MakeStandard(style);
        afx::FindMenu(record->systemMenu)->systemOf = hwnd;
        afx::ApplySystemMenu(hwnd);
    }
    return record->systemMenu;
}

CMenu* CWnd::GetSystemMenu(BOOL revert) const { return CMenu::FromHandle(::GetSystemMenu(m_hWnd, revert)); }
