// The one place where the system's texts (active code page) meet Qt's,
// under the layer's own names.
#pragma once

#include <mfc/qt_text.h>

namespace afx {

inline QString ToQt(std::string_view text) { return AfxToQString(text); }

inline CString FromQt(const QString& text) { return AfxFromQString(text); }

} // namespace afx
