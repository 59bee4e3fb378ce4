#include <com/variant.h>
#include <gridkit/model/gridcore.h>
#include <gridkit/view/datetime.h>
#include <gridkit/view/paint.h>
#include <cstdio>
#include <mfc/timevalues.h>

namespace {

// The control keeps its value as "YYYY-MM-DD HH:MM:SS" (the time may be
// left out); a value typed in the user's short date form is read too.
BOOL ReadValue(const CString& text, COleDateTime& when)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    char rest = 0;
    int fields = std::sscanf(text.GetString(), "%4d-%2d-%2d %2d:%2d:%2d%c", &year, &month, &day, &hour, &minute,
                             &second, &rest);
    if (fields == 3 || fields == 5 || fields == 6) {
        when = COleDateTime(year, month, day, hour, minute, second);
        return when.GetStatus() == COleDateTime::valid;
    }
    return when.ParseDateTime(text);
}

} // namespace

BOOL CGXDateTimeCtrl::GetControlText(CString& text, ROWCOL, ROWCOL, LPCSTR value, const CGXStyle& style)
{
    text = value ? CString(value) : style.GetValue();
    COleDateTime when;
    if (text.IsEmpty() || !ReadValue(text, when))
        return TRUE;
    CString custom = style.GetUserAttribute(GX_IDS_UA_CUSTOMFORMAT);
    if (!custom.IsEmpty()) {
        text = when.Format(custom);
        return TRUE;
    }
    CString dateOnly = style.GetUserAttribute(GX_IDS_UA_DATEONLY);
    DWORD flags = dateOnly == "1" ? VAR_DATEVALUEONLY : dateOnly == "0" ? VAR_TIMEVALUEONLY : 0;
    text = when.Format(flags);
    return TRUE;
}

void CGXDateTimeCtrl::Draw(CDC* dc, CRect rect, ROWCOL row, ROWCOL col, const CGXStyle& style, const CGXStyle*)
{
    CString text;
    GetControlText(text, row, col, nullptr, style);
    GXDrawCellFace(*dc, rect, style, text, Grid()->GetZoom());
}
