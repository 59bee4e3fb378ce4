// The number-entry letters the shared set-up takes from the library's
// strings in the user's language, typed into a numeric edit of a dialog.
#include "user_language.h"

#include <gtest/gtest.h>
#include <matrel/sharedgrid.h>
#include <mfc/dialog.h>
#include <mfc/resource.h>
#include <utilities/localeformats.h>
#include <utilities/numedit.h>
#include <vogtesting/gui.h>
#include <vogtesting/temp_roots.h>

namespace {

constexpr UINT IDD_ENTRY = 30200;
constexpr int IDC_NUMBER = 1001;

// Runs during static initialisation, so the template is registered before a test constructs a
// CEntryDlg. The returned true merely gives the constant a value.
const bool registered = [] {
    AfxRegisterDialogTemplate({IDD_ENTRY,
                               "Entry",
                               0,
                               {{IDC_NUMBER, "Edit", "", WS_TABSTOP | ES_AUTOHSCROLL},
                                {IDOK, "Button", "OK", WS_TABSTOP | BS_DEFPUSHBUTTON}}});
    return true;
}();

class CEntryDlg : public CDialog {
public:
    CEntryDlg() : CDialog(IDD_ENTRY) {}
    // Ties m_number to the edit control, so the typed keys go through CNumEdit. The member is
    // usable once the dialog is open, not before.
    void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, IDC_NUMBER, m_number); }
    CNumEdit m_number;
};

} // namespace

TEST(SharedGridEntry, TheMultiplyingLettersFollowTheUsersLanguage)
{
    vogtesting::TempRoots roots{"matrel-shared-entry"};
    struct Case {
        LANGID language;
        const char* keys;
        const char* shown;
    };
    // The letter multiplies the number before it: "3h" is 3 * 100 in English, and "3s" is the same
    // in Hungarian. A letter that means nothing in the language is dropped, so "2k" leaves "2"
    // there.
    const Case cases[] = {
        {LANG_ENGLISH_US, "3h", "300"},       {LANG_ENGLISH_US, "2t", "2000"},  {LANG_ENGLISH_US, "2k", "2000"},
        {LANG_ENGLISH_US, "1m", "1000000"},   {LANG_HUNGARIAN_HU, "3s", "300"}, {LANG_HUNGARIAN_HU, "2e", "2000"},
        {LANG_HUNGARIAN_HU, "1m", "1000000"}, {LANG_HUNGARIAN_HU, "2t", "2"},   {LANG_HUNGARIAN_HU, "2k", "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // The language has to be chosen first, because Init takes the letters from the strings of
        // the language then in force.
        matrel_test::UseLanguage(c.language);
        InitLocaleFormats();
        CSharedGrid::Init();
        CEntryDlg dlg;
        vogtesting::gui::ScriptedPrompts prompts;
        // The answer is set up before DoModal, which does not return until the dialog is closed.
        // The cast holds because the one dialog shown with IDD_ENTRY is dlg, and the returned IDOK
        // becomes the result of DoModal.
        prompts.AnswerDialog(IDD_ENTRY, [&](CDialog& d) {
            CNumEdit& edit = static_cast<CEntryDlg&>(d).m_number;
            vogtesting::gui::Type(edit, QString::fromLatin1(c.keys));
            CString text;
            edit.GetWindowText(text);
            EXPECT_STREQ(text, c.shown);
            return IDOK;
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        CSharedGrid::Exit();
    }
}
