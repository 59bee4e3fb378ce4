// The main frame over the real provider and the test host: what log-in and
// log-out do to its lists, the Navigate window, the menu, the Results page
// and the status bar; the caption with workspaces and documents; commands
// on the Results page beside a grid view; the Grid options command.
#include "mxe_fixture.h"

#include <mxe/confirm.h>
#include <mxe/dbdoc.h>
#include <mxe/dbview.h>
#include <mxe/workspace.h>

#include <gridkit/model/properties.h>
#include <gridkit/view/propdlg.h>
#include <matrel/flashrow.h>
#include <matrel/sharedgrid.h>
#include <mfc/clipboard.h>
#include <win32/codepage.h>
#include <win32/registry.h>

#include <string>
#include <vector>

namespace mxe::test {
namespace {

constexpr UINT IDR_FIRMS = 131;
constexpr UINT IDR_TRADES = 132;

// A grid view of the program's: it counts the copies and updates it gets.
class CCountingView : public CDBView {
    // The templates in SetUp name this class through RUNTIME_CLASS, and MFC creates the view from
    // that, so it must stay dynamically creatable.
    DECLARE_DYNCREATE(CCountingView)
public:
    // Static because the framework creates the views itself: the counts add up over all instances,
    // whichever document they belong to. They outlive a test, so SetUp resets them.
    static int copies;
    static int updates;
    // The parameters the view found as it opened.
    static std::vector<std::string> opened;
    // Takes the opening parameters before the base class runs its initial update. Each entry reads
    // "field=value", such as "firmId=F1". Entries are appended, so a test that opens a second
    // document clears the list first.
    void OnInitialUpdate() override
    {
        const std::vector<std::string> parameters = OpeningParameters();
        opened.insert(opened.end(), parameters.begin(), parameters.end());
        CDBView::OnInitialUpdate();
    }
    void OnEditCopy() { ++copies; }
    // Its own copy, whether or not the grid has cells selected.
    void OnUpdateEditCopy(CCmdUI* cmdUI) { cmdUI->Enable(TRUE); }
    // Counts only and does not call the base class. In MFC an initial update can arrive here as
    // well, so a test that counts updates sets the counter to zero after opening its document.
    void OnUpdate(CView*, LPARAM, CObject*) override { ++updates; }
    DECLARE_MESSAGE_MAP()
};
int CCountingView::copies = 0;
int CCountingView::updates = 0;
std::vector<std::string> CCountingView::opened;
IMPLEMENT_DYNCREATE(CCountingView, CDBView)
BEGIN_MESSAGE_MAP(CCountingView, CDBView)
ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateEditCopy)
END_MESSAGE_MAP()

class FrameSession : public MxeFixture {
protected:
    // Connection text and templates are set before Start, and the test stops if the start fails.
    // Logging in is left to each test, because some must first write options, switch the language
    // or cancel the log-in.
    void SetUp() override
    {
        MxeFixture::SetUp();
        app_->initString = ConnectionText();
        // Both tables share one view class, so a count does not tell which table's view was
        // reached.
        app_->templates = {{IDR_FIRMS, "VogFirmRep", FALSE, RUNTIME_CLASS(CCountingView)},
                           {IDR_TRADES, "VogCashPosChangeByAccRep", FALSE, RUNTIME_CLASS(CCountingView)}};
        CCountingView::copies = CCountingView::updates = 0;
        CCountingView::opened.clear();
        ASSERT_TRUE(Start());
    }
    void TearDown() override
    {
        // Logging in copies the user's options into these globals, which outlive the application
        // object. Without the reset, a test that stored a confirm level of 2 or a flash delay of 3
        // would pass them on to the next one.
        gConfirm.m_nLevel = 0;
        CFlashRowList::m_dwTimeout = 1000;
        MxeFixture::TearDown();
    }

