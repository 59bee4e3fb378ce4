// A form view's keys are a dialog's: Tab runs through the form's controls
// and those of the property sheet in it, mnemonics reach both, Enter and
// Escape are the form's, and Ctrl+Tab turns the sheet's pages.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <mfc/controls.h>
#include <mfc/doc.h>
#include <mfc/frame.h>
#include <mfc/keyboard.h>
#include <mfc/propsheet.h>
#include <mfc/resource.h>
#include <mfc/services.h>
#include <string>
#include <vector>

namespace form_keys_test {

// Control ids differ between the form and its pages because FormKeys::Control looks an id up in
// one holder after another and takes the first match.
constexpr UINT IDD_ORDER_FORM = 20960;
constexpr UINT IDD_GENERAL_PAGE = 20961;
constexpr UINT IDD_DETAILS_PAGE = 20962;
constexpr int IDC_QUANTITY_LABEL = 301;
constexpr int IDC_QUANTITY = 302;
constexpr int IDC_PRICE = 303;
constexpr int IDC_PRIVATE = 304;
constexpr int IDC_SHEET = 305;
constexpr int IDC_DURATION_LABEL = 310;
constexpr int IDC_DURATION = 311;
constexpr int IDC_REFERENCE = 312;
constexpr int IDC_MIN_FILL = 320;
constexpr UINT IDD_NOTES_PAGE = 20963;
constexpr int IDC_NOTE = 330;
constexpr int IDC_CLEAR = 331;

// Template order matters: a label's mnemonic moves the focus to the control after it, so each
// label stands just before its edit. Alt+Q on the label 301 lands on the edit 302.
const bool registered = [] {
    AfxRegisterDialogTemplate({IDD_ORDER_FORM,
                               "Order",
                               WS_CHILD,
                               {{IDC_QUANTITY_LABEL, "Static", "&Quantity:", 0},
                                {IDC_QUANTITY, "Edit", "", WS_TABSTOP},
                                {IDC_PRICE, "Edit", "", WS_TABSTOP},
                                {IDC_PRIVATE, "Button", "&Private order", WS_TABSTOP | BS_AUTOCHECKBOX},
                                {IDOK, "Button", "OK", WS_TABSTOP | BS_DEFPUSHBUTTON}}});
    AfxRegisterDialogTemplate({IDD_GENERAL_PAGE,
                               "General",
                               WS_CHILD,
                               {{IDC_DURATION_LABEL, "Static", "&Duration:", 0},
                                {IDC_DURATION, "Edit", "", WS_TABSTOP},
                                {IDC_REFERENCE, "Edit", "", WS_TABSTOP}}});
    AfxRegisterDialogTemplate({IDD_DETAILS_PAGE, "Details", WS_CHILD, {{IDC_MIN_FILL, "Edit", "", WS_TABSTOP}}});
    AfxRegisterDialogTemplate(
        {IDD_NOTES_PAGE,
         "Notes",
         WS_CHILD,
         {{IDC_NOTE, "Edit", "", WS_TABSTOP}, {IDC_CLEAR, "Button", "&Clear", WS_TABSTOP | BS_PUSHBUTTON}}});
    return true;
}();

// The form holds a sheet of two pages whose controls are in its tab order,
// and counts the commands it gets.
class COrderForm : public CFormView {
public:
    COrderForm() : CFormView(IDD_ORDER_FORM) {}
    // The pages are declared before the sheet, so they are destroyed after it and the pointers it
    // got from AddPage stay valid for its whole life.
    CPropertyPage general{IDD_GENERAL_PAGE};
    CPropertyPage details{IDD_DETAILS_PAGE};
    CPropertySheet sheet;
    std::vector<int> commands;

