// Focus as Windows tells it, and the dialog's keyboard navigation asking
// each control which keys it keeps.
#include <QApplication>
#include <QDateTimeEdit>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <mfc/commctrl.h>
#include <mfc/controls.h>
#include <mfc/dialog.h>
#include <mfc/propsheet.h>
#include <mfc/resource.h>
#include <mfc/richedit.h>
#include <mfc/services.h>
#include <string>
#include <vector>

namespace focus_test {

// CFocusEdit objects write here in the order their messages come, so a test has to clear it before
// the step it checks.
std::vector<std::string> g_log;

// A null window gives "none", so a lost focus shows up as a failed comparison rather than a crash.
std::string IdOf(CWnd* window) { return window ? std::to_string(window->GetDlgCtrlID()) : "none"; }

// An edit that tells which window the focus came from and went to.
class CFocusEdit : public CEdit {
public:
    void OnSetFocus(CWnd* old)
    {
        // Logged before the base class runs, so the entry stands ahead of anything that call may
        // set off; the base call keeps the edit's own focus handling.
        g_log.push_back(IdOf(this) + " set from " + IdOf(old));
        CEdit::OnSetFocus(old);
    }
    void OnKillFocus(CWnd* next)
    {
        g_log.push_back(IdOf(this) + " kill to " + IdOf(next));
        CEdit::OnKillFocus(next);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CFocusEdit, CEdit)
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

// A grid-like window that asks for every key.
class CAllKeys : public CWnd {
public:
    std::vector<UINT> keys;
    // This answer to WM_GETDLGCODE tells the dialog to leave Enter, Escape and Tab to the window
    // instead of using them for navigation.
    UINT OnGetDlgCode() { return DLGC_WANTALLKEYS; }
    void OnKeyDown(UINT ch, UINT, UINT) { keys.push_back(ch); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CAllKeys, CWnd)
ON_WM_GETDLGCODE()
ON_WM_KEYDOWN()
END_MESSAGE_MAP()

constexpr UINT IDD_KEYS = 20900;
constexpr int IDC_FIRST = 101;
constexpr int IDC_SECOND = 102;
constexpr int IDC_GRID = 103;

// The initialiser runs the lambda while globals are set up, so the template is registered before a
// test creates the dialog; the bool itself is not read. The templates further down are registered
// in the same way.
const bool registered = [] {
    AfxRegisterDialogTemplate({IDD_KEYS,
                               "Keys",
                               0,
                               {{IDC_FIRST, "Edit", "", WS_TABSTOP},
                                {IDC_SECOND, "Edit", "", WS_TABSTOP},
                                {IDOK, "Button", "OK", WS_TABSTOP | BS_DEFPUSHBUTTON},
                                {IDCANCEL, "Button", "Cancel", WS_TABSTOP}}});
    return true;
}();

class CKeysDlg : public CDialog {
public:
    CKeysDlg() : CDialog(IDD_KEYS) {}
    CAllKeys grid;
    int ok = 0;
    int cancel = 0;
    BOOL OnInitDialog() override
    {
        // The base class comes first; the grid is not in the template and is added to the dialog
        // by hand as one more tab stop.
        CDialog::OnInitDialog();
        grid.CreateEx(0, AFX_WND_CLASS, nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 100, 60), this,
                      IDC_GRID);
        return TRUE;
    }
    // Neither override calls the base, so the dialog stays open and one dialog can take several
    // keys in a row.
    void OnOK() override { ++ok; }
    void OnCancel() override { ++cancel; }
};

} // namespace focus_test

using namespace focus_test;

TEST(Focus, MessagesNameTheOtherWindowWhoeverMovesTheFocus)
{
    CWnd parent;
    ASSERT_TRUE(
        parent.CreateEx(0, AFX_WND_CLASS, "focus", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));
    CFocusEdit first;
    CFocusEdit second;
    ASSERT_TRUE(first.Create(WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 80, 20), &parent, 1));
    ASSERT_TRUE(second.Create(WS_VISIBLE | WS_TABSTOP, CRect(0, 30, 80, 50), &parent, 2));
    first.SetFocus();
    g_log.clear();
    EXPECT_EQ(second.SetFocus(), &first) << "SetFocus answers the window that had the focus";
    EXPECT_EQ(CWnd::GetFocus(), &second);
    // Goes past CWnd straight to Qt; the windows must hear the same pair of messages as for
    // CWnd::SetFocus.
    first.GetWidget()->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(CWnd::GetFocus(), &first) << "a focus change Qt makes";
    // The loser hears first and the winner second, and both name the other window.
    EXPECT_EQ(g_log, (std::vector<std::string>{"1 kill to 2", "2 set from 1", "2 kill to 1", "1 set from 2"}));
    g_log.clear();
    first.SetFocus();
    EXPECT_TRUE(g_log.empty()) << "no messages when the focus stays";
    first.DestroyWindow();
    EXPECT_NE(CWnd::GetFocus(), &first) << "a destroyed window holds no focus";
}

