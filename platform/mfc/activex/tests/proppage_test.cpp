// Property pages and the property frame, with the test module's dial page
// over two dials: the page's site, objects and dirty state, and the frame's
// tabs, Apply, OK and Cancel.
#include "test_controls.h"

#include <activex/container.h>
#include <activex/proppage.h>
#include <mfc/propsheet.h>
#include <mfc/services.h>

#include <gtest/gtest.h>
#include <vogtesting/com.h>
#include <vogtesting/gui.h>

#include <QTest>

#include <string>
#include <vector>

namespace {

constexpr UINT IDD_PAGE_HOST = 9160;

// Stands in for the property frame. It keeps the flags of each status change in order, so a test
// can check both what the page reported and how often; the other methods give fixed answers. It
// has to be created through CComObject, which supplies the reference counting.
class RecordingSite : public CComObjectRootEx<CComSingleThreadModel>, public IPropertyPageSite {
public:
    BEGIN_COM_MAP(RecordingSite)
    COM_INTERFACE_ENTRY(IPropertyPageSite)
    END_COM_MAP()
    HRESULT OnStatusChange(DWORD flags) override
    {
        statuses.push_back(flags);
        return S_OK;
    }
    HRESULT GetLocaleID(LCID* lcid) override
    {
        *lcid = LOCALE_ENGLISH_US;
        return S_OK;
    }
    HRESULT GetPageContainer(IUnknown**) override { return E_NOTIMPL; }
    // S_FALSE tells the page that the site did not handle the key.
    HRESULT TranslateAccelerator(MSG*) override { return S_FALSE; }
    std::vector<DWORD> statuses;
};

// The page's dialog somewhere under root: the parent of its value edit.
CWnd* PageUnder(CWnd& root)
{
    struct Search {
        HWND found = nullptr;
    } search;
    // EnumChildWindows also visits children of children, so the page is found however deep the
    // frame nests it. The callback captures nothing, as it must convert to a plain function
    // pointer; the result travels through lParam.
    EnumChildWindows(
        root.m_hWnd,
        [](HWND hwnd, LPARAM lParam) -> BOOL {
            if (::GetDlgCtrlID(hwnd) != IDC_PAGE_VALUE)
                return TRUE;
            reinterpret_cast<Search*>(lParam)->found = ::GetParent(hwnd);
            // FALSE ends the enumeration at the first match.
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found ? CWnd::FromHandle(search.found) : nullptr;
}

ULONG References(IUnknown* object)
{
    // COM has no call to read a reference count, but Release returns what is left: a count of 1
    // goes to 2 and comes back as 1. The tests compare such counts with each other, not with fixed
    // numbers.
    object->AddRef();
    return object->Release();
}

class PropertyPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(com_.Ok());
        AfxEnableControlContainer();
        // A static, so the template is registered once per process although SetUp runs for each
        // test.
        static const bool registered = AfxRegisterDialogTemplate({IDD_PAGE_HOST, "Pages", 0, {}});
        (void)registered;
        for (auto& dial : dials_)
            ASSERT_EQ(CoCreateInstance(CLSID_Dial, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                                       reinterpret_cast<void**>(&dial)),
                      S_OK);
        // The two dials start with different values, so a test can tell which one a page shows and
        // whether both were written.
        Put(0, 5, "first");
        Put(1, 9, "second");
    }

    void Put(int dial, LONG value, const char* caption)
    {
        CComDispatchDriver driver(dials_[dial].p);
        CComVariant number(value);
        CComVariant text(caption);
        ASSERT_EQ(driver.PutProperty(DISPID_DIAL_VALUE, &number), S_OK);
        ASSERT_EQ(driver.PutProperty(DISPID_CAPTION, &text), S_OK);
    }
    // Value and caption as one text, such as "5 first", so that one comparison covers both
    // properties.
    std::string Shown(int dial)
    {
        CComDispatchDriver driver(dials_[dial].p);
        CComVariant value, caption;
        driver.GetProperty(DISPID_DIAL_VALUE, &value);
        driver.GetProperty(DISPID_CAPTION, &caption);
        value.ChangeType(VT_BSTR);
        return com::BstrToAnsi(V_BSTR(&value)) + " " + com::BstrToAnsi(V_BSTR(&caption));
    }
    IUnknown** Objects()
    {
        // A page or frame takes an array of IUnknown pointers, which the smart pointers in dials_
        // are not. These copies hold no reference and rely on dials_ to keep the objects alive.
        objects_[0] = dials_[0];
        objects_[1] = dials_[1];
        return objects_;
    }

    // Declared before dials_, so the dials are released before the COM scope ends.
    vogtesting::ComScope com_{{ACTIVEX_TEST_CONTROLS}};
    CComPtr<IDispatch> dials_[2];
    IUnknown* objects_[2] = {};
};

TEST_F(PropertyPages, APageKeepsItsSiteObjectsAndDirtyState)
{
    CComPtr<IPropertyPage2> page;
    ASSERT_EQ(CoCreateInstance(CLSID_DialPage, nullptr, CLSCTX_INPROC_SERVER, IID_IPropertyPage2,
                               reinterpret_cast<void**>(&page)),
              S_OK);
    CComObject<RecordingSite>* site = nullptr;
    ASSERT_EQ(CComObject<RecordingSite>::CreateInstance(&site), S_OK);
    CComPtr<IUnknown> siteHold = site->GetUnknown();
    ASSERT_EQ(page->SetPageSite(site), S_OK);
    // A page that has a site refuses another; the site must first be cleared with null, as at the
    // end of this test.
    EXPECT_EQ(page->SetPageSite(site), E_UNEXPECTED);

    PROPPAGEINFO info{};
    ASSERT_EQ(page->GetPageInfo(&info), S_OK);
    EXPECT_EQ(CComBSTR(info.pszTitle).ToAnsi(), "Dial");
    // 120 by 40 dialog units of the 8-point font.
    EXPECT_EQ(info.size.cx, 180);
    EXPECT_EQ(info.size.cy, 65);
    EXPECT_EQ(info.pszHelpFile, nullptr);
    // The title was allocated for the caller, who frees it.
    CoTaskMemFree(info.pszTitle);
    EXPECT_EQ(page->GetPageInfo(nullptr), E_POINTER);

    // The second dial is counted because the page shows the first one's value; a page that kept
    // just the first object would fail here.
    const ULONG before = References(dials_[1]);
    EXPECT_EQ(page->SetObjects(2, nullptr), E_POINTER);
    ASSERT_EQ(page->SetObjects(2, Objects()), S_OK);
    EXPECT_EQ(References(dials_[1]), before + 1);

    CDialog host(IDD_PAGE_HOST);
    ASSERT_TRUE(host.Create(IDD_PAGE_HOST));
    // Showing needs a window, which the page has only between Activate and Deactivate.
    EXPECT_EQ(page->Show(SW_SHOW), E_UNEXPECTED);
    RECT place{0, 0, 180, 65};
    ASSERT_EQ(page->Activate(host.m_hWnd, &place, TRUE), S_OK);
    EXPECT_EQ(page->Activate(host.m_hWnd, &place, TRUE), E_UNEXPECTED);
    CWnd* window = PageUnder(host);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetParent()->m_hWnd, host.m_hWnd);
    EXPECT_TRUE(window->GetStyle() & WS_CHILD);
    CString text;
    window->GetDlgItemText(IDC_PAGE_VALUE, text);
    // With two objects the fields show the first: 5, not the second dial's 9.
    EXPECT_STREQ(text, "5");
    EXPECT_EQ(page->IsPageDirty(), S_FALSE);
    // Filling the fields on activation is not an edit and must not reach the site.
    EXPECT_TRUE(site->statuses.empty());

