/*
 * Menus are kept as plain models in a table per thread, under handles that are only numbers, and a
 * QMenu is filled from a model when one is to be shown. CMenu and the item-information functions
 * hold no model pointers between calls: they look the handle up, find the item with Locate, edit
 * the model in place and, for many edits, pass the result through Changed. Showing runs the other
 * way: the owner prepares the model, FillQMenu turns it into actions, and the chosen command id
 * comes back through a callback or a posted WM_COMMAND. The handles of pop-ups sit in the items of
 * their parents, so destroying a menu destroys the tree below it. A second table holds the
 * temporary CMenu wrappers, which do not own their menus.
 */
#include "menu_model.h"
#include "menu_widget.h"
#include "text.h"
#include "window_table.h"

#include <QAction>
#include <algorithm>
#include <cstring>
#include <QKeyEvent>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <map>
#include <memory>
#include <mfc/frame.h>
#include <mfc/gdi.h>
#include <mfc/menu.h>
#include <mfc/menuitems.h>
#include <mfc/ownerdraw.h>
#include <mfc/services.h>
#include <win32/error.h>

IMPLEMENT_DYNCREATE(CMenu, CObject)

namespace afx {

namespace {

// The map's nodes do not move, so a MenuModel pointer stays valid while other menus are added or
// destroyed, until its own menu is erased.
struct MenuTable {
    std::map<uintptr_t, MenuModel> menus;
    // Counts up and is not reset, so a stale handle does not come to name a newer menu of the same
    // table; starting at 1 keeps the null handle out of it.
    uintptr_t next = 1;
};

// A thread's objects of static or thread storage made before its first menu
// (a CMenu member of a static object, say) are destroyed after its table. They
// then find an empty table that outlives them, never a destroyed one.
template <typename Table> Table& OutlivedTable()
{
    thread_local bool gone = false; // trivially destructible, so never ends first
    struct Owner {
        Table table;
        // The body runs before the member table is destroyed, so whatever the table's own elements
        // look up while they die already gets the late table.
        ~Owner() { gone = true; }
    };
    thread_local Owner owner;
    if (gone) {
        static Table* late = new Table; // reachable to the end; the process is ending
        return *late;
    }
    return owner.table;
}

MenuTable& Menus() { return OutlivedTable<MenuTable>(); }

} // namespace

// The handle is the table's counter cast to a pointer type and must not be dereferenced. It means
// something only in the table of the thread that made it.
HMENU NewMenu(bool popup)
{
    MenuTable& table = Menus();
    uintptr_t handle = table.next++;
    table.menus[handle].popup = popup;
    return reinterpret_cast<HMENU>(handle);
}

// Destroys the menu and the pop-ups below it; an unknown or null handle is passed over. The
// wrappers in TemporaryMenus are left to the callers.
void DestroyTree(HMENU menu)
{
    MenuModel* model = FindMenu(menu);
    if (model == nullptr)
        return;
    // The handles are copied out first because erasing the model frees the items that hold them.
    std::vector<HMENU> popups;
    for (const MenuItem& item : model->items)
        if (item.popup)
            popups.push_back(item.popup);
    // Erased before the recursion, so a pop-up reached a second time is no longer found and the
    // descent ends there.
    Menus().menus.erase(reinterpret_cast<uintptr_t>(menu));
    for (HMENU popup : popups)
        DestroyTree(popup);
}

namespace {

// Turns a menu resource into models, depth first: each pop-up is built as a menu of its own and
// its handle is put in the parent's item.
HMENU Build(const std::vector<AFX_MENUITEM>& items, bool popup)
{
    HMENU menu = NewMenu(popup);
    std::vector<MenuItem> built;
    for (const AFX_MENUITEM& item : items) {
        MenuItem entry{item.id, item.text.c_str(), item.flags, nullptr};
        if (!item.popup.empty()) {
            entry.popup = Build(item.popup, true);
            entry.flags |= MF_POPUP;
            // A pop-up is known by its handle, not by a command id, so the id of the resource is
            // dropped.
            entry.id = 0;
        }
        built.push_back(entry);
    }
    FindMenu(menu)->items = std::move(built);
    return menu;
}

// The item a command id names, searched through the pop-ups.
MenuItem* FindByCommand(HMENU menu, UINT id)
{
    MenuModel* model = FindMenu(menu);
    if (model == nullptr)
        return nullptr;
    for (MenuItem& item : model->items) {
        if (!(item.flags & MF_POPUP) && !(item.flags & MF_SEPARATOR) && item.id == id)
            return &item;
        if (item.popup)
            if (MenuItem* found = FindByCommand(item.popup, id))
                return found;
    }
    return nullptr;
}

// A place in a menu's item list. A null model means not found, and index counts only when model is
// set; inserting or erasing items makes it stale.
struct Where {
    MenuModel* model = nullptr;
    size_t index = 0;
};

// By position, only the given menu is looked at. By command, the search goes depth first through
// the pop-ups and the first match wins, so the model returned may be that of a nested pop-up
// rather than of the menu asked.
Where Locate(HMENU menu, UINT item, UINT flags)
{
    MenuModel* model = FindMenu(menu);
    if (model == nullptr)
        return {};
    // The position is unsigned, so a -1 passed in becomes a huge number and fails the range test.
    if (flags & MF_BYPOSITION)
        return item < model->items.size() ? Where{model, item} : Where{};
    for (size_t i = 0; i < model->items.size(); ++i) {
        const MenuItem& entry = model->items[i];
        // Pop-ups and separators are passed over, so an id of 0 does not match a separator.
        if (!(entry.flags & (MF_POPUP | MF_SEPARATOR)) && entry.id == item)
            return {model, i};
        if (entry.popup)
            if (Where inner = Locate(entry.popup, item, flags); inner.model)
                return inner;
    }
    return {};
}

// A window's system menu shows in its title bar's buttons.
template <typename Result> Result Changed(HMENU menu, Result result)
{
    // Callers pass the menu they were called on, so a change found by command in a nested pop-up
    // still refreshes the window when the outer menu is its system menu.
    if (MenuModel* model = FindMenu(menu); model && model->systemOf)
        ApplySystemMenu(model->systemOf);
    return result;
}

// Makes a whole new item from the arguments of AppendMenu and its kin; what they do not carry,
// such as the check mark pictures, stays at its default.
MenuItem MakeItem(UINT flags, UINT_PTR idOrPopup, LPCSTR text)
{
    MenuItem item;
    // Only flags that describe the item are stored. MF_BYPOSITION tells how to find an item and
    // must not stay in its state.
    item.flags = flags &
        (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR | MF_OWNERDRAW | MF_RADIOCHECK | MF_DEFAULT);
    if (flags & MF_POPUP)
        item.popup = reinterpret_cast<HMENU>(idOrPopup);
    else
        item.id = static_cast<UINT>(idOrPopup);
    // An owner-drawn item carries the program's value where a text would be.
    if (flags & MF_OWNERDRAW)
        item.data = reinterpret_cast<ULONG_PTR>(text);
    else
        item.text = text ? text : "";
    return item;
}

} // namespace

// The pointer leads into the table itself, so edits through it are lasting, and it dangles once
// this menu is destroyed. Null for a handle the thread's table does not hold.
MenuModel* FindMenu(HMENU menu)
{
    auto& menus = Menus().menus;
    auto it = menus.find(reinterpret_cast<uintptr_t>(menu));
    return it == menus.end() ? nullptr : &it->second;
}

namespace {

// Asks the owner of an open menu about a character no item takes, as the
// system does with WM_MENUCHAR: it may run an item, select one, close the
// menu or ignore the key.
class MenuCharFilter : public QObject {
public:
    // The QMenu is the filter's parent and deletes it.
    MenuCharFilter(QMenu* menu, HWND owner, HMENU model) : QObject(menu), m_owner(owner), m_model(model) {}
    // Lets a refilled QMenu keep its one filter; a second one installed beside it could ask the
    // owner twice about the same key.
    void Retarget(HWND owner, HMENU model)
    {
        m_owner = owner;
        m_model = model;
    }

protected:
    // True swallows the key, false leaves it to the QMenu. Only a single printable character
    // without Ctrl gets as far as the owner.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Tested at each key, because the window may be destroyed while the QMenu and this filter
        // live on.
        if (event->type() != QEvent::KeyPress || !IsWindow(m_owner))
            return false;
        auto* menu = static_cast<QMenu*>(watched);
        auto* key = static_cast<QKeyEvent*>(event);
        QString text = key->text();
        if (text.size() != 1 || !text[0].isPrint() || (key->modifiers() & Qt::ControlModifier))
            return false;
        // A character that is the mnemonic of a visible item is left to Qt, which handles it
        // itself; the owner is asked only about the rest.
        QChar typed = text[0].toLower();
        for (QAction* action : menu->actions())
            if (action->isVisible() && !action->isSeparator() && MnemonicOf(action->text()) == typed)
                return false;
        // The character in the code page, as the owner reads it.
        CString narrow = FromQt(text);
        // Unsigned, so that a byte above 0x7F is not sign-extended in the message: 0xE9 arrives as
        // 0x00E9 and not as 0xFFE9.
        auto ch = static_cast<unsigned char>(narrow.IsEmpty() ? '?' : narrow.GetString()[0]);
        LRESULT answer =
            SendMessageA(m_owner, WM_MENUCHAR, MAKEWPARAM(ch, MF_POPUP), reinterpret_cast<LPARAM>(m_model));
        // Read after the message has been answered, since the owner may have changed the menu
        // while handling it.
        QList<QAction*> actions = menu->actions();
        // The low word is an item position. FillQMenu adds exactly one action for each model item,
        // separators and pop-ups included, so it serves as an index here: an answer with low word
        // 2 and high word MNC_EXECUTE runs the third item.
        int index = LOWORD(answer);
        QAction* chosen = index >= 0 && index < actions.size() ? actions[index] : nullptr;
        switch (HIWORD(answer)) {
        case MNC_CLOSE: menu->close(); break;
        case MNC_EXECUTE:
            if (chosen && chosen->isEnabled() && !chosen->isSeparator()) {
                // An item with a sub-menu has no command to run, so it is only made the active
                // one.
                if (chosen->menu() != nullptr) {
                    menu->setActiveAction(chosen);
                } else {
                    // Closed first, so the command runs with the menu already down.
                    menu->close();
                    chosen->trigger();
                }
            }
            break;
        case MNC_SELECT:
            if (chosen && !chosen->isSeparator())
                menu->setActiveAction(chosen);
            break;
        default: break; // MNC_IGNORE: the key does nothing
        }
        return true;
    }

private:
    HWND m_owner;
    HMENU m_model;
};

} // namespace

