// The main frame's toolbars: the framework's four, defined at creation with
// their ids, titles and buttons, then the program's; the button groups a
// user is offered after log-in, which leave out the commands he may not use;
// the dock state at log-out; and the toolbars' state records.
#include "mxe_fixture.h"

#include <mxe/shortcuts.h>
#include <mxe/toolbarmanager.h>

#include <mfc/keyboard.h>
#include <mfc/resource.h>
#include <mfc/winconst.h>
#include <toolkit/shortcut_table.h>
#include <toolkit/custom_toolbar.h>
#include <win32/codepage.h>

#include <QDockWidget>
#include <QTest>
#include <QMainWindow>
#include <QToolBar>
#include <set>

using namespace mxe::test;

namespace {

// The program's two toolbars: one of commands a test user may use, one of
// commands he may not.
constexpr UINT IDR_PROGRAM_TOOLBAR = 153;
constexpr UINT IDR_REFUSED_TOOLBAR = 152;
constexpr UINT ID_PROGRAM_ORDER = 32801;
constexpr UINT ID_REFUSED_FIRST = 32802;
constexpr UINT ID_REFUSED_SECOND = 32803;
constexpr UINT IDR_MISSING_TOOLBAR = 151;

// In decimal 0xE800 is 59392, the number in the names "ToolBar59392" and "Bars-Bar59392" further
// down, so those records belong to the File toolbar.
constexpr UINT kFileBar = 0xE800;
constexpr UINT kGridBar = 0xE805;
constexpr UINT kWindowBar = 0xE806;
constexpr UINT kWorkspaceBar = 0xE807;

// The order counts: this list is compared as a whole, both after creation and after a reset.
const std::vector<UINT> kFileButtons = {ID_DATASOURCE_OPEN, ID_DATASOURCE_CLOSE, ID_FILE_PRINT, ID_APP_ABOUT,
                                        ID_CONTEXT_HELP};

// The lambda runs during static initialisation, so the toolbars and their titles are registered
// before a test makes a frame. A 0 in a button list is a separator, and a toolbar's title is the
// string registered under the same id.
const bool registered = [] {
    AfxRegisterToolBar(IDR_PROGRAM_TOOLBAR, {ID_PROGRAM_ORDER});
    AfxRegisterToolBar(IDR_REFUSED_TOOLBAR, {ID_REFUSED_FIRST, 0, ID_REFUSED_SECOND});
    AfxRegisterStrings(LANG_ENGLISH_US, {{IDR_PROGRAM_TOOLBAR, "Trading"}, {IDR_REFUSED_TOOLBAR, "Market"}});
    return true;
}();

// Stands in for a program's frame: it adds toolbars to the framework's and decides which commands
// the user may use. It also keeps the ids it was asked about, so a test can see which buttons were
// checked.
class CToolbarProgramFrame : public CMXEMainFrame {
public:
    std::set<UINT> refused;
    std::set<int> asked;
    // A toolbar resource nobody registered, defined after the program's.
    bool withMissing = false;

