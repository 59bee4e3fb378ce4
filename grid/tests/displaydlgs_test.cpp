// The display-properties dialog over copies of the shared properties and
// styles, and the title dialog, driven by control ids: the colour list
// holds the properties' colours, the preview shows negative numbers and a
// changed row in the shared colours and follows the list once a second,
// touching the colours makes OK tell the user to reopen windows, a colour
// picked just before OK is kept; the title takes 200 characters and no
// more; both dialogs in the user's language.
#include "user_language.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QListWidget>
#include <QString>
#include <QtTest/QTest>
#include <gridkit/model/gxdefs.h>
#include <gridkit/model/properties.h>
#include <gridkit/model/stylesmap.h>
#include <gtest/gtest.h>
#include <matrel/displaydlgs.h>
#include <matrel/resource.h>
#include <matrel/sharedgrid.h>
#include <mfc/shell.h>
#include <optional>
#include <string>
#include <utilities/localeformats.h>
#include <vogtesting/gui.h>
#include <vogtesting/temp_roots.h>
#include <win32/codepage.h>

namespace {

using vogtesting::gui::Control;

// The tests wait for these to turn up in place of the shared colours, so they tell something as
// long as they differ from the colours they replace.
constexpr COLORREF kOrange = RGB(255, 160, 0);
constexpr COLORREF kNavy = RGB(0, 0, 128);

class DisplayProperties : public testing::Test {
protected:
    void SetUp() override
    {
        matrel_test::UseLanguage(LANG_ENGLISH_US);
        InitLocaleFormats();
        // Init has to come before the copies, which are read through the static pointers of
        // CSharedGrid.
        CSharedGrid::Init();
        // The framework hands the dialog copies, and takes them over on OK.
        properties_ = *CSharedGrid::m_pGXSharedProperties;
        styles_.emplace(*CSharedGrid::m_pGXSharedStylesMap);
    }
    void TearDown() override { CSharedGrid::Exit(); }

    // Goes from resource string to colour name to property index, and reads the fixture's copy, so
    // after a dialog has changed a colour it gives the new one.
    COLORREF Named(UINT id)
    {
        CString name;
        name.LoadString(id);
        return properties_.GetColor(properties_.GetColorPropertyIndex(name));
    }
    // The same name lookup as in Named, stopping at the index; callers treat a negative result as
    // not found.
    int Index(UINT id)
    {
        CString name;
        name.LoadString(id);
        return properties_.GetColorPropertyIndex(name);
    }

    // Queues act as the answer for the dialog, then runs the dialog modally. What act returns ends
    // the dialog and becomes the result. Checks on the window belong in act, as the window is gone
    // when DoModal returns.
    INT_PTR Run(const std::function<int(CPropDialog&)>& act)
    {
        bool ran = false;
        prompts_.AnswerDialog(GX_IDD_DISPLAYPROPERTIES, [&](CDialog& d) {
            ran = true;
            return act(static_cast<CPropDialog&>(d));
        });
        // The dialog works on pointers to the fixture's copies, so a test can read its effects
        // from properties_ during act and after Run.
        CPropDialog dlg(&properties_, &*styles_, &saveDefault_, 0, GX_IDD_DISPLAYPROPERTIES, nullptr);
        INT_PTR result = dlg.DoModal();
        // A dialog that never asked for its answer would otherwise leave the checks in act
        // silently unrun.
        EXPECT_TRUE(ran);
        return result;
    }

    // Matches the text in the language set at the time of the call, so that must still be the
    // language the dialog ran in. Each matching call adds one, as true counts as 1.
    int ReopenNotices() const
    {
        int notices = 0;
        CString text;
        text.LoadString(IDS_COLORS_REOPEN);
        for (const auto& call : prompts_.Calls())
            notices += call.kind == "MessageBox" && call.text == text && (call.type & MB_ICONINFORMATION);
        return notices;
    }

    vogtesting::TempRoots roots_{"matrel-display-properties"};
    CGXProperties properties_;
    std::optional<CGXStylesMap> styles_;
    int saveDefault_ = 1;
    vogtesting::gui::ScriptedPrompts prompts_;
};

// The reference is good inside the action given to Run, while the dialog and its controls exist;
// do not keep it beyond that.
SECColorListBox& Colors(CDialog& dlg) { return *dynamic_cast<SECColorListBox*>(Control(dlg, GX_IDC_COLORLIST)); }

CGXGridWnd& Preview(CDialog& dlg) { return *dynamic_cast<CGXGridWnd*>(Control(dlg, GX_IDC_PREVIEWGRID)); }

// A click on the entry, as the user moves the selection.
void ClickEntry(CDialog& dlg, int index)
{
    // A QListWidget gets its mouse events through its viewport, and visualItemRect is in the
    // viewport's coordinates, so the click is aimed there.
    auto* list = qobject_cast<QListWidget*>(Colors(dlg).GetWidget());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(list->item(index)).center());
}

