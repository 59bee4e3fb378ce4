// The toolbar manager's tool bars: defined from toolbar resources with their
// pictures in the shared bitmap manager, docked one after another, their
// tips asked of the frame, their look, the user's own bars, and the bars'
// state records in a tree node and the profile.
#include "dock_test_frame.h"

#include <toolkit/bar_info.h>
#include <toolkit/control_bar_manager.h>
#include <toolkit/custom_toolbar.h>
#include <toolkit/toolbar_sheet.h>

#include <mfc/resource.h>
#include <mfc/tooltips.h>
#include <vogtesting/gui.h>

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QHelpEvent>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <cstring>
#include <gtest/gtest.h>

using namespace dock_test;

namespace {

constexpr UINT IDR_TB_FILE = 30560; // open, -, save
constexpr UINT IDR_TB_EDIT = 30561; // cut, paste
constexpr UINT ID_TB_OPEN = 32911;
constexpr UINT ID_TB_SAVE = 32912;
constexpr UINT ID_TB_CUT = 32913;
constexpr UINT ID_TB_PASTE = 32914;
// 0xE800 is 59392 in decimal, the number that ends the node name "ToolBar59392" in the record
// test.
constexpr UINT kFileBar = 0xE800;
constexpr UINT kEditBar = 0xE805;

// Runs during static initialization, so the resources are there before a fixture loads them. A
// strip holds one picture for each non-zero entry: File has three entries but two pictures, and
// its separator uses none up. In the strings, the part before the newline is the description and
// the part after it is the tip.
const bool registered = [] {
    AfxRegisterToolBar(IDR_TB_FILE, {ID_TB_OPEN, 0, ID_TB_SAVE});
    AfxRegisterBitmap(IDR_TB_FILE, vogtesting::gui::PngBytes(vogtesting::gui::PictureStrip({0xFFFF0000, 0xFF0000FF})));
    AfxRegisterToolBar(IDR_TB_EDIT, {ID_TB_CUT, ID_TB_PASTE});
    AfxRegisterBitmap(IDR_TB_EDIT, vogtesting::gui::PngBytes(vogtesting::gui::PictureStrip({0xFF00FF00, 0xFF00FFFF})));
    AfxRegisterStrings(LANG_ENGLISH_US, {{ID_TB_OPEN, "Opens a file\nOpen"}, {ID_TB_SAVE, "Saves the file\nSave"}});
    return true;
}();

// A frame that answers tips only in their wide form, when asked to.
class CTipFrame : public CDockMainFrame {
public:
    BOOL wideOnly = FALSE;
    std::vector<UINT> asked;
    // Notes each request's code first, so tests can check which forms were asked for and in what
    // order. With wideOnly set, the narrow request is answered TRUE but its text is left
    // untouched, so a caller gets a tip only if it goes on to ask for the wide form.
    BOOL OnToolTipText(UINT id, NMHDR* header, LRESULT* result) override
    {
        asked.push_back(header->code);
        if (!wideOnly)
            return CDockMainFrame::OnToolTipText(id, header, result);
        if (header->code == TTN_NEEDTEXTW) {
            // The digit is the last decimal digit of the command id, which shows that the right
            // button was asked about: ID_TB_SAVE is 32912, so its tip is "Wide 2".
            const std::u16string tip = u"Wide " + std::u16string(1, static_cast<char16_t>('0' + header->idFrom % 10));
            auto* text = reinterpret_cast<TOOLTIPTEXTW*>(header);
            std::copy(tip.begin(), tip.end(), text->szText);
            text->szText[tip.size()] = u'\0';
        }
        return TRUE;
    }
};

struct ToolBars : DockingFrame {
    std::unique_ptr<SECToolBarManager> manager;
    CTipFrame* tipFrame = nullptr;

