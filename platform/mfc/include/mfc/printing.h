// Printing: the printers come from a service (the system's through Qt, or
// what a test sets: none, or one printer writing a PDF file), the print and
// print-setup dialogs are dialogs of our own that the scripted services can
// answer, and CPrintInfo carries a print job through the view's steps.
#pragma once

#include <memory>
#include <mfc/dialog.h>
#include <mfc/gdi.h>
#include <vector>

class QPrinter;

constexpr UINT ID_FILE_PRINT_DIRECT = 0xE108;
constexpr UINT ID_FILE_PRINT_PREVIEW = 0xE109;
constexpr UINT AFX_ID_PREVIEW_CLOSE = 0xE300;
constexpr UINT AFX_ID_PREVIEW_NEXT = 0xE301;
constexpr UINT AFX_ID_PREVIEW_PREV = 0xE302;
constexpr UINT AFX_ID_PREVIEW_PRINT = 0xE303;

// The dialogs' templates and their controls.
constexpr UINT PRINTDLGORD = 1538;
constexpr UINT PRNSETUPDLGORD = 1539;
constexpr UINT AFX_IDD_PREVIEW_TOOLBAR = 30721;
constexpr int IDC_PRINT_PRINTER = 0x473; // the printers (print)
constexpr int IDC_SETUP_PRINTER = 0x470; // the printers (set-up)
constexpr int IDC_PRINT_ALL = 0x420; // all pages; set-up: portrait
constexpr int IDC_PRINT_SELECTION = 0x421; // the selection; set-up: landscape
constexpr int IDC_PRINT_PAGES = 0x422;
constexpr int IDC_PRINT_FROM = 0x480;
constexpr int IDC_PRINT_TO = 0x481;
constexpr int IDC_PRINT_COPIES = 0x482;
constexpr int IDC_PREVIEW_PAGE = 0x7810;

constexpr DWORD PD_ALLPAGES = 0x00000000;
constexpr DWORD PD_SELECTION = 0x00000001;
constexpr DWORD PD_PAGENUMS = 0x00000002;
constexpr DWORD PD_NOSELECTION = 0x00000004;
constexpr DWORD PD_NOPAGENUMS = 0x00000008;
constexpr DWORD PD_COLLATE = 0x00000010;
constexpr DWORD PD_PRINTTOFILE = 0x00000020;
constexpr DWORD PD_PRINTSETUP = 0x00000040;
constexpr DWORD PD_RETURNDC = 0x00000100;
constexpr DWORD PD_RETURNDEFAULT = 0x00000400;
constexpr DWORD PD_USEDEVMODECOPIES = 0x00040000;
constexpr DWORD PD_HIDEPRINTTOFILE = 0x00100000;

constexpr short DMORIENT_PORTRAIT = 1;
constexpr short DMORIENT_LANDSCAPE = 2;

// GetDeviceCaps of a printer.
constexpr int DT_RASPRINTER = 2;
constexpr int PHYSICALWIDTH = 110;
constexpr int PHYSICALHEIGHT = 111;
constexpr int PHYSICALOFFSETX = 112;
constexpr int PHYSICALOFFSETY = 113;

// The printer a job goes to, as the print dialog and the application keep
// it in place of the device mode and names.
struct PRINTDLG {
    DWORD lStructSize = sizeof(PRINTDLG);
    HWND hwndOwner = nullptr;
    HDC hDC = nullptr;
    DWORD Flags = 0;
    WORD nFromPage = 1;
    WORD nToPage = 1;
    WORD nMinPage = 1;
    WORD nMaxPage = 0xFFFF;
    WORD nCopies = 1;
    HINSTANCE hInstance = nullptr;
};

// Where printers come from. Print jobs open their QPrinter through it.
class MFC_API CPrinterService {
public:
    virtual ~CPrinterService() = default;
    // The printers' names; empty when there are none.
    virtual std::vector<CString> Printers() = 0;
    // The default printer, empty when there is none.
    virtual CString DefaultPrinter() = 0;
    // Points printer at the named one; FALSE when there is no such printer.
    virtual BOOL Open(QPrinter& printer, const CString& name) = 0;
};