// Does nothing for a null owner or one that is gone, so callers need not test after a menu has
// closed.
void SendUninitMenuPopup(HWND owner, HMENU popup)
{
    if (IsWindow(owner))
        SendMessageA(owner, WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(popup), 0);
}

// Rebuilds the QMenu from the model, replacing what it held. It recurses into the pop-ups, and
// each pop-up is filled again whenever it is about to show, so later edits of the model appear
// without further notice. The callbacks are copied into the connections and must stay callable as
// long as the QMenu lives.
void FillQMenu(QMenu* menu, HMENU model, const std::function<void(UINT)>& onCommand,
               const std::function<void(HMENU, int)>& aboutToShow, HWND owner)
{
    menu->clear();
    // The caller may pass a plain QMenu, which has no such fields.
    if (auto* owned = dynamic_cast<OwnedMenu*>(menu)) {
        owned->owner = owner;
        owned->model = model;
        owned->styling = nullptr;
    }
    if (owner != nullptr) {
        // The filter has no meta-object of its own: found by its C++ type.
        MenuCharFilter* filter = nullptr;
        for (QObject* child : menu->children())
            if ((filter = dynamic_cast<MenuCharFilter*>(child)) != nullptr)
                break;
        if (filter != nullptr)
            filter->Retarget(owner, model);
        else
            menu->installEventFilter(new MenuCharFilter(menu, owner, model));
    }
    MenuModel* found = FindMenu(model);
    if (found == nullptr)
        return;
    for (size_t i = 0; i < found->items.size(); ++i) {
        const MenuItem& item = found->items[i];
        if (item.flags & MF_SEPARATOR) {
            menu->addSeparator();
            continue;
        }
        // An owner-drawn item shows only what its owner draws: it has no
        // text of its own, so its mnemonic is the owner's (WM_MENUCHAR).
        QString text = (item.flags & MF_OWNERDRAW) && !item.popup ? QString() : ToQt(item.text.str());
        if (item.popup) {
            auto* sub = new OwnedMenu(text, menu);
            menu->addMenu(sub);
            // Copied out of the item: the lambdas run long after this loop, when the reference may
            // point into a list that has since been changed.
            HMENU popup = item.popup;
            int position = static_cast<int>(i);
            // The order matters: the callback lets the owner change the pop-up's model, and the
            // refill after it shows the result.
            QObject::connect(sub, &QMenu::aboutToShow, sub, [sub, popup, position, onCommand, aboutToShow, owner] {
                if (aboutToShow)
                    aboutToShow(popup, position);
                FillQMenu(sub, popup, onCommand, aboutToShow, owner);
            });
            // The closing message goes out only where the opening callback exists too, so the
            // owner gets the two as a pair.
            if (aboutToShow && owner)
                QObject::connect(sub, &QMenu::aboutToHide, sub, [owner, popup] { SendUninitMenuPopup(owner, popup); });
            FillQMenu(sub, popup, onCommand, aboutToShow, owner);
            sub->menuAction()->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
            continue;
        }
        QAction* action = menu->addAction(text);
        action->setData(item.id);
        if (item.flags & MF_OWNERDRAW) {
            action->setProperty("afx_ownerdraw", true);
            // Stored as qulonglong, so a reader of the property has to take it out as that type.
            action->setProperty("afx_itemdata", QVariant::fromValue<qulonglong>(item.data));
            // Measured as the menu is about to show; an item measured as
            // nothing is not there at all: no room, no keyboard stop.
            if (IsWindow(owner)) {
                // Width and height start at 0, so an item whose owner does not answer the message
                // is hidden. Without a live owner nothing is measured and the item stays visible.
                MEASUREITEMSTRUCT mis{ODT_MENU, 0, item.id, 0, 0, item.data};
                SendMessageA(owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
                action->setVisible(mis.itemWidth != 0 || mis.itemHeight != 0);
            }
        }
        action->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
        // Only a checked item is checkable, so clicking an unchecked one does not toggle a mark.
        // This has to precede setChecked, which Qt ignores on an action that is not checkable.
        action->setCheckable(item.flags & MF_CHECKED);
        action->setChecked(item.flags & MF_CHECKED);
        // The checked picture is used only when the item is checked and has one; a checked item
        // without it falls back to the unchecked picture.
        if (HBITMAP picture = (item.flags & MF_CHECKED) && item.checked ? item.checked : item.unchecked)
            if (CBitmap* bitmap = CBitmap::FromHandle(picture); bitmap && bitmap->GetImage()) {
                // The light grey of the picture's ground shows through, as on
                // tool bar buttons.
                action->setIcon(QIcon(QPixmap::fromImage(AfxClearStripGround(*bitmap->GetImage()))));
            }
        // Copied for the same reason as the pop-up's handle: the item may be gone when the action
        // is triggered.
        UINT id = item.id;
        QObject::connect(action, &QAction::triggered, menu, [onCommand, id] {
            if (onCommand)
                onCommand(id);
        });
    }
}

} // namespace afx

