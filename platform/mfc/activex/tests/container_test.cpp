// The control container with the test control module: controls created by
// ProgID from a dialog template with persisted properties and a binding,
// their events reaching the dialog's event sink map, ambient properties.
#include "test_controls.h"

#include <activex/container.h>
#include <com/data_binding.h>
#include <mfc/file.h>
#include <win32/codepage.h>

#include <gtest/gtest.h>
#include <vogtesting/com.h>
#include <vogtesting/gui.h>

#include <QTest>
#include <QWidget>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr UINT IDD_HOST = 9101;
constexpr UINT IDD_DIAL_ONLY = 9102;
constexpr UINT IDD_BAD_VALUE = 9103;
constexpr UINT IDD_BEACON = 9104;
constexpr int IDC_BEACON = 1005;
constexpr int IDC_LAMP = 1001;
constexpr int IDC_DIAL = 1002;

// The ways CHostDialog can answer the user mode: leave it to the container, say design, or claim
// the question and give no value.
enum class UserMode { run, design, unanswered };

// Records each handler call as text in calls, in the order of arrival, so a test can compare the
// whole sequence at once. The refuse and mode fields steer its answers and are set by the test
// beforehand.
class CHostDialog : public CDialog {
public:
    explicit CHostDialog(UINT id) : CDialog(id) {}

    void OnTurned(long value, LPCSTR caption) { calls.push_back("turned " + std::to_string(value) + " " + caption); }
    void OnClicked() { calls.push_back("clicked"); }
    BOOL OnRequestValue(BOOL* readOnly)
    {
        calls.push_back("request value");
        *readOnly = refuse;
        // TRUE says the request was handled; the refusal itself travels through readOnly.
        return TRUE;
    }
    BOOL OnValueChanged()
    {
        calls.push_back("value changed");
        return TRUE;
    }
    BOOL OnAmbientProperty(COleControlSite*, DISPID dispid, VARIANT* value) override
    {
        // FALSE passes the question on to the container's own answer. That happens for every other
        // ambient property and for the user mode under UserMode::run.
        if (dispid != DISPID_AMBIENT_USERMODE || mode == UserMode::run)
            return FALSE;
        if (mode == UserMode::design) {
            V_VT(value) = VT_BOOL;
            V_BOOL(value) = VARIANT_FALSE;
        }
        // Under UserMode::unanswered this claims the property while value stays as it came in,
        // which is how the test produces a container that gives no answer.
        return TRUE;
    }

    std::vector<std::string> calls;
    BOOL refuse = FALSE;
    UserMode mode = UserMode::run;

    DECLARE_EVENTSINK_MAP()
};

// The VTS lists must agree with the handlers' parameters: VTS_I4 VTS_BSTR arrives in OnTurned as a
// long and an LPCSTR. ON_PROPNOTIFY takes two handlers, the first asked before a change and the
// second told after it.
BEGIN_EVENTSINK_MAP(CHostDialog, CDialog)
ON_EVENT(CHostDialog, IDC_DIAL, DISPID_DIAL_TURNED, OnTurned, VTS_I4 VTS_BSTR)
ON_EVENT(CHostDialog, IDC_LAMP, DISPID_LAMP_CLICKED, OnClicked, VTS_NONE)
ON_PROPNOTIFY(CHostDialog, IDC_DIAL, DISPID_DIAL_VALUE, OnRequestValue, OnValueChanged)
END_EVENTSINK_MAP()

AFX_DLGITEM Lamp()
{
    // Property values are given as text and converted to the property's own type, so "1" reads
    // back from Lit as TRUE.
    return {.id = IDC_LAMP,
            .className = "VogTest.Lamp",
            .caption = "Lamp",
            .properties = {{"Lit", "1"}, {"BackColor", "255"}}};
}

