/*
 * Lets the user pick an OLE DB provider and edit the rest of an initialisation string, with the
 * password kept apart. Loading the library registers the dialog's template and installs the prompt
 * function. The prompt copies the caller's string into a dialog, which splits it on opening into
 * provider, other entries and secrets, and puts a new one together on OK. The list box entries
 * carry indexes into the dialog's provider vector, so that vector must stay unchanged while the
 * dialog is open.
 */
#include <datalinks/datalinks.h>
#include <mfc/resource.h>
#include <mfc/services.h>

#include <oledb/components.h>
#include <oledb/initstring.h>
#include <win32/registry.h>

#include <strings.h>

namespace {

// The variable exists for its initialiser, which runs as the library is loaded and so before the
// dialog can be asked for.
const bool registered = [] {
    AFX_DLGTEMPLATE tmpl{IDD_DATALINKS, "Data Link Properties", 0, {}};
    tmpl.items.push_back(AFX_DLGITEM{IDC_STATIC, "Static", "Provider:", 0, 0, 0});
    // CBS_DROPDOWNLIST allows a choice from the list but no typing, and CBS_SORT puts the
    // descriptions in order.
    tmpl.items.push_back(
        AFX_DLGITEM{IDC_DL_PROVIDER, "ComboBox", "", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_SORT, 0, 1});
    tmpl.items.push_back(AFX_DLGITEM{IDC_STATIC, "Static", "Initialisation string:", 0, 1, 0});
    AFX_DLGITEM string{IDC_DL_STRING, "Edit", "", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 1, 1};
    string.minWidth = 240;
    tmpl.items.push_back(string);
    tmpl.items.push_back(AFX_DLGITEM{IDC_STATIC, "Static", "Password:", 0, 2, 0});
    tmpl.items.push_back(
        AFX_DLGITEM{IDC_DL_PASSWORD, "Edit", "", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL | ES_PASSWORD, 2, 1});
    tmpl.items.push_back(AFX_DLGITEM{IDOK, "Button", "OK", WS_TABSTOP | BS_DEFPUSHBUTTON, -1, -1});
    tmpl.items.push_back(AFX_DLGITEM{IDCANCEL, "Button", "Cancel", WS_TABSTOP, -1, -1});
    AfxRegisterDialogTemplate(std::move(tmpl));
    // Every program that has windows answers the Data Links object with
    // this dialog; a test may install a script of its own over it.
    oledb::SetDataLinkPrompt(&AfxDataLinkPrompt);
    return true;
}();

std::string DefaultValue(HKEY key, const char* subKey)
{
    // A missing key or a text too long for the buffer makes the query fail and gives an empty
    // string, which the caller replaces with the class id.
    char text[512] = {};
    LONG size = sizeof text;
    if (RegQueryValue(key, subKey, text, &size) != ERROR_SUCCESS)
        return {};
    return text;
}

bool Same(const CString& a, const std::string& b) { return strcasecmp(a.GetString(), b.c_str()) == 0; }

} // namespace

std::vector<AFX_OLEDBPROVIDER> AfxOleDbProviders()
{
    // Walks the subkeys of CLSID and keeps those with a text value named "OLE DB Provider". The
    // result follows the registry's order, and it is empty if CLSID cannot be opened.
    std::vector<AFX_OLEDBPROVIDER> providers;
    HKEY classes = nullptr;
    if (RegOpenKeyEx(HKEY_CLASSES_ROOT, "CLSID", 0, KEY_READ, &classes) != ERROR_SUCCESS)
        return providers;
    char name[256];
    for (DWORD i = 0; RegEnumKey(classes, i, name, sizeof name) == ERROR_SUCCESS; ++i) {
        HKEY entry = nullptr;
        // A class that cannot be opened is skipped and does not end the walk.
        if (RegOpenKeyEx(classes, name, 0, KEY_READ, &entry) != ERROR_SUCCESS)
            continue;
        char description[512] = {};
        DWORD size = sizeof description;
        DWORD type = 0;
        if (RegQueryValueEx(entry, "OLE DB Provider", nullptr, &type, reinterpret_cast<LPBYTE>(description), &size) ==
                ERROR_SUCCESS &&
            type == REG_SZ) {
            std::string progId = DefaultValue(entry, "ProgID");
            // The key name, which is the class id, fills in for a missing ProgID or an empty
            // description, so neither field is left blank.
            providers.push_back(
                {CString(progId.empty() ? name : progId.c_str()), CString(description[0] ? description : name)});
        }
        RegCloseKey(entry);
    }
    RegCloseKey(classes);
    return providers;
}