namespace {

// The map owns the wrappers, one to a handle, so pointers got from FromHandle last until the entry
// is erased.
std::map<HMENU, std::unique_ptr<CMenu>>& TemporaryMenus()
{
    return afx::OutlivedTable<std::map<HMENU, std::unique_ptr<CMenu>>>();
}

} // namespace

// Erasing the wrapper does not destroy the menu, since a temporary CMenu does not own it;
// DestroyTree does that.
void afx::ForgetMenu(HMENU menu)
{
    TemporaryMenus().erase(menu);
    DestroyTree(menu);
}

// Only an owning object destroys its menu. Without the test, dropping a wrapper from the temporary
// map would take a menu still in use with it.
CMenu::~CMenu()
{
    if (m_hMenu && !m_temporary)
        DestroyMenu();
}

// Returns the same wrapper for the same handle as long as the menu lives. The caller must not
// delete it.
CMenu* CMenu::FromHandle(HMENU menu)
{
    if (afx::FindMenu(menu) == nullptr)
        return nullptr;
    auto& slot = TemporaryMenus()[menu];
    if (!slot) {
        slot = std::make_unique<CMenu>();
        slot->m_hMenu = menu;
        // Marks the wrapper as not owning, which the destructor relies on.
        slot->m_temporary = true;
    }
    return slot.get();
}