TEST(Focus, DialogKeysStopAtAControlThatWantsThem)
{
    CKeysDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_KEYS, nullptr));
    dlg.grid.SetFocus();
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape, Qt::Key_Tab})
        QTest::keyClick(dlg.grid.GetWidget(), key);
    EXPECT_EQ(dlg.grid.keys, (std::vector<UINT>{VK_RETURN, VK_ESCAPE, VK_TAB}));
    EXPECT_EQ(dlg.ok + dlg.cancel, 0) << "neither OnOK nor OnCancel ran";
    EXPECT_EQ(CWnd::GetFocus(), &dlg.grid) << "Tab stayed in the grid";

    CWnd* first = dlg.GetDlgItem(IDC_FIRST);
    first->SetFocus();
    QTest::keyClick(first->GetWidget(), Qt::Key_Tab);
    EXPECT_EQ(IdOf(CWnd::GetFocus()), std::to_string(IDC_SECOND)) << "Tab goes to the next stop";
    QTest::keyClick(dlg.GetDlgItem(IDC_SECOND)->GetWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(CWnd::GetFocus(), first) << "Shift+Tab goes back";
    // The focus is on an edit, which keeps neither key: Enter goes to the default button as IDOK
    // and Escape to IDCANCEL, so both counters reach 1.
    QTest::keyClick(first->GetWidget(), Qt::Key_Return);
    QTest::keyClick(first->GetWidget(), Qt::Key_Escape);
    EXPECT_EQ(dlg.ok, 1) << "Enter in an edit presses the default button";
    EXPECT_EQ(dlg.cancel, 1);
    CWnd* cancelButton = dlg.GetDlgItem(IDCANCEL);
    // With the focus on Cancel, Enter means that button and not the default one, so cancel goes
    // from 1 to 2.
    cancelButton->SetFocus();
    QTest::keyClick(cancelButton->GetWidget(), Qt::Key_Return);
    EXPECT_EQ(dlg.cancel, 2) << "Enter presses the focused push button";
    dlg.DestroyWindow();
}

