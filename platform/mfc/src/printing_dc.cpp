// Printer DCs over QPrinter, and the printer services. A printer page is
// drawn at 96 dots an inch, the screen's logical inch, so the mapping
// modes and fonts of the drawing code mean on paper what they mean on
// screen; text and lines stay vectors in the printer's output.
#include "print_device.h"
#include "text.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <map>
#include <mfc/printing.h>
#include <mutex>

namespace afx {
namespace {

constexpr int kPrinterDpi = 96;

// The state of one printer DC, from CreatePrinterDC through any number of documents. The flags
// enforce the order StartDoc, StartPage, EndPage, EndDoc; a call out of turn returns -1.
struct PrintJob {
    QPrinter printer{QPrinter::ScreenResolution};
    // Declared after the printer so that it is destroyed first: a QPainter must not outlive the
    // device it paints on.
    QPainter painter;
    PrinterPage page;
    bool documentOpen = false;
    bool pageOpen = false;
    int pagesStarted = 0;
};

// Guards the map of devices that stand in for a printed page; hold it around each use of
// Devices().
std::mutex devicesLock;
std::map<const QPaintDevice*, PrinterPage>& Devices()
{
    static std::map<const QPaintDevice*, PrinterPage> devices;
    return devices;
}

// Whole millimetres, rounded down: 816 pixels at 96 dpi are 816 * 254 / 960, or 215. The factor
// 254 over 10 is 25.4 mm an inch in integers. A resolution of zero or less gives 0 instead of a
// division by zero.
int Millimetres(int pixels, int dpi) { return dpi > 0 ? pixels * 254 / (dpi * 10) : 0; }

std::optional<int> CapsOf(const PrinterPage& page, int index)
{
    switch (index) {
    case TECHNOLOGY: return DT_RASPRINTER;
    case HORZRES: return page.width;
    case VERTRES: return page.height;
    case HORZSIZE: return Millimetres(page.width, page.dpi);
    case VERTSIZE: return Millimetres(page.height, page.dpi);
    case LOGPIXELSX:
    case LOGPIXELSY: return page.dpi;
    case PHYSICALWIDTH: return page.paperWidth;
    case PHYSICALHEIGHT: return page.paperHeight;
    case PHYSICALOFFSETX: return page.offsetX;
    case PHYSICALOFFSETY: return page.offsetY;
    case BITSPIXEL: return 24;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case RASTERCAPS: return RC_BITBLT | RC_STRETCHBLT;
    // An index not listed answers 0, not an empty optional: an empty one means the DC is not a
    // printed device at all.
    default: return 0;
    }
}

PrintJob* JobOf(const CDC& dc) { return static_cast<PrintJob*>(dc.m_printJob.get()); }

// The DC's job with its document closed; null when none was open.
PrintJob* CloseDocument(const CDC& dc)
{
    PrintJob* job = JobOf(dc);
    if (job == nullptr || !job->documentOpen)
        return nullptr;
    job->pageOpen = false;
    job->documentOpen = false;
    return job;
}

} // namespace

// Takes the page's measures from the printer's current layout and resolution. The result is a
// snapshot, so it must be taken again after either changes.
PrinterPage PageOf(QPrinter& printer)
{
    PrinterPage page;
    page.dpi = printer.resolution();
    QRect paint = printer.pageLayout().paintRectPixels(page.dpi);
    QRect full = printer.pageLayout().fullRectPixels(page.dpi);
    page.width = paint.width();
    page.height = paint.height();
    page.paperWidth = full.width();
    page.paperHeight = full.height();
    // The offset is the unprintable margin at the left and top of the paper.
    page.offsetX = paint.left() - full.left();
    page.offsetY = paint.top() - full.top();
    return page;
}

PrinterPage PageOf(const CDC& printerDC)
{
    const PrintJob* job = JobOf(printerDC);
    return job ? job->page : PrinterPage();
}

bool SetCopies(CDC& printerDC, int copies)
{
    PrintJob* job = JobOf(printerDC);
    if (job == nullptr)
        return false;
    // Zero or negative counts are raised to one copy.
    job->printer.setCopyCount(std::max(copies, 1));
    return true;
}

bool SetPaper(CDC& printerDC, SIZE tenthsOfMillimetre)
{
    PrintJob* job = JobOf(printerDC);
    if (job == nullptr || tenthsOfMillimetre.cx <= 0 || tenthsOfMillimetre.cy <= 0)
        return false;
    // A size within a millimetre of a standard one is that paper.
    QPageSize paper(QSizeF(tenthsOfMillimetre.cx / 10.0, tenthsOfMillimetre.cy / 10.0), QPageSize::Millimeter,
                    QString(), QPageSize::FuzzyMatch);
    if (!job->printer.setPageSize(paper))
        return false;
    // The new paper has other measures, and the job's page would otherwise still answer with the
    // old ones.
    job->page = PageOf(job->printer);
    return true;
}

ScopedPrintedDevice::ScopedPrintedDevice(const QPaintDevice* device, const PrinterPage& page) : m_device(device)
{
    std::lock_guard lock(devicesLock);
    Devices()[device] = page;
}

ScopedPrintedDevice::~ScopedPrintedDevice()
{
    std::lock_guard lock(devicesLock);
    // Without this, a later device at the same address would answer as if it were a printed page.
    Devices().erase(m_device);
}

std::optional<int> PrintedDeviceCaps(const CDC& dc, int index)
{
    // A printer DC answers from its job, even before a page gives it a painter. For another DC the
    // painter's device is looked up among the registered ones, which is how a preview image
    // answers as the page.
    if (const PrintJob* job = JobOf(dc))
        return CapsOf(job->page, index);
    if (dc.GetPainter() == nullptr)
        return std::nullopt;
    std::lock_guard lock(devicesLock);
    auto it = Devices().find(dc.GetPainter()->device());
    if (it == Devices().end())
        return std::nullopt;
    return CapsOf(it->second, index);
}

} // namespace afx

