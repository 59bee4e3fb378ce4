// The numeric edit in a dialog, typed into as the user types: decimals,
// the maximum, negative numbers, the multiplying letters, what the parent
// hears, values set and read by the program and through data exchange.
#include "user_locale.h"

#include <utilities/numedit.h>

#include <mfc/dialog.h>
#include <mfc/resource.h>
#include <vogtesting/gui.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QtTest/QTest>

#include <cfloat>
#include <functional>
#include <string>

namespace {

using utilities_test::LocaleTest;
using utilities_test::UseLocale;

// Opens a CNumEdit in a modal dialog, feeds it keys, pasted text or program values, and checks the
// text shown, its validity and the number read back. A test fills a CNumbersDlg and passes its
// steps to WithDialog, which runs them while the dialog is open and then closes it with IDOK. The
// rules go into the edit during the first data exchange, before the starting value; the exchange
// at closing copies the result into the dialog's members, so those are checked only after
// WithDialog returns. Locale and multiplying letters lie outside the edit and must be set before
// the dialog opens.
constexpr UINT IDD_NUMBERS = 30100;
constexpr int IDC_NUMBER = 1001;

// The lambda runs during static initialisation, so the template is known before a test calls
// DoModal. The constant itself carries nothing.
const bool registered = [] {
    AfxRegisterDialogTemplate({IDD_NUMBERS,
                               "Numbers",
                               0,
                               {{IDC_STATIC, "Static", "&Number:"},
                                {IDC_NUMBER, "Edit", "", WS_TABSTOP | ES_AUTOHSCROLL},
                                {IDOK, "Button", "OK", WS_TABSTOP | BS_DEFPUSHBUTTON},
                                {IDCANCEL, "Button", "Cancel", WS_TABSTOP}}});
    return true;
}();

class CNumbersDlg : public CDialog {
public:
    CNumbersDlg() : CDialog(IDD_NUMBERS) {}
    CNumEdit m_number;
    double m_value = 0;
    // Together with m_value this travels both ways: FALSE at opening leaves the edit empty
    // whatever m_value holds, and after OK the pair tells what the edit held.
    BOOL m_valid = TRUE;
    int m_changes = 0;
    std::function<void(CNumEdit&)> setUp;

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // The base class has just run the first exchange, so notifications caused by filling the
        // edit are not counted as the test's own changes.
        m_changes = 0;
        return TRUE;
    }
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, IDC_NUMBER, m_number);
        // Runs after DDX_Control has attached the edit and before SetValue, so the starting value
        // is already shown by the new rules: 1234.5 with two decimals opens as "1234,50" in
        // Hungarian. Clearing the function keeps the exchange at closing from applying the rules a
        // second time over those a test has changed meanwhile.
        if (setUp) {
            setUp(m_number);
            setUp = nullptr;
        }
        if (pDX->m_bSaveAndValidate) {
            m_valid = m_number.IsValid();
            // Uses the edit's conversion to a number, which gives 0 when the edit is not valid, as
            // with a lone "-".
            m_value = m_number;
        } else {
            m_number.SetValue(m_value, m_valid);
        }
    }
    void OnNumberChange() { ++m_changes; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CNumbersDlg, CDialog)
ON_EN_CHANGE(IDC_NUMBER, OnNumberChange)
END_MESSAGE_MAP()

CString Text(CWnd& edit)
{
    CString text;
    edit.GetWindowText(text);
    return text;
}

// Runs the dialog and hands it to the test while it is open.
void WithDialog(CNumbersDlg& dlg, const std::function<void(CNumbersDlg&)>& test)
{
    vogtesting::gui::ScriptedPrompts prompts;
    // The answer must be in place before DoModal, which does not return until the dialog is
    // closed. The cast holds because CNumbersDlg is the class opened with this template.
    prompts.AnswerDialog(IDD_NUMBERS, [&](CDialog& d) {
        test(static_cast<CNumbersDlg&>(d));
        return IDOK;
    });
    ASSERT_EQ(IDOK, dlg.DoModal());
}

void Type(CWnd& edit, const char* keys) { vogtesting::gui::Type(edit, QString::fromLatin1(keys)); }

// One case: the rules, the keys sent one after another, and what is expected. A negative decimals
// count means SetDecimals is not called at all.
struct Typing {
    LCID locale;
    double max;
    int decimals;
    BOOL negative;
    const char* keys;
    const char* shown;
    BOOL valid;
    double value;
};

