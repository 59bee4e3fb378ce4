// The favourite and preset workspaces: the favourites' pop-up rebuilt at
// every showing, its commands, the dialog that clears slots, and the
// presets' pop-up.
#include "workspace_fixture.h"

#include <mfc/menu.h>
#include <mfc/resource.h>
#include <win32/codepage.h>

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QTimer>
#include <QtTest/QTest>

namespace mxe::test {
namespace {

// The slots are stored under the name of the logged-in user, so each test logs in first. The menu
// is a copy loaded for the test, and its pop-ups are updated by hand instead of being opened by a
// user.
class Favorites : public Workspaces {
protected:
    void SetUp() override
    {
        Workspaces::SetUp();
        StartLoggedIn();
        ForgetWorkspaces();
        ASSERT_TRUE(menu_.LoadMenu(IDR_MXE_LOGGED_IN));
    }

    // The File menu's pop-up whose first item is the command.
    CMenu* Popup(UINT first)
    {
        // GetSubMenu() gives null for an item that is no pop-up, so plain commands and separators
        // are passed over. The search goes by the command of the first item and works both before
        // and after an update, since the rebuilt pop-ups start with the same command.
        CMenu* file = menu_.GetSubMenu(0);
        for (UINT i = 0; file && i < file->GetMenuItemCount(); ++i)
            if (CMenu* sub = file->GetSubMenu(static_cast<int>(i)); sub && sub->GetMenuItemID(0) == first)
                return sub;
        return nullptr;
    }
    // The pop-up as the frame sets it up before it shows.
    static void Update(CMenu& popup) { AfxUpdateMenu(&popup, GetMainFrame(), TRUE); }
    // One menu line as the tests compare it. The defaulted comparison lets whole pop-ups be
    // checked with a single EXPECT_EQ.
    struct Item {
        UINT id;
        std::string text;
        bool checked;
        bool grayed;
        bool operator==(const Item&) const = default;
    };
    // Reads by position, because separators have no command of their own to be found by; they come
    // back with id 0 and an empty text.
    static std::vector<Item> Items(CMenu& popup)
    {
        std::vector<Item> items;
        for (UINT i = 0; i < popup.GetMenuItemCount(); ++i) {
            CString text;
            popup.GetMenuString(i, text, MF_BYPOSITION);
            const UINT state = popup.GetMenuState(i, MF_BYPOSITION);
            items.push_back({popup.GetMenuItemID(static_cast<int>(i)), text.GetString(), (state & MF_CHECKED) != 0,
                             (state & MF_GRAYED) != 0});
        }
        return items;
    }
    // The pop-up expected for eight slots: names needs eight entries, and checked is the index of
    // the ticked slot or -1 for none. With "Morning" at index 1 the second line reads "&2
    // Morning", while an empty slot keeps its number and the space after it, as in "&3 ".
    static std::vector<Item> NumberedFavorites(const std::vector<std::string>& names, int checked)
    {
        std::vector<Item> items;
        for (int i = 0; i < 8; ++i)
            items.push_back({ID_WORKSPACE_FAVORITE + static_cast<UINT>(i), "&" + std::to_string(i + 1) + " " + names[i],
                             i == checked, false});
        items.push_back({0, "", false, false});
        items.push_back({ID_CLEAR_FAVORITES, "&Clear Favorites", false, false});
        return items;
    }
    std::string FavoritesKey() const
    {
        return std::string(app_->GetAppRegKey()) + "\\" + app_->loginUser.GetString() + "\\Favorite Workspaces";
    }
    // A slot that was not stored reads as an empty string, the same as one stored empty, so the
    // tests cannot and need not tell these apart.
    std::string Slot(int i) const
    {
        return StringValue(HKEY_CURRENT_USER, FavoritesKey(), ("Workspace_" + std::to_string(i)).c_str());
    }
    // Writes only as many slots as there are names and leaves the later ones as they were. A test
    // that needs the rest empty after earlier changes passes all eight.
    void StoreSlots(const std::vector<std::string>& names)
    {
        for (size_t i = 0; i < names.size(); ++i)
            SetString(HKEY_CURRENT_USER, FavoritesKey(), ("Workspace_" + std::to_string(i)).c_str(), names[i].c_str());
    }

