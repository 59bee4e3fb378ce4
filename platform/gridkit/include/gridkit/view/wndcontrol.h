// A cell control that edits its cell in a window of the windowing layer
// (an edit, a combo box, a date-time picker) put over the cell while the
// cell is edited and hidden after; the window is made at the first edit
// and carries the control id the control was given.
#pragma once

#include <gridkit/model/control.h>
#include <memory>

class CWnd;

class GRIDKIT_API CGXWndControl : public CGXControl {
public:
    CGXWndControl(CGXGridCore* grid, UINT editorId);
    ~CGXWndControl() override;

    BOOL CanEdit() const override { return TRUE; }
    BOOL Activate(ROWCOL row, ROWCOL col, const CString& text, const CGXStyle& style) override;
    void Deactivate() override;
    BOOL IsActive() const override { return m_bActive; }
    void Reposition() override;

    // The editor's window; null before the first edit.
    CWnd* GetEditorWnd() const { return m_editor.get(); }
    UINT GetEditorId() const { return m_nEditorId; }

protected:
    // Makes the editor's window, a child of the grid's window.
    virtual std::unique_ptr<CWnd> CreateEditor(CWnd& parent, UINT id) = 0;
    // Puts the cell's text into the editor; FALSE when it cannot hold it.
    virtual BOOL LoadEditor(CWnd& editor, const CString& text, const CGXStyle& style) = 0;
    // The editor while it edits, else null.
    CWnd* ActiveEditor() const;
    // Whether a WM_COMMAND or WM_NOTIFY comes from the editor with `code`.
    BOOL IsEditorNotification(UINT message, WPARAM wParam, LPARAM lParam, UINT code) const;

private:
    std::unique_ptr<CWnd> m_editor;
    UINT m_nEditorId;
    BOOL m_bActive = FALSE;
};
