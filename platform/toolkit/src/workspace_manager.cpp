/*
 * Saves the desktop of a frame window under a name and brings it back: the frame's placement and
 * bars, and the open documents with their frames. Saving builds a tree of nodes and hands it to a
 * strategy that keeps it under a registry key or in a .wsp file; opening reads that tree whole,
 * closes the open documents unless it merges, and then restores the main frame, the child frames
 * and the custom data in that order. A separate list holds the names, last saved first. Both
 * directions work on m_pFrame, which PlugInTo sets, and return FALSE while it is null.
 */
#include "dlg_item.h"

#include <toolkit/workspace_manager.h>

#include "screen_fit.h"

#include <toolkit/control_bar_manager.h>
#include <toolkit/doc_docking.h>
#include <toolkit/docking_frame.h>
#include <toolkit/dock_state.h>
#include <toolkit/registry_key.h>

#include <mfc/app.h>
#include <mfc/controls.h>
#include <mfc/dialog.h>
#include <mfc/resource.h>
#include <mfc/services.h>
#include <win32/error.h>
#include <win32/paths.h>

#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

IMPLEMENT_DYNCREATE(SECWorkspaceManagerEx, SECWndPlugIn)

BEGIN_MESSAGE_MAP(SECWorkspaceManagerEx, SECWndPlugIn)
ON_COMMAND(ID_WORKSPACE_OPEN, OnWorkspaceOpen)
ON_COMMAND(ID_WORKSPACE_SAVE, OnWorkspaceSave)
ON_COMMAND(ID_WORKSPACE_CLOSE, OnWorkspaceClose)
ON_UPDATE_COMMAND_UI(ID_WORKSPACE_CLOSE, OnUpdateWorkspaceClose)
END_MESSAGE_MAP()

