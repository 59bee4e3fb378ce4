// The print and print set-up dialogs: dialogs of our own over the printer
// service, so a test answers them as it answers any dialog.
#include "print_device.h"

#include <mfc/app.h>
#include <mfc/controls.h>
#include <mfc/printing.h>
#include <mfc/resource.h>
#include <mfc/services.h>

#include <cstdlib>

IMPLEMENT_DYNAMIC(CPrintDialog, CDialog)

namespace {

// Registers both templates on the first call; the static's initializer runs once, so later calls
// cost nothing. DoModal calls this before the base class needs the template.
void RegisterPrintTemplates()
{
    static const bool registered = [] {
        AfxRegisterDialogTemplate({PRINTDLGORD,
                                   "Print",
                                   0,
                                   {{IDC_STATIC, "Static", "&Name:"},
                                    {IDC_PRINT_PRINTER, "ComboBox", "", WS_TABSTOP | CBS_DROPDOWNLIST},
                                    {IDC_PRINT_ALL, "Button", "&All", WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON},
                                    {IDC_PRINT_SELECTION, "Button", "Selectio&n", BS_AUTORADIOBUTTON},
                                    {IDC_PRINT_PAGES, "Button", "&Pages", BS_AUTORADIOBUTTON},
                                    {IDC_STATIC, "Static", "&from:"},
                                    {IDC_PRINT_FROM, "Edit", "", WS_GROUP | WS_TABSTOP | ES_NUMBER},
                                    {IDC_STATIC, "Static", "&to:"},
                                    {IDC_PRINT_TO, "Edit", "", WS_TABSTOP | ES_NUMBER},
                                    {IDC_STATIC, "Static", "Number of &copies:"},
                                    {IDC_PRINT_COPIES, "Edit", "", WS_TABSTOP | ES_NUMBER},
                                    {IDOK, "Button", "OK", WS_TABSTOP | BS_DEFPUSHBUTTON},
                                    {IDCANCEL, "Button", "Cancel", WS_TABSTOP}}});
        // The set-up dialog reuses the range buttons' ids: here IDC_PRINT_ALL means portrait and
        // IDC_PRINT_SELECTION means landscape. OnInitDialog and OnOK therefore test m_bSetupOnly
        // before they read these buttons.
        AfxRegisterDialogTemplate({PRNSETUPDLGORD,
                                   "Print Setup",
                                   0,
                                   {{IDC_STATIC, "Static", "&Name:"},
                                    {IDC_SETUP_PRINTER, "ComboBox", "", WS_TABSTOP | CBS_DROPDOWNLIST},
                                    {IDC_PRINT_ALL, "Button", "P&ortrait", WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON},
                                    {IDC_PRINT_SELECTION, "Button", "L&andscape", BS_AUTORADIOBUTTON},
                                    {IDOK, "Button", "OK", WS_TABSTOP | BS_DEFPUSHBUTTON},
                                    {IDCANCEL, "Button", "Cancel", WS_TABSTOP}}});
        return true;
    }();
    (void)registered;
}

// Reads a number from 1 to 65535 out of a dialog field, and gives the fallback for anything else.
// An empty field, "0" and "70000" give the fallback; "12abc" gives 12, because strtol stops at the
// first character that is not a digit.
WORD PageNumber(CWnd& dialog, int id, WORD fallback)
{
    CString text;
    dialog.GetDlgItemText(id, text);
    char* end = nullptr;
    long value = std::strtol(text.GetString(), &end, 10);
    if (end == text.GetString() || value < 1 || value > 0xFFFF)
        return fallback;
    return static_cast<WORD>(value);
}

} // namespace

CPrintDialog::CPrintDialog(BOOL printSetupOnly, DWORD flags, CWnd* parent)
    : CDialog(printSetupOnly ? PRNSETUPDLGORD : PRINTDLGORD, parent), m_pd(m_pdActual), m_bSetupOnly(printSetupOnly)
{
    m_pd.Flags = flags | (printSetupOnly ? PD_PRINTSETUP : 0);
}