    // Has to return void because ASSERT_TRUE expands to a plain return. That return leaves this
    // helper and not the calling test.
    void LogIn()
    {
        Command(ID_DATASOURCE_OPEN);
        ASSERT_TRUE(app_->Connected());
    }

    // The names of the session's tables of type "TABLE", as the schema
    // gives them.
    std::vector<std::string> SchemaTables() const
    {
        // TABLE_TYPE is the fourth restriction.
        CComPtr<IRowset> rowset = SchemaRowset(app_->m_session.m_spOpenRowset, DBSCHEMA_TABLES, 3, "TABLE");
        // A schema rowset that cannot be had gives an empty list, so a caller has to check for
        // emptiness before comparing against it.
        return rowset ? vogtesting::ColumnTexts(rowset, "TABLE_NAME") : std::vector<std::string>{};
    }

    // Gives the first column's text of each row, top to bottom. A null list gives no items, so a
    // missing page shows up as a failed comparison and not as a crash.
    static std::vector<std::string> ListItems(CListTab* list)
    {
        std::vector<std::string> items;
        for (int i = 0; list && i < list->GetItemCount(); ++i)
            items.emplace_back(list->GetItemText(i, 0).GetString());
        return items;
    }

    // The titles of the menu bar's buttons that show.
    static std::vector<std::string> MenuBarButtons()
    {
        // Hidden buttons are skipped, so the result is what the user sees after a menu change.
        // Without a menu bar the list is empty.
        std::vector<std::string> titles;
        SECMenuBar* bar = GetMainFrame()->GetMenuBar();
        for (int i = 0; bar && i < bar->GetButtonCount(); ++i)
            if (bar->IsButtonVisible(i))
                titles.emplace_back(bar->GetButton(i)->m_strTitle.GetString());
        return titles;
    }

    static CString Caption()
    {
        CString text;
        GetMainFrame()->GetWindowText(text);
        return text;
    }

    // Writes a value into the user's "Options" before the user logs in.
    void SetUserOption(const char* entry, DWORD value)
    {
        HKEY key = nullptr;
        // Creates the key and its missing parents, or opens what is there. The path carries the
        // user's name, so the value counts only for a log-in as TRADER1.
        ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, "Software\\Marrowfield\\MXE Test\\TRADER1\\Options", &key),
                  ERROR_SUCCESS);
        RegSetValueEx(key, entry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
        RegCloseKey(key);
    }
};

