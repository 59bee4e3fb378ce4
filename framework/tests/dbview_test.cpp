// The table view over the real provider and the test host: it opens its
// document's table (or procedure) at its first update, follows the host,
// keeps the table's default layout per user and for the machine, keeps a
// procedure's parameters in workspaces, the frame's placement only where
// a screen still shows it, the template's cell menu and the print
// commands' printer guard.
#include "mxe_fixture.h"

#include <matrel/choosers.h>
#include <matrel/flashrow.h>
#include <matrel/resource.h>
#include <mxe/dbview.h>

#include <mfc/frame.h>
#include <mfc/printing.h>
#include <mfc/resource.h>
#include <mfc/services.h>
#include <testhost/demo.h>
#include <toolkit/persistent_tree.h>
#include <win32/registry.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace mxe::test {
namespace {

// Opens table and procedure views on a running test host and checks their rows, stored layouts,
// parameters, frame placement, cell menu and printing. SetUp loads the orders and registers the
// templates, a test may still change those, and LogIn then starts the session; Open and ViewOf
// lead from a table name to its view. Host changes arrive through the message loop, so tests pump
// until they show. Layouts pass through the registry or a persistent tree node, with the number of
// frozen columns as the visible mark. Several settings are statics that a test must reset.
constexpr UINT IDR_ORDERS = 130;
constexpr UINT IDR_FIRMS = 131;

// Orders of the demo exchange's users, as the host would hold them.
constexpr const char* kOrders = "VogOrderRep orderId.orderNo=O1 orderId.speedIndex=7\n"
                                "VogOrderRep orderId.orderNo=O2 orderId.speedIndex=8\n"
                                "VogOrderRep orderId.orderNo=O3 orderId.speedIndex=9\n";

// The grid core's flashing rows, which only the grid's own classes see.
struct FlashPeek : CDBView {
    // Naming the member through the derived class satisfies the access check, while the pointer
    // has the type of the class that declares the member. It can therefore be applied to a plain
    // CDBView, with no FlashPeek object ever made.
    static constexpr auto rows = &FlashPeek::m_FlashRows;
};

class TableViews : public MxeFixture {
protected:
    void SetUp() override
    {
        MxeFixture::SetUp();
        std::istringstream orders(kOrders);
        testhost::LoadExchangeText(protocol_, orders, "orders");
        // The firms' template has a menu of its own; the orders' is the
        // framework's resource, as its own templates are.
        std::vector<AFX_MENUITEM> items = {{ID_EDIT_COPY, "&Copy", 0, {}}};
        AfxRegisterMenu(IDR_FIRMS, {{0, "&Firm", 0, items}});
        app_->templates = {{IDR_ORDERS, "VogOrderRep", FALSE}, {IDR_FIRMS, "VogFirmRep", FALSE}};
    }
    // Kept out of SetUp so that a test can replace app_->templates before the log-in, as two of
    // them do.
    void LogIn() { StartLoggedIn(); }

    // Returns the document's first view, or null if there is no document or that view is not a
    // CDBView, so callers need just one null check.
    static CDBView* ViewOf(CDocument* doc)
    {
        if (doc == nullptr)
            return nullptr;
        // GetNextView takes the position by reference and advances it, so it needs a variable of
        // its own.
        POSITION pos = doc->GetFirstViewPosition();
        return dynamic_cast<CDBView*>(doc->GetNextView(pos));
    }
    CDBView* Open(const char* table) { return ViewOf(GetMainFrame()->OpenTableDocument(table)); }
};

TEST_F(TableViews, ATableOfTheDefaultTemplateShowsTheHostsRowsAndFlashesAnUpdatedOne)
{
    // With no template left for the table, the view must come from the nameless default one.
    app_->templates.clear();
    LogIn();
    CDBView* view = Open("VogOrderRep");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetRuntimeClass(), RUNTIME_CLASS(CDBView));
    auto* tmpl = dynamic_cast<CMXEDocTemplate*>(view->GetDocument()->GetDocTemplate());
    ASSERT_NE(tmpl, nullptr);
    EXPECT_TRUE(tmpl->m_strName.IsEmpty()) << "the nameless default template";
    // The rows come in after the view has opened, so the count is awaited rather than read at
    // once.
    ASSERT_TRUE(PumpUntil([&] { return view->GetRowCount() == 3; })) << view->GetRowCount();
    EXPECT_TRUE(view->IsRowsetOpen());
    // A reference to the view's own list, so the wait below sees it change without fetching it
    // again.
    const CFlashRowList& flashing = view->*FlashPeek::rows;

