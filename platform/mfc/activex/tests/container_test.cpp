// The control container with the test control module: controls created by
// ProgID from a dialog template with persisted properties and a binding,
// their events reaching the dialog's event sink map, ambient properties.
#include "test_controls.h"

#include <activex/container.h>
#include <com/data_binding.h>
#include <mfc/file.h>

#include <gtest/gtest.h>
#include <vogtesting/com.h>
#include <vogtesting/gui.h>

#include <QWidget>

#include <string>
#include <vector>

namespace {

constexpr UINT IDD_HOST = 9101;
constexpr UINT IDD_DIAL_ONLY = 9102;
constexpr UINT IDD_BAD_VALUE = 9103;
constexpr int IDC_LAMP = 1001;
constexpr int IDC_DIAL = 1002;

enum class UserMode { run, design, unanswered };

class CHostDialog : public CDialog {
public:
    explicit CHostDialog(UINT id) : CDialog(id) {}

    void OnTurned(long value, LPCSTR caption) { calls.push_back("turned " + std::to_string(value) + " " + caption); }
    void OnClicked() { calls.push_back("clicked"); }
    BOOL OnRequestValue(BOOL* readOnly)
    {
        calls.push_back("request value");
        *readOnly = refuse;
        return TRUE;
    }
    BOOL OnValueChanged()
    {
        calls.push_back("value changed");
        return TRUE;
    }
    BOOL OnAmbientProperty(COleControlSite*, DISPID dispid, VARIANT* value) override
    {
        if (dispid != DISPID_AMBIENT_USERMODE || mode == UserMode::run)
            return FALSE;
        if (mode == UserMode::design) {
            V_VT(value) = VT_BOOL;
            V_BOOL(value) = VARIANT_FALSE;
        }
        return TRUE;
    }

    std::vector<std::string> calls;
    BOOL refuse = FALSE;
    UserMode mode = UserMode::run;

    DECLARE_EVENTSINK_MAP()
};

BEGIN_EVENTSINK_MAP(CHostDialog, CDialog)
ON_EVENT(CHostDialog, IDC_DIAL, DISPID_DIAL_TURNED, OnTurned, VTS_I4 VTS_BSTR)
ON_EVENT(CHostDialog, IDC_LAMP, DISPID_LAMP_CLICKED, OnClicked, VTS_NONE)
ON_PROPNOTIFY(CHostDialog, IDC_DIAL, DISPID_DIAL_VALUE, OnRequestValue, OnValueChanged)
END_EVENTSINK_MAP()

AFX_DLGITEM Lamp()
{
    return {.id = IDC_LAMP,
            .className = "VogTest.Lamp",
            .caption = "Lamp",
            .properties = {{"Lit", "1"}, {"BackColor", "255"}}};
}

AFX_DLGITEM Dial(std::string value = "7")
{
    return {.id = IDC_DIAL,
            .className = "{6C1D2E34-A4B5-4C6D-8E7F-901A2B3C4D01}",
            .caption = "Dial",
            .properties = {{"Value", value}, {"Caption", "Speed"}},
            .bindings = {{IDC_LAMP, DISPID_DIAL_SOURCE}}};
}

void RegisterTemplates()
{
    static const bool done = [] {
        AFX_DLGITEM ok{.id = IDOK, .className = "Button", .caption = "OK", .style = BS_DEFPUSHBUTTON};
        AFX_DLGITEM dialAlone = Dial();
        dialAlone.bindings.clear();
        AfxRegisterDialogTemplate({IDD_HOST, "Controls", 0, {Lamp(), Dial(), ok}});
        AfxRegisterDialogTemplate({IDD_DIAL_ONLY, "Dial", 0, {dialAlone, ok}});
        AfxRegisterDialogTemplate({IDD_BAD_VALUE, "Bad", 0, {Lamp(), Dial("fast"), ok}});
        return true;
    }();
    static_cast<void>(done);
}

class Container : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(com_.Ok());
        AfxEnableControlContainer();
        RegisterTemplates();
    }

    static LONG Value(CWnd& control)
    {
        LONG value = -1;
        control.GetProperty(DISPID_DIAL_VALUE, VT_I4, &value);
        return value;
    }

    vogtesting::ComScope com_{{ACTIVEX_TEST_CONTROLS}};
};

