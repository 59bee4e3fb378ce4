/*
 * Carries number texts between the user's notation and the English one, and reads them as doubles.
 * ReadNumber splits the text by the notation it is written in; the parts are then either written
 * with the other decimal separator or handed to ValueOf for the number.
 */
#include "formats.h"
#include "numbertext.h"

#include <utilities/numbers.h>

namespace {

const utilities::Notation english{".", ","};

CString Convert(LPCSTR text, const utilities::Notation& from, const std::string& toDecimal)
{
    if (text == nullptr)
        return CString();
    std::optional<utilities::NumberParts> parts = utilities::ReadNumber(text, from);
    // Grouping is lost on the way: "1,234.5" comes out as "1234,5" for a decimal comma. A text
    // that is no number is handed back as it came.
    return parts ? CString(parts->Write(toDecimal)) : CString(text);
}

} // namespace

CString ConvStrEngl2Intl(LPCSTR text)
{
    utilities::LocaleFormats f = utilities::CurrentFormats();
    return Convert(text, english, f.decimal);
}

CString ConvStrIntl2Engl(LPCSTR text)
{
    utilities::LocaleFormats f = utilities::CurrentFormats();
    return Convert(text, {f.decimal, f.thousands}, ".");
}

int nfatof(LPCSTR text, double& value)
{
    // Set before any return, so a caller that ignores a result of 0 still has a defined value.
    value = 0;
    if (text == nullptr)
        return 0;
    utilities::LocaleFormats f = utilities::CurrentFormats();
    std::optional<utilities::NumberParts> parts = utilities::ReadNumber(text, {f.decimal, f.thousands});
    std::optional<double> number = parts ? utilities::ValueOf(*parts) : std::nullopt;
    if (!number)
        return 0;
    value = *number;
    return 1;
}