// The system's printers (CUPS through Qt).
class MFC_API CSystemPrinters : public CPrinterService {
public:
    std::vector<CString> Printers() override;
    CString DefaultPrinter() override;
    BOOL Open(QPrinter& printer, const CString& name) override;
};

// No printer at all.
class MFC_API CNoPrinters : public CPrinterService {
public:
    std::vector<CString> Printers() override { return {}; }
    CString DefaultPrinter() override { return CString(); }
    BOOL Open(QPrinter&, const CString&) override { return FALSE; }
};

// One printer that writes every job into a PDF file.
class MFC_API CPdfPrinter : public CPrinterService {
public:
    CPdfPrinter(CString name, CString outputFile) : m_name(std::move(name)), m_file(std::move(outputFile)) {}
    std::vector<CString> Printers() override { return {m_name}; }
    CString DefaultPrinter() override { return m_name; }
    BOOL Open(QPrinter& printer, const CString& name) override;

private:
    CString m_name;
    CString m_file;
};

// The service in force (the system's unless one was set); null restores
// the system's. The caller keeps ownership.
MFC_API CPrinterService& AfxPrinterService();
MFC_API void AfxSetPrinterService(CPrinterService* service);

// The print dialog, or the print set-up dialog when printSetupOnly.
class MFC_API CPrintDialog : public CDialog {
    DECLARE_DYNAMIC(CPrintDialog)
public:
    explicit CPrintDialog(BOOL printSetupOnly,
                          DWORD flags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE |
                              PD_NOSELECTION,
                          CWnd* parent = nullptr);
    ~CPrintDialog() override;

    PRINTDLG& m_pd;
    // The printer and orientation chosen; filled from the application's
    // selection before the dialog shows.
    CString m_strPrinter;
    short m_nOrientation = DMORIENT_PORTRAIT;
    // The paper, upright, in tenths of a millimetre; none (0 by 0): the
    // printer's own.
    CSize m_paperSize{0, 0};

    INT_PTR DoModal() override;
    // The application's (else the default) printer without showing anything;
    // FALSE when there is no printer.
    BOOL GetDefaults();
    CString GetDeviceName() const { return m_strPrinter; }
    int GetCopies() const { return m_pd.nCopies; }
    BOOL PrintAll() const { return !PrintRange() && !PrintSelection(); }
    BOOL PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) != 0; }
    BOOL PrintSelection() const { return (m_pd.Flags & PD_SELECTION) != 0; }
    int GetFromPage() const { return PrintRange() ? m_pd.nFromPage : -1; }
    int GetToPage() const { return PrintRange() ? m_pd.nToPage : -1; }
    // A DC on the chosen printer, owned by the dialog; null when it cannot
    // be made.
    HDC CreatePrinterDC();
    HDC GetPrinterDC() const { return m_pd.hDC; }

    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    PRINTDLG m_pdActual;
    BOOL m_bSetupOnly;
    std::unique_ptr<CDC> m_dc;
};

// One print job or preview, as the view's printing steps see it.
class MFC_API CPrintInfo {
public:
    CPrintInfo();
    ~CPrintInfo();
    CPrintInfo(const CPrintInfo&) = delete;
    CPrintInfo& operator=(const CPrintInfo&) = delete;

    std::unique_ptr<CPrintDialog> m_pPD;
    BOOL m_bDirect = FALSE; // no print dialog
    BOOL m_bPreview = FALSE; // drawing the preview
    BOOL m_bContinuePrinting = TRUE;
    UINT m_nCurPage = 1;
    UINT m_nNumPreviewPages = 1;
    CString m_strPageDesc = "Page %u\nPages %u-%u\n";
    void* m_lpUserData = nullptr;
    CRect m_rectDraw; // the page's printable area in logical units

    void SetMinPage(UINT page) { m_pPD->m_pd.nMinPage = static_cast<WORD>(page); }
    void SetMaxPage(UINT page) { m_pPD->m_pd.nMaxPage = static_cast<WORD>(page); }
    UINT GetMinPage() const { return m_pPD->m_pd.nMinPage; }
    UINT GetMaxPage() const { return m_pPD->m_pd.nMaxPage; }
    // The range chosen in the dialog, else the minimum to the maximum page.
    UINT GetFromPage() const;
    UINT GetToPage() const;
};
