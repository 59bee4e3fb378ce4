/*
 * Ties the grid's window class names to the widget and object they produce, and keeps a set of the
 * windows that were made that way. The set holds bare addresses and owns nothing, so the grid
 * window's destructor takes its own address out.
 */
#include "gridwidget.h"

#include <gridkit/view/gridwnd.h>
#include <gridkit/view/gxinit.h>
#include <mfc/wndclass.h>
#include <set>

namespace {

std::set<const CWnd*>& SelfCreated()
{
    static std::set<const CWnd*> windows;
    return windows;
}

// The object of a grid window that a template or CreateWindowEx made.
CWnd* MakeSelfCreatedGrid()
{
    auto* wnd = new CGXGridWnd;
    GXAddSelfCreatedWindow(wnd);
    return wnd;
}

} // namespace

void GXInit()
{
    // The initializer of a local static runs once, so further calls register nothing again.
    static const bool registered = [] {
        for (const char* name : {GX_GRIDWND_CLASS, GX_GRIDWND_CLASS_ALT})
            AfxRegisterWindowClass({name, &GXCreateGridWidget, nullptr, &MakeSelfCreatedGrid});
        return true;
    }();
    static_cast<void>(registered);
}

QWidget* GXCreateGridWidget(HWND, const CREATESTRUCT&, QWidget* parent) { return new gxview::GridWidget(parent); }

void GXAddSelfCreatedWindow(CWnd* wnd)
{
    if (wnd)
        SelfCreated().insert(wnd);
}

BOOL GXRemoveSelfCreatedWindow(CWnd* wnd) { return SelfCreated().erase(wnd) != 0; }

BOOL GXIsSelfCreatedWindow(const CWnd* wnd) { return SelfCreated().count(wnd) != 0; }

size_t GXGetSelfCreatedWindowCount() { return SelfCreated().size(); }
