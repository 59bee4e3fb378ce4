// The date and time pickers in a dialog: the user's formats in English and
// Hungarian, a custom format, null and valid times with the check box as
// the program and the user set them.
#include "user_locale.h"

#include <utilities/datetimectrl.h>

#include <mfc/dialog.h>
#include <mfc/resource.h>
#include <vogtesting/gui.h>

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QtTest/QTest>
#include <functional>

namespace {

using utilities_test::LocaleTest;
using utilities_test::UseLocale;

constexpr UINT IDD_PICKERS = 30200;
constexpr int IDC_DATE = 1001;
constexpr int IDC_TIME = 1002;
constexpr int IDC_DATEANDTIME = 1003;

// Runs during static initialisation, so the template is known before the first test opens the
// dialog. DTS_SHOWNONE gives each picker its check box.
const bool registered = [] {
    AfxRegisterDialogTemplate({IDD_PICKERS,
                               "Pickers",
                               0,
                               {{IDC_STATIC, "Static", "&Date:"},
                                {IDC_DATE, "SysDateTimePick32", "", WS_TABSTOP | DTS_SHOWNONE},
                                {IDC_STATIC, "Static", "&Time:"},
                                {IDC_TIME, "SysDateTimePick32", "", WS_TABSTOP | DTS_SHOWNONE | DTS_TIMEFORMAT},
                                {IDC_STATIC, "Static", "&Stop at:"},
                                {IDC_DATEANDTIME, "SysDateTimePick32", "", WS_TABSTOP | DTS_SHOWNONE},
                                {IDOK, "Button", "OK", WS_TABSTOP | BS_DEFPUSHBUTTON},
                                {IDCANCEL, "Button", "Cancel", WS_TABSTOP}}});
    return true;
}();

class CPickersDlg : public CDialog {
public:
    CPickersDlg() : CDialog(IDD_PICKERS) {}
    CTDateTimeCtrl m_date;
    CTDateTimeCtrl m_time;
    CTDateAndTimeCtrl m_dateAndTime;
    int m_dateChanges = 0;

    // DDX_Control attaches the members to the template's controls when the dialog starts, so the
    // tests work on the pickers while it is open.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, IDC_DATE, m_date);
        DDX_Control(pDX, IDC_TIME, m_time);
        DDX_Control(pDX, IDC_DATEANDTIME, m_dateAndTime);
    }
    void OnDateChange(NMHDR*, LRESULT*) { ++m_dateChanges; }
    DECLARE_MESSAGE_MAP()
};

// Only the date picker's changes are routed, so m_dateChanges says nothing of the other two.
BEGIN_MESSAGE_MAP(CPickersDlg, CDialog)
ON_NOTIFY(DTN_DATETIMECHANGE, IDC_DATE, OnDateChange)
END_MESSAGE_MAP()

void WithDialog(const std::function<void(CPickersDlg&)>& test)
{
    vogtesting::gui::ScriptedPrompts prompts;
    // Runs the test on the open dialog and then closes it with IDOK, the result checked below. An
    // ASSERT that fails in the test leaves only the test's own function, so IDOK is returned all
    // the same. The cast holds because CPickersDlg is the class opened with this id.
    prompts.AnswerDialog(IDD_PICKERS, [&](CDialog& d) {
        test(static_cast<CPickersDlg&>(d));
        return IDOK;
    });
    CPickersDlg dlg;
    ASSERT_EQ(IDOK, dlg.DoModal());
}

QString Shown(CWnd& picker) { return picker.GetWidget()->findChild<QDateTimeEdit*>()->text(); }

// What the user does to the check box.
void ClickCheckBox(CWnd& picker) { picker.GetWidget()->findChild<QCheckBox*>()->click(); }

// Gives the time in full, whatever the picker's format shows, so that hidden parts can be checked
// too.
CString Read(const CTDateTimeCtrl& picker)
{
    COleDateTime time;
    if (!picker.GetTime(time))
        return "(failed)";
    return time.GetStatus() == COleDateTime::null ? CString("null") : time.Format("%Y-%m-%d %H:%M:%S");
}

// 15:04:09 shows whether a format uses the 12-hour clock and whether it pads with zeros, and 17
// cannot pass for a month.
const CTDateTime afternoon(2026, 12, 17, 15, 4, 9);

struct Pictures {
    LCID locale;
    const char* date;
    const char* time;
    const char* dateAndTime;
    // The 5th of March 2025 as the user types it, and as it is shown.
    const char* typed;
    const char* typedShown;
};

class PickerFormats : public LocaleTest, public ::testing::WithParamInterface<Pictures> {};

