// The control's property page in a design-mode container, against the data
// provider on the test host: the design-time connection, the table and
// column lists, what the page writes to the control, "..." and "Set!", and
// two selected controls.
#include "tessaron_fixture.h"
#include "tessaron_proppage.h"

#include <activex/container.h>
#include <activex/proppage.h>
#include <mfc/dialog.h>
#include <mfc/propsheet.h>
#include <mfc/resource.h>
#include <mfc/services.h>
#include <oledb/components.h>
#include <oledb/guids.h>
#include <oledb/helpers.h>
#include <vogtesting/gui.h>
#include <win32/registry.h>

#include <algorithm>
#include <cstring>

namespace tessaron::test {
namespace {

constexpr UINT IDD_DESIGN_HOST = 9300;
constexpr int IDC_SOURCE = 1001;

// The page's dialog under the frame: the parent of its connection edit.
CWnd* PageUnder(CWnd& root)
{
    // Stays null when no window under the frame has the connection edit's id; the callers treat
    // that as a page that was not shown.
    HWND found = nullptr;
    EnumChildWindows(
        root.m_hWnd,
        [](HWND hwnd, LPARAM lParam) -> BOOL {
            if (::GetDlgCtrlID(hwnd) != IDC_CONNECTION)
                return TRUE;
            *reinterpret_cast<HWND*>(lParam) = ::GetParent(hwnd);
            // Ends the search at the first match, so the handle stored above is not replaced by a
            // later one.
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found ? CWnd::FromHandle(found) : nullptr;
}

std::vector<std::string> Items(CWnd& page, int id)
{
    // A missing control gives an empty list, just like an empty combo box. A test that expects no
    // items should therefore reach the page by other means as well.
    auto* list = static_cast<CComboBox*>(page.GetDlgItem(id));
    return list ? vogtesting::gui::ComboBoxItems(*list) : std::vector<std::string>{};
}

std::string TextOf(CWnd& page, int id)
{
    CString text;
    page.GetDlgItemText(id, text);
    return text.GetString();
}

// What the user does to a list: picks the item, and the list tells its parent.
void Pick(CWnd& page, int id, int index)
{
    auto* list = static_cast<CComboBox*>(page.GetDlgItem(id));
    // SetCurSel changes the selection without notifying the parent, so the page would not react to
    // it. The message below is sent by hand for that reason.
    list->SetCurSel(index);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list->m_hWnd));
}

void Press(CWnd& page, int id)
{
    // SendMessage returns only after the page has handled the click, so the callers can check the
    // effects on their next line. The control must exist, since its handle is read here.
    page.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(page.GetDlgItem(id)->m_hWnd));
}

// Takes the getter as a pointer to member, so one helper serves every text property. Null is
// returned as "<null>" to keep it apart from an empty text.
std::string TextProperty(ITessaron* control, HRESULT (ITessaron::*get)(BSTR*))
{
    CComBSTR value;
    (control->*get)(&value);
    return value.m_str ? value.ToAnsi() : "<null>";
}

// Puts each test into a design-mode container with a stored connection string. The container mode
// and the prompt are shared by the whole process, so TearDown sets both back.
class PropPageTest : public TessaronFixture {
protected:
    void SetUp() override
    {
        TessaronFixture::SetUp();
        AfxEnableControlContainer();
        activex::SetContainerMode(activex::ContainerMode::design);
        // A static initialiser, so the template is registered by the first test and not again by
        // those after it. It holds one control with Table already set to VogFirmRep.
        static const bool registered = [] {
            AFX_DLGITEM source{.id = IDC_SOURCE, .className = "Tessaron.Tessaron", .caption = "Source"};
            source.properties = {{"Table", "VogFirmRep"}};
            return AfxRegisterDialogTemplate({IDD_DESIGN_HOST, "Design", 0, {source}});
        }();
        (void)registered;
        // The machine's design-time connection, as its administrator stored it.
        HKEY key = nullptr;
        // Written for every test, after the base class has set up the registry it works on. The
        // value's size includes the terminator.
        ASSERT_EQ(RegCreateKey(HKEY_LOCAL_MACHINE, kDesignTimeKeyPath, &key), ERROR_SUCCESS);
        const std::string text = ConnectionText();
        RegSetValueEx(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                      static_cast<DWORD>(text.size() + 1));
        RegCloseKey(key);
    }
    void TearDown() override
    {
        // The prompt set by a test refers to that test's locals, which are gone by now, so it must
        // not stay installed.
        oledb::SetDataLinkPrompt(nullptr);
        activex::SetContainerMode(activex::ContainerMode::run);
        TessaronFixture::TearDown();
    }

