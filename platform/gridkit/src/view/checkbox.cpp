/*
 * Draws a cell as a check box and switches its value between two texts, which a style may set
 * through user attributes and which are otherwise "1" and "0". Clicks and the space bar both end
 * in Toggle, which stores the new value directly in the grid without opening an editor window.
 */
#include <gridkit/model/gridcore.h>
#include <gridkit/view/checkbox.h>
#include <gridkit/view/paint.h>

namespace {

constexpr int kBoxSize = 13;

} // namespace

CString CGXCheckBox::CheckedValue(const CGXStyle& style)
{
    return style.GetIncludeUserAttribute(GX_IDS_UA_CHECKBOX_CHECKED)
        ? style.GetUserAttribute(GX_IDS_UA_CHECKBOX_CHECKED)
        : CString("1");
}

CString CGXCheckBox::UncheckedValue(const CGXStyle& style)
{
    return style.GetIncludeUserAttribute(GX_IDS_UA_CHECKBOX_UNCHECKED)
        ? style.GetUserAttribute(GX_IDS_UA_CHECKBOX_UNCHECKED)
        : CString("0");
}

// Any text other than the checked value counts as unchecked. With the default values a cell
// holding "7" is drawn clear, and the next toggle stores "1".
BOOL CGXCheckBox::IsChecked(const CGXStyle& style) { return style.GetValue() == CheckedValue(style); }

BOOL CGXCheckBox::GetControlText(CString& text, ROWCOL, ROWCOL, LPCSTR, const CGXStyle&)
{
    text.Empty();
    return TRUE;
}

void CGXCheckBox::Draw(CDC* dc, CRect rect, ROWCOL, ROWCOL, const CGXStyle& style, const CGXStyle*)
{
    GXDrawCellFace(*dc, rect, style, CString(), Grid()->GetZoom());
    // At zoom 100 the box is 13 pixels wide, at 200 it is 26; integer division rounds down.
    int size = kBoxSize * Grid()->GetZoom() / 100;
    CRect box(0, 0, size, size);
    box.OffsetRect(rect.left + (rect.Width() - size) / 2, rect.top + (rect.Height() - size) / 2);
    const CGXGridCore& grid = *Grid();
    dc->FillSolidRect(&box, GXPrintGroundColor(grid, RGB(255, 255, 255)));
    dc->Draw3dRect(&box, GXPrintInkColor(grid, GetSysColor(COLOR_3DSHADOW)),
                   GXPrintInkColor(grid, GetSysColor(COLOR_3DHIGHLIGHT)));
    if (!IsChecked(style))
        return;
    CPen pen(PS_SOLID, std::max(1, size / 6), GXPrintInkColor(grid, RGB(0, 0, 0)));
    CPen* old = dc->SelectObject(&pen);
    // For a box of 13 the tick runs from (3, 6) down to (5, 10) and up towards (11, 3), measured
    // from the box's corner.
    dc->MoveTo(box.left + size / 4, box.top + size / 2);
    dc->LineTo(box.left + size * 5 / 12, box.bottom - size / 4);
    dc->LineTo(box.right - size / 5, box.top + size / 4);
    // The old pen goes back before the local one is destroyed, since a GDI pen must not be deleted
    // while selected.
    dc->SelectObject(old);
}

BOOL CGXCheckBox::Toggle(ROWCOL row, ROWCOL col)
{
    CGXGridCore* grid = Grid();
    CGXStyle style = grid->LookupStyleRowCol(row, col);
    // The order matters: OnStartEditing is asked only when the cell is writable and no other edit
    // is running.
    if ((style.GetIncludeReadOnly() && style.GetReadOnly()) || grid->IsEditing() || !grid->OnStartEditing(row, col))
        return FALSE;
    if (!grid->StoreValueRowCol(row, col, IsChecked(style) ? UncheckedValue(style) : CheckedValue(style)))
        return FALSE;
    grid->OnModifyCell(row, col);
    grid->OnEndEditing(row, col);
    return TRUE;
}

BOOL CGXCheckBox::OnClicked(ROWCOL row, ROWCOL col) { return Toggle(row, col); }

BOOL CGXCheckBox::OnKeyDown(UINT key, UINT, UINT)
{
    ROWCOL row, col;
    // GetCurrentCell must succeed before Toggle runs, because row and col have no value until it
    // sets them.
    return key == VK_SPACE && Grid()->GetCurrentCell(row, col) && Toggle(row, col);
}