    // Level 0 refuses a command and 1 allows it. Each id is recorded before it is answered, the
    // separators' id 0 included.
    UINT GetCommandAccessLevel(int commandId) override
    {
        asked.insert(commandId);
        return refused.count(static_cast<UINT>(commandId)) ? 0 : 1;
    }
    // The base class comes first, so the framework's four toolbars are defined before these. The
    // tests rely on that order: the program's bars are expected as 0xE808 and 0xE809, and the
    // missing one as 0xE80A.
    void AddToolbars() override
    {
        CMXEMainFrame::AddToolbars();
        AddToolbar(IDR_PROGRAM_TOOLBAR, FALSE, TRUE);
        AddToolbar(IDR_REFUSED_TOOLBAR, FALSE, TRUE);
        if (withMissing)
            AddToolbar(IDR_MISSING_TOOLBAR, TRUE, TRUE);
    }
};

class Toolbars : public MxeFixture {
protected:
    void SetUp() override
    {
        MxeFixture::SetUp();
        UseProgramFrame();
    }
    // The factory reads refused_ and withMissing_ when the frame is made, not when it is
    // installed. A test can therefore set them after SetUp, as long as it does so before starting.
    void UseProgramFrame()
    {
        app_->newFrame = [this] {
            auto* frame = new CToolbarProgramFrame;
            frame->refused = refused_;
            frame->withMissing = withMissing_;
            return frame;
        };
    }
    // The language outlasts a single test, and the title test ends in Hungarian, so English is put
    // back for whichever test comes next.
    void TearDown() override
    {
        UseLanguage(LANG_ENGLISH_US);
        MxeFixture::TearDown();
    }
    // Needs a started application, since there is no main frame to cast before that. The same goes
    // for Manager and Bar, which go through it.
    static CToolbarProgramFrame& Frame() { return *dynamic_cast<CToolbarProgramFrame*>(GetMainFrame()); }
    static MXEToolBarManager& Manager() { return *dynamic_cast<MXEToolBarManager*>(Frame().m_pControlBarManager); }
    // FindToolBar returns null for an id it does not know, so this is only for toolbars that are
    // defined. A test for absence has to call FindToolBar itself.
    static SECCustomToolBar& Bar(UINT id)
    {
        SECCustomToolBar* bar = Manager().FindToolBar(id);
        EXPECT_NE(bar, nullptr) << id;
        return *bar;
    }
    // Returns the manager's own list and not a copy, so it must not be kept across a log-out or
    // restart. The static empty list gives the failing case something that outlives the call.
    static const std::vector<UINT>& Offered(UINT id)
    {
        for (const MXEToolBarManager::ToolBarCopy& copy : Manager().GetCopies())
            if (copy.barId == id)
                return copy.buttons;
        static const std::vector<UINT> none;
        ADD_FAILURE() << "no copy " << id;
        return none;
    }

    std::set<UINT> refused_;
    bool withMissing_ = false;
};

// The button count includes separators, so Market with two commands and a 0 between them has 3. An
// empty Hungarian title means that the English one is expected in both languages.
struct DefinedBar {
    UINT id;
    const char* english;
    const char16_t* hungarian;
    size_t buttons;
    bool shown;
    int extra;
};

} // namespace

TEST_F(Toolbars, TheFrameDefinesTheFourToolbarsThenTheProgramsWithTheirIdsTitlesAndButtons)
{
    const DefinedBar bars[] = {
        {kFileBar, "File", u"Kereskedés", 5, true, TRUE},
        {kGridBar, "Grid", u"Táblázat", 17, false, TRUE},
        {kWindowBar, "Window", u"Ablak", 3, false, FALSE},
        {kWorkspaceBar, "Workspace", u"Munkaterület...", 12, false, FALSE},
        {0xE808, "Trading", u"", 1, false, TRUE},
        {0xE809, "Market", u"", 3, false, TRUE},
    };
    for (const LANGID language : {LANG_ENGLISH_US, LANG_HUNGARIAN_HU}) {
        SCOPED_TRACE(language);
        // Chosen before the start, because the toolbars get their titles as the frame is created.
        UseLanguage(language);
        ASSERT_TRUE(StartLoggedOut());
        const bool english = language == LANG_ENGLISH_US;
        const std::vector<MXEToolBarManager::ToolBarCopy>& copies = Manager().GetCopies();
        ASSERT_EQ(copies.size(), std::size(bars));
        // Follows the chain of docking neighbours: the first toolbar has 0, and each later one has
        // the id of the bar defined before it, so Grid expects 0xE800 and Window 0xE805.
        UINT before = 0;
        for (size_t i = 0; i < std::size(bars); ++i) {
            const DefinedBar& want = bars[i];
            SECCustomToolBar& bar = Bar(want.id);
            // Grid is expected as the Hungarian text in the code page's bytes, since the title is
            // a narrow string. Trading has no Hungarian text and keeps its English title in both
            // runs.
            const std::string title =
                english || *want.hungarian == u'\0' ? want.english : win32::WideToMultiByte(want.hungarian);
            EXPECT_EQ(std::string(bar.GetTitle().GetString()), title);
            EXPECT_EQ(static_cast<size_t>(bar.GetButtonCount()), want.buttons) << want.id;
            EXPECT_EQ(bar.IsWindowVisible() != FALSE, want.shown) << want.id;
            EXPECT_FALSE(bar.IsFloating());
            EXPECT_EQ(copies[i].barId, want.id);
            EXPECT_EQ(copies[i].extra, want.extra);
            EXPECT_EQ(copies[i].dockNextTo, before);
            // Before log-in nothing is known of the user's rights, so the copies exist but offer
            // no buttons yet.
            EXPECT_TRUE(copies[i].buttons.empty());
            before = want.id;
        }
        EXPECT_EQ(Bar(kFileBar).GetButtons(), kFileButtons);
        EXPECT_EQ(Bar(kWindowBar).GetButtons(),
                  (std::vector<UINT>{ID_WINDOW_TILE_HORZ, ID_WINDOW_TILE_VERT, ID_WINDOW_CASCADE}));
        EXPECT_EQ(Bar(kWorkspaceBar).GetItemID(3), 25018u);
        // The toolbar has 12 buttons, so index 11 is the last.
        EXPECT_EQ(Bar(kWorkspaceBar).GetItemID(11), ID_WORKSPACE_FAVORITE_LAST);
        EXPECT_TRUE(Manager().CoolLookEnabled());
        EXPECT_EQ(Manager().GetCoolLookExStyle(), 0x0300u);
        EXPECT_EQ(CMXEMainFrame::m_pBmpMgr, Manager().GetBmpMgr());
        if (english) {
            // The framework's toolbars with pictures shown, for the picture.
            for (UINT id : {kWindowBar, kWorkspaceBar})
                Frame().ShowControlBar(&Bar(id), TRUE, FALSE);
            Frame().RecalcLayout();
            // Showing the bar and laying out the frame take effect through the event loop, so the
            // picture waits until the toolbar is really visible.
            PumpUntil([] { return Bar(kWorkspaceBar).GetToolsWidget()->isVisible(); });
            vogtesting::gui::WriteScreenshot(Frame(), "mxe_toolbars");
        }
        // The frame factory is installed again after Restart and before the next start, so that
        // the second language also runs with the program's toolbars.
        Restart();
        UseProgramFrame();
    }
}

