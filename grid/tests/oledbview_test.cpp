// The grid view and the grid window over provider tables on the test host:
// the title's row count and decorations, the title dialog, the title in
// workspaces, painting before the initial update, printing to PDF, drops
// through both, and the window class with its self-deleting windows.
#include "grid_views.h"
#include "user_language.h"

#include <QAbstractScrollArea>
#include <QMimeData>
#include <gridkit/view/gxinit.h>
#include <gtest/gtest.h>
#include <matrel/displaydlgs.h>
#include <matrel/resource.h>
#include <mfc/oledata.h>
#include <mfc/printing.h>
#include <regex>
#include <sstream>
#include <testhost/demo.h>
#include <toolkit/persistent_tree.h>
#include <vogtesting/temp_roots.h>
#include <win32/codepage.h>

namespace {

using matrel_test::CTableView;
using matrel_test::CTableWnd;
using vogtesting::gui::ProcessUntil;
using vogtesting::gui::ScriptedPrompts;

class ViewTitle : public matrel_test::GridViews {
protected:
    // The Set Title dialog answered with a title and the check box; the
    // title it offered comes back.
    CString SetTitle(CTableView& view, const char* typed, BOOL displayRows, int answer = IDOK)
    {
        CString offered;
        ScriptedPrompts prompts;
        prompts.AnswerDialog(IDD_SET_TITLE, [&](CDialog& dialog) {
            dialog.GetDlgItemText(IDC_SETTITLE_TITLE, offered);
            dialog.SetDlgItemText(IDC_SETTITLE_TITLE, typed);
            dialog.CheckDlgButton(IDC_SETTITLE_DISPLAYROWS, displayRows ? BST_CHECKED : BST_UNCHECKED);
            return answer;
        });
        EXPECT_TRUE(view.OnCmdMsg(ID_GRID_SETTITLE, CN_COMMAND, nullptr, nullptr));
        return offered;
    }
    static std::string Title(CTableView& view) { return view.GetDocument()->GetTitle().GetString(); }
    static std::string Counted(CTableView& view, const std::string& rest)
    {
        return "(" + std::to_string(view.GetVisibleRowCount()) + ")" + (rest.empty() ? "" : " " + rest);
    }
};

TEST_F(ViewTitle, TheRowCountFollowsRowsTheHostInserts)
{
    CTableView* view = OpenView("VogFirmRep", "Firms");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(SetTitle(*view, "Firms", TRUE), "Firms");
    const ROWCOL before = view->GetVisibleRowCount();
    EXPECT_EQ(Title(*view), Counted(*view, "Firms"));

    std::istringstream row("VogFirmRep firmId=NEW1 statics.firmName=\"New Firm\" statics.firmType=0 "
                           "statics.firmClass=0 statics.clearingCode=NF1 dynamics.firmStatus=active "
                           "dynamics.closeOutStatus=none\n");
    testhost::LoadExchangeText(protocol_, row, "new firm");
    ASSERT_TRUE(ProcessUntil([&] { return view->GetVisibleRowCount() == before + 1; }));
    view->SendMessage(WM_TIMER, 100);
    EXPECT_EQ(Title(*view), Counted(*view, "Firms"));
    EXPECT_EQ(Title(*view), "(" + std::to_string(before + 1) + ") Firms");
}

// The count before the title is no part of the view's link name, and an
// update of the view with another count does not register its link again.
TEST_F(ViewTitle, TheCountIsNoPartOfTheLinkName)
{
    CTableView* view = OpenView("VogFirmRep", "Firms");
    ASSERT_NE(view, nullptr);
    const int links = CContextLink::GetLinkCount();
    EXPECT_EQ(SetTitle(*view, "Firms", TRUE), "Firms");
    ASSERT_EQ(Title(*view), Counted(*view, "Firms"));
    EXPECT_EQ(view->GetMyName(), "Firms");
    view->GetDocument()->UpdateAllViews(nullptr);
    EXPECT_EQ(CContextLink::GetLinkCount(), links);
    EXPECT_EQ(view->GetName(), "Firms");
}

// A view renamed by the user keeps its one link, under its new name.
TEST_F(ViewTitle, ARenamedViewKeepsOneLink)
{
    CTableView* view = OpenView("VogFirmRep", "Firms");
    ASSERT_NE(view, nullptr);
    const int links = CContextLink::GetLinkCount();
    SetTitle(*view, "Members", FALSE);
    view->GetDocument()->UpdateAllViews(nullptr);
    EXPECT_EQ(CContextLink::GetLinkCount(), links);
    EXPECT_EQ(view->GetName(), "Members");
}

// What the title dialog offers and what it leaves, by the title before it
// and the answers given; the count is shown before each case unless the
// case says otherwise.
TEST_F(ViewTitle, TheTitleDialogOffersAndSetsTheTitle)
{
    CTableView* view = OpenView("VogFirmRep", "Firms");
    ASSERT_NE(view, nullptr);
    const std::string n = std::to_string(view->GetVisibleRowCount());
    struct Case {
        const char* title;
        BOOL shown;
        const char* typed;
        BOOL display;
        int answer;
        std::string offered, after;
    } cases[] = {
        {"Firms", FALSE, "Members", TRUE, IDOK, "Firms", "(" + n + ") Members"},
        {"(3) Firms", TRUE, "Firms of the day", TRUE, IDOK, "Firms", "(" + n + ") Firms of the day"},
        // Turning the count off takes it away at once.
        {"(3) Firms", TRUE, "Firms", FALSE, IDOK, "Firms", "Firms"},
        {"Firms", TRUE, "Other", FALSE, IDCANCEL, "Firms", "Firms"},
        // A title the grid never counted keeps its text: its first word is
        // no count.
        {"Firm list", TRUE, "Firm list", TRUE, IDOK, "Firm list", "(" + n + ") Firm list"},
    };
    for (const Case& c : cases) {
        view->GetDocument()->SetTitle(c.title);
        view->ShowRowCount(c.shown);
        EXPECT_EQ(SetTitle(*view, c.typed, c.display, c.answer), c.offered) << c.title;
        EXPECT_EQ(Title(*view), c.after) << c.title;
        EXPECT_EQ(view->ShowsRowCount(), c.answer == IDOK ? c.display : c.shown) << c.title;
    }
}

// The timer's count replaces only a count the grid put there.
TEST_F(ViewTitle, TheTimerReplacesOnlyTheCount)
{
    CTableView* view = OpenView("VogFirmRep", "Firms");
    ASSERT_NE(view, nullptr);
    view->ShowRowCount(TRUE);
    for (const char* title : {"Firms", "(12) Firms", "(12)", "Firms (12) list", "(x) Firms"}) {
        view->GetDocument()->SetTitle(title);
        view->SendMessage(WM_TIMER, 100);
        const std::string rest = std::string(title) == "(12) Firms" ? "Firms"
            : std::string(title) == "(12)"                          ? ""
                                                                    : title;
        EXPECT_EQ(Title(*view), Counted(*view, rest)) << title;
    }
}

// A link source of another window, by its name.
class Source : public CContextLink {
public:
    explicit Source(const char* name) { InitializeLinking(name); }
    void ChangeLinkText() override {}
    void OnLinkNotify(CClipBoardOb&) override {}
    void NotifyTargets() override {}
    void GetLinkKeyNames(CStringArray&) override {}
    void GetLinkColNames(CStringArray&) override {}
};

TEST_F(ViewTitle, TheDecorationsTellLinksFilterAndAlert)
{
    CTableView* view = OpenView("VogFirmRep", "Firms");
    ASSERT_NE(view, nullptr);
    struct Case {
        const char* title;
        BOOL filtered, alert, linked;
        const char* after;
    } cases[] = {
        {"Firms", FALSE, FALSE, FALSE, "Firms"},
        {"Firms: old", TRUE, FALSE, FALSE, "Firms: (Filtered)"},
        {"Firms", FALSE, TRUE, FALSE, "Firms: (Alert)"},
        {"Firms", TRUE, TRUE, TRUE, "Firms:  (Link To: Accounts, Boards): (Filtered): (Alert)"},
    };
    std::unique_ptr<Source> accounts, boards;
    for (const Case& c : cases) {
        if (c.linked && !accounts) {
            accounts = std::make_unique<Source>("Accounts");
            boards = std::make_unique<Source>("Boards");
            accounts->AddLinkTarget(view->GetName());
            boards->AddLinkTarget(view->GetName());
        }
        view->filtered = c.filtered;
        view->alert = c.alert;
        view->GetDocument()->SetTitle(c.title);
        view->ChangeLinkText();
        EXPECT_EQ(Title(*view), c.after);
    }
}

TEST_F(ViewTitle, TheDecorationsInHungarian)
{
    // Texts are in the active code page, as the resources hold them.
    const std::string firms = win32::WideToMultiByte(u"Cégek");
    CTableView* view = OpenView("VogFirmRep", firms.c_str());
    ASSERT_NE(view, nullptr);
    matrel_test::UseLanguage(LANG_HUNGARIAN_HU);
    Source accounts(win32::WideToMultiByte(u"Számlák").c_str());
    accounts.AddLinkTarget(view->GetName());
    view->ChangeLinkText();
    EXPECT_EQ(Title(*view), win32::WideToMultiByte(u"Cégek:  (Kapcsolódás célja: Számlák)"));
    matrel_test::UseLanguage(LANG_ENGLISH_US);
}

TEST_F(ViewTitle, WorkspacesKeepTheTitleAndTheCountSetting)
{
    CTableView* view = OpenView("VogFirmRep", "Firms");
    ASSERT_NE(view, nullptr);
    SECPTNFactory factory;
    struct Case {
        const char* title;
        BOOL display;
    } cases[] = {{"(4) Firms:  (Link To: Accounts): (Filtered)", TRUE}, {"Firms", FALSE}};
    for (const Case& c : cases) {
        SECPersistentTreeNode* node = factory.CreateNode("Grid");
        view->GetDocument()->SetTitle(c.title);
        view->ShowRowCount(c.display);
        EXPECT_TRUE(view->SaveWorkspaceInfo(node, factory));
        EXPECT_EQ(node->GetStringValue("WindowTitle", "none"), c.title);
        int status = 0;
        node->ReadIntValue("DisplayRows", status);
        EXPECT_EQ(status == 0, c.display == TRUE) << "DisplayRows is written only while the count shows";

        CTableView* other = OpenView("VogFirmRep", "Other");
        ASSERT_NE(other, nullptr);
        EXPECT_TRUE(other->LoadWorkspaceInfo(node));
        EXPECT_EQ(Title(*other), c.title);
        EXPECT_EQ(other->ShowsRowCount(), c.display);
    }
    // Missing values: the grid's name and no count.
    SECPersistentTreeNode* empty = factory.CreateNode("Empty");
    view->GetDocument()->SetTitle("Firms: (Filtered)");
    view->ShowRowCount(TRUE);
    EXPECT_TRUE(view->LoadWorkspaceInfo(empty));
    EXPECT_EQ(Title(*view), "Firms");
    EXPECT_FALSE(view->ShowsRowCount());
}

TEST(ViewPainting, PaintingBeforeTheInitialUpdateIsReportedOnceAndPaintsNothing)
{
    GXInit();
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "parent", WS_OVERLAPPED, 0, 0, 300, 200, nullptr, nullptr));
    auto* view = static_cast<CTableView*>(RUNTIME_CLASS(CTableView)->CreateObject());
    ASSERT_TRUE(
        view->Create(nullptr, "grid", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &parent, AFX_IDW_PANE_FIRST));
    testing::internal::CaptureStderr();
    EXPECT_EQ(view->SendMessage(WM_PAINT), 0);
    EXPECT_EQ(view->SendMessage(WM_PAINT), 0);
    const std::string reported = testing::internal::GetCapturedStderr();
    const std::regex failed("failed");
    EXPECT_EQ(std::distance(std::sregex_iterator(reported.begin(), reported.end(), failed), std::sregex_iterator()), 1)
        << reported;
    EXPECT_TRUE(IsWindow(view->m_hWnd));
    parent.DestroyWindow();
}