CDataLinkDialog::CDataLinkDialog(CWnd* parent) : CDialog(IDD_DATALINKS, parent) {}

BOOL CDataLinkDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_providers = AfxOleDbProviders();
    auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_DL_PROVIDER));
    for (size_t i = 0; i < m_providers.size(); ++i) {
        int at = list->AddString(m_providers[i].description);
        // The box sorts, so a position in it is not an index into m_providers. The item data keeps
        // that index and moves with the entry when later ones are inserted before it.
        list->SetItemData(at, i);
    }
    // A string that does not parse is not shown at all: it may hold a
    // password this dialog cannot single out.
    std::optional<oledb::InitEntries> entries = oledb::ParseInitString(m_initString.GetString());
    oledb::InitEntries rest;
    std::string provider;
    for (const auto& entry : entries ? oledb::WithoutSecrets(*entries) : oledb::InitEntries{}) {
        // Entry names are compared without regard to case. If Provider occurs twice, the last one
        // counts.
        if (strcasecmp(entry.first.c_str(), "Provider") == 0)
            provider = entry.second;
        else
            rest.push_back(entry);
    }
    // Without a match nothing is selected, and OnOK then asks for a provider.
    if (!provider.empty()) {
        for (int at = 0; at < list->GetCount(); ++at) {
            const AFX_OLEDBPROVIDER& p = m_providers[list->GetItemData(at)];
            // By ProgID, its version-independent form, or the description.
            bool named = Same(p.progId, provider) || Same(p.description, provider) ||
                (strncasecmp(p.progId.GetString(), provider.c_str(), provider.size()) == 0 &&
                 p.progId.GetString()[provider.size()] == '.');
            // For example "Some.Provider" finds "Some.Provider.1": the first 13 characters agree
            // and the next is a dot. Equal prefixes mean the ProgID is at least that long, so the
            // index stays within it or on its terminator.
            if (named) {
                list->SetCurSel(at);
                break;
            }
        }
    }
    list->EnableWindow(!m_providerFixed);
    SetDlgItemText(IDC_DL_STRING, oledb::FormatInitString(rest).c_str());
    // Left empty even if the string held a password, so the user has to type it again.
    SetDlgItemText(IDC_DL_PASSWORD, "");
    return TRUE;
}

void CDataLinkDialog::OnOK()
{
    auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_DL_PROVIDER));
    int selected = list->GetCurSel();
    if (selected < 0) {
        AfxMessageBox("Select the OLE DB provider of the data source.", MB_ICONEXCLAMATION);
        // Returning without calling the base class keeps the dialog open for another try.
        return;
    }
    CString text;
    GetDlgItemText(IDC_DL_STRING, text);
    std::optional<oledb::InitEntries> typed = oledb::ParseInitString(text.GetString());
    if (!typed) {
        AfxMessageBox("The initialisation string is not valid: each entry is a name, \"=\" and a value, "
                      "separated by \";\".",
                      MB_ICONEXCLAMATION);
        GotoDlgCtrl(GetDlgItem(IDC_DL_STRING));
        return;
    }
    // The provider comes from the list, so a Provider entry typed into the string is dropped
    // below.
    oledb::InitEntries entries{{"Provider", m_providers[list->GetItemData(selected)].progId.GetString()}};
    // The password comes from its masked field only.
    for (const auto& entry : oledb::WithoutSecrets(*typed))
        if (strcasecmp(entry.first.c_str(), "Provider") != 0)
            entries.push_back(entry);
    CString password;
    GetDlgItemText(IDC_DL_PASSWORD, password);
    // An empty field adds no entry at all, rather than a password of no characters.
    if (!password.IsEmpty())
        entries.emplace_back("Password", password.GetString());
    // Set before the base class closes the dialog, because the prompt reads it as soon as DoModal
    // returns.
    m_initString = oledb::FormatInitString(entries).c_str();
    CDialog::OnOK();
}

bool AfxDataLinkPrompt(HWND parent, DWORD promptOptions, std::string& initString)
{
    CDataLinkDialog dialog(parent ? CWnd::FromHandle(parent) : nullptr);
    dialog.m_initString = initString.c_str();
    dialog.m_providerFixed = (promptOptions & DBPROMPTOPTIONS_DISABLE_PROVIDER_SELECTION) != 0;
    // The caller's string is written after OK alone; on a cancel it keeps its old contents,
    // password included.
    if (dialog.DoModal() != IDOK)
        return false;
    initString = dialog.m_initString.GetString();
    return true;
}