    // The provider's tables and a table's columns but the bookmark, read
    // here on a session of the control's own data source.
    static std::vector<std::string> Tables(ITessaron* control)
    {
        std::vector<std::string> names;
        CComPtr<IUnknown> provider;
        EXPECT_EQ(control->get_DataProvider(&provider), S_OK);
        CComQIPtr<IDBCreateSession> sessions(provider);
        CComPtr<IUnknown> session;
        EXPECT_EQ(sessions->CreateSession(nullptr, IID_IDBSchemaRowset, &session), S_OK);
        CComQIPtr<IDBSchemaRowset> schema(session);
        CComPtr<IUnknown> unknown;
        EXPECT_EQ(schema->GetRowset(nullptr, DBSCHEMA_TABLES, 0, nullptr, IID_IRowset, 0, nullptr, &unknown), S_OK);
        CComQIPtr<IRowset> rowset(unknown);
        for (const std::string& name : RowsetColumn(rowset, "TABLE_NAME"))
            if (!name.empty())
                names.push_back(name);
        // Sorted because the result is compared item by item with the page's table list. Columns
        // below are left in the order the provider gives them.
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::vector<std::string> Columns(ITessaron* control, const char* table)
    {
        std::vector<std::string> names;
        CComPtr<IUnknown> provider;
        EXPECT_EQ(control->get_DataProvider(&provider), S_OK);
        CComQIPtr<IDBCreateSession> sessions(provider);
        CComPtr<IUnknown> session;
        EXPECT_EQ(sessions->CreateSession(nullptr, IID_IOpenRowset, &session), S_OK);
        CComQIPtr<IOpenRowset> open(session);
        CComBSTR name(table);
        DBID id = oledb::NameId(name);
        CComPtr<IUnknown> rowset;
        EXPECT_EQ(open->OpenRowset(nullptr, &id, nullptr, IID_IColumnsInfo, 0, nullptr, &rowset), S_OK);
        CComQIPtr<IColumnsInfo> info(rowset);
        DBORDINAL count = 0;
        DBCOLUMNINFO* columns = nullptr;
        OLECHAR* strings = nullptr;
        EXPECT_EQ(info->GetColumnInfo(&count, &columns, &strings), S_OK);
        // Ordinal 0 is the bookmark column, which is not one a user could filter by.
        for (DBORDINAL i = 0; i < count; ++i)
            if (columns[i].iOrdinal != 0)
                names.push_back(oledb::AnsiFromOle(columns[i].pwszName));
        // Both buffers belong to the caller. The column names point into the second one, so they
        // are copied in the loop before either is freed.
        CoTaskMemFree(columns);
        CoTaskMemFree(strings);
        return names;
    }
};

// Opens the page through the control's own properties verb and plays the user inside the modal
// callback. The steps depend on each other: the table decides the columns, and the connection text
// from "..." is what "Set!" stores.
TEST_F(PropPageTest, TheDesignTimePageFillsItsListsFromTheProviderAndWritesTheControl)
{
    CDialog host(IDD_DESIGN_HOST);
    ASSERT_TRUE(host.Create(IDD_DESIGN_HOST));
    CWnd* site = host.GetDlgItem(IDC_SOURCE);
    ASSERT_NE(site, nullptr);
    CComQIPtr<ITessaron> control(site->GetControlUnknown());
    ASSERT_TRUE(control);
    Held<EventSink> events;
    // Watched before the page opens, so that connecting for the lists would show up as an event if
    // the control told anyone.
    Watch(control, events.get());

    CComQIPtr<ISpecifyPropertyPages> specify(control);
    CAUUID pages{};
    ASSERT_EQ(specify->GetPages(&pages), S_OK);
    ASSERT_EQ(pages.cElems, 1u);
    EXPECT_EQ(pages.pElems[0], CLSID_TessaronPropPage);
    CoTaskMemFree(pages.pElems);

    std::string prompted;
    HWND promptParent = nullptr;
    DBPROMPTOPTIONS promptOptions = 0;
    // Stands in for the Data Links dialog: records how it was called, answers with another user
    // and returns true, as if the user had pressed OK. Its locals must outlive the page.
    oledb::SetDataLinkPrompt([&](HWND parent, DBPROMPTOPTIONS options, std::string& text) {
        promptParent = parent;
        promptOptions = options;
        text = ConnectionText("TRADER2");
        prompted = text;
        return true;
    });

    CScriptedServices script;
    CScopedServices scope(script);
    int shown = 0;
    // Called in place of the modal loop with the frame as its window; the result is the button
    // that closes it. The checks inside are EXPECTs, because an ASSERT returns without a value and
    // would not compile here.
    script.onModal = [&](CWnd& frame) -> std::optional<int> {
        ++shown;
        CWnd* found = PageUnder(frame);
        EXPECT_NE(found, nullptr);
        if (!found)
            return IDCANCEL;
        CWnd& page = *found;
        // Connected with the design-time string, and nobody told.
        EXPECT_EQ(events->Count(DISPID_TESSARON_ONROWSETCHANGE), 0);
        // The stored string is shown without its password.
        const std::string stored = TextOf(page, IDC_CONNECTION);
        EXPECT_NE(stored.find("User ID=TRADER1"), std::string::npos) << stored;
        EXPECT_EQ(stored.find("Password"), std::string::npos) << stored;
        // The expected items are read through the control's own data source, so the lists are
        // compared with the provider and not with a fixed set of names.
        EXPECT_EQ(Items(page, IDC_TABLE), Tables(control));
        EXPECT_EQ(TextOf(page, IDC_TABLE), "VogFirmRep");
        EXPECT_EQ(Items(page, IDC_COLUMN), Columns(control, "VogFirmRep"));
        EXPECT_EQ(Items(page, IDC_OPERATION),
                  (std::vector<std::string>{"0 - Less than", "1 - Less or equals", "2 - Equals",
                                            "3 - Greater or equals", "4 - Greater than", "5 - Begins with",
                                            "6 - Contains", "7 - Not equals", "8 - <None>"}));
        // Index 8 is the entry for no comparison, which is what the control holds as long as
        // nobody has set one.
        EXPECT_EQ(static_cast<CComboBox*>(page.GetDlgItem(IDC_OPERATION))->GetCurSel(), 8);

        // Typed key by key, each name drops the rowset; the listener refills
        // the columns from the last one, and the edit keeps what was typed.
        CWnd* table = page.GetDlgItem(IDC_TABLE);
        // Cleared first so that typing starts from an empty edit; otherwise the letters would be
        // added to VogFirmRep.
        table->SetWindowText("");
        vogtesting::gui::Type(*table, "VogUserRep");
        EXPECT_EQ(TextProperty(control, &ITessaron::get_Table), "VogUserRep");
        EXPECT_EQ(TextOf(page, IDC_TABLE), "VogUserRep");
        const std::vector<std::string> userColumns = Columns(control, "VogUserRep");
        EXPECT_EQ(Items(page, IDC_COLUMN), userColumns);
        // Only more than none is asked for, since every key typed can drop the rowset and the
        // exact number is not the point.
        EXPECT_GT(events->Count(DISPID_TESSARON_ONROWSETCHANGE), 0);

        // The filter: a column from the list, the operation by index, the value as typed.
        auto firm = std::find(userColumns.begin(), userColumns.end(), "statics.firmId");
        EXPECT_NE(firm, userColumns.end());
        // The distance from the start serves as the list index. That holds because the list was
        // just found equal to userColumns, entry by entry.
        Pick(page, IDC_COLUMN, static_cast<int>(firm - userColumns.begin()));
        EXPECT_EQ(TextProperty(control, &ITessaron::get_FilterColumn), "statics.firmId");
        Pick(page, IDC_OPERATION, 2);
        dbCompareOps op = dbCompareIgnore;
        control->get_CompareOp(&op);
        // The page uses the list index as the comparison's value: entry 2, "2 - Equals", arrives
        // as dbCompareEQ.
        EXPECT_EQ(op, dbCompareEQ);
        page.SetDlgItemText(IDC_VALUE, "A1");
        EXPECT_EQ(TextProperty(control, &ITessaron::get_FilterValue), "A1");
        // Set from outside, the page follows what the control says changed.
        control->put_FilterValue(CComBSTR("B2"));
        EXPECT_EQ(TextOf(page, IDC_VALUE), "B2");
        vogtesting::gui::WriteScreenshot(frame, "tessaron_page_107");

        // Tab reaches into the page from the frame, whatever its extended
        // style is set to; the bit of the same value in the plain style is
        // left alone.
        ::SetWindowLongA(page.m_hWnd, GWL_EXSTYLE, 0);
        EXPECT_TRUE(::GetWindowLongA(page.m_hWnd, GWL_EXSTYLE) & WS_EX_CONTROLPARENT);
        // The bit is taken out before the style is set and must still be out when it is read back.
        // So the page may add it to the extended style only.
        const LONG style = ::GetWindowLongA(page.m_hWnd, GWL_STYLE) & ~static_cast<LONG>(WS_EX_CONTROLPARENT);
        ::SetWindowLongA(page.m_hWnd, GWL_STYLE, style);
        EXPECT_EQ(::GetWindowLongA(page.m_hWnd, GWL_STYLE), style);

        // "...": the Data Links answer, shown without its password.
        Press(page, IDC_BROWSE);
        // The page itself is the dialog's parent, not the frame and not the desktop.
        EXPECT_EQ(promptParent, page.m_hWnd);
        EXPECT_EQ(promptOptions, DBPROMPTOPTIONS_PROPERTYSHEET);
        const std::string shownText = TextOf(page, IDC_CONNECTION);
        EXPECT_NE(shownText.find("User ID=TRADER2"), std::string::npos) << shownText;
        EXPECT_EQ(shownText.find("Password"), std::string::npos) << shownText;

        // "Set!": the key holds the text, and the shared connection is gone.
        const int before = events->Count(DISPID_TESSARON_ONROWSETCHANGE);
        Press(page, IDC_SET);
        // The key must hold exactly the text the page shows, which has just been found to contain
        // no password.
        EXPECT_EQ(StoredDesignTimeString(), shownText);
        EXPECT_GT(events->Count(DISPID_TESSARON_ONROWSETCHANGE), before);
        return IDOK;
    };
    CComQIPtr<IOleObject> object(control);
    ASSERT_EQ(object->DoVerb(OLEIVERB_PROPERTIES, nullptr, nullptr, 0, host.m_hWnd, nullptr), S_OK);
    // The callback ran once. Without this check a verb that opened no page would pass, since all
    // checks in the callback would be skipped.
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(prompted.empty());
    // The page let its sinks go with the control: a dropped rowset tells nobody gone.
    EXPECT_EQ(control->put_Table(CComBSTR("VogFirmRep")), S_OK);
    host.DestroyWindow();
}

// Two controls: no lists; the table goes to both, the operation and the
// value to the first only.
TEST_F(PropPageTest, TwoSelectedObjectsLeaveTheListsEmpty)
{
    CComPtr<ITessaron> controls[] = {NewControl(), NewControl()};
    Held<DesignSite> site;
    for (auto& control : controls) {
        // Setting the site puts the control into design mode. One site serves both controls, and
        // neither needs a window for this test.
        CComQIPtr<IOleObject> object(control);
        ASSERT_EQ(object->SetClientSite(site.get()), S_OK);
        control->put_Table(CComBSTR("VogFirmRep"));
    }
    // Plain pointers without a reference of their own; the controls array above keeps both objects
    // alive while the frame is open.
    IUnknown* objects[] = {controls[0], controls[1]};
    CScriptedServices script;
    CScopedServices scope(script);
    script.onModal = [&](CWnd& frame) -> std::optional<int> {
        CWnd* found = PageUnder(frame);
        EXPECT_NE(found, nullptr);
        if (!found)
            return IDCANCEL;
        CWnd& page = *found;
        EXPECT_TRUE(Items(page, IDC_TABLE).empty());
        EXPECT_TRUE(Items(page, IDC_COLUMN).empty());
        CWnd* table = page.GetDlgItem(IDC_TABLE);
        table->SetWindowText("");
        vogtesting::gui::Type(*table, "VogUserRep");
        Pick(page, IDC_OPERATION, 5);
        page.SetDlgItemText(IDC_VALUE, "X");
        // Checked again after the table was typed: even a valid table name must not fill the
        // columns while two objects are selected.
        EXPECT_TRUE(Items(page, IDC_COLUMN).empty());
        return IDOK;
    };
    const CLSID page = CLSID_TessaronPropPage;
    // Two objects and one page, so the page receives both controls and has to decide for each
    // property how many it writes to.
    ASSERT_EQ(OleCreatePropertyFrame(nullptr, 0, 0, u"Tessaron", 2, objects, 1, &page, LOCALE_USER_DEFAULT, 0, nullptr),
              S_OK);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(TextProperty(controls[i], &ITessaron::get_Table), "VogUserRep");
        dbCompareOps op = dbCompareIgnore;
        controls[i]->get_CompareOp(&op);
        // Entry 5 is "Begins with". The second control keeps dbCompareIgnore and a null value, so
        // "<null>" also shows that it was not given an empty text.
        EXPECT_EQ(op, i == 0 ? dbCompareBeginsWith : dbCompareIgnore);
        EXPECT_EQ(TextProperty(controls[i], &ITessaron::get_FilterValue), i == 0 ? "X" : "<null>");
    }
    // The site is declared after the controls and is destroyed first, so both must let go of it
    // here.
    for (auto& control : controls)
        CComQIPtr<IOleObject>(control)->SetClientSite(nullptr);
}

TEST_F(PropPageTest, ThePageIsRegisteredWithItsTitle)
{
    const auto text = [](const std::string& key, const char* value = nullptr) { return ClassesValue(key, value); };
    const std::string key = "CLSID\\{DAEFD202-8EFE-11D2-B46C-0000F81A67F4}";
    struct Case {
        std::string key;
        // Null reads the key's default value, as ClassesValue does without a second argument.
        const char* value;
        const char* expected; // null: the key exists
    } cases[] = {
        {key, nullptr, "TessaronPropPage Class"},
        {key + "\\InprocServer32", "ThreadingModel", "Apartment"},
        {key + "\\Programmable", nullptr, nullptr},
        {key + "\\ProgID", nullptr, "Tessaron.TessaronPropPage.1"},
        {"Tessaron.TessaronPropPage\\CurVer", nullptr, "Tessaron.TessaronPropPage.1"},
        {"Tessaron.TessaronPropPage.1\\CLSID", nullptr, "{DAEFD202-8EFE-11D2-B46C-0000F81A67F4}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Programmable is only a marker without a text to compare, so for a null expectation it is
        // enough that the key is there.
        if (c.expected)
            EXPECT_EQ(text(c.key, c.value), c.expected);
        else
            EXPECT_NE(text(c.key, c.value), "<missing>");
    }
    CComPtr<IPropertyPage> page;
    // Created through its registered class, so the factory is tested along with the entries above.
    // No site and no objects are needed to ask for the page's description.
    ASSERT_EQ(CoCreateInstance(CLSID_TessaronPropPage, nullptr, CLSCTX_INPROC_SERVER, IID_IPropertyPage,
                               reinterpret_cast<void**>(&page)),
              S_OK);
    PROPPAGEINFO info{};
    ASSERT_EQ(page->GetPageInfo(&info), S_OK);
    EXPECT_EQ(CComBSTR(info.pszTitle).ToAnsi(), "Tessaron");
    EXPECT_EQ(CComBSTR(info.pszHelpFile).ToAnsi(), "Help File Name");
    EXPECT_EQ(CComBSTR(info.pszDocString).ToAnsi(), "Your Help String");
    // 271 by 105 dialog units.
    EXPECT_EQ(info.size.cx, 407);
    EXPECT_EQ(info.size.cy, 171);
    // GetPageInfo hands its three strings over to the caller, who has to free each of them.
    CoTaskMemFree(info.pszTitle);
    CoTaskMemFree(info.pszHelpFile);
    CoTaskMemFree(info.pszDocString);
}

} // namespace
} // namespace tessaron::test
