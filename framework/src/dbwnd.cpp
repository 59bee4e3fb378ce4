/*
 * Keeps the grid layout of a window in the registry, under the window's layout name, as a tree of
 * settings. Destroying the window stores the layout for the user; loading tries the user's copy
 * and then the machine's. The explicit default commands work on the machine's copy alone, and
 * workspaces use the same settings but a node supplied by the caller.
 */
#include <mxe/app.h>
#include <mxe/dbwnd.h>
#include <mxe/mainframe.h>

#include <toolkit/persistent_tree.h>
#include <toolkit/ptn_strategy.h>

BEGIN_MESSAGE_MAP(CDBWnd, COLEDBWnd)
END_MESSAGE_MAP()

namespace {

// The tree's root: "<layout>\DefaultGridLayout" below "<key>\Tables".
CString RootName(CDBWnd& wnd) { return wnd.GetLayoutName() + "\\DefaultGridLayout"; }

// The machine flag picks the key and the registry hive together, so the two must not be mixed.
SECPTNStrategyRegistry Storage(BOOL machine)
{
    CMXEApp* app = GetApp();
    CString key = app ? (machine ? app->GetAppRegKey() : app->GetUserRegKey()) : CString();
    return SECPTNStrategyRegistry(key + "\\Tables", machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER);
}

} // namespace

CDBWnd::CDBWnd() = default;
CDBWnd::~CDBWnd() = default;

// Returns TRUE as soon as one stored tree could be read, and FALSE if there is none, leaving the
// window as it was.
BOOL CDBWnd::LoadWndSettings(BOOL machineOnly)
{
    for (BOOL machine : {FALSE, TRUE}) {
        if (machineOnly && !machine)
            continue;
        // A new root for each attempt, so nothing from a failed user load is mixed into the
        // machine's settings.
        SECPersistentTreeNode root(RootName(*this));
        SECPTNStrategyRegistry storage = Storage(machine);
        if (root.Load(storage)) {
            COLEMatrel::LoadWorkspaceInfo(&root);
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CDBWnd::SaveWndSettings(BOOL machine)
{
    SECPTNFactory factory;
    SECPersistentTreeNode* root = factory.CreateNode(RootName(*this));
    COLEMatrel::SaveWorkspaceInfo(root, factory);
    SECPTNStrategyRegistry storage = Storage(machine);
    if (!root->Save(storage)) {
        // The caller is told nothing (a user may not write the machine's
        // layout), so the refusal is at least on the results page.
        CString text;
        text.Format("The layout \"%s\" could not be stored.", GetLayoutName().GetString());
        if (CMXEMainFrame* frame = GetMainFrame())
            frame->AddResultsString(text);
    }
    return TRUE;
}

BOOL CDBWnd::DestroyWindow()
{
    // Must come before the base class destroys the window whose settings are being read.
    SaveWndSettings(FALSE);
    return COLEDBWnd::DestroyWindow();
}

BOOL CDBWnd::SaveDefaultLayout() { return SaveWndSettings(TRUE); }
BOOL CDBWnd::RestoreDefaultLayout() { return LoadWndSettings(TRUE); }

BOOL CDBWnd::SaveWorkspaceInfo(SECPersistentTreeNode* node, SECPTNFactory& factory)
{
    return COLEMatrel::SaveWorkspaceInfo(node, factory);
}

BOOL CDBWnd::LoadWorkspaceInfo(SECPersistentTreeNode* node) { return COLEMatrel::LoadWorkspaceInfo(node); }

// This class keeps its defaults through LoadWndSettings and SaveWndSettings, so the node-based
// pair reports that it handled nothing.
BOOL CDBWnd::SaveDefaultInfo(SECPersistentTreeNode*, SECPTNFactory&) { return FALSE; }
BOOL CDBWnd::LoadDefaultInfo(SECPersistentTreeNode*) { return FALSE; }
