/*
 * Edits a title and a check box, carried between members and controls by DoDataExchange.
 */
#include <matrel/displaydlgs.h>

BEGIN_MESSAGE_MAP(CSetTitleDlg, CDialog)
END_MESSAGE_MAP()

CSetTitleDlg::CSetTitleDlg(CWnd* parent, CString title, BOOL displayRows)
    : CDialog(IDD_SET_TITLE, parent), m_bDisplayRows(displayRows), m_strTitle(std::move(title))
{
}

CSetTitleDlg::~CSetTitleDlg() = default;

void CSetTitleDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_SETTITLE_DISPLAYROWS, m_bDisplayRows);
    DDX_Text(pDX, IDC_SETTITLE_TITLE, m_strTitle);
    // The length check must directly follow the exchange of its own control.
    DDV_MaxChars(pDX, m_strTitle, kSetTitleMaxChars);
}

void CSetTitleDlg::OnOK()
{
    // Failed validation keeps the dialog open.
    if (!UpdateData(TRUE))
        return;
    CDialog::OnOK();
}