// The object becomes the owner and destroys the menu in its destructor. It refuses when it already
// holds a menu or when the handle is unknown.
BOOL CMenu::Attach(HMENU menu)
{
    if (m_hMenu != nullptr || afx::FindMenu(menu) == nullptr)
        return FALSE;
    m_hMenu = menu;
    return TRUE;
}

// The caller takes the menu over; this object no longer destroys it.
HMENU CMenu::Detach()
{
    HMENU menu = m_hMenu;
    m_hMenu = nullptr;
    return menu;
}

BOOL CMenu::CreateMenu()
{
    if (m_hMenu)
        return FALSE;
    m_hMenu = afx::NewMenu(false);
    return TRUE;
}

BOOL CMenu::CreatePopupMenu()
{
    if (m_hMenu)
        return FALSE;
    m_hMenu = afx::NewMenu(true);
    return TRUE;
}

// Builds fresh models at each call, so two objects loaded from one id can be edited apart. The top
// level is made as a bar; its pop-ups are reached with GetSubMenu.
BOOL CMenu::LoadMenu(UINT id)
{
    const std::vector<AFX_MENUITEM>* items = AfxFindMenu(id);
    if (items == nullptr || m_hMenu)
        return FALSE;
    m_hMenu = afx::Build(*items, false);
    return TRUE;
}