    // Does the frame's set-up itself instead of calling the base's, because the frame has to be a
    // CTipFrame. The manager is made after the frame it is given, and the tool bars are defined
    // once the frame has its size and is shown.
    void SetUp() override
    {
        scope = std::make_unique<CScopedServices>(script);
        app.SetRegistryKey("ToolkitTests");
        tipFrame = new CTipFrame;
        frame = tipFrame;
        ASSERT_TRUE(frame->LoadFrame(IDR_DOCKFRAME));
        app.m_pMainWnd = frame;
        frame->MoveWindow(0, 0, 900, 600);
        frame->ShowWindow(SW_SHOW);
        window = qobject_cast<QMainWindow*>(frame->GetWidget());
        manager = std::make_unique<SECToolBarManager>(frame);
        frame->m_pControlBarManager = manager.get();
        DefineTwo();
        Settle();
    }
    // Takes things down in the reverse order of SetUp. The frame's raw pointer to the manager is
    // cleared first, so nothing can reach the manager through it while the frame goes; the manager
    // outlives the frame, and the services outlive both.
    void TearDown() override
    {
        frame->m_pControlBarManager = nullptr;
        DestroyFrame();
        manager.reset();
        scope.reset();
    }
    // Goes from resources to bars in steps: load the pictures, define both bars, choose the look,
    // then let SetupControlBars make the windows. Nothing is on screen from the definitions alone.
    void DefineTwo()
    {
        for (UINT resource : {IDR_TB_FILE, IDR_TB_EDIT})
            ASSERT_TRUE(manager->LoadToolBarResource(resource));
        // The entry counts passed on include separators, so File is defined with 3 entries and
        // Edit with 2.
        const std::vector<UINT>* file = AfxFindToolBar(IDR_TB_FILE);
        const std::vector<UINT>* edit = AfxFindToolBar(IDR_TB_EDIT);
        manager->DefineDefaultToolBar(kFileBar, "File", static_cast<UINT>(file->size()), file->data(), CBRS_ALIGN_ANY,
                                      AFX_IDW_DOCKBAR_TOP, 0, TRUE, TRUE);
        // Edit names kFileBar as the bar it follows in the top dock bar. Its last argument is
        // FALSE, so it starts docked but hidden, while File starts shown.
        manager->DefineDefaultToolBar(kEditBar, "Edit", static_cast<UINT>(edit->size()), edit->data(), CBRS_ALIGN_ANY,
                                      AFX_IDW_DOCKBAR_TOP, kFileBar, TRUE, FALSE);
        manager->EnableCoolLook(TRUE, 0x0300);
        manager->SetupControlBars();
    }
    SECCustomToolBar& Bar(UINT id)
    {
        SECCustomToolBar* bar = manager->FindToolBar(id);
        EXPECT_NE(bar, nullptr);
        return *bar;
    }
    // The index counts separators too, because each entry of the bar is one action: on File, 0 is
    // Open and 2 is Save. An index past the end gives a null action instead of an assertion.
    static QWidget* Button(SECCustomToolBar& bar, int index)
    {
        QToolBar* tools = bar.GetToolsWidget();
        return tools ? tools->widgetForAction(tools->actions().value(index)) : nullptr;
    }
    // Sends the tool tip event straight to the button, so no hover delay has to pass, and then
    // reads what QToolTip shows. An empty string means that no tip is up.
    static QString TipShownOver(QWidget* button)
    {
        QToolTip::hideText();
        QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
        QCoreApplication::sendEvent(button, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }
};

} // namespace

TEST_F(ToolBars, DefinedToolBarsAreMadeDockedOneAfterAnotherWithThePicturesOfTheirResources)
{
    SECCustomToolBar& file = Bar(kFileBar);
    SECCustomToolBar& edit = Bar(kEditBar);
    EXPECT_EQ(file.GetButtons(), (std::vector<UINT>{ID_TB_OPEN, 0, ID_TB_SAVE}));
    EXPECT_EQ(file.GetTitle(), CString("File"));
    EXPECT_EQ(file.GetBarKind(), SEC_BARKIND_CUSTOMTOOLBAR);
    EXPECT_TRUE(file.IsWindowVisible());
    EXPECT_FALSE(edit.IsWindowVisible());
    EXPECT_FALSE(file.IsFloating());
    EXPECT_EQ(window->dockWidgetArea(Dock(file)), Qt::TopDockWidgetArea);
    EXPECT_EQ(window->dockWidgetArea(Dock(edit)), Qt::TopDockWidgetArea);
    // The pictures are the manager's, which menus share.
    QToolBar* tools = file.GetToolsWidget();
    ASSERT_EQ(tools->actions().size(), 3);
    EXPECT_TRUE(tools->actions()[1]->isSeparator());
    // The pixel at (8, 8) lies in the middle of a 16 x 16 picture, away from any edge. Action 2
    // has to show the strip's second picture, blue, which proves that the separator at 1 took
    // none.
    EXPECT_EQ(tools->actions()[0]->icon().pixmap(16, 16).toImage().pixel(8, 8), 0xFFFF0000u);
    EXPECT_EQ(tools->actions()[2]->icon().pixmap(16, 16).toImage().pixel(8, 8), 0xFF0000FFu);
    // Paste belongs to the hidden Edit bar, so its picture is in the shared manager whether or not
    // the bar shows.
    ASSERT_NE(manager->GetBmpMgr()->GetBitmap(ID_TB_PASTE), nullptr);
    // The cool look: flat buttons, and the look's extended style.
    EXPECT_TRUE(qobject_cast<QToolButton*>(Button(file, 0))->autoRaise());
    // Masking and comparing with the whole value requires both bits of 0x0300; testing for
    // non-zero would pass with only one of them.
    EXPECT_EQ(file.GetExBarStyle() & 0x0300u, 0x0300u);
    // Setting up again makes no second bar.
    manager->SetupControlBars();
    EXPECT_EQ(manager->GetToolBars().size(), 2u);
    // Large buttons: the pictures twice the size.
    const QSize small = tools->iconSize();
    // The icon size is read from the bar again after each switch, while small keeps the size from
    // before the first one as the measure for both checks.
    manager->EnableLargeBtns(TRUE);
    EXPECT_EQ(file.GetToolsWidget()->iconSize(), small * 2);
    manager->EnableLargeBtns(FALSE);
    EXPECT_EQ(file.GetToolsWidget()->iconSize(), small);

    // Edit is shown only now, after the checks that it starts hidden, so that the picture has both
    // bars in it.
    frame->ShowControlBar(&edit, TRUE, FALSE);
    Settle();
    vogtesting::gui::WriteScreenshot(*frame, "toolkit_toolbars");
}

// A docked bar's gripper is its title on its side where the title fits;
// one too long for the bar shows a tool bar's handle instead of a letter
// and dots.
TEST_F(ToolBars, ATitleTooLongForTheGripperGivesWayToAHandle)
{
    // Large buttons leave room for a short title.
    manager->EnableLargeBtns(TRUE);
    SECCustomToolBar& file = Bar(kFileBar);
    // Returns a picture of the strip to the left of the buttons, where the gripper is. Its width
    // is the x position of the buttons inside the dock widget, so the layout has to settle after
    // the new title before it is measured.
    auto gripper = [&](const char* title) {
        file.SetTitle(title);
        Settle();
        QWidget* dock = Dock(file);
        const int buttons = file.GetToolsWidget()->mapTo(dock, QPoint(0, 0)).x();
        return dock->grab(QRect(0, 0, buttons, dock->height())).toImage();
    };
    // The strips are compared with each other, not with a stored picture. Two short titles must
    // give different images, since their letters are drawn; two different long ones must give
    // identical images, since neither text may show.
    EXPECT_FALSE(gripper("File") == gripper("Edit")) << "a title that fits shows";
    EXPECT_TRUE(gripper("Workspace and favourites") == gripper("Market watch of the day"))
        << "one that does not shows the handle";
    vogtesting::gui::WriteScreenshot(*frame, "toolkit_toolbar_long_title");
    manager->EnableLargeBtns(FALSE);
}

TEST_F(ToolBars, TipsAreAskedOfTheFrameInBothFormsAndShowOnlyWhileTipsAreOn)
{
    SECCustomToolBar& file = Bar(kFileBar);
    // The resource string is "Opens a file\nOpen", and the tip is the part after the newline. The
    // frame's first request is the narrow one.
    EXPECT_EQ(TipShownOver(Button(file, 0)), QString("Open"));
    EXPECT_EQ(tipFrame->asked.front(), TTN_NEEDTEXTA);

    tipFrame->wideOnly = TRUE;
    tipFrame->asked.clear();
    // The narrow request comes back without text, so the bar asks again in the wide form. The list
    // was cleared just before, so it must hold exactly these two requests in this order.
    EXPECT_EQ(file.GetButtonTip(ID_TB_SAVE), CString("Wide 2"));
    EXPECT_EQ(tipFrame->asked, (std::vector<UINT>{TTN_NEEDTEXTA, TTN_NEEDTEXTW}));

    // Without tips nobody is asked, and no tip stays up.
    manager->EnableToolTips(FALSE);
    tipFrame->asked.clear();
    // The returned text is ignored here: what counts is that the frame's list of requests stays
    // empty.
    TipShownOver(Button(file, 2));
    EXPECT_TRUE(tipFrame->asked.empty());
    manager->EnableToolTips(TRUE);
    EXPECT_EQ(TipShownOver(Button(file, 2)), QString("Wide 2"));
}

TEST_F(ToolBars, UserToolBarsTakeTheUserIdsAndResetGivesADefinedBarItsButtonsBack)
{
    SECCustomToolBar* first = manager->CreateUserToolBar("Mine");
    SECCustomToolBar* second = manager->CreateUserToolBar("Also mine");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // User bars made without an id get the lowest free ones in turn, from 0xE820 up. An id outside
    // the user range, such as 0xE8FF, makes no bar at all.
    EXPECT_EQ(first->GetDlgCtrlID(), 0xE820);
    EXPECT_EQ(second->GetDlgCtrlID(), 0xE821);
    EXPECT_EQ(first->GetBarKind(), SEC_BARKIND_USERTOOLBAR);
    EXPECT_TRUE(first->IsFloating());
    EXPECT_EQ(first->GetButtonCount(), 0);
    EXPECT_FALSE(SECToolBarManager::IsUserToolBarID(0xE8FF));
    EXPECT_EQ(manager->CreateUserToolBar("Not a user id", 0xE8FF), nullptr);
    // A user's bar has no default definition to go back to, so resetting it is refused.
    EXPECT_FALSE(manager->ResetToolBar(0xE820));

    SECCustomToolBar& file = Bar(kFileBar);
    // From {Open, separator, Save}, removing entry 0 leaves {separator, Save}, and index -1
    // appends Cut. The reset then has to undo both changes.
    file.RemoveButton(0);
    file.InsertButton(-1, ID_TB_CUT);
    EXPECT_EQ(file.GetButtons(), (std::vector<UINT>{0, ID_TB_SAVE, ID_TB_CUT}));
    EXPECT_TRUE(manager->ResetToolBar(kFileBar));
    EXPECT_EQ(file.GetButtons(), (std::vector<UINT>{ID_TB_OPEN, 0, ID_TB_SAVE}));
}

TEST(ToolBarRecords, ButtonsAreWrittenInTheirDocumentedFormAndAWrongLengthIsRefused)
{
    SECCustomToolBarInfoEx record;
    record.m_buttons = {0x01020304u, 0, 25001};
    const std::vector<BYTE> data = record.GetButtonData();
    // Each entry takes four bytes, the lowest first: 0x01020304 becomes 4, 3, 2, 1, and 25001,
    // which is 0x61A9, becomes A9 61 00 00. A separator is four zero bytes.
    EXPECT_EQ(data, (std::vector<BYTE>{4, 3, 2, 1, 0, 0, 0, 0, 0xA9, 0x61, 0, 0}));

    SECCustomToolBarInfoEx read;
    EXPECT_TRUE(read.SetButtonData(data.data(), static_cast<UINT>(data.size())));
    EXPECT_EQ(read.m_buttons, record.m_buttons);
    // Not a whole number of entries: refused, the list as it was.
    for (UINT size : {1u, 5u, 11u})
        EXPECT_FALSE(read.SetButtonData(data.data(), size)) << size;
    EXPECT_EQ(read.m_buttons, record.m_buttons);
    // No data of length 0 is a whole number of entries, namely none, so it is accepted and empties
    // the list.
    EXPECT_TRUE(read.SetButtonData(nullptr, 0));
    EXPECT_TRUE(read.m_buttons.empty());
}

TEST_F(ToolBars, RecordsRoundTripThroughATreeNodeAndTheProfileAndBringBackAUsersBar)
{
    SECCustomToolBar& file = Bar(kFileBar);
    const UINT mine[] = {ID_TB_PASTE, 0, ID_TB_OPEN};
    // File gets buttons that differ from its defaults, so that the checks after loading can tell a
    // restored bar from a reset one.
    file.SetButtons(mine, 3);
    SECCustomToolBar* user = manager->CreateUserToolBar("Mine");
    ASSERT_NE(user, nullptr);
    user->InsertButton(0, ID_TB_SAVE);

    SECPersistentTreeNode node("Workspace");
    ASSERT_TRUE(manager->SaveState(node));
    const SECPersistentTreeNode* saved = node.FindChildNode("ToolBar59392");
    ASSERT_NE(saved, nullptr);
    const SECPersistentTreeNode* info = saved->FindChildNode("ToolBarInfoEx");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GetStringValue("Title", "?"), CString("File"));
    DWORD size = 0;
    int status = 0;
    // The buffer that ReadRawValue returns belongs to the caller, and the array form of unique_ptr
    // frees it. Three entries of four bytes make the 12 expected.
    std::unique_ptr<BYTE[]> raw(info->ReadRawValue("Buttons", size, status));
    EXPECT_EQ(size, 12u);

