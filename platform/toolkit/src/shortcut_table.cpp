/*
 * Keeps an editable list of accelerators, turns it into the main frame's accelerator table and
 * writes the key names into the frame's menu. A new object copies the shortcuts in force; edits
 * change only m_accels, and Apply then builds a table, swaps it into the frame and frees the one
 * it had put there before. Keys pass between two forms, ACCEL entries and hotkey codes, which hold
 * the virtual key in the low byte and HOTKEYF_ modifier bits in the next.
 */
#include <toolkit/shortcut_table.h>

#include <cctype>
#include <mfc/app.h>
#include <mfc/frame.h>
#include <mfc/winconst.h>

IMPLEMENT_DYNAMIC(SECShortcutTable, CObject)

namespace {

constexpr UINT IDS_SEC_ALT_PLUS = 20677;

// The initializer registers the strings during static initialization, ahead of the LoadString call
// in GetKeyText.
const bool registered = [] {
    AfxRegisterStrings(LANG_ENGLISH_US, {{IDS_SEC_ALT_PLUS, "Alt + "}});
    AfxRegisterStrings(LANG_HUNGARIAN_HU, {{IDS_SEC_ALT_PLUS, "Alt + "}});
    return true;
}();

// The one table the toolkit last gave the main frame: only that one is its
// own to destroy when the next replaces it.
HACCEL gApplied = nullptr;

// Returns nullptr for a key without a fixed name; KeyName handles letters, digits, number pad
// digits and function keys before asking here, and writes the rest as a hex code.
const char* NamedKey(UINT key)
{
    switch (key) {
    case VK_BACK: return "Backspace";
    case VK_TAB: return "Tab";
    case VK_RETURN: return "Enter";
    case VK_PAUSE: return "Pause";
    case VK_ESCAPE: return "Esc";
    case VK_SPACE: return "Space";
    case VK_PRIOR: return "PgUp";
    case VK_NEXT: return "PgDn";
    case VK_END: return "End";
    case VK_HOME: return "Home";
    case VK_LEFT: return "Left";
    case VK_UP: return "Up";
    case VK_RIGHT: return "Right";
    case VK_DOWN: return "Down";
    case VK_SNAPSHOT: return "PrtSc";
    case VK_INSERT: return "Ins";
    case VK_DELETE: return "Del";
    case VK_APPS: return "Apps";
    case VK_MULTIPLY: return "Num *";
    case VK_ADD: return "Num +";
    case VK_SUBTRACT: return "Num -";
    case VK_DECIMAL: return "Num Del";
    case VK_DIVIDE: return "Num /";
    case VK_NUMLOCK: return "Num Lock";
    case VK_SCROLL: return "Scroll Lock";
    // The names of the OEM keys are the characters they carry on a US keyboard.
    case VK_OEM_1: return ";";
    case VK_OEM_PLUS: return "=";
    case VK_OEM_COMMA: return ",";
    case VK_OEM_MINUS: return "-";
    case VK_OEM_PERIOD: return ".";
    case VK_OEM_2: return "/";
    case VK_OEM_3: return "`";
    case VK_OEM_4: return "[";
    case VK_OEM_5: return "\\";
    case VK_OEM_6: return "]";
    case VK_OEM_7: return "'";
    default: return nullptr;
    }
}

} // namespace

SECShortcutTable::SECShortcutTable() { m_accels = InForce(MainFrame()); }

SECShortcutTable::~SECShortcutTable() = default;

CFrameWnd* SECShortcutTable::MainFrame() { return dynamic_cast<CFrameWnd*>(AfxGetMainWnd()); }

// A frame without a table of its own gets the defaults from its resource, so the list starts with
// what the user can press now.
std::vector<ACCEL> SECShortcutTable::InForce(CFrameWnd* frame)
{
    if (frame == nullptr)
        return {};
    if (frame->m_hAccelTable == nullptr)
        return Defaults(frame);
    // Called without a buffer, CopyAcceleratorTable returns the number of entries; the second call
    // fills the vector, which is then cut to the number really copied.
    std::vector<ACCEL> accels(static_cast<size_t>(CopyAcceleratorTableA(frame->m_hAccelTable, nullptr, 0)));
    accels.resize(static_cast<size_t>(
        CopyAcceleratorTableA(frame->m_hAccelTable, accels.data(), static_cast<int>(accels.size()))));
    // The stand-in entry of an applied empty table is no shortcut.
    std::erase_if(accels, [](const ACCEL& accel) { return accel.cmd == 0; });
    return accels;
}

