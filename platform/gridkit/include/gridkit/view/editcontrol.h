// The kit's text cell: draws the value under the style's number format and
// edits it in an edit window over the cell, at most the style's maximum
// length. The base of the library's numeric cell.
#pragma once

#include <gridkit/view/wndcontrol.h>

class CEdit;

class GRIDKIT_API CGXEditControl : public CGXWndControl {
public:
    // The edit window gets the control id `editId`.
    explicit CGXEditControl(CGXGridCore* grid, UINT editId = 0) : CGXWndControl(grid, editId) {}

    void Draw(CDC* dc, CRect rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
              const CGXStyle* standardStyle) override;
    CString GetControlClassName() const override { return "CGXEditControl"; }
    BOOL GetCurrentText(CString& text) override;
    // A cell whose value is a number (GX_VT_NUMERIC) takes only text that
    // the number formatting reads as one.
    BOOL OnValidate(const CString& text, const CGXStyle& style) override;
    BOOL IsChangeNotification(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The edit window, made at the first edit; null before.
    CEdit* GetEditWnd() const;

protected:
    std::unique_ptr<CWnd> CreateEditor(CWnd& parent, UINT id) override;
    BOOL LoadEditor(CWnd& editor, const CString& text, const CGXStyle& style) override;
};