    // The profile is written now, while the bars still have the state that went into the node,
    // because both are compared with the same buttons later.
    ASSERT_TRUE(manager->SaveBarState("Bars"));
    // Resetting File and destroying the user's bar leaves nothing of the saved state on screen, so
    // what LoadState shows can only come from the node. A destroyed bar is no longer found by its
    // id, and user must not be used from here on.
    manager->ResetToolBar(kFileBar);
    user->DestroyWindow();
    ASSERT_EQ(manager->FindToolBar(0xE820), nullptr);

    ASSERT_TRUE(manager->LoadState(node));
    EXPECT_EQ(Bar(kFileBar).GetButtons(), (std::vector<UINT>(mine, mine + 3)));
    // This bar is made anew from its record, with the id, title and buttons it had.
    SECCustomToolBar* back = manager->FindToolBar(0xE820);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetTitle(), CString("Mine"));
    EXPECT_EQ(back->GetButtons(), (std::vector<UINT>{ID_TB_SAVE}));

    // A "Buttons" value of a wrong length leaves the bar its buttons.
    manager->ResetToolBar(kFileBar);
    SECPersistentTreeNode* broken = node.FindChildNode("ToolBar59392")->FindChildNode("ToolBarInfoEx");
    // Three bytes are less than one entry, so the record refuses them. File was reset just before,
    // so keeping its buttons means having the defaults. Only the node is spoiled; the profile's
    // copy stays whole for the last part.
    broken->SetRawValue("Buttons", "\x01\x02\x03", 3);
    manager->LoadState(node);
    EXPECT_EQ(Bar(kFileBar).GetButtons(), (std::vector<UINT>{ID_TB_OPEN, 0, ID_TB_SAVE}));

    // The profile gives the same back.
    back->DestroyWindow();
    ASSERT_TRUE(manager->LoadBarState("Bars"));
    EXPECT_EQ(Bar(kFileBar).GetButtons(), (std::vector<UINT>(mine, mine + 3)));
    ASSERT_NE(manager->FindToolBar(0xE820), nullptr);
    EXPECT_EQ(manager->FindToolBar(0xE820)->GetButtons(), (std::vector<UINT>{ID_TB_SAVE}));
}