TEST_F(DisplayProperties, TheColourListAndThePreviewShowTheSharedColours)
{
    Run([&](CPropDialog& d) {
        CString caption;
        d.GetWindowText(caption);
        EXPECT_EQ(caption, "Display Properties") << "the kit's English template";
        SECColorListBox& colors = Colors(d);
        EXPECT_EQ(colors.GetCount(), properties_.GetColorCount());
        // Entry i of the list is colour property i; the other tests rely on this when they use the
        // result of Index as a list row.
        for (int i = 0; i < colors.GetCount(); ++i) {
            CString text;
            colors.GetItemText(i, text);
            EXPECT_EQ(text, properties_.GetColorName(i));
            EXPECT_EQ(colors.GetItemColor(i), properties_.GetColor(i));
        }
        EXPECT_FALSE(Control(d, GX_IDC_COLORSAMPLE)->GetStyle() & WS_VISIBLE) << "the list stands in its place";

        CGXGridWnd& preview = Preview(d);
        EXPECT_EQ(preview.GetRowCount(), 10u);
        EXPECT_EQ(preview.GetColCount(), 10u);
        EXPECT_EQ(preview.GetFrozenCols(), 1u);
        EXPECT_EQ(preview.GetValueRowCol(1, 1), "Test,");
        EXPECT_EQ(preview.GetValueRowCol(1, 2), "text");
        EXPECT_TRUE(preview.LookupStyleRowCol(1, 2).GetFont().m_bold);
        EXPECT_EQ(preview.GetValueRowCol(2, 2), "-12.35");
        EXPECT_EQ(preview.GetValueRowCol(3, 2), "10.65");
        ROWCOL row = 0, col = 0;
        EXPECT_TRUE(preview.GetCurrentCell(row, col));
        EXPECT_EQ(row, 1u);
        EXPECT_EQ(col, 1u);
        // The preview draws from the very object the fixture holds, not from a copy of it.
        EXPECT_EQ(preview.GetParam()->GetProperties(), &properties_);
        EXPECT_EQ(preview.StandardStyle().GetUserAttribute(GX_IDS_UA_NEGATIVECOLOR),
                  CString(std::to_string(Named(IDS_COLOR_NEGATIVE)).c_str()));
        EXPECT_EQ(preview.LookupStyleRowCol(3, 2).GetTextColor(), Named(IDS_COLOR_UPDATETEXT));
        EXPECT_EQ(preview.LookupStyleRowCol(3, 2).GetInterior(), Named(IDS_COLOR_UPDATEBACK));

        CWnd* users = Control(d, GX_IDC_USERPROPERTIES);
        EXPECT_FALSE(users->GetStyle() & WS_VISIBLE) << "no user properties";
        EXPECT_FALSE(users->IsWindowEnabled());
        return IDOK;
    });
    EXPECT_EQ(ReopenNotices(), 0) << "the colours were not touched";
}

TEST_F(DisplayProperties, ThePreviewFollowsTheListAndOKAsksToReopenWindows)
{
    const int back = Index(IDS_COLOR_UPDATEBACK);
    const int negative = Index(IDS_COLOR_NEGATIVE);
    // Asserted ahead of Run because the action returns an int, and gtest's fatal assertions need a
    // function returning void.
    ASSERT_GE(back, 0);
    ASSERT_GE(negative, 0);
    INT_PTR result = Run([&](CPropDialog& d) {
        Colors(d).SetItemColor(back, kOrange);
        Colors(d).SetItemColor(negative, kNavy);
        // Nothing follows until the selection has moved.
        ClickEntry(d, back);
        CGXGridWnd& preview = Preview(d);
        // The preview is brought up to date by a timer once a second; five seconds leave room for
        // a slow machine.
        EXPECT_TRUE(vogtesting::gui::ProcessUntil(
            [&] { return preview.LookupStyleRowCol(3, 2).GetInterior() == kOrange; }, std::chrono::seconds(5)))
            << "the preview follows within the timer's second";
        EXPECT_EQ(properties_.GetColor(back), kOrange);
        // The entry of the negative colour was not clicked, yet its change has come across: one
        // moved selection carries over both changed colours. The attribute holds the colour as a
        // decimal number, for kNavy 128 * 65536 = 8388608.
        EXPECT_EQ(preview.StandardStyle().GetUserAttribute(GX_IDS_UA_NEGATIVECOLOR),
                  CString(std::to_string(kNavy).c_str()));
        vogtesting::gui::WriteScreenshot(d, "matrel_display_properties");
        return IDOK;
    });
    EXPECT_EQ(result, IDOK);
    // Two colours have changed, but the user is told once.
    EXPECT_EQ(ReopenNotices(), 1);
    EXPECT_EQ(properties_.GetColor(negative), kNavy);
}