TEST_F(FrameSession, LogInListsTheDataSourceAndLogOutEmptiesEverythingAgain)
{
    // Both values differ from the ones TearDown restores, so finding them after the log-in shows
    // that they were read from the registry. The delay is scaled: a stored 3 becomes 3000 in
    // CFlashRowList::m_dwTimeout.
    SetUserOption(gszFlashDelay, 3);
    SetUserOption(gszConfirm, 2);
    CMXEMainFrame& frame = *GetMainFrame();
    EXPECT_EQ(frame.GetCurrentMenuId(), IDR_MXE_LOGGED_OUT);

    // What one log-in produced, kept per round so that the two rounds can be compared at the end.
    struct Seen {
        size_t tables, procedures;
        std::vector<std::string> tabs;
    };
    std::vector<Seen> logins;
    // The second round repeats the first after a log-out. Entries that the log-out left behind
    // would make its counts larger or its tabs more numerous.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        LogIn();
        EXPECT_EQ(frame.GetCurrentMenuId(), IDR_MXE_LOGGED_IN);
        EXPECT_EQ(MenuBarButtons(),
                  (std::vector<std::string>{"&File", "&Edit", "&View", "&Grid", "&Options", "&Window", "&Help"}));
        EXPECT_EQ(CFlashRowList::m_dwTimeout, 3000u);
        EXPECT_EQ(gConfirm.m_nLevel, 2);

        // Every table of the schema, in its order, shown by display text.
        const std::vector<std::string> names = SchemaTables();
        ASSERT_FALSE(names.empty());
        // Must stop the test on a mismatch, since the loop below indexes both lists with the same
        // counter.
        ASSERT_EQ(static_cast<size_t>(frame.m_tables.GetSize()), names.size());
        for (size_t i = 0; i < names.size(); ++i)
            EXPECT_EQ(frame.m_tables[static_cast<INT_PTR>(i)].m_szName, names[i]);
        EXPECT_FALSE(frame.m_procedures.IsEmpty());
        EXPECT_FALSE(frame.m_procedures[0].m_params.IsEmpty());
        // The system's provider has no views: no list for them.
        EXPECT_TRUE(frame.m_views.IsEmpty());
        Seen seen{static_cast<size_t>(frame.m_tables.GetSize()), static_cast<size_t>(frame.m_procedures.GetSize()), {}};
        SECTabWnd& tabs = frame.m_wndNavigate.GetTabWnd();
        for (int i = 0; i < tabs.GetTabCount(); ++i)
            seen.tabs.emplace_back(tabs.GetTabLabel(i).GetString());
        EXPECT_EQ(seen.tabs, (std::vector<std::string>{"Tables", "Procedures"}));
        EXPECT_EQ(tabs.GetActiveTab(), 0);
        std::vector<std::string> shown;
        for (int i = 0; i < frame.m_tables.GetSize(); ++i)
            shown.emplace_back(frame.m_tables.GetDisplayText(i).GetString());
        // The list on the first tab shows display texts, not table names, in the same order as
        // m_tables.
        EXPECT_EQ(ListItems(frame.m_wndNavigate.GetList(0)), shown);
        logins.push_back(seen);

        // The provider's progress went to the Results page, which is the
        // Output window's current page, and its last line to the message
        // pane.
        const std::vector<std::string> results = ResultLines();
        // At least two lines are needed so that the first one, checked for its prefix, and the
        // last one, compared with the message pane, are different lines.
        ASSERT_GE(results.size(), 2u);
        EXPECT_EQ(results[0].find("Downloading: "), 0u) << results[0];
        EXPECT_EQ(frame.m_wndOutput.GetActiveTab(), &frame.m_wndResults);
        EXPECT_EQ(frame.GetStatusBar()->GetPaneText(0).GetString(), results.back());

        if (round == 0) {
            // The idle pass blanks the overwrite pane, as it does the lock
            // panes while their keys are off.
            SECCustomStatusBar* status = frame.GetStatusBar();
            // The pane's style changes only when the message loop gets to its idle work, so the
            // condition is polled while messages are pumped.
            EXPECT_TRUE(PumpUntil([&] {
                UINT id = 0, style = 0;
                int width = 0;
                status->GetPaneInfo(status->CommandToIndex(ID_INDICATOR_OVR), id, style, width);
                return (style & SBPS_DISABLED) != 0;
            }));
            vogtesting::gui::WriteScreenshot(frame, "mxe_main_frame_logged_in");
            CString user = "TRADER1";
            // Puts a text into the user pane, so that the check for an empty pane after this
            // round's log-out has something to see removed.
            frame.FormatStatusBar(ID_INDICATOR_USER, user);
        }
        Command(ID_DATASOURCE_CLOSE);
        EXPECT_FALSE(app_->Connected());
        EXPECT_TRUE(frame.m_tables.IsEmpty());
        EXPECT_TRUE(frame.m_procedures.IsEmpty());
        EXPECT_EQ(frame.m_wndNavigate.GetListCount(), 0);
        EXPECT_EQ(frame.m_wndNavigate.GetTabWnd().GetTabCount(), 0);
        EXPECT_TRUE(ResultLines().empty());
        SECCustomStatusBar* bar = frame.GetStatusBar();
        EXPECT_STREQ(bar->GetPaneText(bar->CommandToIndex(ID_INDICATOR_USER)), "");
        EXPECT_EQ(frame.GetCurrentMenuId(), IDR_MXE_LOGGED_OUT);
        // Edit, Grid, Options and Window are gone again, which shows that the logged-out menu
        // replaced the other one on the bar itself and not only in the frame's menu id.
        EXPECT_EQ(MenuBarButtons(), (std::vector<std::string>{"&File", "&View", "&Help"}));
    }
    // Logging in again lists everything once.
    EXPECT_EQ(logins[1].tables, logins[0].tables);
    EXPECT_EQ(logins[1].procedures, logins[0].procedures);
    EXPECT_EQ(logins[1].tabs, logins[0].tabs);
}

