// The system colours, read from the application's palette so that windows
// drawn by handlers match the widgets around them, and OLE colours.
#include "gdi_internal.h"

#include <QApplication>
#include <QPalette>
#include <map>

namespace {

// System colour numbers are answered from a fixed table that pairs each with a palette group and
// role. The application's palette is read at the time of each call, so colours and brushes follow
// a change of palette once they are asked for again. A lookup that finds no entry is the test for
// an unsupported number, and the brush and OLE functions make it before they ask for the colour.
struct SystemColor {
    int index;
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

constexpr SystemColor systemColors[] = {
    {COLOR_SCROLLBAR, QPalette::Active, QPalette::Button},
    {COLOR_BACKGROUND, QPalette::Active, QPalette::Dark},
    {COLOR_ACTIVECAPTION, QPalette::Active, QPalette::Highlight},
    {COLOR_INACTIVECAPTION, QPalette::Inactive, QPalette::Highlight},
    {COLOR_MENU, QPalette::Active, QPalette::Window},
    {COLOR_WINDOW, QPalette::Active, QPalette::Base},
    {COLOR_WINDOWFRAME, QPalette::Active, QPalette::Shadow},
    {COLOR_MENUTEXT, QPalette::Active, QPalette::WindowText},
    {COLOR_WINDOWTEXT, QPalette::Active, QPalette::Text},
    {COLOR_CAPTIONTEXT, QPalette::Active, QPalette::HighlightedText},
    {COLOR_ACTIVEBORDER, QPalette::Active, QPalette::Window},
    {COLOR_INACTIVEBORDER, QPalette::Inactive, QPalette::Window},
    {COLOR_APPWORKSPACE, QPalette::Active, QPalette::Dark},
    {COLOR_HIGHLIGHT, QPalette::Active, QPalette::Highlight},
    {COLOR_HIGHLIGHTTEXT, QPalette::Active, QPalette::HighlightedText},
    {COLOR_BTNFACE, QPalette::Active, QPalette::Button},
    {COLOR_BTNSHADOW, QPalette::Active, QPalette::Dark},
    {COLOR_GRAYTEXT, QPalette::Disabled, QPalette::Text},
    {COLOR_BTNTEXT, QPalette::Active, QPalette::ButtonText},
    {COLOR_INACTIVECAPTIONTEXT, QPalette::Disabled, QPalette::WindowText},
    {COLOR_BTNHIGHLIGHT, QPalette::Active, QPalette::Light},
    {COLOR_3DDKSHADOW, QPalette::Active, QPalette::Shadow},
    {COLOR_3DLIGHT, QPalette::Active, QPalette::Midlight},
    {COLOR_INFOTEXT, QPalette::Active, QPalette::ToolTipText},
    {COLOR_INFOBK, QPalette::Active, QPalette::ToolTipBase},
    {COLOR_HOTLIGHT, QPalette::Active, QPalette::Link},
    {COLOR_GRADIENTACTIVECAPTION, QPalette::Active, QPalette::Highlight},
    {COLOR_GRADIENTINACTIVECAPTION, QPalette::Inactive, QPalette::Highlight},
    {COLOR_MENUHILIGHT, QPalette::Active, QPalette::Highlight},
    {COLOR_MENUBAR, QPalette::Active, QPalette::Window},
};

// Linear search in which the first match wins, so a second row for the same index would have no
// effect.
const SystemColor* Find(int index)
{
    for (const SystemColor& c : systemColors)
        if (c.index == index)
            return &c;
    return nullptr;
}

} // namespace

COLORREF GetSysColor(int index)
{
    const SystemColor* entry = Find(index);
    // Zero is also black, so a caller that must tell an unknown index from a black colour has to
    // check with Find first.
    if (entry == nullptr)
        return 0;
    return afx::gdi::FromQColor(QApplication::palette().color(entry->group, entry->role));
}

HBRUSH GetSysColorBrush(int index)
{
    if (Find(index) == nullptr)
        return nullptr;
    // One brush per colour for the life of the process; it follows the palette.
    static auto* brushes = new std::map<int, CBrush>;
    // The map keeps its elements in place while others are added, and it is not deleted, so a
    // brush stays at its address until the process ends.
    CBrush& brush = (*brushes)[index];
    brush.CreateSolidBrush(GetSysColor(index));
    return brush;
}

HRESULT OleTranslateColor(OLE_COLOR color, HPALETTE palette, COLORREF* result)
{
    COLORREF translated = 0;
    // The top byte tells the kind of colour: 0x8000000F asks for system colour 15, and 0x02123456
    // yields 0x123456.
    switch (color >> 24) {
    case 0x80:
        if (Find(static_cast<int>(color & 0xFFFFFF)) == nullptr)
            return E_INVALIDARG;
        translated = GetSysColor(static_cast<int>(color & 0xFFFFFF));
        break;
    case 0x00:
    case 0x02: translated = color & 0xFFFFFF; break;
    case 0x01:
        // The palette only has to be given; its entries are not looked up, and the value passes on
        // with its top byte.
        if (palette == nullptr)
            return E_INVALIDARG;
        translated = color;
        break;
    default: return E_INVALIDARG;
    }
    // A null result is allowed and merely checks the colour. On an error the caller's variable is
    // left untouched.
    if (result)
        *result = translated;
    return S_OK;
}
