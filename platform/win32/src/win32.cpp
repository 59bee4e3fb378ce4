/*
 * Stops the build if one of these structures has an unexpected size.
 */
#include <win32/types.h>

static_assert(sizeof(SYSTEMTIME) == 16, "SYSTEMTIME keeps its Windows layout");
static_assert(sizeof(FILETIME) == 8, "FILETIME keeps its Windows layout");
static_assert(sizeof(GUID) == 16, "GUID keeps its Windows layout");
