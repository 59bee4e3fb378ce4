// The favourite and preset workspaces: the user's numbered slots, each
// opening one workspace with a single command, the machine's presets, their
// two pop-ups rebuilt at every showing, and the dialog that clears slots.
#include <mxe/app.h>
#include <mxe/mainframe.h>
#include <mxe/workspace.h>

#include <mfc/menu.h>

// The slots are read from the registry again whenever they are needed, so the menu, the commands
// and the dialog start from what was last stored. A command's slot or preset number is its id less
// the first id of its range, and the pop-ups give out their ids the same way. The first entry of a
// rebuilt pop-up therefore carries the range's first id, by which the next showing finds the place
// to rebuild. The dialog edits a copy and stores it only on OK.
BEGIN_MESSAGE_MAP(CWorkspaceManager, SECWorkspaceManagerEx)
ON_COMMAND_RANGE(ID_WORKSPACE_FAVORITE, ID_WORKSPACE_FAVORITE_RANGE_LAST, OnOpenFavorite)
ON_UPDATE_COMMAND_UI(ID_WORKSPACE_FAVORITE, OnUpdateFavorites)
ON_COMMAND(ID_CLEAR_FAVORITES, OnClearFavorites)
ON_UPDATE_COMMAND_UI(ID_WORKSPACE_PRESET, OnUpdatePresets)
ON_COMMAND_RANGE(ID_WORKSPACE_PRESET, ID_WORKSPACE_PRESET_LAST, OnOpenPreset)
END_MESSAGE_MAP()

namespace {

constexpr const char* kFavorites = "Favorite Workspaces";

CString SlotEntry(int i)
{
    CString name;
    name.Format("Workspace_%d", i);
    return name;
}

CString MenuText(int i, const CString& name)
{
    CString text;
    text.Format("&%d %s", i + 1, name.GetString());
    return text;
}

// The slots are the user's own, beside the user's workspaces.
SECPTNStrategyRegistry FavoritesStrategy()
{
    CMXEApp* app = GetApp();
    return SECPTNStrategyRegistry(app ? app->GetUserRegKey() : CString(), HKEY_CURRENT_USER);
}

// Writes the whole array, slot 0 as Workspace_0, slot 1 as Workspace_1 and so on, so callers pass
// all the slots and not just the changed one.
BOOL StoreFavorites(const CStringArray& stored)
{
    SECPersistentTreeNode root(kFavorites);
    for (INT_PTR i = 0; i < stored.GetSize(); ++i)
        root.SetStringValue(SlotEntry(static_cast<int>(i)), stored[i]);
    SECPTNStrategyRegistry strategy = FavoritesStrategy();
    return root.Save(strategy);
}

void DeleteFrom(CMenu& menu, UINT position)
{
    // Each deletion moves the later items down by one, so the same position is deleted until only
    // the items before it remain.
    while (menu.GetMenuItemCount() > position)
        menu.DeleteMenu(position, MF_BYPOSITION);
}

} // namespace

// --- Slots ---------------------------------------------------------------------

void CWorkspaceManager::ReadFavorites(CStringArray& stored)
{
    // Adds one string per slot, empty when the load fails or the slot has no value, so that an
    // array index is a slot number. Callers pass an empty array, since the strings are added to
    // what is there.
    SECPersistentTreeNode root(kFavorites);
    SECPTNStrategyRegistry strategy = FavoritesStrategy();
    const BOOL loaded = root.Load(strategy);
    for (int i = 0; i < GetWorkspaceListLength(); ++i)
        stored.Add(loaded ? root.GetStringValue(SlotEntry(i), "") : CString());
}

BOOL CWorkspaceManager::GetFavorites(CStringList& out)
{
    CStringArray stored;
    ReadFavorites(stored);
    for (INT_PTR i = 0; i < stored.GetSize(); ++i)
        out.AddTail(stored[i]);
    return TRUE;
}

CString CWorkspaceManager::GetFavorite(int i)
{
    CStringArray stored;
    ReadFavorites(stored);
    return i >= 0 && i < stored.GetSize() ? stored[i] : CString();
}

void CWorkspaceManager::LoadFavorites()
{
    m_favorites.RemoveAll();
    ReadFavorites(m_favorites);
}

void CWorkspaceManager::SetFavorite(int i)
{
    if (i < 0 || i >= GetWorkspaceListLength())
        return;
    // Storing writes all the slots, so they are read again first; a stale array would bring back
    // old names in the others. The read also gives one entry per slot, which makes the index
    // checked above valid.
    LoadFavorites();
    m_favorites[i] = GetWorkspaceName();
    StoreFavorites(m_favorites);
}