    // Owns the pop-ups that Popup() returns, so those pointers are good only as long as this menu
    // is not destroyed.
    CMenu menu_;
};

TEST_F(Favorites, ANewUsersPopupShowsEightNumberedSlotsAndChoosingOneStoresTheCurrentWorkspaceThere)
{
    CMenu* popup = Popup(ID_WORKSPACE_FAVORITE);
    ASSERT_NE(popup, nullptr);
    // As loaded, the pop-up holds a single placeholder line; the first update replaces it with the
    // slots.
    EXPECT_EQ(Items(*popup), (std::vector<Item>{{ID_WORKSPACE_FAVORITE, "Workspaces...", false, false}}));
    Update(*popup);
    const std::vector<std::string> none(8);
    EXPECT_EQ(Items(*popup), NumberedFavorites(none, -1));
    // Shown again, it is built afresh, not added to.
    Update(*popup);
    EXPECT_EQ(Items(*popup), NumberedFavorites(none, -1));

    // Saving makes "Morning" the current workspace, and the command on an empty slot stores the
    // current one. Slots count from 0 but are shown from 1, so the command plus 1 fills
    // Workspace_1, shown as "&2 Morning".
    ASSERT_TRUE(Manager().SaveWorkspace("Morning"));
    Command(ID_WORKSPACE_FAVORITE + 1);
    EXPECT_EQ(Slot(1), "Morning");
    EXPECT_EQ(Slot(0), "");
    Update(*popup);
    std::vector<std::string> names(8);
    names[1] = "Morning";
    EXPECT_EQ(Items(*popup), NumberedFavorites(names, 1));
    // Checked only while that workspace is current.
    ASSERT_TRUE(Manager().SaveWorkspace("Evening"));
    Update(*popup);
    EXPECT_EQ(Items(*popup), NumberedFavorites(names, -1));

    // A slot that holds a workspace opens it.
    Command(ID_WORKSPACE_FAVORITE + 1);
    EXPECT_STREQ(Manager().GetWorkspaceName(), "Morning");
    EXPECT_FALSE(Manager().GetPostCommandState()) << "the frame was refreshed after the command";
    // One past the eight slots opens nothing and stores nothing.
    ASSERT_TRUE(Manager().SaveWorkspace("Evening"));
    Command(ID_WORKSPACE_FAVORITE_RANGE_LAST);
    EXPECT_STREQ(Manager().GetWorkspaceName(), "Evening");
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(Slot(i), i == 1 ? "Morning" : "") << i;
    // Indexes outside 0 to 7 read as empty at both ends, and SetFavorite() ignores 8 although a
    // workspace is current.
    EXPECT_EQ(Manager().GetFavorite(8), "");
    EXPECT_EQ(Manager().GetFavorite(-1), "");
    Manager().SetFavorite(8);
    EXPECT_EQ(Slot(8), "");
}

TEST_F(Favorites, TheMenuAsItShows)
{
    StoreSlots({"Morning", "Bonds and equities"});
    ASSERT_TRUE(Manager().SaveWorkspace("Morning"));
    CMenu* popup = Popup(ID_WORKSPACE_FAVORITE);
    ASSERT_NE(popup, nullptr);
    CMXEMainFrame& frame = *GetMainFrame();
    frame.MoveWindow(0, 0, 700, 500);
    // Set only once the pop-up is on the screen. Without the check at the end, a callback that did
    // not run would leave the test passing with nothing looked at.
    bool looked = false;
    // TrackPopupMenu() does not return while the menu shows, so the inspection is queued
    // beforehand and runs from the event loop of the menu. The captured locals are still alive
    // then, as the function is waiting further down.
    QTimer::singleShot(0, [&] {
        auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (shown == nullptr) {
            ADD_FAILURE() << "no pop-up shows";
            return;
        }
        EXPECT_TRUE(QTest::qWaitForWindowExposed(shown));
        looked = true;
        const QList<QAction*> actions = shown->actions();
        // Eight slots, the separator and the clear command make 10. The count is tested again
        // before indexing, because EXPECT_EQ goes on after a failure.
        EXPECT_EQ(actions.size(), 10);
        if (actions.size() == 10) {
            EXPECT_EQ(actions[0]->text().toStdString(), "&1 Morning");
            EXPECT_TRUE(actions[0]->isChecked());
            EXPECT_EQ(actions[1]->text().toStdString(), "&2 Bonds and equities");
            EXPECT_EQ(actions[2]->text().toStdString(), "&3 ");
            EXPECT_TRUE(actions[8]->isSeparator());
            EXPECT_EQ(actions[9]->text().toStdString(), "&Clear Favorites");
        }
        shown->grab().save(QString::fromStdString(vogtesting::gui::ScreenshotPath("mxe_favorite_workspaces").string()));
        // Closing the menu is what lets TrackPopupMenu() return; otherwise the test would wait
        // there.
        shown->close();
    });
    // As a pop-up shows: its owner sets its items up first.
    frame.SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup->m_hMenu), 0);
    vogtesting::gui::PlatformServices().TrackPopupMenu(*popup, 0, 40, 40, &frame);
    EXPECT_TRUE(looked);
}