namespace focus_test {

constexpr UINT IDD_MNEMONICS = 20901;
constexpr int IDC_NAME_LABEL = 110;
constexpr int IDC_NAME = 111;
constexpr int IDC_APPLY = 112;
constexpr int IDC_CHECK = 113;
constexpr int IDC_PLAIN = 114;
constexpr int IDC_DELETE = 115;
constexpr int IDC_DETAILS_LABEL = 116;
constexpr int IDC_DETAILS_OFF = 117;
constexpr int IDC_DETAILS = 118;
constexpr int IDC_SIDE = 119;
constexpr int IDC_BUY = 120;
constexpr int IDC_SELL = 121;

// Order and styles carry the cases below. A label stands right before the control it names,
// "&Delete" and "&Details:" share a letter with the first disabled, "&&" shows a plain ampersand,
// and the group box precedes the radio buttons it frames.
const bool mnemonicsRegistered = [] {
    AfxRegisterDialogTemplate({IDD_MNEMONICS,
                               "Mnemonics",
                               0,
                               {{IDC_NAME_LABEL, "Static", "&Name:", 0},
                                {IDC_NAME, "Edit", "", WS_TABSTOP},
                                {IDC_APPLY, "Button", "&Apply", WS_TABSTOP},
                                {IDC_CHECK, "Button", "&Check", WS_TABSTOP | BS_AUTOCHECKBOX},
                                {IDC_PLAIN, "Static", "&&Plain", 0},
                                {IDC_DELETE, "Button", "&Delete", WS_TABSTOP | WS_DISABLED},
                                {IDC_DETAILS_LABEL, "Static", "&Details:", 0},
                                {IDC_DETAILS_OFF, "Edit", "", WS_TABSTOP | WS_DISABLED},
                                {IDC_DETAILS, "Edit", "", WS_TABSTOP},
                                {IDC_SIDE, "Button", "&Side", BS_GROUPBOX},
                                {IDC_BUY, "Button", "&Buy", WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON},
                                {IDC_SELL, "Button", "Se&ll", BS_AUTORADIOBUTTON},
                                {IDOK, "Button", "OK", WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON},
                                {IDCANCEL, "Button", "Cancel", WS_TABSTOP}}});
    return true;
}();

// Records the buttons that told the dialog of a click.
class CClicksDlg : public CDialog {
public:
    explicit CClicksDlg(UINT templateId) : CDialog(templateId) {}
    std::vector<int> clicks;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // BN_CLICKED is 0, so a command with no notification code passes as well; that is how an
        // Enter in a dialog without an OK button is recorded as IDOK.
        if (HIWORD(wParam) == BN_CLICKED)
            clicks.push_back(LOWORD(wParam));
        return CDialog::OnCommand(wParam, lParam);
    }
    void OnOK() override {}
    void OnCancel() override {}
};

} // namespace focus_test

TEST(Focus, AMnemonicActsOnTheControlItsTextMarks)
{
    // clicks is used twice: as the notifications expected in order, and to tell which of the check
    // box and radio button must end up checked. nameText is what the name edit must hold, which
    // shows whether the letter was typed.
    struct Case {
        const char* what;
        int focus;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int focusAfter;
        std::vector<int> clicks;
        const char* nameText;
    };
    const Qt::KeyboardModifiers alt = Qt::AltModifier;
    // Take Alt+D: the disabled Delete button is skipped, the Details label matches next, the edit
    // after it is disabled too, and the focus lands on IDC_DETAILS with no click. Alt+A instead
    // presses Apply and leaves the focus in the name edit.
    const std::vector<Case> cases = {
        {"a label moves the focus to the control after it", IDC_APPLY, Qt::Key_N, alt, IDC_NAME, {}, ""},
        {"the letter's case does not matter", IDC_APPLY, Qt::Key_N, alt | Qt::ShiftModifier, IDC_NAME, {}, ""},
        {"a push button is pressed where the focus is", IDC_NAME, Qt::Key_A, alt, IDC_NAME, {IDC_APPLY}, ""},
        {"a check box is focused and pressed", IDC_NAME, Qt::Key_C, alt, IDC_CHECK, {IDC_CHECK}, ""},
        {"two ampersands mark nothing, and Alt types nothing", IDC_NAME, Qt::Key_P, alt, IDC_NAME, {}, ""},
        {"a disabled button and a disabled edit are passed over", IDC_NAME, Qt::Key_D, alt, IDC_DETAILS, {}, ""},
        {"a group box moves the focus to its first control", IDC_NAME, Qt::Key_S, alt, IDC_BUY, {}, ""},
        {"a radio button is focused and chosen", IDC_NAME, Qt::Key_L, alt, IDC_SELL, {IDC_SELL}, ""},
        {"the letter alone where the focus takes no characters", IDC_CHECK, Qt::Key_N, {}, IDC_NAME, {}, ""},
        {"the letter alone presses a button from another button", IDC_CHECK, Qt::Key_A, {}, IDC_CHECK, {IDC_APPLY}, ""},
        {"in an edit the letter alone is typed", IDC_NAME, Qt::Key_A, {}, IDC_NAME, {}, "a"},
    };
    for (const Case& c : cases) {
        CClicksDlg dlg(IDD_MNEMONICS);
        ASSERT_TRUE(dlg.Create(IDD_MNEMONICS, nullptr));
        CWnd* focus = dlg.GetDlgItem(c.focus);
        focus->SetFocus();
        // The key is sent to this widget directly, so the case means nothing unless it really has
        // the focus.
        ASSERT_TRUE(focus->GetWidget()->hasFocus()) << c.what;
        QTest::keyClick(focus->GetWidget(), c.key, c.modifiers);
        EXPECT_EQ(IdOf(CWnd::GetFocus()), std::to_string(c.focusAfter)) << c.what;
        EXPECT_EQ(dlg.clicks, c.clicks) << c.what;
        CString name;
        dlg.GetDlgItemText(IDC_NAME, name);
        EXPECT_STREQ(name, c.nameText) << c.what;
        // Both are looked at in every case: they must stay clear when the key was meant for
        // something else.
        for (int button : {IDC_CHECK, IDC_SELL}) {
            bool pressed = std::find(c.clicks.begin(), c.clicks.end(), button) != c.clicks.end();
            EXPECT_EQ(dlg.IsDlgButtonChecked(button), pressed ? BST_CHECKED : BST_UNCHECKED) << c.what;
        }
        dlg.DestroyWindow();
    }
}

