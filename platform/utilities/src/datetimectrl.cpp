/*
 * Remembers the last valid time of a picker so that its check box can go off and on without losing
 * it. Setting a time and the user's own picking both feed that memory, and turning the box on
 * shows it again. The format is chosen through a virtual method, which the date-with-time picker
 * overrides.
 */
#include <utilities/datetimectrl.h>
#include <utilities/localeformats.h>

IMPLEMENT_DYNAMIC(CTDateTimeCtrl, CDateTimeCtrl)
IMPLEMENT_DYNAMIC(CTDateAndTimeCtrl, CTDateTimeCtrl)

BOOL CTDateTimeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    if (!CDateTimeCtrl::Create(style | DTS_SHOWNONE, rect, parent, id))
        return FALSE;
    SetUsersFormat();
    return TRUE;
}

void CTDateTimeCtrl::PreSubclassWindow() { SetUsersFormat(); }

void CTDateTimeCtrl::SetUsersFormat()
{
    // DTS_TIMEFORMAT has more than one bit, one of them shared with DTS_UPDOWN, so the whole mask
    // is compared.
    BOOL time = (GetStyle() & DTS_TIMEFORMAT) == DTS_TIMEFORMAT;
    SetFormat(time ? GetTimeFormatString() : GetDateFormatString());
}

BOOL CTDateTimeCtrl::SetTime(const COleDateTime& time)
{
    if (time.GetStatus() != COleDateTime::valid && time.GetStatus() != COleDateTime::null)
        return FALSE;
    if (!CDateTimeCtrl::SetTime(time))
        return FALSE;
    // A null time leaves the remembered one alone, for SetCheck to bring back.
    if (time.GetStatus() == COleDateTime::valid) {
        m_last = time;
        m_hasLast = TRUE;
    }
    return TRUE;
}

BOOL CTDateTimeCtrl::SetTime(const SYSTEMTIME* time)
{
    COleDateTime value;
    if (time == nullptr)
        value.SetStatus(COleDateTime::null);
    else
        value = COleDateTime(*time);
    return SetTime(value);
}

void CTDateTimeCtrl::SetCheck(BOOL check)
{
    if (!check) {
        SetTime(static_cast<const SYSTEMTIME*>(nullptr));
        return;
    }
    if (GetCheck())
        return;
    CTDateTime shown = m_last;
    // While the reference clock is invalid this gives an invalid time, which SetTime refuses, and
    // the box stays off.
    if (!m_hasLast)
        shown.GetTickCount();
    SetTime(shown);
}

BOOL CTDateTimeCtrl::GetCheck() const
{
    SYSTEMTIME st{};
    return GetTime(&st) == static_cast<DWORD>(GDT_VALID);
}

BOOL CTDateTimeCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // What the user picks is what the check box brings back; the parent
    // hears of the change as well.
    auto* header = message == WM_NOTIFY ? reinterpret_cast<NMHDR*>(lParam) : nullptr;
    if (header != nullptr && header->code == DTN_DATETIMECHANGE) {
        COleDateTime picked;
        if (GetTime(picked) && picked.GetStatus() == COleDateTime::valid) {
            m_last = picked;
            m_hasLast = TRUE;
        }
    }
    return CDateTimeCtrl::OnChildNotify(message, wParam, lParam, result);
}

void CTDateAndTimeCtrl::SetDateAndTimeFormat() { SetFormat(GetDateTimeFormatString()); }

void CTDateAndTimeCtrl::SetUsersFormat() { SetDateAndTimeFormat(); }
