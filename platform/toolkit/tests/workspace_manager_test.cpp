// The main frame's part of a workspace: its placement and its bars saved
// through the manager into a stored tree, the frame destroyed and made again,
// and everything back where it was, from the registry as from a file; records
// that cannot be used, and a frame saved on a screen that is gone.
#include "dock_test_frame.h"

#include <toolkit/persistent_tree.h>
#include <toolkit/ptn_strategy.h>
#include <toolkit/workspace_manager.h>

#include <gtest/gtest.h>
#include <vogtesting/temp_roots.h>

#include <memory>
#include <string>

using namespace dock_test;

namespace {

QRect Normal(CFrameWnd& frame)
{
    // The record holds edges while QRect takes a size: edges 40, 30, 840, 530 become 800 by 500 at
    // (40, 30).
    WINDOWPLACEMENT wp{};
    EXPECT_TRUE(frame.GetWindowPlacement(&wp));
    const RECT& r = wp.rcNormalPosition;
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

QRect Rect(CControlBar& bar) { return QRect(Dock(bar)->pos(), Dock(bar)->size()); }

// The root of a new tree into which the manager saved its frame, as a
// workspace save makes it.
SECPersistentTreeNode* SaveDesk(SECWorkspaceManagerEx& manager, SECPTNFactory& factory)
{
    // The node comes from the factory, so each caller keeps its factory alive for as long as it
    // uses the tree.
    SECPersistentTreeNode* root = factory.CreateNode("Desk");
    EXPECT_TRUE(manager.SaveMainFrameData(factory, root));
    return root;
}

enum class Storage { Registry, File };

struct WorkspaceFrame : DockingFrame, testing::WithParamInterface<Storage> {
    vogtesting::TempRoots roots{"vog-toolkit"};

    // Each call makes a new strategy over the same place, so a test can load through another
    // object than the one it saved with and depend on the stored data alone.
    std::unique_ptr<SECPTNStrategy> MakeStrategy() const
    {
        if (GetParam() == Storage::Registry)
            return std::make_unique<SECPTNStrategyRegistry>("Software\\ToolkitTests\\Workspaces\\Desk",
                                                            HKEY_CURRENT_USER);
        return std::make_unique<SECPTNStrategyFile>(roots.File("Desk.ws").c_str());
    }

    void SaveInto(SECPTNStrategy& strategy)
    {
        // Manager and factory end with this call; nothing of the saved tree stays in memory for
        // the load to lean on.
        SECWorkspaceManagerEx manager;
        manager.SetFrame(frame);
        SECPTNFactory factory;
        ASSERT_TRUE(SaveDesk(manager, factory)->Save(strategy));
    }
};

} // namespace

TEST_P(WorkspaceFrame, TheMainFrameComesBackFromAStoredWorkspace)
{
    frame->MoveWindow(40, 30, 800, 500);
    window->resizeDocks({Dock(frame->m_navigate)}, {210}, Qt::Horizontal);
    frame->FloatControlBar(&frame->m_output, CPoint(300, 200), CBRS_ALIGN_TOP);
    // Sized only once it floats, since a docked bar gets its size from the main window's layout.
    Dock(frame->m_output)->resize(260, 130);
    frame->ShowControlBar(&frame->m_ticker, TRUE, FALSE);
    Settle();
    const QRect placement = Normal(*frame);
    const QRect navigate = Rect(frame->m_navigate);
    const QRect output = Rect(frame->m_output);
    // Makes sure the move took effect, or the comparison after the load would prove nothing.
    ASSERT_EQ(placement, QRect(40, 30, 800, 500));

    const std::unique_ptr<SECPTNStrategy> strategy = MakeStrategy();
    SaveInto(*strategy);
    DestroyFrame();
    MakeFrame();
    // The new frame must start out different, with the bar docked; otherwise the checks below
    // would pass even if the load did nothing.
    ASSERT_NE(Normal(*frame), placement);
    ASSERT_FALSE(frame->m_output.IsFloating());

    SECPersistentTreeNode root("Desk");
    ASSERT_TRUE(root.Load(*MakeStrategy()));
    SECWorkspaceManagerEx manager;
    manager.SetFrame(frame);
    ASSERT_TRUE(manager.LoadMainFrameData(&root));
    Settle();
    EXPECT_EQ(Normal(*frame), placement);
    EXPECT_TRUE(frame->IsWindowVisible());
    EXPECT_EQ(Rect(frame->m_navigate), navigate);
    EXPECT_TRUE(frame->m_output.IsFloating());
    EXPECT_EQ(Rect(frame->m_output), output);
    EXPECT_TRUE(frame->m_ticker.IsWindowVisible());
    EXPECT_FALSE(manager.GetOffScreenFlag());
}

// Runs the test once for each storage and ends its name in "Registry" or "File".
INSTANTIATE_TEST_SUITE_P(Storages, WorkspaceFrame, testing::Values(Storage::Registry, Storage::File),
                         [](const testing::TestParamInfo<Storage>& info) {
                             return std::string(info.param == Storage::Registry ? "Registry" : "File");
                         });

TEST_F(DockingFrame, AWorkspaceWithoutTheMainFramesNodeIsNotLoaded)
{
    SECWorkspaceManagerEx manager;
    SECPersistentTreeNode root("Desk");
    EXPECT_FALSE(manager.LoadMainFrameData(&root)) << "no frame";
    // With a frame set, the calls below can fail only for what they are given: a null root, then a
    // root without the frame's node.
    manager.SetFrame(frame);
    EXPECT_FALSE(manager.LoadMainFrameData(nullptr));
    EXPECT_FALSE(manager.LoadMainFrameData(&root));
    SECPTNFactory factory;
    EXPECT_FALSE(manager.SaveMainFrameData(factory, nullptr));
}

TEST_F(DockingFrame, APlacementThatCannotBeUsedLeavesTheFrameAndStillRestoresTheBars)
{
    frame->FloatControlBar(&frame->m_output, CPoint(300, 200), CBRS_ALIGN_TOP);
    Settle();
    SECWorkspaceManagerEx manager;
    manager.SetFrame(frame);
    SECPTNFactory factory;
    SECPersistentTreeNode* saved = SaveDesk(manager, factory);
    DestroyFrame();
    MakeFrame();
    // The frame the manager saved from has been destroyed, so it must be pointed at the new one
    // before loading.
    manager.SetFrame(frame);
    // Taken from the new frame: a refused placement must leave it here, not where the saved frame
    // was.
    const QRect before = Normal(*frame);

    // A record that is usable as it stands, so that each case below differs from it in one
    // respect.
    WINDOWPLACEMENT good{};
    good.length = sizeof(good);
    good.showCmd = SW_SHOWNORMAL;
    good.rcNormalPosition = RECT{10, 10, 500, 400};
    struct Case {
        const char* what;
        WINDOWPLACEMENT wp;
        DWORD size;
    };
    // The last column is how many bytes are stored. The first case stores four too few under a
    // full length field; the second stores them all under a length field of 40.
    Case cases[] = {{"short record", good, sizeof(good) - 4},
                    {"wrong length field", good, sizeof(good)},
                    {"hidden", good, sizeof(good)},
                    {"empty rectangle", good, sizeof(good)},
                    {"inverted rectangle", good, sizeof(good)},
                    {"absurd coordinates", good, sizeof(good)}};
    cases[1].wp.length = 40;
    cases[2].wp.showCmd = SW_HIDE;
    cases[3].wp.rcNormalPosition = RECT{10, 10, 10, 400};
    cases[4].wp.rcNormalPosition = RECT{500, 10, 10, 400};
    // The width, 2000000500, still fits a 32-bit integer and is positive, so a test for empty or
    // inverted rectangles would let this one through.
    cases[5].wp.rcNormalPosition = RECT{-2000000000, 10, 500, 400};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SECPersistentTreeNode* node = saved->FindChildNode("MainFrameState");
        node->SetRawValue("WindowPlacement", &c.wp, c.size);
        // The round before left the bar floating. Docking it again means that only this load can
        // make it float.
        frame->DockControlBar(&frame->m_output, AFX_IDW_DOCKBAR_BOTTOM);
        Settle();
        // The load answers TRUE although the placement is refused, because the bars are still
        // restored.
        EXPECT_TRUE(manager.LoadMainFrameData(saved));
        Settle();
        EXPECT_EQ(Normal(*frame), before);
        EXPECT_TRUE(frame->IsWindowVisible());
        EXPECT_TRUE(frame->m_output.IsFloating()) << "the dock state is applied all the same";
    }
}

