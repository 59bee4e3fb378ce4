// The kit's check box cell: checked when the value is the style's checked
// value (user attribute 51019, "1" when absent), unchecked otherwise
// (51020, "0"). A click on the cell or the space bar on the current cell
// turns it over, unless the cell is read-only or the grid refuses the edit.
#pragma once

#include <gridkit/model/control.h>

class GRIDKIT_API CGXCheckBox : public CGXControl {
public:
    using CGXControl::CGXControl;
    void Draw(CDC* dc, CRect rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
              const CGXStyle* standardStyle) override;
    CString GetControlClassName() const override { return "CGXCheckBox"; }
    // The check box shows no text of its value.
    BOOL GetControlText(CString& text, ROWCOL row, ROWCOL col, LPCSTR value, const CGXStyle& style) override;
    BOOL OnClicked(ROWCOL row, ROWCOL col) override;
    BOOL OnKeyDown(UINT key, UINT repeatCount, UINT flags) override;
    // Turns the cell's box over through the grid's store path, telling the
    // grid as an edit does; FALSE when it may not.
    BOOL Toggle(ROWCOL row, ROWCOL col);
    static BOOL IsChecked(const CGXStyle& style);
    static CString CheckedValue(const CGXStyle& style);
    static CString UncheckedValue(const CGXStyle& style);
};
