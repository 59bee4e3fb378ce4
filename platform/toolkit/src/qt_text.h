// The toolkit's texts (active code page) as Qt shows them.
#pragma once

#include <QString>
#include <string_view>
#include <win32/codepage.h>

namespace toolkit {

inline QString ToQt(std::string_view text)
{
    std::u16string wide = win32::MultiByteToWide(text, CP_ACP);
    return QString::fromUtf16(wide.data(), static_cast<qsizetype>(wide.size()));
}

} // namespace toolkit
