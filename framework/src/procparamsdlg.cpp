/*
 * Asks for the parameter values of a stored procedure in a grid with descriptions in header column
 * 0 and values in column 1. OnInitDialog finds the procedure by name in the main frame's list and
 * keeps its index, which OnOK uses to pair each filled row with a parameter name. The results,
 * m_fields and m_values, run in parallel; without a frame or a match they end up empty.
 */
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
    const CProcedureParamArray& params = frame->m_procedures[m_nProcIndex].m_params;
    SetDlgItemText(IDC_MXE_PROC_PARAMS_TABLE, frame->m_procedures.GetDisplayText(m_nProcIndex));
    m_wndGrid.SetRowCount(static_cast<ROWCOL>(params.GetSize()));
    // Row 0 holds the column titles, so parameter 0 goes to row 1; OnOK undoes the same shift.
    for (INT_PTR i = 0; i < params.GetSize(); ++i)
        m_wndGrid.SetValueRange(CGXRange(static_cast<ROWCOL>(i + 1), 0), params[i].m_szDescription);

    m_wndGrid.ResizeColWidthsToFit(CGXRange().SetCols(0, 1));
    CRect client;
    m_wndGrid.GetClientRect(&client);
    const int names = m_wndGrid.GetColWidth(0);
    // Column 1 takes the width left over: with a client width of 400, names at 120 and values at
    // 80, it grows to 280.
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
    // The index dates from the opening of the dialog, so it is checked against the list's present
    // size.
    if (frame && m_nProcIndex >= 0 && m_nProcIndex < frame->m_procedures.GetSize()) {
        const CProcedureParamArray& params = frame->m_procedures[m_nProcIndex].m_params;
        const ROWCOL rows = m_wndGrid.GetRowCount();
        for (ROWCOL row = 1; row <= rows && row <= static_cast<ROWCOL>(params.GetSize()); ++row) {
            const CString value = m_wndGrid.GetValueRowCol(row, 1);
            // Blank values are left out: with three parameters and the second blank, the lists
            // hold the first and third.
            if (value.IsEmpty())
                continue;
            m_fields.Add(params[static_cast<INT_PTR>(row - 1)].m_szParameterName);
            m_values.Add(value);
        }
    }
    CDialog::OnOK();
}
