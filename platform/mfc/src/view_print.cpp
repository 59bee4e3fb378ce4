// The view's print path: the print dialog, the page loop over the printer
// DC, and a preview that runs the same OnPrint calls on an image of each
// page, so what the preview shows is what the printer gets.
#include "print_device.h"

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <mfc/app.h>
#include <mfc/controls.h>
#include <mfc/doc.h>
#include <mfc/printing.h>
#include <mfc/resource.h>
#include <mfc/services.h>
#include <mfc/wndclass.h>

namespace {

// A DC on a preview's image of a printer page.
class CPreviewDC : public CDC {
public:
    // Sets the printing flag, so view code that asks the DC draws as it would for the printer.
    explicit CPreviewDC(QPainter* painter)
    {
        m_bPrinting = TRUE;
        Attach(painter);
    }
    // The painter belongs to the dialog and was only lent, so it is detached before the base
    // destructor runs.
    ~CPreviewDC() override { Detach(); }
};

// The page on screen, scaled to the widget with the paper's proportions.
class PreviewPageWidget : public QWidget {
public:
    explicit PreviewPageWidget(QWidget* parent) : QWidget(parent) { setMinimumSize(460, 600); }
    void SetPage(QImage page)
    {
        m_page = std::move(page);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(128, 128, 128));
        // Until the first SetPage there is only the grey ground.
        if (m_page.isNull())
            return;
        // A margin of 8 pixels stays on the tighter side. In a 460 by 600 widget the page gets at
        // most 444 by 584, so a 2100 by 2970 sheet shrinks to 412 by 584 and lands at (24, 8).
        QSize size = m_page.size().scaled(rect().size() - QSize(16, 16), Qt::KeepAspectRatio);
        QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, m_page);
        painter.setPen(Qt::black);
        // A one pixel pen draws the right and bottom edges just past the rectangle, so it is
        // shrunk by one to keep the border on the page.
        painter.drawRect(target.adjusted(0, 0, -1, -1));
    }

private:
    QImage m_page;
};

QWidget* CreatePreviewPage(HWND, const CREATESTRUCT&, QWidget* parent) { return new PreviewPageWidget(parent); }

void RegisterPreview()
{
    // The static's initializer runs once, so opening further previews does not register the class
    // and the template again.
    static const bool registered = [] {
        AfxRegisterWindowClass({"AfxPreviewPage", &CreatePreviewPage, nullptr, nullptr});
        AfxRegisterDialogTemplate({AFX_IDD_PREVIEW_TOOLBAR,
                                   "Print Preview",
                                   0,
                                   {{AFX_ID_PREVIEW_PRINT, "Button", "&Print...", WS_TABSTOP, 0, 0},
                                    {AFX_ID_PREVIEW_NEXT, "Button", "&Next Page", WS_TABSTOP, 0, 1},
                                    {AFX_ID_PREVIEW_PREV, "Button", "Pre&v Page", WS_TABSTOP, 0, 2},
                                    {AFX_ID_PREVIEW_CLOSE, "Button", "&Close", WS_TABSTOP, 0, 3},
                                    {IDC_PREVIEW_PAGE, "AfxPreviewPage", "", 0, 1, 0, 4}}});
        return true;
    }();
    (void)registered;
}

class CPreviewDialog : public CDialog {
public:
    // The image has the size of the printer page in device pixels, taken from the printer DC when
    // there is one. The dialog keeps only references to the view and the print info, so both must
    // outlive it.
    CPreviewDialog(CView& view, CPrintInfo& info)
        : CDialog(AFX_IDD_PREVIEW_TOOLBAR, &view), m_view(view), m_info(info),
          m_page(info.m_pPD->GetPrinterDC() ? afx::PageOf(*CDC::FromHandle(info.m_pPD->GetPrinterDC()))
                                            : afx::PrinterPage()),
          m_image(m_page.width, m_page.height, QImage::Format_RGB32), m_painter(&m_image), m_device(&m_image, m_page),
          m_dc(&m_painter)
    {
    }

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // The view sees the preview DC here, not the printer's. The call is paired with
        // OnEndPrintPreview in Finish, and must come before Show asks for the first page.
        m_view.OnBeginPrinting(&m_dc, &m_info);
        m_current = m_info.GetFromPage();
        Show();
        return TRUE;
    }

    void OnNext() { Go(m_current + 1); }
    void OnPrev() { Go(m_current - 1); }
    void OnClose() { Finish(IDCANCEL); }
    // The command's own ID becomes the dialog's result, by which OnFilePrintPreview knows to start
    // printing.
    void OnPrintCommand() { Finish(static_cast<int>(AFX_ID_PREVIEW_PRINT)); }
    void OnCancel() override { Finish(IDCANCEL); }
    DECLARE_MESSAGE_MAP()

