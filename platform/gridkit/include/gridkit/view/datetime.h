// The kit's date-time cell: the value read as a date and time and shown as
// the date alone (user attribute 51038 "1"), the time alone ("0"), or by
// the custom format of attribute 51039; text that is no date shows as it is.
#pragma once

#include <gridkit/model/control.h>

class GRIDKIT_API CGXDateTimeCtrl : public CGXControl {
public:
    using CGXControl::CGXControl;
    void Draw(CDC* dc, CRect rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
              const CGXStyle* standardStyle) override;
    CString GetControlClassName() const override { return "CGXDateTimeCtrl"; }
    BOOL GetControlText(CString& text, ROWCOL row, ROWCOL col, LPCSTR value, const CGXStyle& style) override;
};
