// The library's dialogs speak the user's language: a Hungarian user gets the
// Hungarian caption and control texts of each template, an English user the
// English ones, and each Hungarian mnemonic is unique in its dialog; the
// alert dialog opens in Hungarian over a real grid.
#include "host_grids.h"
#include "user_language.h"

#include <cctype>
#include <gtest/gtest.h>
#include <matrel/alertdlg.h>
#include <matrel/choosers.h>
#include <matrel/colordlgs.h>
#include <matrel/filterdlg.h>
#include <matrel/filterlinkdlg.h>
#include <matrel/sorting.h>
#include <mfc/shell.h>
#include <optional>
#include <set>
#include <string>
#include <vogtesting/gui.h>
#include <win32/codepage.h>

namespace {

using vogtesting::gui::Control;

// One control of a template with its text in each language.
struct LanguageCase {
    UINT id;
    const char* englishCaption;
    const char16_t* hungarianCaption;
    int control;
    const char* englishText;
    const char16_t* hungarianText;
};

// In the column ids row the control text is OK in both languages, so there the caption alone tells
// the two templates apart.
const LanguageCase kCases[] = {
    {IDD_BASE_CHOOSER, "Base Chooser", u"Alapválasztó", IDC_CHOOSER_REMOVEALL, "<<  Re&move All",
     u"<<  Mind eltá&volítása"},
    {IDD_COLUMN_CHOOSER, "Column Chooser", u"Oszlopválasztó", IDC_CHOOSER_RESTOREDEFAULT, "Restore De&fault",
     u"&Alapértelmezés visszaállítása"},
    {IDD_COLUMN_CHOOSER_EX, "Column Chooser", u"Oszlopválasztó", IDC_CHOOSER_MIRROR, "Mirror two sides",
     u"Két oldal tükrözése"},
    {IDD_COLUMN_IDS, "Column ID's", u"Oszlopazonosítók", IDOK, "OK", u"OK"},
    {IDD_ALERT, "Alert", u"Riasztás", IDC_ALERT_HIDEVIEW, "&Hide View", u"Nézet elre&jtése"},
    {IDD_FILTER_COLORS, "Filter Column Colors", u"Oszlopszínek szűrése", IDC_FILTERCOLOR_ADDNEW, "Add &New",
     u"Ú&j hozzáadása"},
    {IDD_COLORS, "Colors", u"Színek", IDCANCEL, "Cancel", u"Mégse"},
    {IDD_FILTER_LINK, "Filter Link", u"Összekapcsolás", IDC_LINK_REMOVE, "<<  &Remove", u"<<  Levesz"},
    {IDD_FILTER, "Filter", u"Szűrés", IDC_FILTER_APPLY, "&Apply Filter", u"Szűrés alkalmazása"},
    {IDD_SORT, "Sort By...", u"Rendezés...", IDC_SORT_DESCENDING1, "Descending", u"Csökkenő"},
};

// Takes the first item with the given id. A missing control is recorded as a failure without
// ending the test, and the empty string returned then fails the caller's comparison too, since no
// expected text in kCases is empty.
std::string ItemText(const AFX_DLGTEMPLATE& tmpl, int control)
{
    for (const AFX_DLGITEM& item : tmpl.items)
        if (item.id == control)
            return item.caption;
    ADD_FAILURE() << "template " << tmpl.id << " has no control " << control;
    return {};
}

TEST(DialogLanguages, EachTemplateIsInTheUsersLanguage)
{
    for (const LanguageCase& c : kCases) {
        SCOPED_TRACE(c.id);
        // The same id finds a different template in each language, so the language must be set
        // before the lookup.
        matrel_test::UseLanguage(LANG_HUNGARIAN_HU);
        const AFX_DLGTEMPLATE* hungarian = AfxFindDialogTemplate(c.id);
        ASSERT_NE(hungarian, nullptr);
        EXPECT_EQ(hungarian->caption, win32::WideToMultiByte(c.hungarianCaption));
        EXPECT_EQ(ItemText(*hungarian, c.control), win32::WideToMultiByte(c.hungarianText));
        // Starts empty for each template, because a letter may serve again in another dialog.
        std::set<char> mnemonics;
        for (const AFX_DLGITEM& item : hungarian->items) {
            // The mnemonic is the character after the first ampersand; a caption that ends in one
            // has none and is skipped. "<<  Mind eltá&volítása" gives v.
            if (std::size_t amp = item.caption.find('&'); amp != std::string::npos && amp + 1 < item.caption.size()) {
                // Lower-casing makes &A and &a count as the same key; insert reports false in
                // second when the letter is already in the set.
                EXPECT_TRUE(mnemonics.insert(static_cast<char>(std::tolower(item.caption[amp + 1]))).second)
                    << "mnemonic of " << item.caption << " taken";
            }
        }

        matrel_test::UseLanguage(LANG_ENGLISH_US);
        const AFX_DLGTEMPLATE* english = AfxFindDialogTemplate(c.id);
        ASSERT_NE(english, nullptr);
        EXPECT_EQ(english->caption, c.englishCaption);
        EXPECT_EQ(ItemText(*english, c.control), c.englishText);
    }
}

class HungarianAlertDialog : public matrel_test::HostGrids {
protected:
    void SetUp() override
    {
        StartGrids();
        // A fatal failure inside StartGrids ends that function alone, so SetUp has to look for it
        // before it shows a grid.
        ASSERT_FALSE(HasFatalFailure());
        Show(grid_, "VogFirmRep", CRect(0, 0, 880, 280));
    }

    void TearDown() override
    {
        // TearDown runs after a failed test as well, so the language a test chose does not carry
        // over to the next one.
        matrel_test::UseLanguage(LANG_ENGLISH_US);
        HostGrids::TearDown();
    }

    matrel_test::HostGridWnd grid_;
    // Must stay declared before scope_, which is built from it and destroyed ahead of it.
    CScriptedServices script_;
    CScopedServices scope_{script_};
};

TEST_F(HungarianAlertDialog, OpensWithItsHungarianTexts)
{
    matrel_test::UseLanguage(LANG_HUNGARIAN_HU);
    bool ran = false;
    // An empty result passes over windows other than the alert dialog; an int ends the dialog and
    // is what DoModal returns.
    script_.onModal = [&](CWnd& wnd) -> std::optional<int> {
        auto* dlg = dynamic_cast<CAlertDlg*>(&wnd);
        if (!dlg)
            return std::nullopt;
        ran = true;
        CString caption, clear, sound;
        dlg->GetWindowText(caption);
        Control(*dlg, IDC_ALERT_CLEAR)->GetWindowText(clear);
        Control(*dlg, IDC_ALERT_SELECTSOUND)->GetWindowText(sound);
        // Longer than the template's own Riasztás in kCases: the dialog has set its own caption by
        // the time it is open.
        EXPECT_EQ(std::string(caption.GetString()), win32::WideToMultiByte(u"Riasztás létrehozása"));
        EXPECT_EQ(std::string(clear.GetString()), win32::WideToMultiByte(u"Tö&rlés"));
        EXPECT_EQ(std::string(sound.GetString()), win32::WideToMultiByte(u"Hang &kiválasztása"));
        vogtesting::gui::WriteScreenshot(*dlg, "matrel_alert_hungarian");
        return IDCANCEL;
    };
    CAlertDlg dlg(&grid_, frame_, nullptr);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // The text checks sit in the callback, so without this flag the test could pass with none of
    // them run.
    EXPECT_TRUE(ran);
}

} // namespace