TEST_P(PickerFormats, AreTheUsersUntilTheProgramGivesOthers)
{
    const Pictures& p = GetParam();
    UseLocale(p.locale);
    WithDialog([&](CPickersDlg& d) {
        // The cast gives the list one element type, as the third picker is of another class.
        for (CTDateTimeCtrl* picker : {&d.m_date, &d.m_time, static_cast<CTDateTimeCtrl*>(&d.m_dateAndTime)})
            ASSERT_TRUE(picker->SetTime(afternoon));
        EXPECT_EQ(QString(p.date), Shown(d.m_date));
        EXPECT_EQ(QString(p.time), Shown(d.m_time));
        EXPECT_EQ(QString(p.dateAndTime), Shown(d.m_dateAndTime));
        EXPECT_STREQ("2026-12-17 15:04:09", Read(d.m_dateAndTime));

        // Minutes and seconds only: the hour is kept, not shown.
        d.m_time.SetFormat("mm:ss");
        EXPECT_EQ(QString("04:09"), Shown(d.m_time));
        EXPECT_STREQ("2026-12-17 15:04:09", Read(d.m_time));
        // SetDateAndTimeFormat has to replace a format set earlier and bring back the user's own.
        d.m_dateAndTime.SetFormat("HH:mm");
        d.m_dateAndTime.SetDateAndTimeFormat();
        EXPECT_EQ(QString(p.dateAndTime), Shown(d.m_dateAndTime));
        // The user types a date in the order of the user's format.
        auto* edit = d.m_date.GetWidget()->findChild<QDateTimeEdit*>();
        edit->setFocus();
        // Typing starts in the section shown first, which is the month in English and the year in
        // Hungarian.
        edit->setSelectedSection(edit->sectionAt(0));
        // "352025" is taken as 3, 5 and 2025: no two-digit month starts with 3 and no two-digit
        // day with 5, so the edit moves on after a single digit.
        QTest::keyClicks(edit, p.typed);
        EXPECT_EQ(QString(p.typedShown), Shown(d.m_date));
        // Typing a date leaves the time of day alone, though this picker does not show it.
        EXPECT_STREQ("2025-03-05 15:04:09", Read(d.m_date));
        vogtesting::gui::WriteScreenshot(d, std::string("pickers-") + (p.locale == LOCALE_HUNGARIAN ? "hu" : "en"));
    });
}

INSTANTIATE_TEST_SUITE_P(EnglishAndHungarian, PickerFormats,
                         ::testing::Values(Pictures{LOCALE_ENGLISH_US, "12/17/2026", "3:04:09 PM",
                                                    "12/17/2026 3:04:09 PM", "352025", "3/5/2025"},
                                           Pictures{LOCALE_HUNGARIAN, "2026. 12. 17.", "15:04:09",
                                                    "2026. 12. 17. 15:04:09", "20250305", "2025. 03. 05."}));

TEST_F(LocaleTest, APickersCheckBoxTellsANullTimeFromAValidOne)
{
    WithDialog([](CPickersDlg& d) {
        CTDateTimeCtrl& date = d.m_date;
        ASSERT_TRUE(date.SetTime(afternoon));
        EXPECT_TRUE(date.GetCheck());
        EXPECT_STREQ("2026-12-17 15:04:09", Read(date));

        CTDateTime none;
        // A null time clears the check box, but the picker keeps the last valid time, which comes
        // back when the box is checked again.
        none.SetStatus(COleDateTime::null);
        ASSERT_TRUE(date.SetTime(none));
        EXPECT_FALSE(date.GetCheck());
        EXPECT_STREQ("null", Read(date));
        date.SetCheck(TRUE);
        EXPECT_TRUE(date.GetCheck());
        EXPECT_STREQ("2026-12-17 15:04:09", Read(date));

        CTDateTime broken;
        broken.SetStatus(COleDateTime::invalid);
        // An invalid time is refused and leaves both the time and the check as they were.
        EXPECT_FALSE(date.SetTime(broken));
        EXPECT_STREQ("2026-12-17 15:04:09", Read(date));

        // The user's clicks on the box, which the dialog hears of.
        int before = d.m_dateChanges;
        ClickCheckBox(date);
        EXPECT_FALSE(date.GetCheck());
        EXPECT_STREQ("null", Read(date));
        ClickCheckBox(date);
        EXPECT_STREQ("2026-12-17 15:04:09", Read(date));
        EXPECT_EQ(before + 2, d.m_dateChanges);
        date.SetCheck(FALSE);
        EXPECT_STREQ("null", Read(date));
    });
}

TEST_F(LocaleTest, APickerTurnedOnWithNoTimeShowsTheReferenceClocksNow)
{
    // Static, so that the lambda below can read it without a capture.
    static const COleDateTime local(2026, 12, 17, 9, 30, 0);
    // The clock is set first, because the reference is stored as its distance from the clock:
    // 10:30 against 9:30 is one hour ahead, and the picker must show the sum.
    CTDateTime::SetLocalClock([] { return local; });
    CTDateTime::SetSystemCurrentTime(COleDateTime(2026, 12, 17, 10, 30, 0));
    WithDialog([](CPickersDlg& d) {
        d.m_dateAndTime.SetCheck(FALSE);
        d.m_dateAndTime.SetCheck(TRUE);
        EXPECT_STREQ("2026-12-17 10:30:00", Read(d.m_dateAndTime));
    });
    // The reference outlives the test. The real clock goes back first, so that the offset is then
    // taken against it and comes out near zero.
    CTDateTime::SetLocalClock(nullptr);
    CTDateTime::SetSystemCurrentTime(COleDateTime::GetCurrentTime());
}

} // namespace
