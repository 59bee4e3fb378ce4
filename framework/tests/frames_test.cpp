// The documents' frames and split views over the real provider and the
// test host: a frame that cannot be maximised, Enter restoring a minimised
// frame, a split frame glued to equal columns whose bar never moves, and
// the two-pane view split in the middle without a default and restored
// from one.
#include "mxe_fixture.h"

#include <matrel/oledbview.h>
#include <mxe/childframe.h>
#include <mxe/dbdoc.h>
#include <mxe/splitview.h>

#include <QSplitter>
#include <mfc/frame.h>
#include <mfc/menu.h>
#include <mfc/winconst.h>
#include <toolkit/persistent_tree.h>
#include <win32/registry.h>
#include <win32/winuser.h>

#include <cstdlib>

namespace mxe::test {
namespace {

constexpr UINT IDR_ORDERS = 130;
constexpr UINT IDR_USERS = 131;
constexpr UINT IDR_FIRMS = 132;

// A pane of the two-pane view: its document's table, as the program's
// panes show theirs.
class CTablePane : public COLEDBView {
    DECLARE_DYNCREATE(CTablePane)
public:
    void OnInitialUpdate() override
    {
        // The initial update reaches a pane twice: CFirmsPanes sends it early, and the frame sends
        // it to its views when it opens. The second one must not attach another rowset over the
        // first.
        if (IsRowsetOpen())
            return;
        COLEDBView::OnInitialUpdate();
        auto* doc = dynamic_cast<CDBDoc*>(GetDocument());
        // Without a document of the expected class, or if the table does not open, the pointer is
        // null and the pane stays without rows.
        if (CComPtr<IRowset> rowset = doc ? GetApp()->OpenTable(doc->m_strName) : nullptr)
            AttachRowset(rowset);
    }
};
IMPLEMENT_DYNCREATE(CTablePane, COLEDBView)

// A frame of the program's that opens at a size of its own.
class CSizedFrame : public CMXEChildFrame {
    DECLARE_DYNCREATE(CSizedFrame)
public:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override
    {
        // The position and size are filled in before the base class is called, so it works with
        // these values and not with the defaults.
        cs.x = 0;
        cs.y = 0;
        cs.cx = 700;
        cs.cy = 400;
        return CMXEChildFrame::PreCreateWindow(cs);
    }
};
IMPLEMENT_DYNCREATE(CSizedFrame, CMXEChildFrame)

class CFirmsPanes : public CMXE2PaneView {
    DECLARE_DYNCREATE(CFirmsPanes)
public:
    // The panes show their rows before the view applies its default.
    void OnInitialUpdate() override
    {
        // SendMessage() returns only after the pane has handled the message, so both panes have
        // their rowsets attached when the base class runs.
        for (CWnd* pane : {m_pLeftPane, m_pRightPane})
            pane->SendMessage(WM_INITIALUPDATE);
        CMXE2PaneView::OnInitialUpdate();
    }
    CRuntimeClass* GetLeftPaneClass() override { return RUNTIME_CLASS(CTablePane); }
    CRuntimeClass* GetRightPaneClass() override { return RUNTIME_CLASS(CTablePane); }
    // These open the protected members to the tests. The two grids are dereferenced without a
    // check, so they are used only after the panes exist.
    CSplitterWnd& Splitter() { return m_wndSplitter; }
    CStatusBarCtrl& StatusBar() { return m_wndStatusBar; }
    COLEMatrel& Left() { return *LeftGrid(); }
    COLEMatrel& Right() { return *RightGrid(); }
};
IMPLEMENT_DYNCREATE(CFirmsPanes, CMXE2PaneView)

int ColumnWidth(const CSplitterWnd& splitter, int column)
{
    // The width the splitter keeps for the column. PaneWidth() below measures the window instead,
    // and the tests use both to see that the two agree with the layout.
    int current = 0, minimum = 0;
    splitter.GetColumnInfo(column, current, minimum);
    return current;
}

int PaneWidth(const CSplitterWnd& splitter, int column)
{
    CRect rect;
    splitter.GetPane(0, column)->GetWindowRect(&rect);
    return rect.Width();
}

class Frames : public MxeFixture {
protected:
    void SetUp() override
    {
        MxeFixture::SetUp();
        // One template for each kind of frame under test. Where the view is left out or null the
        // documents get CDBView, so the Users template changes only the frame.
        app_->templates = {{IDR_ORDERS, "VogOrderRep", FALSE},
                           {IDR_USERS, "VogUserRep", FALSE, nullptr, RUNTIME_CLASS(CMXESplitChildFrame)},
                           {IDR_FIRMS, "VogFirmRep", FALSE, RUNTIME_CLASS(CFirmsPanes), RUNTIME_CLASS(CSizedFrame)}};
        StartLoggedIn();
    }