private:
    // Whether the view has the page, as its OnPrepareDC tells.
    bool HasPage(UINT page)
    {
        // Numbers outside the range never reach the view. From page 1 of a range that starts at 1,
        // Previous asks for 0 and is refused here.
        if (page < m_info.GetMinPage() || page > m_info.GetMaxPage())
            return false;
        // Asking has effects: the current page moves and the DC is prepared for the page asked
        // about. The flag is raised first because an earlier refusal may have left it FALSE.
        m_info.m_nCurPage = page;
        m_info.m_bContinuePrinting = TRUE;
        m_view.OnPrepareDC(&m_dc, &m_info);
        return m_info.m_bContinuePrinting != FALSE;
    }

    void Go(UINT page)
    {
        if (!HasPage(page))
            return;
        m_current = page;
        Show();
    }

    void Show()
    {
        // Called for its preparation, not its answer: the probes for the neighbouring pages at the
        // end of the last Show left the DC set up for another page.
        HasPage(m_current);
        // The whole image is whitened in device pixels, whatever mapping or clipping the view has
        // set. The restore brings the view's settings back before OnPrint needs them.
        m_painter.save();
        m_painter.resetTransform();
        m_painter.setClipping(false);
        m_painter.fillRect(m_image.rect(), Qt::white);
        m_painter.restore();
        m_info.m_rectDraw.SetRect(0, 0, m_page.width, m_page.height);
        // Must follow OnPrepareDC, since the rectangle is converted to logical units under the
        // mapping set there.
        m_dc.DPtoLP(&m_info.m_rectDraw);
        m_view.OnPrint(&m_dc, &m_info);

        // The view draws only on the printer page's area; the sheet shown adds the margins around
        // it. With an offset of 100 by 80, the view's pixel (0, 0) lands at (100, 80) on the
        // paper.
        QImage paper(m_page.paperWidth, m_page.paperHeight, QImage::Format_RGB32);
        paper.fill(Qt::white);
        QPainter onPaper(&paper);
        onPaper.drawImage(m_page.offsetX, m_page.offsetY, m_image);
        // The painter must let go of the paper before the image is moved into the widget.
        onPaper.end();
        if (auto* widget = dynamic_cast<PreviewPageWidget*>(GetDlgItem(IDC_PREVIEW_PAGE)->GetWidget()))
            widget->SetPage(std::move(paper));
        // Both probes change the current page, so it is set back afterwards: on page 3 they ask
        // for 4 and then 2, and the info ends at 3 again.
        GetDlgItem(AFX_ID_PREVIEW_NEXT)->EnableWindow(HasPage(m_current + 1));
        GetDlgItem(AFX_ID_PREVIEW_PREV)->EnableWindow(HasPage(m_current - 1));
        m_info.m_nCurPage = m_current;
    }

    // Every button and the cancel path end here, so the view can release what OnBeginPrinting made
    // while the DC still exists.
    void Finish(int result)
    {
        m_view.OnEndPrintPreview(&m_dc, &m_info, POINT{0, 0});
        EndDialog(result);
    }

    CView& m_view;
    CPrintInfo& m_info;
    afx::PrinterPage m_page;
    QImage m_image;
    // The order of these members matters: the painter needs the image, and the DC needs the
    // painter. They are destroyed in reverse, so the DC detaches before the painter and image go.
    QPainter m_painter;
    afx::ScopedPrintedDevice m_device;
    CPreviewDC m_dc;
    UINT m_current = 1;
};

BEGIN_MESSAGE_MAP(CPreviewDialog, CDialog)
ON_BN_CLICKED(AFX_ID_PREVIEW_NEXT, OnNext)
ON_BN_CLICKED(AFX_ID_PREVIEW_PREV, OnPrev)
ON_BN_CLICKED(AFX_ID_PREVIEW_CLOSE, OnClose)
ON_BN_CLICKED(AFX_ID_PREVIEW_PRINT, OnPrintCommand)
END_MESSAGE_MAP()

} // namespace