// The index is a position in the list ReadWorkspaceList gives, so the caller turns preset mode on
// first. A failed read or an index outside the list gives an empty name.
CString CWorkspaceManager::GetPresetName(int i)
{
    CStringList names;
    if (i < 0 || !ReadWorkspaceList(names) || i >= names.GetCount())
        return CString();
    return names.GetAt(names.FindIndex(i));
}

// --- Commands ------------------------------------------------------------------

BOOL CWorkspaceManager::OnOpenFavorite(UINT id)
{
    const int i = static_cast<int>(id - ID_WORKSPACE_FAVORITE);
    // One past the last slot is in the range but names no slot.
    if (i < GetWorkspaceListLength()) {
        const CString name = GetFavorite(i);
        if (!name.IsEmpty())
            OpenWorkspace(name, FALSE);
        else
            SetFavorite(i);
    }
    SetPostCommandState(TRUE);
    return TRUE;
}

void CWorkspaceManager::OnUpdateFavorites(CCmdUI* cmdUI)
{
    CMenu* menu = cmdUI->m_pMenu;
    if (menu == nullptr) {
        // A button of a favourite opens or fills its slot.
        cmdUI->Enable(TRUE);
        return;
    }
    // The item that opens a pop-up is updated under the id of the pop-up's first entry, but with
    // its own menu in m_pMenu. Its own id differs, so it stops here; going on would delete items
    // of that outer menu.
    if (menu->GetMenuItemID(static_cast<int>(cmdUI->m_nIndex)) != ID_WORKSPACE_FAVORITE)
        return;
    // Everything from here to the end is replaced, so the entry has to come last in its menu. With
    // four slots at position 3, the slots take 3 to 6, the separator 7 and the clear command 8,
    // and m_nIndexMax becomes 9.
    DeleteFrom(*menu, cmdUI->m_nIndex);
    CStringList stored;
    GetFavorites(stored);
    UINT position = cmdUI->m_nIndex;
    if (stored.IsEmpty()) {
        CString none;
        none.LoadString(IDS_MXE_NO_FAVORITE);
        menu->InsertMenu(position, MF_BYPOSITION | MF_STRING | MF_GRAYED, cmdUI->m_nID, none);
        return;
    }
    const CString current = IsWorkspaceOpen() ? GetWorkspaceName() : CString();
    int i = 0;
    for (POSITION pos = stored.GetHeadPosition(); pos && i < GetWorkspaceListLength(); ++i) {
        const CString& name = stored.GetNext(pos);
        // An empty slot is never the current workspace, even with none open.
        const UINT check = !name.IsEmpty() && name == current ? MF_CHECKED : 0;
        menu->InsertMenu(position++, MF_BYPOSITION | MF_STRING | check, ID_WORKSPACE_FAVORITE + i, MenuText(i, name));
    }
    menu->InsertMenu(position++, MF_BYPOSITION | MF_SEPARATOR);
    CString clear;
    clear.LoadString(IDS_MXE_CLEAR_FAVORITES);
    menu->InsertMenu(position, MF_BYPOSITION | MF_STRING, ID_CLEAR_FAVORITES, clear);
    cmdUI->m_nIndexMax = menu->GetMenuItemCount();
    // Marks the enabled state as settled, so that the update does not work it out again from the
    // command's handler.
    cmdUI->m_bEnableChanged = TRUE;
}

void CWorkspaceManager::OnClearFavorites()
{
    LoadFavorites();
    CWorkspaceFavDlg dialog(m_pFrame);
    dialog.SetFavorites(m_favorites);
    dialog.DoModal();
}

void CWorkspaceManager::OnUpdatePresets(CCmdUI* cmdUI)
{
    CMenu* menu = cmdUI->m_pMenu;
    if (menu == nullptr) {
        cmdUI->Enable(TRUE);
        SetPostCommandState(TRUE);
        return;
    }
    if (menu->GetMenuItemID(static_cast<int>(cmdUI->m_nIndex)) != ID_WORKSPACE_PRESET)
        return;
    DeleteFrom(*menu, cmdUI->m_nIndex);
    // Preset mode is on only around the read and goes off before any return, so it does not leak
    // into later reads.
    SetPresetMode(TRUE);
    CStringList names;
    const BOOL read = ReadWorkspaceList(names);
    SetPresetMode(FALSE);
    if (!read || names.IsEmpty()) {
        CString none;
        none.LoadString(IDS_MXE_NO_FAVORITE);
        menu->InsertMenu(cmdUI->m_nIndex, MF_BYPOSITION | MF_STRING, cmdUI->m_nID, none);
        return;
    }
    UINT position = cmdUI->m_nIndex;
    int i = 0;
    for (POSITION pos = names.GetHeadPosition(); pos && i < GetWorkspaceListLength(); ++i)
        menu->InsertMenu(position++, MF_BYPOSITION | MF_STRING, ID_WORKSPACE_PRESET + i,
                         MenuText(i, names.GetNext(pos)));
    // The update goes on after the entries: past the count it would step
    // back onto the first entry and build the pop-up again, without end.
    cmdUI->m_nIndexMax = menu->GetMenuItemCount();
    cmdUI->Enable(TRUE);
    SetPostCommandState(TRUE);
}