    // Null for a document that did not open and also for a frame of another class, so one
    // ASSERT_NE in the test covers both.
    template <class Frame> Frame* FrameOf(CDocument* doc)
    {
        if (doc == nullptr)
            return nullptr;
        POSITION pos = doc->GetFirstViewPosition();
        CView* view = doc->GetNextView(pos);
        return view ? dynamic_cast<Frame*>(view->GetParentFrame()) : nullptr;
    }
    CFirmsPanes* OpenFirms()
    {
        CDocument* doc = GetMainFrame()->OpenTableDocument("VogFirmRep");
        // The panes are views of the same document, so the first view need not be the one wanted;
        // the loop goes through them until it meets the two-pane view.
        for (POSITION pos = doc ? doc->GetFirstViewPosition() : nullptr; pos;)
            if (auto* panes = dynamic_cast<CFirmsPanes*>(doc->GetNextView(pos)))
                return panes;
        return nullptr;
    }
};

TEST_F(Frames, AFrameThatMayNotBeMaximisedHasNoMaximiseEntryAndIgnoresTheCommand)
{
    auto* frame = FrameOf<CMXEChildFrame>(GetMainFrame()->OpenTableDocument("VogOrderRep"));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetRuntimeClass(), RUNTIME_CLASS(CMXEChildFrame));
    // GetMenuState() answers -1 for a command the menu does not hold, so this tells a removed
    // entry from one that is only greyed.
    auto offered = [&] { return frame->GetSystemMenu(FALSE)->GetMenuState(SC_MAXIMIZE, MF_BYCOMMAND) != UINT(-1); };
    ASSERT_TRUE(offered());

    frame->SetDisableMaximize(true);
    EXPECT_FALSE(offered());
    // However it is given (the low bits tell how), the command is dropped.
    frame->SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE | 2, 0);
    EXPECT_FALSE(frame->IsZoomed());

    frame->SetDisableMaximize(false);
    EXPECT_TRUE(offered());
    frame->SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_TRUE(frame->IsZoomed());
}

TEST_F(Frames, EnterRestoresAMinimisedFrameAndOtherwiseReachesTheView)
{
    auto* frame = FrameOf<CMXEChildFrame>(GetMainFrame()->OpenTableDocument("VogOrderRep"));
    ASSERT_NE(frame, nullptr);
    CView* view = frame->GetActiveView();
    ASSERT_NE(view, nullptr);
    // The key press is built by hand and addressed to the view. The walk then goes from the view
    // up to the frame, giving each a chance to take it: FALSE leaves it for the view, TRUE means
    // it was used up.
    MSG enter{};
    enter.hwnd = view->GetSafeHwnd();
    enter.message = WM_KEYDOWN;
    enter.wParam = VK_RETURN;
    EXPECT_FALSE(CWnd::WalkPreTranslateTree(frame->GetSafeHwnd(), &enter)) << "a normal frame lets the view have it";

    frame->ShowWindow(SW_MINIMIZE);
    // Without this check the last expectation could pass on a frame that had not been minimised at
    // all.
    ASSERT_TRUE(frame->IsIconic());
    EXPECT_TRUE(CWnd::WalkPreTranslateTree(frame->GetSafeHwnd(), &enter));
    EXPECT_FALSE(frame->IsIconic());
}

TEST_F(Frames, AGluedSplitFrameKeepsEqualColumnsAsItGrowsAndItsBarNeverMoves)
{
    auto* frame = FrameOf<CMXESplitChildFrame>(GetMainFrame()->OpenTableDocument("VogUserRep"));
    ASSERT_NE(frame, nullptr);
    CMXESplitWnd& splitter = frame->m_wndSplitter;
    ASSERT_EQ(splitter.GetColumnCount(), 2);
    EXPECT_EQ(frame->GetActiveView(), splitter.GetPane(0, 1));
    auto* left = dynamic_cast<CDBView*>(splitter.GetPane(0, 0));
    auto* right = dynamic_cast<CDBView*>(splitter.GetPane(0, 1));
    ASSERT_TRUE(left && right) << "both panes of the document's view class";
    // The rows are awaited with messages being handled, so the layout is measured on panes that
    // have finished filling.
    ASSERT_TRUE(PumpUntil([&] { return left->GetRowCount() > 0 && right->GetRowCount() > 0; }));

    // Unglued, the left column keeps its first width and the bar stays.
    frame->MoveWindow(0, 0, 600, 300);
    // The splitter's widget is a QSplitter that holds another one, and the inner one divides the
    // columns. Dragging needs that inner bar.
    auto* columns = qobject_cast<QSplitter*>(qobject_cast<QSplitter*>(splitter.GetWidget())->widget(0));
    ASSERT_NE(columns, nullptr);
    const int unglued = PaneWidth(splitter, 0);
    vogtesting::gui::DragSplitterBar(columns, 0, 60);
    EXPECT_EQ(PaneWidth(splitter, 0), unglued);

    frame->GlueSplitToCenter(1);
    // One pixel of difference is allowed, as an odd width cannot be halved evenly.
    EXPECT_LE(std::abs(PaneWidth(splitter, 0) - PaneWidth(splitter, 1)), 1);
    for (int width : {600, 800}) {
        frame->MoveWindow(0, 0, width, 300);
        // Equal widths alone would also hold for two columns that stayed small. The sum has to
        // come close to the frame as well: above 740 for a frame of 800, the rest being borders
        // and the bar.
        const int total = PaneWidth(splitter, 0) + PaneWidth(splitter, 1);
        EXPECT_GT(total, width - 60) << width;
        EXPECT_LE(std::abs(PaneWidth(splitter, 0) - PaneWidth(splitter, 1)), 1) << width;
        EXPECT_EQ(ColumnWidth(splitter, 0), ColumnWidth(splitter, 1)) << width;
        const int before = PaneWidth(splitter, 0);
        // Dragged to the left this time and after each resize, so gluing is shown not to free the
        // bar.
        vogtesting::gui::DragSplitterBar(columns, 0, -80);
        EXPECT_EQ(PaneWidth(splitter, 0), before) << width;
    }
    const auto shot = vogtesting::gui::WriteScreenshot(*frame, "glued_split_frame");
    EXPECT_TRUE(std::filesystem::exists(shot));
}

