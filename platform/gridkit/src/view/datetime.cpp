#include "editor.h"

#include <com/variant.h>
#include <gridkit/model/formatting.h>
#include <gridkit/model/gridcore.h>
#include <gridkit/view/datetime.h>
#include <gridkit/view/paint.h>
#include <cstdio>
#include <cstring>
#include <mfc/commctrl.h>
#include <mfc/timevalues.h>
#include <string>
#include <win32/locale.h>

namespace {

// The control keeps its value as "YYYY-MM-DD HH:MM:SS" (the time may be
// left out); a value typed in the user's short date form is read too.
BOOL ReadValue(const CString& text, COleDateTime& when)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    char rest = 0;
    int fields =
        std::sscanf(text.GetString(), "%4d-%2d-%2d %2d:%2d:%2d%c", &year, &month, &day, &hour, &minute, &second, &rest);
    if (fields == 3 || fields == 5 || fields == 6) {
        when = COleDateTime(year, month, day, hour, minute, second);
        return when.GetStatus() == COleDateTime::valid;
    }
    return when.ParseDateTime(text);
}

// A custom format is a picture in Windows's letters, as the date-time
// picker takes it. The date's letters (d, M, y, g) and the time's (h, H, m,
// s, t) each go to the platform's formatter of their kind, in the user's
// locale; text between them, quoted or not, goes with the letters before.
CString FormatPicture(const COleDateTime& when, const CString& picture)
{
    SYSTEMTIME st{};
    if (!when.GetAsSystemTime(st))
        return CString();
    enum Kind { kNone, kDate, kTime };
    const auto kindOf = [](char c) { return std::strchr("dMyg", c) ? kDate : std::strchr("hHmst", c) ? kTime : kNone; };
    std::string out, segment;
    Kind kind = kNone;
    const auto flush = [&] {
        char buffer[256];
        const int n = kind == kTime
            ? GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &st, segment.c_str(), buffer, sizeof buffer)
            : GetDateFormatA(LOCALE_USER_DEFAULT, 0, &st, segment.c_str(), buffer, sizeof buffer);
        if (n > 0)
            out += buffer;
        segment.clear();
    };
    const std::string text = picture.GetString();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\'') {
            // Quoted text, '' standing for a quote, stays with its segment.
            size_t end = i + 1;
            while (end < text.size() && !(text[end] == '\'' && (end + 1 >= text.size() || text[end + 1] != '\'')))
                end += text[end] == '\'' ? 2 : 1;
            segment.append(text, i, end + 1 - i);
            i = end;
            continue;
        }
        const Kind letter = text[i] ? kindOf(text[i]) : kNone;
        if (letter != kNone && kind != kNone && letter != kind)
            flush();
        if (letter != kNone)
            kind = letter;
        segment += text[i];
    }
    if (!segment.empty())
        flush();
    return CString(out.c_str());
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
        text = FormatPicture(when, custom);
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
    // Dates and times right-aligned stand at the cell's right edge.
    BOOL right = (style.GetHorizontalAlignment() & DT_RIGHT) && !(style.GetHorizontalAlignment() & DT_CENTER);
    GXDrawCellFace(*dc, rect, style, text, Grid()->GetZoom(), right ? GX_DRAWTEXT_RIGHT : GX_DRAWTEXT_PLAIN);
}

namespace {

// The picker's field steps its date with the arrows up and down and the
// page keys, which would leave the cell in any other editor; the grid has
// the other keys first (Enter, Escape, Tab end the edit).
class PickerEditor : public gxview::EditorWnd<CDateTimeCtrl> {
public:
    using EditorWnd::EditorWnd;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_KEYDOWN && (wParam == VK_UP || wParam == VK_DOWN || wParam == VK_PRIOR || wParam == VK_NEXT))
            return CDateTimeCtrl::WindowProc(message, wParam, lParam);
        return EditorWnd::WindowProc(message, wParam, lParam);
    }
};

} // namespace

std::unique_ptr<CWnd> CGXDateTimeCtrl::CreateEditor(CWnd& parent, UINT id)
{
    auto picker = std::make_unique<PickerEditor>(*Grid());
    if (!picker->Create(WS_CHILD | DTS_UPDOWN, CRect(0, 0, 1, 1), &parent, id))
        return nullptr;
    return picker;
}

BOOL CGXDateTimeCtrl::LoadEditor(CWnd& editor, const CString& text, const CGXStyle& style)
{
    auto& picker = static_cast<CDateTimeCtrl&>(editor);
    COleDateTime when;
    if (text.IsEmpty() || !ReadValue(text, when))
        when = COleDateTime::GetCurrentTime();
    CString dateOnly = style.GetUserAttribute(GX_IDS_UA_DATEONLY);
    picker.SetFormat(dateOnly == "1" ? "yyyy-MM-dd" : dateOnly == "0" ? "HH:mm:ss" : "yyyy-MM-dd HH:mm:ss");
    return picker.SetTime(when);
}

BOOL CGXDateTimeCtrl::GetCurrentText(CString& text)
{
    auto* picker = static_cast<CDateTimeCtrl*>(ActiveEditor());
    COleDateTime when;
    if (!picker || !picker->GetTime(when))
        return FALSE;
    text = when.Format("%Y-%m-%d %H:%M:%S");
    return TRUE;
}

BOOL CGXDateTimeCtrl::IsChangeNotification(UINT message, WPARAM wParam, LPARAM lParam)
{
    return IsEditorNotification(message, wParam, lParam, DTN_DATETIMECHANGE);
}