// FALSE only when the object holds no handle; a handle whose menu is already gone still counts as
// destroyed.
BOOL CMenu::DestroyMenu()
{
    if (m_hMenu == nullptr)
        return FALSE;
    HMENU menu = Detach();
    // Temporary wrappers of the destroyed pop-ups go with them.
    afx::MenuModel* model = afx::FindMenu(menu);
    if (model)
        for (const afx::MenuItem& item : model->items)
            if (item.popup)
                TemporaryMenus().erase(item.popup);
    // Has to follow the loop, which reads the items this call frees.
    afx::DestroyTree(menu);
    return TRUE;
}

UINT CMenu::GetMenuItemCount() const
{
    afx::MenuModel* model = afx::FindMenu(m_hMenu);
    return model ? static_cast<UINT>(model->items.size()) : static_cast<UINT>(-1);
}

// Gives -1 for a pop-up or a bad position and 0 for a separator; AfxUpdateMenu relies on both to
// skip what has no command.
UINT CMenu::GetMenuItemID(int position) const
{
    afx::MenuModel* model = afx::FindMenu(m_hMenu);
    if (model == nullptr || position < 0 || static_cast<size_t>(position) >= model->items.size())
        return static_cast<UINT>(-1);
    const afx::MenuItem& item = model->items[static_cast<size_t>(position)];
    if (item.popup)
        return static_cast<UINT>(-1);
    return item.flags & MF_SEPARATOR ? 0 : item.id;
}

// The result is a temporary wrapper: edits through it reach the real pop-up, but it must not be
// deleted or kept after the menu is destroyed.
CMenu* CMenu::GetSubMenu(int position) const
{
    afx::MenuModel* model = afx::FindMenu(m_hMenu);
    if (model == nullptr || position < 0 || static_cast<size_t>(position) >= model->items.size())
        return nullptr;
    HMENU popup = model->items[static_cast<size_t>(position)].popup;
    return popup ? FromHandle(popup) : nullptr;
}

// An item that is not found empties the text and gives 0, the same as an item without text.
int CMenu::GetMenuString(UINT item, CString& text, UINT flags) const
{
    afx::Where where = afx::Locate(m_hMenu, item, flags);
    text = where.model ? where.model->items[where.index].text : CString();
    return text.GetLength();
}

UINT CMenu::GetMenuState(UINT item, UINT flags) const
{
    afx::Where where = afx::Locate(m_hMenu, item, flags);
    if (where.model == nullptr)
        return static_cast<UINT>(-1);
    const afx::MenuItem& entry = where.model->items[where.index];
    if (entry.popup) {
        afx::MenuModel* sub = afx::FindMenu(entry.popup);
        // For a pop-up the low byte holds the flags and the next bits the item count: MF_POPUP
        // (0x10) with 3 items gives 0x310.
        return (entry.flags & 0xFF) | (static_cast<UINT>(sub ? sub->items.size() : 0) << 8);
    }
    return entry.flags;
}

// With MF_POPUP the handle becomes part of this menu's tree and is destroyed along with it.
BOOL CMenu::AppendMenu(UINT flags, UINT_PTR idOrPopup, LPCSTR text)
{
    afx::MenuModel* model = afx::FindMenu(m_hMenu);
    if (model == nullptr)
        return FALSE;
    model->items.push_back(afx::MakeItem(flags, idOrPopup, text));
    return afx::Changed(m_hMenu, TRUE);
}

