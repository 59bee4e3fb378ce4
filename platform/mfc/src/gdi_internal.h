// What the drawing files share: colours, rectangles and texts as Qt has them.
#pragma once

#include "text.h"

#include <QColor>
#include <QRect>
#include <mfc/gdi.h>

namespace afx::gdi {

inline QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
inline COLORREF FromQColor(const QColor& c)
{
    return RGB(static_cast<BYTE>(c.red()), static_cast<BYTE>(c.green()), static_cast<BYTE>(c.blue()));
}
// A RECT's area: right and bottom are outside it.
inline QRect ToQRect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }
inline RECT FromQRect(const QRect& r) { return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

// A text of the active code page as Qt's; `length` -1 takes it to its end.
QString Text(LPCSTR text, int length);

// A DC over a painter Qt hands out while it paints (an item, a button).
class CPainterDC : public CDC {
public:
    explicit CPainterDC(QPainter* painter) { Attach(painter); }
};

// Whether the object is still alive (a destroyed one may still be selected).
bool IsLive(const CGdiObject* object);

} // namespace afx::gdi
