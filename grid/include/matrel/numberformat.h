// How the library's grids turn cell values into text and draw it: the
// number formatting that the kit uses for every style with a number
// format and for every typed number, the text output that squeezes a
// number too wide for its cell (2K, 1M5) instead of cutting it, and the
// squeeze itself. Numbers are read and written with the user's decimal and
// thousands separators from the locale service, never the C library's
// process locale, so every machine gives the same texts. One object of
// each is installed for the whole process when the shared grid resources
// are set up.
#pragma once

#include <Matrel/Matrel_export.h>
#include <gridkit/model/formatting.h>
#include <mfc/cstring.h>

class MATREL_API CNumberFormatting : public CGXAbstractNumberFormattingImp {
public:
    // The display text of the value (the style's when null) under the
    // style's number kind and places; the value text unchanged when the
    // style has none or the value cannot be formatted.
    CString FormatValue(const CGXStyle& style, LPCSTR value) override;
    // TRUE when the text is a number as a user types one: blanks before,
    // a leading "(" for a negative and "$" for a currency, the user's
    // separators with groups of three, an exponent; blanks only after.
    // The kind it suggests is 1 (exponent), 4 (currency), 5 (grouped or
    // parenthesised) or 2, with the places typed.
    BOOL ParseNumber(LPCSTR text, double& value, unsigned* kind = nullptr, unsigned* places = nullptr) override;
};

class MATREL_API CGXDavedavDrawingAndFormatting : public CGXDrawingAndFormatting {
public:
    ~CGXDavedavDrawingAndFormatting() override = default;
    int DrawTextByMode(CDC* dc, LPCSTR text, int count, CRect rect, UINT format, LPCRECT clip, int mode) override;
    // A single-line number is set line by line: a line that does not end
    // the text shows as "#"s, the last line that fits is squeezed into the
    // cell's width, else cut with "..."; any other text is the kit's.
    int DrawFittedText(CDC* dc, LPCSTR text, int count, CRect rect, UINT format, LPCRECT clip, int mode) override;
    int DrawRightAlignedText(CDC* dc, LPCSTR text, int count, CRect rect, UINT format, LPCRECT clip, int mode) override;
};

// The value as text in at most `budget` characters, the sign counted:
// thousands as "K" and millions as "M" standing for the decimal point
// (2K, 1M5), appended where the user's decimal point is not a point.
// TRUE when the text fits; the text is given either way.
MATREL_API BOOL DavedavNumberText(double value, int budget, CString& text);