    void OnInitialUpdate() override
    {
        CFormView::OnInitialUpdate();
        // The flag must be set before Create, which is when the sheet decides on its Apply button.
        sheet.m_dwFlags |= PSH_NOAPPLYNOW;
        sheet.AddPage(&general);
        sheet.AddPage(&details);
        // The sheet becomes a child of the form after the template's controls, so its tab stops
        // follow the OK button.
        sheet.Create(this, WS_CHILD | WS_VISIBLE);
        sheet.SetDlgCtrlID(IDC_SHEET);
        // Without this style, dialog navigation would treat the sheet as one control and not go
        // into its tabs and pages.
        sheet.ModifyStyleEx(0, WS_EX_CONTROLPARENT);
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // Edits send their notifications through here too, with a nonzero code in the high word,
        // so typing adds nothing to the list. Enter and Escape arrive as IDOK and IDCANCEL with
        // code 0, which equals BN_CLICKED, and are recorded.
        if (HIWORD(wParam) == BN_CLICKED)
            commands.push_back(LOWORD(wParam));
        return CFormView::OnCommand(wParam, lParam);
    }
};

// Counts the commands its accelerators send.
class CCommandsFrame : public CFrameWnd {
public:
    std::vector<int> commands;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // The code in the high word is not checked here, since an accelerator's command carries 1
        // there and a test for BN_CLICKED would drop it.
        commands.push_back(LOWORD(wParam));
        return CFrameWnd::OnCommand(wParam, lParam);
    }
};

// A frame with the form as its view; both go with the frame's window.
class FormKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new CCommandsFrame;
        ASSERT_TRUE(frame->CreateEx(0, AFX_FRAME_CLASS, "Order", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500, 400,
                                    nullptr, nullptr));
        form = new COrderForm;
        ASSERT_TRUE(
            form->Create(nullptr, "form", WS_CHILD | WS_VISIBLE, CRect(0, 0, 480, 360), frame, AFX_IDW_PANE_FIRST));
        // The sheet is built in OnInitialUpdate, so it is called by hand here; until then Control
        // can find nothing on the pages.
        form->OnInitialUpdate();
    }
    void TearDown() override
    {
        // Destroying the frame's window also ends the form, and neither object is deleted here
        // because both free themselves with their windows.
        if (frame != nullptr)
            frame->DestroyWindow();
    }

    // The control with the id, in the form or in one of its pages.
    CWnd* Control(int id) const
    {
        // A page or sheet without a window is skipped, so an id that belongs to it gives null. The
        // tab control is found last, through the sheet.
        for (CWnd* holder : {static_cast<CWnd*>(form), static_cast<CWnd*>(&form->general),
                             static_cast<CWnd*>(&form->details), static_cast<CWnd*>(&form->sheet)})
            if (holder->m_hWnd != nullptr)
                if (CWnd* control = holder->GetDlgItem(id))
                    return control;
        return nullptr;
    }
    // The id is given as text so that a missing focus reads "none" in a failed comparison and
    // cannot be taken for an id.
    static std::string Focused()
    {
        CWnd* focus = CWnd::GetFocus();
        return focus ? std::to_string(focus->GetDlgCtrlID()) : "none";
    }
    // The key as the user presses it: to the widget that has the focus.
    static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        CWnd* focus = CWnd::GetFocus();
        // A fatal assertion leaves only this function, so the calling test goes on with its next
        // line.
        ASSERT_NE(focus, nullptr);
        QWidget* widget = focus->GetWidget();
        // A widget may hand its focus to an inner one; the key has to go to the widget that really
        // takes the input.
        if (QWidget* proxy = widget->focusProxy())
            widget = proxy;
        QTest::keyClick(widget, key, modifiers);
    }

    CCommandsFrame* frame = nullptr;
    COrderForm* form = nullptr;
};

} // namespace form_keys_test

using namespace form_keys_test;

