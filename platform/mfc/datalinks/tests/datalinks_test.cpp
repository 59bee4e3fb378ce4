// The data-link dialog: the providers the class registry names, the string
// without its secrets, the password masked and only typed.
#include <gtest/gtest.h>
#include <datalinks/datalinks.h>
#include <mfc/services.h>
#include <oledb/components.h>
#include <oledb/oledb.h>
#include <com/atl.h>
#include <vogtesting/gui.h>
#include <win32/registry.h>

#include <cstring>
#include <string>

namespace {

struct Registered {
    const char* clsid;
    const char* progId; // null: none
    const char* description;
};

// Two providers and a class that is not one.
void RegisterClasses()
{
    const Registered classes[] = {
        {"{0D5A7B1E-3F41-4C2B-9A51-7E2C11D9A001}", "VogTest.Provider.1", "Vog Test Provider"},
        {"{0D5A7B1E-3F41-4C2B-9A51-7E2C11D9A002}", nullptr, "Another Provider"},
        {"{0D5A7B1E-3F41-4C2B-9A51-7E2C11D9A003}", "Vog.NotAProvider.1", nullptr},
    };
    for (const Registered& c : classes) {
        HKEY key = nullptr;
        std::string path = std::string("CLSID\\") + c.clsid;
        ASSERT_EQ(
            RegCreateKeyEx(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
        if (c.progId)
            RegSetValue(key, "ProgID", REG_SZ, c.progId, static_cast<DWORD>(std::strlen(c.progId)));
        if (c.description)
            RegSetValueEx(key, "OLE DB Provider", 0, REG_SZ, reinterpret_cast<const BYTE*>(c.description),
                          static_cast<DWORD>(std::strlen(c.description) + 1));
        RegCloseKey(key);
    }
}

CString Text(CWnd& dialog, int id)
{
    CString text;
    dialog.GetDlgItemText(id, text);
    return text;
}

CString SelectedProvider(CWnd& dialog)
{
    auto* list = static_cast<CComboBox*>(dialog.GetDlgItem(IDC_DL_PROVIDER));
    CString text;
    if (list->GetCurSel() >= 0)
        list->GetLBText(list->GetCurSel(), text);
    return text;
}

} // namespace

TEST(DataLinks, TheDialogListsTheProvidersAndNeverShowsAStoredPassword)
{
    RegisterClasses();
    struct Case {
        const char* given;
        const char* selected; // the provider shown selected
        const char* shown; // the string edit
        const char* password; // what the user types
        const char* returned;
    } cases[] = {
        {"Provider=VogTest.Provider.1;Password=secret;User ID=trader;Pwd=x;Data Source=Exchange", "Vog Test Provider",
         "User ID=trader;Data Source=Exchange", "typed",
         "Provider=VogTest.Provider.1;User ID=trader;Data Source=Exchange;Password=typed"},
        // By version-independent ProgID or description; no password typed adds none.
        {"Provider=vogtest.provider;Jet OLEDB:Database Password=p", "Vog Test Provider", "", "",
         "Provider=VogTest.Provider.1"},
        {"Provider=Another Provider;Location=x", "Another Provider", "Location=x", "",
         "Provider={0D5A7B1E-3F41-4C2B-9A51-7E2C11D9A002};Location=x"},
        // A string that does not parse shows nothing of itself.
        {"Provider=\"VogTest.Provider.1;Password=secret", "", "", "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        CScriptedServices script;
        CScopedServices scope(script);
        script.onModal = [&](CWnd& d) -> std::optional<int> {
            auto* list = static_cast<CComboBox*>(d.GetDlgItem(IDC_DL_PROVIDER));
            EXPECT_EQ(list->GetCount(), 2);
            CString first;
            list->GetLBText(0, first);
            EXPECT_STREQ(first, "Another Provider");
            EXPECT_STREQ(SelectedProvider(d), c.selected);
            EXPECT_STREQ(Text(d, IDC_DL_STRING), c.shown);
            EXPECT_STREQ(Text(d, IDC_DL_PASSWORD), "");
            EXPECT_TRUE(d.GetDlgItem(IDC_DL_PASSWORD)->GetStyle() & ES_PASSWORD);
            if (!c.returned)
                return IDCANCEL;
            d.SetDlgItemText(IDC_DL_PASSWORD, c.password);
            if (&c == &cases[0])
                vogtesting::gui::WriteScreenshot(d, "datalinks_dialog");
            return IDOK;
        };
        std::string text = c.given;
        EXPECT_EQ(AfxDataLinkPrompt(nullptr, 2, text), c.returned != nullptr);
        EXPECT_EQ(text, c.returned ? c.returned : c.given);
    }
}

// What the user changes, and what the dialog refuses to end with.
TEST(DataLinks, TheUsersChoiceMakesTheStringAndBadInputKeepsTheDialogOpen)
{
    RegisterClasses();
    CScriptedServices script;
    CScopedServices scope(script);
    int round = 0;
    script.onModal = [&](CWnd& d) -> std::optional<int> {
        auto& dialog = static_cast<CDataLinkDialog&>(d);
        auto* list = static_cast<CComboBox*>(d.GetDlgItem(IDC_DL_PROVIDER));
        ++round;
        if (round == 1) {
            // No provider chosen: told, the dialog stays.
            dialog.OnOK();
            EXPECT_FALSE(dialog.IsEnded());
            // A string that does not parse: told, the dialog stays.
            list->SetCurSel(1);
            d.SetDlgItemText(IDC_DL_STRING, "Data Source=\"open");
            dialog.OnOK();
            EXPECT_FALSE(dialog.IsEnded());
            // A password typed into the string goes nowhere; the masked one is kept.
            d.SetDlgItemText(IDC_DL_STRING, "Data Source=Exchange;Password=inclear;Provider=Other");
            d.SetDlgItemText(IDC_DL_PASSWORD, "a;b");
            return IDOK;
        }
        // The provider cannot be changed when the caller says so.
        EXPECT_FALSE(list->IsWindowEnabled());
        return IDOK;
    };
    std::string text;
    ASSERT_TRUE(AfxDataLinkPrompt(nullptr, 2, text));
    EXPECT_EQ(text, "Provider=VogTest.Provider.1;Data Source=Exchange;Password=\"a;b\"");
    ASSERT_EQ(script.calls.size(), 2u);
    EXPECT_EQ(script.calls[0].kind, "MessageBox");
    EXPECT_NE(script.calls[1].text.Find("not valid"), -1);
    text = "Provider=VogTest.Provider.1";
    ASSERT_TRUE(AfxDataLinkPrompt(nullptr, 0x10 /* provider selection disabled */, text));
    EXPECT_EQ(text, "Provider=VogTest.Provider.1");
}

// Loaded, the library is what the Data Links object shows.
TEST(DataLinks, TheDataLinksObjectShowsTheDialog)
{
    RegisterClasses();
    CScriptedServices script;
    CScopedServices scope(script);
    int shown = 0;
    script.onModal = [&](CWnd& d) -> std::optional<int> {
        shown += d.GetDlgItem(IDC_DL_PASSWORD) != nullptr;
        return IDCANCEL;
    };
    CComPtr<IDBPromptInitialize> links;
    ASSERT_EQ(oledb::CreateDataLinks(&links), S_OK);
    CComPtr<IUnknown> source;
    EXPECT_EQ(links->PromptDataSource(nullptr, nullptr, DBPROMPTOPTIONS_PROPERTYSHEET, 0, nullptr, nullptr,
                                      IID_IDBInitialize, &source),
              S_FALSE);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(source, nullptr);
}