namespace focus_test {

constexpr UINT IDD_DEFAULTS = 20902;
constexpr UINT IDD_NO_OK = 20903;
constexpr int IDC_QUERY = 130;
constexpr int IDC_FIND = 131;
constexpr int IDC_RED = 132;
constexpr int IDC_GREEN = 133;
constexpr int IDC_BLUE = 134;

// Find and not OK is the default button here. WS_GROUP on Red and on Find bounds the three radio
// buttons, with the disabled Green in the middle for the arrow keys to pass. The second template
// has no button at all.
const bool defaultsRegistered = [] {
    AfxRegisterDialogTemplate({IDD_DEFAULTS,
                               "Defaults",
                               0,
                               {{IDC_QUERY, "Edit", "", WS_TABSTOP},
                                {IDC_RED, "Button", "Red", WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON},
                                {IDC_GREEN, "Button", "Green", WS_DISABLED | BS_AUTORADIOBUTTON},
                                {IDC_BLUE, "Button", "Blue", BS_AUTORADIOBUTTON},
                                {IDC_FIND, "Button", "Find", WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON},
                                {IDOK, "Button", "OK", WS_TABSTOP},
                                {IDCANCEL, "Button", "Cancel", WS_TABSTOP}}});
    AfxRegisterDialogTemplate({IDD_NO_OK, "No OK", 0, {{IDC_QUERY, "Edit", "", WS_TABSTOP}}});
    return true;
}();

} // namespace focus_test

TEST(Focus, EnterPressesTheDialogsDefaultButton)
{
    CClicksDlg dlg(IDD_DEFAULTS);
    ASSERT_TRUE(dlg.Create(IDD_DEFAULTS, nullptr));
    // The low word holds the button's ID and the high word DC_HASDEFID; a dialog with no default
    // answers plain 0, as the last part shows.
    EXPECT_EQ(dlg.GetDefID(), MAKELONG(IDC_FIND, DC_HASDEFID)) << "the template's default push button";
    QWidget* query = dlg.GetDlgItem(IDC_QUERY)->GetWidget();
    dlg.GetDlgItem(IDC_QUERY)->SetFocus();
    QTest::keyClick(query, Qt::Key_Return);
    dlg.SetDefID(IDOK);
    EXPECT_EQ(dlg.GetDefID(), MAKELONG(IDOK, DC_HASDEFID));
    // SetDefID has to move the style as well as the ID: the old default falls back to
    // BS_PUSHBUTTON and the new one takes BS_DEFPUSHBUTTON. The mask leaves just the button kind
    // to compare.
    EXPECT_EQ(dlg.GetDlgItem(IDC_FIND)->GetStyle() & BS_TYPEMASK, BS_PUSHBUTTON) << "Find lost the default look";
    EXPECT_EQ(dlg.GetDlgItem(IDOK)->GetStyle() & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    QTest::keyClick(query, Qt::Key_Return);
    dlg.GetDlgItem(IDOK)->EnableWindow(FALSE);
    QTest::keyClick(query, Qt::Key_Return);
    // Three Enters but two entries: Find, then OK after SetDefID, then nothing, as OK was
    // disabled.
    EXPECT_EQ(dlg.clicks, (std::vector<int>{IDC_FIND, IDOK})) << "a disabled default button is not pressed";

    // Arrows in a group pass over a disabled button.
    CWnd* red = dlg.GetDlgItem(IDC_RED);
    red->SetFocus();
    // From Red, Down skips Green and both focuses and checks Blue; Up returns the same way.
    QTest::keyClick(red->GetWidget(), Qt::Key_Down);
    EXPECT_EQ(IdOf(CWnd::GetFocus()), std::to_string(IDC_BLUE));
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_BLUE), BST_CHECKED);
    QTest::keyClick(dlg.GetDlgItem(IDC_BLUE)->GetWidget(), Qt::Key_Up);
    EXPECT_EQ(IdOf(CWnd::GetFocus()), std::to_string(IDC_RED));
    dlg.DestroyWindow();

    CClicksDlg bare(IDD_NO_OK);
    ASSERT_TRUE(bare.Create(IDD_NO_OK, nullptr));
    EXPECT_EQ(bare.GetDefID(), 0u) << "no default push button";
    bare.GetDlgItem(IDC_QUERY)->SetFocus();
    QTest::keyClick(bare.GetDlgItem(IDC_QUERY)->GetWidget(), Qt::Key_Return);
    EXPECT_EQ(bare.clicks, (std::vector<int>{IDOK})) << "Enter is IDOK even without an OK button";
    bare.DestroyWindow();
}

