// The kit's date-time cell: the value read as a date and time and shown as
// the date alone (user attribute 51038 "1"), the time alone ("0"), or by
// the custom format of attribute 51039, a picture in Windows's date and time
// letters as the date-time picker takes it ("yyyy-MM-dd HH:mm"); text that
// is no date shows as it is.
// It edits in a date-time picker over the cell and stores
// "YYYY-MM-DD HH:MM:SS".
#pragma once

#include <gridkit/view/wndcontrol.h>

class GRIDKIT_API CGXDateTimeCtrl : public CGXWndControl {
public:
    explicit CGXDateTimeCtrl(CGXGridCore* grid, UINT pickerId = 0) : CGXWndControl(grid, pickerId) {}

    void Draw(CDC* dc, CRect rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
              const CGXStyle* standardStyle) override;
    CString GetControlClassName() const override { return "CGXDateTimeCtrl"; }
    BOOL GetControlText(CString& text, ROWCOL row, ROWCOL col, LPCSTR value, const CGXStyle& style) override;
    BOOL GetCurrentText(CString& text) override;
    BOOL IsChangeNotification(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    std::unique_ptr<CWnd> CreateEditor(CWnd& parent, UINT id) override;
    BOOL LoadEditor(CWnd& editor, const CString& text, const CGXStyle& style) override;
};
