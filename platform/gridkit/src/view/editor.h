// The window of a cell editor over its cell: a control of the windowing
// layer (an edit, a combo box, a date-time picker) placed in the grid's
// window, whose keys go to the grid's key processing first, so that Enter,
// Escape, Tab and the arrows up and down end the edit the same way
// whichever control edits; the keys the grid leaves go on to the control.
#pragma once

#include "gridwidget.h"

#include <mfc/wnd.h>

namespace gxview {

// Keys of an editor through the grid, a throwing hook reported once per
// grid; TRUE when the grid used the key.
BOOL EditorKey(CGXGridCore& grid, CWnd& editor, UINT message, WPARAM wParam, LPARAM lParam);

template <typename Base> class EditorWnd : public Base {
public:
    explicit EditorWnd(CGXGridCore& grid) : m_grid(grid) {}

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_GETDLGCODE)
            return DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTTAB;
        if (message == WM_KEYDOWN && EditorKey(m_grid, *this, message, wParam, lParam))
            return 0;
        return Base::WindowProc(message, wParam, lParam);
    }

private:
    CGXGridCore& m_grid;
};

// Puts the editor over the cell in the style's font, shows it and gives it
// the focus; hidden while the cell is out of view.
void PlaceEditor(CGXGridCore& grid, CWnd& editor, ROWCOL row, ROWCOL col, BOOL focus);
// Hides the editor; the grid's window takes back the focus it held.
void HideEditor(CGXGridCore& grid, CWnd& editor);

} // namespace gxview