namespace focus_test {

constexpr UINT IDD_ITEM_CONTROLS = 20904;
constexpr int IDC_TREE = 140;
constexpr int IDC_LIST = 141;
constexpr int IDC_RICH = 142;
constexpr int IDC_DATE = 143;
constexpr int IDC_HOST = 144;

// The "&Name:" label is there as bait: N would move the focus to the name edit if a control let
// the dialog have it.
const bool itemControlsRegistered = [] {
    AfxRegisterDialogTemplate({IDD_ITEM_CONTROLS,
                               "Item controls",
                               0,
                               {{IDC_NAME_LABEL, "Static", "&Name:", 0},
                                {IDC_NAME, "Edit", "", WS_TABSTOP},
                                {IDC_TREE, "SysTreeView32", "", WS_TABSTOP},
                                {IDC_LIST, "SysListView32", "", WS_TABSTOP},
                                {IDC_RICH, "RichEdit20A", "", WS_TABSTOP | ES_MULTILINE},
                                {IDC_DATE, "SysDateTimePick32", "", WS_TABSTOP},
                                {IDC_HOST, "SysIPAddress32", "", WS_TABSTOP}}});
    return true;
}();

} // namespace focus_test

TEST(Focus, ALetterTypedInAListATreeOrAPickerIsNoMnemonic)
{
    // Must come before the dialog is created, as it makes the RichEdit20A window class available.
    ASSERT_TRUE(AfxInitRichEdit());
    CClicksDlg dlg(IDD_ITEM_CONTROLS);
    ASSERT_TRUE(dlg.Create(IDD_ITEM_CONTROLS, nullptr));
    for (int id : {IDC_TREE, IDC_LIST, IDC_RICH, IDC_DATE, IDC_HOST}) {
        CWnd* control = dlg.GetDlgItem(id);
        control->SetFocus();
        // No modifier, since a bare letter is a mnemonic only when the focused control takes no
        // characters.
        QTest::keyClick(control->GetWidget(), Qt::Key_N);
        EXPECT_EQ(IdOf(CWnd::GetFocus()), std::to_string(id)) << "the letter stays with control " << id;
    }
    CString typed;
    dlg.GetDlgItemText(IDC_RICH, typed);
    EXPECT_STREQ(typed, "n") << "the rich edit types it";
    dlg.DestroyWindow();
}

namespace focus_test {

// The dialog made, shown and active, so that Qt's focus is a user's.
bool ShowActive(CDialog& dlg, UINT templateId)
{
    if (!dlg.Create(templateId, nullptr))
        return false;
    dlg.ShowWindow(SW_SHOW);
    // QApplication::focusWidget() answers null while none of the application's windows is active,
    // and the tests using this send their keys to that widget.
    QApplication::setActiveWindow(dlg.GetWidget());
    return true;
}

} // namespace focus_test

