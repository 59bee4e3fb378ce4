// The library's grid in a window of the kit's class, joined as the grid's
// views and windows join them, for tests that need a grid of the library
// without the framework's views.
#pragma once

#include <gridkit/view/gridwnd.h>
#include <matrel/matrel.h>
#include <mfc/doc.h>
#include <mfc/frame.h>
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

// A grid shown by a view of a document of that title, as the framework's
// grid views show theirs; without a window.
class DocumentGridView : public CView, public COLEMatrel {
public:
    explicit DocumentGridView(const char* title) : COLEMatrel(this, nullptr, TRUE)
    {
        m_document.m_bAutoDelete = FALSE;
        m_document.SetTitle(title);
        m_document.AddView(this);
    }
    ~DocumentGridView() override { m_document.RemoveView(this); }
    void OnDraw(CDC*) override {}
    void ChangeLinkText() override {}

private:
    CDocument m_document;
};

// A shown frame of that title holding the grid over the rowset; the frame
// deletes itself once destroyed. Null when a window could not be made.
inline CFrameWnd* ShowGridInFrame(const char* title, MatrelGridWnd& grid, IRowset* rowset)
{
    auto* frame = new CFrameWnd;
    if (!frame->Create(nullptr, title, WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 360))) {
        delete frame;
        return nullptr;
    }
    if (!grid.CWnd::Create(GX_GRIDWND_CLASS, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 880, 320), frame, 1)) {
        frame->DestroyWindow();
        return nullptr;
    }
    frame->ShowWindow(SW_SHOW);
    GXInitializeGrid(grid);
    grid.AttachRowset(rowset);
    return frame;
}

} // namespace matrel_test
