// The display-properties dialog on its template, driven by control ids:
// the check boxes show and change the properties and the preview grid at
// once, a colour is chosen anew from the list, user properties are edited
// in their grid, and the save-to-profile choice comes back to the caller.
#include <vogtesting/gui.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QImage>
#include <gridkit/model/properties.h>
#include <gridkit/view/propdlg.h>
#include <gtest/gtest.h>
#include <mfc/controls.h>

namespace propdlg_test {

// The first test stores its user property under this id and reads it back by the same id after the
// dialog has closed.
constexpr WORD kUserProperty = 60001;

// Each test gets its own properties and styles, filled with defaults before any dialog is built on
// them. The dialogs are given pointers to these members, so a test reads the outcome straight from
// them. The prompts play the user: a handler registered for a template id runs inside DoModal, and
// its return value is the command that ends the dialog.
struct DisplayProperties : testing::Test {
    CGXProperties properties;
    CGXStylesMap styles;
    vogtesting::gui::ScriptedPrompts prompts;

    void SetUp() override
    {
        properties.AddDefaultProperties();
        styles.CreateStandardStyles();
    }

    // The preview's pixel on the boundary right of cell (row, col).
    static QColor BoundaryRight(CGXGridWnd& grid, ROWCOL row, ROWCOL col)
    {
        // Pending layout and paint events go through first, or the picture would show the grid as
        // it was before the last change.
        QApplication::processEvents();
        QWidget* viewport = qobject_cast<QAbstractScrollArea*>(grid.GetWidget())->viewport();
        QImage picture = viewport->grab().toImage();
        CRect cell = grid.CalcRectFromRowCol(row, col);
        // The right edge of a CRect lies outside it, so right - 1 is the cell's last pixel column,
        // where the vertical line is expected. Three pixels down keeps the sample clear of the
        // horizontal line above.
        return picture.pixelColor(cell.right - 1, cell.top + 3);
    }
};

TEST_F(DisplayProperties, TheControlsEditThePropertiesAndThePreviewShowsThem)
{
    // The property has to exist before the dialog opens; with none, the user grid is hidden and
    // disabled, as the next test shows.
    properties.AddUserProperty(kUserProperty, "Decimals", CGXStyle().SetValue("2"));
    properties.m_bMarkCurrentRow = TRUE;
    // An int and not a BOOL: 1 must show as a ticked box, and the cleared box must come back as 0.
    int saveDefault = 1;
    // Queued ahead, because the double click that asks for a colour happens while DoModal is still
    // running.
    prompts.Services().colorAnswers.push_back(RGB(0, 0, 255));
    BOOL ran = FALSE;
    prompts.AnswerDialog(GX_IDD_DISPLAYPROPERTIES, [&](CDialog& dialog) -> int {
        ran = TRUE;
        auto& dlg = static_cast<CGXDisplayPropertiesDialog&>(dialog);
        EXPECT_EQ(dlg.IsDlgButtonChecked(GX_IDC_3DBUTTONS), BST_CHECKED);
        EXPECT_EQ(dlg.IsDlgButtonChecked(GX_IDC_VERTLINES), BST_CHECKED);
        EXPECT_EQ(dlg.IsDlgButtonChecked(GX_IDC_MARKROW), BST_CHECKED);
        EXPECT_EQ(dlg.IsDlgButtonChecked(GX_IDC_MARKCOL), BST_UNCHECKED);
        EXPECT_EQ(dlg.IsDlgButtonChecked(GX_IDC_SAVEDEFAULT), BST_CHECKED);

        // The control's handle must lead back to the dialog's own grid member, not just to some
        // window with the right id.
        auto* preview = dynamic_cast<CGXGridWnd*>(CWnd::FromHandle(dlg.GetDlgItem(GX_IDC_PREVIEWGRID)->m_hWnd));
        EXPECT_EQ(preview, &dlg.m_wndGrid);
        // An EXPECT does not stop the handler and an ASSERT cannot be used in a lambda that
        // returns a value, so this return keeps a null preview from being used below.
        if (preview != &dlg.m_wndGrid)
            return IDCANCEL;
        EXPECT_EQ(preview->GetRowCount(), 10u);
        EXPECT_EQ(preview->GetFrozenCols(), 1u);
        EXPECT_EQ(preview->GetValueRowCol(2, 2), "-12.35");
        EXPECT_EQ(preview->GetParam()->GetProperties(), &properties) << "the preview shows the dialog's settings";
        EXPECT_EQ(preview->GetParam()->GetStylesMap(), &styles);
        // Only "not nearly white" is asked of the line, which leaves its exact shade open; once
        // the box is cleared the same pixel must be pure white.
        QColor line = BoundaryRight(*preview, 2, 2);
        EXPECT_LT(line.red(), 250) << "the vertical line shows";

        vogtesting::gui::Click(*dlg.GetDlgItem(GX_IDC_VERTLINES));
        EXPECT_FALSE(properties.m_bDisplayVertLines) << "a check box changes the setting at once";
        EXPECT_EQ(BoundaryRight(*preview, 2, 2), QColor(255, 255, 255)) << "and the preview follows";
        vogtesting::gui::WriteScreenshot(dlg, "gridkit_display_properties");

        // The grid lines' colour chosen anew by a double click in the list.
        auto* list = static_cast<CListBox*>(dlg.GetDlgItem(GX_IDC_COLORLIST));
        EXPECT_EQ(list->GetCount(), properties.GetColorCount());
        // SetCurSel sends no LBN_SELCHANGE to the parent, so the handler is called by hand on the
        // next line.
        list->SetCurSel(0);
        dlg.OnSelchangeColor();
        EXPECT_EQ(dlg.m_wndColorSample.LookupStyleRowCol(1, 1).GetInterior(), RGB(192, 192, 192));
        // The message a list box sends its parent on a double click: control id in the low word,
        // notification in the high word, the list's handle in lParam.
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(GX_IDC_COLORLIST, LBN_DBLCLK), reinterpret_cast<LPARAM>(list->m_hWnd));
        EXPECT_EQ(properties.GetColor(0), RGB(0, 0, 255));
        EXPECT_EQ(dlg.m_wndColorSample.LookupStyleRowCol(1, 1).GetInterior(), RGB(0, 0, 255));

        // The user property is edited in its grid.
        CGXUserPropertyGrid& users = dlg.m_wndUserProperties;
        EXPECT_TRUE(users.GetStyle() & WS_VISIBLE);
        EXPECT_TRUE(users.IsWindowEnabled());
        EXPECT_EQ(users.GetValueRowCol(1, 1), "Decimals");
        // Column 1 holds the property's name and column 2 its value. The new "4" is looked for in
        // the properties only after OK.
        users.SetValueRange(CGXRange(1, 2), "4");
        vogtesting::gui::Click(*dlg.GetDlgItem(GX_IDC_SAVEDEFAULT));
        return IDOK;
    });
    CGXDisplayPropertiesDialog dialog(&properties, &styles, &saveDefault);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // The expectations in the handler prove nothing if it never ran, so this is checked before the
    // results are.
    ASSERT_TRUE(ran);
    EXPECT_FALSE(properties.m_bDisplayVertLines);
    EXPECT_TRUE(properties.m_bMarkCurrentRow);
    EXPECT_EQ(properties.GetUserProperty(kUserProperty)->GetValue(), "4");
    EXPECT_EQ(saveDefault, 0) << "the user cleared saving to the profile";
}

