// The grid window that keeps its own layout under its name: the user's
// over the machine's, the column chooser's buttons on the machine's, the
// layout stored as the window goes, and a refused write that only the
// results page tells of.
#include "mxe_fixture.h"

#include <mxe/dbwnd.h>

#include <mfc/frame.h>
#include <toolkit/persistent_tree.h>
#include <win32/registry.h>

#include <filesystem>
#include <memory>
#include <string>

namespace mxe::test {
namespace {

// A docked log window of the program's, by the name it gives its layout.
class CLogWnd : public CDBWnd {
public:
    explicit CLogWnd(CString name) : m_name(std::move(name)) {}
    CString GetLayoutName() override { return m_name; }

private:
    CString m_name;
};

class GridWindows : public MxeFixture {
protected:
    void SetUp() override
    {
        MxeFixture::SetUp();
        StartLoggedIn();
    }

    // A window over the firms, made as the program's log windows make theirs.
    std::unique_ptr<CLogWnd> Make(const char* name)
    {
        auto wnd = std::make_unique<CLogWnd>(name);
        EXPECT_TRUE(wnd->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, CRect(0, 0, 600, 300), GetMainFrame(),
                                400 + static_cast<UINT>(++made_)));
        wnd->Initialize();
        CComPtr<IRowset> rowset = app_->OpenTable("VogFirmRep");
        EXPECT_TRUE(rowset != nullptr);
        wnd->AttachRowset(rowset);
        EXPECT_GT(wnd->GetColCount(), 3u);
        return wnd;
    }

    int made_ = 0;
};

TEST_F(GridWindows, TheUsersLayoutWinsAndTheColumnChooserWorksOnTheMachines)
{
    std::unique_ptr<CLogWnd> wnd = Make("Alerts");
    COLEMatrel& grid = *wnd;
    EXPECT_FALSE(wnd->LoadWndSettings(FALSE)) << "nothing stored yet";
    wnd->SetFrozenCols(2, 0);
    EXPECT_TRUE(wnd->SaveWndSettings(FALSE));
    EXPECT_EQ(StoredFrozenColumns(HKEY_CURRENT_USER, "Alerts"), 2);
    EXPECT_EQ(StoredFrozenColumns(HKEY_LOCAL_MACHINE, "Alerts"), -1);

    // Without a machine layout "Restore De&fault" changes nothing.
    wnd->SetFrozenCols(3, 0);
    EXPECT_FALSE(grid.RestoreDefaultLayout());
    EXPECT_EQ(wnd->GetFrozenCols(), 3u);
    EXPECT_TRUE(wnd->LoadWndSettings(FALSE));
    EXPECT_EQ(wnd->GetFrozenCols(), 2u) << "the user's";

    wnd->SetFrozenCols(1, 0);
    EXPECT_TRUE(grid.SaveDefaultLayout());
    EXPECT_EQ(StoredFrozenColumns(HKEY_LOCAL_MACHINE, "Alerts"), 1);
    EXPECT_EQ(StoredFrozenColumns(HKEY_CURRENT_USER, "Alerts"), 2);
    wnd->SetFrozenCols(0, 0);
    EXPECT_TRUE(wnd->LoadWndSettings(FALSE));
    EXPECT_EQ(wnd->GetFrozenCols(), 2u) << "the user's over the machine's";
    EXPECT_TRUE(grid.RestoreDefaultLayout());
    EXPECT_EQ(wnd->GetFrozenCols(), 1u);

    // The window has no template default.
    SECPTNFactory factory;
    SECPersistentTreeNode* node = factory.CreateNode("DefaultGridLayout");
    CSaveLoad& saver = *wnd;
    EXPECT_FALSE(saver.SaveDefaultInfo(node, factory));
    EXPECT_FALSE(saver.LoadDefaultInfo(node));
    EXPECT_EQ(node->GetEntries().size(), 0u);
    EXPECT_EQ(node->GetChildCount(), 0);
    wnd->DestroyWindow();
}

TEST_F(GridWindows, DestroyingAWindowStoresItsLayoutAndOfTwoOfOneNameTheLastWins)
{
    std::unique_ptr<CLogWnd> first = Make("Messages");
    std::unique_ptr<CLogWnd> second = Make("Messages");
    second->SetFrozenCols(2, 0);
    first->SetFrozenCols(1, 0);
    EXPECT_TRUE(second->DestroyWindow());
    EXPECT_EQ(StoredFrozenColumns(HKEY_CURRENT_USER, "Messages"), 2);
    EXPECT_TRUE(first->DestroyWindow());
    EXPECT_EQ(StoredFrozenColumns(HKEY_CURRENT_USER, "Messages"), 1) << "the one destroyed last";

    std::unique_ptr<CLogWnd> again = Make("Messages");
    EXPECT_TRUE(again->LoadWndSettings(FALSE));
    EXPECT_EQ(again->GetFrozenCols(), 1u);
    again->DestroyWindow();
}

TEST_F(GridWindows, AMachineWriteTheRegistryRefusesStillAnswersTrueButIsOnTheResultsPage)
{
    std::unique_ptr<CLogWnd> wnd = Make("News");
    wnd->SetFrozenCols(2, 0);
    // The machine registry cannot take its lock: every write there fails.
    const std::filesystem::path lock = roots_->Path() / "machine" / "registry" / "HKEY_LOCAL_MACHINE.reg.lock";
    std::filesystem::remove(lock);
    std::filesystem::create_directory(lock);
    const BOOL saved = wnd->SaveWndSettings(TRUE);
    std::filesystem::remove(lock);
    EXPECT_TRUE(saved);
    EXPECT_EQ(StoredFrozenColumns(HKEY_LOCAL_MACHINE, "News"), -1);
    const std::vector<std::string> lines = ResultLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "The layout \"News\" could not be stored.");
    wnd->DestroyWindow();
}

} // namespace
} // namespace mxe::test
