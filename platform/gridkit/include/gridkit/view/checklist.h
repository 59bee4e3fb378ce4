// The kit's check-list combo cell: the first line of the style's choice
// list is what the closed box shows, the lines after it are the items,
// each with a check box. The value is the decimal mask of the checked
// items, bit 0 for the first. It edits in a drop-down list whose items a
// click or the space bar checks and clears while the list stays open.
#pragma once

#include <gridkit/view/wndcontrol.h>
#include <vector>

class CComboBox;

class GRIDKIT_API CGXCheckListComboBox : public CGXWndControl {
public:
    // The library passes the ids of its box and of its list; the box's is
    // the one its window gets.
    explicit CGXCheckListComboBox(CGXGridCore* grid, UINT editId = 0, UINT listId = 0);

    void Draw(CDC* dc, CRect rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
              const CGXStyle* standardStyle) override;
    CString GetControlClassName() const override { return "CGXCheckListComboBox"; }
    // The first line of the choice list.
    BOOL GetControlText(CString& text, ROWCOL row, ROWCOL col, LPCSTR value, const CGXStyle& style) override;
    // The mask of the items checked now, as "%u".
    BOOL GetCurrentText(CString& text) override;
    BOOL IsChangeNotification(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Opens (or closes) the list of the box being edited.
    void ShowDropDown(BOOL show = TRUE);
    CComboBox* GetComboBoxWnd() const;
    UINT GetListId() const { return m_nListId; }
    // The items of a style: its choice lines after the first.
    static std::vector<CString> Items(const CGXStyle& style);

protected:
    std::unique_ptr<CWnd> CreateEditor(CWnd& parent, UINT id) override;
    BOOL LoadEditor(CWnd& editor, const CString& text, const CGXStyle& style) override;

private:
    UINT m_nListId;
};