namespace {

// These names are the stored format. Saving and loading share them, so a changed value makes
// workspaces already stored lose that record.
constexpr const char* kRootNode = "Workspace";
constexpr const char* kMainFrameNode = "MainFrameState";
constexpr const char* kPlacementEntry = "WindowPlacement";
constexpr const char* kDockStateNode = "DockState";
constexpr const char* kChildFramesNode = "ChildFrames";
constexpr const char* kTemplateEntry = "Template";
constexpr const char* kTemplateIndexEntry = "TemplateIndex";
constexpr const char* kDocClassEntry = "DocumentClass";
constexpr const char* kViewClassEntry = "ViewClass";
constexpr const char* kPathEntry = "PathName";
constexpr const char* kActiveEntry = "IsActiveChildFrame";
constexpr const char* kFrameStateEntry = "FrameState";
constexpr const char* kDockedRectEntry = "DockedViewRect";
constexpr const char* kFloatingEntry = "DockedViewFloating";
constexpr const char* kFloatingWPEntry = "DockedViewFloatingWP";
constexpr const char* kListSubkey = "WorkspaceList";
constexpr const char* kFileExtension = ".wsp";
// Compared with a length in bytes, so a name of 65 letters that take two bytes each is too long.
constexpr int kMaxNameBytes = 128;

constexpr UINT IDS_WORKSPACE_OPEN_FAILED = 30935;
constexpr UINT IDS_WORKSPACE_SAVE_FAILED = 30936;
constexpr UINT IDS_WORKSPACE_DELETE_ASK = 30937;
constexpr UINT IDS_WORKSPACE_BAD_NAME = 30938;

using sec::DlgItem;

// The initialiser does the work: it registers both dialogs and the strings as the constant is set
// up, so nobody has to call it. Each pass of the loop registers the two dialogs in one language,
// under the same ids.
const bool registered = [] {
    for (const bool hungarian : {false, true}) {
        const LANGID language = hungarian ? LANG_HUNGARIAN_HU : LANG_ENGLISH_US;
        AFX_DLGTEMPLATE open{IDD_SEC_WORKSPACE_OPEN, hungarian ? "Munkaterület megnyitása" : "Open Workspace", 0, {}};
        open.language = language;
        open.items.push_back(
            DlgItem(IDC_STATIC, "Static", hungarian ? "Mentett munkaterületek:" : "Saved workspaces:", 0, 0, 0));
        AFX_DLGITEM list = DlgItem(IDC_SEC_WORKSPACE_LIST, "ListBox", "", WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY, 1, 0);
        list.minWidth = 220;
        open.items.push_back(list);
        open.items.push_back(
            DlgItem(IDOK, "Button", hungarian ? "&Megnyitás" : "&Open", WS_TABSTOP | BS_DEFPUSHBUTTON));
        open.items.push_back(
            DlgItem(IDC_SEC_WORKSPACE_DELETE, "Button", hungarian ? "&Törlés" : "&Delete", WS_TABSTOP));
        open.items.push_back(DlgItem(IDCANCEL, "Button", hungarian ? "Mégse" : "Cancel", WS_TABSTOP));
        AfxRegisterDialogTemplate(std::move(open));

        AFX_DLGTEMPLATE name{IDD_SEC_WORKSPACE_NAME, hungarian ? "Munkaterület mentése" : "Save Workspace", 0, {}};
        name.language = language;
        name.items.push_back(DlgItem(IDC_STATIC, "Static", hungarian ? "Név:" : "Name:", 0, 0, 0));
        AFX_DLGITEM edit = DlgItem(IDC_SEC_WORKSPACE_NAME, "Edit", "", WS_TABSTOP | ES_AUTOHSCROLL, 0, 1);
        edit.minWidth = 200;
        name.items.push_back(edit);
        name.items.push_back(DlgItem(IDOK, "Button", "OK", WS_TABSTOP | BS_DEFPUSHBUTTON));
        name.items.push_back(DlgItem(IDCANCEL, "Button", hungarian ? "Mégse" : "Cancel", WS_TABSTOP));
        AfxRegisterDialogTemplate(std::move(name));
    }
    // Text puts the workspace's name in place of %s, so a translation of the first three must keep
    // exactly one. The 128 in the last is typed out and has to follow kMaxNameBytes.
    AfxRegisterStrings(
        LANG_ENGLISH_US,
        {{IDS_WORKSPACE_OPEN_FAILED, "The workspace '%s' could not be opened."},
         {IDS_WORKSPACE_SAVE_FAILED, "The workspace '%s' could not be saved."},
         {IDS_WORKSPACE_DELETE_ASK, "Delete the workspace '%s'?"},
         {IDS_WORKSPACE_BAD_NAME, "A workspace name may not be empty, longer than 128 characters, or hold \\ or /."}});
    AfxRegisterStrings(LANG_HUNGARIAN_HU,
                       {{IDS_WORKSPACE_OPEN_FAILED, "A(z) '%s' munkaterület nem nyitható meg."},
                        {IDS_WORKSPACE_SAVE_FAILED, "A(z) '%s' munkaterület nem menthető."},
                        {IDS_WORKSPACE_DELETE_ASK, "Törli a(z) '%s' munkaterületet?"},
                        {IDS_WORKSPACE_BAD_NAME,
                         "A munkaterület neve nem lehet üres, 128 karakternél hosszabb, és nem tartalmazhat \\ vagy / "
                         "jelet."}});
    return true;
}();

// Without an argument the string is returned as it is, and a percent sign in it has no special
// meaning. With one, the string serves as a format and must hold a single %s.
CString Text(UINT id, LPCSTR argument = nullptr)
{
    CString format;
    format.LoadString(id);
    if (argument == nullptr)
        return format;
    CString text;
    text.Format(format, argument);
    return text;
}

CString ListEntry(int index)
{
    CString name;
    name.Format("Workspace%d", index);
    return name;
}

// Pads to three digits: "Document" and 7 give "Document007". Beyond 999 the number just grows
// longer, so 1000 gives "Document1000" and siblings still get different names.
CString Numbered(LPCSTR prefix, int index)
{
    CString name;
    name.Format("%s%03d", prefix, index);
    return name;
}

// A record from storage is applied only when it describes a window that can
// be shown: a restored desktop never hides its own windows.
bool Usable(const WINDOWPLACEMENT& wp)
{
    // The bound of 1048576 on either side also keeps later arithmetic in range: a width or height
    // taken from an accepted rectangle stays below 2097152 and cannot overflow a LONG.
    constexpr LONG far = 1 << 20;
    const RECT& r = wp.rcNormalPosition;
    const bool shown = wp.showCmd == SW_SHOWNORMAL || wp.showCmd == SW_SHOWMAXIMIZED || wp.showCmd == SW_SHOWMINIMIZED;
    return wp.length == sizeof(wp) && shown && r.left > -far && r.top > -far && r.right < far && r.bottom < far &&
        r.right > r.left && r.bottom > r.top;
}

bool Usable(const RECT& r)
{
    constexpr LONG far = 1 << 20;
    return r.left > -far && r.top > -far && r.right < far && r.bottom < far && r.right > r.left && r.bottom > r.top;
}

UINT DockBarOfState(int state)
{
    switch (state) {
    case SEC_FRAMESTATE_DOCKED_TOP: return AFX_IDW_DOCKBAR_TOP;
    case SEC_FRAMESTATE_DOCKED_RIGHT: return AFX_IDW_DOCKBAR_RIGHT;
    case SEC_FRAMESTATE_DOCKED_BOTTOM: return AFX_IDW_DOCKBAR_BOTTOM;
    default: return AFX_IDW_DOCKBAR_LEFT;
    }
}

// A document whose template is not a SECMultiDocTemplate has no docking state to ask for, so its
// frames count as plain MDI children.
int FrameStateOf(CDocument* doc, CFrameWnd* frame)
{
    auto* tmpl = doc ? dynamic_cast<SECMultiDocTemplate*>(doc->GetDocTemplate()) : nullptr;
    return tmpl ? tmpl->GetFrameState(frame) : SEC_FRAMESTATE_MDICHILD;
}

SECControlBar* BarOf(CFrameWnd* frame)
{
    auto* docked = frame ? dynamic_cast<SECDockableFrame*>(frame) : nullptr;
    return docked ? docked->GetDockingBar() : nullptr;
}

// A document may have views in several frames, so its first view will not do. The frame's active
// view is taken when it shows this document, otherwise the first of the document's views that lies
// in the frame.
CView* ViewOf(CDocument* doc, CFrameWnd* frame)
{
    if (frame == nullptr)
        return nullptr;
    if (CView* view = frame->GetActiveView(); view && view->GetDocument() == doc)
        return view;
    POSITION pos = doc ? doc->GetFirstViewPosition() : nullptr;
    while (pos)
        if (CView* view = doc->GetNextView(pos); view->GetParentFrame() == frame)
            return view;
    return nullptr;
}

// With no screen known every point counts as on one.
bool OnSomeWorkArea(POINT corner)
{
    const std::vector<AFX_SCREEN> screens = AfxServices().Screens();
    if (screens.empty())
        return true;
    for (const AFX_SCREEN& screen : screens) {
        const RECT& a = screen.workArea;
        // The right and bottom edges lie outside, as is usual for a RECT. On an area from 0 to
        // 1920, x = 1919 is inside and x = 1920 belongs to a neighbouring screen, if there is one.
        if (corner.x >= a.left && corner.x < a.right && corner.y >= a.top && corner.y < a.bottom)
            return true;
    }
    return false;
}

// The stored workspaces, to open one or delete one.
class CWorkspaceOpenDlg : public CDialog {
public:
    CWorkspaceOpenDlg(SECWorkspaceManagerEx& manager, CWnd* parent)
        : CDialog(IDD_SEC_WORKSPACE_OPEN, parent), m_manager(manager)
    {
    }
    // Set by OnOK from the selected entry; it has no meaning unless DoModal returned IDOK.
    CString m_strName;

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        Fill(nullptr);
        return TRUE;
    }
    // With nothing selected the dialog stays open. A double click comes here directly, past the
    // disabled button, so the check cannot be left to Enable.
    void OnOK() override
    {
        if (!Selected(m_strName))
            return;
        CDialog::OnOK();
    }
    void OnSelChange() { Enable(); }
    void OnDblClk() { OnOK(); }
    void OnDelete()
    {
        CString name;
        if (!Selected(name))
            return;
        if (AfxServices().MessageBox(this, Text(IDS_WORKSPACE_DELETE_ASK, name), nullptr, MB_YESNO | MB_ICONQUESTION) !=
            IDYES)
            return;
        if (!m_manager.DeleteWorkspace(name))
            AfxServices().MessageBox(this, Text(IDS_WORKSPACE_SAVE_FAILED, name), nullptr, MB_OK | MB_ICONSTOP);
        // The list is read again whether or not the deletion worked, so it shows what is stored
        // now. The selection goes back to the first entry.
        Fill(nullptr);
    }
    DECLARE_MESSAGE_MAP()

private:
    CListBox* List() const { return static_cast<CListBox*>(GetDlgItem(IDC_SEC_WORKSPACE_LIST)); }
    // Leaves name alone and returns FALSE both when the list box is missing and when nothing is
    // selected.
    BOOL Selected(CString& name) const
    {
        CListBox* list = List();
        const int index = list ? list->GetCurSel() : LB_ERR;
        if (index == LB_ERR)
            return FALSE;
        list->GetText(index, name);
        return TRUE;
    }
    // The list box is made without LBS_SORT, so the names keep their stored order, and with select
    // null the first one, the workspace saved last, is selected.
    void Fill(LPCSTR select)
    {
        CListBox* list = List();
        if (list == nullptr)
            return;
        list->ResetContent();
        CStringList names;
        m_manager.ReadWorkspaceList(names);
        for (POSITION pos = names.GetHeadPosition(); pos;)
            list->AddString(names.GetNext(pos));
        if (select != nullptr)
            list->SelectString(-1, select);
        else if (list->GetCount() > 0)
            list->SetCurSel(0);
        // Selecting an entry from code sends no LBN_SELCHANGE, so OnSelChange does not run and the
        // buttons have to be brought up to date here.
        Enable();
    }
    void Enable()
    {
        const BOOL any = List() && List()->GetCurSel() != LB_ERR;
        if (CWnd* ok = GetDlgItem(IDOK))
            ok->EnableWindow(any);
        if (CWnd* del = GetDlgItem(IDC_SEC_WORKSPACE_DELETE))
            del->EnableWindow(any);
    }

