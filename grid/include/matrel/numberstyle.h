// A number as a cell's value: the user's number format with the places
// given, the value type numeric; a zero shown as an empty text unless zeros
// are shown.
#pragma once

#include <Matrel/Matrel_export.h>
#include <gridkit/model/style.h>

MATREL_API void FormatNumberStyle(CGXStyle& style, double value, int places, BOOL showZeros);
