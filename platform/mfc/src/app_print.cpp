// The application's printer selection over the printer service.
#include <algorithm>
#include <mfc/app.h>
#include <mfc/printing.h>

void CWinApp::UpdatePrinterSelection(BOOL forceDefaults)
{
    CPrinterService& printers = AfxPrinterService();
    const std::vector<CString> names = printers.Printers();
    bool present = std::find(names.begin(), names.end(), m_strPrinterName) != names.end();
    // A remembered printer that is no longer listed counts as no selection. Replacing the name
    // also resets the orientation, which belonged to the earlier choice.
    if (forceDefaults || m_strPrinterName.IsEmpty() || !present) {
        m_strPrinterName = printers.DefaultPrinter();
        // Without a default the first listed printer is taken. With no printers the name stays
        // empty, and the callers below test for that.
        if (m_strPrinterName.IsEmpty() && !names.empty())
            m_strPrinterName = names.front();
        m_nPrinterOrientation = DMORIENT_PORTRAIT;
    }
}

BOOL CWinApp::GetPrinterDeviceDefaults(CPrintDialog* dialog)
{
    UpdatePrinterSelection(FALSE);
    if (m_strPrinterName.IsEmpty())
        return FALSE;
    dialog->m_strPrinter = m_strPrinterName;
    dialog->m_nOrientation = m_nPrinterOrientation;
    return TRUE;
}

BOOL CWinApp::CreatePrinterDC(CDC& dc)
{
    UpdatePrinterSelection(FALSE);
    if (m_strPrinterName.IsEmpty())
        return FALSE;
    return dc.CreatePrinterDC(m_strPrinterName, m_nPrinterOrientation);
}

INT_PTR CWinApp::DoPrintDialog(CPrintDialog* dialog)
{
    // The result is not checked, so the dialog opens even when no printer was found. Its choices
    // are copied back on IDOK alone; cancelling discards them.
    GetPrinterDeviceDefaults(dialog);
    INT_PTR result = dialog->DoModal();
    if (result == IDOK) {
        m_strPrinterName = dialog->m_strPrinter;
        m_nPrinterOrientation = dialog->m_nOrientation;
    }
    return result;
}

void CWinApp::OnFilePrintSetup()
{
    CPrintDialog dialog(TRUE);
    DoPrintDialog(&dialog);
}
