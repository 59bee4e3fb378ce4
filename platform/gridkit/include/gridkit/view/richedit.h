// The kit's rich-text cell: a value that begins as an RTF document does
// ("{\rtf") is read and drawn with its paragraphs, alignment, fonts,
// emphasis and colours; any other value is drawn as plain text. Its shown
// text (for copying and finding) is the document's plain text. It edits in
// a rich-edit window and stores the edited document as RTF.
#pragma once

#include <gridkit/view/wndcontrol.h>

class CRichEditCtrl;

class GRIDKIT_API CGXRichEditCtrl : public CGXWndControl {
public:
    explicit CGXRichEditCtrl(CGXGridCore* grid, UINT editId = 0) : CGXWndControl(grid, editId) {}

    void Draw(CDC* dc, CRect rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
              const CGXStyle* standardStyle) override;
    CString GetControlClassName() const override { return "CGXRichEditCtrl"; }
    BOOL GetControlText(CString& text, ROWCOL row, ROWCOL col, LPCSTR value, const CGXStyle& style) override;
    // The edited document as RTF.
    BOOL GetCurrentText(CString& text) override;
    BOOL IsChangeNotification(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The edit window, made at the first edit; null before.
    CRichEditCtrl* GetRichEditWnd() const;

protected:
    std::unique_ptr<CWnd> CreateEditor(CWnd& parent, UINT id) override;
    BOOL LoadEditor(CWnd& editor, const CString& text, const CGXStyle& style) override;
};
