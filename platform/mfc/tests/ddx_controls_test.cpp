/*
 * Checks that date picker and IP address controls swap values with a dialog's members in both
 * directions. UpdateData(FALSE) pushes the members into the controls through DoDataExchange and
 * UpdateData(TRUE) reads them back. The one test drives both directions on a single modeless
 * dialog, so each step starts from the state the previous one left.
 */
#include <gtest/gtest.h>
#include <mfc/commctrl.h>
#include <mfc/dialog.h>
#include <mfc/resource.h>

namespace ddx_controls_test {

constexpr UINT IDD_SESSION = 30701;
constexpr int IDC_SESSION_START = 30702;
constexpr int IDC_SESSION_HOST = 30703;

// Runs during static initialization, so the template is registered before a test body creates the
// dialog.
const bool registered = [] {
    AfxRegisterDialogTemplate({IDD_SESSION,
                               "Session",
                               0,
                               {{IDC_SESSION_START, "SysDateTimePick32", "", WS_TABSTOP | DTS_SHOWNONE},
                                {IDC_SESSION_HOST, "SysIPAddress32", "", WS_TABSTOP}}});
    return true;
}();

class CSessionDlg : public CDialog {
public:
    CSessionDlg() : CDialog(IDD_SESSION) {}
    COleDateTime start;
    CTime startTime;
    DWORD host = 0;
    CDateTimeCtrl picker;
    bool asTime = false;
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, IDC_SESSION_START, picker);
        // Both branches read the same control. The flag picks the member type, because
        // COleDateTime can hold the null state while CTime has none.
        if (asTime)
            DDX_DateTimeCtrl(pDX, IDC_SESSION_START, startTime);
        else
            DDX_DateTimeCtrl(pDX, IDC_SESSION_START, start);
        DDX_IPAddress(pDX, IDC_SESSION_HOST, host);
    }
};

} // namespace ddx_controls_test

using ddx_controls_test::CSessionDlg;

TEST(DdxControls, DateTimePickerAndIpAddressExchangeTheirValues)
{
    CSessionDlg dialog;
    ASSERT_TRUE(dialog.Create(ddx_controls_test::IDD_SESSION));
    dialog.start = COleDateTime(2026, 12, 17, 9, 30, 0);
    dialog.host = 0x0A000105;
    ASSERT_TRUE(dialog.UpdateData(FALSE));
    SYSTEMTIME shown{};
    EXPECT_EQ(dialog.picker.GetTime(&shown), static_cast<DWORD>(GDT_VALID));
    EXPECT_EQ(shown.wYear, 2026);
    EXPECT_EQ(shown.wHour, 9);
    EXPECT_EQ(shown.wMinute, 30);
    auto* address = static_cast<CIPAddressCtrl*>(dialog.GetDlgItem(ddx_controls_test::IDC_SESSION_HOST));
    DWORD read = 0;
    address->GetAddress(read);
    EXPECT_EQ(read, 0x0A000105u);

    address->SetAddress(0xC0A80001);
    // A null pointer puts the picker into its no-date state, which needs the DTS_SHOWNONE style
    // given in the template.
    dialog.picker.SetTime(static_cast<const SYSTEMTIME*>(nullptr));
    ASSERT_TRUE(dialog.UpdateData(TRUE));
    EXPECT_EQ(dialog.host, 0xC0A80001u);
    EXPECT_EQ(dialog.start.GetStatus(), COleDateTime::null);

    // A null value clears the no-date box; a CTime takes the picker's time.
    ASSERT_TRUE(dialog.UpdateData(FALSE));
    EXPECT_EQ(dialog.picker.GetTime(&shown), static_cast<DWORD>(GDT_NONE));
    dialog.asTime = true;
    // The third field is the weekday, 4 for Thursday, so the day is 17 and the hour 12.
    SYSTEMTIME noon{2026, 12, 4, 17, 12, 0, 0, 0};
    dialog.picker.SetTime(&noon);
    ASSERT_TRUE(dialog.UpdateData(TRUE));
    EXPECT_EQ(dialog.startTime.GetHour(), 12);
    EXPECT_EQ(dialog.startTime.GetDay(), 17);
    dialog.DestroyWindow();
}