// The accelerator resource shares its ID with the frame's help ID. Without a frame or such a
// resource the list is empty.
std::vector<ACCEL> SECShortcutTable::Defaults(CFrameWnd* frame)
{
    if (frame == nullptr)
        return {};
    const std::vector<ACCEL>* resource = AfxFindAccelerators(frame->m_nIDHelp);
    return resource ? *resource : std::vector<ACCEL>{};
}

int SECShortcutTable::Add(const ACCEL& accel)
{
    m_accels.push_back(accel);
    // The new entry is the last one, so its index is the size less one. Duplicates are not looked
    // for.
    return GetSize() - 1;
}

void SECShortcutTable::RemoveAt(int index)
{
    if (index >= 0 && index < GetSize())
        m_accels.erase(m_accels.begin() + index);
}

// Returns the first entry of the command, or -1. With several shortcuts for one command, the
// earliest in the list is therefore the one shown in menus.
int SECShortcutTable::FindCommand(UINT command) const
{
    for (int i = 0; i < GetSize(); ++i)
        if (GetAt(i).cmd == command)
            return i;
    return -1;
}

BOOL SECShortcutTable::AddShortcut(UINT command, DWORD keyCode)
{
    ACCEL accel = CodeToAccel(keyCode);
    // A code with only modifiers, such as 0x0200 for Ctrl alone, has no key and is refused.
    if (accel.key == 0)
        return FALSE;
    accel.cmd = static_cast<WORD>(command);
    Add(accel);
    return TRUE;
}

// Splits a hotkey code into a virtual-key accelerator with command 0, which the caller fills in:
// 0x0253 gives key 0x53 (S) with FCONTROL.
ACCEL SECShortcutTable::CodeToAccel(DWORD keyCode)
{
    const BYTE modifiers = static_cast<BYTE>((keyCode >> 8) & 0xFF);
    ACCEL accel{FVIRTKEY, static_cast<WORD>(keyCode & 0xFF), 0};
    if (modifiers & HOTKEYF_SHIFT)
        accel.fVirt |= FSHIFT;
    if (modifiers & HOTKEYF_CONTROL)
        accel.fVirt |= FCONTROL;
    if (modifiers & HOTKEYF_ALT)
        accel.fVirt |= FALT;
    return accel;
}

// Reverse of CodeToAccel for virtual keys. A character entry has no virtual key, so a letter is
// raised to upper case, where character and key code agree: Alt with 'x' gives 0x0458. Shift and
// Ctrl flags count only for virtual keys.
DWORD SECShortcutTable::AccelToCode(const ACCEL& accel)
{
    DWORD key = accel.key & 0xFF;
    BYTE modifiers = 0;
    if (accel.fVirt & FVIRTKEY) {
        if (accel.fVirt & FSHIFT)
            modifiers |= HOTKEYF_SHIFT;
        if (accel.fVirt & FCONTROL)
            modifiers |= HOTKEYF_CONTROL;
    } else if (std::isalnum(static_cast<unsigned char>(key))) {
        // A character accelerator: its letter or digit key.
        key = static_cast<DWORD>(std::toupper(static_cast<unsigned char>(key)));
    }
    if (accel.fVirt & FALT)
        modifiers |= HOTKEYF_ALT;
    return key | (static_cast<DWORD>(modifiers) << 8);
}

// Builds the text in the fixed order Ctrl, Shift, Alt, key, so 0x0353 becomes "Ctrl+Shift+S". A
// code without a key gives an empty string, even if it has modifiers.
CString SECShortcutTable::KeyName(DWORD keyCode)
{
    const UINT key = keyCode & 0xFF;
    if (key == 0)
        return CString();
    const BYTE modifiers = static_cast<BYTE>((keyCode >> 8) & 0xFF);
    CString name;
    if (modifiers & HOTKEYF_CONTROL)
        name += "Ctrl+";
    if (modifiers & HOTKEYF_SHIFT)
        name += "Shift+";
    if (modifiers & HOTKEYF_ALT)
        name += "Alt+";
    // Virtual-key codes of digits and letters equal their ASCII codes. Function keys count from
    // VK_F1, so 0x74 gives 0x74 - 0x70 + 1, or "F5".
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        name += static_cast<char>(key);
    else if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9)
        name.AppendFormat("Num %u", key - VK_NUMPAD0);
    else if (key >= VK_F1 && key <= VK_F24)
        name.AppendFormat("F%u", key - VK_F1 + 1);
    else if (const char* named = NamedKey(key))
        name += named;
    else
        name.AppendFormat("Key %02X", key);
    return name;
}

