// Master and detail links between windows. Every linkable window mixes in
// CContextLink; one process-wide registry holds the registered links in
// registration order (it owns none of them). A link is known by its name,
// compared exactly; a source keeps the names of its targets, which may name
// no registered link (a window closed or not yet open). What a window sends
// and how it narrows itself are its own operations.
//
// The targets are kept in the workspace under the window's node: a child
// "FilterLink" (only when there are targets) with one child "Link-<i>" per
// target, numbered from 0, holding the target's name as the text "Link".
#pragma once

#include <Matrel/Matrel_export.h>
#include <matrel/clipboard.h>
#include <mfc/collections.h>
#include <mfc/cstring.h>

class SECPersistentTreeNode;
class SECPTNFactory;

class MATREL_API CContextLink {
public:
    CContextLink();
    // A registered link leaves the registry, has every remaining link
    // refresh its link text, and its name is taken out of every target list.
    virtual ~CContextLink();
    CContextLink(const CContextLink&) = delete;
    CContextLink& operator=(const CContextLink&) = delete;

    // Refreshes the text that shows the window's link state.
    virtual void ChangeLinkText() = 0;
    // A source tells this target the values of its current row.
    virtual void OnLinkNotify(CClipBoardOb& record) = 0;
    // Tells the targets the values of the current row.
    virtual void NotifyTargets() = 0;
    // Appends the names of the key columns this window can send.
    virtual void GetLinkKeyNames(CStringArray& names) = 0;
    // Appends the names of the columns by which this window can be narrowed.
    virtual void GetLinkColNames(CStringArray& names) = 0;

    // The registry. An index outside it gives null or an empty name.
    static int GetLinkCount();
    static CContextLink* GetLink(int i);
    static CString GetListLinkName(int i);
    // The process's record; nothing of the system uses it.
    static CClipBoardOb& GetGlobalClipBoardOb();

    // Registers the link under name, unless a registered link bears it
    // already: then this link stays as it was. A link in the registry keeps
    // its one entry and takes the new name.
    void InitializeLinking(CString name);
    CString GetName() const;

    int GetLinkTargetCount() const;
    CString GetLinkTargetName(int i) const;
    // Appends without checking for duplicates or for a link of that name.
    BOOL AddLinkTarget(CString name);
    void RemoveAllLinkTargets();
    // Removes every entry equal to name from the targets of every
    // registered link.
    void RemoveTargets(CString name);
    // The first registered link bearing target name i, or null.
    CContextLink* GetLinkTarget(int i) const;
    BOOL IsSource() const;
    BOOL IsSourceFor(CString name) const;
    // Whether some registered link, this one included, targets this one.
    BOOL IsTarget() const;
    // Appends the name of each registered link, in registry order, once for
    // each of its target entries that names this link.
    void GetLinkSources(CStringArray& names) const;
    // Whether a key name of this link is a column name of registered link i.
    BOOL IsPossibleTarget(int i);

    BOOL SaveLinkWorkspaceInfo(SECPersistentTreeNode* node, SECPTNFactory* factory);
    // Appends the stored targets, up to the first missing number, that the
    // link does not target already.
    BOOL LoadLinkWorkspaceInfo(SECPersistentTreeNode* node);

protected:
    // Takes the link out of the registry; its name, flag and targets stay.
    void RemoveFromLinking();

private:
    BOOL m_bLinked;
    CStringArray m_targets;
    CString m_strName;
};