    SECWorkspaceManagerEx& m_manager;
};

BEGIN_MESSAGE_MAP(CWorkspaceOpenDlg, CDialog)
ON_LBN_SELCHANGE(IDC_SEC_WORKSPACE_LIST, OnSelChange)
ON_LBN_DBLCLK(IDC_SEC_WORKSPACE_LIST, OnDblClk)
ON_BN_CLICKED(IDC_SEC_WORKSPACE_DELETE, OnDelete)
END_MESSAGE_MAP()

// The name to save the desktop under.
class CWorkspaceNameDlg : public CDialog {
public:
    CWorkspaceNameDlg(const CString& name, CWnd* parent) : CDialog(IDD_SEC_WORKSPACE_NAME, parent), m_strName(name) {}
    CString m_strName;

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        SetDlgItemText(IDC_SEC_WORKSPACE_NAME, m_strName);
        return TRUE;
    }
    void OnOK() override
    {
        CString name;
        GetDlgItemText(IDC_SEC_WORKSPACE_NAME, name);
        // Trimmed before the check, so a name of nothing but spaces becomes empty and is refused,
        // and no stored name taken from this dialog begins or ends with a space.
        name.Trim();
        if (!SECWorkspaceManagerEx::IsValidWorkspaceName(name)) {
            AfxServices().MessageBox(this, Text(IDS_WORKSPACE_BAD_NAME), nullptr, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        // Reached with a valid name only. After a refusal the dialog stays open with the user's
        // text, and m_strName still holds the name it was given.
        m_strName = name;
        CDialog::OnOK();
    }
};

} // namespace

SECWorkspaceManagerEx::SECWorkspaceManagerEx() = default;

SECWorkspaceManagerEx::~SECWorkspaceManagerEx() = default;

BOOL SECWorkspaceManagerEx::PlugInTo(CWnd* wnd)
{
    // The type is checked before the base class hooks the window, so a window that is not a frame
    // is refused without being touched. m_pFrame changes only once the plug-in is in place.
    auto* frame = wnd ? dynamic_cast<CFrameWnd*>(wnd) : nullptr;
    if (frame == nullptr || !SECWndPlugIn::PlugInTo(wnd))
        return FALSE;
    m_pFrame = frame;
    return TRUE;
}

// --- Where workspaces are kept ---------------------------------------------

void SECWorkspaceManagerEx::SetRegistryKey(LPCSTR key, BOOL registry, HKEY root)
{
    // A key that is not empty is kept with a closing backslash, so that a workspace's name can
    // simply be appended: "Desk" becomes "Desk\", and workspace "A" lies under "Desk\A".
    // DeleteWorkspace cuts the backslash off again. Key and root matter only when registry is
    // TRUE.
    m_strRegKey = key ? key : "";
    if (!m_strRegKey.IsEmpty() && m_strRegKey[m_strRegKey.GetLength() - 1] != '\\')
        m_strRegKey += "\\";
    m_bRegistry = registry;
    m_hRegRoot = root;
}

CString SECWorkspaceManagerEx::GetWorkspaceDirectory() const
{
    if (!m_strDirectory.IsEmpty())
        return m_strDirectory;
    return CString((win32::UserRootDir() + "/workspaces").c_str());
}

CString SECWorkspaceManagerEx::ListKey() const { return m_strRegKey + kListSubkey; }

// A valid name can serve as a file name and as a registry subkey alike, hence no separators, no
// control characters, and neither "." nor "..". The list's own key name is refused in any case of
// letters, because in the registry the list lies beside the workspaces and would be mixed up with
// one of that name.
BOOL SECWorkspaceManagerEx::IsValidWorkspaceName(LPCSTR name)
{
    if (name == nullptr)
        return FALSE;
    const CString text(name);
    if (text.IsEmpty() || text.GetLength() > kMaxNameBytes || text == "." || text == ".." ||
        text.CompareNoCase(kListSubkey) == 0)
        return FALSE;
    // Without the cast, bytes from 0x80 up would be negative where char is signed, count as below
    // 0x20, and bar names with accented letters.
    for (const char* p = name; *p; ++p)
        if (*p == '\\' || *p == '/' || static_cast<unsigned char>(*p) < 0x20 || *p == 0x7F)
            return FALSE;
    return TRUE;
}

// The caller owns the strategy and deletes it. The name goes into a key or path unchanged, so it
// must have passed IsValidWorkspaceName before.
SECPTNStrategy* SECWorkspaceManagerEx::CreateStrategy(const CString& name)
{
    if (m_bRegistry)
        return new SECPTNStrategyRegistry(m_strRegKey + name, m_hRegRoot);
    const CString folder = GetWorkspaceDirectory();
    win32::EnsurePrivateDirectory(folder.GetString());
    return new SECPTNStrategyFile(folder + "/" + name + kFileExtension);
}

// Adds to names without emptying it first. Gaps in the numbering are skipped, so names after a
// missing entry are still found. FALSE means that there was no application object or that the
// list's key could not be opened; names is then as it was.
BOOL SECWorkspaceManagerEx::ReadWorkspaceList(CStringList& names)
{
    if (!m_bRegistry) {
        CWinApp* app = AfxGetApp();
        if (app == nullptr)
            return FALSE;
        for (int i = 0; i < m_nListLength; ++i)
            if (CString name = app->GetProfileString(kListSubkey, ListEntry(i), nullptr); !name.IsEmpty())
                names.AddTail(name);
        return TRUE;
    }
    SECRegistry key;
    if (!key.Connect(m_hRegRoot) || !key.Open(ListKey(), TRUE))
        return FALSE;
    for (int i = 0; i < m_nListLength; ++i) {
        CString name;
        if (key.GetStringValue(ListEntry(i), name))
            names.AddTail(name);
    }
    return TRUE;
}

