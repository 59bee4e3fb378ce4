// The one place where the system's texts (active code page) meet Qt's,
// under the layer's own names.
#pragma once

#include <mfc/qt_text.h>

namespace afx {

inline QString ToQt(std::string_view text) { return AfxToQString(text); }

inline CString FromQt(const QString& text) { return AfxFromQString(text); }

// The mnemonic character of a menu item's or a control's text ("&File" has
// f, "&&" is an ampersand), null for none.
inline QChar MnemonicOf(const QString& text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '&') {
            if (text[i + 1] != '&')
                return text[i + 1].toLower();
            ++i;
        }
    return QChar();
}

} // namespace afx
