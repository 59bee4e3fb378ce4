// The main frame's menu tables: the menus its menu bar can show, their bits
// and the bar's buttons.
#include <mxe/mainframe.h>

#include <cstdarg>
#include <cstring>

// --- CMenuButtonMapEntry ----------------------------------------------------------

namespace {

// The style of a menu button.
constexpr UINT kMenuButtonStyle = 0x10000000;
// The first menu button's id; each next one counts on from it.
constexpr UINT kFirstMenuButtonId = 0x80000001;
constexpr SECMenuBits kNoBit = 0xFFFFFFFF;

} // namespace

CMenuButtonMapEntry::CMenuButtonMapEntry() = default;

CMenuButtonMapEntry::CMenuButtonMapEntry(UINT menuId, int index)
{
    m_pBtnClass = RUNTIME_CLASS(SECTBMenuBtn);
    m_nStyle = kMenuButtonStyle;
    m_nMenuId = menuId;
    m_nMenuIndex = static_cast<UINT>(index);
}

// A copy owns a title of its own, so that no title has two owners however
// the map's entries are copied or moved.
CMenuButtonMapEntry::CMenuButtonMapEntry(const CMenuButtonMapEntry& other) : SECBtnMapEntry(other)
{
    m_lpszTitle = nullptr;
    SetTitle(other.m_lpszTitle);
}

CMenuButtonMapEntry& CMenuButtonMapEntry::operator=(const CMenuButtonMapEntry& other)
{
    if (this != &other) {
        char* title = m_lpszTitle;
        static_cast<SECBtnMapEntry&>(*this) = other;
        m_lpszTitle = title;
        SetTitle(other.m_lpszTitle);
    }
    return *this;
}

CMenuButtonMapEntry::~CMenuButtonMapEntry() { delete[] m_lpszTitle; }

void CMenuButtonMapEntry::SetTitle(const char* title)
{
    delete[] m_lpszTitle;
    m_lpszTitle = nullptr;
    if (title == nullptr)
        return;
    const size_t length = std::strlen(title);
    m_lpszTitle = new char[length + 1];
    std::memcpy(m_lpszTitle, title, length + 1);
}

void CMenuButtonMapEntry::GenerateTitle()
{
    if (m_nMenuId == 0)
        return;
    CMenu menu;
    if (!menu.LoadMenu(m_nMenuId))
        return;
    CString text;
    menu.GetMenuString(m_nMenuIndex, text, MF_BYPOSITION);
    SetTitle(text);
    menu.DestroyMenu();
}

// --- The tables ------------------------------------------------------------------------

void CMXEMainFrame::LoadFrameMenu(UINT menuId)
{
    if (m_hMenuDefault != nullptr || GetMenuBar() == nullptr)
        return;
    if (m_menuTable.Load(menuId))
        m_hMenuDefault = m_menuTable.Find(menuId);
}

BOOL CMXEMainFrame::LoadAdditionalMenus(UINT count, ...)
{
    va_list ids;
    va_start(ids, count);
    BOOL loaded = TRUE;
    for (UINT i = 0; i < count && loaded; ++i) {
        const UINT id = va_arg(ids, UINT);
        if (m_menuTable.Find(id) == nullptr)
            loaded = m_menuTable.Load(id);
    }
    va_end(ids);
    return loaded;
}

BOOL CMXEMainFrame::AttachAdditionalMenu(UINT id, HMENU menu)
{
    if (!m_menuTable.Attach(id, menu))
        return FALSE;
    m_attachedMenus.Add(id);
    return TRUE;
}

SECMenuBits CMXEMainFrame::FindMenuMap(UINT menuId, BOOL add)
{
    for (const CMenuMap& entry : m_menuMap)
        if (entry.m_nMenuId == menuId)
            return entry.m_menuBit;
    if (!add)
        return kNoBit;
    const SECMenuBits bit = SECMenuBits{1} << m_menuMap.size();
    m_menuMap.emplace_back(menuId, bit);
    return bit;
}

void CMXEMainFrame::AddMenu(CMenuButtonMapEntry& entry, BOOL inFirstMenu, BOOL inOtherMenus, UINT alsoInMenu)
{
    entry.m_nID = kFirstMenuButtonId + static_cast<UINT>(m_menuButtonMap.size());
    m_menuBarButtons.Add(entry.m_nID);
    entry.MenuBitFlag() = 0;
    if (inOtherMenus) {
        const SECMenuBits first = FindMenuMap(IDR_MXE_LOGGED_OUT, TRUE);
        entry.MenuBitFlag() |= ~first;
    }
    if (inFirstMenu)
        entry.MenuBitFlag() |= FindMenuMap(IDR_MXE_LOGGED_OUT, TRUE);
    if (alsoInMenu != 0)
        entry.MenuBitFlag() |= FindMenuMap(alsoInMenu, TRUE);
    m_menuButtonMap.push_back(entry);
}

// Stand-ins until the menus land (issue #52): no button is defined, so the
// menu bar shows the pop-ups of whichever menu is current.
void CMXEMainFrame::AddMenus() {}

void CMXEMainFrame::InsertMenus() {}