TEST_F(Container, ATemplateMakesItsControlsWithTheirPropertiesAndBinding)
{
    CHostDialog dialog(IDD_HOST);
    ASSERT_TRUE(dialog.Create(IDD_HOST));
    ASSERT_TRUE(vogtesting::gui::ProcessUntil([&] { return dialog.IsWindowVisible() != FALSE; }));
    CWnd* dial = vogtesting::gui::Control(dialog, IDC_DIAL);
    CWnd* lamp = vogtesting::gui::Control(dialog, IDC_LAMP);
    ASSERT_TRUE(dial && lamp);

    // The template's values, loaded through the stream; the rest the control's own.
    EXPECT_EQ(Value(*dial), 7);
    CString caption;
    dial->GetProperty(DISPID_CAPTION, VT_BSTR, &caption);
    EXPECT_STREQ(caption, "Speed");
    BOOL lit = FALSE;
    lamp->GetProperty(DISPID_LAMP_LIT, VT_BOOL, &lit);
    EXPECT_TRUE(lit);

    // The binding put the lamp's DataSource into the dial's property.
    CComPtr<IUnknown> expected;
    ASSERT_EQ(lamp->GetControlUnknown()->QueryInterface(IID_DataSource, reinterpret_cast<void**>(&expected.p)), S_OK);
    LPUNKNOWN bound = nullptr;
    dial->GetProperty(DISPID_DIAL_SOURCE, VT_UNKNOWN, &bound);
    EXPECT_EQ(bound, expected.p);
    if (bound)
        bound->Release();

    COleControlSite* dialSite = COleControlSite::FromHandle(dial->m_hWnd);
    COleControlSite* lampSite = COleControlSite::FromHandle(lamp->m_hWnd);
    ASSERT_TRUE(dialSite && lampSite);
    EXPECT_FALSE(dialSite->IsWindowless());
    EXPECT_TRUE(lampSite->IsWindowless());
    CComQIPtr<IOleWindow> window(dial->GetControlUnknown());
    HWND dialWindow = nullptr;
    ASSERT_EQ(window->GetWindow(&dialWindow), S_OK);
    EXPECT_EQ(::GetParent(dialWindow), dial->m_hWnd);

    std::filesystem::path shot = vogtesting::gui::WriteScreenshot(dialog, "activex_container_dialog");
    EXPECT_TRUE(std::filesystem::exists(shot));
    dialog.DestroyWindow();
}

TEST_F(Container, EventsAndPropertyNotificationsReachTheEventSinkMap)
{
    CHostDialog dialog(IDD_HOST);
    ASSERT_TRUE(dialog.Create(IDD_HOST));
    ASSERT_TRUE(vogtesting::gui::ProcessUntil([&] { return dialog.IsWindowVisible() != FALSE; }));
    CWnd* dial = vogtesting::gui::Control(dialog, IDC_DIAL);
    CWnd* lamp = vogtesting::gui::Control(dialog, IDC_LAMP);
    ASSERT_TRUE(dial && lamp);
    dialog.calls.clear();

    // The windowed dial takes the click in its own window, the windowless
    // lamp through its site's.
    CComQIPtr<IOleWindow> window(dial->GetControlUnknown());
    HWND dialWindow = nullptr;
    ASSERT_EQ(window->GetWindow(&dialWindow), S_OK);
    vogtesting::gui::Click(*CWnd::FromHandle(dialWindow));
    vogtesting::gui::Click(*lamp);
    EXPECT_EQ(dialog.calls, (std::vector<std::string>{"value changed", "turned 8 Speed", "clicked"}));
    BOOL lit = TRUE;
    lamp->GetProperty(DISPID_LAMP_LIT, VT_BOOL, &lit);
    EXPECT_FALSE(lit);

    // A refused request leaves the value and tells no change.
    dialog.calls.clear();
    dial->SetProperty(DISPID_DIAL_VALUE, VT_I4, 20L);
    EXPECT_EQ(Value(*dial), 20);
    dialog.refuse = TRUE;
    dial->SetProperty(DISPID_DIAL_VALUE, VT_I4, 30L);
    EXPECT_EQ(Value(*dial), 20);
    EXPECT_EQ(dialog.calls, (std::vector<std::string>{"request value", "value changed", "request value"}));
    dialog.DestroyWindow();
}

