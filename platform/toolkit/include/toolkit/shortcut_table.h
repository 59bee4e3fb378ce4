// The toolkit's keyboard shortcuts: a table of accelerator records that a
// frame applies after its windows have had their keys, the numeric key code
// of a key combination (the hot-key value: virtual key in the low byte, the
// HOTKEYF_* modifiers in the high byte) with its English name, and the key
// text that follows a menu item's text after a tab.
#pragma once

#include <mfc/dialog.h>
#include <mfc/menu.h>
#include <mfc/object.h>
#include <mfc/resource.h>
#include <toolkit/toolkit_export.h>
#include <vector>

class CFrameWnd;

// Modifiers of a hot-key value's high byte.
constexpr BYTE HOTKEYF_SHIFT = 0x01;
constexpr BYTE HOTKEYF_CONTROL = 0x02;
constexpr BYTE HOTKEYF_ALT = 0x04;
constexpr BYTE HOTKEYF_EXT = 0x08;

class TOOLKIT_API SECShortcutTable : public CObject {
    DECLARE_DYNAMIC(SECShortcutTable)
public:
    // Starts with the shortcuts in force in the main frame, so that a table
    // saved whole keeps the user's other shortcuts.
    SECShortcutTable();
    ~SECShortcutTable() override;

    int GetSize() const { return static_cast<int>(m_accels.size()); }
    const ACCEL& GetAt(int index) const { return m_accels[static_cast<size_t>(index)]; }
    ACCEL& ElementAt(int index) { return m_accels[static_cast<size_t>(index)]; }
    int Add(const ACCEL& accel);
    void RemoveAt(int index);
    void RemoveAll() { m_accels.clear(); }
    // The index of the first accelerator of the command, -1 when none.
    int FindCommand(UINT command) const;
    // Adds the key code's accelerator for the command; FALSE for code 0,
    // which names no key.
    BOOL AddShortcut(UINT command, DWORD keyCode);

    // Null for an empty table; the caller destroys the handle.
    virtual HACCEL CreateAcceleratorTable();
    // Back to the main frame's own accelerators.
    virtual void ResetToDefaults();
    virtual BOOL Load();
    virtual BOOL Save();
    // The main frame's keys follow the table from now on, and its menus
    // show the keys.
    virtual void Apply();
    // The item text with the key text after a tab in place of any key text
    // it had; with an empty key text the item loses its key text. The flag
    // says whether the item is a command's (a pop-up's text keeps any tab).
    virtual CString WriteKeyText(const CString& itemText, const CString& keyText, BOOL command) const;
    // Writes the key text into the text of the menu's item of that command.
    virtual void WriteKeyTextToMenu(HMENU menu, UINT command, const CString& keyText) const;
    // Writes every command's key text into the menu and its pop-ups.
    virtual void WriteShortcutsToMenu(HMENU menu, BOOL topLevel);
    // The base has no notion of access and keeps every shortcut.
    virtual void DropWithoutAccess() {}

    // The key text a menu shows for the command's first accelerator, empty
    // when it has none.
    CString GetKeyText(UINT command) const;

    static ACCEL CodeToAccel(DWORD keyCode);
    static DWORD AccelToCode(const ACCEL& accel);
    // "Ctrl+C", "Shift+F5", "Ctrl+Alt+Del"; empty for code 0.
    static CString KeyName(DWORD keyCode);
    // The accelerators the frame applies now: its applied table, else its
    // resource's.
    static std::vector<ACCEL> InForce(CFrameWnd* frame);
    static std::vector<ACCEL> Defaults(CFrameWnd* frame);
    static CFrameWnd* MainFrame();

protected:
    std::vector<ACCEL> m_accels;
};

class SECCommandList;

// The "Assign Shortcut" dialog (template 20508): the key combination pressed
// in its key box becomes the hot-key value, and the dialog names the command
// that combination is assigned to now.
class TOOLKIT_API SECAssignKeyDlg : public CDialog {
public:
    enum { IDD = 20508, IDC_KEY = 43070, IDC_ASSIGNED = 43071 };

    SECAssignKeyDlg(SECCommandList* commands, SECShortcutTable* table, CWnd* parent = nullptr);

    // The combination pressed, 0 when none was.
    DWORD GetKeyCode() const { return m_keyCode; }
    // Takes the key message as the key box's: the combination it makes
    // (modifiers as the thread's key state holds them); FALSE for a key
    // that only moves the focus or ends the dialog.
    BOOL TakeKey(UINT key);

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;

private:
    void ShowKey();

    SECCommandList* m_pCommands;
    SECShortcutTable* m_pTable;
    DWORD m_keyCode = 0;
};