TEST_F(FrameSession, NavigatingOpensTablesByTheirDisplayTextAndNothingElse)
{
    LogIn();
    CMXEMainFrame& frame = *GetMainFrame();
    const int firms = frame.m_tables.FindByName("VogFirmRep");
    ASSERT_GE(firms, 0);
    // A parameter name planted as if an earlier opening had left it. Navigating to a table has to
    // clear it, which is checked after the loop.
    CDBView::m_initProcParmsFields.Add("left over");
    struct Case {
        CString list;
        CString item;
        bool opens;
    };
    // The case that opens a document must stay last: the loop looks only for an active child
    // window, and once one is open it would be found in each later round. The second case shows
    // that the list's title is matched with regard to case.
    const Case cases[] = {
        {"Views", frame.m_tables.GetDisplayText(firms), false},
        {"tables", frame.m_tables.GetDisplayText(firms), false},
        {"Tables", "No such table", false},
        {"Tables", frame.m_tables.GetDisplayText(firms), true},
    };
    for (Case c : cases) {
        SCOPED_TRACE(std::string(c.list) + "/" + c.item.GetString());
        frame.OnNavigate(c.list, c.item);
        auto* active = frame.MDIGetActive();
        EXPECT_EQ(active != nullptr, c.opens);
    }
    EXPECT_EQ(CDBView::m_initProcParmsFields.GetSize(), 0);
    CDocument* document = frame.MDIGetActive()->GetActiveDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(dynamic_cast<CDBDoc*>(document)->m_strName, "VogFirmRep");
}

TEST_F(FrameSession, InHungarianTheListsAreTitledAndNavigatedInHungarian)
{
    // Set before logging in, because the tabs get their titles when the lists are filled.
    UseLanguage(LANG_HUNGARIAN_HU);
    LogIn();
    CMXEMainFrame& frame = *GetMainFrame();
    SECTabWnd& tabs = frame.m_wndNavigate.GetTabWnd();
    ASSERT_EQ(tabs.GetTabCount(), 2);
    // Tab labels are narrow text, so the expected title is converted to the active code page
    // before the comparison.
    EXPECT_EQ(std::string(tabs.GetTabLabel(0)), win32::WideToMultiByte(u"Táblák"));
    EXPECT_EQ(std::string(tabs.GetTabLabel(1)), win32::WideToMultiByte(u"Eljárások"));
    // The title is taken from the tab itself, so navigating has to recognise the same translated
    // text that the window shows.
    CString title = tabs.GetTabLabel(0);
    CString item = frame.m_tables.GetDisplayText(frame.m_tables.FindByName("VogFirmRep"));
    frame.OnNavigate(title, item);
    // Switched back before the assertions below, which may leave the test early.
    UseLanguage(LANG_ENGLISH_US);
    ASSERT_NE(frame.MDIGetActive(), nullptr);
    EXPECT_EQ(dynamic_cast<CDBDoc*>(frame.MDIGetActive()->GetActiveDocument())->m_strName, "VogFirmRep");
}

