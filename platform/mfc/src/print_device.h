// What GetDeviceCaps answers while a DC draws a printer's page: on the
// printer itself, or on a preview's image of the page.
#pragma once

#include <QPaintDevice>
#include <mfc/gdi.h>
#include <optional>

class QPrinter;

namespace afx {

// A printer's page in device pixels at its resolution.
struct PrinterPage {
    int dpi = 96;
    int width = 0; // the printable area
    int height = 0;
    int paperWidth = 0;
    int paperHeight = 0;
    int offsetX = 0; // of the printable area on the paper
    int offsetY = 0;
};

PrinterPage PageOf(QPrinter& printer);
// The page of a printer DC; an empty one for any other DC.
PrinterPage PageOf(const CDC& printerDC);

// The copies a printer DC's jobs print; FALSE for any other DC.
bool SetCopies(CDC& printerDC, int copies);
// The paper a printer DC's jobs print on, upright width and height in
// tenths of a millimetre (turned with the page); FALSE for any other DC or
// a size of nothing.
bool SetPaper(CDC& printerDC, SIZE tenthsOfMillimetre);

// Answers device's capabilities as the page's while it lives.
class ScopedPrintedDevice {
public:
    ScopedPrintedDevice(const QPaintDevice* device, const PrinterPage& page);
    ~ScopedPrintedDevice();
    ScopedPrintedDevice(const ScopedPrintedDevice&) = delete;
    ScopedPrintedDevice& operator=(const ScopedPrintedDevice&) = delete;

private:
    const QPaintDevice* m_device;
};

// None when the DC draws neither on a printer nor on a printed page.
std::optional<int> PrintedDeviceCaps(const CDC& dc, int index);

} // namespace afx
