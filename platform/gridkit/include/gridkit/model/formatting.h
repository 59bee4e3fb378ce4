// The process-wide number formatting and drawing-and-formatting objects:
// how a style's number format turns a value into display text, how typed
// text is read as a number, and the text tests the drawing relies on. The
// kit installs its own; a library may replace them.
#pragma once

#include <gridkit/model/style.h>
#include <mfc/geometry.h>
#include <memory>
#include <utility>
#include <vector>

class CDC;

class GRIDKIT_API CGXAbstractNumberFormattingImp {
public:
    virtual ~CGXAbstractNumberFormattingImp() = default;
    // The display text of `value` (the style's value when null) under the
    // style's number format.
    virtual CString FormatValue(const CGXStyle& style, LPCSTR value) = 0;
    // TRUE when `text` is a number; its format kind and places when asked.
    virtual BOOL ParseNumber(LPCSTR text, double& value, unsigned* kind = nullptr, unsigned* places = nullptr) = 0;
};

// The kit's own: numbers in English notation; kinds 1 (scientific), 2
// (fixed) and 3 (general) with the style's places, other kinds unchanged.
class GRIDKIT_API CGXNumberFormattingImp : public CGXAbstractNumberFormattingImp {
public:
    CString FormatValue(const CGXStyle& style, LPCSTR value) override;
    BOOL ParseNumber(LPCSTR text, double& value, unsigned* kind = nullptr, unsigned* places = nullptr) override;
};

// The text output modes the kit's cells ask for: the text of headers and
// of cells that show a choice, the value of an edit cell (fitted to the
// cell line by line), and text set at the cell's right edge.
inline constexpr int GX_DRAWTEXT_PLAIN = 2;
inline constexpr int GX_DRAWTEXT_FITTED = 3;
inline constexpr int GX_DRAWTEXT_RIGHT = 4;

class GRIDKIT_API CGXDrawingAndFormatting {
public:
    virtual ~CGXDrawingAndFormatting() = default;
    // The kit's text output: the mode decides, fitted text going to
    // DrawFittedText, right-aligned text to DrawRightAlignedText, every
    // other mode to GXDrawText. `count` -1 takes the text to its end;
    // without a clipping rectangle the text is clipped to its own.
    virtual int DrawTextByMode(CDC* dc, LPCSTR text, int count, CRect rect, UINT format, LPCRECT clip, int mode);
    // Line by line as SplitLines breaks the text for the rectangle, each
    // line placed by the format's alignment; a single line as GXDrawText.
    virtual int DrawFittedText(CDC* dc, LPCSTR text, int count, CRect rect, UINT format, LPCRECT clip, int mode);
    // The text's right end at the rectangle's right edge, its top at the
    // rectangle's top.
    virtual int DrawRightAlignedText(CDC* dc, LPCSTR text, int count, CRect rect, UINT format, LPCRECT clip, int mode);
    // The number test: TRUE when the text is a number for the installed
    // number formatting, with its value, format kind and places.
    virtual BOOL TestNumber(LPCSTR text, double& value, unsigned& kind, unsigned& places);
    // Splits text into lines of at most `width` pixels as `measure` gives
    // widths, breaking at blanks where it can and at line ends always; at
    // most `maxLines` lines, each (start, length).
    using Measure = int (*)(const void* context, LPCSTR text, int length);
    virtual void SplitLines(LPCSTR text, int width, Measure measure, const void* context,
                            std::vector<std::pair<int, int>>& lines, int maxLines = 32);
    // The kit's own output of text in a rectangle by the format, clipped.
    int GXDrawText(CDC* dc, LPCSTR text, int count, CRect rect, UINT format, LPCRECT clip);
};

// The installed objects; installing answers nothing and deletes the former.
GRIDKIT_API CGXAbstractNumberFormattingImp& GXGetNumberFormatting();
GRIDKIT_API void GXSetNumberFormatting(std::unique_ptr<CGXAbstractNumberFormattingImp> imp);
GRIDKIT_API CGXDrawingAndFormatting& GXGetDrawingAndFormatting();
GRIDKIT_API void GXSetDrawingAndFormatting(std::unique_ptr<CGXDrawingAndFormatting> imp);
