// The edit that the list-box editor lays over an entry while it is edited in
// place. It keeps Enter and Escape from the dialog and tells the editor, by a
// posted message, how the edit ended, so that it is never destroyed inside
// its own handler.
#pragma once

#include <mfc/controls.h>

// Posted to the editor: wParam TRUE keeps the edited text.
constexpr UINT SECLBE_EDIT_ENDED = WM_USER + 0x7F0;

class SECListBoxInPlaceEdit : public CEdit {
public:
    explicit SECListBoxInPlaceEdit(HWND editor) : m_editor(editor) {}

protected:
    UINT OnGetDlgCode();
    void OnKeyDown(UINT ch, UINT repeat, UINT flags);
    void OnKillFocus(CWnd* next);
    DECLARE_MESSAGE_MAP()

private:
    void End(BOOL keep);

    HWND m_editor;
    bool m_ended = false;
};
