// The kit's text cell: draws the value under the style's number format.
#pragma once

#include <gridkit/model/control.h>

class GRIDKIT_API CGXEditControl : public CGXControl {
public:
    using CGXControl::CGXControl;
    void Draw(CDC* dc, CRect rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
              const CGXStyle* standardStyle) override;
    CString GetControlClassName() const override { return "CGXEditControl"; }
};
