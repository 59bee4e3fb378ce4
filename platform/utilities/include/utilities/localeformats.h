// The user's regional formats as the controls and the grids use them: date
// and time pictures in Windows's letters, the number format with its
// separators, and the measuring unit. They are read from the platform's
// locale service for the user's default locale (its overrides included),
// never from the C library's process locale, and kept until the next
// InitLocaleFormats, which a settings change calls.
#pragma once

#include <mfc/cstring.h>
#include <utilities/utilities_export.h>
#include <win32/locale.h>

// Reads the formats again; before the first call they are read on first use.
UTILITIES_API void InitLocaleFormats();

// "M/d/yyyy" for English, "yyyy. MM. dd." for Hungarian.
UTILITIES_API CString GetDateFormatString();
// "h:mm:ss tt" for English, "H:mm:ss" for Hungarian.
UTILITIES_API CString GetTimeFormatString();
// The date picture, a blank and the time picture.
UTILITIES_API CString GetDateTimeFormatString();

// The user's number format; its separator texts stay where they are for the
// life of the process, so the record may be handed to GetNumberFormat.
UTILITIES_API const NUMBERFMT& GetLocaleNumberFormat();
// The first character of each separator; the thousands separator is 0 when
// the user has none.
UTILITIES_API char GetDecimalSeparator();
UTILITIES_API char GetThousandsSeparator();

// Whether the user measures in inches rather than in millimetres.
UTILITIES_API BOOL UseInch();