TEST_F(Frames, TheTwoPaneViewOpensSplitInTheMiddleAndReopensAsTheUserLeftIt)
{
    CFirmsPanes* panes = OpenFirms();
    ASSERT_NE(panes, nullptr);
    CFrameWnd* frame = panes->GetParentFrame();
    ASSERT_TRUE(PumpUntil([&] { return panes->Left().GetRowCount() > 0 && panes->Right().GetRowCount() > 0; }));
    CSplitterWnd& splitter = panes->Splitter();
    CRect area;
    splitter.GetWindowRect(&area);
    const int left = ColumnWidth(splitter, 0);
    EXPECT_GE(left, 100);
    // The middle is taken from the splitter's own window, with a pixel allowed for rounding. No
    // layout is stored yet, so this is the split the view chooses by itself.
    EXPECT_LE(std::abs(left - area.Width() / 2), 1);
    EXPECT_EQ(splitter.GetActivePane(), splitter.GetPane(0, 0));

    // The status bar's parts follow half the view's width.
    frame->MoveWindow(0, 0, 700, 400);
    CRect client;
    panes->GetClientRect(&client);
    // GetParts() fills in the right edge of each part, so the first value is where the left half
    // ends.
    int rights[2] = {};
    ASSERT_EQ(panes->StatusBar().GetParts(2, rights), 2);
    EXPECT_EQ(rights[0], client.Width() / 2);
    const auto shot = vogtesting::gui::WriteScreenshot(*frame, "two_pane_view");
    EXPECT_TRUE(std::filesystem::exists(shot));

    // The split's entries are named in English in every language.
    UseLanguage(LANG_HUNGARIAN_HU);
    SECPTNFactory factory;
    SECPersistentTreeNode* node = factory.CreateNode("DefaultGridLayout");
    CSaveLoad& saver = *panes;
    // The width and height entries sit on the node itself, and each pane has a child node for its
    // grid. Saving under Hungarian and finding the English names afterwards shows that a stored
    // layout can be read whatever the language.
    EXPECT_TRUE(saver.SaveDefaultInfo(node, factory));
    UseLanguage(LANG_ENGLISH_US);
    EXPECT_EQ(node->GetIntValue("Width", -1), ColumnWidth(splitter, 0));
    EXPECT_NE(node->FindEntry("Height"), nullptr);
    EXPECT_NE(node->FindChildNode("Left"), nullptr);
    EXPECT_NE(node->FindChildNode("Right"), nullptr);

    // 180 lies away from the middle of the 700 wide frame, and the panes get different frozen
    // counts. A view that fell back to its own split, or mixed up the panes, would fail the checks
    // after reopening.
    splitter.SetColumnInfo(0, 180, 0);
    splitter.RecalcLayout();
    panes->Left().SetFrozenCols(1, 0);
    panes->Right().SetFrozenCols(2, 0);
    // Closing stores the layout and destroys the view, so panes and splitter are not used again
    // until panes is set anew.
    panes->GetDocument()->OnCloseDocument();
    // 0 differs from the -1 that stands for no stored layout: the root has an entry, but the
    // counts 1 and 2 are kept with the panes.
    EXPECT_EQ(StoredFrozenColumns(HKEY_CURRENT_USER, "VogFirmRep"), 0) << "stored, the panes' parts below the root";

    panes = OpenFirms();
    ASSERT_NE(panes, nullptr);
    EXPECT_EQ(ColumnWidth(panes->Splitter(), 0), 180);
    EXPECT_EQ(panes->Left().GetFrozenCols(), 1u);
    EXPECT_EQ(panes->Right().GetFrozenCols(), 2u);
}

} // namespace
} // namespace mxe::test
