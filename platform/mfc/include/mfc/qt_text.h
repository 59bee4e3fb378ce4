// The system's texts (the active code page) as Qt's and back: the one
// conversion at the widget boundary, for the layer and for the libraries
// that make widgets of their own over it.
#pragma once

#include <QString>
#include <mfc/cstring.h>
#include <string_view>
#include <win32/codepage.h>

inline QString AfxToQString(std::string_view text)
{
    std::u16string wide = win32::MultiByteToWide(text, CP_ACP);
    return QString::fromUtf16(wide.data(), static_cast<qsizetype>(wide.size()));
}

inline CString AfxFromQString(const QString& text)
{
    return CString(win32::WideToMultiByte(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size())),
        CP_ACP));
}