class ViewPrinting : public matrel_test::GridViews {};

TEST_F(ViewPrinting, AGridViewPrintsToPdfThroughItsPreparation)
{
    CTableView* view = OpenView("VogFirmRep", "Firms");
    ASSERT_NE(view, nullptr);
    const std::string pdf = roots_->File("firms.pdf");
    CPdfPrinter printer("Grid PDF", pdf.c_str());
    AfxSetPrinterService(&printer);
    AfxGetApp()->UpdatePrinterSelection(TRUE);
    view->SelectRange(CGXRange().SetRows(1, 2));
    WORD maxPage = 0;
    DWORD flags = 0;
    HINSTANCE instance = nullptr;
    {
        ScriptedPrompts prompts;
        prompts.AnswerDialog(PRINTDLGORD, [&](CDialog& dialog) {
            auto& print = static_cast<CPrintDialog&>(dialog);
            maxPage = print.m_pd.nMaxPage;
            flags = print.m_pd.Flags;
            instance = print.m_pd.hInstance;
            return IDOK;
        });
        EXPECT_TRUE(view->OnCmdMsg(ID_FILE_PRINT, CN_COMMAND, nullptr, nullptr));
    }
    AfxSetPrinterService(nullptr);
    AfxGetApp()->UpdatePrinterSelection(TRUE);
    EXPECT_EQ(maxPage, 65535);
    EXPECT_EQ(flags & PD_NOSELECTION, 0u);
    EXPECT_EQ(instance, AfxGetInstanceHandle());
    EXPECT_GE(vogtesting::gui::PdfPageCount(pdf), 1);
    // The view shares the print device of its grid's parameter.
    ASSERT_NE(view->GetParam(), nullptr);
    EXPECT_NE(view->GetParam()->GetPrintDevice(), nullptr);
    EXPECT_EQ(view->GetPrintDevice(), view->GetParam()->GetPrintDevice());
}

