// The grid's side of the spreadsheet link: the command that starts and
// ends it, and its end when columns move or hide, which the sheet cannot
// follow.
#include <matrel/excellink.h>
#include <matrel/matrel.h>
#include <matrel/resource.h>
#include <mfc/services.h>

void COLEMatrel::OnExcelLink()
{
    if (IsLinked()) {
        delete m_pExcelLink;
        return;
    }
    CreateExcelView();
    if (m_pExcelLink)
        m_pExcelLink->Link();
}

void COLEMatrel::CreateExcelView()
{
    // A link whose sheet no longer answers has gone by then.
    if (!m_pExcelLink || !m_pExcelLink->IsSheetAlive())
        m_pExcelLink = new CExcelLink(this);
}

BOOL COLEMatrel::IsLinked() { return m_pExcelLink && m_pExcelLink->IsSheetAlive(); }

void COLEMatrel::RewriteExcelLink()
{
    if (!IsLinked())
        return;
    m_pExcelLink->m_nRows = 0;
    m_pExcelLink->m_nCols = 0;
    m_pExcelLink->WriteAll();
}

void COLEMatrel::EndExcelLinkForColumns()
{
    if (!m_pExcelLink)
        return;
    AfxMessageBox(IDS_EXCEL_COLUMNS_MOVED, MB_OK | MB_ICONEXCLAMATION);
    delete m_pExcelLink;
}
