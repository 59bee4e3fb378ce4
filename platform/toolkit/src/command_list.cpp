/*
 * Gathers the commands of the main frame into one list without duplicates, then gives them names
 * and descriptions. Build runs the whole path: it empties the list, collects ids from the menu
 * tree and the accelerators in force, then walks the menu again for names and loads string
 * resources for descriptions. The flags passed to SetSettings choose the sources, so they have to
 * be set before Build runs.
 */
#include <toolkit/command_list.h>
#include <toolkit/shortcut_table.h>

#include <mfc/app.h>
#include <mfc/frame.h>

IMPLEMENT_DYNAMIC(SECCommandList, CObject)

SECCommandList::~SECCommandList() = default;

void SECCommandList::RemoveAt(int index)
{
    if (index >= 0 && index < GetSize())
        m_commands.erase(m_commands.begin() + index);
}

int SECCommandList::Find(UINT id) const
{
    for (int i = 0; i < GetSize(); ++i)
        if (GetAt(i).m_nID == id)
            return i;
    return -1;
}

void SECCommandList::AddCommand(UINT id)
{
    // GetMenuItemID gives 0 for a separator and -1 for a popup, so neither becomes a command. An
    // id found in both the menu and the accelerators is listed once, at its first place.
    if (id == 0 || id == static_cast<UINT>(-1) || Find(id) >= 0)
        return;
    SECCommand command;
    command.m_nID = id;
    m_commands.push_back(command);
}

void SECCommandList::SetSettings(WORD collect, WORD name)
{
    m_collect = collect;
    m_name = name;
}

BOOL SECCommandList::Build()
{
    RemoveAll();
    // Naming only fills in entries that already exist, so collecting has to come first.
    CollectCommands();
    NameCommands();
    return TRUE;
}

void SECCommandList::CollectCommands()
{
    CFrameWnd* frame = SECShortcutTable::MainFrame();
    if (frame == nullptr)
        return;
    if ((m_collect & SEC_COLLECT_MENU) && frame->GetMenu())
        AddMenuCommands(frame->GetMenu()->GetSafeHmenu());
    if (m_collect & SEC_COLLECT_ACCELERATORS)
        for (const ACCEL& accel : SECShortcutTable::InForce(frame))
            AddCommand(accel.cmd);
}

void SECCommandList::NameCommands()
{
    if (m_name & SEC_NAME_MENU)
        if (CFrameWnd* frame = SECShortcutTable::MainFrame(); frame && frame->GetMenu())
            NameMenuCommands(frame->GetMenu()->GetSafeHmenu(), CString());
    if (m_name & SEC_NAME_DESCRIPTION)
        for (SECCommand& command : m_commands) {
            // A prompt string holds the status-bar text, then "\n" and the
            // tool tip.
            CString prompt;
            if (command.m_strDescription.IsEmpty() && prompt.LoadString(command.m_nID)) {
                const int end = prompt.Find('\n');
                // "Opens a file\nOpen" gives "Opens a file"; a string without "\n" is taken whole.
                command.m_strDescription = end < 0 ? prompt : prompt.Left(end);
            }
        }
}

void SECCommandList::AddMenuCommands(HMENU menu)
{
    CMenu* wrapper = CMenu::FromHandle(menu);
    if (wrapper == nullptr)
        return;
    const int count = static_cast<int>(wrapper->GetMenuItemCount());
    for (int i = 0; i < count; ++i) {
        if (CMenu* popup = wrapper->GetSubMenu(i))
            AddMenuCommands(popup->GetSafeHmenu());
        else
            AddCommand(wrapper->GetMenuItemID(i));
    }
}

void SECCommandList::NameMenuCommands(HMENU menu, const CString& prefix)
{
    CMenu* wrapper = CMenu::FromHandle(menu);
    if (wrapper == nullptr)
        return;
    const int count = static_cast<int>(wrapper->GetMenuItemCount());
    for (int i = 0; i < count; ++i) {
        const CString text = ItemText(menu, i);
        if (text.IsEmpty())
            continue;
        const CString cleaned = CleanText(text);
        if (CMenu* popup = wrapper->GetSubMenu(i)) {
            // The path grows with each level: "&Open\tCtrl+O" inside "&File" ends up as
            // "File:Open".
            NameMenuCommands(popup->GetSafeHmenu(), prefix + cleaned + ":");
            continue;
        }
        const int index = Find(wrapper->GetMenuItemID(i));
        // The first menu item with this id names the command; later ones leave the name alone.
        if (index >= 0 && GetAt(index).m_strName.IsEmpty())
            ElementAt(index).m_strName = prefix + cleaned;
    }
}

CString SECCommandList::CleanText(const CString& text)
{
    CString cleaned;
    for (int i = 0; i < text.GetLength(); ++i) {
        const char c = text[i];
        if (c == '\t')
            break;
        // "Cut && &Paste\tCtrl+V" becomes "Cut & Paste": the doubled sign is kept once, the single
        // one is dropped, and the tab ends the text.
        if (c == '&') {
            // "&&" stands for the character itself.
            if (i + 1 < text.GetLength() && text[i + 1] == '&')
                cleaned += '&', ++i;
            continue;
        }
        cleaned += c;
    }
    return cleaned;
}

CString SECCommandList::ItemText(HMENU menu, int position)
{
    CString text;
    if (CMenu* wrapper = CMenu::FromHandle(menu))
        wrapper->GetMenuString(static_cast<UINT>(position), text, MF_BYPOSITION);
    return text.GetLength() > 127 ? text.Left(127) : text;
}