    // The host changes an order: the view follows, and the row flashes.
    std::istringstream change(
        "VogOrderRep orderId.orderNo=O2 orderId.speedIndex=8 dynamics.orderStatus=open dynamics.balance=500\n");
    testhost::LoadExchangeText(protocol_, change, "change");
    ASSERT_TRUE(PumpUntil([&] { return !flashing.IsEmpty(); }));
    // Still three: the change names the existing order O2, so its row was updated and none was
    // added.
    EXPECT_EQ(view->GetRowCount(), 3u);
    EXPECT_TRUE(MessageTexts().empty());
}

// Two defaults are kept apart by registry root: closing a view writes the user's, the chooser's
// save button the machine's. Different frozen column counts tell which one was applied.
TEST_F(TableViews, ClosingStoresTheUsersDefaultWhichTheNextViewAppliesAndSaveDefaultWritesTheMachines)
{
    LogIn();
    CDBView* view = Open("VogOrderRep");
    ASSERT_NE(view, nullptr);
    ASSERT_GT(view->GetColCount(), 3u);
    EXPECT_EQ(StoredFrozenColumns(HKEY_CURRENT_USER, "VogOrderRep"), -1);
    view->SetFrozenCols(2, 0);
    // Closing the document ends its view as well, so the pointer must not be used again until it
    // is assigned anew below.
    view->GetDocument()->OnCloseDocument();
    EXPECT_EQ(StoredFrozenColumns(HKEY_CURRENT_USER, "VogOrderRep"), 2);
    EXPECT_EQ(StoredFrozenColumns(HKEY_LOCAL_MACHINE, "VogOrderRep"), -1);

    view = Open("VogOrderRep");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetFrozenCols(), 2u) << "the user's default, applied as the view opened";

    // The column chooser's "&Save Default" and "Restore De&fault" (offered
    // to support staff): the machine's default, for every user.
    COLEMatrel::m_bSuperMode = TRUE;
    // The clicks run while the chooser is open. Restoring with no machine default leaves the 2
    // columns; 1 is then saved for the machine while the user's stays 2; after a change to 3,
    // restoring brings back 1.
    prompts_->AnswerDialog(IDD_COLUMN_CHOOSER, [&](CDialog& chooser) {
        vogtesting::gui::Click(*vogtesting::gui::Control(chooser, IDC_CHOOSER_RESTOREDEFAULT));
        EXPECT_EQ(view->GetFrozenCols(), 2u) << "no machine default yet";
        view->SetFrozenCols(1, 0);
        vogtesting::gui::Click(*vogtesting::gui::Control(chooser, IDC_CHOOSER_SAVEDEFAULT));
        EXPECT_EQ(StoredFrozenColumns(HKEY_LOCAL_MACHINE, "VogOrderRep"), 1);
        EXPECT_EQ(StoredFrozenColumns(HKEY_CURRENT_USER, "VogOrderRep"), 2);
        view->SetFrozenCols(3, 0);
        vogtesting::gui::Click(*vogtesting::gui::Control(chooser, IDC_CHOOSER_RESTOREDEFAULT));
        EXPECT_EQ(view->GetFrozenCols(), 1u);
        return IDCANCEL;
    });
    view->SendMessage(WM_COMMAND, ID_GRID_COLUMNS, 0);
    // The flag is static and would otherwise carry over into later tests.
    COLEMatrel::m_bSuperMode = FALSE;
    // The chooser was left with IDCANCEL, yet the restored layout stays: its buttons act at once
    // and are not undone by cancelling.
    EXPECT_EQ(view->GetFrozenCols(), 1u);
    COLEMatrel& grid = *view;
    EXPECT_TRUE(grid.RestoreDefaultLayout());
}

