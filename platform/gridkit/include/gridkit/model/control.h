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
    // The left button went down and up on the cell; TRUE when the control
    // used the click.
    virtual BOOL OnClicked(ROWCOL row, ROWCOL col);
    // The text the cell shows: the value under the style's number format.
    virtual BOOL GetControlText(CString& text, ROWCOL row, ROWCOL col, LPCSTR value, const CGXStyle& style);
    // The name of the control's class, as the automation agent reports it.
    virtual CString GetControlClassName() const = 0;
    // The cell's rectangle in the viewport (empty when it is not shown).
    virtual CRect GetCellRect(ROWCOL row, ROWCOL col);
    // In-place editing of the grid's current cell. Whether the control
    // edits at all (a header or a check box does not).
    virtual BOOL CanEdit() const;
    // Shows an editor over the cell holding `text`, with the caret at its
    // end; FALSE when none can be shown.
    virtual BOOL Activate(ROWCOL row, ROWCOL col, const CString& text, const CGXStyle& style);
    // Hides the editor; what it held is dropped.
    virtual void Deactivate();
    // Whether the control edits its cell now.
    virtual BOOL IsActive() const;
    // The text the editor holds now; FALSE while nothing is edited.
    virtual BOOL GetCurrentText(CString& text);
    // Whether the text may go into a cell of the style.
    virtual BOOL OnValidate(const CString& text, const CGXStyle& style);
    // Takes the editor's text into the current cell through the grid's
    // store path; TRUE when there is nothing to take or it was taken.
    virtual BOOL Store();
    // Puts the editor back over its cell after the grid scrolled, zoomed or
    // resized; hidden while the cell is out of view.
    virtual void Reposition();
    // A notification from the editor's window to the grid's: TRUE when it
    // says the edited text changed.
    virtual BOOL IsChangeNotification(UINT message, WPARAM wParam, LPARAM lParam);

private:
    CGXGridCore* m_pGrid;
};
