/*
 * Shows a frame's menus as buttons on a Qt tool bar and opens their pop-ups. The button list in
 * m_buttons comes either from a button map or, without one, from the pop-ups of the current menu;
 * SwitchMenu adapts it to the menu in use, and RefreshButtons rebuilds the widgets from it. A
 * press goes through OnButtonPressed to DropDownButton and on to Track, which loops from pop-up to
 * pop-up. There m_dropped is the open button and m_next the one to open after it, while m_hot
 * marks the highlighted button when no pop-up is open. SetButtonMap has to come before
 * SetDefaultButtons.
 */
#include <toolkit/menu_bar.h>

#include "qt_text.h"
#include "system_menu.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <mfc/app.h>
#include <toolkit/menu_table.h>

IMPLEMENT_DYNCREATE(SECStdBtn, CObject)
IMPLEMENT_DYNCREATE(SECTBMenuBtn, SECStdBtn)
IMPLEMENT_DYNCREATE(SECTBSysMenuBtn, SECStdBtn)
IMPLEMENT_DYNAMIC(SECMenuBar, SECControlBar)

BEGIN_MESSAGE_MAP(SECMenuBar, SECControlBar)
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

namespace {

// Ties a widget to its position in m_buttons.
const char* const kButtonIndex = "vog_button_index";

// Accepts null and answers false, so callers can pass the result of GetButton for an index that
// does not exist.
bool IsMenuKind(const SECStdBtn* button)
{
    return button &&
        (button->IsKindOf(RUNTIME_CLASS(SECTBMenuBtn)) || button->IsKindOf(RUNTIME_CLASS(SECTBSysMenuBtn)));
}

// Closes every pop-up that is open, submenus first.
void CloseOpenPopups()
{
    // The bound ends the loop even if a pop-up stays active after being closed.
    for (int guard = 0; guard < 32; ++guard) {
        QWidget* popup = QApplication::activePopupWidget();
        if (popup == nullptr)
            return;
        popup->close();
    }
}

} // namespace