// How many pixels of a preview cell the grid paints near a colour.
int PixelsOf(CGXGridWnd& preview, ROWCOL row, ROWCOL col, COLORREF color)
{
    // Grabbing the viewport paints the grid as it stands now. The count is confined to the cell's
    // rectangle, so the same colour elsewhere in the preview does not matter.
    QImage picture = qobject_cast<QAbstractScrollArea*>(preview.GetWidget())->viewport()->grab().toImage();
    return vogtesting::gui::PixelsNear(picture, preview.CalcRectFromRowCol(row, col), color);
}

TEST_F(DisplayProperties, ThePreviewDrawsTheNegativeNumberInTheNegativeColour)
{
    const int negative = Index(IDS_COLOR_NEGATIVE);
    ASSERT_GE(negative, 0);
    // Read before the dialog runs, because Named would give the new colour once the list's change
    // has reached properties_.
    const COLORREF red = Named(IDS_COLOR_NEGATIVE);
    Run([&](CPropDialog& d) {
        CGXGridWnd& preview = Preview(d);
        EXPECT_GT(PixelsOf(preview, 2, 2, red), 0) << "-12.35";
        EXPECT_EQ(PixelsOf(preview, 3, 2, red), 0) << "10.65";
        EXPECT_EQ(PixelsOf(preview, 1, 2, red), 0) << "a text";
        Colors(d).SetItemColor(negative, kNavy);
        ClickEntry(d, negative);
        EXPECT_TRUE(
            vogtesting::gui::ProcessUntil([&] { return PixelsOf(preview, 2, 2, kNavy) > 0; }, std::chrono::seconds(5)))
            << "the negative number follows the list";
        EXPECT_EQ(PixelsOf(preview, 2, 2, red), 0);
        vogtesting::gui::WriteScreenshot(d, "matrel_display_properties_negative");
        return IDCANCEL;
    });
}

TEST_F(DisplayProperties, MovingTheSelectionAloneMakesOKShowTheNotice)
{
    // Copied before Run, since the dialog works on properties_ itself and a later reading would
    // compare it with itself.
    const std::vector<COLORREF> before = [&] {
        std::vector<COLORREF> colors;
        for (int i = 0; i < properties_.GetColorCount(); ++i)
            colors.push_back(properties_.GetColor(i));
        return colors;
    }();
    Run([&](CPropDialog& d) {
        ClickEntry(d, 2);
        return IDOK;
    });
    // The notice depends on the selection having moved, not on a comparison of colours: it comes
    // although the colours are unchanged.
    EXPECT_EQ(ReopenNotices(), 1);
    for (int i = 0; i < properties_.GetColorCount(); ++i)
        EXPECT_EQ(properties_.GetColor(i), before[static_cast<size_t>(i)]) << i;
}

TEST_F(DisplayProperties, AColourPickedJustBeforeOKIsKeptAndAskedForOnce)
{
    const int back = Index(IDS_COLOR_UPDATEBACK);
    prompts_.Services().colorAnswers.push_back(kOrange);
    Run([&](CPropDialog& d) {
        ClickEntry(d, back);
        auto* list = qobject_cast<QListWidget*>(Colors(d).GetWidget());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                           list->visualItemRect(list->item(back)).center());
        // Waits for the list entry alone and then returns, without waiting for the preview, so OK
        // itself has to take over a colour the timer may not have reached yet.
        EXPECT_TRUE(vogtesting::gui::ProcessUntil([&] { return Colors(d).GetItemColor(back) == kOrange; }));
        return IDOK;
    });
    int asked = 0;
    for (const auto& call : prompts_.Calls())
        asked += call.kind == "ChooseColor";
    EXPECT_EQ(asked, 1) << "the colour list asks; the kit's list does not ask again";
    EXPECT_EQ(properties_.GetColor(back), kOrange);
}

TEST_F(DisplayProperties, CancelLeavesTheCallersCopiesAsTheyWere)
{
    const int back = Index(IDS_COLOR_UPDATEBACK);
    // Nothing has run yet, so the copy still equals the shared properties and this value can stand
    // for the shared colour below.
    const COLORREF before = properties_.GetColor(back);
    Run([&](CPropDialog& d) {
        Colors(d).SetItemColor(back, kOrange);
        ClickEntry(d, back);
        return IDCANCEL;
    });
    EXPECT_EQ(ReopenNotices(), 0);
    // The caller works on copies and takes them over on OK only; the shared
    // ones are untouched.
    EXPECT_EQ(CSharedGrid::GetColor(IDS_COLOR_UPDATEBACK), before);
}