// Replaces the whole list. Names past m_nListLength are left out of it, but their stored trees are
// not deleted here. Where a registry call fails with a code, that code is left in GetLastError for
// the caller.
BOOL SECWorkspaceManagerEx::WriteWorkspaceList(CStringList& names)
{
    // Emptying the list and writing the names is one write-out of the hive.
    win32::RegistryBatch batch;
    if (!m_bRegistry) {
        CWinApp* app = AfxGetApp();
        if (app == nullptr)
            return FALSE;
        POSITION pos = names.GetHeadPosition();
        // Runs over all the places, not just the names. With two names, Workspace0 and Workspace1
        // are written and each later place gets a null value, which removes its entry, so no old
        // name is left behind a shorter list. Failing to remove an entry is no error; failing to
        // write a name is.
        for (int i = 0; i < m_nListLength; ++i) {
            const CString name = pos ? names.GetNext(pos) : CString();
            if (!app->WriteProfileString(kListSubkey, ListEntry(i), name.IsEmpty() ? nullptr : name.GetString()) &&
                !name.IsEmpty())
                return FALSE;
        }
    } else {
        SECRegistry key;
        if (!key.Connect(m_hRegRoot) || !key.Create(ListKey()))
            return FALSE;
        // With a null subkey this removes what is in the key and keeps the key itself, so it can
        // be filled again through the same handle.
        if (const LONG rc = RegDeleteTree(key.GetKey(), nullptr); rc != ERROR_SUCCESS) {
            SetLastError(static_cast<DWORD>(rc));
            return FALSE;
        }
        int index = 0;
        for (POSITION pos = names.GetHeadPosition(); pos && index < m_nListLength; ++index)
            if (!key.SetStringValue(ListEntry(index), names.GetNext(pos)))
                return FALSE;
        if (!key.Close())
            return FALSE;
    }
    const LONG rc = batch.Commit();
    if (rc != ERROR_SUCCESS) {
        SetLastError(static_cast<DWORD>(rc));
        return FALSE;
    }
    return TRUE;
}

// Names that differ only in case count as one, and the new spelling wins: saving "Work" over the
// list "Alpha", "work" gives "Work", "Alpha". When the list is full, the name at its end drops
// out. A list that cannot be read, as before the first save, counts as empty.
BOOL SECWorkspaceManagerEx::PutFirstInList(const CString& name)
{
    CStringList names;
    ReadWorkspaceList(names);
    CStringList updated;
    updated.AddTail(name);
    for (POSITION pos = names.GetHeadPosition(); pos;)
        if (const CString other = names.GetNext(pos); other.CompareNoCase(name) != 0)
            updated.AddTail(other);
    return WriteWorkspaceList(updated);
}

BOOL SECWorkspaceManagerEx::DeleteWorkspace(const CString& name)
{
    // The name becomes part of the path or key to delete. One with a separator could lead to
    // something other than a workspace.
    if (!IsValidWorkspaceName(name))
        return FALSE;
    CStringList names;
    ReadWorkspaceList(names);
    CStringList kept;
    for (POSITION pos = names.GetHeadPosition(); pos;)
        if (const CString other = names.GetNext(pos); other.CompareNoCase(name) != 0)
            kept.AddTail(other);
    // The name leaves the list first: a list never names a tree that is gone.
    if (kept.GetCount() != names.GetCount() && !WriteWorkspaceList(kept))
        return FALSE;
    if (m_bRegistry) {
        SECRegistry parent;
        // The parent key is opened without its closing backslash, and the workspace is deleted as
        // a subkey of it. The result does not depend on whether there was such a tree: once the
        // name is off the list, the call returns TRUE. The same goes for the file below.
        if (parent.Connect(m_hRegRoot) && parent.Open(m_strRegKey.Left(m_strRegKey.GetLength() - 1), FALSE))
            parent.DeleteKey(name);
        return TRUE;
    }
    const CString path = GetWorkspaceDirectory() + "/" + name + kFileExtension;
    std::remove(path.GetString());
    return TRUE;
}

// --- The main frame ---------------------------------------------------------

namespace {

// The cast goes sideways, from the frame to another base of the same object, which dynamic_cast
// can do at run time. It gives null for a frame without these features, and for a null frame.
SECControlBarManager* ControlBarManagerOf(CFrameWnd* frame)
{
    auto* features = dynamic_cast<SECFrameFeatures*>(frame);
    return features ? features->m_pControlBarManager : nullptr;
}

} // namespace

BOOL SECWorkspaceManagerEx::SaveMainFrameData(SECPTNFactory& factory, SECPersistentTreeNode* root)
{
    if (m_pFrame == nullptr || root == nullptr)
        return FALSE;
    WINDOWPLACEMENT wp{};
    // GetWindowPlacement wants the length set beforehand, and Usable checks it again when the
    // record is read. If the placement cannot be had, nothing of the workspace is saved, since
    // SaveWorkspace gives up on FALSE.
    wp.length = sizeof(wp);
    if (!m_pFrame->GetWindowPlacement(&wp))
        return FALSE;
    SECPersistentTreeNode* node = factory.CreateNode(kMainFrameNode, root);
    node->SetRawValue(kPlacementEntry, &wp, sizeof(wp));
    SECPersistentTreeNode& dock = *factory.CreateNode(kDockStateNode, node);
    // A frame's control-bar manager writes the bars, so that a derived
    // manager's own records of them travel with the workspace.
    if (SECControlBarManager* bars = ControlBarManagerOf(m_pFrame))
        bars->SaveState(dock);
    else
        SECSaveDockState(*m_pFrame, dock);
    return TRUE;
}

