/*
 * Runs dialogs, message boxes and the application loop without a user and checks what they return.
 * COrderDlg supplies a control of each common kind, and its DoDataExchange moves values between
 * them and its members. Most dialog tests install a CScriptedServices, whose onModal callback
 * plays the user and returns the dialog's result; the timer and idle tests leave it out, so the
 * real modal loop runs until the dialog ends itself. The script also records message boxes and
 * answers them.
 */
#include <vogtesting/gui.h>

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <mfc/app.h>
#include <mfc/dialog.h>
#include <mfc/resource.h>
#include <mfc/services.h>

namespace {

constexpr UINT IDD_ORDER = 20100;
// The ids from IDC_DAY to IDC_IOC must stay consecutive, since GetCheckedRadioButton is given the
// two ends and searches the range between them.
enum : UINT {
    IDC_NAME = 1001,
    IDC_QTY,
    IDC_PRICE,
    IDC_SIDE,
    IDC_BOARD,
    IDC_PINNED,
    IDC_DAY,
    IDC_GTC,
    IDC_IOC,
    IDC_NOTE,
};

const bool registered = [] {
    // WS_GROUP on the Day button opens the radio group and WS_GROUP on the note edit closes it.
    // Without the second one the group would have no end before the following controls.
    AfxRegisterDialogTemplate({IDD_ORDER,
                               "Order",
                               0,
                               {{IDC_STATIC, "Static", "&Name:"},
                                {IDC_NAME, "Edit", "", WS_TABSTOP | ES_AUTOHSCROLL},
                                {IDC_STATIC, "Static", "&Quantity:"},
                                {IDC_QTY, "Edit", "", WS_TABSTOP},
                                {IDC_STATIC, "Static", "&Price:"},
                                {IDC_PRICE, "Edit", "", WS_TABSTOP},
                                {IDC_SIDE, "ComboBox", "", WS_TABSTOP | CBS_DROPDOWNLIST},
                                {IDC_BOARD, "ComboBox", "", WS_TABSTOP | CBS_DROPDOWN | CBS_SORT},
                                {IDC_PINNED, "Button", "Pinned", WS_TABSTOP | BS_AUTOCHECKBOX},
                                {IDC_DAY, "Button", "Day", WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON},
                                {IDC_GTC, "Button", "Good till cancelled", BS_AUTORADIOBUTTON},
                                {IDC_IOC, "Button", "Immediate or cancel", BS_AUTORADIOBUTTON},
                                {IDC_NOTE, "Edit", "", WS_GROUP | WS_TABSTOP | ES_MULTILINE},
                                {IDOK, "Button", "OK", WS_TABSTOP | BS_DEFPUSHBUTTON},
                                {IDCANCEL, "Button", "Cancel", WS_TABSTOP}}});
    return true;
}();

class COrderDlg : public CDialog {
public:
    COrderDlg() : CDialog(IDD_ORDER) {}
    CString m_name;
    int m_qty = 0;
    double m_price = 0;
    // An index into the side list: -1 selects nothing, 0 is Buy and 1 is Sell, the order in which
    // OnInitDialog adds them to the unsorted list.
    int m_side = -1;
    CString m_board;
    int m_pinned = 0;
    // The position of the checked button within its group, not its control id: 0 is Day, 1 is Good
    // till cancelled, 2 is Immediate or cancel, and -1 leaves all three clear.
    int m_validity = -1;
    CString m_note;
    CComboBox m_boards;
    int changes = 0;
    // Lets a test run code once the window and its controls exist, for example to start a timer,
    // which needs a window handle.
    std::function<void(COrderDlg&)> onInit;

