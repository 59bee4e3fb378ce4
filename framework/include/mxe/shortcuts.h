// The user's keyboard shortcuts: kept per user in the registry as "HotKeys",
// one value per shortcut named by its command's menu path, loaded and
// applied at log-in, edited on the Customize sheet's "Shortcut Keys" page.
// Only the commands of the main frame's menus that the user may use can
// have shortcuts.
#pragma once

#include <mxe/library.h>

#include <mfc/controls.h>
#include <mfc/propsheet.h>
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

// The "Shortcut Keys" page of the Customize sheet (template 20507): the
// commands, the shortcuts of the selected one, and the buttons that create,
// remove and reset them in the table it is given.
class MXE_API SECShortcutPage : public CPropertyPage {
public:
    enum {
        IDD = 20507,
        IDC_CREATE = 43063,
        IDC_REMOVE = 43064,
        IDC_ASSIGNED = 43065,
        IDC_DESCRIPTION = 43066,
        IDC_RESET_ALL = 43067,
        IDC_MACROS = 43068,
    };

    SECShortcutPage(CCommandList* commands, CShortcutTable* table, int unused = 0);

    BOOL IsModified() const { return m_bModified; }

    BOOL OnInitDialog() override;
    BOOL OnApply() override;

protected:
    void OnSelectCommand();
    void OnCreateShortcut();
    void OnRemove();
    void OnResetAll();
    // The command selected in the macro list, 0 when none is.
    UINT SelectedCommand() const;
    DECLARE_MESSAGE_MAP()

    CCommandList* m_pCommands;
    CShortcutTable* m_pTable;
    BOOL m_bModified = FALSE;
    CListBox* m_pMacros = nullptr;
};
