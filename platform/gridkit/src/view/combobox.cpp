#include <gridkit/model/gridcore.h>
#include <gridkit/view/combobox.h>
#include <gridkit/view/paint.h>

std::vector<CString> CGXComboBox::Choices(const CGXStyle& style)
{
    std::vector<CString> choices;
    CString list = style.GetChoiceList();
    int start = 0;
    while (start <= list.GetLength()) {
        int end = list.Find('\n', start);
        if (end < 0)
            end = list.GetLength();
        CString choice = list.Mid(start, end - start);
        choice.TrimRight("\r");
        if (!choice.IsEmpty())
            choices.push_back(choice);
        start = end + 1;
    }
    return choices;
}

BOOL CGXComboBox::Accepts(const CGXStyle& style, const CString& text)
{
    for (const CString& choice : Choices(style))
        if (choice == text)
            return TRUE;
    return FALSE;
}

void CGXComboBox::Draw(CDC* dc, CRect rect, ROWCOL row, ROWCOL col, const CGXStyle& style, const CGXStyle*)
{
    int zoom = Grid()->GetZoom();
    int width = std::min<int>(rect.Width(), 16 * zoom / 100);
    CRect text = rect;
    text.right -= width;
    CString shown;
    GetControlText(shown, row, col, nullptr, style);
    GXDrawCellFace(*dc, text, style, shown, zoom);
    // The button that opens the list, with its arrow.
    CRect button(rect.right - width, rect.top, rect.right, rect.bottom);
    dc->FillSolidRect(&button, GetSysColor(COLOR_BTNFACE));
    dc->Draw3dRect(&button, GetSysColor(COLOR_3DHIGHLIGHT), GetSysColor(COLOR_3DSHADOW));
    int cx = (button.left + button.right) / 2, cy = (button.top + button.bottom) / 2;
    int half = std::max(2, width / 4);
    CPen pen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
    CPen* old = dc->SelectObject(&pen);
    for (int i = 0; i < half; ++i) {
        dc->MoveTo(cx - half + i, cy - half / 2 + i);
        dc->LineTo(cx + half - i, cy - half / 2 + i);
    }
    dc->SelectObject(old);
}
