#include <mxe/app.h>
#include <mxe/confirm.h>

#include <mfc/services.h>

#include <cctype>
#include <cstring>

const char* const gszConfirm = "Confirm";

CConfirm gConfirm;

namespace {

// The text with every integer conversion (%d, %i, %u with their flags and
// width) replaced by count and "%%" by "%"; anything else stays as written,
// so a string that asks for another kind of value cannot read past count.
CString WithCount(const CString& format, int count)
{
    CString text;
    const int length = format.GetLength();
    for (int i = 0; i < length; ++i) {
        if (format[i] != '%' || i + 1 >= length) {
            text += format[i];
            continue;
        }
        if (format[i + 1] == '%') {
            text += '%';
            ++i;
            continue;
        }
        int end = i + 1;
        while (end < length && std::strchr("-+ 0#", format[end]))
            ++end;
        while (end < length && std::isdigit(static_cast<unsigned char>(format[end])))
            ++end;
        if (end < length && std::strchr("diu", format[end])) {
            CString one;
            one.Format(format.Mid(i, end - i + 1), count);
            text += one;
            i = end;
        } else {
            text += format[i];
        }
    }
    return text;
}

} // namespace

void CConfirm::Load()
{
    CWinApp* app = AfxGetApp();
    const int level = app ? static_cast<int>(app->GetProfileInt(gszOptions, gszConfirm, OnMultiple)) : OnMultiple;
    m_nLevel = level >= Never && level <= Always ? level : OnMultiple;
}

void CConfirm::Save()
{
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileInt(gszOptions, gszConfirm, m_nLevel);
}

BOOL CConfirm::AskIfSure(UINT formatId, int count)
{
    CString text;
    if (formatId == 0)
        text.LoadString(IDS_MXE_ARE_YOU_SURE);
    else {
        CString format;
        format.LoadString(formatId);
        text = WithCount(format, count);
    }
    return AskIfSure(text, count);
}

BOOL CConfirm::AskIfSure(CString& text, int count)
{
    // Only 0 turns the question off: any level but 0 and 2 counts as 1.
    const bool ask = m_nLevel == Always || (m_nLevel != Never && count > 1);
    if (!ask)
        return TRUE;
    return AfxMessageBox(text, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}