TEST_F(DisplayProperties, WithoutUserPropertiesTheirGridIsHiddenAndDisabled)
{
    BOOL ran = FALSE;
    prompts.AnswerDialog(GX_IDD_DISPLAYPROPERTIES, [&](CDialog& dialog) {
        ran = TRUE;
        CWnd* users = dialog.GetDlgItem(GX_IDC_USERPROPERTIES);
        // The style bit is read because IsWindowVisible would also depend on whether the parent is
        // shown.
        EXPECT_FALSE(users->GetStyle() & WS_VISIBLE);
        EXPECT_FALSE(users->IsWindowEnabled());
        return IDCANCEL;
    });
    // A null save flag must be accepted too, from a caller that offers no such choice.
    CGXDisplayPropertiesDialog dialog(&properties, &styles, nullptr);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(ran);
}

} // namespace propdlg_test

#include <gridkit/view/pagesetup.h>

namespace propdlg_test {

TEST_F(DisplayProperties, PageSetUpTakesMarginsInItsUnitAndRefusesWhatIsNoMargin)
{
    struct Case {
        const char* name;
        BOOL inches;
        const char* top;
        BOOL taken;
        // The margin expected afterwards, in hundredths of an inch: 1.5 inches gives 150 and 2.54
        // cm gives 100. Refused rows expect the 100 set before the dialog opens.
        int hundredths;
    } cases[] = {
        {"inches", TRUE, "1.5", TRUE, 150},     {"centimetres", FALSE, "2.54", TRUE, 100},
        {"no number", TRUE, "abc", FALSE, 100}, {"a number and more", TRUE, "1in", FALSE, 100},
        {"negative", TRUE, "-1", FALSE, 100},   {"wider than a page leaves room", TRUE, "11", FALSE, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set afresh for each case, since a taken one changes them.
        properties.m_nTopMargin = 100;
        properties.m_bPrintLines = TRUE;
        BOOL saveDefault = TRUE;
        prompts.AnswerDialog(GX_IDD_PAGESETUP, [&](CDialog& d) {
            CString left;
            d.GetDlgItemText(GX_IDC_MARGIN_LEFT, left);
            EXPECT_EQ(left, c.inches ? "1.00" : "2.54") << "the margins shown in the unit";
            EXPECT_EQ(d.IsDlgButtonChecked(GX_IDC_PRINT_LINES), BST_CHECKED);
            d.SetDlgItemText(GX_IDC_MARGIN_TOP, c.top);
            d.CheckDlgButton(GX_IDC_PRINT_LINES, BST_UNCHECKED);
            d.CheckDlgButton(GX_IDC_PAGE_SAVEDEFAULT, BST_UNCHECKED);
            if (c.taken)
                return IDOK;
            // OK is sent from inside the handler so that the dialog can refuse it and still be
            // examined; only then is it cancelled.
            d.SendMessage(WM_COMMAND, IDOK);
            EXPECT_FALSE(d.IsEnded()) << "a refused margin keeps the dialog";
            return IDCANCEL;
        });
        // Only a refusal brings up a message box, so an answer is queued only then and none is
        // left over for the next case.
        if (!c.taken)
            prompts.AnswerMessageBox(IDOK);
        size_t boxes = prompts.Calls().size();
        CGXPageSetupDialog dialog(&properties, &styles, &saveDefault, c.inches);
        INT_PTR answer = dialog.DoModal();
        EXPECT_EQ(answer, c.taken ? IDOK : IDCANCEL);
        EXPECT_EQ(properties.m_nTopMargin, c.hundredths);
        // Every case clears the box, so the setting stays TRUE exactly when the dialog was
        // refused.
        EXPECT_EQ(properties.m_bPrintLines, !c.taken) << "nothing taken from a refused dialog";
        EXPECT_EQ(saveDefault, !c.taken);
        EXPECT_EQ(prompts.Calls().size() > boxes, !c.taken) << "a refusal is told";
    }
}

TEST_F(DisplayProperties, TheHeaderAndFooterDialogEditsTheSixTexts)
{
    // The texts lie in a table: row 1 the header, row 2 the footer, columns 1 to 3 left, centre
    // and right. This one is stored first so that there is something to show and then to clear.
    properties.GetHeaderFooterData()->StoreStyle(1, 1, CGXStyle().SetValue("$F"), gxOverride);
    BOOL saveDefault = FALSE;
    prompts.AnswerDialog(GX_IDD_HEADERFOOTER, [&](CDialog& d) {
        CString text;
        d.GetDlgItemText(GX_IDC_HEADER_LEFT, text);
        EXPECT_EQ(text, "$F");
        d.SetDlgItemText(GX_IDC_HEADER_LEFT, "");
        d.SetDlgItemText(GX_IDC_HEADER_RIGHT, "Page $P of $N");
        d.SetDlgItemText(GX_IDC_FOOTER_CENTER, "$D");
        d.CheckDlgButton(GX_IDC_HEADERFOOTER_SAVEDEFAULT, BST_CHECKED);
        return IDOK;
    });
    CGXHeaderFooterDialog dialog(&properties, &saveDefault);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    CGXData* texts = properties.GetHeaderFooterData();
    // An emptied field must overwrite the old "$F", not be passed over as unchanged.
    EXPECT_EQ(texts->GetStyle(1, 1)->GetValue(), "");
    EXPECT_EQ(texts->GetStyle(1, 3)->GetValue(), "Page $P of $N");
    EXPECT_EQ(texts->GetStyle(2, 2)->GetValue(), "$D");
    EXPECT_TRUE(saveDefault);
}

} // namespace propdlg_test