    // Typing makes it dirty once; Apply writes every object and cleans it.
    window->SetDlgItemText(IDC_PAGE_VALUE, "42");
    window->SetDlgItemText(IDC_PAGE_CAPTION, "both");
    EXPECT_EQ(page->IsPageDirty(), S_OK);
    // Two fields were changed, yet the site heard once, with both flags in a single call.
    EXPECT_EQ(site->statuses, std::vector<DWORD>{PROPPAGESTATUS_DIRTY | PROPPAGESTATUS_VALIDATE});
    ASSERT_EQ(page->Apply(), S_OK);
    EXPECT_EQ(Shown(0), "42 both");
    EXPECT_EQ(Shown(1), "42 both");
    EXPECT_EQ(page->IsPageDirty(), S_FALSE);
    // Clean, Apply writes nothing.
    Put(1, 7, "own");
    ASSERT_EQ(page->Apply(), S_OK);
    EXPECT_EQ(Shown(1), "7 own");

    ASSERT_EQ(page->Deactivate(), S_OK);
    EXPECT_EQ(PageUnder(host), nullptr);
    EXPECT_EQ(page->Deactivate(), E_UNEXPECTED);
    // No objects, none held.
    ASSERT_EQ(page->SetObjects(0, nullptr), S_OK);
    EXPECT_EQ(References(dials_[1]), before);
    EXPECT_EQ(page->SetPageSite(nullptr), S_OK);
    host.DestroyWindow();
}