TEST(Focus, ThePickersKeysAreItsWindowsWhereverQtKeepsItsFocus)
{
    CClicksDlg dlg(IDD_ITEM_CONTROLS);
    ASSERT_TRUE(ShowActive(dlg, IDD_ITEM_CONTROLS));
    CWnd* picker = dlg.GetDlgItem(IDC_DATE);
    // The picker's window wraps a Qt date edit, so Qt's focus may sit on a child while GetFocus
    // has to name the picker.
    auto* edit = picker->GetWidget()->findChild<QDateTimeEdit*>();
    ASSERT_NE(edit, nullptr);
    const QDate shown = edit->date();
    // The focus the program gives it takes the keys typed.
    picker->SetFocus();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    // Sent to the widget Qt reports, the way a real key press would travel, not to the picker's
    // own widget.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_NE(edit->date(), shown) << "Up steps the date";
    // A click into its field moves the window's focus too, and Tab there is
    // the dialog's.
    dlg.GetDlgItem(IDC_NAME)->SetFocus();
    // The name edit has the focus at this point, so the click alone must bring it to the picker.
    QTest::mouseClick(edit, Qt::LeftButton);
    EXPECT_EQ(IdOf(CWnd::GetFocus()), std::to_string(IDC_DATE)) << "a click";
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    // Left to itself, QDateTimeEdit may use Tab to step between its sections; here it has to reach
    // the next control in the template.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(IdOf(CWnd::GetFocus()), std::to_string(IDC_HOST)) << "Tab from the field";
    dlg.DestroyWindow();
}

namespace focus_test {

constexpr UINT IDD_EXPIRY = 20906;

// DTS_SHOWNONE gives the picker a check box, and with it the state of having no date.
const bool expiryRegistered = [] {
    AfxRegisterDialogTemplate(
        {IDD_EXPIRY,
         "Expiry",
         0,
         {{IDC_NAME, "Edit", "", WS_TABSTOP}, {IDC_DATE, "SysDateTimePick32", "", WS_TABSTOP | DTS_SHOWNONE}}});
    return true;
}();

} // namespace focus_test

TEST(Focus, SpaceInAPickerThatMayHaveNoDateTurnsItsBox)
{
    CClicksDlg dlg(IDD_EXPIRY);
    ASSERT_TRUE(ShowActive(dlg, IDD_EXPIRY));
    CWnd* picker = dlg.GetDlgItem(IDC_DATE);
    SYSTEMTIME when{};
    picker->SetFocus();
    // The picker starts with a date, so three presses of Space go to none, back to valid and to
    // none again. The focus widget is asked for anew before each key.
    for (LRESULT expected : {GDT_NONE, GDT_VALID, GDT_NONE}) {
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        EXPECT_EQ(picker->SendMessage(DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&when)), expected);
        EXPECT_EQ(CWnd::GetFocus(), picker) << "the picker keeps the focus";
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(IdOf(CWnd::GetFocus()), std::to_string(IDC_NAME)) << "Shift+Tab with no date";
    dlg.DestroyWindow();
}

namespace focus_test {

constexpr UINT IDD_SETTINGS_PAGE = 20905;
constexpr int IDC_AUTO_LOAD = 150;
constexpr int IDC_AUTO_SAVE = 151;
constexpr int IDC_NEVER = 152;
constexpr int IDC_MULTIPLE = 153;
constexpr int IDC_ALWAYS = 154;
constexpr int IDC_DELAY = 155;

// The letters are chosen to clash: "&Always" here and the sheet's Apply both answer to A.
// IDC_STATIC repeats on the group boxes and the caption, which the tests do not look up by ID.
const bool settingsRegistered = [] {
    AfxRegisterDialogTemplate({IDD_SETTINGS_PAGE,
                               "Settings",
                               WS_CHILD,
                               {{IDC_STATIC, "Button", "Workspace", BS_GROUPBOX},
                                {IDC_AUTO_LOAD, "Button", "Auto &load", WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX},
                                {IDC_AUTO_SAVE, "Button", "Auto &save", WS_TABSTOP | BS_AUTOCHECKBOX},
                                {IDC_STATIC, "Button", "Confirmation", BS_GROUPBOX},
                                {IDC_NEVER, "Button", "&Never", WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON},
                                {IDC_MULTIPLE, "Button", "On &multiple actions", BS_AUTORADIOBUTTON},
                                {IDC_ALWAYS, "Button", "&Always", BS_AUTORADIOBUTTON},
                                {IDC_STATIC, "Static", "Flash Delay:", WS_GROUP},
                                {IDC_DELAY, "Edit", "", WS_TABSTOP}}});
    return true;
}();

} // namespace focus_test

