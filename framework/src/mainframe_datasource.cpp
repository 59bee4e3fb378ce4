// What the main frame does as the data source opens and closes, the lists
// of the Navigate window, the openers of documents, the Results page, and
// the grid properties in force with the Grid options command.
#include <mxe/app.h>
#include <mxe/confirm.h>
#include <mxe/dbview.h>
#include <mxe/mainframe.h>
#include <mxe/procparamsdlg.h>
#include <mxe/shortcuts.h>

#include <gridkit/model/properties.h>
#include <gridkit/model/stylesmap.h>
#include <matrel/displaydlgs.h>
#include <matrel/flashrow.h>
#include <matrel/matrel.h>
#include <matrel/sharedgrid.h>

namespace {

// Adds a Navigate list of the entries' display texts, in list order, when
// the list has any.
template <class Entries> void AddNavigateList(CNavigateWnd& navigate, const Entries& entries, UINT titleId, UINT iconId)
{
    if (entries.IsEmpty())
        return;
    CStringArray names;
    for (INT_PTR i = 0; i < entries.GetSize(); ++i)
        names.Add(entries.GetDisplayText(static_cast<int>(i)));
    navigate.AddList(titleId, names, iconId);
}

// The grid properties are the user's settings: they are written only into
// a user's profile, never into the application's, which is in force while
// no user is logged on (a log-in cancelled at its prompt closes too).
bool UserProfileInForce()
{
    const CMXEApp* app = GetApp();
    return app && app->m_pszProfileName && app->m_strBaseProfileName != app->m_pszProfileName;
}

} // namespace

void CMXEMainFrame::DoDatasourceOpen()
{
    LoadTables();
    ActivateMenu(IDR_MXE_LOGGED_IN);
    gConfirm.Load();
    CMXEApp* app = GetApp();
    const UINT seconds = app ? app->GetProfileInt(gszOptions, gszFlashDelay, 1) : 1;
    // The setting is in seconds and the timeout in milliseconds: 3 gives 3000. Without an
    // application or a stored value it is 1000.
    CFlashRowList::m_dwTimeout = 1000 * seconds;
    if (CGXProperties* properties = GetGridProperties())
        properties->ReadProfile();
    CShortcutTable shortcuts;
    shortcuts.Load();
    // Shortcuts are dropped before the menus are written, so that no dropped one is shown. The
    // texts go into each menu of the table, not only the active one.
    shortcuts.DropWithoutAccess();
    for (HMENU menu : m_menuTable.GetMenus())
        shortcuts.WriteShortcutsToMenu(menu, TRUE);
    OpenDockState();
}

void CMXEMainFrame::DoDatasourceClose()
{
    m_tables.RemoveAll();
    m_views.RemoveAll();
    m_procedures.RemoveAll();
    m_wndNavigate.Clear();
    if (m_wndResults.GetSafeHwnd())
        m_wndResults.SetWindowText("");
    // This has to run while the user's profile is still in force; after that the test fails and
    // the properties are not saved.
    if (CGXProperties* properties = GetGridProperties(); properties && UserProfileInForce())
        properties->WriteProfile();
    ActivateMenu(IDR_MXE_LOGGED_OUT);
    if (const int user = m_wndStatusBar.CommandToIndex(ID_INDICATOR_USER); user >= 0)
        m_wndStatusBar.SetPaneText(user, "");
    DefaultDockState();
}

void CMXEMainFrame::LoadTables()
{
    CMXEApp* app = GetApp();
    if (app == nullptr)
        return;
    m_tables.Fill(app->m_session);
    AddNavigateList(m_wndNavigate, m_tables, IDS_MXE_TABLES, IDI_MXE_TABLES);
    m_views.Fill(app->m_session);
    AddNavigateList(m_wndNavigate, m_views, IDS_MXE_VIEWS, IDI_MXE_VIEWS);
    m_procedures.Fill(app->m_session);
    AddNavigateList(m_wndNavigate, m_procedures, IDS_MXE_PROCEDURES, IDI_MXE_PROCEDURES);
    // Empty lists add no tab, so in a cleared window tab 0 is the first list with entries: the
    // procedures, for instance, when there are no tables or views.
    m_wndNavigate.ActivateTab(0);
}

void CMXEMainFrame::OnNavigate(CString& listTitle, CString& itemName)
{
    CString tables, procedures;
    // The list is known only by its title, which is compared with the string resource that named
    // it. The item's display text is then looked up to get the entry's m_szName, the name that
    // opens the document.
    tables.LoadString(IDS_MXE_TABLES);
    procedures.LoadString(IDS_MXE_PROCEDURES);
    if (listTitle == tables) {
        const int index = m_tables.FindByDisplayText(itemName);
        if (index < 0)
            return;
        CDBView::m_initProcParmsFields.RemoveAll();
        CDBView::m_initProcParmsValues.RemoveAll();
        if (CMXEApp* app = GetApp())
            app->OpenDocumentName(m_tables[index].m_szName);
    } else if (listTitle == procedures) {
        const int index = m_procedures.FindByDisplayText(itemName);
        if (index >= 0)
            OpenProcedureDocument(m_procedures[index].m_szName);
    }
}

// --- Opening documents -------------------------------------------------------------

