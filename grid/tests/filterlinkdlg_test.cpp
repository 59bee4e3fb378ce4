// The filter link dialog over grids of the real provider: it offers the
// open grids that have a column named like a key column of the grid and
// are not its targets yet, moves names between its sorted lists by button
// and by double click, enables each button while its list has a selected
// name, and changes the grid's targets only on OK, to the sorted names.
#include "grid_window.h"
#include "linked_grids.h"

#include <gtest/gtest.h>
#include <matrel/filterlinkdlg.h>

namespace {

using matrel_test::ClickItem;
using matrel_test::DoubleClickItem;
using matrel_test::ListItems;
using matrel_test::Targets;
using vogtesting::gui::Click;
using vogtesting::gui::Control;
using Names = std::vector<std::string>;

// Each test starts with four grids open and no test closes one. Most tests run the dialog on the
// firms grid, because its key column recurs in other grids and so gives names to move. Tests that
// need targets set them on the grid before the dialog opens.
class FilterLinkDialog : public matrel_test::LinkedGrids {
protected:
    void SetUp() override
    {
        StartGrids();
        // A fatal failure in a called helper ends only that helper, so it has to be asked for
        // here, and again after the grids are opened, to keep SetUp from going on.
        ASSERT_FALSE(HasFatalFailure());
        // Firms are keyed by firmId, which users and trading accounts name;
        // users by userId and securities by secCode, which no other names.
        firms_ = &OpenLinked("VogFirmRep", CRect(0, 0, 440, 280));
        users_ = &OpenLinked("VogUserRep", CRect(440, 0, 880, 280));
        accounts_ = &OpenLinked("VogTrdAccRep", CRect(0, 280, 440, 560));
        securities_ = &OpenLinked("VogSecRep", CRect(440, 280, 880, 560));
        ASSERT_FALSE(HasFatalFailure());
        // The exact lists expected in the tests hold only if these four grids are the registered
        // ones; one more or one fewer stops the test here.
        ASSERT_EQ(CContextLink::GetLinkCount(), 4);
    }

    static BOOL Enabled(CFilterLinkDlg& dlg, int id) { return Control(dlg, id)->IsWindowEnabled(); }