// Each drop-target step of the view and of the window reaches the grid
// core's with the data object wrapped, and the grid core's answer comes
// back.
TEST_F(ViewPrinting, DropsReachTheGridCoreThroughViewAndWindow)
{
    CTableView* view = OpenView("VogFirmRep", "Firms");
    CTableWnd* wnd = OpenWindow("VogFirmRep");
    ASSERT_NE(view, nullptr);
    ASSERT_NE(wnd, nullptr);
    COleDataObject data;
    const CPoint at(40, 40);
    auto steps = [&](auto& target, matrel_test::GridRecord& record) {
        record.calls.clear();
        EXPECT_EQ(target.OnDragEnter(&data, 0, at), DROPEFFECT_COPY);
        EXPECT_EQ(record.dropped, &data);
        EXPECT_EQ(target.OnDragOver(&data, 0, at), DROPEFFECT_MOVE);
        EXPECT_EQ(target.OnDragScroll(0, at), DROPEFFECT_SCROLL);
        target.OnDragLeave();
        EXPECT_EQ(target.OnDropEx(&data, DROPEFFECT_COPY, DROPEFFECT_COPY | DROPEFFECT_MOVE, at), DROPEFFECT_LINK);
        record.dropped = nullptr;
        target.OnDrop(&data, DROPEFFECT_COPY, at);
        EXPECT_EQ(record.dropped, &data);
        EXPECT_EQ(record.calls,
                  (std::vector<std::string>{"OnGridDragEnter", "OnGridDragOver", "OnGridDragScroll", "OnGridDragLeave",
                                            "OnGridDropEx", "OnGridDropData"}));
    };
    steps(*view, view->record);
    steps(*wnd, wnd->record);
}