CString SECShortcutTable::GetKeyText(UINT command) const
{
    const int index = FindCommand(command);
    if (index < 0)
        return CString();
    const ACCEL& accel = GetAt(index);
    // Virtual keys are shown by KeyName; a character accelerator shows its character as stored,
    // keeping the case, with the Alt prefix from the string table.
    if (accel.fVirt & FVIRTKEY)
        return KeyName(AccelToCode(accel));
    CString text;
    if (accel.fVirt & FALT)
        text.LoadString(IDS_SEC_ALT_PLUS);
    text += static_cast<char>(accel.key & 0xFF);
    return text;
}

// Returns nullptr for an empty list, without touching the menu; Apply covers that case itself.
// Otherwise the menu texts are rewritten along with building the table.
HACCEL SECShortcutTable::CreateAcceleratorTable()
{
    if (m_accels.empty())
        return nullptr;
    HACCEL table = ::CreateAcceleratorTable(m_accels.data(), GetSize());
    if (CFrameWnd* frame = MainFrame(); frame && frame->GetMenu())
        WriteShortcutsToMenu(frame->GetMenu()->GetSafeHmenu(), TRUE);
    return table;
}

void SECShortcutTable::ResetToDefaults() { m_accels = Defaults(MainFrame()); }

BOOL SECShortcutTable::Load()
{
    ResetToDefaults();
    return TRUE;
}

BOOL SECShortcutTable::Save() { return TRUE; }

void SECShortcutTable::Apply()
{
    CFrameWnd* frame = MainFrame();
    if (frame == nullptr)
        return;
    HACCEL table = CreateAcceleratorTable();
    if (table == nullptr) {
        // No shortcuts at all: a table that matches no key, so that the
        // frame's own resource does not come back in force.
        const ACCEL none{FVIRTKEY, 0, 0};
        table = ::CreateAcceleratorTable(&none, 1);
        if (CMenu* menu = frame->GetMenu())
            WriteShortcutsToMenu(menu->GetSafeHmenu(), TRUE);
    }
    // The frame gets the new table before the old one is destroyed, so it never holds a dead
    // handle. A table that did not come from Apply is left alone, since it may have another owner.
    HACCEL old = frame->m_hAccelTable;
    frame->m_hAccelTable = table;
    if (old != nullptr && old == gApplied)
        DestroyAcceleratorTable(old);
    gApplied = table;
}

// Replaces whatever follows the tab: "&Save\tCtrl+S" with the key text "F2" becomes "&Save\tF2",
// and with an empty key text just "&Save". Items that are no commands keep their text.
CString SECShortcutTable::WriteKeyText(const CString& itemText, const CString& keyText, BOOL command) const
{
    CString text = itemText;
    if (!command)
        return text;
    if (const int tab = text.Find('\t'); tab >= 0)
        text = text.Left(tab);
    if (!keyText.IsEmpty())
        text += "\t" + keyText;
    return text;
}

void SECShortcutTable::WriteKeyTextToMenu(HMENU menu, UINT command, const CString& keyText) const
{
    CMenu* wrapper = CMenu::FromHandle(menu);
    CString text;
    if (wrapper == nullptr || wrapper->GetMenuString(command, text, MF_BYCOMMAND) <= 0)
        return;
    const CString written = WriteKeyText(text, keyText, TRUE);
    // The item is modified only if its text really changes.
    if (written != text)
        wrapper->ModifyMenu(command, MF_BYCOMMAND | MF_STRING, command, written);
}

// Walks the menu by position and descends into each pop-up that has a text. A command without a
// shortcut gets an empty key text, which removes an outdated key from its item.
void SECShortcutTable::WriteShortcutsToMenu(HMENU menu, BOOL /*topLevel*/)
{
    CMenu* wrapper = CMenu::FromHandle(menu);
    if (wrapper == nullptr)
        return;
    const int count = static_cast<int>(wrapper->GetMenuItemCount());
    for (int i = 0; i < count; ++i) {
        CString text;
        // Items without text, such as separators, have nothing to rewrite.
        if (wrapper->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION) <= 0)
            continue;
        if (CMenu* popup = wrapper->GetSubMenu(i)) {
            WriteShortcutsToMenu(popup->GetSafeHmenu(), FALSE);
            continue;
        }
        const UINT command = wrapper->GetMenuItemID(i);
        if (command != 0 && command != static_cast<UINT>(-1))
            WriteKeyTextToMenu(menu, command, GetKeyText(command));
    }
}
