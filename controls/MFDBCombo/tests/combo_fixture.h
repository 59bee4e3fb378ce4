// What the combo box's tests share: the shared data-source control's
// fixture (the test host serving the demo exchange, the provider and the
// control module registered) with the combo box's module beside it, and a
// dialog whose template holds a firm list driving a user list: two shared
// data-source controls, two combo boxes bound to them and a label showing
// the chosen user's name. The dialog writes down the combo boxes' events by
// control id.
#pragma once

#include "tessaron_fixture.h"

#include <mfdbcombo/mfdbcombo.h>
#include <mfdblabel/mfdblabel.h>

#include <mfc/controls.h>
#include <mfc/dialog.h>
#include <mfc/occ.h>

#include <string>
#include <vector>

namespace mfdbcombo::test {

constexpr UINT IDD_FIRMS_AND_USERS = 9301;
constexpr int IDC_FIRM_SOURCE = 201;
constexpr int IDC_USER_SOURCE = 202;
constexpr int IDC_FIRMS = 101;
constexpr int IDC_USERS = 102;
constexpr int IDC_USER_NAME = 103;

class CComboDialog : public CDialog {
public:
    CComboDialog() : CDialog(IDD_FIRMS_AND_USERS) {}

    void OnFirmsRefresh() { events.push_back("firms refresh"); }
    void OnFirmsPosition() { events.push_back("firms position"); }
    void OnFirmsText() { events.push_back("firms text"); }
    void OnUsersRefresh() { events.push_back("users refresh"); }
    void OnUsersPosition() { events.push_back("users position"); }
    void OnUsersText() { events.push_back("users text"); }
    int Count(const std::string& event) const
    {
        return static_cast<int>(std::count(events.begin(), events.end(), event));
    }

    std::vector<std::string> events;
    DECLARE_EVENTSINK_MAP()
};

class ComboFixture : public tessaron::test::TessaronFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The dialog made and shown, its sources connected to the demo host and
    // the firm list driving the user list; false when it could not be.
    bool OpenDialog();
    ITessaron* Source(int id);
    IDBCombo* Combo(int id);
    // The combo box inside a combo control, and its edit.
    CComboBox* Box(int id);
    CWnd* Edit(int id);
    CWnd* ControlWindow(int id);
    std::vector<std::string> Items(int id);
    // The selected item's text, "" for none.
    std::string Selected(int id);
    // A choice from the open list, as the combo box tells its parent.
    void Choose(int id, int item);
    // The text a data-bound label shows.
    std::string LabelText(int id);

    CComboDialog dialog_;
};

} // namespace mfdbcombo::test
