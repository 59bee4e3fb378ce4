// Several grids over tables of the real provider in one frame on the
// offscreen platform, with the shared grid resources set up, as the
// dialogs that work on a grid (or two) see them.
#pragma once

#include "host_grid.h"

#include <matrel/sharedgrid.h>
#include <string>
#include <vector>

namespace matrel_test {

// The descriptions of the grid's columns that are shown, left to right.
inline std::vector<std::string> ShownColumns(COLEMatrel& grid)
{
    std::vector<std::string> shown;
    for (ROWCOL c = 1; c <= grid.GetColCount(); ++c)
        if (!grid.IsColHidden(c))
            shown.emplace_back(grid.GetColumnDescription(c).GetString());
    return shown;
}

class HostGrids : public HostRowsets {
protected:
    void StartGrids(const std::string& extraRows = {})
    {
        GXInit();
        InitLocaleFormats();
        CSharedGrid::Init();
        StartExchange(extraRows);
        ASSERT_FALSE(HasFatalFailure());
        // A frame window deletes itself once destroyed.
        frame_ = new CFrameWnd;
        ASSERT_TRUE(frame_->Create(nullptr, "Grids", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 600)));
        frame_->ShowWindow(SW_SHOW);
    }

    // The table in the grid, placed in the frame at the rectangle.
    void Show(HostGridWnd& grid, const char* table, const CRect& rect)
    {
        CComPtr<IRowset> rowset = Open(table);
        ASSERT_TRUE(rowset) << table;
        ASSERT_TRUE(grid.CWnd::Create(GX_GRIDWND_CLASS, "", WS_CHILD | WS_VISIBLE, rect, frame_,
                                      static_cast<UINT>(100 + shown_.size())));
        GXInitializeGrid(grid);
        grid.AttachRowset(rowset);
        ASSERT_NE(grid.GetOLEDBParam(), nullptr);
        shown_.push_back(&grid);
        rowsets_.push_back(rowset);
    }

    void TearDown() override
    {
        for (HostGridWnd* grid : shown_)
            if (grid->GetSafeHwnd())
                grid->DestroyWindow();
        if (frame_ && frame_->GetSafeHwnd())
            frame_->DestroyWindow();
        rowsets_.clear();
        HostRowsets::TearDown();
        CSharedGrid::Exit();
    }

    CFrameWnd* frame_ = nullptr;

private:
    std::vector<HostGridWnd*> shown_;
    std::vector<CComPtr<IRowset>> rowsets_;
};

} // namespace matrel_test