TEST_F(Container, TheControlSeesTheContainersUserMode)
{
    struct Case {
        UserMode mode;
        LONG seen;
    } cases[] = {{UserMode::run, 1}, {UserMode::design, 0}, {UserMode::unanswered, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        CHostDialog dialog(IDD_DIAL_ONLY);
        dialog.mode = c.mode;
        ASSERT_TRUE(dialog.Create(IDD_DIAL_ONLY));
        CWnd* dial = vogtesting::gui::Control(dialog, IDC_DIAL);
        ASSERT_TRUE(dial);
        LONG seen = -2;
        dial->GetProperty(DISPID_DIAL_USERMODE, VT_I4, &seen);
        EXPECT_EQ(seen, c.seen);
        dialog.DestroyWindow();
    }
}

TEST_F(Container, AValueThatDoesNotConvertKeepsTheDialogFromOpening)
{
    CHostDialog dialog(IDD_BAD_VALUE);
    EXPECT_FALSE(dialog.Create(IDD_BAD_VALUE));
    EXPECT_EQ(dialog.m_hWnd, nullptr);
}

TEST_F(Container, CreateControlTakesAPersistedStream)
{
    CHostDialog dialog(IDD_DIAL_ONLY);
    ASSERT_TRUE(dialog.Create(IDD_DIAL_ONLY));
    CWnd* template_ = vogtesting::gui::Control(dialog, IDC_DIAL);
    ASSERT_TRUE(template_);
    template_->SetProperty(DISPID_DIAL_VALUE, VT_I4, 42L);
    CComQIPtr<IPersistStreamInit> persist(template_->GetControlUnknown());
    CComPtr<IStream> saved;
    ASSERT_EQ(com::CreateMemoryStream(nullptr, 0, &saved), S_OK);
    ASSERT_EQ(persist->Save(saved, TRUE), S_OK);
    std::string bytes;
    ASSERT_EQ(com::StreamContents(saved, bytes), S_OK);

    CMemFile file(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
    CWnd made;
    ASSERT_TRUE(made.CreateControl("VogTest.Dial", "Copy", WS_VISIBLE, CRect(0, 0, 120, 40), &dialog, 1003, &file));
    EXPECT_EQ(Value(made), 42);
    CString caption;
    made.GetProperty(DISPID_CAPTION, VT_BSTR, &caption);
    EXPECT_STREQ(caption, "Speed");
    CWnd plain;
    EXPECT_FALSE(plain.CreateControl("VogTest.NoSuchControl", "", WS_VISIBLE, CRect(0, 0, 10, 10), &dialog, 1004));
    dialog.DestroyWindow();
}

// The program's kind of wrapper: a window class whose members call the
// control through InvokeHelper.
class CDialWrapper : public CWnd {
public:
    LONG GetValue()
    {
        LONG value = 0;
        InvokeHelper(DISPID_DIAL_VALUE, DISPATCH_PROPERTYGET, VT_I4, &value, nullptr);
        return value;
    }
    void SetValue(LONG value)
    {
        static const BYTE params[] = VTS_I4;
        InvokeHelper(DISPID_DIAL_VALUE, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, params, value);
    }
    void SetCaption(LPCSTR caption)
    {
        static const BYTE params[] = VTS_BSTR;
        InvokeHelper(DISPID_CAPTION, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, params, caption);
    }
    CString GetCaption()
    {
        CString caption;
        InvokeHelper(DISPID_CAPTION, DISPATCH_PROPERTYGET, VT_BSTR, &caption, nullptr);
        return caption;
    }
};

class CWrappedDialog : public CHostDialog {
public:
    CWrappedDialog() : CHostDialog(IDD_DIAL_ONLY) {}
    void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, IDC_DIAL, dial); }
    CDialWrapper dial;
};

TEST_F(Container, AWrapperAttachedByDdxControlCallsTheControl)
{
    CWrappedDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_DIAL_ONLY));
    ASSERT_NE(dialog.dial.m_hWnd, nullptr);
    EXPECT_EQ(dialog.dial.GetValue(), 7);
    dialog.dial.SetValue(12);
    EXPECT_EQ(dialog.dial.GetValue(), 12);
    // Narrow texts cross as BSTRs, both ways.
    dialog.dial.SetCaption("Fuel \xE9");
    EXPECT_STREQ(dialog.dial.GetCaption(), "Fuel \xE9");
    // A failure the control describes comes back with its text.
    try {
        dialog.dial.SetValue(-1);
        ADD_FAILURE() << "no exception";
    } catch (COleDispatchException* e) {
        EXPECT_STREQ(e->m_strDescription, "A dial cannot turn below zero.");
        e->Delete();
    }
    EXPECT_EQ(dialog.dial.GetValue(), 12);
    // A window that hosts no control has nothing to call.
    CWnd* ok = vogtesting::gui::Control(dialog, IDOK);
    ASSERT_TRUE(ok);
    try {
        long value = 0;
        ok->GetProperty(DISPID_DIAL_VALUE, VT_I4, &value);
        ADD_FAILURE() << "no exception";
    } catch (COleException* e) {
        EXPECT_EQ(e->m_sc, E_NOINTERFACE);
        e->Delete();
    }
    dialog.DestroyWindow();
}

} // namespace