// Keys are judged one by one and a refused key is dropped while the rest goes on. With two
// decimals "12.345" loses its 5 and is not rounded; with none "1.5" loses the point and becomes
// 15. "-100.5" under a maximum of 100 keeps the point but not the 5, since 100.5 is too large.
// "12k" under 10000 stays 12 because 12000 would not fit.
const Typing typing[] = {
    // Decimals: as many as the edit shows, none at all, or as many as typed.
    {LOCALE_ENGLISH_US, DBL_MAX, 2, FALSE, "12.345", "12.34", TRUE, 12.34},
    {LOCALE_ENGLISH_US, DBL_MAX, 0, FALSE, "1.5", "15", TRUE, 15},
    {LOCALE_ENGLISH_US, DBL_MAX, -1, FALSE, "0.0625", "0.0625", TRUE, 0.0625},
    {LOCALE_ENGLISH_US, DBL_MAX, 2, FALSE, "1.2.3", "1.23", TRUE, 1.23},
    {LOCALE_ENGLISH_US, DBL_MAX, 2, FALSE, ".5", ".5", TRUE, 0.5},
    // The user's decimal separator, and only that one.
    {LOCALE_HUNGARIAN, DBL_MAX, 2, FALSE, "12,345", "12,34", TRUE, 12.34},
    {LOCALE_HUNGARIAN, DBL_MAX, 2, FALSE, "12.5", "125", TRUE, 125},
    // The maximum.
    {LOCALE_ENGLISH_US, 1000, 0, FALSE, "1234", "123", TRUE, 123},
    {LOCALE_ENGLISH_US, 1000, 0, FALSE, "1000", "1000", TRUE, 1000},
    {LOCALE_ENGLISH_US, 2147483647, 0, FALSE, "21474836470", "2147483647", TRUE, 2147483647},
    // Signs: refused unless negative numbers are allowed, and only first.
    {LOCALE_ENGLISH_US, DBL_MAX, 0, FALSE, "-5", "5", TRUE, 5},
    {LOCALE_ENGLISH_US, DBL_MAX, 0, TRUE, "-5", "-5", TRUE, -5},
    {LOCALE_ENGLISH_US, DBL_MAX, 0, TRUE, "5-", "5", TRUE, 5},
    {LOCALE_ENGLISH_US, 100, 1, TRUE, "-100.5", "-100.", TRUE, -100},
    {LOCALE_ENGLISH_US, DBL_MAX, 0, TRUE, "-", "-", FALSE, 0},
    // The letters multiply what the edit holds, exactly and within the maximum.
    {LOCALE_ENGLISH_US, DBL_MAX, -1, FALSE, "12k", "12000", TRUE, 12000},
    {LOCALE_ENGLISH_US, DBL_MAX, -1, FALSE, "1.1t", "1100", TRUE, 1100},
    {LOCALE_ENGLISH_US, DBL_MAX, 2, FALSE, "1.25h", "125", TRUE, 125},
    {LOCALE_ENGLISH_US, DBL_MAX, -1, FALSE, "1.2345k", "1234.5", TRUE, 1234.5},
    {LOCALE_ENGLISH_US, DBL_MAX, 0, TRUE, "-3m", "-3000000", TRUE, -3e6},
    {LOCALE_ENGLISH_US, 10000, 0, FALSE, "12k", "12", TRUE, 12},
    {LOCALE_ENGLISH_US, DBL_MAX, 0, FALSE, "k", "", FALSE, 0},
    {LOCALE_HUNGARIAN, DBL_MAX, 2, FALSE, "1,5e", "1500", TRUE, 1500},
    {LOCALE_HUNGARIAN, DBL_MAX, 2, FALSE, "2s", "200", TRUE, 200},
    {LOCALE_HUNGARIAN, DBL_MAX, 2, FALSE, "2k", "2", TRUE, 2},
    // Other letters, blanks and backspace.
    {LOCALE_ENGLISH_US, DBL_MAX, 2, FALSE, "1a2 x", "12", TRUE, 12},
    {LOCALE_ENGLISH_US, DBL_MAX, 2, FALSE, "123\b\b4", "14", TRUE, 14},
};

class NumEdit : public LocaleTest {
protected:
    void SetUp() override
    {
        LocaleTest::SetUp();
        SetHundredAccelerator('h');
        SetThousandAccelerator('t');
        SetKiloAccelerator('k');
        SetMillionAccelerator('m');
    }
    void TearDown() override
    {
        // The letters are set for the process and not for one edit, so they are taken back here to
        // keep them out of later tests.
        for (auto* set : {&SetHundredAccelerator, &SetThousandAccelerator, &SetKiloAccelerator, &SetMillionAccelerator})
            set('\0');
        LocaleTest::TearDown();
    }
    // Thousand and kilo share the letter e here, and it still multiplies once: "1,5e" gives 1500.
    // The English k is gone, so "2k" stays 2.
    static void Hungarian()
    {
        UseLocale(LOCALE_HUNGARIAN);
        SetHundredAccelerator('s');
        SetThousandAccelerator('e');
        SetKiloAccelerator('e');
        SetMillionAccelerator('m');
    }
};