// A dialog with a window of the class, made by its name.
constexpr UINT IDD_WITH_GRID = 21510;
constexpr int IDC_CLASS_GRID = 21511;

TEST(GridWindowClass, WindowsMadeByTheClassNameGoWithTheirHandle)
{
    GXInit();
    EXPECT_STREQ(COLEDBWnd::RegisterClassA(), "COLEDBWnd");
    // Again: the class is found and only its name comes back.
    EXPECT_STREQ(COLEDBWnd::RegisterClassA(), "COLEDBWnd");
    AfxRegisterDialogTemplate(
        {IDD_WITH_GRID,
         "Grid",
         WS_POPUP | WS_CAPTION,
         {{IDC_CLASS_GRID, "COLEDBWnd", "", WS_CHILD | WS_VISIBLE}, {IDOK, "Button", "OK", WS_CHILD | WS_VISIBLE}}});
    const size_t before = GXGetSelfCreatedWindowCount();
    bool made = false, deletes = false;
    {
        ScriptedPrompts prompts;
        prompts.AnswerDialog(IDD_WITH_GRID, [&](CDialog& dialog) {
            CWnd* item = dialog.GetDlgItem(IDC_CLASS_GRID);
            auto* wnd = item ? dynamic_cast<COLEDBWnd*>(CWnd::FromHandlePermanent(item->m_hWnd)) : nullptr;
            made = wnd != nullptr;
            deletes = wnd && GXIsSelfCreatedWindow(wnd);
            return IDOK;
        });
        CDialog dialog(IDD_WITH_GRID);
        EXPECT_EQ(dialog.DoModal(), IDOK);
    }
    EXPECT_TRUE(made);
    EXPECT_TRUE(deletes);
    EXPECT_EQ(GXGetSelfCreatedWindowCount(), before);

    // One made with Create stays its owner's after its handle goes.
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "parent", WS_OVERLAPPED, 0, 0, 300, 200, nullptr, nullptr));
    auto wnd = std::make_unique<COLEDBWnd>();
    ASSERT_TRUE(wnd->Create(WS_VISIBLE, CRect(0, 0, 200, 100), &parent, 7));
    wnd->Initialize();
    EXPECT_FALSE(GXIsSelfCreatedWindow(wnd.get()));
    EXPECT_EQ(COLEDBWnd::GetParentTabViewID(wnd.get()), 7u - AFX_IDW_PANE_FIRST);
    // Without scroll-bar styles or a sharing parent the grid shows none.
    EXPECT_EQ(wnd->GetScrollBarMode(SB_VERT), GX_SB_NONE);
    EXPECT_EQ(wnd->GetScrollBarMode(SB_HORZ), GX_SB_NONE);
    wnd->DestroyWindow();
    EXPECT_EQ(wnd->m_hWnd, nullptr);
    parent.DestroyWindow();
}

} // namespace