TEST_F(Toolbars, AfterLogInAUserIsOfferedOnlyTheButtonsHeMayUseAndAtLogOutEveryToolbarIsAsDefined)
{
    // Set before the log-in starts the application, because the frame takes its copy of the set
    // when it is made.
    refused_ = {ID_DATASOURCE_CLOSE, ID_REFUSED_FIRST, ID_REFUSED_SECOND};
    StartLoggedIn();
    EXPECT_EQ(Offered(kFileBar), (std::vector<UINT>{ID_DATASOURCE_OPEN, ID_FILE_PRINT, ID_APP_ABOUT, ID_CONTEXT_HELP}));
    // Both of Market's commands are refused but its separator is not, so a group holding only 0
    // remains; it is not dropped altogether.
    EXPECT_EQ(Offered(0xE809), (std::vector<UINT>{0}));
    EXPECT_EQ(Offered(0xE808), (std::vector<UINT>{ID_PROGRAM_ORDER}));
    // None of the refused commands is on the Grid toolbar, so its group has all 17 entries.
    EXPECT_EQ(Offered(kGridBar).size(), 17u);
    // Separators are asked about as well.
    EXPECT_TRUE(Frame().asked.count(0));

    // The user changes the toolbars: File loses a button, Window floats, and
    // he makes one of his own.
    SECCustomToolBar& file = Bar(kFileBar);
    // Takes away Open, the first button, so that the full list found after log-out can only come
    // from a reset.
    file.RemoveButton(0);
    SECCustomToolBar& window = Bar(kWindowBar);
    Frame().ShowControlBar(&window, TRUE, FALSE);
    Frame().FloatControlBar(&window, CPoint(200, 200));
    Frame().ShowControlBar(&Bar(kWorkspaceBar), TRUE, FALSE);
    SECCustomToolBar* mine = Manager().CreateUserToolBar("Mine");
    ASSERT_NE(mine, nullptr);
    // The handle is kept because the toolbar object must not be touched once log-out has removed
    // it, while a handle can still be tested with IsWindow.
    const HWND mineWindow = mine->m_hWnd;
    EXPECT_EQ(mine->GetDlgCtrlID(), 0xE820);

    // Closing the data source logs the user out. The command is in the refused set and still runs
    // here: the set decides which buttons are offered, not whether a command sent to the frame is
    // carried out.
    Command(ID_DATASOURCE_CLOSE);
    ASSERT_FALSE(app_->Connected());
    EXPECT_EQ(Manager().FindToolBar(0xE820), nullptr);
    EXPECT_FALSE(::IsWindow(mineWindow));
    // The same toolbar object is still in use, so log-out resets it in place. The list is the
    // defined one with all five buttons, the refused Close among them, and not the shorter one
    // offered to the user.
    EXPECT_EQ(file.GetButtons(), kFileButtons);
    EXPECT_TRUE(file.IsWindowVisible());
    for (UINT hidden : {kGridBar, kWindowBar, kWorkspaceBar})
        EXPECT_FALSE(Bar(hidden).IsWindowVisible()) << hidden;
    // Log-out hides this toolbar without docking it again: whether a bar is shown and whether it
    // floats are separate states, and only the first goes back.
    EXPECT_TRUE(window.IsFloating());
    // The menu bar stays, docked at the top.
    ASSERT_NE(Frame().GetMenuBar(), nullptr);
    EXPECT_TRUE(::IsWindow(Frame().GetMenuBar()->m_hWnd));
}

