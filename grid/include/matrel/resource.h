// Resource ids of the grid library's own resources.
#pragma once

#include <win32/types.h>

// "An error occurred.  However, no specific error information was available."
constexpr UINT IDS_NOERRORINFO = 1010;