CDocument* CMXEMainFrame::OpenTableDocument(const char* table)
{
    // A table takes no parameters, so the shared arrays are emptied first; anything left in them
    // would still be there while the document opens.
    CDBView::m_initProcParmsFields.RemoveAll();
    CDBView::m_initProcParmsValues.RemoveAll();
    CMXEApp* app = GetApp();
    return app ? app->OpenDocumentName(table) : nullptr;
}

CDocument* CMXEMainFrame::OpenProcedureDocument(const char* procedure)
{
    CProcParamsDlg dialog(procedure, this);
    if (dialog.DoModal() != IDOK)
        return nullptr;
    return OpenWithParameters(procedure, dialog.m_fields, dialog.m_values);
}

CDocument* CMXEMainFrame::OpenProcedureDocument(const char* procedure, CStringArray& fields, CStringArray& values)
{
    return OpenWithParameters(procedure, fields, values);
}

// The static arrays of CDBView carry the parameters into the opening, as OpenDocumentName is given
// only a name. They are set just before the call and emptied after it, even when no document came
// back, so that the next document does not find them. Only one opening at a time can use them.
CDocument* CMXEMainFrame::OpenWithParameters(const char* procedure, const CStringArray& fields,
                                             const CStringArray& values)
{
    CDBView::m_initProcParmsFields.Copy(fields);
    CDBView::m_initProcParmsValues.Copy(values);
    CMXEApp* app = GetApp();
    CDocument* document = app ? app->OpenDocumentName(procedure) : nullptr;
    CDBView::m_initProcParmsFields.RemoveAll();
    CDBView::m_initProcParmsValues.RemoveAll();
    return document;
}

// --- The Results page ------------------------------------------------------------------

void CMXEMainFrame::AddResultsString(const char* text)
{
    m_wndResults.AddString(text);
    // The page is brought forward only when both windows exist. The status bar is tested on its
    // own, so the text can still show there without them.
    if (m_wndResults.GetSafeHwnd() && m_wndOutput.GetSafeHwnd())
        m_wndOutput.GotoTab(&m_wndResults);
    if (m_wndStatusBar.GetSafeHwnd())
        m_wndStatusBar.SetPaneText(0, text ? text : "");
}

// --- Grid properties ---------------------------------------------------------------------

namespace {

// The grid of the active view, when that view is a grid view.
CGXGridCore* ActiveGrid(CMXEMainFrame& frame)
{
    CFrameWnd* active = frame.GetActiveFrame();
    CView* view = active ? active->GetActiveView() : nullptr;
    return view ? dynamic_cast<COLEMatrel*>(view) : nullptr;
}

} // namespace

// The answer changes with the active view, so it is fetched afresh for each use. Without an active
// grid it is the shared object, which callers test for null.
CGXProperties* CMXEMainFrame::GetGridProperties()
{
    if (CGXGridCore* grid = ActiveGrid(*this); grid && grid->GetParam())
        return grid->GetParam()->GetProperties();
    return CSharedGrid::m_pGXSharedProperties;
}

CGXStylesMap* CMXEMainFrame::GetGridStylesMap()
{
    if (CGXGridCore* grid = ActiveGrid(*this); grid && grid->GetParam())
        return grid->GetParam()->GetStylesMap();
    return CSharedGrid::m_pGXSharedStylesMap;
}

void CMXEMainFrame::UpdateAllViews(CView* sender, LPARAM hint, CObject* hintObject)
{
    CMDIChildWnd* active = MDIGetActive();
    if (active == nullptr)
        return;
    // Walks the active child's sibling windows from the first one. FromHandlePermanent gives null
    // for a window without a lasting object, and such windows are passed over. A document shown in
    // two frames is updated twice.
    for (HWND window = ::GetWindow(active->GetSafeHwnd(), GW_HWNDFIRST); window;
         window = ::GetWindow(window, GW_HWNDNEXT)) {
        auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(window));
        if (CDocument* document = frame ? frame->GetActiveDocument() : nullptr)
            document->UpdateAllViews(sender, hint, hintObject);
    }
}

void CMXEMainFrame::OnOptionsGrid()
{
    CGXProperties* properties = GetGridProperties();
    CGXStylesMap* styles = GetGridStylesMap();
    if (properties == nullptr || styles == nullptr)
        return;
    // The dialog edits copies, so Cancel leaves the settings as they were. OK assigns the copies
    // into the existing objects, so pointers to those objects stay valid.
    CGXProperties propertiesCopy(*properties);
    CGXStylesMap stylesCopy(*styles);
    int saveDefault = TRUE;
    CPropDialog dialog(&propertiesCopy, &stylesCopy, &saveDefault, 0, IDD_MXE_GRID_OPTIONS, nullptr);
    if (dialog.DoModal() != IDOK)
        return;
    *properties = propertiesCopy;
    *styles = stylesCopy;
    // The dialog has the address of saveDefault and can clear it; the new settings then apply
    // without being written.
    if (saveDefault)
        properties->WriteProfile();
    UpdateAllViews(nullptr, 0, nullptr);
    // The Output window's page is not among the MDI children walked above, so it is repainted
    // separately, and at once.
    if (CWnd* page = m_wndOutput.GetActiveTab()) {
        page->Invalidate();
        page->UpdateWindow();
    }
}
