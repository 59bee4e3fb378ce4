/*
 * Shows the current row of a grid as a list of lines, each with a column heading on the left and
 * the row's value beside it. A child grid fills the view: OnCreate makes it and OnInitialUpdate
 * gives it one column and hides its heading row. SetGrid then fills the lines, titles the document
 * and sizes the frame, so it belongs after the initial update.
 */
#include <matrel/detailsdlg.h>
#include <matrel/griddetailsview.h>
#include <matrel/matrel.h>
#include <matrel/resource.h>

#include <mfc/frame.h>
#include <mfc/winconst.h>

IMPLEMENT_DYNCREATE(CGridDetailsView, CFormView)

BEGIN_MESSAGE_MAP(CGridDetailsView, CFormView)
ON_WM_CREATE()
ON_WM_SIZE()
END_MESSAGE_MAP()

CGridDetailsView::CGridDetailsView() : CFormView(IDD_DETAILS_VIEW) {}

CGridDetailsView::~CGridDetailsView() = default;

int CGridDetailsView::OnCreate(LPCREATESTRUCT cs)
{
    if (CFormView::OnCreate(cs) == -1)
        return -1;
    return m_wndGrid.CreateEx(WS_EX_CLIENTEDGE, GX_GRIDWND_CLASS, "", WS_CHILD | WS_VISIBLE, m_rectInitial, this,
                              IDC_GRID_DETAILS_VIEW_GRID)
        ? 0
        : -1;
}

void CGridDetailsView::OnInitialUpdate()
{
    CFormView::OnInitialUpdate();
    m_wndGrid.Initialize();
    m_wndGrid.SetColCount(1);
    m_wndGrid.HideRows(0, 0);
}

void CGridDetailsView::OnSize(UINT type, int cx, int cy)
{
    CFormView::OnSize(type, cx, cy);
    // WM_SIZE can arrive before OnCreate has made the child grid, when there is no window to move
    // yet.
    if (m_wndGrid.GetSafeHwnd()) {
        m_wndGrid.MoveWindow(0, 0, cx, cy);
        m_wndGrid.Redraw();
    }
}

void CGridDetailsView::SetGrid(COLEMatrel* grid)
{
    m_pGrid = grid;
    if (!grid)
        return;
    ROWCOL row, col;
    // Without a current cell the headings are still written, each beside an empty value.
    if (!grid->GetCurrentCell(row, col))
        row = GX_INVALID;
    const ROWCOL lines = grid->GetColCount() > 0 ? grid->GetColCount() - 1 : 0;
    m_wndGrid.SetRowCount(lines);
    for (ROWCOL r = 1; r <= lines; ++r)
        m_wndGrid.SetStyleRange(CGXRange(r, 0), CGXStyle().SetValue(grid->GetValueRowCol(0, r)), gxOverride, 0);
    for (ROWCOL r = 1; r <= lines; ++r)
        m_wndGrid.SetStyleRange(CGXRange(r, 1),
                                CGXStyle().SetValue(row == GX_INVALID ? CString() : grid->GetValueRowCol(row, r)),
                                gxOverride, 0);
    m_wndGrid.Redraw();

    CString details;
    details.LoadString(IDS_DETAILS);
    CString title = CDetailsDlg::GridTitle(*grid);
    if (CDocument* document = GetDocument())
        document->SetTitle(title.IsEmpty() ? details : title + " " + details);

    // The initial rectangle is a client size; CalcWindowRect widens it by the frame's borders and
    // caption.
    CRect frame = m_rectInitial;
    if (CFrameWnd* parentFrame = GetParentFrame())
        parentFrame->CalcWindowRect(&frame);
    if (CWnd* parent = GetParent())
        parent->SetWindowPos(nullptr, 0, 0, frame.Width(), frame.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}
