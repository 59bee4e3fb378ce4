#include <matrel/numberstyle.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <gridkit/model/gxdefs.h>
#include <utilities/localeformats.h>
#include <win32/locale.h>

void FormatNumberStyle(CGXStyle& style, double value, int places, BOOL showZeros)
{
    if (value == 0.0 && !showZeros) {
        style.SetValue("").SetValueType(GX_VT_STRING);
        return;
    }
    char printed[352];
    std::snprintf(printed, sizeof printed, "%f", value);
    // The number format's parser wants a point, whatever the C library's
    // locale printed.
    if (GetDecimalSeparator() == ',') {
        if (char* comma = std::strchr(printed, ','))
            *comma = '.';
    }
    NUMBERFMT format = GetLocaleNumberFormat();
    format.NumDigits = static_cast<UINT>(std::max(places, 0));
    char formatted[51];
    // Where the format cannot take the places, the printed text stands.
    const char* text = GetNumberFormatA(0, 0, printed, &format, formatted, sizeof formatted) ? formatted : printed;
    style.SetValue(text)
        .SetValueType(GX_VT_NUMERIC)
        .SetPlaces(static_cast<WORD>(std::clamp(places, 0, static_cast<int>(CGXStyle::GX_MAXPLACES))));
}