// By command, the new item goes in front of the named one, in whichever nested pop-up that was
// found.
BOOL CMenu::InsertMenu(UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text)
{
    afx::MenuModel* model = afx::FindMenu(m_hMenu);
    if (model == nullptr)
        return FALSE;
    if (flags & MF_BYPOSITION) {
        // A position past the end appends: -1 becomes 0xFFFFFFFF, so with 3 items at is 3.
        size_t at = position >= model->items.size() ? model->items.size() : position;
        model->items.insert(model->items.begin() + static_cast<ptrdiff_t>(at), afx::MakeItem(flags, idOrPopup, text));
        return afx::Changed(m_hMenu, TRUE);
    }
    afx::Where where = afx::Locate(m_hMenu, position, flags);
    if (where.model == nullptr)
        return FALSE;
    where.model->items.insert(where.model->items.begin() + static_cast<ptrdiff_t>(where.index),
                              afx::MakeItem(flags, idOrPopup, text));
    return afx::Changed(m_hMenu, TRUE);
}

// Replaces the item as a whole. Flags, data and pictures that are not passed again are lost, so a
// caller who wants to keep a state has to read it first, as CMenuCmdUI::SetText does.
BOOL CMenu::ModifyMenu(UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text)
{
    afx::Where where = afx::Locate(m_hMenu, position, flags);
    if (where.model == nullptr)
        return FALSE;
    where.model->items[where.index] = afx::MakeItem(flags, idOrPopup, text);
    return afx::Changed(m_hMenu, TRUE);
}

BOOL CMenu::DeleteMenu(UINT position, UINT flags)
{
    afx::Where where = afx::Locate(m_hMenu, position, flags);
    if (where.model == nullptr)
        return FALSE;
    // Taken before the erase, which destroys the item that holds it.
    HMENU popup = where.model->items[where.index].popup;
    where.model->items.erase(where.model->items.begin() + static_cast<ptrdiff_t>(where.index));
    if (popup) {
        TemporaryMenus().erase(popup);
        afx::DestroyTree(popup);
    }
    return afx::Changed(m_hMenu, TRUE);
}

// Unlike DeleteMenu, leaves a removed pop-up alive in the table; whoever holds its handle then has
// to destroy it or put it in another menu.
BOOL CMenu::RemoveMenu(UINT position, UINT flags)
{
    afx::Where where = afx::Locate(m_hMenu, position, flags);
    if (where.model == nullptr)
        return FALSE;
    where.model->items.erase(where.model->items.begin() + static_cast<ptrdiff_t>(where.index));
    return afx::Changed(m_hMenu, TRUE);
}

