#include <gridkit/model/gridcore.h>
#include <gridkit/view/header.h>
#include <gridkit/view/paint.h>

void CGXHeader::Draw(CDC* dc, CRect rect, ROWCOL row, ROWCOL col, const CGXStyle& style, const CGXStyle*)
{
    CString text;
    GetControlText(text, row, col, nullptr, style);
    GXDrawCellFace(*dc, rect, style, text, Grid()->GetZoom());
    dc->Draw3dRect(&rect, GetSysColor(COLOR_3DHIGHLIGHT), GetSysColor(COLOR_3DSHADOW));
}