// Both rows do the same in the dialog and differ only in how it is closed, so a difference in the
// stored slots comes from that answer alone.
TEST_F(Favorites, TheDialogStoresOnlyOnOkAndRemovesOnlyFilledSlots)
{
    struct Case {
        const char* what;
        int answer;
        std::vector<std::string> stored;
    };
    // Only the slots listed are compared afterwards. After OK the first is empty and "B" stays in
    // the second, so removing does not move later slots up.
    const Case cases[] = {
        {"OK after removing the first", IDOK, {"", "B", "", "", "", "", "", ""}},
        {"Cancel after removing the first", IDCANCEL, {"A", "B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All eight are written, as the row before has changed the stored slots.
        StoreSlots({"A", "B", "", "", "", "", "", ""});
        // Shows that the dialog came up. For the Cancel row the slots stay as they were, so a
        // command that did nothing would otherwise pass.
        bool asked = false;
        prompts_->AnswerDialog(IDD_MXE_WORKSPACE_FAVORITES, [&](CDialog& dialog) {
            asked = true;
            auto* list = static_cast<CListBox*>(vogtesting::gui::Control(dialog, IDC_MXE_FAVORITE_LIST));
            CWnd* remove = vogtesting::gui::Control(dialog, IDC_MXE_FAVORITE_REMOVE);
            CWnd* ok = vogtesting::gui::Control(dialog, IDOK);
            EXPECT_NE(list, nullptr);
            EXPECT_NE(remove, nullptr);
            EXPECT_NE(ok, nullptr);
            // The callback has to return an answer, which rules out ASSERT macros; with a control
            // missing it cancels before any null pointer is used.
            if (list == nullptr || remove == nullptr || ok == nullptr)
                return IDCANCEL;
            EXPECT_EQ(list->GetCount(), 8);
            std::vector<std::string> lines;
            for (int i = 0; i < list->GetCount(); ++i) {
                CString line;
                list->GetText(i, line);
                lines.emplace_back(line.GetString());
            }
            EXPECT_EQ(lines,
                      (std::vector<std::string>{"1 - A", "2 - B", "3 - <Empty>", "4 - <Empty>", "5 - <Empty>",
                                                "6 - <Empty>", "7 - <Empty>", "8 - <Empty>"}));
            EXPECT_FALSE(ok->IsWindowEnabled()) << "nothing changed yet";
            EXPECT_FALSE(remove->IsWindowEnabled()) << "nothing selected";
            // SetCurSel() sends no notification, as on Windows, so the helper sends LBN_SELCHANGE
            // itself. Without it the dialog would not learn of the selection and the Remove button
            // would keep its state.
            auto select = [&](int line) {
                list->SetCurSel(line);
                dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_MXE_FAVORITE_LIST, LBN_SELCHANGE),
                                   reinterpret_cast<LPARAM>(list->m_hWnd));
            };
            select(2);
            EXPECT_FALSE(remove->IsWindowEnabled()) << "an empty slot";
            select(0);
            EXPECT_TRUE(remove->IsWindowEnabled());
            if (c.answer == IDOK)
                vogtesting::gui::WriteScreenshot(dialog, "mxe_remove_favorites");
            vogtesting::gui::Click(*remove);
            CString first;
            list->GetText(0, first);
            EXPECT_STREQ(first, "1 - <Empty>");
            // Removing also drops the selection, and the button is disabled with it until another
            // filled slot is chosen.
            EXPECT_EQ(list->GetCurSel(), LB_ERR);
            EXPECT_FALSE(remove->IsWindowEnabled());
            EXPECT_TRUE(ok->IsWindowEnabled());
            EXPECT_EQ(Slot(0), "A") << "nothing is stored before OK";
            return c.answer;
        });
        Command(ID_CLEAR_FAVORITES);
        EXPECT_TRUE(asked);
        for (size_t i = 0; i < c.stored.size(); ++i)
            EXPECT_EQ(Slot(static_cast<int>(i)), c.stored[i]) << i;
    }
}