TEST(Focus, MnemonicsOfAPageAndOfItsSheetWorkFromThePage)
{
    // The scripted services stand in for the user while scope lives: DoModal calls onModal once
    // the sheet is up, and what the lambda returns ends the sheet with that result. The keys and
    // their checks therefore sit inside the lambda.
    CScriptedServices script;
    CScopedServices scope(script);
    CPropertyPage page(IDD_SETTINGS_PAGE);
    CPropertySheet sheet("Customize");
    sheet.AddPage(&page);
    bool applied = false;
    script.onModal = [&](CWnd&) -> std::optional<int> {
        CWnd* delay = page.GetDlgItem(IDC_DELAY);
        delay->SetFocus();
        QTest::keyClick(delay->GetWidget(), Qt::Key_S, Qt::AltModifier);
        EXPECT_EQ(page.IsDlgButtonChecked(IDC_AUTO_SAVE), BST_CHECKED) << "Alt+S in the edit";
        // A bare M works because Alt+S moved the focus from the edit to a check box.
        QTest::keyClick(CWnd::GetFocus()->GetWidget(), Qt::Key_M);
        EXPECT_EQ(IdOf(CWnd::GetFocus()), std::to_string(IDC_MULTIPLE)) << "M alone from a check box";
        EXPECT_EQ(page.IsDlgButtonChecked(IDC_MULTIPLE), BST_CHECKED);
        QTest::keyClick(CWnd::GetFocus()->GetWidget(), Qt::Key_A, Qt::AltModifier);
        EXPECT_EQ(page.IsDlgButtonChecked(IDC_ALWAYS), BST_CHECKED) << "the page's own letter comes first";
        EXPECT_EQ(page.IsDlgButtonChecked(IDC_MULTIPLE), BST_UNCHECKED);
        // SetModified enables Apply; a disabled button would not answer to its letter. The focus
        // moves off Always before that is disabled, so that the next key starts from a live
        // control.
        page.SetModified();
        page.GetDlgItem(IDC_AUTO_LOAD)->SetFocus();
        page.GetDlgItem(IDC_ALWAYS)->EnableWindow(FALSE);
        QTest::keyClick(CWnd::GetFocus()->GetWidget(), Qt::Key_A, Qt::AltModifier);
        // Pressing Apply clears the changed state, so finding the button disabled again is the
        // proof that it was pressed.
        applied = !sheet.GetDlgItem(ID_APPLY_NOW)->IsWindowEnabled();
        EXPECT_TRUE(applied) << "with the page's letter disabled, the sheet's Apply is pressed";
        return IDCANCEL;
    };
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
}

namespace focus_test {

// Records the commands that reached the sheet.
class CCommandsSheet : public CPropertySheet {
public:
    using CPropertySheet::CPropertySheet;
    std::vector<int> commands;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // Recorded before the base class sees it, because that call may end the sheet.
        commands.push_back(LOWORD(wParam));
        return CPropertySheet::OnCommand(wParam, lParam);
    }
};

} // namespace focus_test

TEST(Focus, EnterAndEscapeInAPagePressTheSheetsOkAndCancel)
{
    for (auto [key, command] : {std::pair{Qt::Key_Return, IDOK}, std::pair{Qt::Key_Escape, IDCANCEL}}) {
        CScriptedServices script;
        CScopedServices scope(script);
        CPropertyPage page(IDD_SETTINGS_PAGE);
        CCommandsSheet sheet("Customize");
        sheet.AddPage(&page);
        // key and command are copied in by name because C++ before C++20 does not let a lambda
        // capture structured bindings.
        script.onModal = [&, key = key, command = command](CWnd&) -> std::optional<int> {
            CWnd* delay = page.GetDlgItem(IDC_DELAY);
            delay->SetFocus();
            QTest::keyClick(delay->GetWidget(), key);
            EXPECT_EQ(sheet.commands, std::vector<int>{command}) << "key " << key;
            return 0; // the key ended the sheet already
        };
        // The 0 returned by the lambda comes too late: the result of the command that ended the
        // sheet stands.
        EXPECT_EQ(sheet.DoModal(), command) << "key " << key;
    }
}

