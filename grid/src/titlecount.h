// The count of shown rows that a grid's title may lead with, "(n) ". Only
// a count of that form gives way when the count changes or the title is
// edited; any other title keeps all of its text.
#pragma once

#include <gridkit/model/gxdefs.h>
#include <mfc/cstring.h>

namespace matrel::detail {

// The title without its leading count and the blank after it; the whole
// title when it has none.
CString TitleWithoutRowCount(const CString& title);
// "(n)", then a blank and the rest unless the rest is empty.
CString TitleWithRowCount(ROWCOL count, const CString& rest);

} // namespace matrel::detail