    BOOL OnInitDialog() override
    {
        // Fill the lists before the exchange selects from them.
        auto* side = static_cast<CComboBox*>(GetDlgItem(IDC_SIDE));
        side->AddString("Buy");
        side->AddString("Sell");
        // The base call runs the first exchange, and DDX_Control in it binds m_boards to its combo
        // box. Adding the board strings any earlier would act on a member with no window.
        CDialog::OnInitDialog();
        for (const char* board : {"Spot", "Auction", "Odd lot"})
            m_boards.AddString(board);
        if (onInit)
            onInit(*this);
        return TRUE;
    }
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_NAME, m_name);
        // A DDV call checks the control named by the DDX call just before it, so the two must stay
        // adjacent. When filling the dialog it also sets the edit's length limit to 8.
        DDV_MaxChars(pDX, m_name, 8);
        DDX_Text(pDX, IDC_QTY, m_qty);
        // On saving, a failed check abandons the exchange by exception. Members above this line
        // have then been updated, m_qty included, while those below keep their old values.
        DDV_MinMaxInt(pDX, m_qty, 1, 1000);
        DDX_Text(pDX, IDC_PRICE, m_price);
        DDX_CBIndex(pDX, IDC_SIDE, m_side);
        DDX_Control(pDX, IDC_BOARD, m_boards);
        DDX_CBString(pDX, IDC_BOARD, m_board);
        DDX_Check(pDX, IDC_PINNED, m_pinned);
        // Takes the id of the group's first button, the one with WS_GROUP, and finds the others
        // from there.
        DDX_Radio(pDX, IDC_DAY, m_validity);
        DDX_Text(pDX, IDC_NOTE, m_note);
    }
    // Counts EN_CHANGE notifications, which come from text set by the program as well as from
    // typing.
    void OnNameChange() { ++changes; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(COrderDlg, CDialog)
ON_EN_CHANGE(IDC_NAME, OnNameChange)
END_MESSAGE_MAP()

CString Text(CWnd& dlg, int id)
{
    CString text;
    dlg.GetDlgItemText(id, text);
    return text;
}

} // namespace

TEST(Dialog, ValuesRoundTripThroughTheTemplatesControls)
{
    CScriptedServices script;
    // Must be in place before DoModal, which then hands the filled dialog to script.onModal
    // instead of waiting for input.
    CScopedServices scope(script);
    COrderDlg dlg;
    dlg.m_name = "ABC";
    dlg.m_qty = 25;
    dlg.m_price = 101.5;
    dlg.m_side = 1;
    dlg.m_board = "Auction";
    dlg.m_pinned = 1;
    dlg.m_validity = 2;
    dlg.m_note = "line one\r\nline two";

    // Called after OnInitDialog, so the controls already show the members' values. Returning IDOK
    // makes the dialog save its controls back into the members, which the checks after DoModal
    // rely on.
    script.onModal = [](CWnd& d) -> std::optional<int> {
        // What the exchange put in the controls.
        EXPECT_STREQ(Text(d, IDC_NAME), "ABC");
        EXPECT_STREQ(Text(d, IDC_QTY), "25");
        EXPECT_STREQ(Text(d, IDC_PRICE), "101.5");
        EXPECT_STREQ(Text(d, IDC_SIDE), "Sell");
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_PINNED), BST_CHECKED);
        EXPECT_EQ(d.GetCheckedRadioButton(IDC_DAY, IDC_IOC), static_cast<int>(IDC_IOC));
        EXPECT_STREQ(Text(d, IDC_NOTE), "line one\r\nline two");
        // What the user changes.
        d.SetDlgItemText(IDC_NAME, "XYZ");
        // The blanks around the number are deliberate: the integer parse has to skip them and
        // still give 40.
        d.SetDlgItemText(IDC_QTY, " 40 ");
        d.SetDlgItemText(IDC_PRICE, "99.25");
        d.SendDlgItemMessage(IDC_SIDE, CB_SETCURSEL, 0);
        d.SetDlgItemText(IDC_BOARD, "Odd lot");
        d.CheckDlgButton(IDC_PINNED, BST_UNCHECKED);
        // Clicking Day also clears Immediate or cancel, so m_validity goes from 2 to 0.
        static_cast<CButton*>(d.GetDlgItem(IDC_DAY))->Click();
        return IDOK;
    };
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_STREQ(dlg.m_name, "XYZ");
    EXPECT_EQ(dlg.m_qty, 40);
    EXPECT_DOUBLE_EQ(dlg.m_price, 99.25);
    EXPECT_EQ(dlg.m_side, 0);
    EXPECT_STREQ(dlg.m_board, "Odd lot");
    EXPECT_EQ(dlg.m_pinned, 0);
    EXPECT_EQ(dlg.m_validity, 0);
    // One change comes from filling in "ABC" and one from setting "XYZ". The check is a lower
    // bound, so extra notifications do not fail it.
    EXPECT_GE(dlg.changes, 2);
    // The dialog's window is gone, and the member control let go of it.
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    EXPECT_EQ(dlg.m_boards.m_hWnd, nullptr);
    EXPECT_TRUE(script.calls.empty());
}

