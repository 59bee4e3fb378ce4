/*
 * Draws a header cell as a filled face with its text and then a one-pixel 3D edge, raised as a
 * rule and sunken for the current row or column.
 */
#include <gridkit/model/gridcore.h>
#include <gridkit/model/properties.h>
#include <gridkit/view/header.h>
#include <gridkit/view/paint.h>

void CGXHeader::Draw(CDC* dc, CRect rect, ROWCOL row, ROWCOL col, const CGXStyle& style, const CGXStyle*)
{
    CGXGridCore* grid = Grid();
    CGXProperties* properties = grid->GetParam() ? grid->GetParam()->GetProperties() : nullptr;
    // The header of the current row or column shows pressed when the
    // properties ask for it to be marked.
    ROWCOL currentRow, currentCol;
    // The cell numbers are unset until GetCurrentCell succeeds, so it has to stand before the
    // comparisons. With the current cell at row 3, column 5, headers (3, 0) and (0, 5) are marked;
    // the corner (0, 0) is not.
    BOOL marked = properties && !grid->IsPrinting() && grid->GetCurrentCell(currentRow, currentCol) &&
        ((properties->m_bMarkCurrentRow && col == 0 && row != 0 && row == currentRow) ||
         (properties->m_bMarkCurrentCol && row == 0 && col != 0 && col == currentCol));
    CGXStyle face = style;
    if (marked)
        face.SetInterior(GetSysColor(COLOR_3DSHADOW));
    CString text;
    GetControlText(text, row, col, nullptr, style);
    GXDrawCellFace(*dc, rect, face, text, grid->GetZoom());
    // The edge follows the face, whose fill would cover it.
    if (marked)
        dc->Draw3dRect(&rect, GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DHIGHLIGHT));
    else if (!properties || properties->m_b3dButtons)
        dc->Draw3dRect(&rect, GXPrintInkColor(*grid, GetSysColor(COLOR_3DHIGHLIGHT)),
                       GXPrintInkColor(*grid, GetSysColor(COLOR_3DSHADOW)));
}