TEST_F(Toolbars, TheRecordReadsTitleAndButtonsFromAWorkspaceNodeAndTheProfile)
{
    ASSERT_TRUE(StartLoggedOut());
    SECControlBarInfo info{kFileBar, SEC_BARKIND_CUSTOMTOOLBAR};
    // The kind in the info selects the class of the record: a custom toolbar gets the framework's
    // own, while a plain control bar gets one without title or buttons. The caller owns what is
    // returned.
    std::unique_ptr<SECControlBarInfoEx> made(Manager().CreateControlBarInfoEx(&info));
    auto* record = dynamic_cast<MXECustomToolBarInfoEx*>(made.get());
    ASSERT_NE(record, nullptr);
    SECControlBarInfo other{100, SEC_BARKIND_CONTROLBAR};
    std::unique_ptr<SECControlBarInfoEx> plain(Manager().CreateControlBarInfoEx(&other));
    EXPECT_EQ(dynamic_cast<SECCustomToolBarInfoEx*>(plain.get()), nullptr);

    // Written by the toolkit's record, read by the framework's.
    SECCustomToolBarInfoEx written(info);
    written.m_strTitle = "Mine";
    // The 0 in the middle has to survive saving and loading like any other id, or the separator
    // would be lost.
    written.m_buttons = {ID_APP_ABOUT, 0, ID_DATASOURCE_OPEN};
    SECPersistentTreeNode node("ToolBar59392");
    ASSERT_TRUE(written.SaveState(node));
    ASSERT_TRUE(record->LoadState(node));
    EXPECT_EQ(record->m_strTitle, CString("Mine"));
    EXPECT_EQ(record->m_buttons, written.m_buttons);

    ASSERT_TRUE(written.SaveProfile("Bars-Bar59392"));
    MXECustomToolBarInfoEx fromProfile(info);
    ASSERT_TRUE(fromProfile.LoadProfile("Bars-Bar59392"));
    EXPECT_EQ(fromProfile.m_strTitle, CString("Mine"));
    EXPECT_EQ(fromProfile.m_buttons, written.m_buttons);

    // Without "ToolBarInfoEx" the read fails; without "Buttons" it hands
    // the record no list, and one of a wrong length is refused.
    SECPersistentTreeNode bare("ToolBar59392");
    // Holds the id and kind but no "ToolBarInfoEx" child, so this load fails even though the node
    // itself is well formed.
    bare.SetIntValue("BarID", kFileBar);
    bare.SetIntValue("BarKind", SEC_BARKIND_CUSTOMTOOLBAR);
    MXECustomToolBarInfoEx none(info);
    EXPECT_FALSE(none.LoadState(bare));
    SECPTNFactory factory;
    // The new child hangs below the bare node, so loading from that node now finds it. The pointer
    // is kept to give the same child a broken value next.
    SECPersistentTreeNode* child = factory.CreateNode("ToolBarInfoEx", &bare);
    EXPECT_TRUE(none.LoadState(bare));
    EXPECT_FALSE(none.m_bHasButtons);
    EXPECT_TRUE(none.m_strTitle.IsEmpty());
    // Button ids take four bytes each, so five bytes are one whole id and one byte over. The load
    // still succeeds, only without a button list, because a broken list is treated like a missing
    // one.
    child->SetRawValue("Buttons", "\x01\x02\x03\x04\x05", 5);
    EXPECT_TRUE(none.LoadState(bare));
    EXPECT_FALSE(none.m_bHasButtons);

    // Through the manager, a saved workspace gives the File toolbar its
    // buttons back, and a broken value leaves them as they are.
    SECPersistentTreeNode workspace("Workspace");
    SECCustomToolBar& file = Bar(kFileBar);
    // Removes Close, which leaves four buttons to be saved. The reset after saving brings back all
    // five, so a count of 4 after loading can come only from the saved workspace.
    file.RemoveButton(1);
    ASSERT_TRUE(Manager().SaveState(workspace));
    Manager().ResetToolBar(kFileBar);
    ASSERT_TRUE(Manager().LoadState(workspace));
    EXPECT_EQ(file.GetButtonCount(), 4);
    // One byte cannot hold an id, so the value is refused. The toolbar has been reset to five
    // buttons before the load, and these must stay.
    workspace.FindChildNode("ToolBar59392")->FindChildNode("ToolBarInfoEx")->SetRawValue("Buttons", "\x01", 1);
    Manager().ResetToolBar(kFileBar);
    Manager().LoadState(workspace);
    EXPECT_EQ(file.GetButtons(), kFileButtons);
}

