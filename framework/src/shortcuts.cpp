// The user's keyboard shortcuts in the registry and in the menus.
#include <mxe/app.h>
#include <mxe/mainframe.h>
#include <mxe/shortcuts.h>

#include <toolkit/persistent_tree.h>
#include <toolkit/ptn_strategy.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The registry node under the user's key that holds the shortcuts. Load and Save must use the same
// one, or saved shortcuts are not found again.
constexpr const char* kHotKeys = "HotKeys";

std::vector<HMENU> FrameMenus()
{
    CMXEMainFrame* frame = GetMainFrame();
    return frame ? frame->m_menuTable.GetMenus() : std::vector<HMENU>{};
}

// With no main frame there is nobody to ask, so the command counts as usable and nothing is
// dropped on that account.
BOOL MayUse(UINT command)
{
    CMXEMainFrame* frame = GetMainFrame();
    return frame == nullptr || frame->GetCommandAccessLevel(static_cast<int>(command)) != 0;
}

// The first shortcut of a command is stored under its plain name and the later ones with a number:
// Copy, Copy_2, Copy_3. Load and Save both build their names here, so a change of the pattern
// loses what users have stored.
CString ValueName(const CString& name, int n)
{
    if (n == 1)
        return name;
    CString text;
    text.Format("%s_%d", name.GetString(), n);
    return text;
}

SECPTNStrategyRegistry UserStorage()
{
    CMXEApp* app = GetApp();
    return SECPTNStrategyRegistry(app ? app->GetUserRegKey() : CString(), HKEY_CURRENT_USER);
}

} // namespace

CCommandList::CCommandList(BOOL build)
{
    if (!build)
        return;
    SetSettings(SEC_COLLECT_MENU | SEC_COLLECT_ACCELERATORS, SEC_NAME_DESCRIPTION);
    Build();
    DropWithoutAccess();
}

void CCommandList::CollectCommands()
{
    SECCommandList::CollectCommands();
    for (HMENU menu : FrameMenus())
        AddMenuCommands(menu);
}

void CCommandList::NameCommands()
{
    SECCommandList::NameCommands();
    for (HMENU menu : FrameMenus())
        NameMenuCommands(menu, CString());
}

void CCommandList::DropWithoutAccess()
{
    // From the end down, because a removal moves the later entries one place forward and an upward
    // walk would skip the next one.
    for (int i = GetSize() - 1; i >= 0; --i)
        if (!MayUse(GetAt(i).m_nID))
            RemoveAt(i);
}

HACCEL CShortcutTable::CreateAcceleratorTable()
{
    if (m_accels.empty())
        return nullptr;
    HACCEL table = ::CreateAcceleratorTable(m_accels.data(), GetSize());
    for (HMENU menu : FrameMenus())
        WriteShortcutsToMenu(menu, TRUE);
    return table;
}

// Goes from the commands to the registry, not the other way: each named command is looked up in
// the node, so stored values that match no command are ignored.
BOOL CShortcutTable::Load()
{
    SECPersistentTreeNode node(kHotKeys);
    SECPTNStrategyRegistry storage = UserStorage();
    const BOOL read = node.Load(storage);
    CCommandList commands(TRUE);
    RemoveAll();
    if (read)
        for (int i = 0; i < commands.GetSize(); ++i) {
            const SECCommand& command = commands.GetAt(i);
            if (command.m_strName.IsEmpty())
                continue;
            // Stops at the first missing number: with Copy and Copy_3 stored but no Copy_2, only
            // Copy is read.
            for (int n = 1;; ++n) {
                const CString name = ValueName(command.m_strName, n);
                if (node.FindEntry(name) == nullptr)
                    break;
                // A value that is no number gives code 0, which names no
                // key: it is left out rather than applied as a dead entry.
                const DWORD code = static_cast<DWORD>(std::atol(node.GetStringValue(name, "")));
                AddShortcut(command.m_nID, code);
            }
        }
    // Tested before the access check: a user who has stored shortcuts but may use none of them
    // ends with an empty table, not with the defaults.
    if (m_accels.empty())
        ResetToDefaults();
    DropWithoutAccess();
    Apply();
    return TRUE;
}

// Accelerators are stored by command name, so one whose command has no name, or is not in the list
// because the user has no access to it, is not written.
BOOL CShortcutTable::Save()
{
    SECPTNFactory factory;
    SECPersistentTreeNode* root = factory.CreateNode(kHotKeys);
    CCommandList commands(TRUE);
    std::vector<sortcommand> sorted;
    for (const ACCEL& accel : m_accels) {
        const int index = commands.Find(accel.cmd);
        if (index < 0 || commands.GetAt(index).m_strName.IsEmpty())
            continue;
        sortcommand entry{commands.GetAt(index).m_strName, static_cast<LONG>(AccelToCode(accel))};
        // After the shortcuts of the same name, so that a command's
        // shortcuts keep the table's order.
        auto at = std::upper_bound(sorted.begin(), sorted.end(), entry, [](const sortcommand& a, const sortcommand& b) {
            return std::strcmp(a.name, b.name) < 0;
        });
        sorted.insert(at, entry);
    }
    int n = 0;
    for (size_t i = 0; i < sorted.size(); ++i) {
        // Counts within a run of equal names, which needs the sorted order: Copy, Copy, Paste give
        // 1, 2, 1 and so the values Copy, Copy_2 and Paste.
        n = (i > 0 && sorted[i].name == sorted[i - 1].name) ? n + 1 : 1;
        CString code;
        // Decimal text, because Load reads the value back with atol.
        code.Format("%ld", static_cast<long>(sorted[i].code));
        root->SetStringValue(ValueName(sorted[i].name, n), code);
    }
    SECPTNStrategyRegistry storage = UserStorage();
    root->Save(storage);
    return TRUE;
}

void CShortcutTable::DropWithoutAccess()
{
    for (int i = GetSize() - 1; i >= 0; --i)
        if (!MayUse(GetAt(i).cmd))
            RemoveAt(i);
}
