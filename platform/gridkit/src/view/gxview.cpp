#include "gridwidget.h"

#include <gridkit/view/gridwnd.h>
#include <gridkit/view/gxview.h>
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
    auto base = [](CWnd& wnd, UINT m, WPARAM w, LPARAM l) { return static_cast<CGXView&>(wnd).CView::WindowProc(m, w, l); };
    CGXGridCore* grid = GetGridCore();
    return grid ? GXGridWindowProc(*this, *grid, message, wParam, lParam, base) : base(*this, message, wParam, lParam);
}

void CGXView::OnInitialUpdate()
{
    if (CGXGridCore* grid = GetGridCore())
        GXInitializeGrid(*grid);
    CView::OnInitialUpdate();
}

void CGXView::OnDraw(CDC* dc)
{
    if (CGXGridCore* grid = GetGridCore())
        grid->OnGridDraw(dc);
}

BOOL CGXView::OnPreparePrinting(CPrintInfo* info) { return DoPreparePrinting(info); }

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