TEST_F(FrameSession, AProcedureOpensWithItsParametersForTheTimeOfTheOpeningOnly)
{
    LogIn();
    CMXEMainFrame& frame = *GetMainFrame();
    const int procedure = frame.m_procedures.FindByName("VogCashPosChangeByAccRep");
    ASSERT_GE(procedure, 0);
    std::vector<std::string> parameters;
    const CProcedureParamArray& params = frame.m_procedures[procedure].m_params;
    for (INT_PTR i = 0; i < params.GetSize(); ++i)
        parameters.push_back(std::string(params[i].m_szParameterName) + ":" +
                             std::to_string(params[i].m_nOrdinalPosition));
    // The array's order is not the call order: firmId comes first here although its ordinal
    // position is 2. Code that needs the position must read m_nOrdinalPosition and not use the
    // index.
    EXPECT_EQ(parameters, (std::vector<std::string>{"firmId:2", "trdAccId:1", "userId:3"}));
    CStringArray fields, values;
    // Fields and values are parallel arrays paired by index, so this pair reaches the view as
    // "firmId=F1".
    fields.Add("firmId");
    values.Add("F1");
    CDocument* document = frame.OpenProcedureDocument("VogCashPosChangeByAccRep", fields, values);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(CCountingView::opened, (std::vector<std::string>{"firmId=F1"}));
    // The parameters travel through static arrays of CDBView. They have to be empty once the
    // document is open, or the next view would take them for its own.
    EXPECT_EQ(CDBView::m_initProcParmsFields.GetSize(), 0);
    EXPECT_EQ(CDBView::m_initProcParmsValues.GetSize(), 0);
    // A table opens without any.
    CDBView::m_initProcParmsFields.Add("left over");
    // Drops what the procedure's view recorded, so anything found afterwards came from opening the
    // table.
    CCountingView::opened.clear();
    ASSERT_NE(frame.OpenTableDocument("VogFirmRep"), nullptr);
    EXPECT_TRUE(CCountingView::opened.empty());
}

TEST_F(FrameSession, TheCaptionNamesTheWorkspaceTheDocumentAndTheWindowNumber)
{
    LogIn();
    CMXEMainFrame& frame = *GetMainFrame();
    const CString title = frame.m_strTitle;
    frame.OnUpdateFrameTitle(TRUE);
    // With neither a workspace nor a document the caption is the bare title, without a separator.
    EXPECT_EQ(Caption(), title);

    ASSERT_TRUE(frame.m_pWorkspaceMgr->SaveWorkspace("W"));
    CDocument* document = frame.OpenTableDocument("VogFirmRep");
    ASSERT_NE(document, nullptr);
    const CString name = document->GetTitle();
    struct Case {
        bool maximized;
        int window;
        CString caption;
    };
    // A maximized child leaves its document's name out of the caption. A window number above zero
    // is appended to whatever comes last: number 2 gives "name:2" for a restored child, and number
    // 3 gives "W:3" for a maximized one.
    const Case cases[] = {
        {false, 0, title + " - W - " + name},
        {false, 2, title + " - W - " + name + ":2"},
        {true, 0, title + " - W"},
        {true, 3, title + " - W:3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption.GetString());
        if (c.maximized)
            frame.MDIGetActive()->MDIMaximize();
        else
            frame.MDIGetActive()->MDIRestore();
        // Set directly, which spares opening several windows. The caption is rebuilt only by the
        // call that follows.
        frame.m_nWindow = c.window;
        frame.OnUpdateFrameTitle(TRUE);
        EXPECT_EQ(Caption(), c.caption);
    }
    frame.m_nWindow = 0;
}

TEST_F(FrameSession, ALongCaptionIsCutWithinTheBufferOnACharacterBoundary)
{
    // In UTF-8 each "é" takes two bytes, so the 400 characters make 800 bytes and cannot fit, and
    // a cut at a fixed byte may fall inside a character.
    ASSERT_TRUE(win32::SetActiveCodePage(CP_UTF8));
    CMXEMainFrame& frame = *GetMainFrame();
    std::string name;
    for (int i = 0; i < 400; ++i)
        name += "é";
    frame.UpdateFrameTitleForDocument(name.c_str());
    const CString caption = Caption();
    // Restored once the caption has been read and before the checks. They compare bytes and do not
    // depend on the active code page.
    win32::SetActiveCodePage(1250);
    EXPECT_LE(caption.GetLength(), 511);
    // The length depends on what precedes the name. After a prefix of 21 bytes, 490 of the 511
    // remain and hold 245 whole characters. After one of 20 bytes, 491 remain, the odd byte is
    // dropped and the caption ends at 510.
    EXPECT_GE(caption.GetLength(), 510);
    const std::string bytes = caption.GetString();
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "é");
    EXPECT_EQ(bytes.find(std::string(frame.m_strTitle) + " - é"), 0u);
}

