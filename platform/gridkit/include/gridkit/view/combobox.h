// The kit's drop-down list cell: its choices are the style's choice list,
// one per line ("\n"), and it accepts no other text.
#pragma once

#include <gridkit/model/control.h>
#include <vector>

class GRIDKIT_API CGXComboBox : public CGXControl {
public:
    using CGXControl::CGXControl;
    void Draw(CDC* dc, CRect rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
              const CGXStyle* standardStyle) override;
    CString GetControlClassName() const override { return "CGXComboBox"; }
    static std::vector<CString> Choices(const CGXStyle& style);
    // Whether the text is one of the choices.
    static BOOL Accepts(const CGXStyle& style, const CString& text);
};
