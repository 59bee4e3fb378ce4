// The Settings page in a modal sheet, as the Customize command shows it: the
// options and the confirmation level shown and taken back, Apply writing
// the profile, the grids' flash time and the level, a flash delay that is no
// number refused; pictures of the page in English and Hungarian.
#include "mxe_fixture.h"

#include <mxe/confirm.h>
#include <mxe/optionspage.h>

#include <matrel/flashrow.h>
#include <mfc/propsheet.h>
#include <win32/codepage.h>
#include <win32/registry.h>

#include <functional>
#include <optional>
#include <string>

namespace mxe::test {
namespace {

// Runs the options page in a real property sheet through DoModal, with a function in the user's
// place. The tests load gConfirm, build a COptionsPage and hand ShowSheet a function that clicks,
// types and checks while the sheet is up and then returns the button that ends it. Results are
// read back from the application's profile through Option, from the global gConfirm and from the
// static CFlashRowList::m_dwTimeout. That static outlives a test, so TearDown puts it back.
class Settings : public StartedApp {
protected:
    void TearDown() override
    {
        // A value applied by one test would otherwise reach the next; the refusal test expects to
        // find 1000 untouched.
        CFlashRowList::m_dwTimeout = 1000;
        StartedApp::TearDown();
    }

    // An entry missing from the profile comes back as -1, which tells "never written" from a
    // stored 0, an option switched off.
    int Option(const char* entry) { return static_cast<int>(app_->GetProfileInt(gszOptions, entry, -1)); }

    // Shows the page in a modal sheet; act works on the shown sheet and
    // answers the button that is pressed then.
    INT_PTR ShowSheet(COptionsPage& page, const std::function<int(CPropertySheet&)>& act)
    {
        CPropertySheet sheet("Customize", app_->m_pMainWnd);
        sheet.AddPage(&page);
        CScriptedServices& services = prompts_->Services();
        // The handler found here still gets any other modal window that opens meanwhile; the sheet
        // is told apart from those by its address.
        auto others = services.onModal;
        services.onModal = [&](CWnd& window) -> std::optional<int> {
            if (&window != &sheet)
                return others(window);
            return act(sheet);
        };
        const INT_PTR result = sheet.DoModal();
        // The handler holds references to locals of this call, so it has to be taken out before
        // they go; a later modal window would otherwise call into a dead frame.
        services.onModal = others;
        return result;
    }