BOOL CWorkspaceManager::OnOpenPreset(UINT id)
{
    const int i = static_cast<int>(id - ID_WORKSPACE_PRESET);
    SetPresetMode(TRUE);
    const CString name = GetPresetName(i);
    if (!name.IsEmpty()) {
        // A preset is the machine's: it never changes the data source.
        CMXEApp* app = GetApp();
        if (app)
            app->SetWorkspaceDatasource(FALSE);
        OpenWorkspace(name, FALSE);
        if (app)
            app->SetWorkspaceDatasource(TRUE);
    }
    SetPresetMode(FALSE);
    SetPostCommandState(TRUE);
    return TRUE;
}

// --- The dialog ----------------------------------------------------------------

BEGIN_MESSAGE_MAP(CWorkspaceFavDlg, CDialog)
ON_LBN_SELCHANGE(IDC_MXE_FAVORITE_LIST, OnSelChange)
ON_BN_CLICKED(IDC_MXE_FAVORITE_REMOVE, OnRemove)
END_MESSAGE_MAP()

CWorkspaceFavDlg::CWorkspaceFavDlg(CWnd* parent) : CDialog(IDD_MXE_WORKSPACE_FAVORITES, parent) {}

void CWorkspaceFavDlg::SetFavorites(CStringArray& names) { m_favorites.Append(names); }

void CWorkspaceFavDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_MXE_FAVORITE_REMOVE, m_btnRemove);
    DDX_Control(dx, IDOK, m_btnOK);
    DDX_Control(dx, IDC_MXE_FAVORITE_LIST, m_lstFavorites);
}

BOOL CWorkspaceFavDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches the controls to their members. Fill and
    // Enable use those members, so they come after it.
    CDialog::OnInitDialog();
    Fill();
    Enable();
    return TRUE;
}

void CWorkspaceFavDlg::Fill()
{
    m_lstFavorites.ResetContent();
    CString empty;
    empty.LoadString(IDS_MXE_EMPTY_FAVORITE);
    // Empty slots get a line too, so that a row's index is its slot's index, as Enable and
    // OnRemove assume. The list box must not sort for the same reason: in text order "10 - " comes
    // before "2 - ".
    for (INT_PTR i = 0; i < m_favorites.GetSize(); ++i) {
        CString line;
        line.Format("%d - %s", static_cast<int>(i + 1),
                    m_favorites[i].IsEmpty() ? empty.GetString() : m_favorites[i].GetString());
        m_lstFavorites.AddString(line);
    }
}

void CWorkspaceFavDlg::Enable()
{
    const int selected = m_lstFavorites.GetCurSel();
    m_btnRemove.EnableWindow(selected != LB_ERR && selected < m_favorites.GetSize() &&
                             !m_favorites[selected].IsEmpty());
    m_btnOK.EnableWindow(m_bChanged);
}

void CWorkspaceFavDlg::OnSelChange() { Enable(); }

void CWorkspaceFavDlg::OnRemove()
{
    const int selected = m_lstFavorites.GetCurSel();
    if (selected == LB_ERR || selected >= m_favorites.GetSize())
        return;
    // The slot is emptied, not taken out of the array: with A, B and C in slots 1 to 3, clearing
    // slot 2 leaves C in slot 3.
    m_favorites[selected].Empty();
    Fill();
    m_bChanged = TRUE;
    // Refilling drops the selection, so Enable will disable Remove, which may hold the focus after
    // the click. The focus moves to the list first, because a disabled button would leave the
    // keyboard without a target.
    m_lstFavorites.SetFocus();
    Enable();
}

void CWorkspaceFavDlg::OnOK()
{
    StoreFavorites(m_favorites);
    CDialog::OnOK();
}
