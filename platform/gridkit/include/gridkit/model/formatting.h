// The process-wide number formatting and drawing-and-formatting objects:
// how a style's number format turns a value into display text, how typed
// text is read as a number, and the text tests the drawing relies on. The
// kit installs its own; a library may replace them.
#pragma once

#include <gridkit/model/style.h>
#include <memory>
#include <utility>
#include <vector>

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

class GRIDKIT_API CGXDrawingAndFormatting {
public:
    virtual ~CGXDrawingAndFormatting() = default;
    // The number test: TRUE when the text is a number for the installed
    // number formatting, with its value, format kind and places.
    virtual BOOL TestNumber(LPCSTR text, double& value, unsigned& kind, unsigned& places);
    // Splits text into lines of at most `width` pixels as `measure` gives
    // widths, breaking at blanks where it can and at line ends always; at
    // most `maxLines` lines, each (start, length).
    using Measure = int (*)(const void* context, LPCSTR text, int length);
    virtual void SplitLines(LPCSTR text, int width, Measure measure, const void* context,
                            std::vector<std::pair<int, int>>& lines, int maxLines = 32);
};

// The installed objects; installing answers nothing and deletes the former.
GRIDKIT_API CGXAbstractNumberFormattingImp& GXGetNumberFormatting();
GRIDKIT_API void GXSetNumberFormatting(std::unique_ptr<CGXAbstractNumberFormattingImp> imp);
GRIDKIT_API CGXDrawingAndFormatting& GXGetDrawingAndFormatting();
GRIDKIT_API void GXSetDrawingAndFormatting(std::unique_ptr<CGXDrawingAndFormatting> imp);
