// Numbers between the English notation that is stored and sent ("1234.5")
// and the user's notation that is shown and typed ("1 234,5" in Hungary).
// A number is blanks, a sign (or parentheses for a negative one), digits
// whose groups of three may be set apart by the thousands separator, the
// decimal separator with more digits, an exponent, and blanks. None of these
// read the C library's process locale.
#pragma once

#include <mfc/cstring.h>
#include <utilities/utilities_export.h>

// The number in the user's notation without grouping; a text that is not a
// number in English notation comes back unchanged.
UTILITIES_API CString ConvStrEngl2Intl(LPCSTR text);
// The number in English notation without grouping; a text that is not a
// number in the user's notation comes back unchanged.
UTILITIES_API CString ConvStrIntl2Engl(LPCSTR text);

// Reads a number in the user's notation, as the grids show it: 1 with the
// value, or 0 with the value 0 for an empty or unreadable text and for a
// number beyond the range of a double.
UTILITIES_API int nfatof(LPCSTR text, double& value);
