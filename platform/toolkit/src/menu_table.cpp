/*
 * Keeps menus under numeric ids, both menus it loads and owns and handles that belong to someone
 * else. An entry holds the handle and, for a loaded menu, the CMenu that owns it; lookups use the
 * handle alone, so both kinds look the same to callers. A menu must be in the table before
 * SECActivateMenu can put it on a frame.
 */
#include <toolkit/menu_table.h>

#include <mfc/frame.h>

SECMenuTable::SECMenuTable() = default;

SECMenuTable::~SECMenuTable() = default;

BOOL SECMenuTable::Load(UINT id)
{
    if (m_menus.contains(id))
        return TRUE;
    // The handle is read before the CMenu moves into the entry, since the moved-from pointer is
    // null.
    auto menu = std::make_unique<CMenu>();
    if (!menu->LoadMenu(id))
        return FALSE;
    HMENU handle = menu->m_hMenu;
    m_menus.emplace(id, Entry{handle, std::move(menu)});
    return TRUE;
}

BOOL SECMenuTable::Attach(UINT id, HMENU menu)
{
    if (menu == nullptr || m_menus.contains(id))
        return FALSE;
    // The null owner marks a borrowed menu: removing the entry leaves the handle to its owner.
    m_menus.emplace(id, Entry{menu, nullptr});
    return TRUE;
}

BOOL SECMenuTable::Remove(UINT id)
{
    auto it = m_menus.find(id);
    if (it == m_menus.end())
        return FALSE;
    m_menus.erase(it);
    return TRUE;
}

HMENU SECMenuTable::Find(UINT id) const
{
    auto it = m_menus.find(id);
    return it == m_menus.end() ? nullptr : it->second.menu;
}

UINT SECMenuTable::FindId(HMENU menu) const
{
    for (const auto& [id, entry] : m_menus)
        if (entry.menu == menu)
            return id;
    // Zero means not found, so a menu stored under id 0 can't be told from a missing one.
    return 0;
}

BOOL SECActivateMenu(CFrameWnd& frame, const SECMenuTable& table, UINT id)
{
    HMENU menu = table.Find(id);
    return menu != nullptr && frame.SetMenu(CMenu::FromHandle(menu));
}

std::vector<HMENU> SECMenuTable::GetMenus() const
{
    std::vector<HMENU> menus;
    for (const auto& [id, entry] : m_menus)
        menus.push_back(entry.menu);
    return menus;
}