// FALSE says that there is no frame or no record of it. A placement that is missing or not usable
// is passed over, and the bars are still restored.
BOOL SECWorkspaceManagerEx::LoadMainFrameData(SECPersistentTreeNode* root)
{
    SECPersistentTreeNode* node = root ? root->FindChildNode(kMainFrameNode) : nullptr;
    if (m_pFrame == nullptr || node == nullptr)
        return FALSE;
    WINDOWPLACEMENT wp{};
    if (node->ReadRawValue(kPlacementEntry, &wp, sizeof(wp)) && Usable(wp)) {
        const RECT fitted = toolkit::OntoAScreen(wp.rcNormalPosition);
        // OntoAScreen returns the rectangle to use. If any edge differs from the stored one, the
        // window had to be moved or resized, and m_bOffScreen records that.
        if (fitted.left != wp.rcNormalPosition.left || fitted.top != wp.rcNormalPosition.top ||
            fitted.right != wp.rcNormalPosition.right || fitted.bottom != wp.rcNormalPosition.bottom) {
            wp.rcNormalPosition = fitted;
            m_bOffScreen = TRUE;
        }
        m_pFrame->SetWindowPlacement(&wp);
    }
    if (const SECPersistentTreeNode* dock = node->FindChildNode(kDockStateNode)) {
        // The same choice as in SaveMainFrameData, so that the records are read by the side that
        // wrote them.
        if (SECControlBarManager* bars = ControlBarManagerOf(m_pFrame))
            bars->LoadState(*dock);
        else
            SECLoadDockState(*m_pFrame, *dock);
    }
    return TRUE;
}

// --- Child frames -----------------------------------------------------------

BOOL SECWorkspaceManagerEx::CanSaveChildFrame(CDocument* doc, CView* view, CFrameWnd* frame)
{
    // The main frame is left out because SaveMainFrameData has its own record for it.
    if (doc == nullptr || view == nullptr || frame == nullptr || frame == m_pFrame)
        return FALSE;
    CDocTemplate* tmpl = doc->GetDocTemplate();
    CWinApp* app = AfxGetApp();
    // Loading makes the document and view anew through the template, which takes classes that can
    // create objects at run time. The template must also be among the application's, as that is
    // where FindTemplate looks.
    if (tmpl == nullptr || app == nullptr || tmpl->m_pDocClass == nullptr || tmpl->m_pViewClass == nullptr ||
        tmpl->m_pDocClass->m_pfnCreateObject == nullptr || tmpl->m_pViewClass->m_pfnCreateObject == nullptr)
        return FALSE;
    for (size_t i = 0; i < app->GetDocTemplateCount(); ++i)
        if (app->GetDocTemplate(i) == tmpl)
            return TRUE;
    return FALSE;
}

SECPersistentTreeNode* SECWorkspaceManagerEx::SaveChildFrame(CDocument* doc, CView* view, CFrameWnd* frame, BOOL active,
                                                             SECPTNFactory& factory, SECPersistentTreeNode* docNode)
{
    if (doc == nullptr || view == nullptr || frame == nullptr || docNode == nullptr)
        return nullptr;
    // Numbered by the children already there, so the first frame of a document is Frame000 and the
    // second Frame001.
    SECPersistentTreeNode* node = factory.CreateNode(Numbered("Frame", docNode->GetChildCount()), docNode);
    node->SetBoolValue(kActiveEntry, active);
    const int state = FrameStateOf(doc, frame);
    node->SetIntValue(kFrameStateEntry, state);
    SECControlBar* bar = BarOf(frame);
    // One of three records is written, by the frame's state: a placement for an MDI child or a
    // frame without a bar, the floating bar's rectangle, or the docked bar's rectangle.
    // LoadChildFrame picks what to read by the same state and the floating mark.
    if (state == SEC_FRAMESTATE_MDICHILD || bar == nullptr) {
        WINDOWPLACEMENT wp{};
        wp.length = sizeof(wp);
        if (frame->GetWindowPlacement(&wp))
            node->SetRawValue(kPlacementEntry, &wp, sizeof(wp));
    } else if (state == SEC_FRAMESTATE_FLOATING) {
        WINDOWPLACEMENT wp{};
        wp.length = sizeof(wp);
        // This placement is put together by hand: the normal position holds the bar's rectangle on
        // the screen, from which RestoreFloatingView takes the corner and the size.
        wp.showCmd = SW_SHOWNORMAL;
        bar->GetWindowRect(&wp.rcNormalPosition);
        node->SetBoolValue(kFloatingEntry, TRUE);
        node->SetRawValue(kFloatingWPEntry, &wp, sizeof(wp));
    } else {
        RECT rect{};
        bar->GetWindowRect(&rect);
        node->SetRawValue(kDockedRectEntry, &rect, sizeof(rect));
    }
    return node;
}

BOOL SECWorkspaceManagerEx::SaveChildFrames(SECPTNFactory& factory, SECPersistentTreeNode* root)
{
    CWinApp* app = AfxGetApp();
    if (root == nullptr || app == nullptr)
        return FALSE;
    SECPersistentTreeNode* frames = factory.CreateNode(kChildFramesNode, root);
    auto* mdi = dynamic_cast<CMDIFrameWnd*>(m_pFrame);
    CFrameWnd* active = mdi ? mdi->MDIGetActive() : nullptr;
    for (size_t t = 0; t < app->GetDocTemplateCount(); ++t) {
        CDocTemplate* tmpl = app->GetDocTemplate(t);
        for (POSITION docPos = tmpl->GetFirstDocPosition(); docPos;) {
            CDocument* doc = tmpl->GetNextDoc(docPos);
            SECPersistentTreeNode* docNode = nullptr;
            // Several views can share a frame, as in a splitter window. Each frame is saved once
            // per document, through the first of the document's views found in it; frames that may
            // not be saved are noted too, so they are not examined again.
            std::vector<CFrameWnd*> done;
            for (POSITION pos = doc->GetFirstViewPosition(); pos;) {
                CView* view = doc->GetNextView(pos);
                CFrameWnd* frame = view->GetParentFrame();
                if (std::find(done.begin(), done.end(), frame) != done.end())
                    continue;
                done.push_back(frame);
                if (!CanSaveChildFrame(doc, view, frame))
                    continue;
                // Made only when a first frame can be saved, so a document without such a frame
                // leaves no empty node. CanSaveChildFrame has by then made sure that both class
                // pointers used here are set.
                if (docNode == nullptr) {
                    docNode = factory.CreateNode(Numbered("Document", frames->GetChildCount()), frames);
                    docNode->SetIntValue(kTemplateEntry, static_cast<LONG>(tmpl->m_nIDResource));
                    docNode->SetIntValue(kTemplateIndexEntry, static_cast<LONG>(t));
                    docNode->SetStringValue(kDocClassEntry, tmpl->m_pDocClass->m_lpszClassName);
                    docNode->SetStringValue(kViewClassEntry, tmpl->m_pViewClass->m_lpszClassName);
                    docNode->SetStringValue(kPathEntry, doc->GetPathName());
                }
                SaveChildFrame(doc, view, frame, frame == active, factory, docNode);
            }
        }
    }
    return TRUE;
}

