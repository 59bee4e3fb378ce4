// The data-link dialog behind the service components' Data Links object in
// programs with windows (they link this library, and loading it installs
// the dialog as the process's data-link prompt): the OLE DB providers of the
// class registry, the rest of the initialisation string, and the password
// in a masked field. A password the string holds is never shown; one typed
// here goes only into the string the dialog hands back for the new source.
#pragma once

#include <datalinks/datalinks_export.h>
#include <mfc/dialog.h>

#include <string>
#include <vector>

constexpr UINT IDD_DATALINKS = 1560;
constexpr int IDC_DL_PROVIDER = 0x0500;
constexpr int IDC_DL_STRING = 0x0501;
constexpr int IDC_DL_PASSWORD = 0x0502;

// A class the registry marks as an OLE DB provider.
struct AFX_OLEDBPROVIDER {
    CString progId;
    CString description;
};

// The registered OLE DB providers, by description.
DATALINKS_API std::vector<AFX_OLEDBPROVIDER> AfxOleDbProviders();

class DATALINKS_API CDataLinkDialog : public CDialog {
public:
    explicit CDataLinkDialog(CWnd* parent = nullptr);

    // In: the string to edit; its secrets are not shown. Out, after IDOK:
    // the provider's ProgID, the other entries and the typed password.
    CString m_initString;
    // The provider is shown but cannot be changed.
    BOOL m_providerFixed = FALSE;

    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    std::vector<AFX_OLEDBPROVIDER> m_providers;
};

// The prompt the layer installs: the dialog over parent, FALSE when the
// user cancelled.
DATALINKS_API bool AfxDataLinkPrompt(HWND parent, DWORD promptOptions, std::string& initString);