AFX_DLGITEM Dial(std::string value = "7")
{
    // The class is given by CLSID here and by ProgID for the lamp, so both spellings are
    // exercised. The binding names the lamp's control id and the dial's property that receives its
    // data source. Passing another value lets a template carry text that is no number.
    return {.id = IDC_DIAL,
            .className = "{6C1D2E34-A4B5-4C6D-8E7F-901A2B3C4D01}",
            .caption = "Dial",
            .properties = {{"Value", value}, {"Caption", "Speed"}},
            .bindings = {{IDC_LAMP, DISPID_DIAL_SOURCE}}};
}

void RegisterTemplates()
{
    // SetUp runs before each test, but the static initializer registers the templates once per
    // process.
    static const bool done = [] {
        AFX_DLGITEM ok{.id = IDOK, .className = "Button", .caption = "OK", .style = BS_DEFPUSHBUTTON};
        AFX_DLGITEM dialAlone = Dial();
        // The binding refers to IDC_LAMP, which the templates using dialAlone do not contain.
        dialAlone.bindings.clear();
        AFX_DLGITEM styled = Dial();
        styled.properties.push_back({"Font", "DejaVu Sans,12,bold"});
        AfxRegisterDialogTemplate({IDD_HOST, "Controls", 0, {Lamp(), styled, ok}});
        AfxRegisterDialogTemplate({IDD_DIAL_ONLY, "Dial", 0, {dialAlone, ok}});
        // "fast" cannot become the dial's numeric Value, so this template is meant to fail when
        // the dialog is created.
        AfxRegisterDialogTemplate({IDD_BAD_VALUE, "Bad", 0, {Lamp(), Dial("fast"), ok}});
        AFX_DLGITEM beacon{.id = IDC_BEACON, .className = "VogTest.Beacon", .caption = "Beacon"};
        AfxRegisterDialogTemplate({IDD_BEACON, "Beacon", 0, {beacon, dialAlone, ok}});
        return true;
    }();
    static_cast<void>(done);
}

// Each test gets a fresh COM scope with the test control module. The container is enabled and the
// templates registered before any dialog is made.
class Container : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(com_.Ok());
        AfxEnableControlContainer();
        RegisterTemplates();
    }
    // The mode belongs to the container and not to a dialog, so it is put back for the tests that
    // follow.
    void TearDown() override { activex::SetContainerMode(activex::ContainerMode::run); }

    static LONG Value(CWnd& control)
    {
        // A dial refuses values below zero, so -1 shows that the read delivered nothing.
        LONG value = -1;
        control.GetProperty(DISPID_DIAL_VALUE, VT_I4, &value);
        return value;
    }

    // The dialog made from its template and shown.
    static bool Open(CHostDialog& dialog, UINT id)
    {
        // Waits until the window is visible, which tests that click, type or take a picture rely
        // on. Tests that just read properties call Create alone.
        return dialog.Create(id) && vogtesting::gui::ProcessUntil([&] { return dialog.IsWindowVisible() != FALSE; });
    }

    // A windowed control's own window, inside its site's.
    static CWnd* OwnWindow(CWnd& control)
    {
        CComQIPtr<IOleWindow> window(control.GetControlUnknown());
        HWND hwnd = nullptr;
        // Null when the control has no IOleWindow or does not answer GetWindow with S_OK, so
        // callers check the result before using it.
        return window && window->GetWindow(&hwnd) == S_OK ? CWnd::FromHandle(hwnd) : nullptr;
    }

    vogtesting::ComScope com_{{ACTIVEX_TEST_CONTROLS}};
};