// The enable argument carries both the new state and the way to find the item. Returns the old
// state bits: graying an enabled item gives 0, enabling it again gives MF_GRAYED. -1 means not
// found.
UINT CMenu::EnableMenuItem(UINT item, UINT enable)
{
    afx::Where where = afx::Locate(m_hMenu, item, enable);
    if (where.model == nullptr)
        return static_cast<UINT>(-1);
    UINT& flags = where.model->items[where.index].flags;
    UINT previous = flags & (MF_GRAYED | MF_DISABLED);
    flags = (flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return afx::Changed(m_hMenu, previous);
}

// Only the handles are kept, and FillQMenu looks the pictures up by them at each fill, so the
// bitmaps have to live as long as the item is to show them.
BOOL CMenu::SetMenuItemBitmaps(UINT item, UINT flags, const CBitmap* unchecked, const CBitmap* checked)
{
    afx::Where where = afx::Locate(m_hMenu, item, flags);
    if (where.model == nullptr)
        return FALSE;
    afx::MenuItem& entry = where.model->items[where.index];
    entry.unchecked = unchecked ? static_cast<HBITMAP>(*unchecked) : nullptr;
    entry.checked = checked ? static_cast<HBITMAP>(*checked) : nullptr;
    return TRUE;
}

namespace {

// The item an item-information call names, null (and the last error set)
// when it is not there or the record is of another size.
afx::MenuItem* ItemOfInfo(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOA* info)
{
    afx::Where where = afx::Locate(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
    if (where.model == nullptr || info == nullptr || info->cbSize != sizeof(MENUITEMINFOA)) {
        // A missing item is reported ahead of a bad record when both apply.
        SetLastError(where.model ? ERROR_INVALID_PARAMETER : ERROR_MENU_ITEM_NOT_FOUND);
        return nullptr;
    }
    return &where.model->items[where.index];
}

} // namespace

// Fills only the fields that fMask asks for and leaves the others as the caller had them.
BOOL GetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFO info)
{
    afx::MenuItem* found = ItemOfInfo(menu, item, byPosition, info);
    if (found == nullptr)
        return FALSE;
    const afx::MenuItem& entry = *found;
    const UINT mask = info->fMask;
    // A disabled item is reported as grayed too, since MFS_GRAYED covers both bits.
    if (mask & MIIM_STATE)
        info->fState = ((entry.flags & (MF_GRAYED | MF_DISABLED)) ? MFS_GRAYED : 0) | (entry.flags & MF_CHECKED) |
            (entry.flags & MF_DEFAULT);
    if (mask & MIIM_ID)
        info->wID = entry.id;
    if (mask & MIIM_SUBMENU)
        info->hSubMenu = entry.popup;
    if (mask & (MIIM_TYPE | MIIM_FTYPE))
        info->fType = entry.flags & (MF_SEPARATOR | MF_OWNERDRAW | MF_RADIOCHECK);
    if (mask & MIIM_DATA)
        info->dwItemData = entry.data;
    if (mask & MIIM_CHECKMARKS) {
        info->hbmpChecked = entry.checked;
        info->hbmpUnchecked = entry.unchecked;
    }
    if (mask & MIIM_BITMAP)
        info->hbmpItem = nullptr;
    // MIIM_TYPE asks for the text only where the item is a text item; MIIM_STRING asks for it in
    // any case.
    bool text = (mask & MIIM_STRING) || ((mask & MIIM_TYPE) && !(entry.flags & (MF_SEPARATOR | MF_OWNERDRAW)));
    if (text) {
        const std::string& held = entry.text.str();
        // A cch of 0 must not get further, as cch - 1 would wrap to a huge size. With "Open" and a
        // cch of 3, two characters and the terminator are copied.
        if (info->dwTypeData != nullptr && info->cch > 0) {
            size_t n = std::min(held.size(), static_cast<size_t>(info->cch) - 1);
            std::memcpy(info->dwTypeData, held.data(), n);
            info->dwTypeData[n] = '\0';
        }
        // Set to the full length without the terminator, even if the copy was cut short. A caller
        // can thus ask with a null buffer first and then allocate cch + 1.
        info->cch = static_cast<UINT>(held.size());
    }
    return TRUE;
}

BOOL SetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFO info)
{
    afx::MenuItem* found = ItemOfInfo(menu, item, byPosition, info);
    if (found == nullptr)
        return FALSE;
    afx::MenuItem& entry = *found;
    const UINT mask = info->fMask;
    // Tested before any field is written, so a refused call leaves the item as it was.
    if ((mask & MIIM_SUBMENU) && info->hSubMenu != nullptr && afx::FindMenu(info->hSubMenu) == nullptr) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    // The four state bits are replaced together: one that is not set in fState is cleared.
    if (mask & MIIM_STATE)
        entry.flags = (entry.flags & ~(MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_DEFAULT)) |
            ((info->fState & MFS_GRAYED) ? MF_GRAYED : 0) | (info->fState & (MF_CHECKED | MF_DEFAULT));
    if (mask & MIIM_ID)
        entry.id = info->wID;
    if (mask & MIIM_SUBMENU) {
        entry.popup = info->hSubMenu;
        // Keeps MF_POPUP in step with the handle, because Locate decides by the flag whether an
        // item can match a command id.
        entry.flags = info->hSubMenu ? entry.flags | MF_POPUP : entry.flags & ~MF_POPUP;
    }
    if (mask & (MIIM_TYPE | MIIM_FTYPE))
        entry.flags = (entry.flags & ~(MF_SEPARATOR | MF_OWNERDRAW | MF_RADIOCHECK)) |
            (info->fType & (MF_SEPARATOR | MF_OWNERDRAW | MF_RADIOCHECK));
    if (mask & MIIM_DATA)
        entry.data = info->dwItemData;
    if (mask & MIIM_CHECKMARKS) {
        entry.checked = info->hbmpChecked;
        entry.unchecked = info->hbmpUnchecked;
    }
    // Goes by the type in the record, not by the item's own, since with MIIM_TYPE that is the type
    // the item has just been given.
    bool text = (mask & MIIM_STRING) || ((mask & MIIM_TYPE) && !(info->fType & (MFT_SEPARATOR | MFT_OWNERDRAW)));
    if (text)
        entry.text = info->dwTypeData ? info->dwTypeData : "";
    return afx::Changed(menu, TRUE);
}

BOOL CMenu::GetMenuItemInfo(UINT item, MENUITEMINFOA* info, BOOL byPosition) const
{
    return ::GetMenuItemInfoA(m_hMenu, item, byPosition, info);
}