TEST_F(ToolBars, TheFactoryMakesToolBarRecordsForTheTwoToolBarKindsOnly)
{
    // The kind 7 is none of the named ones and must still give a plain record, not null. It is
    // written as DWORD{7} because the entries of a braced list in a range-for must all have one
    // type.
    for (DWORD kind : {SEC_BARKIND_CUSTOMTOOLBAR, SEC_BARKIND_USERTOOLBAR, SEC_BARKIND_CONTROLBAR, DWORD{7}}) {
        SECControlBarInfo info{0xE800, kind};
        std::unique_ptr<SECControlBarInfoEx> record(manager->CreateControlBarInfoEx(&info));
        ASSERT_NE(record, nullptr);
        const bool toolBar = kind == SEC_BARKIND_CUSTOMTOOLBAR || kind == SEC_BARKIND_USERTOOLBAR;
        EXPECT_EQ(dynamic_cast<SECCustomToolBarInfoEx*>(record.get()) != nullptr, toolBar) << kind;
        EXPECT_EQ(record->m_nBarID, 0xE800u);
    }
}

namespace {

// The list item picked as a person would: selected, with its notification.
void Pick(CWnd& page, int listId, int index)
{
    CWnd* control = page.GetDlgItem(listId);
    ASSERT_NE(control, nullptr);
    if (auto* combo = dynamic_cast<CComboBox*>(control)) {
        // SetCurSel changes the selection without notifying the parent, so the page would not
        // react to it. The WM_COMMAND is therefore sent by hand, with the control's id in the low
        // word and the notification code in the high word.
        combo->SetCurSel(index);
        page.SendMessage(WM_COMMAND, MAKEWPARAM(listId, CBN_SELCHANGE), reinterpret_cast<LPARAM>(control->m_hWnd));
    } else {
        // Whatever is not a combo box is taken for a list box without a check, so listId must name
        // one of the two.
        static_cast<CListBox*>(control)->SetCurSel(index);
        page.SendMessage(WM_COMMAND, MAKEWPARAM(listId, LBN_SELCHANGE), reinterpret_cast<LPARAM>(control->m_hWnd));
    }
}

// A check box clicked where its box is, not in the middle of its column.
void Check(CWnd& page, int id)
{
    CWnd* control = page.GetDlgItem(id);
    // A missing control and one whose widget is no button both end up as null here, and the
    // assertion then prints the id.
    auto* button = control ? qobject_cast<QAbstractButton*>(control->GetWidget()) : nullptr;
    ASSERT_NE(button, nullptr) << id;
    button->click();
}

// For an id that is neither a combo box nor a list box the result is empty, so a comparison with
// the expected entries fails instead of crashing.
std::vector<std::string> Items(CWnd& page, int listId)
{
    CWnd* control = page.GetDlgItem(listId);
    if (auto* combo = dynamic_cast<CComboBox*>(control))
        return vogtesting::gui::ComboBoxItems(*combo);
    if (auto* list = dynamic_cast<CListBox*>(control))
        return vogtesting::gui::ListBoxItems(*list);
    return {};
}

} // namespace