// The frame the dial's pages make: one tab per page that exists (the stock
// pages are the system's), Apply and OK write both dials, Cancel keeps what
// the last Apply wrote.
TEST_F(PropertyPages, TheFrameShowsTheNamedPagesAndAppliesThemToEveryObject)
{
    CComQIPtr<ISpecifyPropertyPages> specify(dials_[0].p);
    ASSERT_TRUE(specify);
    CAUUID pages{};
    ASSERT_EQ(specify->GetPages(&pages), S_OK);
    // Three pages are named but the frame below has one tab, as pages that cannot be created are
    // left out.
    ASSERT_EQ(pages.cElems, 3u);
    EXPECT_EQ(pages.pElems[0], CLSID_DialPage);
    const ULONG before = References(dials_[0]);

    // The order matters, because the dials keep their values between rounds: the second round
    // expects the "11 applied" that the first left behind.
    struct Round {
        const char* value;
        const char* caption;
        int answer; // the frame's button
        bool applyFirst; // Apply pressed before the answer
        const char* expected;
    } rounds[] = {
        {"11", "applied", IDCANCEL, true, "11 applied"},
        {"12", "cancelled", IDCANCEL, false, "11 applied"},
        {"13", "ok", IDOK, false, "13 ok"},
    };
    for (const Round& r : rounds) {
        SCOPED_TRACE(r.expected);
        CScriptedServices script;
        CScopedServices scope(script);
        int shown = 0;
        // Called with the frame in place of a modal wait; the value returned acts as the button
        // that ends it.
        script.onModal = [&](CWnd& frame) -> std::optional<int> {
            ++shown;
            auto* sheet = dynamic_cast<CPropertySheet*>(&frame);
            EXPECT_NE(sheet, nullptr);
            if (!sheet)
                return IDCANCEL;
            EXPECT_EQ(sheet->GetPageCount(), 1);
            EXPECT_STREQ(sheet->GetPage(0)->GetCaption(), "Dial");
            CString title;
            frame.GetWindowText(title);
            EXPECT_STREQ(title, "Dials Properties");
            CWnd* page = PageUnder(frame);
            EXPECT_NE(page, nullptr);
            if (!page)
                return IDCANCEL;
            CWnd* apply = frame.GetDlgItem(ID_APPLY_NOW);
            // Apply is enabled by the page's dirty report and not before, so typing below has to
            // switch it on.
            EXPECT_FALSE(apply->IsWindowEnabled());
            page->SetDlgItemText(IDC_PAGE_VALUE, r.value);
            page->SetDlgItemText(IDC_PAGE_CAPTION, r.caption);
            EXPECT_TRUE(apply->IsWindowEnabled());
            if (r.applyFirst) {
                frame.SendMessage(WM_COMMAND, MAKEWPARAM(ID_APPLY_NOW, BN_CLICKED), 0);
                EXPECT_FALSE(apply->IsWindowEnabled());
                // Checked while the frame is still open, on the second dial, to show that Apply
                // itself wrote to both objects.
                EXPECT_EQ(Shown(1), r.expected);
                vogtesting::gui::WriteScreenshot(frame, "property_frame");
            }
            return r.answer;
        };
        ASSERT_EQ(OleCreatePropertyFrame(nullptr, 0, 0, u"Dials", 2, Objects(), pages.cElems, pages.pElems,
                                         LOCALE_USER_DEFAULT, 0, nullptr),
                  S_OK);
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(Shown(0), r.expected);
        EXPECT_EQ(Shown(1), r.expected);
        // The frame and its pages must have let go of the dial by the time the call returns.
        EXPECT_EQ(References(dials_[0]), before);
    }
    // GetPages allocated the array for the caller, and the rounds above needed it until here.
    CoTaskMemFree(pages.pElems);

    // The properties verb shows the same pages for the control alone.
    CScriptedServices script;
    CScopedServices scope(script);
    std::vector<int> counts;
    script.onModal = [&](CWnd& frame) -> std::optional<int> {
        auto* sheet = dynamic_cast<CPropertySheet*>(&frame);
        // -1 marks a frame that is not a property sheet, so the comparison below fails without a
        // null pointer being used.
        counts.push_back(sheet ? sheet->GetPageCount() : -1);
        return IDCANCEL;
    };
    CComQIPtr<IOleObject> object(dials_[0].p);
    ASSERT_EQ(object->DoVerb(OLEIVERB_PROPERTIES, nullptr, nullptr, 0, nullptr, nullptr), S_OK);
    EXPECT_EQ(counts, std::vector<int>{1});
    // One object is announced but the array is null.
    EXPECT_EQ(OleCreatePropertyFrame(nullptr, 0, 0, u"", 1, nullptr, 0, nullptr, 0, 0, nullptr), E_POINTER);
}

