// The library's grid in a window of the kit's class, joined as the grid's
// views and windows join them, for tests that need a grid of the library
// without the framework's views.
#pragma once

#include <gridkit/view/gridwnd.h>
#include <matrel/matrel.h>
#include <mfc/wnd.h>

namespace matrel_test {

class MatrelGridWnd : public CWnd, public COLEMatrel {
public:
    explicit MatrelGridWnd(CDocument* document = nullptr) : COLEMatrel(this, document, FALSE) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        return GXGridWindowProc(*this, *this, message, wParam, lParam,
                                [](CWnd& wnd, UINT m, WPARAM w, LPARAM l) { return wnd.CWnd::WindowProc(m, w, l); });
    }
    void ChangeLinkText() override {}
};

} // namespace matrel_test