TEST_F(DisplayProperties, TheLibrarysHungarianVersionForAHungarianUser)
{
    matrel_test::UseLanguage(LANG_HUNGARIAN_HU);
    Run([&](CPropDialog& d) {
        CString caption, cancel;
        d.GetWindowText(caption);
        Control(d, IDCANCEL)->GetWindowText(cancel);
        EXPECT_EQ(std::string(caption.GetString()), win32::WideToMultiByte(u"Megjelenítési beállítások"));
        EXPECT_EQ(std::string(cancel.GetString()), win32::WideToMultiByte(u"Mégse"));
        // The list has to be filled under the Hungarian template too, so its control must have the
        // same id there.
        EXPECT_EQ(Colors(d).GetCount(), properties_.GetColorCount());
        return IDCANCEL;
    });
}

// No SetUp fixes the language here, so each test sets it before its dialog is made.
class SetTitle : public testing::Test {
protected:
    vogtesting::TempRoots roots_{"matrel-set-title"};
    vogtesting::gui::ScriptedPrompts prompts_;
};

TEST_F(SetTitle, TheTitleTakesTwoHundredCharactersAndNoMore)
{
    matrel_test::UseLanguage(LANG_ENGLISH_US);
    struct Case {
        int typed;
        int kept;
    };
    // At the limit, one above it and far below it: 201 typed characters leave 200, while 12 stay
    // 12.
    for (const Case& c : {Case{200, 200}, Case{201, 200}, Case{12, 12}}) {
        SCOPED_TRACE(c.typed);
        prompts_.AnswerDialog(IDD_SET_TITLE, [&](CDialog& d) {
            CString caption, before;
            d.GetWindowText(caption);
            EXPECT_EQ(caption, "Set Title");
            d.GetDlgItemText(IDC_SETTITLE_TITLE, before);
            EXPECT_EQ(before, "Firms");
            EXPECT_EQ(d.IsDlgButtonChecked(IDC_SETTITLE_DISPLAYROWS), BST_CHECKED);
            d.SetDlgItemText(IDC_SETTITLE_TITLE, "");
            // Typed as key presses because an edit control's text limit holds for what the user
            // enters, not for text set by the program.
            vogtesting::gui::Type(*Control(d, IDC_SETTITLE_TITLE), QString(c.typed, QChar('t')));
            CString typed;
            d.GetDlgItemText(IDC_SETTITLE_TITLE, typed);
            EXPECT_EQ(typed.GetLength(), c.kept) << "the edit takes no more";
            // The box starts checked, so one click clears it, which m_bDisplayRows shows after OK.
            vogtesting::gui::Click(*Control(d, IDC_SETTITLE_DISPLAYROWS));
            return IDOK;
        });
        CSetTitleDlg dlg(nullptr, "Firms", TRUE);
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_strTitle, CString(std::string(static_cast<size_t>(c.kept), 't').c_str()));
        EXPECT_FALSE(dlg.m_bDisplayRows);
    }
    // Cancel keeps what the members held.
    prompts_.AnswerDialog(IDD_SET_TITLE, [&](CDialog& d) {
        // The edit's text differs from m_strTitle when Cancel comes, so the unchanged member below
        // shows that Cancel copies nothing back.
        d.SetDlgItemText(IDC_SETTITLE_TITLE, "Other");
        return IDCANCEL;
    });
    CSetTitleDlg dlg(nullptr, "Firms", FALSE);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_strTitle, "Firms");
}

TEST_F(SetTitle, TheHungarianTemplateForAHungarianUser)
{
    matrel_test::UseLanguage(LANG_HUNGARIAN_HU);
    prompts_.AnswerDialog(IDD_SET_TITLE, [&](CDialog& d) {
        CString caption, rows, cancel;
        d.GetWindowText(caption);
        Control(d, IDC_SETTITLE_DISPLAYROWS)->GetWindowText(rows);
        Control(d, IDCANCEL)->GetWindowText(cancel);
        EXPECT_EQ(std::string(caption.GetString()), win32::WideToMultiByte(u"Cím"));
        EXPECT_EQ(std::string(rows.GetString()), win32::WideToMultiByte(u"Sorok számának kijelzése"));
        EXPECT_EQ(std::string(cancel.GetString()), win32::WideToMultiByte(u"Mégse"));
        return IDCANCEL;
    });
    CSetTitleDlg dlg(nullptr, "Firms", FALSE);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

} // namespace