// While a button's pop-up is open, Left on it (not on a submenu) and Right
// on an item without a submenu close it and go on to the neighbour's.
class SECMenuBarPopupKeys : public QObject {
public:
    // The filter sits on the whole application because the key events go to the pop-up and not to
    // the bar. Track keeps this object on its stack, so the filter lives only while it runs.
    explicit SECMenuBarPopupKeys(SECMenuBar& bar) : m_bar(bar) { qApp->installEventFilter(this); }
    ~SECMenuBarPopupKeys() override { qApp->removeEventFilter(this); }
    SECMenuBarPopupKeys(const SECMenuBarPopupKeys&) = delete;
    SECMenuBarPopupKeys& operator=(const SECMenuBarPopupKeys&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* menu = qobject_cast<QMenu*>(watched);
        if (menu == nullptr || event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        int step = 0;
        // A submenu has a menu as its parent; Left there is passed on, so Qt closes just the
        // submenu. Right on an item with a submenu is likewise left to Qt, which opens it.
        if (key == Qt::Key_Left && qobject_cast<QMenu*>(menu->parentWidget()) == nullptr)
            step = -1;
        else if (key == Qt::Key_Right && !(menu->activeAction() && menu->activeAction()->menu()))
            step = 1;
        if (step == 0 || m_bar.m_dropped < 0)
            return false;
        // The neighbour is stored before the pop-ups close, because closing them lets Track
        // continue and read m_next.
        m_bar.m_next = m_bar.NextVisible(m_bar.m_dropped, step);
        CloseOpenPopups();
        return true;
    }

private:
    SECMenuBar& m_bar;
};

void SECStdBtn::Init(const SECBtnMapEntry& entry)
{
    m_nID = entry.m_nID;
    m_nStyle = entry.m_nStyle;
    // An empty title on a menu button is a request: SwitchMenu fills it in from the menu itself.
    m_strTitle = entry.m_lpszTitle ? entry.m_lpszTitle : "";
}

void SECTBMenuBtn::Init(const SECBtnMapEntry& entry)
{
    SECStdBtn::Init(entry);
    m_nMenuId = entry.m_nMenuId;
    m_nMenuIndex = entry.m_nMenuIndex;
    m_menuBits = entry.m_menuBits;
}

SECMenuBar::SECMenuBar() = default;

SECMenuBar::~SECMenuBar() = default;

BOOL SECMenuBar::CreateMenuBar(CFrameWnd* frame, const SECMenuTable* menus, UINT id)
{
    // Only the pointer is kept, and FindMenu reads it later, so the table has to outlive the bar.
    m_menus = menus;
    if (!Create(frame, nullptr, WS_CHILD | WS_VISIBLE | CBRS_TOP, 0, id))
        return FALSE;
    EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
    return TRUE;
}

QWidget* SECMenuBar::CreateWidget(const CREATESTRUCT& cs, QWidget* parent)
{
    auto* bar = new QToolBar(parent);
    // For a child window hMenu carries the control id, so a bar with id 59 is named "bar59".
    bar->setObjectName(QStringLiteral("bar%1").arg(reinterpret_cast<uintptr_t>(cs.hMenu)));
    bar->setFloatable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return bar;
}

QWidget* SECMenuBar::GetContainerWidget() const { return GetWidget(); }

void SECMenuBar::SetButtonMap(const SECBtnMapEntry* map)
{
    m_map.clear();
    m_titles.clear();
    // The map ends at the entry without a class. A null map counts as empty and makes the bar
    // follow the current menu.
    for (const SECBtnMapEntry* entry = map; entry && entry->m_pBtnClass; ++entry) {
        m_map.push_back(*entry);
        // The titles are copied into a list parallel to m_map, so SetDefaultButtons does not
        // depend on the caller's strings.
        m_titles.emplace_back(entry->m_lpszTitle ? entry->m_lpszTitle : "");
    }
    m_bFollowMenu = m_map.empty();
}

void SECMenuBar::SetMenuMap(const SECMenuMap* map, int count)
{
    m_menuMap.assign(map, map + std::max(count, 0));
    // Runs the current menu through again, so that the new bits take effect on the buttons at
    // once.
    SwitchMenu(m_currentMenuId, m_currentMenu);
}

// Zero means that the menu is not in the map; SwitchMenu then hides all menu buttons.
SECMenuBits SECMenuBar::MenuBit(UINT menuId) const
{
    for (const SECMenuMap& entry : m_menuMap)
        if (entry.m_nMenuId == menuId)
            return entry.m_menuBit;
    return 0;
}

// All or nothing: the buttons are collected in a local list, and an unknown id or a class that is
// not a button returns FALSE with the old buttons still in place.
BOOL SECMenuBar::SetDefaultButtons(const UINT* ids, int count)
{
    std::vector<std::unique_ptr<SECStdBtn>> made;
    for (int i = 0; i < count; ++i) {
        auto entry =
            std::find_if(m_map.begin(), m_map.end(), [&](const SECBtnMapEntry& e) { return e.m_nID == ids[i]; });
        if (entry == m_map.end())
            return FALSE;
        CObject* object = entry->m_pBtnClass->CreateObject();
        auto* button = dynamic_cast<SECStdBtn*>(object);
        if (button == nullptr) {
            delete object;
            return FALSE;
        }
        // Init gets a copy of the entry whose title points into m_titles, found by the entry's
        // position in m_map.
        SECBtnMapEntry copy = *entry;
        CString& title = m_titles[static_cast<size_t>(entry - m_map.begin())];
        copy.m_lpszTitle = title.IsEmpty() ? nullptr : const_cast<char*>(title.GetString());
        button->Init(copy);
        made.emplace_back(button);
    }
    m_bFollowMenu = FALSE;
    m_buttons = std::move(made);
    SwitchMenu(m_currentMenuId, m_currentMenu);
    return TRUE;
}

// Brings the button list in line with a menu and rebuilds the widgets. It is also run with an
// unchanged menu after the map or the buttons have changed.
void SECMenuBar::SwitchMenu(UINT menuId, HMENU menu)
{
    m_currentMenuId = menuId;
    m_currentMenu = menu;
    // Done first, while m_hot still refers to the old buttons and their widgets.
    LeaveMenuMode();
    if (m_bFollowMenu) {
        // No map: one button a pop-up of the current menu.
        m_buttons.clear();
        CMenu* shown = menu ? CMenu::FromHandle(menu) : nullptr;
        const int items = shown ? static_cast<int>(shown->GetMenuItemCount()) : 0;
        for (int i = 0; i < items; ++i) {
            if (shown->GetSubMenu(i) == nullptr)
                continue;
            auto button = std::make_unique<SECTBMenuBtn>();
            // Ids with the high bit set lie outside the 16-bit command ids: the pop-up at position
            // 2 gets 0x80000003.
            button->m_nID = 0x80000001u + static_cast<UINT>(i);
            button->m_nMenuId = menuId;
            // The position in the menu is stored because it can differ from the button's index: if
            // item 1 has no pop-up, item 2 becomes button 1.
            button->m_nMenuIndex = static_cast<UINT>(i);
            shown->GetMenuString(static_cast<UINT>(i), button->m_strTitle, MF_BYPOSITION);
            m_buttons.push_back(std::move(button));
        }
    } else {
        // A menu button is shown if its bits contain the menu's bit: bits 6 are shown for bit 2
        // and hidden for bit 1. Plain buttons are not touched.
        const SECMenuBits bit = MenuBit(menuId);
        for (auto& button : m_buttons)
            if (auto* menuButton = dynamic_cast<SECTBMenuBtn*>(button.get()))
                menuButton->m_bHidden = (menuButton->m_menuBits & bit) == 0 || bit == 0;
    }
    // Fills only empty titles, so one that was given in the map or loaded earlier stays as it is.
    for (auto& button : m_buttons)
        if (auto* menuButton = dynamic_cast<SECTBMenuBtn*>(button.get());
            menuButton && menuButton->m_strTitle.IsEmpty())
            if (CMenu* source = CMenu::FromHandle(FindMenu(menuButton->m_nMenuId)))
                source->GetMenuString(menuButton->m_nMenuIndex, menuButton->m_strTitle, MF_BYPOSITION);
    // The place where a derived bar adds its own buttons; it must run before RefreshButtons so
    // that they get widgets too.
    UpdateExtraButtons();
    RefreshButtons();
}

// An index out of range gives null, and many callers lean on this instead of checking the range
// themselves.
SECStdBtn* SECMenuBar::GetButton(int index) const
{
    return index >= 0 && index < GetButtonCount() ? m_buttons[static_cast<size_t>(index)].get() : nullptr;
}

int SECMenuBar::CommandToIndex(UINT id) const
{
    for (int i = 0; i < GetButtonCount(); ++i)
        if (m_buttons[static_cast<size_t>(i)]->m_nID == id)
            return i;
    return -1;
}

BOOL SECMenuBar::IsButtonVisible(int index) const
{
    SECStdBtn* button = GetButton(index);
    return button && !button->m_bHidden;
}

// Finds the visible button whose title marks the letter with an ampersand, ignoring case, or -1.
int SECMenuBar::FindMnemonicButton(char ch) const
{
    const char wanted = AfxToLower(ch);
    for (int i = 0; i < GetButtonCount(); ++i) {
        if (!IsButtonVisible(i))
            continue;
        const CString& title = m_buttons[static_cast<size_t>(i)]->m_strTitle;
        for (int at = 0; at + 1 < title.GetLength(); ++at) {
            if (title[at] != '&')
                continue;
            // A doubled ampersand is a literal one and is skipped whole: in "Fish && &Chips" the
            // mnemonic is C.
            if (title[at + 1] == '&') {
                ++at;
                continue;
            }
            if (AfxToLower(title[at + 1]) == wanted)
                return i;
            // Only the first marked letter of a title counts, so the search goes on with the next
            // button.
            break;
        }
    }
    return -1;
}

// Looks in the current menu first, then in the table, and last in the resources. A menu loaded
// from there is kept in m_loaded, which owns it, so its handle stays valid for later calls.
HMENU SECMenuBar::FindMenu(UINT menuId)
{
    if (menuId == m_currentMenuId && m_currentMenu)
        return m_currentMenu;
    if (m_menus)
        if (HMENU menu = m_menus->Find(menuId))
            return menu;
    auto& loaded = m_loaded[menuId];
    if (!loaded) {
        loaded = std::make_unique<CMenu>();
        if (!loaded->LoadMenu(menuId)) {
            // The empty entry is removed so that the next request tries to load the menu again.
            m_loaded.erase(menuId);
            return nullptr;
        }
    }
    return loaded->m_hMenu;
}

CMenu* SECMenuBar::GetButtonMenu(int index)
{
    auto* button = dynamic_cast<SECTBMenuBtn*>(GetButton(index));
    CMenu* menu = button ? CMenu::FromHandle(FindMenu(button->m_nMenuId)) : nullptr;
    // The pop-up is fetched by its position in the source menu, not by the button's index on the
    // bar.
    return menu ? menu->GetSubMenu(static_cast<int>(button->m_nMenuIndex)) : nullptr;
}

QToolButton* SECMenuBar::ButtonWidget(int index) const
{
    QWidget* bar = GetWidget();
    if (bar == nullptr)
        return nullptr;
    for (QToolButton* button : bar->findChildren<QToolButton*>())
        if (button->property(kButtonIndex).isValid() && button->property(kButtonIndex).toInt() == index)
            return button;
    return nullptr;
}

// Throws all widgets away and makes new ones for the visible buttons. Each widget keeps the index
// it was built with, so this has to follow every change to m_buttons before the next press.
void SECMenuBar::RefreshButtons()
{
    auto* bar = qobject_cast<QToolBar*>(GetWidget());
    if (bar == nullptr)
        return;
    // Deleting an action of a widget deletes its widget too.
    for (QAction* action : bar->actions()) {
        bar->removeAction(action);
        delete action;
    }
    bool menusShown = false;
    bool spaced = false;
    for (int i = 0; i < GetButtonCount(); ++i) {
        const SECStdBtn* button = m_buttons[static_cast<size_t>(i)].get();
        if (button->m_bHidden)
            continue;
        // Plain buttons after the menus (a document window's) sit at the
        // bar's far end.
        if (IsMenuKind(button)) {
            menusShown = true;
        } else if (menusShown && !spaced) {
            auto* spacer = new QWidget(bar);
            spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            bar->addWidget(spacer);
            spaced = true;
        }
        auto* widget = new QToolButton(bar);
        widget->setObjectName(QStringLiteral("button%1").arg(button->m_nID));
        widget->setProperty(kButtonIndex, i);
        widget->setAutoRaise(true);
        widget->setText(toolkit::ToQt(button->m_strTitle.GetString()));
        // The bar takes its mnemonics itself, through the frame's keys.
        widget->setShortcut(QKeySequence());
        // A negative icon number means a text button. With an icon the title is not drawn, so it
        // becomes the tool tip.
        if (button->m_nStyleIcon >= 0) {
            widget->setIcon(
                QApplication::style()->standardIcon(static_cast<QStyle::StandardPixmap>(button->m_nStyleIcon)));
            widget->setToolButtonStyle(Qt::ToolButtonIconOnly);
            widget->setToolTip(widget->text());
        }
        bar->addWidget(widget);
        // The press looks the bar up by its window handle, so it does nothing once that handle no
        // longer belongs to a menu bar.
        HWND self = m_hWnd;
        QObject::connect(widget, &QToolButton::pressed, bar, [self, i] {
            if (auto* wnd = dynamic_cast<SECMenuBar*>(CWnd::FromHandlePermanent(self)))
                wnd->OnButtonPressed(i);
        });
    }
    // New buttons stay hidden until the bar is laid out, which Qt leaves to
    // its next turn of the loop; a switch of menus (a log-in or log-out) is
    // whole at once, so that a picture or a click taken first finds them.
    if (QLayout* layout = bar->layout())
        layout->activate();
    // The highlight was on a widget that has just been deleted, so it is put on the new one.
    if (m_hot >= 0)
        SetHot(m_hot);
}

void SECMenuBar::InsertButton(int index, std::unique_ptr<SECStdBtn> button)
{
    // An index beyond either end is brought into range, so GetButtonCount() appends. The widgets
    // do not change until RefreshButtons runs.
    index = std::clamp(index, 0, GetButtonCount());
    m_buttons.insert(m_buttons.begin() + index, std::move(button));
}

void SECMenuBar::RemoveButton(int index)
{
    if (GetButton(index))
        m_buttons.erase(m_buttons.begin() + index);
}

void SECMenuBar::OnButtonPressed(int index)
{
    SECStdBtn* button = GetButton(index);
    if (button == nullptr)
        return;
    if (IsMenuKind(button))
        SECMenuBar::DropDownButton(index);
    else
        OnPlainButton(*button);
}

void SECMenuBar::OnPlainButton(const SECStdBtn& button)
{
    // Posted, so the command runs after the press has been handled. The id goes in the low word
    // and a zero code in the high word, as for a menu command.
    if (CFrameWnd* frame = GetParentFrame())
        frame->PostMessage(WM_COMMAND, MAKEWPARAM(button.m_nID, 0), 0);
}

// Opens a button's pop-up, or switches to it if another one is open. Returns only after tracking
// ends when it starts the tracking itself.
void SECMenuBar::DropDownButton(int index)
{
    SECStdBtn* button = GetButton(index);
    if (!IsMenuKind(button) || button->m_bHidden)
        return;
    LeaveMenuMode();
    if (m_dropped >= 0) {
        // Track is already running further up the stack, so no second loop is started: the wish
        // goes into m_next, and closing the pop-up makes the outer loop open it.
        if (m_dropped != index) {
            m_next = index;
            CloseOpenPopups();
        }
        return;
    }
    Track(index);
}

// The rectangle is relative to the bar. Hidden buttons and those without a widget give FALSE and
// leave the rectangle unset.
BOOL SECMenuBar::GetItemRect(int index, LPRECT rect) const
{
    QToolButton* widget = IsButtonVisible(index) ? ButtonWidget(index) : nullptr;
    QWidget* bar = GetWidget();
    if (widget == nullptr || bar == nullptr || rect == nullptr)
        return FALSE;
    // Buttons made since the bar was last laid out have their places now.
    if (QLayout* layout = bar->layout())
        layout->activate();
    const QPoint at = widget->mapTo(bar, QPoint(0, 0));
    *rect = CRect(at.x(), at.y(), at.x() + widget->width(), at.y() + widget->height());
    return TRUE;
}

void SECMenuBar::OnLButtonDown(UINT flags, CPoint point)
{
    // A click that reaches the bar as a window message is matched against the button rectangles
    // and then treated like a press on the widget.
    for (int i = 0; i < GetButtonCount(); ++i) {
        CRect r;
        if (GetItemRect(i, &r) && r.PtInRect(point)) {
            OnButtonPressed(i);
            return;
        }
    }
    SECControlBar::OnLButtonDown(flags, point);
}

void SECMenuBar::CloseDroppedButton()
{
    if (m_dropped < 0)
        return;
    if (QToolButton* widget = ButtonWidget(m_dropped))
        widget->setDown(false);
    // Both are cleared before the pop-ups close, so the loop in Track finds no next button and
    // ends.
    m_dropped = -1;
    m_next = -1;
    CloseOpenPopups();
}

// Shows one pop-up after another. The call that shows a pop-up returns when it closes; meanwhile
// the key filter or DropDownButton may set m_next. If Right is pressed on button 0, m_next becomes
// 1 and the loop goes round again; if an item is chosen, it stays -1 and the loop ends.
void SECMenuBar::Track(int index)
{
    const HWND self = m_hWnd;
    SECMenuBarPopupKeys keys(*this);
    for (int next = index; next >= 0 && ::IsWindow(self);) {
        m_next = -1;
        SECStdBtn* button = GetButton(next);
        QToolButton* widget = ButtonWidget(next);
        // The pop-up opens at the button's lower left corner, in screen coordinates.
        const QPoint at = widget ? widget->mapToGlobal(widget->rect().bottomLeft()) : QPoint();
        m_dropped = next;
        if (widget)
            widget->setDown(true);
        if (button->IsKindOf(RUNTIME_CLASS(SECTBSysMenuBtn))) {
            toolkit::TrackSystemMenu(*this, SystemMenuWindow(TRUE), CPoint(at.x(), at.y()));
        } else if (CMenu* popup = GetButtonMenu(next)) {
            popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON, at.x(), at.y(), GetParentFrame());
        }
        // What happened during tracking may have destroyed the bar, so the handle saved on the
        // stack is tested before any member is touched again.
        if (!::IsWindow(self))
            return;
        m_dropped = -1;
        // The widget is looked up anew, because the buttons may have been rebuilt while the pop-up
        // was open.
        if (QToolButton* still = ButtonWidget(next))
            still->setDown(false);
        // With m_next at -1 GetButton gives null, which is no menu kind, so the loop stops.
        next = IsMenuKind(GetButton(m_next)) ? m_next : -1;
    }
}