// With the last page unknown (0xFFFF), page 1 answers TRUE and page 2 FALSE, which ends the print
// loop and disables Next in the preview.
void CView::OnPrepareDC(CDC*, CPrintInfo* info)
{
    // Without a known last page only the first is printed.
    if (info)
        info->m_bContinuePrinting = info->GetMaxPage() != 0xFFFF || info->m_nCurPage == 1;
}

BOOL CView::OnPreparePrinting(CPrintInfo* info) { return DoPreparePrinting(info); }

void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}

void CView::OnPrint(CDC* dc, CPrintInfo*) { OnDraw(dc); }

void CView::OnEndPrinting(CDC*, CPrintInfo*) {}

void CView::OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT) { OnEndPrinting(dc, info); }

// Returning FALSE ends printing or preview before OnBeginPrinting. Preview and direct printing
// show no dialog; otherwise the view's page range is the dialog's starting range, and success also
// needs a printer DC.
BOOL CView::DoPreparePrinting(CPrintInfo* info)
{
    CWinApp* app = AfxGetApp();
    CPrintDialog& dialog = *info->m_pPD;
    if (info->m_bPreview || info->m_bDirect)
        return dialog.GetDefaults();
    dialog.m_pd.nFromPage = static_cast<WORD>(info->GetMinPage());
    dialog.m_pd.nToPage = static_cast<WORD>(info->GetMaxPage());
    dialog.m_pd.Flags |= PD_RETURNDC;
    if ((app ? app->DoPrintDialog(&dialog) : dialog.DoModal()) != IDOK)
        return FALSE;
    return dialog.GetPrinterDC() != nullptr;
}

void CView::OnFilePrint()
{
    CPrintInfo info;
    if (const MSG* msg = GetCurrentMessage();
        msg && msg->message == WM_COMMAND && LOWORD(msg->wParam) == ID_FILE_PRINT_DIRECT)
        info.m_bDirect = TRUE;
    if (!OnPreparePrinting(&info))
        return;
    // A view's own preparation may answer TRUE without making the DC.
    if (info.m_pPD->GetPrinterDC() == nullptr)
        return;
    CDC* dc = CDC::FromHandle(info.m_pPD->GetPrinterDC());
    CString title = m_pDocument ? m_pDocument->GetTitle() : CString();
    dc->m_bPrinting = TRUE;
    // No job has begun on failure, so neither OnBeginPrinting nor OnEndPrinting is called.
    if (dc->StartDoc(title) < 0) {
        AfxMessageBox("Failed to start the print job.", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    OnBeginPrinting(dc, &info);
    bool failed = false;
    const UINT last = info.GetToPage();
    for (info.m_nCurPage = info.GetFromPage(); info.m_nCurPage <= last && !failed; ++info.m_nCurPage) {
        OnPrepareDC(dc, &info);
        // Checked before StartPage, so a view that ends its document here leaves no blank page
        // behind.
        if (!info.m_bContinuePrinting)
            break;
        if (dc->StartPage() < 0) {
            failed = true;
            break;
        }
        // Starting a page sets the DC up afresh; the view prepares it again.
        OnPrepareDC(dc, &info);
        info.m_rectDraw.SetRect(0, 0, dc->GetDeviceCaps(HORZRES), dc->GetDeviceCaps(VERTRES));
        dc->DPtoLP(&info.m_rectDraw);
        OnPrint(dc, &info);
        failed = dc->EndPage() < 0;
        if (info.m_nCurPage == 0xFFFF)
            break;
    }
    // Runs after a failure too, to match OnBeginPrinting, and while the job is still open.
    OnEndPrinting(dc, &info);
    if (failed) {
        dc->AbortDoc();
        AfxMessageBox("Failed to print.", MB_OK | MB_ICONEXCLAMATION);
    } else if (dc->EndDoc() < 0) {
        AfxMessageBox("Failed to print.", MB_OK | MB_ICONEXCLAMATION);
    }
    dc->m_bPrinting = FALSE;
}

void CView::OnFilePrintPreview()
{
    RegisterPreview();
    CPrintInfo info;
    info.m_bPreview = TRUE;
    if (!OnPreparePrinting(&info) || info.m_pPD->GetPrinterDC() == nullptr)
        return;
    CPreviewDialog preview(*this, info);
    // Printing starts afresh with its own CPrintInfo; nothing prepared for the preview is passed
    // on.
    if (preview.DoModal() == static_cast<INT_PTR>(AFX_ID_PREVIEW_PRINT))
        SendMessage(WM_COMMAND, ID_FILE_PRINT);
}
