// The colour list box in a dialog: entries with their colours, read and
// written by index, the dialog hearing the list's selection changes.
#include <toolkit/color_listbox.h>

#include <mfc/dialog.h>
#include <mfc/resource.h>
#include <vogtesting/gui.h>

#include <QImage>
#include <QListWidget>
#include <QtTest/QTest>

#include <functional>
#include <optional>
#include <vector>
#include <gtest/gtest.h>

namespace {

constexpr UINT IDD_COLORS = 30410;
constexpr int IDC_COLORS = 1014;

// Runs during static initialisation, so the template is known before a test's DoModal looks up
// IDD_COLORS; the stored bool only gives the lambda a reason to run. LBS_NOTIFY matters: a list
// box without it sends its parent neither LBN_SELCHANGE nor LBN_DBLCLK, and both message map
// entries below would stay silent.
const bool registered = [] {
    AfxRegisterDialogTemplate({IDD_COLORS,
                               "Colors",
                               0,
                               {{IDC_COLORS, "ListBox", "", WS_TABSTOP | LBS_NOTIFY | WS_VSCROLL},
                                {IDOK, "Button", "OK", WS_TABSTOP | BS_DEFPUSHBUTTON},
                                {IDCANCEL, "Button", "Cancel", WS_TABSTOP}}});
    return true;
}();

struct Named {
    const char* text;
    COLORREF color;
};

// The order is part of the tests: entry 1 must start as RGB(0, 0, 128) and entry 2 as RGB(255, 0,
// 0). The last text holds bytes above 0x7F, so it also checks that such characters survive the way
// into the list and back.
const Named kShared[] = {
    {"Gridlines", RGB(192, 192, 192)},
    {"Row Header", RGB(0, 0, 128)},
    {"Outline", RGB(255, 0, 0)},
    {"H\xE1tt\xE9r", RGB(255, 255, 224)},
};

class CColorsDlg : public CDialog {
public:
    CColorsDlg() : CDialog(IDD_COLORS) {}
    SECColorListBox m_colors;
    int m_selChanges = 0;

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        if (!m_colors.Initialize(this, IDC_COLORS))
            return FALSE;
        for (const Named& n : kShared)
            m_colors.AddColorItem(n.text, n.color);
        return TRUE;
    }
    int m_doubleClicks = 0;
    void OnSelChange() { ++m_selChanges; }
    void OnDoubleClick() { ++m_doubleClicks; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CColorsDlg, CDialog)
ON_LBN_SELCHANGE(IDC_COLORS, OnSelChange)
ON_LBN_DBLCLK(IDC_COLORS, OnDoubleClick)
END_MESSAGE_MAP()

void WithDialog(const std::function<void(CColorsDlg&)>& test,
                const std::vector<std::optional<COLORREF>>& colourAnswers = {})
{
    CColorsDlg dlg;
    vogtesting::gui::ScriptedPrompts prompts;
    // The answers are queued before DoModal, which blocks until the dialog ends. They are used in
    // order, one for each colour dialog, and an empty optional stands for a cancelled one.
    for (const auto& answer : colourAnswers)
        prompts.Services().colorAnswers.push_back(answer);
    // The test body runs while the dialog is open. A failed ASSERT inside it only leaves that
    // lambda, so IDOK is still returned and the modal loop ends. The cast holds because the one
    // dialog run here under IDD_COLORS is dlg.
    prompts.AnswerDialog(IDD_COLORS, [&](CDialog& d) {
        test(static_cast<CColorsDlg&>(d));
        return IDOK;
    });
    ASSERT_EQ(IDOK, dlg.DoModal());
}

// Whether the swatch drawn beside entry index shows color: some pixel of
// the row's middle line, left of the text, is that colour. The view lays
// its entries out after a change, so the caller waits for it with a bound.
bool ShowsSwatch(SECColorListBox& colors, int index, COLORREF color)
{
    auto* list = qobject_cast<QListWidget*>(colors.GetWidget());
    QImage image = list->viewport()->grab().toImage();
    // visualItemRect answers in viewport coordinates, which is why the viewport is grabbed and not
    // the whole list: the cell can then index the image directly.
    QRect cell = list->visualItemRect(list->item(index));
    QColor wanted(GetRValue(color), GetGValue(color), GetBValue(color));
    // The 8 extra columns allow for the margin before the icon: an icon 16 wide would have 24
    // columns searched. The match is exact, so a tinted or blended swatch does not count.
    for (int x = cell.left(); x < cell.left() + list->iconSize().width() + 8; ++x)
        if (image.pixelColor(x, cell.center().y()) == wanted)
            return true;
    return false;
}

TEST(ColorListBox, EntriesKeepTheirTextsAndColoursAndShowThemAsSwatches)
{
    WithDialog([](CColorsDlg& d) {
        SECColorListBox& colors = d.m_colors;
        ASSERT_EQ(colors.GetCount(), 4);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            CString text;
            ASSERT_TRUE(colors.GetItemText(i, text));
            EXPECT_STREQ(text, kShared[i].text);
            EXPECT_EQ(colors.GetItemColor(i), kShared[i].color);
            EXPECT_TRUE(vogtesting::gui::ProcessUntil([&] { return ShowsSwatch(colors, i, kShared[i].color); }));
        }

        // Entry 1 is selected first so that the new colour and text are set on a selected row,
        // where Qt styles commonly tint the icon; the exact match in ShowsSwatch would miss a
        // tinted swatch.
        colors.SetCurSel(1);
        EXPECT_TRUE(colors.SetItemColor(1, RGB(0, 128, 0)));
        EXPECT_TRUE(colors.SetItemText(1, "Row Headers"));
        EXPECT_EQ(colors.GetItemColor(1), RGB(0, 128, 0));
        EXPECT_TRUE(vogtesting::gui::ProcessUntil([&] { return ShowsSwatch(colors, 1, RGB(0, 128, 0)); }))
            << "also while selected";
        // Needs no wait of its own: the check above has already seen the new swatch painted, so
        // the old colour must be gone by now.
        EXPECT_FALSE(ShowsSwatch(colors, 1, RGB(0, 0, 128)));
        CString text;
        colors.GetItemText(1, text);
        EXPECT_STREQ(text, "Row Headers");
        EXPECT_EQ(colors.GetCurSel(), 1) << "a renamed entry stays selected";

        // An index that is no entry changes nothing.
        EXPECT_FALSE(colors.SetItemColor(4, RGB(1, 2, 3)));
        EXPECT_FALSE(colors.SetItemText(-1, "x"));
        EXPECT_FALSE(colors.GetItemText(9, text));
        // The answer for a missing entry equals RGB(0, 0, 0), so the value alone cannot tell it
        // from a black entry.
        EXPECT_EQ(colors.GetItemColor(9), 0u);
        EXPECT_EQ(colors.GetCount(), 4);

        // The colour goes with its entry when the dialog rearranges the list.
        colors.DeleteString(0);
        // With entry 0 deleted, the former entry 1 moves up to index 0 and must bring its changed
        // green along, not take over the grey of the deleted one.
        EXPECT_EQ(colors.GetItemColor(0), RGB(0, 128, 0));
        colors.ResetContent();
        EXPECT_EQ(colors.AddColorItem("#ENTIRE COLUMN#", RGB(255, 255, 255)), 0);
        EXPECT_EQ(colors.GetItemColor(0), RGB(255, 255, 255));
    });
}