    // Taken from the references OpenLinked returns; the fixture never deletes them. Each is null
    // until SetUp has opened its grid.
    COLEMatrel* firms_ = nullptr;
    COLEMatrel* users_ = nullptr;
    COLEMatrel* accounts_ = nullptr;
    COLEMatrel* securities_ = nullptr;
};

TEST_F(FilterLinkDialog, OffersTheGridsThatNameAKeyColumnOfTheGrid)
{
    RunLinkDialog(*firms_, [&](CFilterLinkDlg& dlg) {
        CString caption;
        dlg.GetWindowText(caption);
        EXPECT_EQ(caption, "Link Source:   VogFirmRep");
        EXPECT_EQ(dlg.m_strName, "VogFirmRep");
        // The users grid was opened before the accounts grid, so this order shows sorting by name.
        // The securities grid has no firmId, and the firms grid does not offer itself.
        EXPECT_EQ(ListItems(dlg.m_listAvailable), (Names{"VogTrdAccRep", "VogUserRep"}));
        EXPECT_TRUE(ListItems(dlg.m_listTarget).empty());
        EXPECT_FALSE(Enabled(dlg, IDC_LINK_ADD));
        EXPECT_FALSE(Enabled(dlg, IDC_LINK_REMOVE));
        vogtesting::gui::WriteScreenshot(dlg, "matrel_filterlink");
        // The returned id is the answer the dialog ends with, and RunLinkDialog hands it on to its
        // caller.
        return IDCANCEL;
    });
}

TEST_F(FilterLinkDialog, WithoutAnyGridSharingAKeyColumnNothingIsOfferedAndBothButtonsAreDisabled)
{
    // The match goes one way: the users grid names firmId and is offered to the firms grid, but
    // only the source's own key counts, and no other grid here names userId.
    RunLinkDialog(*users_, [&](CFilterLinkDlg& dlg) {
        EXPECT_TRUE(ListItems(dlg.m_listAvailable).empty());
        EXPECT_TRUE(ListItems(dlg.m_listTarget).empty());
        EXPECT_FALSE(Enabled(dlg, IDC_LINK_ADD));
        EXPECT_FALSE(Enabled(dlg, IDC_LINK_REMOVE));
        return IDCANCEL;
    });
}

TEST_F(FilterLinkDialog, ATargetIsListedOnlyOnTheRight)
{
    firms_->AddLinkTarget("VogUserRep");
    RunLinkDialog(*firms_, [&](CFilterLinkDlg& dlg) {
        EXPECT_EQ(ListItems(dlg.m_listAvailable), (Names{"VogTrdAccRep"}));
        EXPECT_EQ(ListItems(dlg.m_listTarget), (Names{"VogUserRep"}));
        return IDCANCEL;
    });
}

TEST_F(FilterLinkDialog, EachButtonIsEnabledWhileItsListHasASelectedName)
{
    RunLinkDialog(*firms_, [&](CFilterLinkDlg& dlg) {
        // Indexes follow the sorted list, so 1 is VogUserRep.
        ClickItem(dlg.m_listAvailable, 1);
        EXPECT_TRUE(Enabled(dlg, IDC_LINK_ADD));
        EXPECT_FALSE(Enabled(dlg, IDC_LINK_REMOVE));
        ClickItem(dlg.m_listAvailable, 1);
        EXPECT_FALSE(Enabled(dlg, IDC_LINK_ADD)) << "a second click takes the selection back";
        // The second click above left nothing selected. Clicks on different names add up, so one
        // press of the button moves both.
        ClickItem(dlg.m_listAvailable, 0);
        ClickItem(dlg.m_listAvailable, 1);
        // The button holds the focus first, so that the check below shows the dialog passing it
        // on. The move disables the button, and a disabled window takes no keyboard input.
        Control(dlg, IDC_LINK_ADD)->SetFocus();
        Click(*Control(dlg, IDC_LINK_ADD));
        EXPECT_TRUE(ListItems(dlg.m_listAvailable).empty());
        EXPECT_EQ(ListItems(dlg.m_listTarget), (Names{"VogTrdAccRep", "VogUserRep"}));
        EXPECT_EQ(CWnd::GetFocus(), Control(dlg, IDOK)) << "the focus leaves the button that moved the names";
        EXPECT_FALSE(Enabled(dlg, IDC_LINK_ADD));
        EXPECT_FALSE(Enabled(dlg, IDC_LINK_REMOVE)) << "moved names are not selected";
        ClickItem(dlg.m_listTarget, 0);
        EXPECT_TRUE(Enabled(dlg, IDC_LINK_REMOVE));
        Click(*Control(dlg, IDC_LINK_REMOVE));
        EXPECT_EQ(ListItems(dlg.m_listAvailable), (Names{"VogTrdAccRep"}));
        EXPECT_EQ(ListItems(dlg.m_listTarget), (Names{"VogUserRep"}));
        return IDCANCEL;
    });
}

TEST_F(FilterLinkDialog, ADoubleClickActsAsTheButtonBesideTheList)
{
    RunLinkDialog(*firms_, [&](CFilterLinkDlg& dlg) {
        // Only the name under the double click moves. Double-clicked on the other side, it returns
        // to its sorted place after VogTrdAccRep, not to the top.
        DoubleClickItem(dlg.m_listAvailable, 1);
        EXPECT_EQ(ListItems(dlg.m_listAvailable), (Names{"VogTrdAccRep"}));
        EXPECT_EQ(ListItems(dlg.m_listTarget), (Names{"VogUserRep"}));
        DoubleClickItem(dlg.m_listTarget, 0);
        EXPECT_EQ(ListItems(dlg.m_listAvailable), (Names{"VogTrdAccRep", "VogUserRep"}));
        EXPECT_TRUE(ListItems(dlg.m_listTarget).empty());
        return IDCANCEL;
    });
}

// What OK and Cancel leave of the targets "VogUserRep" and a closed
// window's "Orders" after the names were moved.
struct EndCase {
    const char* name;
    std::function<void(CFilterLinkDlg&)> act;
    int answer;
    // Compared in order, since the stored sequence is part of what is tested.
    Names targets;
};

TEST_F(FilterLinkDialog, OnlyOKChangesTheTargetsAndStoresThemSorted)
{
    const EndCase cases[] = {
        {"every target removed, OK",
         [](CFilterLinkDlg& dlg) {
             ClickItem(dlg.m_listTarget, 0);
             ClickItem(dlg.m_listTarget, 1);
             Click(*Control(dlg, IDC_LINK_REMOVE));
         },
         IDOK,
         {}},
        {"names moved, Cancel",
         [](CFilterLinkDlg& dlg) {
             // The targets are listed as Orders, VogUserRep, so index 1 takes VogUserRep out.
             // Index 0 on the left is then VogTrdAccRep, which goes in. Both lists have changed by
             // the time Cancel is pressed, yet the expected targets keep even their unsorted
             // order.
             ClickItem(dlg.m_listTarget, 1);
             Click(*Control(dlg, IDC_LINK_REMOVE));
             ClickItem(dlg.m_listAvailable, 0);
             Click(*Control(dlg, IDC_LINK_ADD));
         },
         IDCANCEL,
         {"VogUserRep", "Orders"}},
        {"a name added, OK",
         [](CFilterLinkDlg& dlg) { DoubleClickItem(dlg.m_listAvailable, 0); },
         IDOK,
         {"Orders", "VogTrdAccRep", "VogUserRep"}},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one grid, and a case ended by OK leaves its own targets behind, so each
        // case begins by setting the same two.
        firms_->RemoveAllLinkTargets();
        firms_->AddLinkTarget("VogUserRep");
        // Added after VogUserRep, so that the stored order differs from the sorted one the dialog
        // shows. No open grid has this name, yet it is listed as a target and survives an OK that
        // does not remove it.
        firms_->AddLinkTarget("Orders");
        EXPECT_EQ(RunLinkDialog(*firms_,
                                [&](CFilterLinkDlg& dlg) {
                                    EXPECT_EQ(ListItems(dlg.m_listTarget), (Names{"Orders", "VogUserRep"}));
                                    c.act(dlg);
                                    return c.answer;
                                }),
                  c.answer);
        EXPECT_EQ(Targets(*firms_), c.targets);
    }
}

TEST_F(FilterLinkDialog, AGridInAViewIsNamedByItsDocumentsTitle)
{
    // A grid in a view, as the framework's grid views are.
    matrel_test::DocumentGridView view("VogFirmRep:2");
    RunLinkDialog(view, [&](CFilterLinkDlg& dlg) {
        // The ":2" given to the view must not reach the name or the caption. MFC adds such a
        // number to window titles when a document has several windows.
        EXPECT_EQ(dlg.m_strName, "VogFirmRep");
        CString caption;
        dlg.GetWindowText(caption);
        EXPECT_EQ(caption, "Link Source:   VogFirmRep");
        return IDCANCEL;
    });
}

} // namespace