// Turns this DC into a printer DC, dropping whatever it held before. The job is kept only once the
// printer service has opened the printer. Nothing is output yet; that waits for the first page.
BOOL CDC::CreatePrinterDC(LPCSTR printerName, int orientation)
{
    DeleteDC();
    auto job = std::make_shared<afx::PrintJob>();
    if (!AfxPrinterService().Open(job->printer, printerName ? printerName : ""))
        return FALSE;
    job->printer.setResolution(afx::kPrinterDpi);
    job->printer.setPageOrientation(orientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape : QPageLayout::Portrait);
    // The page must be read after the resolution and orientation are set, because both change its
    // measures.
    job->page = afx::PageOf(job->printer);
    m_printJob = std::move(job);
    return TRUE;
}

int CDC::StartDoc(LPCSTR docName)
{
    afx::PrintJob* job = afx::JobOf(*this);
    // One document at a time: a second StartDoc before EndDoc or AbortDoc is refused.
    if (job == nullptr || job->documentOpen)
        return -1;
    job->printer.setDocName(afx::ToQt(docName ? docName : ""));
    job->documentOpen = true;
    // The count decides whether StartPage begins the painter or asks for a new page, so each
    // document must start again from zero.
    job->pagesStarted = 0;
    return 1;
}

int CDC::StartPage()
{
    afx::PrintJob* job = afx::JobOf(*this);
    if (job == nullptr || !job->documentOpen || job->pageOpen)
        return -1;
    // The first page comes with the painter's begin; only later pages need newPage, or the output
    // would start with a blank sheet.
    if (job->pagesStarted == 0) {
        // The output (a file, a spool job) starts with the first page.
        if (!job->painter.begin(&job->printer))
            return -1;
    } else if (!job->printer.newPage()) {
        return -1;
    }
    // Counted only after the page really started, so a failed begin is tried again as a first
    // page.
    ++job->pagesStarted;
    job->pageOpen = true;
    Attach(&job->painter);
    return 1;
}

int CDC::EndPage()
{
    afx::PrintJob* job = afx::JobOf(*this);
    if (job == nullptr || !job->pageOpen)
        return -1;
    // Only marks the page closed. The printer moves on in the next StartPage, so no blank page
    // follows the last one.
    job->pageOpen = false;
    return 1;
}

int CDC::EndDoc()
{
    afx::PrintJob* job = afx::CloseDocument(*this);
    if (job == nullptr)
        return -1;
    // The DC lets go of the painter before it is ended, so it does not go on drawing on a finished
    // job.
    Detach();
    // A document without pages still gives the printer a whole (empty) job.
    if (job->pagesStarted == 0 && !job->painter.begin(&job->printer))
        return -1;
    return job->painter.end() ? 1 : -1;
}

int CDC::AbortDoc()
{
    afx::PrintJob* job = afx::CloseDocument(*this);
    if (job == nullptr)
        return -1;
    Detach();
    // The painter is active only if a page was started; without one there is no output to abort.
    if (job->painter.isActive()) {
        job->printer.abort();
        job->painter.end();
    }
    return 1;
}

// --- Printer services ------------------------------------------------------------

std::vector<CString> CSystemPrinters::Printers()
{
    std::vector<CString> names;
    for (const QString& name : QPrinterInfo::availablePrinterNames())
        names.push_back(afx::FromQt(name));
    return names;
}

CString CSystemPrinters::DefaultPrinter() { return afx::FromQt(QPrinterInfo::defaultPrinterName()); }

// Looks the name up among the system's printers; an unknown name gives a null info and FALSE, and
// the printer is left unchanged.
BOOL CSystemPrinters::Open(QPrinter& printer, const CString& name)
{
    QPrinterInfo info = QPrinterInfo::printerInfo(afx::ToQt(name.GetString()));
    if (info.isNull())
        return FALSE;
    printer.setPrinterName(info.printerName());
    printer.setOutputFormat(QPrinter::NativeFormat);
    return TRUE;
}

BOOL CPdfPrinter::Open(QPrinter& printer, const CString& name)
{
    // This service has a single printer, so any other name fails and leaves the printer unchanged.
    if (name != m_name)
        return FALSE;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromLocal8Bit(m_file.GetString()));
    return TRUE;
}

namespace {

CPrinterService* installedPrinters = nullptr;

} // namespace

CPrinterService& AfxPrinterService()
{
    // The system printers are the fallback when no service is installed, so callers always get a
    // service.
    static CSystemPrinters system;
    return installedPrinters ? *installedPrinters : system;
}

// Keeps the bare pointer and does not own it: the service must live as long as it is installed.
// Passing null brings the system printers back.
void AfxSetPrinterService(CPrinterService* service) { installedPrinters = service; }