TEST(ColorListBox, TheDialogHearsTheListsSelectionChanges)
{
    WithDialog([](CColorsDlg& d) {
        auto* list = qobject_cast<QListWidget*>(d.m_colors.GetWidget());
        // An item view takes its mouse events on the viewport, and the cell's centre is given in
        // the same coordinates.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(list->item(2)).center());
        ASSERT_TRUE(vogtesting::gui::ProcessUntil([&] { return d.m_selChanges > 0; }));
        EXPECT_EQ(d.m_colors.GetCurSel(), 2);
        vogtesting::gui::WriteScreenshot(d, "toolkit_color_listbox");
    });
}

// A double click offers the entry's colour in the colour dialog and keeps
// the user's choice; a cancelled dialog keeps the colour; the dialog hears
// each double click as before.
TEST(ColorListBox, ADoubleClickChangesTheEntrysColourThroughTheColourDialog)
{
    WithDialog(
        [](CColorsDlg& d) {
            auto* list = qobject_cast<QListWidget*>(d.m_colors.GetWidget());
            auto doubleClick = [&](int index) {
                const QPoint at = list->visualItemRect(list->item(index)).center();
                QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
                QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            };
            // The count is taken before the clicks, so the wait ends on this double click's own
            // notification and not on an earlier one.
            const int before = d.m_doubleClicks;
            doubleClick(1);
            ASSERT_TRUE(vogtesting::gui::ProcessUntil([&] { return d.m_doubleClicks > before; }));
            EXPECT_EQ(d.m_colors.GetItemColor(1), RGB(1, 2, 3));
            ASSERT_TRUE(vogtesting::gui::ProcessUntil([&] { return ShowsSwatch(d.m_colors, 1, RGB(1, 2, 3)); }));
            const int second = d.m_doubleClicks;
            doubleClick(2);
            ASSERT_TRUE(vogtesting::gui::ProcessUntil([&] { return d.m_doubleClicks > second; }));
            // The second queued answer is std::nullopt, so entry 2 keeps the red it got from
            // kShared.
            EXPECT_EQ(d.m_colors.GetItemColor(2), RGB(255, 0, 0)) << "cancelled";
            EXPECT_FALSE(d.m_colors.EditItemColor(99));
        },
        {RGB(1, 2, 3), std::nullopt});
}

} // namespace