    // Asks the control itself, so the tests see the state the user sees and not the page's member
    // variables.
    static BOOL Checked(CWnd& page, int id) { return static_cast<BOOL>(page.GetDlgItem(id)->SendMessage(BM_GETCHECK)); }
    // A click on the button, wherever its label ends.
    static void Click(CWnd& page, int id) { page.GetDlgItem(id)->SendMessage(BM_CLICK); }
    static CString Text(CWnd& page, int id)
    {
        CString text;
        page.GetDlgItemText(id, text);
        return text;
    }
};

// Two sheets in a row over the same profile: the first applies some changes and cancels later
// ones, the second starts from what was applied and ends with OK.
TEST_F(Settings, ThePageShowsTheProfilesOptionsAndApplyWritesWhatTheUserChose)
{
    // A first start: the defaults.
    gConfirm.Load();
    COptionsPage page;
    EXPECT_EQ(ShowSheet(page,
                        [&](CPropertySheet& sheet) {
                            EXPECT_TRUE(Checked(page, IDC_MXE_AUTO_LOAD));
                            EXPECT_TRUE(Checked(page, IDC_MXE_AUTO_SAVE));
                            EXPECT_FALSE(Checked(page, IDC_MXE_SAVE_WINDOW_POS));
                            EXPECT_FALSE(Checked(page, IDC_MXE_DRAG_DROP));
                            EXPECT_STREQ(Text(page, IDC_MXE_FLASH_DELAY), "1");
                            EXPECT_FALSE(Checked(page, IDC_MXE_CONFIRM_NEVER));
                            EXPECT_TRUE(Checked(page, IDC_MXE_CONFIRM_MULTIPLE));
                            EXPECT_FALSE(Checked(page, IDC_MXE_CONFIRM_ALWAYS));
                            EXPECT_EQ(page.m_editFlashDelay.GetLimitText(), 2u);
                            vogtesting::gui::WriteScreenshot(sheet, "mxe_settings_page_en");

                            // These clicks flip the defaults checked above: auto load goes off,
                            // window position and drag-drop go on. Auto save is left alone here,
                            // so Apply has to write it as 1.
                            Click(page, IDC_MXE_AUTO_LOAD);
                            Click(page, IDC_MXE_SAVE_WINDOW_POS);
                            Click(page, IDC_MXE_DRAG_DROP);
                            Click(page, IDC_MXE_CONFIRM_ALWAYS);
                            EXPECT_TRUE(page.IsPageModified());
                            EXPECT_FALSE(Checked(page, IDC_MXE_CONFIRM_MULTIPLE)) << "one of the group";
                            // The field is emptied first because the limit of two characters holds
                            // for typed text: 7 and 5 go in and the 0 is dropped. With the old "1"
                            // still there, just one more digit would fit.
                            page.SetDlgItemText(IDC_MXE_FLASH_DELAY, "");
                            vogtesting::gui::Type(*page.GetDlgItem(IDC_MXE_FLASH_DELAY), "750");
                            EXPECT_STREQ(Text(page, IDC_MXE_FLASH_DELAY), "75") << "two characters at most";
                            // Sent as the sheet's own command, so it takes the way of a pressed
                            // Apply button; the sheet stays up and the checks below read the
                            // profile while it is open.
                            sheet.SendMessage(WM_COMMAND, MAKEWPARAM(ID_APPLY_NOW, BN_CLICKED), 0);
                            EXPECT_FALSE(page.IsPageModified());
                            EXPECT_EQ(Option(gszAutoLoad), 0);
                            EXPECT_EQ(Option(gszFlashDelay), 75);
                            // The page's number is multiplied by 1000 for the grids: 75 gives
                            // 75000, just as the default 1 matches a timeout of 1000.
                            EXPECT_EQ(CFlashRowList::m_dwTimeout, 75000u);
                            // Changed after Apply and then cancelled, so neither click may reach
                            // the profile: both entries are still expected to be 1 below.
                            Click(page, IDC_MXE_AUTO_SAVE);
                            Click(page, IDC_MXE_DRAG_DROP);
                            return IDCANCEL;
                        }),
              IDCANCEL);
    // Apply wrote what was chosen then; the later changes were cancelled.
    EXPECT_EQ(Option(gszAutoLoad), 0);
    EXPECT_EQ(Option(gszAutoSave), 1);
    EXPECT_EQ(Option(gszSaveWindowPos), 1);
    EXPECT_EQ(Option(gszDragDrop), 1);
    EXPECT_EQ(Option(gszFlashDelay), 75);
    // "Always" is stored as 2 and, at the end of this test, "never" as 0. The profile and gConfirm
    // must agree, since Apply has to set the level in use as well as the stored one.
    EXPECT_EQ(Option(gszConfirm), 2);
    EXPECT_EQ(gConfirm.m_nLevel, 2);

    // A new page shows what the profile holds now, and OK applies too.
    COptionsPage again;
    // The stored delay is in the member right after construction, before the page has a window.
    EXPECT_EQ(again.m_nFlashDelay, 75);
    EXPECT_EQ(ShowSheet(again,
                        [&](CPropertySheet&) {
                            EXPECT_FALSE(Checked(again, IDC_MXE_AUTO_LOAD));
                            EXPECT_TRUE(Checked(again, IDC_MXE_AUTO_SAVE));
                            EXPECT_TRUE(Checked(again, IDC_MXE_SAVE_WINDOW_POS));
                            EXPECT_TRUE(Checked(again, IDC_MXE_DRAG_DROP));
                            EXPECT_TRUE(Checked(again, IDC_MXE_CONFIRM_ALWAYS));
                            EXPECT_STREQ(Text(again, IDC_MXE_FLASH_DELAY), "75");
                            Click(again, IDC_MXE_CONFIRM_NEVER);
                            // Zero is a valid delay, unlike the empty text refused in the next
                            // test; it is stored as 0 and gives a timeout of 0.
                            again.SetDlgItemText(IDC_MXE_FLASH_DELAY, "0");
                            return IDOK;
                        }),
              IDOK);
    EXPECT_EQ(Option(gszConfirm), 0);
    EXPECT_EQ(gConfirm.m_nLevel, 0);
    EXPECT_EQ(Option(gszFlashDelay), 0);
    EXPECT_EQ(CFlashRowList::m_dwTimeout, 0u) << "no flashing at all";
    // Not touched in the second sheet, so OK has to write it back as it was shown.
    EXPECT_EQ(Option(gszAutoLoad), 0);
}

TEST_F(Settings, AFlashDelayThatIsNoNumberIsRefusedAndThePageStays)
{
    gConfirm.Load();
    for (const char* text : {"x", "-1", ""}) {
        SCOPED_TRACE(text);
        COptionsPage page;
        // The calls add up over the rounds of the loop, so each round compares with its own
        // starting count.
        const size_t before = prompts_->Calls().size();
        // The answer has to be ready beforehand, because the message comes up inside the
        // SendMessage below.
        prompts_->AnswerMessageBox(IDOK);
        EXPECT_EQ(ShowSheet(page,
                            [&](CPropertySheet& sheet) {
                                page.SetDlgItemText(IDC_MXE_FLASH_DELAY, text);
                                // A valid change next to the bad delay: it must not be saved
                                // either, which shows that the page is refused as a whole.
                                Click(page, IDC_MXE_AUTO_SAVE);
                                // OK is sent from within the function instead of being returned by
                                // it, so the refusal can be watched while the sheet is still up. A
                                // modal result of -1 means that nothing has ended the loop yet.
                                sheet.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                                EXPECT_EQ(sheet.GetModalResult(), -1) << "the sheet stays open";
                                EXPECT_EQ(prompts_->Calls().size(), before + 1) << "the data exchange's message";
                                EXPECT_EQ(Option(gszAutoSave), -1) << "nothing was written";
                                return IDCANCEL;
                            }),
                  IDCANCEL);
    }
    EXPECT_EQ(Option(gszFlashDelay), -1);
    EXPECT_EQ(CFlashRowList::m_dwTimeout, 1000u);
}

TEST_F(Settings, ThePageInHungarian)
{
    // Set before the page is built, so that its caption and labels come up in Hungarian.
    UseLanguage(LANG_HUNGARIAN_HU);
    gConfirm.Load();
    COptionsPage page;
    ShowSheet(page, [&](CPropertySheet& sheet) {
        // The controls hold text in code page bytes, so the UTF-16 literals are converted before
        // they are compared.
        EXPECT_EQ(Text(page, IDC_MXE_AUTO_LOAD), win32::WideToMultiByte(u"Automatikus betöltés"));
        EXPECT_EQ(Text(page, IDC_MXE_CONFIRM_MULTIPLE), win32::WideToMultiByte(u"Többszörös műveleteken"));
        EXPECT_EQ(Text(page, IDC_MXE_SAVE_WINDOW_POS), win32::WideToMultiByte(u"Utolsó pozícó mentése"));
        EXPECT_EQ(page.GetCaption(), win32::WideToMultiByte(u"Beállítások"));
        vogtesting::gui::WriteScreenshot(sheet, "mxe_settings_page_hu");
        return IDCANCEL;
    });
    UseLanguage(LANG_ENGLISH_US);
}

} // namespace
} // namespace mxe::test