// For a document window this is the active MDI child, and null in a frame that is not MDI;
// otherwise it is the frame itself.
CWnd* SECMenuBar::SystemMenuWindow(BOOL documentWindow) const
{
    CFrameWnd* frame = GetParentFrame();
    if (documentWindow)
        if (auto* mdi = dynamic_cast<CMDIFrameWnd*>(frame))
            return mdi->MDIGetActive();
    return documentWindow ? nullptr : frame;
}

// Opens the system menu below the bar's left corner without a button, so neither m_dropped nor the
// loop in Track takes part.
void SECMenuBar::OpenSystemMenu(BOOL documentWindow)
{
    LeaveMenuMode();
    CWnd* target = SystemMenuWindow(documentWindow);
    if (target == nullptr)
        return;
    CRect r;
    GetWindowRect(&r);
    toolkit::TrackSystemMenu(*this, target, CPoint(r.left, r.bottom));
}

// Walks round the bar to the next visible menu button, skipping plain ones. It comes back to the
// start if that is the only one, and gives -1 if there is none.
int SECMenuBar::NextVisible(int index, int step) const
{
    const int count = GetButtonCount();
    if (count == 0)
        return -1;
    int at = index;
    for (int tries = 0; tries < count; ++tries) {
        // The remainder of a negative number is negative in C++, so count is added: from 0 with
        // step -1 and three buttons, -1 becomes 2.
        at = ((at + step) % count + count) % count;
        if (IsButtonVisible(at) && IsMenuKind(GetButton(at)))
            return at;
    }
    return -1;
}

// Highlights a button without opening its pop-up. A negative index, such as NextVisible gives when
// it finds nothing, is ignored.
void SECMenuBar::EnterMenuMode(int hot)
{
    if (hot < 0)
        return;
    SetHot(hot);
}

// The bar is in menu mode exactly while m_hot is not negative, so a second call does nothing.
void SECMenuBar::LeaveMenuMode()
{
    if (m_hot < 0)
        return;
    if (QToolButton* widget = ButtonWidget(m_hot))
        widget->setDown(false);
    m_hot = -1;
}

void SECMenuBar::SetHot(int index)
{
    // The old button is released only when the highlight really moves; RefreshButtons passes the
    // same index again just to press the new widget.
    if (m_hot >= 0 && m_hot != index)
        if (QToolButton* widget = ButtonWidget(m_hot))
            widget->setDown(false);
    m_hot = index;
    if (QToolButton* widget = ButtonWidget(index))
        widget->setDown(true);
}