TEST_F(FrameSession, CopyActsOnTheResultsPageWhileItHasTheFocus)
{
    LogIn();
    CMXEMainFrame& frame = *GetMainFrame();
    ASSERT_NE(frame.OpenTableDocument("VogFirmRep"), nullptr);
    CView* view = frame.MDIGetActive()->GetActiveView();
    ASSERT_NE(dynamic_cast<CCountingView*>(view), nullptr);

    frame.AddResultsString("Order accepted");
    frame.m_wndResults.SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return CWnd::GetFocus() == &frame.m_wndResults; }));
    // "Order accepted" has 14 characters and its line break two more, so 16 back from the end is
    // the "O", and five characters from there select "Order".
    const int start = frame.m_wndResults.GetWindowTextLength() - 16;
    frame.m_wndResults.SetSel(start, start + 5);
    // The page's state of the command is the frame's while it has the focus.
    auto copyEnabled = [&] {
        // Asks for the command's state through the frame's own routing, as the framework does for
        // menus and buttons. The view's handler enables Copy unconditionally, so a disabled answer
        // can only mean that the Results page was asked.
        CTestCmdUI probe;
        probe.m_nID = ID_EDIT_COPY;
        frame.OnCmdMsg(ID_EDIT_COPY, CN_UPDATE_COMMAND_UI, &probe, nullptr);
        return probe.m_bEnabled;
    };
    frame.m_wndResults.SetSel(start, start);
    EXPECT_FALSE(copyEnabled());
    frame.m_wndResults.SetSel(start, start + 5);
    EXPECT_TRUE(copyEnabled());
    Command(ID_EDIT_COPY);
    // The view did not get the command although it belongs to the active child window: the focus
    // decided.
    EXPECT_EQ(CCountingView::copies, 0);
    ASSERT_TRUE(OpenClipboard(frame.GetSafeHwnd()));
    HANDLE block = GetClipboardData(CF_TEXT);
    // The block belongs to the clipboard, so its text is copied into a string before it is
    // unlocked and the clipboard closed.
    const std::string copied = block ? static_cast<const char*>(GlobalLock(block)) : "";
    if (block)
        GlobalUnlock(block);
    CloseClipboard();
    EXPECT_EQ(copied, "Order");

    // With the focus back in the view the view copies.
    view->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return CWnd::GetFocus() == view; }));
    Command(ID_EDIT_COPY);
    EXPECT_EQ(CCountingView::copies, 1);
}