TEST_F(NumEdit, TypedInputKeepsToTheEditsRules)
{
    for (const Typing& t : typing) {
        SCOPED_TRACE(t.keys);
        // Locale and letters outlast a row, so each row sets its own. Without the SetUp call an
        // English row after a Hungarian one would still read the decimal comma.
        if (t.locale == LOCALE_HUNGARIAN)
            Hungarian();
        else
            SetUp();
        CNumbersDlg dlg;
        // Opens the edit empty; a valid 0 would be shown as text and the typed keys would join it.
        dlg.m_valid = FALSE;
        dlg.setUp = [&](CNumEdit& edit) {
            edit.SetMax(t.max);
            if (t.decimals >= 0)
                edit.SetDecimals(t.decimals);
            edit.AllowNegative(t.negative);
        };
        WithDialog(dlg, [&](CNumbersDlg& d) {
            Type(d.m_number, t.keys);
            EXPECT_STREQ(t.shown, Text(d.m_number));
        });
        EXPECT_EQ(t.valid, dlg.m_valid);
        EXPECT_DOUBLE_EQ(t.value, dlg.m_value);
    }
}

TEST_F(NumEdit, TheParentHearsOfEveryChangeTheEditKeepsAndOfNoOther)
{
    CNumbersDlg dlg;
    dlg.m_valid = FALSE;
    dlg.setUp = [](CNumEdit& edit) {
        edit.SetMax(500);
        edit.SetDecimals(1);
    };
    WithDialog(dlg, [](CNumbersDlg& d) {
        // The x is refused without a notification, so three keys make two changes.
        Type(d.m_number, "4x2");
        EXPECT_EQ(2, d.m_changes);
        // Pasted or set text that the edit refuses is put back unheard.
        d.m_number.SetSel(0, -1);
        // Three refusals in turn: 9999 passes the maximum of 500, "abc" is no number, and ",5" at
        // the end would make "42,5", which English does not read.
        d.m_number.ReplaceSel("9999");
        d.m_number.SetWindowText("abc");
        d.m_number.SetSel(2, 2);
        d.m_number.ReplaceSel(",5");
        EXPECT_STREQ("42", Text(d.m_number));
        EXPECT_EQ(2, d.m_changes);
        d.m_number.SetSel(0, -1);
        // Replacing the whole text counts as one change, however many characters it brings.
        d.m_number.ReplaceSel("499.9");
        EXPECT_STREQ("499.9", Text(d.m_number));
        EXPECT_EQ(3, d.m_changes);
        // Taking the decimal separator out would make 4999.
        d.m_number.SetSel(3, 4);
        d.m_number.Clear();
        EXPECT_STREQ("499.9", Text(d.m_number));
        EXPECT_EQ(3, d.m_changes);
        // A read-only edit takes no typing, the letters included.
        d.m_number.SetReadOnly(TRUE);
        d.m_number.SetSel(0, -1);
        Type(d.m_number, "2");
        d.m_number.SetSel(0, 0);
        Type(d.m_number, "h");
        EXPECT_STREQ("499.9", Text(d.m_number));
        d.m_number.SetReadOnly(FALSE);
        // The clipboard's text pasted with the keyboard over the whole text.
        auto paste = [&](const char* text) {
            QGuiApplication::clipboard()->setText(text);
            d.m_number.SetSel(0, -1);
            QTest::keyClick(d.m_number.GetWidget(), Qt::Key_V, Qt::ControlModifier);
        };
        // A paste is taken or refused as a whole, unlike typing, where "1.25" would leave "1.2".
        // The reasons in order: letters, a foreign separator, a sign, the maximum, too many
        // decimals.
        for (const char* refused : {"12abc", "99,5", "-1", "500.5", "1.25"})
            paste(refused);
        EXPECT_STREQ("499.9", Text(d.m_number));
        EXPECT_EQ(3, d.m_changes);
        paste("99.5");
        EXPECT_STREQ("99.5", Text(d.m_number));
        EXPECT_EQ(4, d.m_changes);
    });
    EXPECT_DOUBLE_EQ(99.5, dlg.m_value);
}