TEST(Dialog, ControlsWorkLikeTheirWindowsCounterparts)
{
    CScriptedServices script;
    CScopedServices scope(script);
    COrderDlg dlg;
    script.onModal = [](CWnd& d) -> std::optional<int> {
        auto& o = static_cast<COrderDlg&>(d);
        // A sorted combo box inserts in order; the first string makes no selection.
        EXPECT_EQ(o.m_boards.GetCount(), 3);
        CString first;
        o.m_boards.GetLBText(0, first);
        EXPECT_STREQ(first, "Auction");
        // Sorting gives Auction 0, Odd lot 1 and Spot 2. A start of -1 searches from the top, and
        // case is ignored even in an exact search; FindString below needs just a matching prefix.
        EXPECT_EQ(o.m_boards.FindStringExact(-1, "odd LOT"), 1);
        EXPECT_EQ(o.m_boards.FindString(-1, "Sp"), 2);
        EXPECT_EQ(o.m_boards.FindStringExact(-1, "None"), CB_ERR);
        EXPECT_EQ(o.m_boards.SetItemData(2, 77), CB_OKAY);
        EXPECT_EQ(o.m_boards.GetItemData(2), 77u);
        // Index 9 is past the three entries, so the call fails and leaves nothing selected.
        EXPECT_EQ(o.m_boards.SetCurSel(9), CB_ERR);
        EXPECT_EQ(o.m_boards.GetCurSel(), CB_ERR);
        // Automatic radio buttons clear the rest of their group only.
        for (int id : {IDC_GTC, IDC_IOC}) {
            static_cast<CButton*>(d.GetDlgItem(id))->Click();
            EXPECT_EQ(d.GetCheckedRadioButton(IDC_DAY, IDC_IOC), id);
        }
        auto* note = static_cast<CEdit*>(d.GetDlgItem(IDC_NOTE));
        note->SetWindowText("a\r\nbc\r\nd");
        EXPECT_EQ(note->GetLineCount(), 3);
        EXPECT_EQ(note->LineIndex(2), 7);
        EXPECT_EQ(note->LineFromChar(4), 1);
        auto* name = static_cast<CEdit*>(d.GetDlgItem(IDC_NAME));
        // DDV_MaxChars limited the edit when the dialog was filled.
        name->SetWindowText("NINECHARS");
        EXPECT_STREQ(Text(d, IDC_NAME), "NINECHAR");
        // A later limit replaces the earlier one, and text set by the program is cut to it as
        // well.
        name->LimitText(4);
        name->SetWindowText("ABCDEFG");
        EXPECT_STREQ(Text(d, IDC_NAME), "ABCD");
        return IDCANCEL;
    };
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST(Dialog, AValueThatDoesNotValidateKeepsTheDialogAndTellsTheUser)
{
    // The quantities cover trailing letters, a number too large for an int, a parsed value out of
    // range and empty text. Three of them fail to parse and leave m_qty at its starting 1.
    struct Case {
        const char* qty;
        const char* name;
        const char* told;
        int qtyAfter; // a value that parsed is stored before it is range-checked
    } cases[] = {
        {"12x", "A", "Please enter an integer.", 1},
        {"99999999999", "A", "Please enter an integer.", 1},
        {"5000", "A", "Please enter an integer between 1 and 1000.", 5000},
        {"", "A", "Please enter an integer.", 1},
    };
    for (const Case& c : cases) {
        // A fresh script per case keeps the recorded calls of one case out of the next one's
        // count.
        CScriptedServices script;
        CScopedServices scope(script);
        COrderDlg dlg;
        dlg.m_qty = 1;
        bool stillOpen = false;
        script.onModal = [&](CWnd& d) -> std::optional<int> {
            d.SetDlgItemText(IDC_NAME, c.name);
            d.SetDlgItemText(IDC_QTY, c.qty);
            // Sends what a click on OK sends, so validation runs while the dialog is still open.
            // The result has to be read before the callback returns IDCANCEL, as that return
            // closes the dialog.
            d.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            stillOpen = !static_cast<CDialog&>(d).IsEnded();
            return IDCANCEL;
        };
        EXPECT_EQ(dlg.DoModal(), IDCANCEL) << c.qty;
        EXPECT_TRUE(stillOpen) << c.qty;
        // Exactly one message is expected, because the exchange stops at the first value that
        // fails.
        ASSERT_EQ(script.calls.size(), 1u) << c.qty;
        EXPECT_EQ(script.calls[0].kind, "MessageBox");
        EXPECT_STREQ(script.calls[0].text, c.told);
        EXPECT_EQ(dlg.m_qty, c.qtyAfter) << c.qty;
    }
}

namespace {

constexpr UINT WM_LATE = WM_USER + 5;

// Ends itself from a message posted by its third timer tick.
class CTimedDlg : public COrderDlg {
public:
    int ticks = 0;
    bool late = false;
    void OnTimer(UINT_PTR id)
    {
        // The id is tested first, so ticks of other timers are not counted. Stopping the timer at
        // the third tick keeps the count at exactly 3 while the posted message is still on its
        // way.
        if (id == 44 && ++ticks == 3) {
            KillTimer(44);
            PostMessage(WM_LATE);
        }
    }
    LRESULT OnLate(WPARAM, LPARAM)
    {
        late = true;
        // The code passed here becomes DoModal's return value, and IDRETRY cannot be mistaken for
        // an OK or Cancel.
        EndDialog(IDRETRY);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTimedDlg, COrderDlg)
ON_WM_TIMER()
ON_MESSAGE(WM_LATE, OnLate)
END_MESSAGE_MAP()

} // namespace

TEST(Dialog, TimersAndPostedMessagesArriveWhileTheModalLoopRuns)
{
    CTimedDlg dlg;
    dlg.onInit = [](COrderDlg& d) { d.SetTimer(44, 10); };
    // Nothing scripted: the dialog runs QDialog::exec until its timer ends it.
    EXPECT_EQ(dlg.DoModal(), IDRETRY);
    EXPECT_EQ(dlg.ticks, 3);
    EXPECT_TRUE(dlg.late);
}

TEST(MessageBox, ScriptedAnswersComeInOrderAndUnscriptedOnesTakeTheDefault)
{
    CScriptedServices script;
    CScopedServices scope(script);
    // One answer is queued, so the first box uses it up and the five that follow fall back to
    // their default buttons.
    script.messageBoxAnswers = {IDNO};
    EXPECT_EQ(AfxMessageBox("Delete the order?", MB_YESNO | MB_ICONQUESTION), IDNO);
    // The default is the first button unless an MB_DEFBUTTON flag moves it: the second of Yes and
    // No is IDNO, and the third of Yes, No and Cancel is IDCANCEL.
    struct Case {
        UINT type;
        int answer;
    } cases[] = {{MB_OK, IDOK},
                 {MB_YESNO, IDYES},
                 {MB_YESNO | MB_DEFBUTTON2, IDNO},
                 {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
                 {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL}};
    for (const Case& c : cases)
        EXPECT_EQ(AfxMessageBox("?", c.type), c.answer) << c.type;
    // Boxes answered by default are recorded too: one scripted plus five from the table.
    ASSERT_EQ(script.calls.size(), 6u);
    EXPECT_STREQ(script.calls[0].text, "Delete the order?");
    EXPECT_EQ(script.calls[0].type, MB_YESNO | MB_ICONQUESTION);
}

namespace {

// Ends itself from its idle processing, which runs inside the modal loop.
class CIdleDlg : public COrderDlg {
public:
    int kicks = 0;
    LRESULT OnKickIdle(WPARAM, LPARAM)
    {
        // The first kick posts an empty message so that the loop wakes, handles it and goes idle
        // again. Without it the loop could wait for input and the second kick might not come.
        if (++kicks == 2)
            EndDialog(IDABORT);
        else
            PostMessage(WM_NULL);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CIdleDlg, COrderDlg)
ON_MESSAGE(WM_KICKIDLE, OnKickIdle)
END_MESSAGE_MAP()

} // namespace

TEST(Dialog, IdleTimeInsideTheModalLoopKicksTheDialog)
{
    CIdleDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDABORT);
    EXPECT_EQ(dlg.kicks, 2);
}

TEST(Application, RunEndsWithTheQuitMessageAndItsCode)
{
    struct CQuitApp : CWinApp {
        int exits = 0;
        // Returns 0 while the quit code is 3, so the test can tell which of the two Run gives
        // back.
        int ExitInstance() override
        {
            ++exits;
            return 0;
        }
    } app;
    ASSERT_TRUE(app.InitInstance());
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AFX_WND_CLASS, "w", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr));
    wnd.PostMessage(WM_NULL);
    // Posted before Run starts, so the loop finds the quit message already waiting and ends
    // instead of blocking.
    PostQuitMessage(3);
    EXPECT_EQ(app.Run(), 3);
    EXPECT_EQ(app.exits, 1);
}

// A group box placed over rows holds the placed controls of its cells inside
// its frame; the rows outside it keep the dialog's grid.
TEST(Dialog, AGroupBoxOverRowsHoldsTheControlsItCovers)
{
    constexpr UINT IDD_GROUPED = 20110;
    AFX_DLGTEMPLATE grouped{IDD_GROUPED, "Grouped", 0, {}};
    // The numbers after each item are row and column, then optionally the rows and columns it
    // spans. The group box at 1, 0 spanning 2 by 2 covers rows 1 and 2, which hold quantity and
    // price; name in row 0 and note in row 3 stay outside.
    grouped.items = {
        AfxPlaceDlgItem({IDC_STATIC, "Static", "Name:", SS_RIGHT}, 0, 0),
        AfxPlaceDlgItem({IDC_NAME, "Edit", "", WS_BORDER}, 0, 1),
        AfxPlaceDlgItem({IDC_STATIC, "Button", "Order:", BS_GROUPBOX}, 1, 0, 2, 2),
        AfxPlaceDlgItem({IDC_STATIC, "Static", "Quantity:", SS_RIGHT}, 1, 0),
        AfxPlaceDlgItem({IDC_QTY, "Edit", "", WS_BORDER}, 1, 1),
        AfxPlaceDlgItem({IDC_STATIC, "Static", "Price:", SS_RIGHT}, 2, 0),
        AfxPlaceDlgItem({IDC_PRICE, "Edit", "", WS_BORDER}, 2, 1),
        AfxPlaceDlgItem({IDC_NOTE, "Edit", "", WS_BORDER}, 3, 0, 1, 2),
    };
    // Registered once for the process, however often the test runs.
    static const BOOL registered = AfxRegisterDialogTemplate(grouped);
    ASSERT_TRUE(registered);
    CDialog dialog(IDD_GROUPED);
    ASSERT_TRUE(dialog.Create(IDD_GROUPED));
    // Geometry is read below, so the dialog has to be shown and laid out first.
    ASSERT_TRUE(vogtesting::gui::ProcessUntil([&] { return dialog.IsWindowVisible() != FALSE; }));
    QWidget* group = nullptr;
    for (QWidget* child : dialog.GetWidget()->findChildren<QWidget*>())
        if (child->inherits("QGroupBox"))
            group = child;
    ASSERT_NE(group, nullptr);
    // Controls inside the box have a different Qt parent from those outside it, so both rectangles
    // are mapped to the dialog's coordinates before they are compared.
    const QRect frame(group->mapTo(dialog.GetWidget(), QPoint(0, 0)), group->size());
    struct Case {
        int id;
        bool inside;
    } cases[] = {{IDC_NAME, false}, {IDC_QTY, true}, {IDC_PRICE, true}, {IDC_NOTE, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        QWidget* widget = dialog.GetDlgItem(c.id)->GetWidget();
        const QRect place(widget->mapTo(dialog.GetWidget(), QPoint(0, 0)), widget->size());
        EXPECT_EQ(frame.contains(place), c.inside);
        // The Qt parent changes for covered controls, while the MFC parent checked after the loop
        // remains the dialog, so GetDlgItem still finds them by id.
        EXPECT_EQ(widget->parentWidget() == group, c.inside);
    }
    // The controls in the frame still belong to the dialog.
    EXPECT_EQ(dialog.GetDlgItem(IDC_QTY)->GetParent(), &dialog);
    dialog.DestroyWindow();
}
