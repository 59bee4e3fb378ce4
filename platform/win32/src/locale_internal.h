// What the locale functions share: the locale tables, the user's overrides
// and the Win32 rules for handing a text to the caller.
#pragma once

#include <win32/locale.h>

#include <string>

namespace win32::nls {

// The locale a call's argument stands for (the defaults resolved), or 0 with
// ERROR_INVALID_PARAMETER for a locale without tables.
LCID ResolveLocale(LCID locale);

// The value of an information type in the active code page, with the user's
// override when the locale is the user's and overrides are not refused.
// False for a type the locale does not have.
bool LocaleText(LCID resolved, LCTYPE type, bool useOverride, std::string& out);

// The Win32 ending of every formatting call: size 0 asks for the size
// needed, a buffer too small fails with ERROR_INSUFFICIENT_BUFFER.
int HandOut(const std::string& text, LPSTR dst, int size);

// The value of the tables alone, in the active code page.
bool LocaleTableText(LCID resolved, LCTYPE type, std::string& out);

// LocaleText for a type every table has.
std::string LocaleValue(LCID resolved, LCTYPE type, bool useOverride);

} // namespace win32::nls
