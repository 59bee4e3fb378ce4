// The user's keyboard shortcuts: kept per user in the registry as "HotKeys",
// one value per shortcut named by its command's menu path, loaded and
// applied at log-in, edited on the Customize sheet's "Shortcut Keys" page.
// Only the commands of the main frame's menus that the user may use can
// have shortcuts.
#pragma once

#include <mxe/library.h>

#include <toolkit/command_list.h>
#include <toolkit/shortcut_table.h>

// The commands of every menu of the main frame's menu table, named by menu
// path, without those the user may not use.
class MXE_API CCommandList : public SECCommandList {
public:
    explicit CCommandList(BOOL build);

    void CollectCommands() override;
    void NameCommands() override;
    void DropWithoutAccess() override;
};

class MXE_API CShortcutTable : public SECShortcutTable {
public:
    CShortcutTable() = default;

    HACCEL CreateAcceleratorTable() override;
    // Reads the user's "HotKeys" (the defaults when there are none) and
    // applies them.
    BOOL Load() override;
    BOOL Save() override;
    void DropWithoutAccess() override;
};

// One shortcut as the save writes it.
struct sortcommand {
    CString name;
    LONG code = 0;
};
