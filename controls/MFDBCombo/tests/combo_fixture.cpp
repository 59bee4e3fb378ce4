/*
 * Registers the control modules and one dialog template, opens the dialog on the demo host and
 * reaches its controls by dialog id. Lookups go from the id to the site window, to the control's
 * interface, to its own window and on to the combo box and its edit; a missing link gives null or
 * an empty result. OpenDialog has to succeed before they are of use. Control events come back
 * through the sink map into the dialog's list of strings.
 */
#include "combo_fixture.h"

#include <activex/container.h>
#include <com/classes.h>
#include <oledb/helpers.h>
#include <vogtesting/gui.h>

namespace mfdbcombo::test {

// Each entry matches a control id and an event's DISPID; the events carry no arguments, so the
// handlers only note which control fired.
BEGIN_EVENTSINK_MAP(CComboDialog, CDialog)
ON_EVENT(CComboDialog, IDC_FIRMS, DISPID_DBCOMBO_ONLISTREFRESH, OnFirmsRefresh, VTS_NONE)
ON_EVENT(CComboDialog, IDC_FIRMS, DISPID_DBCOMBO_ONPOSITIONCHANGE, OnFirmsPosition, VTS_NONE)
ON_EVENT(CComboDialog, IDC_FIRMS, DISPID_DBCOMBO_ONTEXTCHANGE, OnFirmsText, VTS_NONE)
ON_EVENT(CComboDialog, IDC_USERS, DISPID_DBCOMBO_ONLISTREFRESH, OnUsersRefresh, VTS_NONE)
ON_EVENT(CComboDialog, IDC_USERS, DISPID_DBCOMBO_ONPOSITIONCHANGE, OnUsersPosition, VTS_NONE)
ON_EVENT(CComboDialog, IDC_USERS, DISPID_DBCOMBO_ONTEXTCHANGE, OnUsersText, VTS_NONE)
END_EVENTSINK_MAP()

namespace {

void RegisterTemplate()
{
    // SetUp runs for each test, while this static initialiser registers the template once per
    // process.
    static const bool done = [] {
        AFX_DLGITEM firmSource{.id = IDC_FIRM_SOURCE,
                               .className = "Tessaron.Tessaron",
                               .caption = "Firms",
                               .properties = {{"Table", "VogFirmRep"}}};
        // A filter column without a filter value matches no user, so the user list starts empty
        // until a chosen firm supplies one.
        AFX_DLGITEM userSource{
            .id = IDC_USER_SOURCE,
            .className = "Tessaron.Tessaron",
            .caption = "Users",
            .properties = {{"Table", "VogUserRep"}, {"FilterColumn", "statics.firmId"}, {"CompareOp", "2"}}};
        AFX_DLGITEM firms{.id = IDC_FIRMS,
                          .className = "MFDBCombo.DBCombo",
                          .caption = "Firm",
                          .properties = {{"DataField", "firmId"}, {"KeyField", "firmId"}},
                          .bindings = {{IDC_FIRM_SOURCE, DISPID_DBCOMBO_DATASOURCE}}};
        // Created by class identifier where the firm list uses a programmatic name, so both ways
        // are exercised; Style 1 lets it take free text.
        AFX_DLGITEM users{.id = IDC_USERS,
                          .className = "{0C698D72-AB49-11D2-B481-0000F81A67F4}",
                          .caption = "User",
                          .properties = {{"DataField", "userId"}, {"Style", "1"}},
                          .bindings = {{IDC_USER_SOURCE, DISPID_DBCOMBO_DATASOURCE}}};
        AFX_DLGITEM userName{.id = IDC_USER_NAME,
                             .className = "MFDBLabel.DBLabel",
                             .caption = "User name",
                             .properties = {{"DataField", "statics.userName"}},
                             .bindings = {{IDC_USER_SOURCE, DISPID_DBLABEL_DATASOURCE}}};
        AFX_DLGITEM ok{.id = IDOK, .className = "Button", .caption = "OK", .style = BS_DEFPUSHBUTTON};
        AfxRegisterDialogTemplate(
            {IDD_FIRMS_AND_USERS, "Firm and user", 0, {firmSource, userSource, firms, users, userName, ok}});
        return true;
    }();
    static_cast<void>(done);
}

} // namespace

void ComboFixture::SetUp()
{
    TessaronFixture::SetUp();
    ASSERT_EQ(com::RegisterServerModule(MFDBCOMBO_MODULE), S_OK);
    ASSERT_EQ(com::RegisterServerModule(MFDBLABEL_MODULE), S_OK);
    AfxEnableControlContainer();
    RegisterTemplate();
}

void ComboFixture::TearDown()
{
    // SetUp or OpenDialog may have stopped early and left no window. The dialog goes before the
    // base fixture is torn down, the reverse of the order they were set up in.
    if (dialog_.m_hWnd)
        dialog_.DestroyWindow();
    TessaronFixture::TearDown();
}

bool ComboFixture::OpenDialog()
{
    if (!dialog_.Create(IDD_FIRMS_AND_USERS) ||
        !vogtesting::gui::ProcessUntil([&] { return dialog_.IsWindowVisible() != FALSE; }))
        return false;
    if (!Source(IDC_FIRM_SOURCE) || !Combo(IDC_FIRMS) || !Combo(IDC_USERS))
        return false;
    // Linked before Connect, so the first fill of the firm list already acts on the user source.
    Combo(IDC_FIRMS)->putref_TargetDS(Source(IDC_USER_SOURCE));
    // Connecting drops every source's rowset; the lists bind again and fill.
    return Source(IDC_FIRM_SOURCE)->Connect(CComBSTR(ConnectionText().c_str())) == S_OK;
}

ITessaron* ComboFixture::Source(int id)
{
    CWnd* site = dialog_.GetDlgItem(id);
    IUnknown* control = site ? AfxGetOccManager()->GetControlUnknown(site->m_hWnd) : nullptr;
    // The smart pointer gives up its own reference on return, so the caller gets a borrowed
    // pointer, valid only while the dialog keeps the control, and must not release it.
    CComQIPtr<ITessaron> source(control);
    return source; // the dialog holds it
}

IDBCombo* ComboFixture::Combo(int id)
{
    CWnd* site = dialog_.GetDlgItem(id);
    IUnknown* control = site ? AfxGetOccManager()->GetControlUnknown(site->m_hWnd) : nullptr;
    CComQIPtr<IDBCombo> combo(control);
    return combo;
}

std::string ComboFixture::LabelText(int id)
{
    CWnd* site = dialog_.GetDlgItem(id);
    CComQIPtr<IDBLabel> label(site ? AfxGetOccManager()->GetControlUnknown(site->m_hWnd) : nullptr);
    CComBSTR caption;
    // A marker text keeps a missing label or a failed call apart from an empty caption.
    if (!label || label->get_Caption(&caption) != S_OK)
        return "<no label>";
    return caption.m_str ? caption.ToAnsi() : "";
}

CWnd* ComboFixture::ControlWindow(int id)
{
    IDBCombo* combo = Combo(id);
    LONG hwnd = 0;
    if (!combo || combo->get_Window(&hwnd) != S_OK || !hwnd)
        return nullptr;
    return CWnd::FromHandle(reinterpret_cast<HWND>(static_cast<intptr_t>(hwnd)));
}

CComboBox* ComboFixture::Box(int id)
{
    CWnd* window = ControlWindow(id);
    CWnd* box = window ? window->GetDlgItem(100) : nullptr;
    // The cast is unchecked and rests on child 100 being the combo box.
    return box ? static_cast<CComboBox*>(box) : nullptr;
}

CWnd* ComboFixture::Edit(int id)
{
    CComboBox* box = Box(id);
    return box ? box->GetDlgItem(1001) : nullptr;
}

std::vector<std::string> ComboFixture::Items(int id)
{
    CComboBox* box = Box(id);
    return box ? vogtesting::gui::ComboBoxItems(*box) : std::vector<std::string>{};
}

std::string ComboFixture::Selected(int id)
{
    CComboBox* box = Box(id);
    if (!box || box->GetCurSel() < 0)
        return "";
    CString text;
    box->GetLBText(box->GetCurSel(), text);
    return static_cast<LPCSTR>(text);
}

void ComboFixture::Choose(int id, int item)
{
    CComboBox* box = Box(id);
    ASSERT_TRUE(box);
    // SetCurSel sends no notification, so the one a user's choice would cause is sent by hand;
    // SendMessage returns only after the parent window has handled it.
    box->SetCurSel(item);
    box->GetParent()->SendMessage(WM_COMMAND, MAKEWPARAM(100, CBN_SELCHANGE), reinterpret_cast<LPARAM>(box->m_hWnd));
}

} // namespace mfdbcombo::test
