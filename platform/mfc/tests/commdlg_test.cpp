/*
 * Checks that the colour and font dialogs put their questions to a scripted services object and
 * hand back its answers. Each test installs CScriptedServices through CScopedServices before it
 * runs a dialog, queues the answers, then compares the dialog's result with what was queued and
 * with the recorded calls. Answers are used up in order, so they must be queued in the order the
 * dialogs run.
 */
#include <cstring>
#include <gtest/gtest.h>
#include <mfc/commdlg.h>

namespace {

TEST(CommonDialogs, TheColourDialogAnswersThroughTheServices)
{
    CScriptedServices services;
    CScopedServices scope(services);
    // The empty answer is a cancel, after which the dialog keeps the colour it was opened with.
    services.colorAnswers = {RGB(10, 20, 30), std::nullopt};
    CColorDialog first(RGB(255, 0, 0));
    EXPECT_EQ(first.DoModal(), IDOK);
    EXPECT_EQ(first.GetColor(), RGB(10, 20, 30));
    CColorDialog cancelled(RGB(255, 0, 0));
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_EQ(cancelled.GetColor(), RGB(255, 0, 0));
    ASSERT_EQ(services.calls.size(), 2u);
    EXPECT_EQ(services.calls[0].kind, "ChooseColor");
    EXPECT_EQ(services.calls[0].type, RGB(255, 0, 0));
    // Unscripted, the dialog is cancelled.
    CColorDialog unscripted;
    EXPECT_EQ(unscripted.DoModal(), IDCANCEL);
}

TEST(CommonDialogs, TheFontDialogOffersTheFontAndReturnsTheChoice)
{
    CScriptedServices services;
    CScopedServices scope(services);
    services.fontAnswers.push_back([](LOGFONTA& font, DWORD& color) {
        std::strcpy(font.lfFaceName, "DejaVu Serif");
        font.lfHeight = -16;
        font.lfWeight = FW_BOLD;
        font.lfItalic = 1;
        color = RGB(0, 0, 128);
        return TRUE;
    });
    services.fontAnswers.push_back([](LOGFONTA&, DWORD&) { return FALSE; });
    LOGFONTA offered{};
    std::strcpy(offered.lfFaceName, "DejaVu Sans");
    offered.lfHeight = -13;
    CFontDialog dialog(&offered);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetFaceName(), "DejaVu Serif");
    // GetSize is in tenths of a point: a height of 16 pixels at 96 dots an inch is 16 * 72 / 96 =
    // 12 points, hence 120.
    EXPECT_EQ(dialog.GetSize(), 120);
    EXPECT_TRUE(dialog.IsBold());
    EXPECT_TRUE(dialog.IsItalic());
    EXPECT_FALSE(dialog.IsUnderline());
    EXPECT_EQ(dialog.GetColor(), RGB(0, 0, 128));
    LOGFONTA chosen{};
    dialog.GetCurrentFont(&chosen);
    EXPECT_EQ(chosen.lfHeight, -16);
    EXPECT_STREQ(services.calls[0].text, "DejaVu Sans");

    CFontDialog cancelled(&offered);
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_EQ(cancelled.GetFaceName(), "DejaVu Sans");
}

} // namespace