BOOL CMenu::SetMenuItemInfo(UINT item, MENUITEMINFOA* info, BOOL byPosition)
{
    return ::SetMenuItemInfoA(m_hMenu, item, byPosition, info);
}

// Returns the earlier check bit: checking an unchecked item gives 0, checking it again gives
// MF_CHECKED. -1 means not found.
UINT CMenu::CheckMenuItem(UINT item, UINT check)
{
    afx::Where where = afx::Locate(m_hMenu, item, check);
    if (where.model == nullptr)
        return static_cast<UINT>(-1);
    UINT& flags = where.model->items[where.index].flags;
    UINT previous = flags & MF_CHECKED;
    flags = (flags & ~MF_CHECKED) | (check & MF_CHECKED);
    return previous;
}

// With TPM_RETURNCMD the chosen id is the return value and no command is posted; otherwise the
// result is TRUE even if nothing was chosen.
BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT)
{
    // The owner sets the items up before the menu shows: WM_INITMENUPOPUP,
    // then the update handlers along its command routing (a frame runs
    // them from its WM_INITMENUPOPUP).
    HWND ownerWindow = owner ? owner->m_hWnd : nullptr;
    if (ownerWindow != nullptr) {
        owner->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(m_hMenu), MAKELPARAM(0, FALSE));
        // The handler may have destroyed the window, so this comes before owner is used again.
        if (!::IsWindow(ownerWindow))
            return FALSE;
        if (!owner->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
            AfxUpdateMenu(this, owner, FALSE);
    }
    UINT chosen = AfxServices().TrackPopupMenu(*this, flags, x, y, owner);
    // The menu is done with: what its owner set up for the showing alone
    // (owner-drawn items of a menu that other windows show too) goes back.
    afx::SendUninitMenuPopup(ownerWindow, m_hMenu);
    if (flags & TPM_RETURNCMD)
        return static_cast<BOOL>(chosen);
    // The owner may have gone while the menu was open: its command goes
    // nowhere then.
    if (chosen != 0 && ownerWindow != nullptr && ::IsWindow(ownerWindow))
        ::PostMessageA(ownerWindow, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
    return TRUE;
}

namespace {

// The state of one menu item, as update handlers set it.
class CMenuCmdUI : public CCmdUI {
public:
    void Enable(BOOL on) override
    {
        // Finds the item by position, so with two items of the same id only the one being updated
        // changes.
        m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (on ? MF_ENABLED : MF_GRAYED));
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int check) override { m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (check ? MF_CHECKED : 0)); }
    void SetText(LPCSTR text) override
    {
        // ModifyMenu builds the item anew, so the gray and check bits are read first and passed
        // along.
        UINT state = m_pMenu->GetMenuState(m_nIndex, MF_BYPOSITION);
        m_pMenu->ModifyMenu(m_nIndex, MF_BYPOSITION | (state & (MF_GRAYED | MF_CHECKED)), m_nID, text);
    }
};

} // namespace

// Runs the update handlers for the commands of this one menu; pop-ups are skipped rather than
// entered.
void AfxUpdateMenu(CMenu* popup, CCmdTarget* target, BOOL disableIfNoHandler)
{
    if (popup == nullptr)
        return;
    CMenuCmdUI state;
    state.m_pMenu = popup;
    state.m_nIndexMax = popup->GetMenuItemCount();
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = popup->GetMenuItemID(static_cast<int>(state.m_nIndex));
        if (state.m_nID == 0 || state.m_nID == static_cast<UINT>(-1))
            continue;
        state.DoUpdate(target, disableIfNoHandler);
        // A handler may delete or insert items.
        UINT count = popup->GetMenuItemCount();
        if (count < state.m_nIndexMax) {
            // Steps back by as many items as went. With 10 items, a handler at index 4 that
            // deletes items 3 and 4 leaves 8: the index becomes 2, the loop's increment makes it
            // 3, and that is the old item 5. The inner loop passes over items with the id just
            // handled, so they are not updated a second time.
            state.m_nIndex -= (state.m_nIndexMax - count);
            while (state.m_nIndex < count && popup->GetMenuItemID(static_cast<int>(state.m_nIndex)) == state.m_nID)
                ++state.m_nIndex;
        }
        // Also takes in a larger count, so that items a handler added further down are reached.
        state.m_nIndexMax = count;
    }
}