TEST_F(Container, ATemplateMakesItsControlsWithTheirPropertiesAndBinding)
{
    CHostDialog dialog(IDD_HOST);
    ASSERT_TRUE(Open(dialog, IDD_HOST));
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
    // A font given as text in the template.
    LPDISPATCH fontDisp = nullptr;
    dial->GetProperty(DISPID_FONT, VT_DISPATCH, &fontDisp);
    // GetProperty handed out a reference and the smart pointer takes one of its own, so the first
    // is released right after.
    CComQIPtr<IFont> font(fontDisp);
    if (fontDisp)
        fontDisp->Release();
    ASSERT_TRUE(font);
    CComBSTR face;
    CY size{};
    BOOL bold = FALSE;
    font->get_Name(&face);
    font->get_Size(&size);
    font->get_Bold(&bold);
    EXPECT_TRUE(face == u"DejaVu Sans");
    // A CY counts ten-thousandths, so the 12 points of the template are 12 * 10000 = 120000.
    EXPECT_EQ(size.int64, 120000);
    EXPECT_TRUE(bold);

    // The binding put the lamp's DataSource into the dial's property.
    CComPtr<IUnknown> expected;
    ASSERT_EQ(lamp->GetControlUnknown()->QueryInterface(IID_DataSource, reinterpret_cast<void**>(&expected.p)), S_OK);
    LPUNKNOWN bound = nullptr;
    dial->GetProperty(DISPID_DIAL_SOURCE, VT_UNKNOWN, &bound);
    // Compares raw pointers: the dial must hold the very interface the lamp returns for
    // IID_DataSource. The reference that came with bound is released below.
    EXPECT_EQ(bound, expected.p);
    if (bound)
        bound->Release();

    // Both controls have a site window that FromHandle can look up, although the lamp has no
    // window of its own.
    COleControlSite* dialSite = COleControlSite::FromHandle(dial->m_hWnd);
    COleControlSite* lampSite = COleControlSite::FromHandle(lamp->m_hWnd);
    ASSERT_TRUE(dialSite && lampSite);
    EXPECT_FALSE(dialSite->IsWindowless());
    EXPECT_TRUE(lampSite->IsWindowless());
    CWnd* dialWindow = OwnWindow(*dial);
    ASSERT_TRUE(dialWindow);
    // The dial's window is a direct child of its site's window, not of the dialog.
    EXPECT_EQ(::GetParent(dialWindow->m_hWnd), dial->m_hWnd);

    std::filesystem::path shot = vogtesting::gui::WriteScreenshot(dialog, "activex_container_dialog");
    EXPECT_TRUE(std::filesystem::exists(shot));
    dialog.DestroyWindow();
}

TEST_F(Container, EventsAndPropertyNotificationsReachTheEventSinkMap)
{
    CHostDialog dialog(IDD_HOST);
    ASSERT_TRUE(Open(dialog, IDD_HOST));
    CWnd* dial = vogtesting::gui::Control(dialog, IDC_DIAL);
    CWnd* lamp = vogtesting::gui::Control(dialog, IDC_LAMP);
    ASSERT_TRUE(dial && lamp);
    // Drops whatever was recorded while the dialog opened, so the comparison below starts from an
    // empty list.
    dialog.calls.clear();

    // The windowed dial takes the click in its own window, the windowless
    // lamp through its site's.
    CWnd* dialWindow = OwnWindow(*dial);
    ASSERT_TRUE(dialWindow);
    vogtesting::gui::Click(*dialWindow);
    vogtesting::gui::Click(*lamp);
    // The click turns the dial from 7 to 8. The change notification comes before the event, and no
    // request is made for a change by click, unlike the property puts further down.
    EXPECT_EQ(dialog.calls, (std::vector<std::string>{"value changed", "turned 8 Speed", "clicked"}));
    BOOL lit = TRUE;
    lamp->GetProperty(DISPID_LAMP_LIT, VT_BOOL, &lit);
    // The template lit the lamp and the click switched it off. Starting from TRUE makes a read
    // that delivers nothing fail the test.
    EXPECT_FALSE(lit);

    // A refused request leaves the value and tells no change.
    dialog.calls.clear();
    dial->SetProperty(DISPID_DIAL_VALUE, VT_I4, 20L);
    EXPECT_EQ(Value(*dial), 20);
    dialog.refuse = TRUE;
    dial->SetProperty(DISPID_DIAL_VALUE, VT_I4, 30L);
    // The refused put raises no exception; the value simply stays at 20.
    EXPECT_EQ(Value(*dial), 20);
    // The put of 20 asks and then reports, the put of 30 asks only. Setting the property fires no
    // "turned" event either.
    EXPECT_EQ(dialog.calls, (std::vector<std::string>{"request value", "value changed", "request value"}));
    dialog.DestroyWindow();
}