TEST_F(FormKeys, TabRunsOnceRoundTheFormAndTheShownPage)
{
    Control(IDC_QUANTITY)->SetFocus();
    std::vector<std::string> order;
    // Seven presses make exactly one round: three more stops on the form, the tab control, two
    // edits on the page shown, and back to the quantity. The label is no stop, and neither is the
    // edit on the hidden page.
    for (int i = 0; i < 7; ++i) {
        Press(Qt::Key_Tab);
        order.push_back(Focused());
    }
    EXPECT_EQ(order,
              (std::vector<std::string>{std::to_string(IDC_PRICE), std::to_string(IDC_PRIVATE), std::to_string(IDOK),
                                        std::to_string(AFX_IDC_TAB_CONTROL), std::to_string(IDC_DURATION),
                                        std::to_string(IDC_REFERENCE), std::to_string(IDC_QUANTITY)}));
    order.clear();
    for (int i = 0; i < 3; ++i) {
        Press(Qt::Key_Tab, Qt::ShiftModifier);
        order.push_back(Focused());
    }
    EXPECT_EQ(order,
              (std::vector<std::string>{std::to_string(IDC_REFERENCE), std::to_string(IDC_DURATION),
                                        std::to_string(AFX_IDC_TAB_CONTROL)}));
    form->SetFocus();
    Press(Qt::Key_Tab);
    EXPECT_EQ(Focused(), std::to_string(IDC_QUANTITY)) << "from the form itself to its first control";
}

TEST_F(FormKeys, MnemonicsReachTheFormAndThePageFromEither)
{
    Control(IDC_REFERENCE)->SetFocus();
    Press(Qt::Key_P, Qt::AltModifier);
    EXPECT_EQ(Focused(), std::to_string(IDC_PRIVATE)) << "a form's check box from the page";
    // For a check box the mnemonic is also a click: it starts unchecked and one Alt+P leaves it
    // checked.
    EXPECT_EQ(form->IsDlgButtonChecked(IDC_PRIVATE), BST_CHECKED);
    Press(Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(Focused(), std::to_string(IDC_DURATION)) << "a page's label from the form";
    Press(Qt::Key_Q, Qt::AltModifier);
    EXPECT_EQ(Focused(), std::to_string(IDC_QUANTITY)) << "the form's label from the page";
    // The same letter that moved the focus with Alt is now pressed without it, so it must arrive
    // as text.
    Press(Qt::Key_D);
    EXPECT_EQ(Focused(), std::to_string(IDC_QUANTITY)) << "a letter typed in an edit is the edit's";
    CString typed;
    form->GetDlgItemText(IDC_QUANTITY, typed);
    EXPECT_STREQ(typed, "d");
}

TEST_F(FormKeys, EnterAndEscapeAreTheFormsWhereverTheFocusIs)
{
    // The three ids stand for a control of the form, one of a page and the sheet's own tabs.
    // IDCANCEL is expected although the form's template has no such button.
    for (int id : {IDC_QUANTITY, IDC_DURATION, static_cast<int>(AFX_IDC_TAB_CONTROL)}) {
        form->commands.clear();
        Control(id)->SetFocus();
        Press(Qt::Key_Return);
        Press(Qt::Key_Escape);
        EXPECT_EQ(form->commands, (std::vector<int>{IDOK, IDCANCEL})) << "focus on " << id;
        EXPECT_TRUE(form->sheet.IsWindowVisible()) << "the sheet is not ended, focus on " << id;
    }
    // Changing the default id has two effects, checked in turn: Enter now reports the check box,
    // and the OK button loses its default style and becomes a plain push button.
    form->SendMessage(DM_SETDEFID, IDC_PRIVATE);
    form->commands.clear();
    Control(IDC_DURATION)->SetFocus();
    Press(Qt::Key_Return);
    EXPECT_EQ(form->commands, std::vector<int>{IDC_PRIVATE}) << "the default button the form was given";
    EXPECT_EQ(form->GetDlgItem(IDOK)->GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_PUSHBUTTON));
}

