// Fonts of windows: WM_SETFONT gives a window's widget the font (Qt hands
// it on to the widgets inside, as a dialog's font reaches its controls) and
// WM_GETFONT answers it. The window does not own the font, as on the system.
#include "window_table.h"

#include <QApplication>
#include <map>
#include <mfc/dialog.h>
#include <mfc/gdi.h>

namespace {

std::map<HWND, HFONT>& Fonts()
{
    thread_local std::map<HWND, HFONT> fonts;
    return fonts;
}

HFONT OwnFont(HWND hwnd)
{
    auto it = Fonts().find(hwnd);
    return it != Fonts().end() && CFont::FromHandle(it->second) ? it->second : nullptr;
}

} // namespace

namespace afx {

LRESULT SetWindowFont(HWND hwnd, QWidget* widget, WPARAM font, LPARAM redraw)
{
    auto handle = reinterpret_cast<HFONT>(font);
    CFont* object = CFont::FromHandle(handle);
    if (object)
        Fonts()[hwnd] = handle;
    else
        Fonts().erase(hwnd);
    if (widget) {
        // No font is the system's: the widget takes its parent's again.
        if (object)
            widget->setFont(object->ToQFont());
        else
            widget->setFont(QFont());
        if (redraw)
            widget->update();
    }
    return 0;
}

LRESULT WindowFont(HWND hwnd)
{
    if (HFONT own = OwnFont(hwnd))
        return reinterpret_cast<LRESULT>(own);
    // A control without a font of its own has its dialog's, which the
    // system gives every control of a dialog.
    for (HWND parent = GetParent(hwnd); parent; parent = GetParent(parent)) {
        CWnd* wnd = CWnd::FromHandlePermanent(parent);
        if (wnd && wnd->IsKindOf(RUNTIME_CLASS(CDialog)))
            return reinterpret_cast<LRESULT>(OwnFont(parent));
    }
    return 0;
}

} // namespace afx

void CWnd::SetFont(CFont* font, BOOL redraw)
{
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font ? font->GetSafeHandle() : nullptr), redraw);
}

CFont* CWnd::GetFont() const { return CFont::FromHandle(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT))); }