TEST(Focus, TabRunsThroughTheShownPageAndTheSheetsButtons)
{
    CScriptedServices script;
    CScopedServices scope(script);
    CPropertyPage page(IDD_SETTINGS_PAGE);
    CPropertySheet sheet("Customize");
    sheet.AddPage(&page);
    std::vector<std::string> order;
    script.onModal = [&](CWnd&) -> std::optional<int> {
        page.GetDlgItem(IDC_DELAY)->SetFocus();
        // From the page's last stop, four Tabs give the tab control, OK, Cancel and, skipping
        // Apply, the first check box of the page; Shift+Tab then steps back to Cancel.
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(CWnd::GetFocus()->GetWidget(), Qt::Key_Tab);
            order.push_back(IdOf(CWnd::GetFocus()));
        }
        QTest::keyClick(CWnd::GetFocus()->GetWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        order.push_back(IdOf(CWnd::GetFocus()));
        // Into a group of radio buttons, Tab lands on the chosen one.
        page.GetDlgItem(IDC_ALWAYS)->SendMessage(BM_CLICK);
        // Always, the last of its group, was just chosen, so Tab must go past Never, which comes
        // first in the template and carries WS_TABSTOP.
        page.GetDlgItem(IDC_AUTO_SAVE)->SetFocus();
        QTest::keyClick(CWnd::GetFocus()->GetWidget(), Qt::Key_Tab);
        order.push_back(IdOf(CWnd::GetFocus()));
        return IDCANCEL;
    };
    sheet.DoModal();
    // Apply is disabled while nothing changed.
    EXPECT_EQ(order,
              (std::vector<std::string>{std::to_string(AFX_IDC_TAB_CONTROL), std::to_string(IDOK),
                                        std::to_string(IDCANCEL), std::to_string(IDC_AUTO_LOAD),
                                        std::to_string(IDCANCEL), std::to_string(IDC_ALWAYS)}));
}

TEST(Focus, ArrowsOnTheSheetsTabsTurnThePages)
{
    CScriptedServices script;
    CScopedServices scope(script);
    CPropertyPage first(IDD_SETTINGS_PAGE);
    CPropertyPage second(IDD_SETTINGS_PAGE);
    CCommandsSheet sheet("Customize");
    sheet.AddPage(&first);
    // Both pages come from one template, so the active index is what tells them apart here.
    sheet.AddPage(&second);
    script.onModal = [&](CWnd&) -> std::optional<int> {
        CWnd* tabs = sheet.GetTabControl();
        tabs->SetFocus();
        // Keys go to the bar of the tabs, where Qt keeps their focus.
        QWidget* bar = tabs->GetWidget()->focusProxy();
        EXPECT_NE(bar, nullptr);
        // A plain if, as gtest's ASSERT macros return without a value and cannot be used in a
        // lambda that returns one.
        if (bar != nullptr) {
            QTest::keyClick(bar, Qt::Key_Right);
            EXPECT_EQ(sheet.GetActiveIndex(), 1);
            EXPECT_EQ(CWnd::GetFocus(), tabs) << "the tabs keep the focus";
            QTest::keyClick(bar, Qt::Key_Tab);
            EXPECT_EQ(IdOf(CWnd::GetFocus()), std::to_string(IDOK)) << "Tab goes on in the sheet's order";
            // Tab left the focus on OK, so it goes back for Escape to be tried on the tabs.
            tabs->SetFocus();
            QTest::keyClick(bar, Qt::Key_Escape);
            EXPECT_EQ(sheet.commands, std::vector<int>{IDCANCEL}) << "Escape on the tabs cancels";
        }
        return 0;
    };
    sheet.DoModal();
}