// Follows the field and value pairs from opening, through the saved node, back into the static
// arrays from which the next view takes its parameters.
TEST_F(TableViews, AProcedureViewKeepsItsParametersInTheWorkspaceAndATableViewNone)
{
    LogIn();
    CMXEMainFrame& frame = *GetMainFrame();
    CStringArray fields, values;
    for (const char* field : {"secBoardId.secCode", "secBoardId.boardId", "side"})
        fields.Add(field);
    for (const char* value : {"ACME", "MAIN", "buy"})
        values.Add(value);
    CDBView* procedure = ViewOf(frame.OpenProcedureDocument("VogOrderbookByOrderRep", fields, values));
    ASSERT_NE(procedure, nullptr);
    EXPECT_TRUE(procedure->IsRowsetOpen());
    // The view that opened has emptied the static arrays. Pairs left there would be waiting for
    // the table view opened next.
    EXPECT_EQ(CDBView::m_initProcParmsFields.GetSize(), 0);
    EXPECT_EQ(CDBView::m_initProcParmsValues.GetSize(), 0);
    CDBView* table = Open("VogFirmRep");
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->IsRowsetOpen()) << "the arrays served the procedure alone";
    // The streamed text is evaluated only if the check fails, so front() is not called on an empty
    // vector.
    EXPECT_TRUE(MessageTexts().empty()) << MessageTexts().front();

    SECPTNFactory factory;
    SECPersistentTreeNode* saved = factory.CreateNode("GridData");
    CSaveLoad& procedureSaver = *procedure;
    ASSERT_TRUE(procedureSaver.SaveWorkspaceInfo(saved, factory));
    SECPersistentTreeNode* parms = saved->FindChildNode("ProcedureParameters");
    ASSERT_NE(parms, nullptr);
    EXPECT_EQ(parms->GetIntValue("Count", 0), 3);
    // The pairs are stored under numbered names, Field0 with Value0 up to Field2 with Value2, and
    // must keep the order in which they were passed.
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(parms->GetStringValue(CString("Field") + std::to_string(i).c_str(), ""), fields[i]);
        EXPECT_STREQ(parms->GetStringValue(CString("Value") + std::to_string(i).c_str(), ""), values[i]);
    }
    SECPersistentTreeNode* tableNode = factory.CreateNode("GridData");
    CSaveLoad& tableSaver = *table;
    ASSERT_TRUE(tableSaver.SaveWorkspaceInfo(tableNode, factory));
    EXPECT_EQ(tableNode->FindChildNode("ProcedureParameters"), nullptr);

    // The workspace manager hands the pairs on to the next view.
    ASSERT_TRUE(CDBView::LoadProcParms(saved));
    ASSERT_EQ(CDBView::m_initProcParmsFields.GetSize(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(CDBView::m_initProcParmsFields[i], fields[i]);
        EXPECT_STREQ(CDBView::m_initProcParmsValues[i], values[i]);
    }
    // A node without parameters is a success and not an error, and it also clears the three pairs
    // loaded just before.
    EXPECT_TRUE(CDBView::LoadProcParms(tableNode)) << "a table follows";
    EXPECT_EQ(CDBView::m_initProcParmsFields.GetSize(), 0);
    // Damaged: the pairs read before the damage stay.
    parms->SetIntValue("Value1", 5);
    // Value1 is now a number where a string is expected: pair 0 is read, pair 1 fails, and one
    // field remains.
    EXPECT_FALSE(CDBView::LoadProcParms(saved));
    EXPECT_EQ(CDBView::m_initProcParmsFields.GetSize(), 1);
    // Here the count itself is unreadable, so the load fails before the first pair, and the field
    // left by the previous attempt is gone too.
    parms->SetStringValue("Count", "three");
    EXPECT_FALSE(CDBView::LoadProcParms(saved));
    EXPECT_EQ(CDBView::m_initProcParmsFields.GetSize(), 0);
    // The arrays are static; emptied here so that nothing is handed to a view opened by a later
    // test.
    CDBView::m_initProcParmsFields.RemoveAll();
    CDBView::m_initProcParmsValues.RemoveAll();
}

