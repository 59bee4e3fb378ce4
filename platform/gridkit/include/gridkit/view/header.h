// The kit's header cell: a raised face with its centred title.
#pragma once

#include <gridkit/model/control.h>

class GRIDKIT_API CGXHeader : public CGXControl {
public:
    using CGXControl::CGXControl;
    void Draw(CDC* dc, CRect rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
              const CGXStyle* standardStyle) override;
    CString GetControlClassName() const override { return "CGXHeader"; }
};
