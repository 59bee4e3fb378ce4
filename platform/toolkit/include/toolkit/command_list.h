// The toolkit's list of a frame's commands, gathered from its menus, each
// with a name (for the user and for storage) and a description (the command's
// prompt string).
#pragma once

#include <mfc/cstring.h>
#include <mfc/menu.h>
#include <mfc/object.h>
#include <toolkit/toolkit_export.h>
#include <vector>

struct SECCommand {
    UINT m_nID = 0;
    CString m_strName;
    CString m_strDescription;
};

// What the collecting step takes (first setting).
constexpr WORD SEC_COLLECT_MENU = 0x0001; // the commands of the frame's current menu
constexpr WORD SEC_COLLECT_ACCELERATORS = 0x0002; // the commands of the shortcuts in force
// What the naming step gives (second setting).
constexpr WORD SEC_NAME_MENU = 0x0001; // names from the frame's current menu
constexpr WORD SEC_NAME_DESCRIPTION = 0x0002; // descriptions from the prompt strings

class TOOLKIT_API SECCommandList : public CObject {
    DECLARE_DYNAMIC(SECCommandList)
public:
    SECCommandList() = default;
    ~SECCommandList() override;

    int GetSize() const { return static_cast<int>(m_commands.size()); }
    const SECCommand& GetAt(int index) const { return m_commands[static_cast<size_t>(index)]; }
    SECCommand& ElementAt(int index) { return m_commands[static_cast<size_t>(index)]; }
    void RemoveAt(int index);
    void RemoveAll() { m_commands.clear(); }
    // The index of the command, -1 when the list lacks it.
    int Find(UINT id) const;
    // Adds the command once; separators (id 0) and pop-ups are not commands.
    void AddCommand(UINT id);

    virtual void SetSettings(WORD collect, WORD name);
    WORD GetCollectSettings() const { return m_collect; }
    WORD GetNameSettings() const { return m_name; }
    // Empties the list, then collects and names the commands.
    BOOL Build();
    virtual void CollectCommands();
    virtual void NameCommands();
    // Names the commands of the menu that have no name yet, the prefix and
    // the cleaned item text; a pop-up's items extend the prefix by its text
    // and ":".
    virtual void NameMenuCommands(HMENU menu, const CString& prefix);
    // The base has no notion of access and keeps every command.
    virtual void DropWithoutAccess() {}

    // Adds every command of the menu and its pop-ups.
    void AddMenuCommands(HMENU menu);
    // A menu text as it becomes part of a name: without its "&" marks and
    // without everything from a tab on (the key text a menu shows).
    static CString CleanText(const CString& text);
    // The item's text by position, at most 127 characters.
    static CString ItemText(HMENU menu, int position);

protected:
    std::vector<SECCommand> m_commands;
    WORD m_collect = SEC_COLLECT_MENU;
    WORD m_name = SEC_NAME_MENU | SEC_NAME_DESCRIPTION;
};
