// The kit's text cell: draws the value under the style's number format and
// edits it in an edit window over the cell, at most the style's maximum
// length. The base of the library's numeric cell.
#pragma once

#include <gridkit/model/control.h>
#include <memory>

class CEdit;

class GRIDKIT_API CGXEditControl : public CGXControl {
public:
    // The edit window gets the control id `editId`.
    explicit CGXEditControl(CGXGridCore* grid, UINT editId = 0);
    ~CGXEditControl() override;

    void Draw(CDC* dc, CRect rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
              const CGXStyle* standardStyle) override;
    CString GetControlClassName() const override { return "CGXEditControl"; }

    BOOL CanEdit() const override { return TRUE; }
    BOOL Activate(ROWCOL row, ROWCOL col, const CString& text, const CGXStyle& style) override;
    void Deactivate() override;
    BOOL IsActive() const override { return m_bActive; }
    BOOL GetCurrentText(CString& text) override;
    void Reposition() override;
    BOOL IsChangeNotification(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The edit window, made at the first edit; null before.
    CEdit* GetEditWnd() const { return m_edit.get(); }
    UINT GetEditId() const { return m_nEditId; }

private:
    std::unique_ptr<CEdit> m_edit;
    UINT m_nEditId;
    BOOL m_bActive = FALSE;
};