namespace {

constexpr int IDD_PROGRAM_PAGE = 20990;

// Registered during static initialisation, like the toolbars above. The template's title "Trading"
// is the caption expected for the sheet's last page.
const bool programPage = [] {
    AFX_DLGTEMPLATE page{IDD_PROGRAM_PAGE, "Trading", 0, {}};
    page.items.push_back({IDC_STATIC, "Static", "The program's options", 0});
    AfxRegisterDialogTemplate(std::move(page));
    return true;
}();

// Gives an empty list when the control is missing or is not a list box, so the fault shows up in
// the caller's comparison instead of as a crash.
std::vector<std::string> ListItems(CWnd& page, int id)
{
    auto* list = dynamic_cast<CListBox*>(page.GetDlgItem(id));
    return list ? vogtesting::gui::ListBoxItems(*list) : std::vector<std::string>{};
}

// SetCurSel does not notify the parent, so the message a user's click would cause is sent by hand.
// SendMessage returns after the page has handled it, and dependent lists can be read at once.
void PickItem(CWnd& page, int id, int index)
{
    auto* list = dynamic_cast<CListBox*>(page.GetDlgItem(id));
    ASSERT_NE(list, nullptr);
    list->SetCurSel(index);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list->m_hWnd));
}

} // namespace

TEST_F(Toolbars, TheCustomizeSheetShowsItsPagesInOrderWithoutApplyOrLargeButtonsAndSavesChangedShortcutsOnOk)
{
    refused_ = {ID_DATASOURCE_CLOSE, ID_REFUSED_FIRST, ID_REFUSED_SECOND};
    StartLoggedIn();
    // Turned on first, so that finding large buttons off at the end shows that customizing turned
    // them off.
    Manager().EnableLargeBtns(TRUE);
    std::vector<std::string> captions;
    std::vector<std::string> fileGroup, refusedGroup, categories;
    // Each starts at the opposite of what is expected, so the checks below fail if the sheet never
    // opens and the handler never runs.
    bool apply = true, largeShown = true, modified = false;
    // Kept for two uses: it answers modal windows other than the sheet, and it is put back
    // afterwards, because the new handler refers to locals of this test.
    const auto platform = prompts_->Services().onModal;
    // Runs in place of the sheet's modal loop. The sheet exists only meanwhile, so all that is to
    // be checked later is copied out here, and the IDOK at the end closes the sheet as its OK
    // button would.
    prompts_->Services().onModal = [&](CWnd& window) -> std::optional<int> {
        auto* sheet = dynamic_cast<CPropertySheet*>(&window);
        if (sheet == nullptr)
            return platform(window);
        CString title;
        sheet->GetWindowText(title);
        EXPECT_EQ(title, CString("Customize"));
        for (int i = 0; i < sheet->GetPageCount(); ++i)
            captions.emplace_back(sheet->GetPage(i)->GetCaption().GetString());
        apply = sheet->GetDlgItem(ID_APPLY_NOW) != nullptr;
        CPropertyPage* toolbars = sheet->GetPage(0);
        // The box for large buttons is still on the page but hidden, so it can be looked up and
        // asked whether it is visible.
        largeShown = toolbars->GetDlgItem(SECToolBarsPage::IDC_LARGE_BUTTONS)->IsWindowVisible() != FALSE;
        vogtesting::gui::WriteScreenshot(*sheet, "mxe_customize_toolbars");

        // A property page gets its window and controls when it is first activated, so this has to
        // come before its lists are read. The Shortcut Keys page below needs the same.
        EXPECT_TRUE(sheet->SetActivePage(1));
        CPropertyPage& commands = *sheet->GetPage(1);
        categories = ListItems(commands, SECToolBarCmdPage::IDC_CATEGORIES);
        fileGroup = ListItems(commands, SECToolBarCmdPage::IDC_BUTTONS);
        // Counting from 0, index 5 is Market: File, Grid, Window, Workspace and Trading come
        // before it.
        PickItem(commands, SECToolBarCmdPage::IDC_CATEGORIES, 5);
        refusedGroup = ListItems(commands, SECToolBarCmdPage::IDC_BUTTONS);
        vogtesting::gui::WriteScreenshot(*sheet, "mxe_customize_commands");

        // A shortcut made on the Shortcut Keys page.
        EXPECT_TRUE(sheet->SetActivePage(2));
        CPropertyPage& keys = *sheet->GetPage(2);
        auto* macros = dynamic_cast<CListBox*>(keys.GetDlgItem(SECShortcutPage::IDC_MACROS));
        // The -1 passed in makes the search start at the first entry; a -1 that comes back means
        // not found, and a missing list gives the same, so one check covers both.
        const int copy = macros ? macros->FindStringExact(-1, "Edit:Copy") : -1;
        EXPECT_GE(copy, 0);
        PickItem(keys, SECShortcutPage::IDC_MACROS, copy);
        // Prepared before the button is pressed, because the key dialog opens and closes inside
        // that press. The keystroke goes to the dialog's key field as Ctrl+F9.
        prompts_->AnswerDialog(SECAssignKeyDlg::IDD, [](CDialog& dialog) {
            QTest::keyClick(dialog.GetDlgItem(SECAssignKeyDlg::IDC_KEY)->GetWidget(), Qt::Key_F9, Qt::ControlModifier);
            return IDOK;
        });
        // The sheet is not shown yet: the button is pressed by its message.
        keys.SendMessage(WM_COMMAND, MAKEWPARAM(SECShortcutPage::IDC_CREATE, BN_CLICKED),
                         reinterpret_cast<LPARAM>(keys.GetDlgItem(SECShortcutPage::IDC_CREATE)->m_hWnd));
        // Read before the sheet closes, while the page still exists.
        modified = dynamic_cast<SECShortcutPage&>(keys).IsModified() != FALSE;
        return IDOK;
    };
    // The sheet serves only to carry the program's page into DoCustomize. Both are locals and have
    // to last until that call returns.
    CPropertyPage program(IDD_PROGRAM_PAGE);
    CPropertySheet extra;
    extra.AddPage(&program);
    Frame().DoCustomize(extra);
    prompts_->Services().onModal = platform;

    EXPECT_EQ(captions, (std::vector<std::string>{"Toolbars", "Command", "Shortcut Keys", "Settings", "Trading"}));
    EXPECT_FALSE(apply);
    EXPECT_FALSE(largeShown);
    EXPECT_TRUE(modified);
    EXPECT_FALSE(Manager().LargeBtnsEnabled());
    EXPECT_EQ(categories,
              (std::vector<std::string>{"File", "Grid", "Window", "Workspace", "Trading", "Market", "Menu"}));
    // File has five buttons, but Close is refused and so is not offered here either.
    EXPECT_EQ(fileGroup, (std::vector<std::string>{"Open", "Print", "About", "Help"}));
    EXPECT_EQ(refusedGroup, (std::vector<std::string>{"Separator"}));

    // A fresh table loaded from what was stored, so this shows that OK saved the shortcut and did
    // not just change it in memory.
    CShortcutTable saved;
    ASSERT_TRUE(saved.Load());
    const int copy = saved.FindCommand(ID_EDIT_COPY);
    ASSERT_GE(copy, 0);
    // The command may have more than one shortcut, so the whole table is searched for one that has
    // both the command and the code. VK_F9 is 0x78, which makes the code for Ctrl+F9 0x0278.
    bool ctrlF9 = false;
    for (int i = 0; i < saved.GetSize(); ++i)
        ctrlF9 = ctrlF9 ||
            (saved.GetAt(i).cmd == ID_EDIT_COPY && SECShortcutTable::AccelToCode(saved.GetAt(i)) == (0x0200u | VK_F9));
    EXPECT_TRUE(ctrlF9);
}

