// The kit's drop-down list cell: its choices are the style's choice list,
// one per line ("\n"), and it accepts no other text. It edits in a
// drop-down list over the cell; picking a choice tells the grid the cell
// changed.
#pragma once

#include <gridkit/view/wndcontrol.h>
#include <vector>

class CComboBox;

class GRIDKIT_API CGXComboBox : public CGXWndControl {
public:
    explicit CGXComboBox(CGXGridCore* grid, UINT comboId = 0) : CGXWndControl(grid, comboId) {}

    void Draw(CDC* dc, CRect rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
              const CGXStyle* standardStyle) override;
    CString GetControlClassName() const override { return "CGXComboBox"; }
    // FALSE while no choice is picked: the cell then keeps its value.
    BOOL GetCurrentText(CString& text) override;
    // An empty text (nothing picked) or one of the choices.
    BOOL OnValidate(const CString& text, const CGXStyle& style) override;
    BOOL IsChangeNotification(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The list window, made at the first edit; null before.
    CComboBox* GetComboBoxWnd() const;
    static std::vector<CString> Choices(const CGXStyle& style);
    // Whether the text is one of the choices.
    static BOOL Accepts(const CGXStyle& style, const CString& text);

protected:
    std::unique_ptr<CWnd> CreateEditor(CWnd& parent, UINT id) override;
    BOOL LoadEditor(CWnd& editor, const CString& text, const CGXStyle& style) override;
};