CPrintDialog::~CPrintDialog() = default;

// Picks the default printer and makes its DC without showing a dialog. It fails when there is no
// such printer or when its DC cannot be made.
BOOL CPrintDialog::GetDefaults()
{
    if (CWinApp* app = AfxGetApp())
        return app->GetPrinterDeviceDefaults(this) && CreatePrinterDC() != nullptr;
    m_strPrinter = AfxPrinterService().DefaultPrinter();
    return !m_strPrinter.IsEmpty() && CreatePrinterDC() != nullptr;
}

INT_PTR CPrintDialog::DoModal()
{
    RegisterPrintTemplates();
    // A printer already named, by the caller or by an earlier run, is kept; the defaults only fill
    // an empty name.
    if (m_strPrinter.IsEmpty()) {
        if (CWinApp* app = AfxGetApp())
            app->GetPrinterDeviceDefaults(this);
        else
            m_strPrinter = AfxPrinterService().DefaultPrinter();
    }
    INT_PTR result = CDialog::DoModal();
    // A caller that asked for a DC must not see IDOK without one, so a DC that cannot be made
    // turns the answer into a cancel.
    if (result == IDOK && (m_pd.Flags & PD_RETURNDC) && CreatePrinterDC() == nullptr)
        return IDCANCEL;
    return result;
}

BOOL CPrintDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    auto* printers = static_cast<CComboBox*>(GetDlgItem(m_bSetupOnly ? IDC_SETUP_PRINTER : IDC_PRINT_PRINTER));
    for (const CString& name : AfxPrinterService().Printers()) {
        int index = printers->AddString(name);
        // If the remembered printer is no longer in the list, no entry is selected here, and OnOK
        // asks for one when it finds none.
        if (name == m_strPrinter)
            printers->SetCurSel(index);
    }
    if (m_bSetupOnly) {
        CheckRadioButton(IDC_PRINT_ALL, IDC_PRINT_SELECTION,
                         m_nOrientation == DMORIENT_LANDSCAPE ? IDC_PRINT_SELECTION : IDC_PRINT_ALL);
        return TRUE;
    }
    // When both flags are set, the selection wins over the page range.
    int range = (m_pd.Flags & PD_SELECTION) ? IDC_PRINT_SELECTION
        : (m_pd.Flags & PD_PAGENUMS)        ? IDC_PRINT_PAGES
                                            : IDC_PRINT_ALL;
    CheckRadioButton(IDC_PRINT_ALL, IDC_PRINT_PAGES, range);
    GetDlgItem(IDC_PRINT_SELECTION)->EnableWindow(!(m_pd.Flags & PD_NOSELECTION));
    // The page button and its two fields go together, so a disabled range cannot be typed into
    // either.
    BOOL pages = !(m_pd.Flags & PD_NOPAGENUMS);
    for (int id : {IDC_PRINT_PAGES, IDC_PRINT_FROM, IDC_PRINT_TO})
        GetDlgItem(id)->EnableWindow(pages);
    SetDlgItemInt(IDC_PRINT_FROM, m_pd.nFromPage, FALSE);
    SetDlgItemInt(IDC_PRINT_TO, m_pd.nToPage, FALSE);
    SetDlgItemInt(IDC_PRINT_COPIES, m_pd.nCopies, FALSE);
    return TRUE;
}