CDocTemplate* SECWorkspaceManagerEx::FindTemplate(const SECPersistentTreeNode* docNode) const
{
    CWinApp* app = AfxGetApp();
    if (docNode == nullptr || app == nullptr)
        return nullptr;
    // A nonzero status means that the template's id could not be read. Without it no template is
    // chosen, and the frame is not restored.
    int status = 0;
    const LONG id = docNode->ReadIntValue(kTemplateEntry, status);
    if (status != 0)
        return nullptr;
    const CString docClass = docNode->GetStringValue(kDocClassEntry, "");
    const CString viewClass = docNode->GetStringValue(kViewClassEntry, "");
    const LONG index = docNode->GetIntValue(kTemplateIndexEntry, -1);
    // Templates of one resource are told apart by their classes, and, when
    // even those agree, by the place the template had.
    CDocTemplate* found = nullptr;
    for (size_t i = 0; i < app->GetDocTemplateCount(); ++i) {
        CDocTemplate* tmpl = app->GetDocTemplate(i);
        if (static_cast<LONG>(tmpl->m_nIDResource) != id || tmpl->m_pDocClass == nullptr ||
            tmpl->m_pViewClass == nullptr || docClass != tmpl->m_pDocClass->m_lpszClassName ||
            viewClass != tmpl->m_pViewClass->m_lpszClassName)
            continue;
        // The first match stands unless a later one sits at the stored place. With matches at 1
        // and 3, a stored index of 3 gives the second, while 5, or the default of -1, gives the
        // first.
        if (found == nullptr || static_cast<LONG>(i) == index)
            found = tmpl;
    }
    return found;
}

// Makes a frame for a document that is already there, or a new document with its frame. On entry
// *doc may hold a document made by an earlier frame of the same node. It is set to a new document
// only after that has opened, so a failed attempt leaves it null and the next frame can try again.
BOOL SECWorkspaceManagerEx::CreateChildFrame(SECPersistentTreeNode*, CDocTemplate* tmpl, LPCSTR pathName,
                                             CDocument** doc, CFrameWnd** frame, BOOL merge)
{
    if (tmpl == nullptr || doc == nullptr || frame == nullptr)
        return FALSE;
    *frame = nullptr;
    const CString path = pathName ? pathName : "";
    // A merge looks for an open document of the same path and adds a frame to it rather than
    // opening the file twice. Documents without a path cannot be told apart and are always made
    // new.
    if (*doc == nullptr && merge && !path.IsEmpty())
        for (POSITION pos = tmpl->GetFirstDocPosition(); pos && *doc == nullptr;)
            if (CDocument* open = tmpl->GetNextDoc(pos); open->GetPathName() == path)
                *doc = open;
    if (*doc != nullptr) {
        POSITION pos = (*doc)->GetFirstViewPosition();
        CView* other = pos ? (*doc)->GetNextView(pos) : nullptr;
        *frame = tmpl->CreateNewFrame(*doc, other ? other->GetParentFrame() : nullptr);
        return *frame != nullptr;
    }
    CDocument* made = tmpl->CreateNewDocument();
    if (made == nullptr)
        return FALSE;
    // If the frame's creation fails, views destroyed on the way would let the document delete
    // itself, and the delete below would be a second one. The flag is off for the length of the
    // call and then gets its old value back.
    const BOOL autoDelete = made->m_bAutoDelete;
    made->m_bAutoDelete = FALSE;
    CFrameWnd* madeFrame = tmpl->CreateNewFrame(made, nullptr);
    made->m_bAutoDelete = autoDelete;
    if (madeFrame == nullptr) {
        delete made;
        return FALSE;
    }
    BOOL opened = FALSE;
    if (path.IsEmpty()) {
        tmpl->SetDefaultTitle(made);
        opened = made->OnNewDocument();
    } else if ((opened = made->OnOpenDocument(path)) != FALSE) {
        // FALSE keeps the path out of the list of recently used files: restoring a desktop is not
        // the user opening a file.
        made->SetPathName(path, FALSE);
    }
    if (!opened) {
        // The document goes with its last view.
        madeFrame->DestroyWindow();
        return FALSE;
    }
    *doc = made;
    *frame = madeFrame;
    return TRUE;
}

// TRUE means that a frame was made, even if its position could not be restored. The frame handed
// back may be another than the one first created, because DockView moves the view and returns the
// frame it is in afterwards.
BOOL SECWorkspaceManagerEx::LoadChildFrame(SECPersistentTreeNode* node, CDocument** doc, CFrameWnd** frame, BOOL merge)
{
    if (node == nullptr || doc == nullptr || frame == nullptr)
        return FALSE;
    const SECPersistentTreeNode* docNode = node->GetParentNode();
    CDocTemplate* tmpl = FindTemplate(docNode);
    if (tmpl == nullptr)
        return FALSE;
    const CString path = docNode->GetStringValue(kPathEntry, "");
    CFrameWnd* made = nullptr;
    if (!CreateChildFrame(node, tmpl, path, doc, &made, merge) || made == nullptr)
        return FALSE;
    *frame = made;
    auto* docking = dynamic_cast<SECMultiDocTemplate*>(tmpl);
    const int state = node->GetIntValue(kFrameStateEntry, SEC_FRAMESTATE_MDICHILD);
    const BOOL floating = node->GetBoolValue(kFloatingEntry, FALSE);
    CView* view = ViewOf(*doc, made);
    // Docking takes a template that can do it and a view to move. The range test relies on the
    // docked states being numbered without a gap or a foreign state between TOP and BOTTOM.
    const bool docked =
        docking && view && (floating || (state >= SEC_FRAMESTATE_DOCKED_TOP && state <= SEC_FRAMESTATE_DOCKED_BOTTOM));
    if (!docked) {
        // The update comes before the placement, so the stored position has the last word. Without
        // a usable record the frame stays where it was created.
        tmpl->InitialUpdateFrame(made, *doc, TRUE);
        WINDOWPLACEMENT wp{};
        if (node->ReadRawValue(kPlacementEntry, &wp, sizeof(wp)) && Usable(wp))
            made->SetWindowPlacement(&wp);
        return TRUE;
    }
    if (floating) {
        if (CFrameWnd* moved = docking->DockView(view, AFX_IDW_DOCKBAR_FLOAT)) {
            *frame = moved;
            RestoreFloatingView(node, *doc);
        }
        return TRUE;
    }
    // The bar takes the extent the docked view had.
    RECT rect{};
    if (node->ReadRawValue(kDockedRectEntry, &rect, sizeof(rect)) && Usable(rect))
        made->MoveWindow(0, 0, rect.right - rect.left, rect.bottom - rect.top, FALSE);
    if (CFrameWnd* moved = docking->DockView(view, DockBarOfState(state)))
        *frame = moved;
    return TRUE;
}

