// The main frame's menu tables: the menus its menu bar can show, their bits
// and the bar's buttons.
#include <mxe/mainframe.h>

#include <mfc/app.h>
#include <mfc/doc.h>

#include <cstdarg>
#include <cstring>

// --- CMenuButtonMapEntry ----------------------------------------------------------

namespace {

// The style of a menu button.
constexpr UINT kMenuButtonStyle = 0x10000000;
// The first menu button's id; each next one counts on from it.
constexpr UINT kFirstMenuButtonId = 0x80000001;
// What FindMenuMap answers for a menu the map lacks: no single bit, so
// that it stays apart from every menu's bit however many there are.
constexpr SECMenuBits kNoBit = 0xFFFFFFFF;
constexpr size_t kMenuBitCount = sizeof(SECMenuBits) * 8;
// The pop-ups of menus 128 (File, Help) and 129 (File, Edit, View,
// Options, Window) by position.
constexpr int kPopupFile = 0;
constexpr int kPopupHelp = 1;
constexpr int kPopupEdit = 1;
constexpr int kPopupView = 2;
constexpr int kPopupOptions = 3;
constexpr int kPopupWindow = 4;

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
    // A menu beyond the bits there are gets none (0): its buttons show in
    // no menu rather than in another menu's.
    if (!add || m_menuMap.size() >= kMenuBitCount)
        return add ? 0 : kNoBit;
    const SECMenuBits bit = SECMenuBits{1} << m_menuMap.size();
    m_menuMap.emplace_back(menuId, bit);
    return bit;
}

namespace {

// Appends a button to the map and the bar's buttons, with the id the
// next entry has and the menus given.
void AppendButton(CMXEMainFrame& frame, CMenuButtonMapEntry& entry, SECMenuBits flags)
{
    entry.m_nID = kFirstMenuButtonId + static_cast<UINT>(frame.m_menuButtonMap.size());
    frame.m_menuBarButtons.Add(entry.m_nID);
    entry.MenuBitFlag() = flags;
    frame.m_menuButtonMap.push_back(entry);
}

} // namespace

void CMXEMainFrame::AddMenu(CMenuButtonMapEntry& entry, BOOL inFirstMenu, BOOL inOtherMenus, UINT alsoInMenu)
{
    entry.MenuBitFlag() = 0;
    if (inOtherMenus) {
        const SECMenuBits first = FindMenuMap(IDR_MXE_LOGGED_OUT, TRUE);
        entry.MenuBitFlag() |= ~first;
    }
    if (inFirstMenu)
        entry.MenuBitFlag() |= FindMenuMap(IDR_MXE_LOGGED_OUT, TRUE);
    if (alsoInMenu != 0)
        entry.MenuBitFlag() |= FindMenuMap(alsoInMenu, TRUE);
    AppendButton(*this, entry, entry.MenuBitFlag());
}

void CMXEMainFrame::AddMenus()
{
    // File before log-in shows in menu 128 alone; File and Edit after it in
    // every other menu.
    const SECMenuBits first = FindMenuMap(IDR_MXE_LOGGED_OUT, TRUE);
    CMenuButtonMapEntry fileBefore(IDR_MXE_LOGGED_OUT, kPopupFile);
    AppendButton(*this, fileBefore, first);
    CMenuButtonMapEntry file(IDR_MXE_LOGGED_IN, kPopupFile);
    AppendButton(*this, file, ~first);
    CMenuButtonMapEntry edit(IDR_MXE_LOGGED_IN, kPopupEdit);
    AppendButton(*this, edit, ~first);
    CMenuButtonMapEntry view(IDR_MXE_LOGGED_IN, kPopupView);
    AddMenu(view, TRUE, TRUE, 0);
    InsertMenus();
    CMenuButtonMapEntry grid(ID_MENU_GRID, 0);
    AddMenu(grid, FALSE, TRUE, 0);
    CMenuButtonMapEntry options(IDR_MXE_LOGGED_IN, kPopupOptions);
    AddMenu(options, FALSE, TRUE, 0);
    CMenuButtonMapEntry window(IDR_MXE_LOGGED_IN, kPopupWindow);
    AddMenu(window, FALSE, TRUE, 0);
    CMenuButtonMapEntry help(IDR_MXE_LOGGED_OUT, kPopupHelp);
    AddMenu(help, TRUE, TRUE, 0);
}

void CMXEMainFrame::InsertMenus()
{
    CWinApp* app = AfxGetApp();
    for (size_t i = 0; app != nullptr && i < app->GetDocTemplateCount(); ++i) {
        CDocTemplate* docTemplate = app->GetDocTemplate(i);
        const UINT menuId = docTemplate->m_nIDResource;
        // A menu with a bit of its own has its buttons already (the
        // framework's templates share 129).
        if (FindMenuMap(menuId, FALSE) != kNoBit)
            continue;
        const SECMenuBits bit = FindMenuMap(menuId, TRUE);
        if (docTemplate->m_hMenuShared == nullptr || bit == 0)
            continue;
        CMenuButtonMapEntry entry(menuId, 0);
        AppendButton(*this, entry, bit);
    }
}
