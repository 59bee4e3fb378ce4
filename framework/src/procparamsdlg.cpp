#include <mxe/app.h>
#include <mxe/mainframe.h>
#include <mxe/procparamsdlg.h>

#include <gridkit/model/range.h>
#include <gridkit/model/style.h>

CProcParamsDlg::CProcParamsDlg(const char* procedureName, CWnd* parent)
    : CDialog(IDD_MXE_PROC_PARAMS, parent), m_strProcName(procedureName ? procedureName : "")
{
}

CProcParamsDlg::~CProcParamsDlg() = default;

BOOL CProcParamsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_wndGrid.SubclassDlgItem(IDC_MXE_PROC_PARAMS_GRID, this);
    m_wndGrid.Initialize();
    m_wndGrid.SetColCount(1);
    CString name, value;
    name.LoadString(IDS_MXE_PARAM_NAME);
    value.LoadString(IDS_MXE_PARAM_VALUE);
    m_wndGrid.SetValueRange(CGXRange(0, 0), name);
    m_wndGrid.SetValueRange(CGXRange(0, 1), value);
    CGXFont bold;
    bold.m_bold = TRUE;
    m_wndGrid.ColHeaderStyle().SetFont(bold);

    CMXEMainFrame* frame = GetMainFrame();
    m_nProcIndex = frame ? frame->m_procedures.FindByName(m_strProcName) : -1;
    if (m_nProcIndex < 0)
        return TRUE;
    const CProcInfo& procedure = frame->m_procedures[static_cast<size_t>(m_nProcIndex)];
    SetDlgItemText(IDC_MXE_PROC_PARAMS_TABLE, frame->m_procedures.GetDisplayText(m_nProcIndex));
    m_wndGrid.SetRowCount(static_cast<ROWCOL>(procedure.m_params.size()));
    for (size_t i = 0; i < procedure.m_params.size(); ++i)
        m_wndGrid.SetValueRange(CGXRange(static_cast<ROWCOL>(i + 1), 0), procedure.m_params[i].m_strDescription);

    m_wndGrid.ResizeColWidthsToFit(CGXRange().SetCols(0, 1));
    CRect client;
    m_wndGrid.GetClientRect(&client);
    const int names = m_wndGrid.GetColWidth(0);
    if (client.Width() > names + m_wndGrid.GetColWidth(1))
        m_wndGrid.SetColWidth(1, 1, client.Width() - names);
    m_wndGrid.SetCurrentCell(1, 1);
    return TRUE;
}

void CProcParamsDlg::OnOK()
{
    // The cell being edited counts with what it shows.
    m_wndGrid.TransferCurrentCell();
    m_fields.RemoveAll();
    m_values.RemoveAll();
    CMXEMainFrame* frame = GetMainFrame();
    if (frame && m_nProcIndex >= 0 && static_cast<size_t>(m_nProcIndex) < frame->m_procedures.size()) {
        const CProcedureParamArray& params = frame->m_procedures[static_cast<size_t>(m_nProcIndex)].m_params;
        const ROWCOL rows = m_wndGrid.GetRowCount();
        for (ROWCOL row = 1; row <= rows && row <= params.size(); ++row) {
            const CString value = m_wndGrid.GetValueRowCol(row, 1);
            if (value.IsEmpty())
                continue;
            m_fields.Add(params[row - 1].m_strName);
            m_values.Add(value);
        }
    }
    CDialog::OnOK();
}