// FALSE means only that there was nothing to restore: a null argument or a node not marked as
// floating. Where a view, bar or record is missing, the view stays as DockView left it and the
// result is still TRUE.
BOOL SECWorkspaceManagerEx::RestoreFloatingView(SECPersistentTreeNode* node, CDocument* doc)
{
    if (node == nullptr || doc == nullptr || !node->GetBoolValue(kFloatingEntry, FALSE))
        return FALSE;
    POSITION pos = doc->GetFirstViewPosition();
    CView* view = pos ? doc->GetNextView(pos) : nullptr;
    if (view == nullptr)
        return TRUE;
    // LoadChildFrame does no initial update for a floating view, so it happens here, ahead of the
    // returns below.
    view->OnInitialUpdate();
    CWnd* parent = view->GetParent();
    // The view lies in its frame and the frame in the bar, so the bar is the parent's parent.
    auto* bar = parent ? dynamic_cast<CControlBar*>(parent->GetParent()) : nullptr;
    if (bar == nullptr || m_pFrame == nullptr)
        return TRUE;
    DWORD size = 0;
    int status = 0;
    BYTE* bytes = node->ReadRawValue(kFloatingWPEntry, size, status);
    if (bytes == nullptr)
        return TRUE;
    WINDOWPLACEMENT wp{};
    // The length comes from storage, so the bytes are copied only when it is exactly that of the
    // structure. The buffer is this method's to free, in either case.
    const bool whole = size == sizeof(wp);
    if (whole)
        std::memcpy(&wp, bytes, sizeof(wp));
    delete[] bytes;
    if (!whole)
        return TRUE;
    const RECT& r = wp.rcNormalPosition;
    const CSize extent(r.right - r.left, r.bottom - r.top);
    CPoint corner(r.left, r.top);
    // A corner on a screen that is still there stays; one on no screen's
    // work area is brought to the middle of the desktop's.
    if (!OnSomeWorkArea(corner)) {
        // OpenWorkspace fills m_rcWorkArea before it loads any frame. If it is empty, the system
        // is asked now.
        CRect area = m_rcWorkArea;
        if (area.IsRectEmpty())
            SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
        // On an area of 1920 by 1040 at the origin, a view of 400 by 300 gets the corner (960 -
        // 200, 520 - 150), which is (760, 370).
        corner = CPoint(area.left + area.Width() / 2 - extent.cx / 2, area.top + area.Height() / 2 - extent.cy / 2);
        // A view taller than the area keeps its caption on it.
        if (corner.y < area.top)
            corner.y = area.top;
        m_bOffScreen = TRUE;
    }
    m_pFrame->FloatControlBar(bar, corner, CBRS_ALIGN_TOP);
    // Floating the bar sets only its corner, so the stored size is applied separately.
    if (QWidget* widget = bar->GetWidget(); widget && extent.cx > 0 && extent.cy > 0)
        widget->resize(extent.cx, extent.cy);
    return TRUE;
}

BOOL SECWorkspaceManagerEx::LoadChildFrames(SECPersistentTreeNode* root, BOOL merge)
{
    // Docked frames come back without their initial update (see LoadChildFrame).
    return ForEachStoredFrame(root, [&](SECPersistentTreeNode* node, CDocument** doc) {
        CFrameWnd* frame = nullptr;
        if (!LoadChildFrame(node, doc, &frame, merge) || *doc == nullptr || frame == nullptr)
            return;
        const int state = FrameStateOf(*doc, frame);
        // MDI children had this update in LoadChildFrame, and floating views had theirs in
        // RestoreFloatingView. Doing it for them again would run OnInitialUpdate twice.
        if (state != SEC_FRAMESTATE_MDICHILD && state != SEC_FRAMESTATE_FLOATING)
            (*doc)->GetDocTemplate()->InitialUpdateFrame(frame, *doc, TRUE);
    });
}

// Calls load once for each stored frame, in stored order but for the active one. FALSE means that
// the tree has no child frames node; what load itself achieves is not reported, so one frame that
// fails does not hold up the others.
BOOL SECWorkspaceManagerEx::ForEachStoredFrame(
    SECPersistentTreeNode* root, const std::function<void(SECPersistentTreeNode* node, CDocument** doc)>& load)
{
    SECPersistentTreeNode* frames = root ? root->FindChildNode(kChildFramesNode) : nullptr;
    if (frames == nullptr)
        return FALSE;
    // The frames of one document share the document the first of them made.
    std::map<const SECPersistentTreeNode*, CDocument*> docs;
    // The first lookup for a document node creates a null entry, and load gets its address to fill
    // in. Later frames of that node get the same address and so find the document.
    auto loadOn = [&](SECPersistentTreeNode* node) { load(node, &docs[node->GetParentNode()]); };
    // The active frame comes last, so that it ends up active. A tree that
    // marks several (none the program writes) loses none of them: all but
    // the last marked open in their turn.
    SECPersistentTreeNode* active = nullptr;
    for (int d = 0; d < frames->GetChildCount(); ++d) {
        SECPersistentTreeNode* docNode = frames->GetChildNode(d);
        for (int f = 0; f < docNode->GetChildCount(); ++f) {
            SECPersistentTreeNode* node = docNode->GetChildNode(f);
            if (node->GetIntValue(kActiveEntry, 0) == 0) {
                loadOn(node);
                continue;
            }
            // With A and C marked and B not, stored as A, B, C, the order is B, then A when C
            // turns up, then C at the end.
            if (active != nullptr)
                loadOn(active);
            active = node;
        }
    }
    if (active != nullptr)
        loadOn(active);
    return TRUE;
}

// --- Custom data: the derived managers' --------------------------------------

void SECWorkspaceManagerEx::LoadCustomData(SECPersistentTreeNode*, BOOL) {}

// Runs after the frames are in the tree and before the tree is stored, so nodes added here are
// saved with it. Its counterpart runs once the frames are back.
void SECWorkspaceManagerEx::SaveCustomData(SECPTNFactory&, SECPersistentTreeNode*, CString) {}

// --- Open, save, close ------------------------------------------------------

BOOL SECWorkspaceManagerEx::CanCloseDesktop(const CString&, BOOL merge)
{
    // A merge closes nothing, so there is nothing to ask about.
    if (merge)
        return TRUE;
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return TRUE;
    // The user may be asked about unsaved documents. The first refusal ends the loop and nothing
    // is closed, though documents saved up to then stay saved.
    for (size_t i = 0; i < app->GetDocTemplateCount(); ++i)
        if (!app->GetDocTemplate(i)->SaveAllModified())
            return FALSE;
    return TRUE;
}

