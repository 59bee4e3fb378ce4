// A pop-up menu is set up by its owner before it shows: WM_INITMENUPOPUP,
// then the update handlers of its items.
#include <gtest/gtest.h>
#include <mfc/menu.h>
#include <mfc/services.h>
#include <string>
#include <vector>

namespace popupmenu_test {

constexpr UINT ID_ORDER_CANCEL = 32801;
constexpr UINT ID_ORDER_PIN = 32802;
constexpr UINT ID_ORDER_COPY = 32803;

class COwner : public CWnd {
public:
    std::vector<std::string> log;
    void OnInitMenuPopup(CMenu*, UINT, BOOL) { log.push_back("WM_INITMENUPOPUP"); }
    void OnUpdateCancel(CCmdUI* ui)
    {
        log.push_back("update cancel");
        ui->Enable(FALSE);
    }
    void OnUpdatePin(CCmdUI* ui)
    {
        log.push_back("update pin");
        ui->SetCheck(1);
    }
    DECLARE_MESSAGE_MAP()
};
// ID_ORDER_COPY is left out on purpose of the check at the end: with no update handler, its state
// must come through untouched.
BEGIN_MESSAGE_MAP(COwner, CWnd)
ON_WM_INITMENUPOPUP()
ON_UPDATE_COMMAND_UI(ID_ORDER_CANCEL, OnUpdateCancel)
ON_UPDATE_COMMAND_UI(ID_ORDER_PIN, OnUpdatePin)
END_MESSAGE_MAP()

} // namespace popupmenu_test

using namespace popupmenu_test;

TEST(PopupMenu, UpdateHandlersSetTheItemsBeforeItShows)
{
    COwner owner;
    ASSERT_TRUE(owner.CreateEx(0, AFX_WND_CLASS, "owner", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr));
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, ID_ORDER_CANCEL, "Cancel order");
    menu.AppendMenu(MF_STRING, ID_ORDER_PIN, "Pin");
    menu.AppendMenu(MF_STRING, ID_ORDER_COPY, "Copy");

    CScriptedServices script;
    CScopedServices scope(script);
    std::vector<UINT> shown;
    // Stands in for the user: it runs at the moment the menu would show, so the states it reads
    // are those the update handlers left. Its return value is the item picked.
    script.onMenu = [&](CMenu& popup) -> UINT {
        owner.log.push_back("shown");
        // The mask drops all other state bits, so each item yields just grayed, checked or 0.
        for (UINT id : {ID_ORDER_CANCEL, ID_ORDER_PIN, ID_ORDER_COPY})
            shown.push_back(popup.GetMenuState(id, MF_BYCOMMAND) & (MF_GRAYED | MF_CHECKED));
        return ID_ORDER_PIN;
    };
    // TPM_RETURNCMD makes the call return the picked id instead of sending a command, hence the
    // comparison with ID_ORDER_PIN.
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD, 10, 10, &owner), static_cast<BOOL>(ID_ORDER_PIN));
    // One log takes entries from the owner and from the menu callback, which is what lets a single
    // comparison prove the order between them.
    EXPECT_EQ(owner.log, (std::vector<std::string>{"WM_INITMENUPOPUP", "update cancel", "update pin", "shown"}));
    EXPECT_EQ(shown, (std::vector<UINT>{MF_GRAYED, MF_CHECKED, 0})) << "an item without a handler stays as it was";
}
