// The one place where the system's texts (active code page) meet Qt's.
#pragma once

#include <QString>
#include <mfc/cstring.h>
#include <win32/codepage.h>

namespace afx {

inline QString ToQt(std::string_view text)
{
    std::u16string wide = win32::MultiByteToWide(text, CP_ACP);
    return QString::fromUtf16(wide.data(), static_cast<qsizetype>(wide.size()));
}

inline CString FromQt(const QString& text)
{
    return CString(win32::WideToMultiByte(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                                              static_cast<size_t>(text.size())),
                                          CP_ACP));
}

} // namespace afx