TEST_F(DockingFrame, AFrameSavedOnAScreenThatIsGoneComesBackOnTheDesktop)
{
    // Two screens side by side, each given as its full area and its work area; the first loses its
    // bottom 28 pixels.
    script.screens = {{RECT{0, 0, 1024, 768}, RECT{0, 0, 1024, 740}},
                      {RECT{1024, 0, 2048, 768}, RECT{1024, 0, 2048, 768}}};
    // Spans 1200 to 1900 across, wholly on the second screen.
    frame->MoveWindow(1200, 100, 700, 500);
    Settle();
    SECWorkspaceManagerEx manager;
    manager.SetFrame(frame);
    SECPTNFactory factory;
    SECPersistentTreeNode* root = SaveDesk(manager, factory);

    // Only the screen from 0 to 1024 is left, so the saved rectangle lies entirely outside the
    // desktop.
    script.screens.pop_back();
    ASSERT_TRUE(manager.LoadMainFrameData(root));
    Settle();
    // The frame keeps its size and moves left until its right edge meets the screen's: 1024 - 700
    // = 324. Its top stays at 100, since 100 + 500 = 600 is within the work area's 740.
    EXPECT_EQ(Normal(*frame), QRect(324, 100, 700, 500));
    EXPECT_TRUE(manager.GetOffScreenFlag());
}
