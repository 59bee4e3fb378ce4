/*
 * Shows the current row of a grid as a two-column list, field names on the left and values on the
 * right. SetGrid has to come before the dialog opens, because OnInitDialog takes the title and the
 * first fill from that grid. The check box handler fills the list again.
 */
#include <matrel/detailsdlg.h>
#include <matrel/matrel.h>
#include <matrel/resource.h>

#include <mfc/doc.h>

BEGIN_MESSAGE_MAP(CDetailsDlg, CDialog)
ON_BN_CLICKED(IDC_HIDE_BLANK_FIELDS, OnHideBlankFields)
END_MESSAGE_MAP()

CDetailsDlg::CDetailsDlg(CWnd* parent) : CDialog(IDD_DETAILS, parent) {}

CDetailsDlg::~CDetailsDlg() = default;

void CDetailsDlg::SetGrid(COLEMatrel* grid) { m_pGrid = grid; }

void CDetailsDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_HIDE_BLANK_FIELDS, m_bHideBlankFields);
}

// A view gives its document's title; otherwise the first caption that isn't empty is taken, from
// the grid's window up through its parents.
CString CDetailsDlg::GridTitle(COLEMatrel& grid)
{
    CWnd* wnd = grid.GridWnd();
    if (auto* view = dynamic_cast<CView*>(wnd); view && view->GetDocument())
        return view->GetDocument()->GetTitle();
    for (; wnd && wnd->GetSafeHwnd(); wnd = wnd->GetParent()) {
        CString caption;
        wnd->GetWindowText(caption);
        if (!caption.IsEmpty())
            return caption;
    }
    return {};
}

BOOL CDetailsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_wndGrid.SubclassDlgItem(IDC_DETAILS_GRID, this);
    m_wndGrid.Initialize();
    if (!m_pGrid)
        return FALSE;
    m_wndGrid.SetColCount(1);
    m_wndGrid.HideRows(0, 0);
    CRect rect;
    m_wndGrid.GetWindowRect(&rect);
    // A 330-pixel grid gives w = 100: names get 100 pixels, values 200, and 30 stay free.
    int w = rect.Width() / 3 - 10;
    m_wndGrid.SetColWidth(0, 0, w);
    m_wndGrid.SetColWidth(1, 1, 2 * w);

    CString details;
    details.LoadString(IDS_DETAILS);
    CString title = GridTitle(*m_pGrid);
    SetWindowText(title.IsEmpty() ? details : title + " " + details);
    FillDetails();
    return TRUE;
}

void CDetailsDlg::OnHideBlankFields()
{
    // Copies the check box into m_bHideBlankFields, which FillDetails reads.
    UpdateData(TRUE);
    FillDetails();
}

void CDetailsDlg::FillDetails()
{
    m_wndGrid.SetColCount(1);
    ROWCOL row, col;
    // Without a current cell the names are listed with empty values, or nothing at all when blanks
    // are hidden.
    if (!m_pGrid->GetCurrentCell(row, col))
        row = GX_INVALID;
    const ROWCOL fields = m_pGrid->GetColCount();
    // Room for every column first; the count is cut to the lines written once system columns and
    // hidden blanks are left out.
    m_wndGrid.SetRowCount(fields);
    ROWCOL line = 0;
    for (ROWCOL c = 1; c <= fields; ++c) {
        if (m_pGrid->IsSystemCol(c))
            continue;
        CString name = m_pGrid->GetValue(0, c);
        CString value = row == GX_INVALID ? CString() : m_pGrid->GetValue(row, c);
        if (m_bHideBlankFields && value.IsEmpty())
            continue;
        ++line;
        m_wndGrid.SetStyleRange(CGXRange(line, 0), CGXStyle().SetValue(name), gxOverride, 0);
        m_wndGrid.SetStyleRange(CGXRange(line, 1), CGXStyle().SetValue(value), gxOverride, 0);
    }
    m_wndGrid.SetRowCount(line);
    m_wndGrid.Redraw();
}
