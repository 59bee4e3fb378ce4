// The base of the cell controls: what the grid asks of the control a cell's
// style names. The controls that draw and edit are the view's; the model
// keeps them registered by identifier per grid.
#pragma once

#include <gridkit/model/style.h>
#include <mfc/geometry.h>

class CDC;
class CGXGridCore;

class GRIDKIT_API CGXControl {
public:
    explicit CGXControl(CGXGridCore* grid) : m_pGrid(grid) {}
    virtual ~CGXControl() = default;
    CGXControl(const CGXControl&) = delete;
    CGXControl& operator=(const CGXControl&) = delete;

    CGXGridCore* Grid() const { return m_pGrid; }

    virtual void Draw(CDC* dc, CRect rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
                      const CGXStyle* standardStyle) = 0;
    // TRUE when the control handled the key.
    virtual BOOL OnKeyDown(UINT key, UINT repeatCount, UINT flags);
    // The text the cell shows: the value under the style's number format.
    virtual BOOL GetControlText(CString& text, ROWCOL row, ROWCOL col, LPCSTR value, const CGXStyle& style);
    // The name of the control's class, as the automation agent reports it.
    virtual CString GetControlClassName() const = 0;
    // The cell's rectangle in the viewport (empty when it is not shown).
    virtual CRect GetCellRect(ROWCOL row, ROWCOL col);
    // Whether the control edits its cell now, and taking its edit into the
    // cell (TRUE when there is nothing to take or it was taken).
    virtual BOOL IsActive() const;
    virtual BOOL Store();

private:
    CGXGridCore* m_pGrid;
};