// Does not ask about unsaved changes, so CanCloseDesktop has to agree first, as it does in both
// callers.
void SECWorkspaceManagerEx::CloseDocuments()
{
    if (CWinApp* app = AfxGetApp())
        for (size_t i = 0; i < app->GetDocTemplateCount(); ++i)
            app->GetDocTemplate(i)->CloseAllDocuments(FALSE);
    // Frames and bars of closed documents go at once, so the desktop that
    // comes next starts clean.
    AfxPumpMessages();
}

void SECWorkspaceManagerEx::RefreshFrame()
{
    // A command that has just run may have destroyed the frame, hence the check of the window as
    // well as the pointer.
    if (m_pFrame == nullptr || !::IsWindow(m_pFrame->m_hWnd))
        return;
    m_pFrame->OnUpdateFrameTitle(TRUE);
    m_pFrame->RefreshMenuBar();
}

BOOL SECWorkspaceManagerEx::AskWorkspaceToOpen(CString& name)
{
    CWorkspaceOpenDlg dialog(*this, m_pFrame);
    if (dialog.DoModal() != IDOK)
        return FALSE;
    name = dialog.m_strName;
    return !name.IsEmpty();
}

// The name goes in as the dialog's suggestion and comes out as the answer; on Cancel it is
// unchanged.
BOOL SECWorkspaceManagerEx::AskWorkspaceName(CString& name)
{
    CWorkspaceNameDlg dialog(name, m_pFrame);
    if (dialog.DoModal() != IDOK)
        return FALSE;
    name = dialog.m_strName;
    return !name.IsEmpty();
}

BOOL SECWorkspaceManagerEx::SaveWorkspace(CString name)
{
    if (m_pFrame == nullptr)
        return FALSE;
    if (name.IsEmpty() && !AskWorkspaceName(name))
        return FALSE;
    if (!IsValidWorkspaceName(name))
        return FALSE;
    SECPTNFactory factory;
    SECPersistentTreeNode* root = factory.CreateNode(kRootNode);
    if (!SaveMainFrameData(factory, root))
        return FALSE;
    SaveChildFrames(factory, root);
    SaveCustomData(factory, root, name);
    const std::unique_ptr<SECPTNStrategy> strategy(CreateStrategy(name));
    // The tree is stored before its name enters the list, so a failed save adds no name that
    // cannot be opened. If only the list fails to be written, the save still counts, as the
    // workspace can be opened by name.
    if (strategy == nullptr || !root->Save(*strategy))
        return FALSE;
    PutFirstInList(name);
    m_strWorkspace = name;
    m_bWorkspaceOpen = TRUE;
    RefreshFrame();
    return TRUE;
}

BOOL SECWorkspaceManagerEx::OpenWorkspace(CString name, BOOL merge)
{
    if (m_pFrame == nullptr)
        return FALSE;
    if (name.IsEmpty() && !AskWorkspaceToOpen(name))
        return FALSE;
    if (!IsValidWorkspaceName(name))
        return FALSE;
    // The whole tree is read before anything changes, so a workspace that
    // cannot be read leaves the desktop as it is.
    SECPersistentTreeNode root(kRootNode);
    const std::unique_ptr<SECPTNStrategy> strategy(CreateStrategy(name));
    if (strategy == nullptr || !root.Load(*strategy))
        return FALSE;
    // From here on nothing but the user's refusal returns FALSE. Once documents are being closed,
    // parts that cannot be restored are left out and the workspace still counts as open.
    if (!CanCloseDesktop(name, merge))
        return FALSE;
    if (!merge)
        CloseDocuments();
    // Both values must be ready before loading starts: the loaders only ever set m_bOffScreen, and
    // floating views are centred in m_rcWorkArea.
    m_bOffScreen = FALSE;
    SystemParametersInfo(SPI_GETWORKAREA, 0, &m_rcWorkArea, 0);
    LoadMainFrameData(&root);
    LoadChildFrames(&root, merge);
    LoadCustomData(&root, merge);
    m_strWorkspace = name;
    m_bWorkspaceOpen = TRUE;
    RefreshFrame();
    return TRUE;
}

BOOL SECWorkspaceManagerEx::OpenLastWorkspace(BOOL, BOOL merge)
{
    CStringList names;
    if (!ReadWorkspaceList(names) || names.IsEmpty())
        return FALSE;
    // The head is the workspace saved last. Opening one does not move it up the list, only saving
    // does.
    return OpenWorkspace(names.GetHead(), merge);
}

BOOL SECWorkspaceManagerEx::CloseWorkspace()
{
    // If the user refuses, the documents, the name and the open mark all stay as they are.
    if (m_pFrame == nullptr || !CanCloseDesktop(m_strWorkspace, FALSE))
        return FALSE;
    CloseDocuments();
    m_strWorkspace.Empty();
    m_bWorkspaceOpen = FALSE;
    RefreshFrame();
    return TRUE;
}

// --- Commands ---------------------------------------------------------------

BOOL SECWorkspaceManagerEx::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    const BOOL handled = SECWndPlugIn::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    // A null pHandlerInfo means that the command was carried out and not merely asked about. The
    // flag is cleared before the refresh, so one request brings one refresh.
    if (handled && nCode == CN_COMMAND && pHandlerInfo == nullptr && m_bPostCommandState) {
        m_bPostCommandState = FALSE;
        RefreshFrame();
    }
    return handled;
}

void SECWorkspaceManagerEx::OnWorkspaceOpen()
{
    CString name;
    // Asked here and not in OpenWorkspace, so that Cancel in this dialog ends quietly, without the
    // message for a failure.
    if (!AskWorkspaceToOpen(name))
        return;
    if (!OpenWorkspace(name, FALSE))
        AfxServices().MessageBox(m_pFrame, Text(IDS_WORKSPACE_OPEN_FAILED, name), nullptr, MB_OK | MB_ICONSTOP);
}

void SECWorkspaceManagerEx::OnWorkspaceSave()
{
    // An open workspace is saved again under its own name without a question; otherwise the user
    // is asked for one.
    CString name = m_bWorkspaceOpen ? m_strWorkspace : CString();
    if (name.IsEmpty() && !AskWorkspaceName(name))
        return;
    if (!SaveWorkspace(name))
        AfxServices().MessageBox(m_pFrame, Text(IDS_WORKSPACE_SAVE_FAILED, name), nullptr, MB_OK | MB_ICONSTOP);
}

void SECWorkspaceManagerEx::OnWorkspaceClose() { CloseWorkspace(); }

void SECWorkspaceManagerEx::OnUpdateWorkspaceClose(CCmdUI* cmdUI) { cmdUI->Enable(m_bWorkspaceOpen); }