TEST_F(Container, TheControlSeesTheContainersUserMode)
{
    // The dial is activated quickly: the container hands over its site, its
    // sinks and the ambient flags in one call; without an answer it takes
    // user mode.
    struct Case {
        UserMode mode;
        // The user mode as the dial reports it: 1 for run, 0 for design, -1 when it got no answer.
        LONG seen;
        LONG quickFlags;
    } cases[] = {{UserMode::run, 1, QACONTAINER_USERMODE},
                 {UserMode::design, 0, 0},
                 {UserMode::unanswered, -1, QACONTAINER_USERMODE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        CHostDialog dialog(IDD_DIAL_ONLY);
        // Set before Create, because the ambient flags are handed over while the control is being
        // made.
        dialog.mode = c.mode;
        ASSERT_TRUE(dialog.Create(IDD_DIAL_ONLY));
        CWnd* dial = vogtesting::gui::Control(dialog, IDC_DIAL);
        ASSERT_TRUE(dial);
        // -2 is none of the expected results, so a read that leaves the variable alone cannot pass
        // for the unanswered case's -1.
        LONG seen = -2;
        dial->GetProperty(DISPID_DIAL_USERMODE, VT_I4, &seen);
        EXPECT_EQ(seen, c.seen);
        LONG quickFlags = -2;
        dial->GetProperty(DISPID_DIAL_QUICKFLAGS, VT_I4, &quickFlags);
        EXPECT_EQ(quickFlags, c.quickFlags);
        dialog.DestroyWindow();
    }
}

TEST_F(Container, AValueThatDoesNotConvertKeepsTheDialogFromOpening)
{
    CHostDialog dialog(IDD_BAD_VALUE);
    // The lamp listed before the dial is valid, yet one bad value makes the whole creation fail
    // and leaves no dialog window behind.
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
    std::u16string face = u"DejaVu Serif";
    // The description points into face, which must live until the font is created. The size is
    // left zero here and set on the next line; the flags at the end ask for underline without
    // italic or strikethrough.
    FONTDESC desc{sizeof(FONTDESC), face.data(), {}, FW_BOLD, 0, FALSE, TRUE, FALSE};
    // 10 points in ten-thousandths: 10 * 10000.
    desc.cySize.int64 = 100000;
    CComPtr<IFontDisp> font;
    ASSERT_EQ(OleCreateFontIndirect(&desc, IID_IFontDisp, reinterpret_cast<void**>(&font.p)), S_OK);
    template_->SetProperty(DISPID_FONT, VT_DISPATCH, static_cast<LPDISPATCH>(font));
    CComQIPtr<IPersistStreamInit> persist(template_->GetControlUnknown());
    CComPtr<IStream> saved;
    ASSERT_EQ(com::CreateMemoryStream(nullptr, 0, &saved), S_OK);
    // Saves the changed value and font along with the template's caption, so the copy can be told
    // from a dial with default properties.
    ASSERT_EQ(persist->Save(saved, TRUE), S_OK);
    std::string bytes;
    ASSERT_EQ(com::StreamContents(saved, bytes), S_OK);

    CMemFile file(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
    CWnd made;
    // "Copy" is the text passed for the window, while the control's Caption property comes from
    // the stream and reads "Speed" below.
    ASSERT_TRUE(made.CreateControl("VogTest.Dial", "Copy", WS_VISIBLE, CRect(0, 0, 120, 40), &dialog, 1003, &file));
    EXPECT_EQ(Value(made), 42);
    CString caption;
    made.GetProperty(DISPID_CAPTION, VT_BSTR, &caption);
    EXPECT_STREQ(caption, "Speed");
    // The font travels as its class and its own stream: the copy has a
    // font object of its own, equal to the one saved.
    LPDISPATCH loaded = nullptr;
    made.GetProperty(DISPID_FONT, VT_DISPATCH, &loaded);
    ASSERT_NE(loaded, nullptr);
    CComQIPtr<IFont> loadedFont(loaded);
    loaded->Release();
    CComQIPtr<IFont> givenFont(font.p);
    ASSERT_TRUE(loadedFont && givenFont);
    // Different pointers prove a separate font object; IsEqual then compares what the two fonts
    // describe.
    EXPECT_NE(static_cast<IFont*>(loadedFont), static_cast<IFont*>(givenFont));
    EXPECT_EQ(loadedFont->IsEqual(givenFont), S_OK);

    // The pages its properties name, each once, in list order.
    CComQIPtr<ISpecifyPropertyPages> specify(made.GetControlUnknown());
    ASSERT_TRUE(specify);
    CAUUID pages{};
    ASSERT_EQ(specify->GetPages(&pages), S_OK);
    // A wrong count ends the test here, before the array is indexed. The caller owns pElems and
    // frees it with CoTaskMemFree.
    ASSERT_EQ(pages.cElems, 3u);
    EXPECT_EQ(pages.pElems[0], CLSID_DialPage);
    EXPECT_EQ(pages.pElems[1], CLSID_StockColorPage);
    EXPECT_EQ(pages.pElems[2], CLSID_StockFontPage);
    CoTaskMemFree(pages.pElems);
    CWnd plain;
    // An unknown ProgID is reported by the return value, not by an exception.
    EXPECT_FALSE(plain.CreateControl("VogTest.NoSuchControl", "", WS_VISIBLE, CRect(0, 0, 10, 10), &dialog, 1004));
    dialog.DestroyWindow();
}

TEST_F(Container, TheContainersModeIsSeenAndDecidesWhatIsInvisibleAtRunTime)
{
    struct Case {
        activex::ContainerMode mode;
        LONG seen;
        bool beaconShown;
    } cases[] = {{activex::ContainerMode::run, 1, false},
                 {activex::ContainerMode::design, 0, true},
                 {activex::ContainerMode::unanswered, -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // Switches the container itself. The dialog's own mode stays at run, so its
        // OnAmbientProperty passes the question on and the container's answer reaches the dial.
        activex::SetContainerMode(c.mode);
        CHostDialog dialog(IDD_BEACON);
        ASSERT_TRUE(dialog.Create(IDD_BEACON));
        CWnd* dial = vogtesting::gui::Control(dialog, IDC_DIAL);
        CWnd* beacon = vogtesting::gui::Control(dialog, IDC_BEACON);
        ASSERT_TRUE(dial && beacon);
        LONG seen = -2;
        dial->GetProperty(DISPID_DIAL_USERMODE, VT_I4, &seen);
        EXPECT_EQ(seen, c.seen);
        // The beacon shows in design mode only, so a container that gives no answer counts as
        // running here, though the dial still sees -1.
        EXPECT_EQ(beacon->IsWindowVisible() != FALSE, c.beaconShown);
        // The site's own record must agree with the real window state. The dial, checked next,
        // stays visible in every mode.
        EXPECT_EQ(COleControlSite::FromHandle(beacon->m_hWnd)->IsShown() != FALSE, c.beaconShown);
        EXPECT_TRUE(dial->IsWindowVisible());
        dialog.DestroyWindow();
    }

    // A container switched to design time shows the beacon at once, and back.
    activex::SetContainerMode(activex::ContainerMode::run);
    CHostDialog dialog(IDD_BEACON);
    ASSERT_TRUE(dialog.Create(IDD_BEACON));
    CWnd* beacon = vogtesting::gui::Control(dialog, IDC_BEACON);
    ASSERT_TRUE(beacon);
    EXPECT_FALSE(beacon->IsWindowVisible());
    // The dialog is already open, so the switch has to reach existing sites without the controls
    // being made again.
    activex::SetContainerMode(activex::ContainerMode::design);
    EXPECT_TRUE(beacon->IsWindowVisible());
    activex::SetContainerMode(activex::ContainerMode::run);
    EXPECT_FALSE(beacon->IsWindowVisible());
    dialog.DestroyWindow();
}

TEST_F(Container, TheAmbientFontIsTheDialogsFont)
{
    CHostDialog dialog(IDD_DIAL_ONLY);
    ASSERT_TRUE(dialog.Create(IDD_DIAL_ONLY));
    CFont font;
    LOGFONT given{};
    // A negative height means the character height without internal leading, the measure that
    // converts directly to points: 16 * 72 / 96 = 12.
    given.lfHeight = -16;
    given.lfWeight = FW_BOLD;
    given.lfItalic = TRUE;
    std::snprintf(given.lfFaceName, sizeof given.lfFaceName, "DejaVu Sans");
    ASSERT_TRUE(font.CreateFontIndirect(&given));
    // Set after the controls exist, so the site must answer with the dialog's current font and not
    // one remembered from creation.
    dialog.SetFont(&font);
    CWnd* dial = vogtesting::gui::Control(dialog, IDC_DIAL);
    ASSERT_TRUE(dial);
    COleControlSite* site = COleControlSite::FromHandle(dial->m_hWnd);
    ASSERT_TRUE(site);
    CComVariant ambient;
    // Asks the site directly, so the result does not depend on what the dial does with the font.
    ASSERT_EQ(site->GetAmbient(DISPID_AMBIENT_FONT, ambient), S_OK);
    ASSERT_EQ(V_VT(&ambient), VT_DISPATCH);
    CComQIPtr<IFont> answered(V_DISPATCH(&ambient));
    ASSERT_TRUE(answered);
    CComBSTR name;
    ASSERT_EQ(answered->get_Name(&name), S_OK);
    EXPECT_TRUE(name == CComBSTR(u"DejaVu Sans"));
    // 16 pixels at 96 dpi are 12 points.
    CY size{};
    answered->get_Size(&size);
    EXPECT_EQ(size.int64, 120000);
    BOOL bold = FALSE, italic = FALSE;
    answered->get_Bold(&bold);
    answered->get_Italic(&italic);
    EXPECT_TRUE(bold);
    EXPECT_TRUE(italic);

    // Without a font of its own the dialog answers the one it shows.
    CHostDialog plain(IDD_DIAL_ONLY);
    ASSERT_TRUE(plain.Create(IDD_DIAL_ONLY));
    CComVariant shown;
    COleControlSite* plainSite = COleControlSite::FromHandle(vogtesting::gui::Control(plain, IDC_DIAL)->m_hWnd);
    ASSERT_EQ(plainSite->GetAmbient(DISPID_AMBIENT_FONT, shown), S_OK);
    CComQIPtr<IFont> shownFont(V_DISPATCH(&shown));
    ASSERT_TRUE(shownFont);
    CComBSTR family;
    shownFont->get_Name(&family);
    // The BSTR is UTF-16 and Qt's family is compared as a narrow string, so the name is converted
    // first, by its length and not up to a terminator.
    EXPECT_EQ(win32::WideToMultiByte(std::u16string_view(family.m_str, family.Length())),
              plain.GetWidget()->font().family().toStdString());
    plain.DestroyWindow();
    dialog.DestroyWindow();
}

TEST_F(Container, AKeyTheControlClaimsNeverReachesTheDialogsNavigation)
{
    CHostDialog dialog(IDD_HOST);
    ASSERT_TRUE(Open(dialog, IDD_HOST));
    CWnd* dial = vogtesting::gui::Control(dialog, IDC_DIAL);
    ASSERT_TRUE(dial);
    CWnd* inner = OwnWindow(*dial);
    ASSERT_TRUE(inner);
    // The focus must sit in the dial's inner window, since that is where a user's keys would
    // arrive.
    inner->SetFocus();
    ASSERT_EQ(CWnd::GetFocus(), inner);
    dialog.calls.clear();

    // The dial claims the arrows: they turn it, and the focus stays.
    struct Case {
        // Starting from the template's 7, Up gives 8, Up gives 9 and Down returns to 8.
        Qt::Key key;
        LONG value;
    } cases[] = {{Qt::Key_Up, 8}, {Qt::Key_Up, 9}, {Qt::Key_Down, 8}};
    for (const Case& c : cases) {
        QTest::keyClick(inner->GetWidget(), c.key);
        EXPECT_EQ(Value(*dial), c.value);
        EXPECT_EQ(CWnd::GetFocus(), inner);
    }
    // One notification per key. The arrows neither ask for permission nor fire the "turned" event
    // that a click does.
    EXPECT_EQ(dialog.calls, (std::vector<std::string>{"value changed", "value changed", "value changed"}));

    // A key it leaves is the dialog's: Tab moves on to the next control.
    QTest::keyClick(inner->GetWidget(), Qt::Key_Tab);
    EXPECT_NE(CWnd::GetFocus(), inner);
    // Tab moved the focus without also turning the dial.
    EXPECT_EQ(Value(*dial), 8);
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
        // The string literal lists one argument type per byte and ends in a zero, which closes the
        // list.
        static const BYTE params[] = VTS_I4;
        // A property put returns nothing, hence VT_EMPTY and a null result pointer. If the control
        // refuses with an error, InvokeHelper throws and the exception passes through to the
        // caller.
        InvokeHelper(DISPID_DIAL_VALUE, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, params, value);
    }
    void SetCaption(LPCSTR caption)
    {
        // VTS_BSTR accepts narrow text from the caller, which reaches the control as a BSTR.
        static const BYTE params[] = VTS_BSTR;
        InvokeHelper(DISPID_CAPTION, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, params, caption);
    }
    CString GetCaption()
    {
        CString caption;
        // The returned BSTR is stored in the CString as narrow text.
        InvokeHelper(DISPID_CAPTION, DISPATCH_PROPERTYGET, VT_BSTR, &caption, nullptr);
        return caption;
    }
};

class CWrappedDialog : public CHostDialog {
public:
    CWrappedDialog() : CHostDialog(IDD_DIAL_ONLY) {}
    // Runs while the dialog is being created and attaches dial to the site's window, so the
    // wrapper is usable once Create has succeeded.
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
    // A failure the control describes comes back with its text, which the
    // control says its interface gives.
    CComQIPtr<ISupportErrorInfo> errors(dialog.dial.GetControlUnknown());
    ASSERT_TRUE(errors);
    EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IID_IDial), S_OK);
    // The dial vouches for error texts on its own interface only, so S_FALSE here shows that it
    // does not simply agree to every IID.
    EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IID_IOleObject), S_FALSE);
    try {
        // The put must throw; the failure line after it is reached only when it does not.
        dialog.dial.SetValue(-1);
        ADD_FAILURE() << "no exception";
    } catch (COleDispatchException* e) {
        EXPECT_STREQ(e->m_strDescription, "A dial cannot turn below zero.");
        // These exceptions are caught by pointer and must be freed with Delete by whoever handles
        // them.
        e->Delete();
    }
    // The rejected put left the earlier value in place.
    EXPECT_EQ(dialog.dial.GetValue(), 12);
    // A window that hosts no control has nothing to call.
    CWnd* ok = vogtesting::gui::Control(dialog, IDOK);
    ASSERT_TRUE(ok);
    try {
        long value = 0;
        // The OK button is a plain window without a site, so the call throws before any control is
        // involved, with the code in m_sc.
        ok->GetProperty(DISPID_DIAL_VALUE, VT_I4, &value);
        ADD_FAILURE() << "no exception";
    } catch (COleException* e) {
        EXPECT_EQ(e->m_sc, E_NOINTERFACE);
        e->Delete();
    }
    dialog.DestroyWindow();
}

} // namespace
