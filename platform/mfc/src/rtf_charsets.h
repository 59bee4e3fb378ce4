// The font character sets of RTF and the code pages they stand for, both
// ways, for the reader and the writer.
#pragma once

#include <win32/types.h>

namespace richtext {

struct CharsetPage {
    int charset;
    UINT page;
};

inline constexpr CharsetPage kCharsetPages[] = {
    {0, 1252},   {77, 10000}, {128, 932},  {129, 949},  {134, 936},  {136, 950}, {161, 1253}, {162, 1254},
    {163, 1258}, {177, 1255}, {178, 1256}, {186, 1257}, {204, 1251}, {222, 874}, {238, 1250}, {254, 437},
};

// 0 for a character set that names no page (default, symbol, unknown).
inline UINT CharsetCodePage(int charset)
{
    for (const CharsetPage& entry : kCharsetPages)
        if (entry.charset == charset)
            return entry.page;
    return 0;
}

// 1 (the default character set) for a page that has none.
inline int CodePageCharset(UINT page)
{
    for (const CharsetPage& entry : kCharsetPages)
        if (entry.page == page)
            return entry.charset;
    return 1;
}

} // namespace richtext