// Moves the controls' values into the dialog's members and closes it. An early return without
// CDialog::OnOK leaves the dialog open for another try.
void CPrintDialog::OnOK()
{
    auto* printers = static_cast<CComboBox*>(GetDlgItem(m_bSetupOnly ? IDC_SETUP_PRINTER : IDC_PRINT_PRINTER));
    int chosen = printers->GetCurSel();
    if (chosen < 0) {
        // Nothing to print on: the dialog stays, as it would with no printer picked.
        AfxMessageBox("Select a printer.", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    printers->GetLBText(chosen, m_strPrinter);
    // The set-up dialog has no range or copies fields, so it must finish here, before they are
    // read.
    if (m_bSetupOnly) {
        m_nOrientation = IsDlgButtonChecked(IDC_PRINT_SELECTION) ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
        CDialog::OnOK();
        return;
    }
    // The choices exclude each other, so both flags are cleared before one is set. With "All"
    // chosen neither is set.
    m_pd.Flags &= ~(PD_SELECTION | PD_PAGENUMS);
    if (IsDlgButtonChecked(IDC_PRINT_SELECTION))
        m_pd.Flags |= PD_SELECTION;
    else if (IsDlgButtonChecked(IDC_PRINT_PAGES))
        m_pd.Flags |= PD_PAGENUMS;
    // An empty or unreadable field falls back to the document's first or last page. With pages 1
    // to 10, an empty "from" and a "to" of 5 give 1 to 5, while 7 to 5 and 12 to 12 are refused.
    // The check applies only when the page range is chosen.
    WORD from = PageNumber(*this, IDC_PRINT_FROM, m_pd.nMinPage);
    WORD to = PageNumber(*this, IDC_PRINT_TO, m_pd.nMaxPage);
    if ((m_pd.Flags & PD_PAGENUMS) && (from > to || from < m_pd.nMinPage || to > m_pd.nMaxPage)) {
        AfxMessageBox("The page range is not within the document's pages.", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    m_pd.nFromPage = from;
    m_pd.nToPage = to;
    // An unreadable number of copies, or 0, counts as one copy.
    m_pd.nCopies = PageNumber(*this, IDC_PRINT_COPIES, 1);
    CDialog::OnOK();
}

// Makes a new DC for the chosen printer, replacing the one before it. The dialog owns the DC
// through m_dc, so m_pd.hDC is good only while this object lives and until the next call.
HDC CPrintDialog::CreatePrinterDC()
{
    m_dc = std::make_unique<CDC>();
    if (!m_dc->CreatePrinterDC(m_strPrinter, m_nOrientation)) {
        m_dc.reset();
        // Clears the handle as well, since the DC it belonged to is already gone.
        m_pd.hDC = nullptr;
        return nullptr;
    }
    // Copies and paper are settings of the print job, which exists only once CreatePrinterDC has
    // succeeded.
    afx::SetCopies(*m_dc, m_pd.nCopies);
    // A paper the printer cannot take leaves it on its own.
    if (m_paperSize.cx > 0 && m_paperSize.cy > 0)
        afx::SetPaper(*m_dc, m_paperSize);
    m_pd.hDC = m_dc->GetSafeHdc();
    return m_pd.hDC;
}

// --- CPrintInfo ------------------------------------------------------------------

CPrintInfo::CPrintInfo()
    : m_pPD(std::make_unique<CPrintDialog>(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION))
{
    // Until the caller sets real limits, the document counts as pages 1 to 65535, the largest
    // number a WORD holds.
    m_pPD->m_pd.nMinPage = 1;
    m_pPD->m_pd.nMaxPage = 0xFFFF;
}

CPrintInfo::~CPrintInfo() = default;

// The first page to print, never before the document's first. If the user chose 3 to 20 in a
// document of pages 1 to 10, this gives 3 and GetToPage gives 10. Without a chosen range, both
// give the document's own limits.
UINT CPrintInfo::GetFromPage() const
{
    return m_pPD->PrintRange() ? std::max<UINT>(m_pPD->m_pd.nFromPage, GetMinPage()) : GetMinPage();
}

UINT CPrintInfo::GetToPage() const
{
    return m_pPD->PrintRange() ? std::min<UINT>(m_pPD->m_pd.nToPage, GetMaxPage()) : GetMaxPage();
}
