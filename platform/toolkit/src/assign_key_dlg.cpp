/*
 * Lets the user pick a shortcut by pressing it and shows which command holds that combination now.
 * The templates and strings are registered during static initialisation, for the dialog to find
 * later. PreTranslateMessage catches key-down messages bound for the read-only key field, TakeKey
 * packs the key and the held modifiers into m_keyCode, and ShowKey refreshes the field and the
 * label from that code. The shortcut table is only read here; nothing is assigned.
 */
#include "dlg_item.h"

#include <toolkit/command_list.h>
#include <toolkit/shortcut_table.h>

#include <mfc/keyboard.h>
#include <mfc/resource.h>
#include <mfc/winconst.h>
#include <win32/winuser.h>

namespace {

constexpr UINT IDS_SEC_UNASSIGNED = 20678;

using sec::DlgItem;

const bool registered = [] {
    for (const bool hungarian : {false, true}) {
        AFX_DLGTEMPLATE dialog{
            SECAssignKeyDlg::IDD, hungarian ? "Billentyűparancs hozzárendelése" : "Assign Shortcut", 0, {}};
        dialog.language = hungarian ? LANG_HUNGARIAN_HU : LANG_ENGLISH_US;
        dialog.items.push_back(
            DlgItem(IDC_STATIC, "Static",
                    hungarian ? "Nyomja le az új billentyűkombinációt:" : "Press new shortcut key:", 0, 0, 0));
        AFX_DLGITEM key =
            DlgItem(SECAssignKeyDlg::IDC_KEY, "Edit", "", WS_TABSTOP | ES_AUTOHSCROLL | ES_READONLY, 1, 0);
        key.minWidth = 220;
        dialog.items.push_back(key);
        dialog.items.push_back(
            DlgItem(IDC_STATIC, "Static", hungarian ? "Jelenleg hozzárendelve:" : "Currently assigned to:", 0, 2, 0));
        dialog.items.push_back(DlgItem(SECAssignKeyDlg::IDC_ASSIGNED, "Static", "", 0, 3, 0));
        dialog.items.push_back(DlgItem(IDOK, "Button", "OK", WS_TABSTOP | BS_DEFPUSHBUTTON));
        dialog.items.push_back(DlgItem(IDCANCEL, "Button", hungarian ? "Mégse" : "Cancel", WS_TABSTOP));
        AfxRegisterDialogTemplate(std::move(dialog));
    }
    AfxRegisterStrings(LANG_ENGLISH_US, {{IDS_SEC_UNASSIGNED, "(unassigned)"}});
    AfxRegisterStrings(LANG_HUNGARIAN_HU, {{IDS_SEC_UNASSIGNED, "(nincs hozzárendelve)"}});
    return true;
}();

// GetKeyState answers a negative value while a key is down, as of the message being handled, so
// the bits match the key press that TakeKey is looking at.
BYTE HeldModifiers()
{
    BYTE modifiers = 0;
    if (GetKeyState(VK_SHIFT) < 0)
        modifiers |= HOTKEYF_SHIFT;
    if (GetKeyState(VK_CONTROL) < 0)
        modifiers |= HOTKEYF_CONTROL;
    if (GetKeyState(VK_MENU) < 0)
        modifiers |= HOTKEYF_ALT;
    return modifiers;
}

} // namespace

SECAssignKeyDlg::SECAssignKeyDlg(SECCommandList* commands, SECShortcutTable* table, CWnd* parent)
    : CDialog(IDD, parent), m_pCommands(commands), m_pTable(table)
{
}

BOOL SECAssignKeyDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ShowKey();
    if (CWnd* key = GetDlgItem(IDC_KEY)) {
        // The key field needs the focus, since only messages for that field are captured. FALSE
        // tells the dialog manager to leave the focus where it was put.
        key->SetFocus();
        return FALSE;
    }
    return TRUE;
}

// TRUE means the key is used up. Plain Tab, Enter and Escape are declined so that they still work
// the dialog; with a modifier held they count as combinations.
BOOL SECAssignKeyDlg::TakeKey(UINT key)
{
    const BYTE modifiers = HeldModifiers();
    if (modifiers == 0 && (key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE))
        return FALSE;
    // A modifier alone makes no combination yet.
    if (key != VK_SHIFT && key != VK_CONTROL && key != VK_MENU && key <= 0xFF) {
        // The key is in the low byte and the modifiers in the next: Ctrl+K is 0x4B with
        // HOTKEYF_CONTROL (2), so 0x024B. ShowKey compares this with AccelToCode, so both must
        // keep one layout.
        m_keyCode = key | (static_cast<DWORD>(modifiers) << 8);
        ShowKey();
    }
    return TRUE;
}

BOOL SECAssignKeyDlg::PreTranslateMessage(MSG* msg)
{
    CWnd* key = GetDlgItem(IDC_KEY);
    // Combinations with Alt arrive as WM_SYSKEYDOWN.
    if (key && msg->hwnd == key->m_hWnd && (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) &&
        TakeKey(static_cast<UINT>(msg->wParam)))
        return TRUE;
    return CDialog::PreTranslateMessage(msg);
}

void SECAssignKeyDlg::ShowKey()
{
    if (CWnd* key = GetDlgItem(IDC_KEY))
        key->SetWindowText(SECShortcutTable::KeyName(m_keyCode));
    // The first table entry with the code wins. A command without a name in the list shows as its
    // number, and code 0 leaves the label empty.
    CString assigned;
    if (m_keyCode != 0 && m_pTable)
        for (int i = 0; i < m_pTable->GetSize() && assigned.IsEmpty(); ++i)
            if (SECShortcutTable::AccelToCode(m_pTable->GetAt(i)) == m_keyCode) {
                const int index = m_pCommands ? m_pCommands->Find(m_pTable->GetAt(i).cmd) : -1;
                assigned = index >= 0 ? m_pCommands->GetAt(index).m_strName : CString();
                if (assigned.IsEmpty())
                    assigned.Format("%u", m_pTable->GetAt(i).cmd);
            }
    if (assigned.IsEmpty() && m_keyCode != 0)
        assigned.LoadString(IDS_SEC_UNASSIGNED);
    if (CWnd* label = GetDlgItem(IDC_ASSIGNED))
        label->SetWindowText(assigned);
}