TEST_F(NumEdit, TheProgramSetsValuesTheEditCanHoldAndEmptiesItForOthers)
{
    Hungarian();
    CNumbersDlg dlg;
    dlg.m_value = 1234.5;
    dlg.setUp = [](CNumEdit& edit) {
        edit.SetDecimals(2);
        edit.SetMax(2147483647);
    };
    WithDialog(dlg, [](CNumbersDlg& d) {
        CNumEdit& edit = d.m_number;
        EXPECT_STREQ("1234,50", Text(edit));
        EXPECT_TRUE(edit.IsValid());
        EXPECT_DOUBLE_EQ(1234.5, edit.GetValue());

        edit.SetValid(FALSE);
        EXPECT_STREQ("", Text(edit));
        EXPECT_FALSE(edit.IsValid());
        EXPECT_EQ(0, edit.GetValue());
        // Making an empty edit valid shows zero; the earlier 1234.5 does not come back.
        edit.SetValid(TRUE);
        EXPECT_STREQ("0,00", Text(edit));

        struct Shown {
            double value;
            BOOL valid;
            const char* text;
        };
        // Values set by the program are rounded, not cut: 7.126 becomes 7,13 and 0.004 a valid
        // 0,00. The maximum itself fits; a negative value, 3e9 and infinity (DBL_MAX * 2) empty
        // the edit.
        for (const Shown& s : {Shown{7.126, TRUE, "7,13"}, Shown{5, FALSE, ""}, Shown{-1, TRUE, ""},
                               Shown{2147483647, TRUE, "2147483647,00"}, Shown{3e9, TRUE, ""},
                               Shown{DBL_MAX * 2, TRUE, ""}, Shown{0.004, TRUE, "0,00"}}) {
            SCOPED_TRACE(s.value);
            edit.SetValue(s.value, s.valid);
            EXPECT_STREQ(s.text, Text(edit));
            EXPECT_EQ(*s.text != '\0', edit.IsValid());
        }

        // Rounded to two decimals it would pass the maximum.
        edit.SetMax(99.999);
        // 99.998 lies below the maximum, but its shown form would be 100,00.
        edit.SetValue(99.998);
        EXPECT_STREQ("", Text(edit));

        // A change of the rules shows the number again, or empties the edit.
        edit.SetValue(12.5);
        edit.SetDecimals(0);
        EXPECT_STREQ("12", Text(edit));
        edit.AllowNegative();
        edit.SetValue(-12);
        edit.AllowNegative(FALSE);
        EXPECT_STREQ("", Text(edit));
        edit.SetValue(90);
        // The 90 is not lowered to the new maximum; the edit is emptied.
        edit.SetMax(80);
        EXPECT_FALSE(edit.IsValid());
    });
}

TEST_F(NumEdit, AnEditTakenOverKeepsOnlyATextItCanHold)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "parent", WS_OVERLAPPED, 0, 0, 300, 200, nullptr, nullptr));
    for (const char* before : {"12.5", "abc", "-3", ""}) {
        SCOPED_TRACE(before);
        CWnd made;
        ASSERT_TRUE(made.Create("Edit", before, WS_CHILD, CRect(0, 0, 100, 20), &parent, IDC_NUMBER));
        CNumEdit edit;
        // Detach gives up the window handle, so made no longer destroys the window and edit alone
        // owns it.
        ASSERT_TRUE(edit.SubclassWindow(made.Detach()));
        // No rules are set, and by default negative numbers are refused, so "-3" is dropped like
        // "abc".
        bool kept = std::string(before) == "12.5";
        EXPECT_STREQ(kept ? before : "", Text(edit));
        EXPECT_EQ(kept, edit.IsValid());
        // A refused change goes back to what the edit kept.
        edit.SetWindowText("x");
        EXPECT_STREQ(kept ? before : "", Text(edit));
        edit.DestroyWindow();
    }
}

TEST_F(NumEdit, DataExchangeShowsTheMemberAndReadsBackWhatWasTyped)
{
    CNumbersDlg dlg;
    dlg.m_value = 250;
    dlg.setUp = [](CNumEdit& edit) { edit.SetDecimals(2); };
    WithDialog(dlg, [](CNumbersDlg& d) {
        EXPECT_STREQ("250.00", Text(d.m_number));
        d.m_number.SetSel(0, -1);
        // The first key replaces the selected 250.00, then t turns 3.5 into 3500.
        Type(d.m_number, "3.5t");
    });
    EXPECT_TRUE(dlg.m_valid);
    EXPECT_DOUBLE_EQ(3500, dlg.m_value);

    CNumbersDlg empty;
    empty.m_valid = FALSE;
    WithDialog(empty, [](CNumbersDlg& d) { EXPECT_STREQ("", Text(d.m_number)); });
    EXPECT_FALSE(empty.m_valid);
    EXPECT_EQ(0, empty.m_value);
}

} // namespace
