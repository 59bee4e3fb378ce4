// Painting a grid from its model: the cells of the shown rows and columns
// that meet a clipping rectangle, each through the control its style
// names, then the grid lines, the selection and the current cell.
#pragma once

#include <gridkit/model/gridcore.h>
#include <mfc/exceptions.h>
#include <stdexcept>

class CDC;

// A hook that throws while a cell is painted or input is handled is told
// once per grid, never passed on to the event loop, which it would end.
class GRIDKIT_API CGXFaultReport {
public:
    // Runs work; what it throws (a standard exception, an exception object
    // of the class library, anything else) is reported unless a fault was
    // reported already, and the answer is FALSE.
    template <typename Work> BOOL Guard(const CGXGridCore& grid, const char* during, Work&& work)
    {
        try {
            work();
            return TRUE;
        } catch (const std::exception& fault) {
            Report(grid, during, fault.what());
        } catch (CException* fault) {
            Report(grid, during, fault);
        } catch (...) {
            Report(grid, during, "an exception of unknown type");
        }
        return FALSE;
    }
    void Report(const CGXGridCore& grid, const char* during, const char* what);
    // Deletes the exception object.
    void Report(const CGXGridCore& grid, const char* during, CException* fault);
    BOOL HasReported() const { return m_bReported; }

private:
    BOOL m_bReported = FALSE;
};

// Paints the grid's cells that meet `clip` (viewport pixels).
GRIDKIT_API void GXPaintGrid(CGXGridCore& grid, CDC& dc, const CRect& clip, CGXFaultReport& faults);

// The font of a style at the grid's zoom, from a cache the process keeps.
GRIDKIT_API CFont* GXGetStyleFont(const CGXStyle& style, int zoom);

// A cell's face without a control: interior, then its text in its colour,
// font and alignment through the installed drawing-and-formatting object
// in the mode given (GX_DRAWTEXT_PLAIN and the rest); mode 0 draws with
// the kit's own output alone, as a cell whose hooks failed is drawn.
GRIDKIT_API void GXDrawCellFace(CDC& dc, const CRect& rect, const CGXStyle& style, const CString& text, int zoom,
                                int mode = 2);

// The colours a cell control draws its own parts with (boxes, buttons,
// edges, marks), as the grid prints them: in black and white a ground is
// white and what is drawn on it black, white staying white; otherwise the
// colour itself.
GRIDKIT_API BOOL GXPrintsBlackAndWhite(const CGXGridCore& grid);
GRIDKIT_API COLORREF GXPrintGroundColor(const CGXGridCore& grid, COLORREF color);
GRIDKIT_API COLORREF GXPrintInkColor(const CGXGridCore& grid, COLORREF color);
