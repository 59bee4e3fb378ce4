#include <gridkit/model/gridcore.h>
#include <gridkit/view/editcontrol.h>
#include <gridkit/view/paint.h>

void CGXEditControl::Draw(CDC* dc, CRect rect, ROWCOL row, ROWCOL col, const CGXStyle& style, const CGXStyle*)
{
    CString text;
    GetControlText(text, row, col, nullptr, style);
    GXDrawCellFace(*dc, rect, style, text, Grid()->GetZoom());
}