TEST_F(TableViews, AStoredPlacementIsAppliedOnlyWhereAScreensWorkAreaHoldsItsCorner)
{
    LogIn();
    CDBView* view = Open("VogOrderRep");
    ASSERT_NE(view, nullptr);
    CFrameWnd* frame = view->GetParentFrame();
    ASSERT_NE(frame, nullptr);
    // Two screens side by side, the second right of the first.
    prompts_->Services().screens = {{{0, 0, 1280, 1024}, {0, 0, 1280, 984}},
                                    {{1280, 0, 2560, 1024}, {1280, 0, 2560, 1024}}};
    WINDOWPLACEMENT stored{};
    // GetWindowPlacement expects the caller to fill in the length first; the same goes for the
    // second structure below.
    stored.length = sizeof stored;
    ASSERT_TRUE(frame->GetWindowPlacement(&stored));
    const CRect before = stored.rcNormalPosition;
    view->SetFrozenCols(2, 0);

    struct Case {
        int saveWindowPos;
        POINT corner;
        DWORD entrySize;
        bool applied;
    };
    // The corner is held against the work areas: 1400 lies between 1280 and 2560 and so on the
    // second screen, 2600 is right of both, and 990 is still on the primary screen but below its
    // work area, which ends at 984.
    const Case cases[] = {
        {0, {40, 30}, sizeof(WINDOWPLACEMENT), false}, // positions not kept
        {1, {40, 30}, sizeof(WINDOWPLACEMENT), true}, // on the primary screen
        {1, {1400, 50}, sizeof(WINDOWPLACEMENT), true}, // on the second screen
        {1, {2600, 50}, sizeof(WINDOWPLACEMENT), false}, // a screen since removed
        {1, {40, 990}, sizeof(WINDOWPLACEMENT), false}, // under the primary's task bar
        {1, {40, 30}, 40, false}, // no placement record
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.saveWindowPos << " " << c.corner.x << "," << c.corner.y << " "
                                        << c.entrySize);
        ASSERT_TRUE(app_->WriteProfileInt(gszOptions, gszSaveWindowPos, c.saveWindowPos));
        SECPTNFactory factory;
        SECPersistentTreeNode* node = factory.CreateNode("DefaultGridLayout");
        CSaveLoad& saver = *view;
        EXPECT_TRUE(saver.SaveDefaultInfo(node, factory));
        EXPECT_EQ(node->FindEntry("WindowPlacement") != nullptr, c.saveWindowPos != 0);
        WINDOWPLACEMENT placement = stored;
        placement.rcNormalPosition = {c.corner.x, c.corner.y, c.corner.x + 300, c.corner.y + 200};
        // Written even where the option is off and saving left no entry, so that loading is shown
        // to ignore a placement it finds. The last case stores 40 bytes, fewer than the structure
        // has.
        node->SetRawValue("WindowPlacement", &placement, c.entrySize);
        // Frame and frozen columns are both moved away from the saved state, so what is found
        // after LoadDefaultInfo was put there by it.
        ASSERT_TRUE(frame->SetWindowPlacement(&stored));
        view->SetFrozenCols(0, 0);
        EXPECT_TRUE(saver.LoadDefaultInfo(node));
        EXPECT_EQ(view->GetFrozenCols(), 2u) << "the grid's part is loaded in every case";
        WINDOWPLACEMENT now{};
        now.length = sizeof now;
        ASSERT_TRUE(frame->GetWindowPlacement(&now));
        EXPECT_EQ(CRect(now.rcNormalPosition).TopLeft(), c.applied ? CPoint(c.corner) : before.TopLeft());
        // The next round saves its layout from the live view and expects 2 after loading, so the
        // view must hold 2 again whatever this round did.
        view->SetFrozenCols(2, 0);
    }
}

TEST_F(TableViews, OnlyATemplateWithAMenuOfItsOwnOffersACellMenu)
{
    // Replaces the templates from SetUp, which has to happen before the log-in below.
    app_->templates = {{129, "VogOrderRep", FALSE}, {IDR_FIRMS, "VogFirmRep", FALSE}};
    LogIn();
    CDBView* orders = Open("VogOrderRep");
    CDBView* firms = Open("VogFirmRep");
    ASSERT_TRUE(orders && firms);
    COLEMatrel& ordersGrid = *orders;
    COLEMatrel& firmsGrid = *firms;
    EXPECT_EQ(ordersGrid.GetCellContextMenu(), nullptr);
    CMenu* menu = firmsGrid.GetCellContextMenu();
    ASSERT_NE(menu, nullptr);
    CString text;
    // Looked up by position because the item was registered with the command id 0; the text comes
    // back with its ampersand.
    menu->GetMenuString(0, text, MF_BYPOSITION);
    EXPECT_STREQ(text, "&Firm");
}

TEST_F(TableViews, PrintCommandsWithoutAPrinterSaySoAndWithOneTheyPrint)
{
    LogIn();
    CDBView* view = Open("VogFirmRep");
    ASSERT_NE(view, nullptr);
    // Waits for the host's firms, so that the print further down has rows to put on the page.
    ASSERT_TRUE(PumpUntil([&] { return view->GetRowCount() > 0; }));
    {
        CNoPrinters none;
        AfxSetPrinterService(&none);
        for (UINT id : {ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT_SETUP})
            view->SendMessage(WM_COMMAND, id, 0);
        // The service was given a pointer to a local, so it is taken back before the block ends
        // and the local is destroyed.
        AfxSetPrinterService(nullptr);
    }
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>(3, "No Printer Installed")));

    const std::string pdf = (roots_->Path() / "firms.pdf").string();
    CPdfPrinter printer("Grid PDF", pdf.c_str());
    AfxSetPrinterService(&printer);
    // Confirms modal windows with IDOK, so that the print command runs through without a user.
    prompts_->Services().onModal = [](CWnd&) -> std::optional<int> { return IDOK; };
    view->SendMessage(WM_COMMAND, ID_FILE_PRINT, 0);
    AfxSetPrinterService(nullptr);
    // The count stays at the three messages from before: printing with a printer added none.
    EXPECT_EQ(MessageTexts().size(), 3u);
    EXPECT_GE(vogtesting::gui::PdfPageCount(pdf), 1);
}

} // namespace
} // namespace mxe::test