TEST_F(Favorites, TheDialogInHungarian)
{
    UseLanguage(LANG_HUNGARIAN_HU);
    StoreSlots({"A"});
    // The texts are taken out of the dialog and compared only after the language is back to
    // English, so the comparisons run outside the switched state.
    std::string caption, remove, empty;
    prompts_->AnswerDialog(IDD_MXE_WORKSPACE_FAVORITES, [&](CDialog& dialog) {
        CString text;
        dialog.GetWindowText(text);
        caption = text.GetString();
        static_cast<CListBox*>(vogtesting::gui::Control(dialog, IDC_MXE_FAVORITE_LIST))->GetText(1, text);
        empty = text.GetString();
        vogtesting::gui::Control(dialog, IDC_MXE_FAVORITE_REMOVE)->GetWindowText(text);
        remove = text.GetString();
        vogtesting::gui::WriteScreenshot(dialog, "mxe_remove_favorites_hu");
        return IDCANCEL;
    });
    Command(ID_CLEAR_FAVORITES);
    UseLanguage(LANG_ENGLISH_US);
    // Window texts are byte strings here, so the wide literal is converted before it is compared.
    EXPECT_EQ(caption, win32::WideToMultiByte(u"Felhasználói munkaterületek törlése"));
    EXPECT_EQ(remove, "Levesz");
    EXPECT_EQ(empty, win32::WideToMultiByte(u"2 - <Üres>"));
}

TEST_F(Favorites, ThePresetsPopupListsTheMachinesPresetsOrNone)
{
    CMenu* popup = Popup(ID_WORKSPACE_PRESET);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(Items(*popup), (std::vector<Item>{{ID_WORKSPACE_PRESET, "&Home", false, false}}));
    Update(*popup);
    // "(none)" carries the command of the first preset, so it can be chosen like a real entry and
    // the command itself has to cope with an empty list.
    EXPECT_EQ(Items(*popup), (std::vector<Item>{{ID_WORKSPACE_PRESET, "(none)", false, false}}));
    // Choosing "(none)" opens nothing.
    Command(ID_WORKSPACE_PRESET);
    EXPECT_FALSE(Manager().IsWorkspaceOpen());
    EXPECT_FALSE(Manager().IsPresetMode());

    // In preset mode SaveWorkspace() stores a preset instead of a workspace of the user's. The
    // mode is switched off again before the pop-up is built, to show that the list does not depend
    // on it.
    Manager().SetPresetMode(TRUE);
    ASSERT_TRUE(Manager().SaveWorkspace("Open"));
    ASSERT_TRUE(Manager().SaveWorkspace("Close"));
    Manager().SetPresetMode(FALSE);
    CMenu fresh;
    ASSERT_TRUE(fresh.LoadMenu(IDR_MXE_LOGGED_IN));
    // The menu updated earlier is replaced by a newly loaded one. Detach() hands the handle over
    // so that the destructor of fresh does not destroy it, and the pop-up is looked up again
    // because the old pointer went with the old menu.
    menu_.DestroyMenu();
    menu_.Attach(fresh.Detach());
    popup = Popup(ID_WORKSPACE_PRESET);
    ASSERT_NE(popup, nullptr);
    Update(*popup);
    // The order is not that of saving: "Close" was saved second and comes first. The command plus
    // 1 therefore opens "Open".
    EXPECT_EQ(Items(*popup),
              (std::vector<Item>{{ID_WORKSPACE_PRESET, "&1 Close", false, false},
                                 {ID_WORKSPACE_PRESET + 1, "&2 Open", false, false}}));
    EXPECT_FALSE(Manager().IsPresetMode());
    Command(ID_WORKSPACE_PRESET + 1);
    EXPECT_STREQ(Manager().GetWorkspaceName(), "Open");
    EXPECT_FALSE(Manager().IsPresetMode());
    EXPECT_TRUE(app_->m_bWorkspaceDatasource);
    // A preset beyond the list opens nothing.
    Command(ID_WORKSPACE_PRESET_LAST);
    EXPECT_STREQ(Manager().GetWorkspaceName(), "Open");
}

} // namespace
} // namespace mxe::test