TEST_F(ToolBars, TheToolbarsPageShowsHidesNamesMakesAndResetsToolBarsAndSwitchesTheLook)
{
    SECToolBarsPage page;
    // The page gets its manager before the sheet is created, since its list and check boxes
    // already show the manager's state right after that.
    page.SetManager(manager.get());
    SECToolBarSheet sheet("Customize", frame);
    sheet.AddPage(&page);
    ASSERT_TRUE(sheet.Create(frame));
    // The sheet has no Apply button; as the checks below show, changes on the page take effect at
    // once.
    EXPECT_EQ(sheet.GetDlgItem(ID_APPLY_NOW), nullptr);
    EXPECT_EQ(page.GetCaption(), CString("Toolbars"));
    EXPECT_EQ(Items(page, SECToolBarsPage::IDC_TOOLBAR_LIST), (std::vector<std::string>{"File", "Edit"}));
    // The first bar, File, is selected from the start, so the box shows its visibility. The name
    // box is disabled because File is a defined bar, not one of the user's.
    EXPECT_EQ(page.IsDlgButtonChecked(SECToolBarsPage::IDC_VISIBLE), BST_CHECKED);
    EXPECT_EQ(page.IsDlgButtonChecked(SECToolBarsPage::IDC_COOL_LOOK), BST_CHECKED);
    EXPECT_EQ(page.IsDlgButtonChecked(SECToolBarsPage::IDC_TOOLTIPS), BST_CHECKED);
    EXPECT_FALSE(page.GetDlgItem(SECToolBarsPage::IDC_TOOLBAR_NAME)->IsWindowEnabled());

    // Edit is shown from the page, File reset there.
    Pick(page, SECToolBarsPage::IDC_TOOLBAR_LIST, 1);
    EXPECT_EQ(page.IsDlgButtonChecked(SECToolBarsPage::IDC_VISIBLE), BST_UNCHECKED);
    Check(page, SECToolBarsPage::IDC_VISIBLE);
    EXPECT_TRUE(Bar(kEditBar).IsWindowVisible());
    Bar(kFileBar).RemoveButton(0);
    Pick(page, SECToolBarsPage::IDC_TOOLBAR_LIST, 0);
    vogtesting::gui::Click(*page.GetDlgItem(SECToolBarsPage::IDC_RESET));
    // The three entries are Open, the separator and Save; the count was two after the removal.
    EXPECT_EQ(Bar(kFileBar).GetButtonCount(), 3);

    // A new tool bar of the user's, renamed in the name box.
    vogtesting::gui::Click(*page.GetDlgItem(SECToolBarsPage::IDC_NEW));
    SECCustomToolBar* mine = manager->FindToolBar(0xE820);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->GetTitle(), CString("Toolbar1"));
    ASSERT_TRUE(page.GetDlgItem(SECToolBarsPage::IDC_TOOLBAR_NAME)->IsWindowEnabled());
    EXPECT_FALSE(page.GetDlgItem(SECToolBarsPage::IDC_RESET)->IsWindowEnabled());
    // Setting the text is enough to rename the bar; no button has to be pressed. The bar's title
    // and the page's list must both follow.
    page.SetDlgItemText(SECToolBarsPage::IDC_TOOLBAR_NAME, "Mine");
    EXPECT_EQ(mine->GetTitle(), CString("Mine"));
    EXPECT_EQ(Items(page, SECToolBarsPage::IDC_TOOLBAR_LIST), (std::vector<std::string>{"File", "Edit", "Mine"}));

    // Pairs each check box with the manager's getter for the same switch. Each is compared with
    // its own value from before the click, so the loop doesn't depend on which switches start on.
    for (const auto& [id, enabled] : std::initializer_list<std::pair<int, BOOL (SECToolBarManager::*)() const>>{
             {SECToolBarsPage::IDC_TOOLTIPS, &SECToolBarManager::ToolTipsEnabled},
             {SECToolBarsPage::IDC_COOL_LOOK, &SECToolBarManager::CoolLookEnabled},
             {SECToolBarsPage::IDC_LARGE_BUTTONS, &SECToolBarManager::LargeBtnsEnabled}}) {
        const BOOL was = (manager.get()->*enabled)();
        Check(page, id);
        EXPECT_NE((manager.get()->*enabled)(), was) << id;
    }
    // The loop has just switched the cool look off, so the buttons are no longer flat.
    EXPECT_FALSE(qobject_cast<QToolButton*>(Button(Bar(kFileBar), 0))->autoRaise());
    // The sheet's window goes while the page, the frame and the manager are still there.
    sheet.DestroyWindow();
}

