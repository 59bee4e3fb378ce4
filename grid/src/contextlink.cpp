/*
 * Keeps a registry of linked windows and, in each window, the names of the windows it feeds.
 * Targets are held as names and resolved through the registry when asked for, so the registry's
 * unique names are what ties windows together. A window joins with InitializeLinking and leaves in
 * its destructor, which also refreshes the others' texts and strikes its name from their lists.
 * Target lists are saved to and loaded from a workspace tree.
 */
#include <matrel/contextlink.h>

#include <algorithm>
#include <toolkit/persistent_tree.h>
#include <vector>

namespace {

// Created when the library loads, destroyed when it unloads.
std::vector<CContextLink*>& Registry()
{
    static std::vector<CContextLink*> links;
    return links;
}

bool Contains(const CStringArray& names, const CString& name)
{
    for (INT_PTR i = 0; i < names.GetSize(); ++i)
        if (names.GetAt(i) == name)
            return true;
    return false;
}

} // namespace

CContextLink::CContextLink() : m_bLinked(FALSE) {}

CContextLink::~CContextLink()
{
    if (!m_bLinked)
        return;
    // This link leaves the registry before the others refresh, so they no longer count it or find
    // it by name. Their target lists still hold its name until RemoveTargets runs below.
    std::vector<CContextLink*>& links = Registry();
    links.erase(std::remove(links.begin(), links.end(), this), links.end());
    // A link may close itself or another while refreshing its text, so the
    // registry is walked by index as it stands.
    for (size_t i = 0; i < links.size(); ++i)
        links[i]->ChangeLinkText();
    if (!m_strName.IsEmpty())
        RemoveTargets(m_strName);
}

int CContextLink::GetLinkCount() { return static_cast<int>(Registry().size()); }

CContextLink* CContextLink::GetLink(int i)
{
    const std::vector<CContextLink*>& links = Registry();
    return i >= 0 && static_cast<size_t>(i) < links.size() ? links[static_cast<size_t>(i)] : nullptr;
}

CString CContextLink::GetListLinkName(int i)
{
    CContextLink* link = GetLink(i);
    return link ? link->m_strName : CString();
}

// One record shared by all callers, made on the first call; a change through the reference is seen
// by each of them.
CClipBoardOb& CContextLink::GetGlobalClipBoardOb()
{
    static CClipBoardOb record;
    return record;
}

void CContextLink::InitializeLinking(CString name)
{
    std::vector<CContextLink*>& links = Registry();
    // A name already registered is refused without a word. A new window asking for it keeps
    // m_bLinked FALSE, so its destructor does not strike out targets meant for the window that
    // holds the name.
    if (std::any_of(links.begin(), links.end(), [&](const CContextLink* link) { return link->m_strName == name; }))
        return;
    // A window registers again whenever its title changes (a view renamed by
    // the user); it keeps its one entry and is found under its new name.
    if (std::find(links.begin(), links.end(), this) == links.end())
        links.push_back(this);
    m_strName = name;
    m_bLinked = TRUE;
}

// Only the registry entry goes. m_bLinked and the name stay, so the destructor still refreshes the
// remaining links and removes this name from their targets.
void CContextLink::RemoveFromLinking()
{
    std::vector<CContextLink*>& links = Registry();
    auto found = std::find(links.begin(), links.end(), this);
    if (found != links.end())
        links.erase(found);
    links.shrink_to_fit();
}

CString CContextLink::GetName() const { return m_strName; }

int CContextLink::GetLinkTargetCount() const { return static_cast<int>(m_targets.GetSize()); }

CString CContextLink::GetLinkTargetName(int i) const
{
    return i >= 0 && i < m_targets.GetSize() ? m_targets.GetAt(i) : CString();
}

BOOL CContextLink::AddLinkTarget(CString name)
{
    m_targets.Add(name);
    return TRUE;
}

void CContextLink::RemoveAllLinkTargets() { m_targets.RemoveAll(); }

// Walks each list from its end because RemoveAt moves later entries down. With A, B, B, removing B
// takes index 2, then 1; going upward, the second B would slide into index 1 and be passed over.
void CContextLink::RemoveTargets(CString name)
{
    for (CContextLink* link : Registry())
        for (INT_PTR i = link->m_targets.GetSize() - 1; i >= 0; --i)
            if (link->m_targets.GetAt(i) == name)
                link->m_targets.RemoveAt(i);
}

// Null also means a listed name that no registered window bears at the moment.
CContextLink* CContextLink::GetLinkTarget(int i) const
{
    if (i < 0 || i >= m_targets.GetSize())
        return nullptr;
    const CString& name = m_targets.GetAt(i);
    for (CContextLink* link : Registry())
        if (link->m_strName == name)
            return link;
    return nullptr;
}

BOOL CContextLink::IsSource() const { return m_targets.GetSize() > 0; }

BOOL CContextLink::IsSourceFor(CString name) const { return Contains(m_targets, name); }

BOOL CContextLink::IsTarget() const
{
    const std::vector<CContextLink*>& links = Registry();
    return std::any_of(links.begin(), links.end(),
                       [&](const CContextLink* link) { return Contains(link->m_targets, m_strName); });
}

// Appends to the caller's array without emptying it; a window that lists this name twice is added
// twice.
void CContextLink::GetLinkSources(CStringArray& names) const
{
    for (const CContextLink* link : Registry())
        for (INT_PTR i = 0; i < link->m_targets.GetSize(); ++i)
            if (link->m_targets.GetAt(i) == m_strName)
                names.Add(link->m_strName);
}

// One key name of this window among the other's column names is enough. The index is a place in
// the registry, which holds this window as well.
BOOL CContextLink::IsPossibleTarget(int i)
{
    CContextLink* other = GetLink(i);
    if (other == nullptr)
        return FALSE;
    CStringArray keys, columns;
    GetLinkKeyNames(keys);
    other->GetLinkColNames(columns);
    for (INT_PTR k = 0; k < keys.GetSize(); ++k)
        if (Contains(columns, keys.GetAt(k)))
            return TRUE;
    return FALSE;
}

BOOL CContextLink::SaveLinkWorkspaceInfo(SECPersistentTreeNode* node, SECPTNFactory* factory)
{
    if (m_targets.GetSize() == 0)
        return TRUE;
    SECPersistentTreeNode* filterLink = factory->CreateNode("FilterLink", node);
    for (INT_PTR i = 0; i < m_targets.GetSize(); ++i) {
        CString name;
        name.Format("Link-%d", static_cast<int>(i));
        factory->CreateNode(name, filterLink)->SetStringValue("Link", m_targets.GetAt(i));
    }
    return TRUE;
}

// Entries are numbered without gaps when saved, so the first missing number ends the list: two
// targets are read from Link-0 and Link-1, and the search stops at Link-2. Names are added to
// those already held, not put in their place.
BOOL CContextLink::LoadLinkWorkspaceInfo(SECPersistentTreeNode* node)
{
    SECPersistentTreeNode* filterLink = node->FindChildNode("FilterLink");
    if (filterLink == nullptr)
        return TRUE;
    for (int i = 0;; ++i) {
        CString name;
        name.Format("Link-%d", i);
        SECPersistentTreeNode* entry = filterLink->FindChildNode(name);
        if (entry == nullptr)
            break;
        // The same stored targets can reach a window more than once (every
        // frame on a document loads all of its views), and a name listed
        // twice would be told every row twice.
        const CString target = entry->GetStringValue("Link", "");
        if (!Contains(m_targets, target))
            AddLinkTarget(target);
    }
    return TRUE;
}