TEST_F(FrameSession, TheGridPropertiesGoToTheUsersProfileAtLogOutAndNowhereWhenTheLogInIsCancelled)
{
    // Tells whether the key exists under the current user, whatever it holds. The handle is closed
    // again at once.
    auto stored = [](const char* key) {
        HKEY opened = nullptr;
        const bool there = RegOpenKeyEx(HKEY_CURRENT_USER, key, 0, KEY_READ, &opened) == ERROR_SUCCESS;
        if (there)
            RegCloseKey(opened);
        return there;
    };
    const char* application = "Software\\Marrowfield\\MXE Test\\Properties";
    const char* user = "Software\\Marrowfield\\MXE Test\\TRADER1\\Properties";
    app_->cancelLogin = true;
    // Compared after the cancelled log-in to prove that the closing code did run. Without that,
    // the missing keys below would show nothing.
    const int closes = app_->closes;
    Command(ID_DATASOURCE_OPEN);
    ASSERT_FALSE(app_->Connected());
    ASSERT_GT(app_->closes, closes) << "the cancelled log-in closes as a log-out does";
    EXPECT_FALSE(stored(application));
    EXPECT_FALSE(stored(user));

    app_->cancelLogin = false;
    LogIn();
    Command(ID_DATASOURCE_CLOSE);
    EXPECT_TRUE(stored(user));
    // Even after a full session, the properties are stored only below the user's name and not
    // beside it.
    EXPECT_FALSE(stored(application));
}

TEST_F(FrameSession, GridOptionsWithoutAGridViewEditTheSharedProperties)
{
    CGXProperties* shared = CSharedGrid::m_pGXSharedProperties;
    ASSERT_NE(shared, nullptr);
    // Before any view is open the frame falls back to the shared object itself, not a copy, so the
    // pointers must be equal.
    EXPECT_EQ(GetMainFrame()->GetGridProperties(), shared);
    EXPECT_EQ(GetMainFrame()->GetGridStylesMap(), CSharedGrid::m_pGXSharedStylesMap);
    // Kept for two purposes: the expected values below are relative to it, and it is written back
    // at the end because the shared properties are static.
    const BOOL lines = shared->m_bDisplayVertLines;
    const CString stored = "Software\\Marrowfield\\MXE Test\\TRADER1\\Properties";
    auto storedNow = [&] {
        HKEY key = nullptr;
        const bool there = RegOpenKeyEx(HKEY_CURRENT_USER, stored, 0, KEY_READ, &key) == ERROR_SUCCESS;
        if (there)
            RegCloseKey(key);
        return there;
    };
    LogIn();
    ASSERT_NE(GetMainFrame()->OpenTableDocument("VogFirmRep"), nullptr);
    CCountingView::updates = 0;

    struct Case {
        int answer;
        bool changed;
    };
    // Cancel comes first, so that OK still starts from untouched properties and from a registry
    // without the key.
    for (const Case c : {Case{IDCANCEL, false}, Case{IDOK, true}}) {
        SCOPED_TRACE(c.answer);
        bool asked = false;
        // Registered before the command is sent, because the dialog is modal and the command
        // returns only after it has ended. The value returned by the callback is the button that
        // ends it.
        prompts_->AnswerDialog(GX_IDD_DISPLAYPROPERTIES, [&](CDialog& dialog) {
            asked = true;
            // The dialog edits a copy: the shared properties stay as they
            // are until it ends with OK.
            CWnd* box = vogtesting::gui::Control(dialog, GX_IDC_VERTLINES);
            EXPECT_NE(box, nullptr);
            if (box)
                vogtesting::gui::Click(*box);
            EXPECT_EQ(shared->m_bDisplayVertLines, lines);
            return c.answer;
        });
        // The Grid options of a frame whose active view is no grid.
        Command(ID_OPTIONS_GRID);
        // Without this check the Cancel round would pass even if no dialog had appeared, since it
        // expects no change.
        EXPECT_TRUE(asked);
        EXPECT_EQ(shared->m_bDisplayVertLines, c.changed ? !lines : lines);
        // OK stores the properties at once, while the user is still logged in, and does not wait
        // for the log-out.
        EXPECT_EQ(storedNow(), c.changed);
        // The counter is not reset between the rounds: Cancel must leave it at 0, so the 1 after
        // OK is a single update of the one open view.
        EXPECT_EQ(CCountingView::updates, c.changed ? 1 : 0);
    }
    shared->m_bDisplayVertLines = lines;
}

} // namespace
} // namespace mxe::test