TEST_F(FormKeys, TheFramesAcceleratorsComeBeforeTheFormsKeys)
{
    constexpr WORD ID_HOLD = 33101;
    const ACCEL table[] = {{FVIRTKEY, static_cast<WORD>(VK_ESCAPE), ID_HOLD}};
    // The frame gets a table with the one entry, Escape without modifiers, and so takes the key
    // that would otherwise reach the form as IDCANCEL.
    frame->m_hAccelTable = CreateAcceleratorTable(table, 1);
    Control(IDC_DURATION)->SetFocus();
    Press(Qt::Key_Escape);
    EXPECT_EQ(frame->commands, std::vector<int>{ID_HOLD});
    EXPECT_TRUE(form->commands.empty()) << "the form does not cancel";
    DestroyAcceleratorTable(frame->m_hAccelTable);
    // The handle is cleared once the table is destroyed, so the frame does not keep a dead one
    // while TearDown closes it.
    frame->m_hAccelTable = nullptr;
}

TEST_F(FormKeys, CtrlTabTurnsThePagesOfTheSheetInTheForm)
{
    CPropertySheet& sheet = form->sheet;
    Control(IDC_DURATION)->SetFocus();
    Press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    EXPECT_EQ(Focused(), std::to_string(IDC_MIN_FILL)) << "the focus goes on to the page shown";
    EXPECT_FALSE(form->general.IsWindowVisible());
    Press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(sheet.GetActiveIndex(), 0) << "round to the first page";
    // Qt reports Tab with Shift as Key_Backtab, so that is the key to send for a turn backwards.
    // With two pages, going back from 0 wraps to 1.
    Press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    Press(Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    Press(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    // Tab leaves out the page that went.
    Press(Qt::Key_Tab);
    // The edit on the second page is the last stop, so Tab wraps to the form's first edit and
    // Shift+Tab returns to it, without the first page's edits in between.
    EXPECT_EQ(Focused(), std::to_string(IDC_QUANTITY));
    Press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(Focused(), std::to_string(IDC_MIN_FILL));
    sheet.GetTabControl()->SetFocus();
    Press(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    EXPECT_EQ(CWnd::GetFocus(), sheet.GetTabControl()) << "the tabs keep the focus";
    // The form hands the keys of its own controls on to the sheet.
    MSG msg{Control(IDC_QUANTITY)->m_hWnd, WM_KEYDOWN, VK_NEXT, 0, 0, {0, 0}};
    Control(IDC_QUANTITY)->SetFocus();
    QTest::keyPress(Control(IDC_QUANTITY)->GetWidget(), Qt::Key_Control);
    EXPECT_TRUE(sheet.PreTranslateMessage(&msg));
    QTest::keyRelease(Control(IDC_QUANTITY)->GetWidget(), Qt::Key_Control);
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    // The focus was outside the sheet when the page turned, so it stays where it was.
    EXPECT_EQ(Focused(), std::to_string(IDC_QUANTITY));
}

TEST(SheetKeys, CtrlTabTurnsThePagesOfAModalAndAModelessSheet)
{
    for (bool modal : {true, false}) {
        CScriptedServices script;
        CScopedServices scope(script);
        CPropertyPage general(IDD_GENERAL_PAGE);
        CPropertyPage details(IDD_DETAILS_PAGE);
        CPropertySheet sheet("Order");
        sheet.AddPage(&general);
        sheet.AddPage(&details);
        std::vector<int> pages;
        // Ctrl+Tab goes from page 0 to 1 and Ctrl+PageUp back to 0, which gives {1, 0}. The second
        // key is sent to whatever has the focus by then, since the first turn hides the edit that
        // had it.
        auto turn = [&] {
            general.GetDlgItem(IDC_DURATION)->SetFocus();
            QTest::keyClick(CWnd::GetFocus()->GetWidget(), Qt::Key_Tab, Qt::ControlModifier);
            pages.push_back(sheet.GetActiveIndex());
            QTest::keyClick(CWnd::GetFocus()->GetWidget(), Qt::Key_PageUp, Qt::ControlModifier);
            pages.push_back(sheet.GetActiveIndex());
        };
        if (modal) {
            // The handler has to be in place before DoModal, which does not return until the sheet
            // ends; the keys are pressed from inside it, and IDCANCEL is its answer for the sheet.
            script.onModal = [&](CWnd&) -> std::optional<int> {
                turn();
                return IDCANCEL;
            };
            sheet.DoModal();
        } else {
            ASSERT_TRUE(sheet.Create());
            turn();
            sheet.DestroyWindow();
        }
        EXPECT_EQ(pages, (std::vector<int>{1, 0})) << (modal ? "modal" : "modeless");
    }
}

namespace form_keys_test {

// A page whose values do not validate: it cannot be left.
class CRefusingPage : public CPropertyPage {
public:
    CRefusingPage() : CPropertyPage(IDD_GENERAL_PAGE) {}
    // FALSE from OnKillActive vetoes the page change.
    BOOL OnKillActive() override { return FALSE; }
};

// A page that counts its Clear button's presses and its cancels.
class CNotesPage : public CPropertyPage {
public:
    CNotesPage() : CPropertyPage(IDD_NOTES_PAGE) {}
    int cleared = 0;
    int cancelled = 0;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // The edit on this page sends commands as well, so both the id and the click code are
        // compared.
        if (LOWORD(wParam) == IDC_CLEAR && HIWORD(wParam) == BN_CLICKED)
            ++cleared;
        return CPropertyPage::OnCommand(wParam, lParam);
    }
    void OnCancel() override
    {
        ++cancelled;
        CPropertyPage::OnCancel();
    }
};

} // namespace form_keys_test

// A modeless sheet has no OK or Cancel for Enter and Escape to press: it
// stays open with what was typed until its owner ends it, and Enter on a
// page's button still presses that button.
TEST(SheetKeys, EnterAndEscapeLeaveAModelessSheetOpen)
{
    CNotesPage notes;
    CPropertySheet sheet("Notes");
    sheet.AddPage(&notes);
    ASSERT_TRUE(sheet.Create());
    auto press = [](Qt::Key key) {
        CWnd* focus = CWnd::GetFocus();
        ASSERT_NE(focus, nullptr) << "the focus left the sheet";
        QWidget* widget = focus->GetWidget();
        QTest::keyClick(widget->focusProxy() ? widget->focusProxy() : widget, key);
    };
    for (CWnd* focus : {notes.GetDlgItem(IDC_NOTE), static_cast<CWnd*>(sheet.GetTabControl())}) {
        SCOPED_TRACE(focus->GetDlgCtrlID());
        focus->SetFocus();
        // Both keys go to the same sheet, so it has to survive Enter for Escape to be tried. If it
        // closed, the focus would be gone and press would fail with its own message.
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
            press(key);
            EXPECT_TRUE(sheet.IsWindowVisible()) << "key " << key;
        }
        EXPECT_EQ(notes.cancelled, 0);
    }
    notes.GetDlgItem(IDC_CLEAR)->SetFocus();
    press(Qt::Key_Return);
    EXPECT_EQ(notes.cleared, 1);
    EXPECT_TRUE(sheet.IsWindowVisible());
    sheet.DestroyWindow();
}

TEST(SheetKeys, CtrlTabLeavesAPageThatRefusesToBeLeftShown)
{
    CRefusingPage general;
    CPropertyPage details(IDD_DETAILS_PAGE);
    CPropertySheet sheet("Order");
    sheet.AddPage(&general);
    sheet.AddPage(&details);
    ASSERT_TRUE(sheet.Create());
    // The pointer is kept so that the focus can be compared with this very control after the
    // refused turn, not just with its id.
    CWnd* duration = general.GetDlgItem(IDC_DURATION);
    duration->SetFocus();
    QTest::keyClick(duration->GetWidget(), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    EXPECT_EQ(CWnd::GetFocus(), duration);
    EXPECT_TRUE(general.IsWindowVisible());
    sheet.DestroyWindow();
}
