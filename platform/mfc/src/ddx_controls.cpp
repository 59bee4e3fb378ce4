// Dialog data exchange with the date and time picker and the IP address
// control.
#include <mfc/commctrl.h>
#include <mfc/dialog.h>
#include <mfc/timevalues.h>

namespace {

// The picker's time; false when its no-date box is clear.
bool PickerTime(HWND control, SYSTEMTIME& time)
{
    return SendMessageA(control, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time)) == GDT_VALID;
}

void SetPickerTime(HWND control, const SYSTEMTIME* time)
{
    SendMessageA(control, DTM_SETSYSTEMTIME, time ? GDT_VALID : GDT_NONE, reinterpret_cast<LPARAM>(time));
}

} // namespace

void DDX_DateTimeCtrl(CDataExchange* pDX, int id, COleDateTime& value)
{
    HWND control = pDX->PrepareCtrl(id);
    SYSTEMTIME time{};
    if (pDX->m_bSaveAndValidate) {
        if (PickerTime(control, time))
            value = COleDateTime(time);
        else
            value.SetStatus(COleDateTime::null);
        return;
    }
    // A null or invalid value clears the no-date box.
    if (value.GetStatus() == COleDateTime::valid && value.GetAsSystemTime(time))
        SetPickerTime(control, &time);
    else
        SetPickerTime(control, nullptr);
}

void DDX_DateTimeCtrl(CDataExchange* pDX, int id, CTime& value)
{
    HWND control = pDX->PrepareCtrl(id);
    SYSTEMTIME time{};
    if (pDX->m_bSaveAndValidate) {
        value = PickerTime(control, time) ? CTime(time) : CTime();
        return;
    }
    if (value.GetTime() != 0 && value.GetAsSystemTime(time))
        SetPickerTime(control, &time);
    else
        SetPickerTime(control, nullptr);
}

void DDX_IPAddress(CDataExchange* pDX, int id, DWORD& value)
{
    HWND control = pDX->PrepareCtrl(id);
    if (pDX->m_bSaveAndValidate)
        SendMessageA(control, IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&value));
    else
        SendMessageA(control, IPM_SETADDRESS, 0, static_cast<LPARAM>(value));
}