TEST_F(Toolbars, ButtonTipsComeFromTheFrame)
{
    ASSERT_TRUE(StartLoggedOut());
    SECCustomToolBar& workspace = Bar(kWorkspaceBar);
    // The tip goes by the command's id, and this one has a fixed text. A favourite slot has none
    // of its own, so its tip must equal what the frame returns for that slot.
    EXPECT_EQ(workspace.GetButtonTip(ID_DATASOURCE_OPEN), CString("Open"));
    // The favourite slots' tips are the frame's own: the workspace's name.
    EXPECT_EQ(workspace.GetButtonTip(ID_WORKSPACE_FAVORITE_FIRST),
              Frame().GetWorkspaceTipText(ID_WORKSPACE_FAVORITE_FIRST));
}

// A button shows its picture, and its tip when the mouse rests on it, on
// every toolbar the framework defines, the grid library's included.
TEST_F(Toolbars, EveryButtonOfTheFrameworksToolbarsHasAPictureAndATip)
{
    ASSERT_TRUE(StartLoggedOut());
    for (UINT id : {kFileBar, kGridBar, kWindowBar, kWorkspaceBar}) {
        SECCustomToolBar& bar = Bar(id);
        Frame().ShowControlBar(&bar, TRUE, FALSE);
        for (QAction* action : bar.GetToolsWidget()->actions()) {
            // A separator has neither picture nor tip and would fail both checks.
            if (action->isSeparator())
                continue;
            // Each action carries its command id as its data, which links the Qt button to the tip
            // lookup by command.
            const UINT command = action->data().toUInt();
            EXPECT_FALSE(action->icon().isNull()) << "bar " << id << ", button " << command;
            EXPECT_FALSE(bar.GetButtonTip(command).IsEmpty()) << "bar " << id << ", button " << command;
        }
    }
    Frame().RecalcLayout();
    PumpUntil([this] { return Bar(kGridBar).GetToolsWidget()->isVisible(); });
    vogtesting::gui::WriteScreenshot(Frame(), "mxe_grid_toolbar");
}

TEST_F(Toolbars, AToolbarResourceThatDoesNotExistGivesAToolbarWithoutButtonsOrTitle)
{
    // Must be set before the start, since the frame factory reads it when it makes the frame.
    withMissing_ = true;
    ASSERT_TRUE(StartLoggedOut());
    // Four of the framework's, two of the program's and the missing one. The bar is defined all
    // the same and takes the next id after 0xE809.
    ASSERT_EQ(Manager().GetCopies().size(), 7u);
    EXPECT_EQ(Manager().GetCopies().back().barId, 0xE80Au);
    SECCustomToolBar& missing = Bar(0xE80A);
    EXPECT_EQ(missing.GetButtonCount(), 0);
    EXPECT_TRUE(missing.GetTitle().IsEmpty());
    // Only this AddToolbar call passes TRUE as its second argument, and only this one of the
    // program's toolbars is visible from the start; having no buttons does not hide it.
    EXPECT_TRUE(missing.IsWindowVisible());
}