TEST_F(ToolBars, TheCommandsPageAddsAndRemovesButtonsByGroupAndDescribesThem)
{
    SECToolBarCmdPage page(SECToolBarCmdPage::IDD);
    page.SetManager(manager.get());
    // The 0 is a separator, and it counts among the group's three entries.
    const UINT group[] = {ID_TB_OPEN, ID_TB_SAVE, 0};
    page.DefineBtnGroup("Files", 3, group);
    // The title is a char array and not a literal because the map entry takes a pointer to
    // non-const characters. An empty entry ends the map.
    char fileTitle[] = "&File";
    const SECBtnMapEntry map[] = {{RUNTIME_CLASS(SECTBMenuBtn), 1, 0, 30500, 0, fileTitle, 1}, {}};
    manager->SetButtonMap(map);
    page.DefineMenuGroup("Menu");
    SECToolBarSheet sheet("Customize", frame);
    sheet.AddPage(&page);
    ASSERT_TRUE(sheet.Create(frame));
    EXPECT_EQ(page.GetCaption(), CString("Buttons"));
    EXPECT_EQ(Items(page, SECToolBarCmdPage::IDC_CATEGORIES), (std::vector<std::string>{"Files", "Menu"}));
    EXPECT_EQ(Items(page, SECToolBarCmdPage::IDC_BUTTONS), (std::vector<std::string>{"Open", "Save", "Separator"}));
    EXPECT_EQ(Items(page, SECToolBarCmdPage::IDC_TARGET), (std::vector<std::string>{"File", "Edit"}));
    EXPECT_EQ(Items(page, SECToolBarCmdPage::IDC_TARGET_BUTTONS),
              (std::vector<std::string>{"Open", "Separator", "Save"}));

    Pick(page, SECToolBarCmdPage::IDC_BUTTONS, 1);
    CString description;
    page.GetDlgItemText(SECToolBarCmdPage::IDC_DESCRIPTION, description);
    // The description is the part of the resource string before the newline, while the lists show
    // the part after it.
    EXPECT_EQ(description, CString("Saves the file"));

    // Onto Edit: Save goes last, a separator before the selected button.
    Pick(page, SECToolBarCmdPage::IDC_TARGET, 1);
    vogtesting::gui::Click(*page.GetDlgItem(SECToolBarCmdPage::IDC_ADD));
    EXPECT_EQ(Bar(kEditBar).GetButtons(), (std::vector<UINT>{ID_TB_CUT, ID_TB_PASTE, ID_TB_SAVE}));
    // With a button of the bar selected, Add inserts before it. Entry 1 of {Cut, Paste, Save} is
    // Paste, so the separator lands between Cut and Paste. Removing entry 0 afterwards takes Cut
    // away.
    Pick(page, SECToolBarCmdPage::IDC_TARGET_BUTTONS, 1);
    Pick(page, SECToolBarCmdPage::IDC_BUTTONS, 2);
    vogtesting::gui::Click(*page.GetDlgItem(SECToolBarCmdPage::IDC_ADD));
    EXPECT_EQ(Bar(kEditBar).GetButtons(), (std::vector<UINT>{ID_TB_CUT, 0, ID_TB_PASTE, ID_TB_SAVE}));
    Pick(page, SECToolBarCmdPage::IDC_TARGET_BUTTONS, 0);
    vogtesting::gui::Click(*page.GetDlgItem(SECToolBarCmdPage::IDC_REMOVE));
    EXPECT_EQ(Bar(kEditBar).GetButtons(), (std::vector<UINT>{0, ID_TB_PASTE, ID_TB_SAVE}));
    EXPECT_EQ(Bar(kEditBar).GetToolsWidget()->actions().size(), 3);

    // A button dragged from the list and dropped on a button of the bar
    // goes before it; dropped past the buttons, last.
    Pick(page, SECToolBarCmdPage::IDC_BUTTONS, 0);
    ASSERT_EQ(page.DraggableButton(), ID_TB_OPEN);
    QToolBar* tools = Bar(kEditBar).GetToolsWidget();
    const std::unique_ptr<QMimeData> dragged(SECCustomToolBar::ButtonDragData(page.DraggableButton()));
    // Sends the two events of a drop straight to the bar's widget, with no mouse and no drag loop.
    // The bar has to accept the enter event as well as the drop. Both drops use the same data,
    // which dragged owns.
    auto drop = [&](QPoint at) {
        QDragEnterEvent enter(at, Qt::CopyAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(tools, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent dropped(QPointF(at), Qt::CopyAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(tools, &dropped);
        EXPECT_TRUE(dropped.isAccepted());
    };
    // The bar is {separator, Paste, Save} here, so button 1 is Paste and Open goes in front of it.
    // The next drop lands at the right edge, beyond the last button, and appends a second Open:
    // the same command may be on a bar twice.
    drop(Button(Bar(kEditBar), 1)->geometry().center());
    EXPECT_EQ(Bar(kEditBar).GetButtons(), (std::vector<UINT>{0, ID_TB_OPEN, ID_TB_PASTE, ID_TB_SAVE}));
    drop(QPoint(tools->width() - 1, tools->height() / 2));
    EXPECT_EQ(Bar(kEditBar).GetButtons(), (std::vector<UINT>{0, ID_TB_OPEN, ID_TB_PASTE, ID_TB_SAVE, ID_TB_OPEN}));
    // Tells the page that a drop has happened, so that its list of the bar's buttons catches up
    // with the five entries.
    page.ButtonDropped();
    EXPECT_EQ(Items(page, SECToolBarCmdPage::IDC_TARGET_BUTTONS).size(), 5u);

    // While the page shows, the bars' own buttons are dragged: within their
    // bar they move, onto another bar they go there, and dropped nowhere
    // they are gone, each once the drag has ended.
    EXPECT_TRUE(manager->IsCustomizing());
    SECCustomToolBar& edit = Bar(kEditBar);
    SECCustomToolBar& file = Bar(kFileBar);
    // Plays a whole drag of a bar's own button: the drop on the target, if there is one, and then
    // the end of the drag at the source. EndButtonDrag is told whether the action was a copy, in
    // which case the source removes nothing. The events are processed before the lists are
    // checked, since the removal may wait for them.
    auto dragOwn = [&](SECCustomToolBar& from, int index, SECCustomToolBar* onto, QPoint at, Qt::DropAction done) {
        const std::unique_ptr<QMimeData> data(
            SECCustomToolBar::ButtonDragData(from.GetItemID(index), static_cast<UINT>(from.GetDlgCtrlID()), index));
        if (onto) {
            EXPECT_TRUE(onto->DropButton(*data, at));
        }
        from.EndButtonDrag(index, from.GetItemID(index), done == Qt::CopyAction);
        QCoreApplication::processEvents();
    };
    // Within one bar the drop itself does the move: the Open at index 4 goes before the one at
    // index 1. The copy action then keeps the source from removing an entry on top of that.
    dragOwn(edit, 4, &edit, Button(edit, 1)->geometry().center(), Qt::CopyAction);
    EXPECT_EQ(edit.GetButtons(), (std::vector<UINT>{0, ID_TB_OPEN, ID_TB_OPEN, ID_TB_PASTE, ID_TB_SAVE}));
    // Between bars the target only inserts, and the move action makes the source drop its own
    // entry. Save leaves the end of Edit and goes before File's first button, although File
    // already has a Save.
    dragOwn(edit, 4, &file, Button(file, 0)->geometry().center(), Qt::MoveAction);
    EXPECT_EQ(edit.GetButtons(), (std::vector<UINT>{0, ID_TB_OPEN, ID_TB_OPEN, ID_TB_PASTE}));
    EXPECT_EQ(file.GetButtons(), (std::vector<UINT>{ID_TB_SAVE, ID_TB_OPEN, 0, ID_TB_SAVE}));
    // With no target nothing is inserted, but the source still removes its entry, here the
    // separator at the front.
    dragOwn(edit, 0, nullptr, QPoint(), Qt::IgnoreAction);
    EXPECT_EQ(edit.GetButtons(), (std::vector<UINT>{ID_TB_OPEN, ID_TB_OPEN, ID_TB_PASTE}));

    // The menu group is shown but goes on no tool bar, by button or drag.
    Pick(page, SECToolBarCmdPage::IDC_CATEGORIES, 1);
    // The menu's title is "&File"; the list shows it without the ampersand.
    EXPECT_EQ(Items(page, SECToolBarCmdPage::IDC_BUTTONS), (std::vector<std::string>{"File"}));
    Pick(page, SECToolBarCmdPage::IDC_BUTTONS, 0);
    EXPECT_FALSE(page.GetDlgItem(SECToolBarCmdPage::IDC_ADD)->IsWindowEnabled());
    EXPECT_EQ(page.DraggableButton(), SECToolBarCmdPage::kNoButton);
    // The map and its title are locals of this test, so the manager is told to let go of them
    // before they go out of scope.
    manager->SetButtonMap(nullptr);
    sheet.DestroyWindow();
}
