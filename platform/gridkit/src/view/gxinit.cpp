#include "gridwidget.h"

#include <gridkit/view/gridwnd.h>
#include <gridkit/view/gxinit.h>
#include <mfc/wndclass.h>

namespace {

QWidget* CreateGridWidget(HWND, const CREATESTRUCT&, QWidget* parent) { return new gxview::GridWidget(parent); }

} // namespace

void GXInit()
{
    static const bool registered = [] {
        for (const char* name : {GX_GRIDWND_CLASS, GX_GRIDWND_CLASS_ALT})
            AfxRegisterWindowClass({name, &CreateGridWidget, nullptr, &AfxMakeWrapper<CGXGridWnd>});
        return true;
    }();
    static_cast<void>(registered);
}