// Enter in a page's edit presses the frame's OK, Escape its Cancel, as the
// frame's own buttons would; the real keys go through the page's dialog.
TEST_F(PropertyPages, EnterInAPagePressesTheFramesOkAndEscapeItsCancel)
{
    CComQIPtr<ISpecifyPropertyPages> specify(dials_[0].p);
    CAUUID pages{};
    ASSERT_EQ(specify->GetPages(&pages), S_OK);
    struct Case {
        Qt::Key key;
        const char* value;
        // Escape runs first and must leave the starting "5 first". Return then writes 22, while
        // the caption stays "first" because it was not edited.
        const char* expected;
    } cases[] = {{Qt::Key_Escape, "21", "5 first"}, {Qt::Key_Return, "22", "22 first"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        CScriptedServices script;
        CScopedServices scope(script);
        script.onModal = [&](CWnd& frame) -> std::optional<int> {
            CWnd* page = PageUnder(frame);
            EXPECT_NE(page, nullptr);
            if (!page)
                return IDCANCEL;
            page->SetDlgItemText(IDC_PAGE_VALUE, c.value);
            CWnd* edit = page->GetDlgItem(IDC_PAGE_VALUE);
            // The key is sent to the edit itself, so whatever ends the frame has to pass through
            // the page's dialog.
            edit->SetFocus();
            QTest::keyClick(edit->GetWidget(), c.key);
            // The key ended the frame, or nothing does and it is cancelled.
            return 0;
        };
        // Objects() fills both slots, but a count of 1 gives the frame the first dial alone.
        ASSERT_EQ(OleCreatePropertyFrame(nullptr, 0, 0, u"Dials", 1, Objects(), pages.cElems, pages.pElems,
                                         LOCALE_USER_DEFAULT, 0, nullptr),
                  S_OK);
        EXPECT_EQ(Shown(0), c.expected);
    }
    CoTaskMemFree(pages.pElems);
}

} // namespace
