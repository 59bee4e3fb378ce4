// A grid in a window over a table of the real provider on the test host:
// the kit's grid window joined with the grid core, as the grid's views and
// windows join them, inside a frame on the offscreen platform. The window
// hands its timer to the grid core, as the grid's views do, and the grid
// records which rows each repaint request named.
#pragma once

#include "host_rowsets.h"

#include <gridkit/model/dirty.h>
#include <gridkit/model/gxdefs.h>
#include <gridkit/view/gridwnd.h>
#include <gridkit/view/gxinit.h>
#include <matrel/matrel.h>
#include <mfc/frame.h>
#include <set>
#include <utilities/localeformats.h>
#include <functional>
#include <vogtesting/gui.h>
#include <win32/time.h>

namespace matrel_test {

// The host's changes come as the provider polls, on its timer: the test
// clock moves in steps of the poll until done() holds.
inline bool UntilPolled(win32::TestTickClock& clock, const std::function<bool()>& done)
{
    return vogtesting::gui::ProcessUntil([&] {
        if (done())
            return true;
        clock.Advance(10);
        return false;
    });
}

class HostGridWnd : public CWnd, public COLEMatrel {
public:
    explicit HostGridWnd(CDocument* document = nullptr) : COLEMatrel(this, document, FALSE) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_TIMER) {
            OnGridTimer(wParam);
            return 0;
        }
        return GXGridWindowProc(*this, *this, message, wParam, lParam,
                                [](CWnd& wnd, UINT m, WPARAM w, LPARAM l) { return wnd.CWnd::WindowProc(m, w, l); });
    }
    void ChangeLinkText() override {}
    void OnRedrawRequested(UINT flags) override
    {
        if (GetDirtyRegion().IsAll())
            redrewAll = true;
        for (const auto& [row, span] : GetDirtyRegion().GetRows())
            redrawn.insert(row);
        COLEMatrel::OnRedrawRequested(flags);
    }
    CFlashRowList& FlashRows() { return m_FlashRows; }
    const CString& SearchText() const { return m_strSearch; }
    CAlert*& Alert() { return m_pAlert; }

    std::set<ROWCOL> redrawn;
    bool redrewAll = false;
};

// Wnd: HostGridWnd or a class derived from it.
template <class Wnd> class HostGridIn : public HostRowsets {
protected:
    // Opens the table in the grid; extraRows as for StartExchange. With
    // sharedStyles the grid takes the library's shared base styles.
    void OpenGrid(const char* table, const std::string& extraRows = {}, bool sharedStyles = false)
    {
        GXInit();
        InitLocaleFormats();
        if (sharedStyles) {
            CSharedGrid::Init();
            sharedStyles_ = true;
        }
        StartExchange(extraRows);
        ASSERT_FALSE(HasFatalFailure());
        rowset_ = Open(table);
        ASSERT_TRUE(rowset_);
        // A frame window deletes itself once destroyed.
        frame_ = new CFrameWnd;
        ASSERT_TRUE(frame_->Create(nullptr, table, WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 360)));
        ASSERT_TRUE(grid_.CWnd::Create(GX_GRIDWND_CLASS, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 880, 320), frame_, 1));
        frame_->ShowWindow(SW_SHOW);
        GXInitializeGrid(grid_);
        grid_.AttachRowset(rowset_);
        ASSERT_NE(grid_.GetOLEDBParam(), nullptr);
        // Rows are redrawn one by one only once the window has its size and
        // has painted what the attachment asked for.
        ASSERT_TRUE(vogtesting::gui::ProcessUntil([this] {
            const ROWCOL last = grid_.GetLastVisibleRow();
            return last != GX_INVALID && last > 0 && grid_.GetDirtyRegion().IsEmpty();
        }));
        grid_.redrawn.clear();
        grid_.redrewAll = false;
    }
    void TearDown() override
    {
        if (grid_.GetSafeHwnd())
            grid_.DestroyWindow();
        if (frame_ && frame_->GetSafeHwnd())
            frame_->DestroyWindow();
        rowset_.Release();
        HostRowsets::TearDown();
        if (sharedStyles_)
            CSharedGrid::Exit();
    }

    Wnd grid_;
    CFrameWnd* frame_ = nullptr;
    CComPtr<IRowset> rowset_;
    bool sharedStyles_ = false;
};

using HostGrid = HostGridIn<HostGridWnd>;

} // namespace matrel_test
