/*
 * Connects a view to its grid core: messages, drawing and each printing stage are handed to the
 * core when there is one, and otherwise fall back to CView or do nothing. Printing runs from
 * preparation, which settles the printer and creates the print device if needed, through begin and
 * the pages to the end. The device stays with the grid's parameters, so the next print job starts
 * from the choices made in the last one.
 */
#include "gridwidget.h"

#include <gridkit/view/gridwnd.h>
#include <gridkit/view/gxview.h>
#include <algorithm>
#include <gridkit/model/properties.h>
#include <mfc/app.h>
#include <mfc/frame.h>
#include <mfc/printing.h>

IMPLEMENT_DYNAMIC(CGXView, CView)

BEGIN_MESSAGE_MAP(CGXView, CView)
ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
ON_COMMAND(ID_FILE_PRINT_DIRECT, OnFilePrint)
ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
END_MESSAGE_MAP()

CGXPrintDevice* CGXView::GetPrintDevice()
{
    CGXGridCore* grid = GetGridCore();
    return grid && grid->GetParam() ? grid->GetParam()->GetPrintDevice() : nullptr;
}

QWidget* CGXView::CreateWidget(const CREATESTRUCT&, QWidget* parent) { return new gxview::GridWidget(parent); }

LRESULT CGXView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Names CView's procedure outright: a virtual call would land in this override again and never
    // end.
    auto base = [](CWnd& wnd, UINT m, WPARAM w, LPARAM l) {
        return static_cast<CGXView&>(wnd).CView::WindowProc(m, w, l);
    };
    CGXGridCore* grid = GetGridCore();
    return grid ? GXGridWindowProc(*this, *grid, message, wParam, lParam, base) : base(*this, message, wParam, lParam);
}

void CGXView::OnInitialUpdate()
{
    // The grid gets its controls and viewport size before the base class sends out the first
    // update.
    if (CGXGridCore* grid = GetGridCore())
        GXInitializeGrid(*grid);
    CView::OnInitialUpdate();
}

void CGXView::OnDraw(CDC* dc)
{
    if (CGXGridCore* grid = GetGridCore())
        grid->OnGridDraw(dc);
}

BOOL CGXView::OnPreparePrinting(CPrintInfo* info)
{
    CGXGridCore* grid = GetGridCore();
    CGXGridParam* param = grid ? grid->GetParam() : nullptr;
    CWinApp* app = AfxGetApp();
    if (!param || !info)
        return DoPreparePrinting(info);
    PRINTDLG& pd = info->m_pPD->m_pd;
    // The selection is offered only when there is one to print.
    if (grid->GetSelectedRanges().IsEmpty())
        pd.Flags |= PD_NOSELECTION;
    else
        pd.Flags &= ~PD_NOSELECTION;
    if (!param->GetPrintDevice())
        param->SetPrintDevice(std::make_unique<CGXPrintDevice>());
    CGXPrintDevice& device = *param->GetPrintDevice();
    if (!app)
        return DoPreparePrinting(info);
    // The grid prints on its own printer, turned as its settings say: the
    // application's selection stands in for it during the dialog and is
    // given back afterwards, so other views keep printing where they did.
    const CString appPrinter = app->m_strPrinterName;
    const short appOrientation = app->m_nPrinterOrientation;
    if (!device.m_printerName.IsEmpty())
        app->m_strPrinterName = device.m_printerName;
    app->UpdatePrinterSelection(FALSE);
    CGXProperties* properties = param->GetProperties();
    // The properties' orientation outranks the device's, which counts only for a grid without
    // properties.
    BOOL landscape = properties ? properties->m_bLandscape : device.m_bLandscape;
    app->m_nPrinterOrientation = landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    // The copy count has to fit a WORD and be at least one: 0 becomes 1, and 70000 becomes 65535
    // instead of wrapping round to 4464.
    pd.nCopies = static_cast<WORD>(std::clamp(device.m_nCopies, 1, 0xFFFF));
    info->m_pPD->m_paperSize = CSize(device.m_nPaperWidth, device.m_nPaperHeight);
    BOOL prepared = DoPreparePrinting(info);
    // A cancelled dialog leaves the grid's printer, orientation and copy count as they were.
    if (prepared) {
        CPrintDialog& chosen = *info->m_pPD;
        device.m_printerName = chosen.GetDeviceName();
        device.m_bLandscape = chosen.m_nOrientation == DMORIENT_LANDSCAPE;
        device.m_nCopies = chosen.GetCopies();
    }
    // Runs after a cancelled dialog too, since the application's selection was replaced before the
    // dialog opened.
    app->m_strPrinterName = appPrinter;
    app->m_nPrinterOrientation = appOrientation;
    return prepared;
}

void CGXView::OnBeginPrinting(CDC* dc, CPrintInfo* info)
{
    CGXGridCore* grid = GetGridCore();
    if (!grid)
        return;
    // "$F" of the header and footer is the document's title, else the
    // view's own.
    CString name = m_pDocument ? m_pDocument->GetTitle() : CString();
    if (name.IsEmpty() && m_hWnd)
        GetWindowText(name);
    // Set before the grid begins printing, so the name is there from the first page on.
    grid->SetPrintDocumentName(name);
    grid->OnGridBeginPrinting(dc, info);
}

void CGXView::OnPrint(CDC* dc, CPrintInfo* info)
{
    if (CGXGridCore* grid = GetGridCore())
        grid->OnGridPrint(dc, info);
}

void CGXView::OnEndPrinting(CDC* dc, CPrintInfo* info)
{
    if (CGXGridCore* grid = GetGridCore())
        grid->OnGridEndPrinting(dc, info);
}
