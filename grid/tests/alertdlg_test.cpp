// The alert dialog over a grid of the real provider's firms, driven by
// control ids with every prompt, file dialog and sound scripted: a new and
// an existing rule open as they should, the placeholder goes in at the
// caret and the preview names the watched columns, an empty text is
// refused, the sound is chosen, previewed, beeped or refused, cleared and
// kept by Cancel, and Clear asks before it ends the dialog.
#include "host_grids.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <matrel/alertdlg.h>
#include <mfc/shell.h>
#include <optional>
#include <string>
#include <vector>
#include <vogtesting/environment.h>
#include <vogtesting/gui.h>

namespace {

using vogtesting::gui::Click;
using vogtesting::gui::Control;

// The scripted services with a sound service that can fail, as a busy
// device or a missing file makes it.
class SoundScript : public CScriptedServices {
public:
    // The base class records the call before the scripted result is returned, so a play that fails
    // is counted too.
    BOOL PlaySound(LPCSTR sound, DWORD flags) override
    {
        CScriptedServices::PlaySound(sound, flags);
        return plays;
    }
    // What the next PlaySound reports. It stays as set until a test changes it.
    BOOL plays = TRUE;
};

// The items come back in list order, which the tests compare directly. The id must belong to a
// list box, as the cast is unchecked.
std::vector<std::string> Entries(CDialog& dlg, int id)
{
    return vogtesting::gui::ListBoxItems(*static_cast<CListBox*>(Control(dlg, id)));
}

std::string Text(CDialog& dlg, int id)
{
    CString text;
    dlg.GetDlgItemText(id, text);
    return text.GetString();
}

BOOL Checked(CDialog& dlg, int id) { return dlg.IsDlgButtonChecked(id) == BST_CHECKED; }

// Selects one item as a user would. Index -1 first clears the whole selection of the
// multiple-selection list. SetSel does not notify the parent, so LBN_SELCHANGE is sent by hand to
// let the dialog react to the change.
void Select(CDialog& dlg, int id, int index)
{
    auto* list = static_cast<CListBox*>(Control(dlg, id));
    list->SetSel(-1, FALSE);
    list->SetSel(index, TRUE);
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list->m_hWnd));
}

// Each test passes Run a function that plays the user. The scripted services call it through
// onModal while DoModal is running, with the dialog's controls already created, and the id it
// returns closes the dialog. Returning IDOK therefore still takes the fields into m_alert.
class AlertDialog : public matrel_test::HostGrids {
protected:
    void SetUp() override
    {
        StartGrids();
        ASSERT_FALSE(HasFatalFailure());
        Show(grid_, "VogFirmRep", CRect(0, 0, 880, 280));
        ASSERT_FALSE(HasFatalFailure());
        // Column 0 is the row header, so counting starts at 1. System columns are left out because
        // the dialog does not offer them.
        for (ROWCOL c = 1; c <= grid_.GetColCount(); ++c)
            if (!grid_.IsSystemCol(c))
                columns_.emplace_back(grid_.GetColumnDescription(c).GetString());
        // The dialog lists the available columns sorted, so an index into columns_ is also an
        // index into the untouched left list.
        std::sort(columns_.begin(), columns_.end());
        // The hook acts on the alert dialog alone; for another window, or before a test has set
        // act_, it returns no answer and leaves the matter to the script.
        script_.onModal = [this](CWnd& wnd) -> std::optional<int> {
            auto* dlg = dynamic_cast<CAlertDlg*>(&wnd);
            if (!dlg || !act_)
                return std::nullopt;
            ran_ = true;
            return act_(*dlg);
        };
    }

    // A null rule opens the dialog to create one, any other to modify it. ran_ is reset first, so
    // a dialog that never reached the hook fails the test instead of passing with no checks made.
    // The dialog is local, so its m_alert is copied out before returning, after Cancel as well as
    // OK.
    INT_PTR Run(CAlert* rule, const std::function<int(CAlertDlg&)>& act, CAlert* confirmed = nullptr)
    {
        act_ = act;
        ran_ = false;
        CAlertDlg dlg(&grid_, frame_, rule);
        INT_PTR result = dlg.DoModal();
        EXPECT_TRUE(ran_);
        if (confirmed)
            *confirmed = dlg.m_alert;
        return result;
    }

    // Without a text it counts every call of that kind; with one, the recorded text must match
    // exactly. The calls add up over a test until it clears them.
    int Count(const char* kind, const char* text = nullptr) const
    {
        int n = 0;
        for (const auto& call : script_.calls)
            n += call.kind == kind && (!text || call.text == text);
        return n;
    }

    // A rule watching two of the grid's columns and one it no longer shows.
    CAlert WatchingRule()
    {
        CAlert rule;
        rule.m_strText = "%% of %% is %%";
        rule.m_nDisplayType = 2;
        rule.m_bHidden = FALSE;
        // Index 2 goes in before index 0, so the watched order differs from the sorted one and a
        // list that sorted its items would be noticed. The grid needs at least three ordinary
        // columns for this.
        rule.m_arrColumns.Add(columns_[2].c_str());
        rule.m_arrColumns.Add("Gone Column");
        rule.m_arrColumns.Add(columns_[0].c_str());
        rule.m_strSound = "/sounds/alarm.wav";
        return rule;
    }

    matrel_test::HostGridWnd grid_;
    std::vector<std::string> columns_;
    // script_ must stay declared before scope_, which is built from it: members are destroyed in
    // reverse order, so the scope ends while the script still exists.
    SoundScript script_;
    CScopedServices scope_{script_};
    std::function<int(CAlertDlg&)> act_;
    bool ran_ = false;
};

TEST_F(AlertDialog, ANewRuleOpensWithTheDefaultsAndEveryColumnOffered)
{
    INT_PTR result = Run(nullptr, [&](CAlertDlg& d) {
        CString caption;
        d.GetWindowText(caption);
        EXPECT_EQ(caption, "Alert Create");
        EXPECT_EQ(Entries(d, IDC_CHOOSER_LEFT), columns_) << "sorted, no system column";
        EXPECT_TRUE(Entries(d, IDC_CHOOSER_RIGHT).empty());
        EXPECT_TRUE(Checked(d, IDC_ALERT_HIDEVIEW));
        EXPECT_TRUE(Checked(d, IDC_ALERT_REGULAR));
        EXPECT_FALSE(Checked(d, IDC_ALERT_NONDISPLAY) || Checked(d, IDC_ALERT_URGENT));
        EXPECT_EQ(Text(d, IDC_ALERT_TEXT), "");
        EXPECT_EQ(Text(d, IDC_ALERT_SOUNDFILE), "");
        EXPECT_FALSE(Control(d, IDC_ALERT_CLEARSOUND)->IsWindowEnabled());
        EXPECT_EQ(Text(d, IDC_ALERT_WAVEDEVICE), "") << "a wave device is there";
        // The style bit is tested because IsWindowVisible would also be false for a button whose
        // parent is not shown, and would then prove nothing.
        for (int hidden : {IDC_CHOOSER_ADDALL, IDC_CHOOSER_REMOVEALL})
            EXPECT_FALSE(Control(d, hidden)->GetStyle() & WS_VISIBLE) << hidden;
        return IDCANCEL;
    });
    EXPECT_EQ(result, IDCANCEL);
}

TEST_F(AlertDialog, AnExistingRuleKeepsItsColumnsInTheirOrderEvenOneTheGridLacks)
{
    CAlert rule = WatchingRule();
    CAlert confirmed;
    INT_PTR result = Run(
        &rule,
        [&](CAlertDlg& d) {
            CString caption;
            d.GetWindowText(caption);
            EXPECT_EQ(caption, "Alert Modify");
            EXPECT_EQ(Entries(d, IDC_CHOOSER_RIGHT),
                      (std::vector<std::string>{columns_[2], "Gone Column", columns_[0]}));
            // The left list should hold all but the two watched columns. Starting at begin() + 1
            // drops the first; the other is found by value, since its index has moved by one.
            // "Gone Column" was never among them.
            std::vector<std::string> left(columns_.begin() + 1, columns_.end());
            left.erase(std::find(left.begin(), left.end(), columns_[2]));
            EXPECT_EQ(Entries(d, IDC_CHOOSER_LEFT), left);
            EXPECT_FALSE(Checked(d, IDC_ALERT_HIDEVIEW));
            EXPECT_TRUE(Checked(d, IDC_ALERT_URGENT));
            EXPECT_EQ(Text(d, IDC_ALERT_SOUNDFILE), "alarm.wav") << "the file's name, no folder";
            EXPECT_TRUE(Control(d, IDC_ALERT_CLEARSOUND)->IsWindowEnabled());
            // The preview fills the three placeholders of "%% of %% is %%" with column names in
            // angle brackets, not with values from a row, so the missing column can be shown too.
            EXPECT_EQ(Text(d, IDC_ALERT_PREVIEWLINE),
                      "<" + columns_[2] + "> of <Gone Column> is <" + columns_[0] + ">");
            vogtesting::gui::WriteScreenshot(d, "matrel_alert");
            return IDOK;
        },
        &confirmed);
    EXPECT_EQ(result, IDOK);
    ASSERT_EQ(confirmed.m_arrColumns.GetSize(), 3);
    EXPECT_EQ(confirmed.m_arrColumns[1], "Gone Column");
    EXPECT_EQ(confirmed.m_nDisplayType, 2);
    EXPECT_EQ(confirmed.m_strSound, "/sounds/alarm.wav");
}

TEST_F(AlertDialog, ThePlaceholderGoesInAtTheCaretAndThePreviewNamesTheWatchedColumns)
{
    CAlert confirmed;
    Run(
        nullptr,
        [&](CAlertDlg& d) {
            auto* edit = static_cast<CEdit*>(Control(d, IDC_ALERT_TEXT));
            d.SetDlgItemText(IDC_ALERT_TEXT, "Price of  exceeded XX");
            // "Price of " is nine characters long, so the caret stands between the two spaces.
            // Equal start and end select nothing, and the insertion replaces nothing.
            edit->SetSel(9, 9);
            Click(*Control(d, IDC_ALERT_INSERTCOLUMN));
            EXPECT_EQ(Text(d, IDC_ALERT_TEXT), "Price of %% exceeded XX");
            // The length is taken after the first insertion has moved the tail. The text now has
            // 23 characters, so the selection from 21 to 23 covers the "XX".
            const int end = static_cast<int>(Text(d, IDC_ALERT_TEXT).size());
            edit->SetSel(end - 2, end);
            Click(*Control(d, IDC_ALERT_INSERTCOLUMN));
            EXPECT_EQ(Text(d, IDC_ALERT_TEXT), "Price of %% exceeded %%") << "the selection is replaced";

            struct Step {
                int add;
                std::string preview;
            };
            Click(*Control(d, IDC_ALERT_PREVIEW));
            EXPECT_EQ(Text(d, IDC_ALERT_PREVIEWLINE), "Price of  exceeded ") << "no watched column yet";
            // Index 1 is added first on purpose: it leaves the first column at index 0 for the
            // next step and makes the adding order the reverse of the sorted one.
            Select(d, IDC_CHOOSER_LEFT, 1);
            Click(*Control(d, IDC_CHOOSER_ADD));
            Click(*Control(d, IDC_ALERT_PREVIEW));
            // With one column watched, the first placeholder gets its name and the second turns
            // into nothing, leaving the space before it at the end.
            EXPECT_EQ(Text(d, IDC_ALERT_PREVIEWLINE), "Price of <" + columns_[1] + "> exceeded ");
            Select(d, IDC_CHOOSER_LEFT, 0);
            Click(*Control(d, IDC_CHOOSER_ADD));
            Click(*Control(d, IDC_ALERT_PREVIEW));
            EXPECT_EQ(Text(d, IDC_ALERT_PREVIEWLINE), "Price of <" + columns_[1] + "> exceeded <" + columns_[0] + ">")
                << "the order they were added in";
            Click(*Control(d, IDC_ALERT_NONDISPLAY));
            // The box starts checked for a new rule, so this click clears it and m_bHidden ends up
            // false.
            Click(*Control(d, IDC_ALERT_HIDEVIEW));
            return IDOK;
        },
        &confirmed);
    EXPECT_EQ(confirmed.m_strText, "Price of %% exceeded %%");
    ASSERT_EQ(confirmed.m_arrColumns.GetSize(), 2);
    EXPECT_EQ(confirmed.m_arrColumns[0], columns_[1].c_str());
    EXPECT_EQ(confirmed.m_arrColumns[1], columns_[0].c_str());
    EXPECT_EQ(confirmed.m_nDisplayType, 0);
    EXPECT_FALSE(confirmed.m_bHidden);
}

TEST_F(AlertDialog, AnEmptyTextIsRefusedAndATextWithoutColumnsIsTaken)
{
    int tries = 0;
    CAlert confirmed;
    INT_PTR result = Run(
        nullptr,
        [&](CAlertDlg& d) {
            // OK is sent as a command here, not returned, so the function goes on running after
            // the refusal and can look at the open dialog. The IDOK returned at the end is the
            // second attempt, now with a text.
            d.SendMessage(WM_COMMAND, IDOK, 0);
            ++tries;
            EXPECT_FALSE(d.IsEnded()) << "the dialog stays";
            EXPECT_EQ(Count("MessageBox", "Alert message cannot be empty"), 1);
            d.SetDlgItemText(IDC_ALERT_TEXT, "Something happened");
            return IDOK;
        },
        &confirmed);
    // The refusal must not start the modal run again: the function is called once for both
    // attempts.
    EXPECT_EQ(tries, 1);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(confirmed.m_strText, "Something happened");
    EXPECT_EQ(confirmed.m_arrColumns.GetSize(), 0);
}

TEST_F(AlertDialog, TheSoundIsPlayedBeepedOrRefusedAsTheDeviceAllows)
{
    // devices and plays are what the script pretends; played, beeps and message are what must
    // follow. played counts attempts, so a device that refuses still has 1. A null message means
    // that no message box may appear at all.
    struct Case {
        const char* name;
        const char* sound;
        UINT devices;
        BOOL plays;
        int played;
        int beeps;
        const char* message;
    };
    const Case cases[] = {
        {"played", "/sounds/alarm.wav", 1, TRUE, 1, 0, nullptr},
        {"the device refuses", "/sounds/alarm.wav", 1, FALSE, 1, 0,
         "Could not play sound, device may be busy or file not found"},
        {"no wave device", "/sounds/alarm.wav", 0, TRUE, 0, 1, nullptr},
        {"no sound", "", 1, TRUE, 0, 0, "No sound selected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one script, so the calls of the case before must go or the counts below
        // would include them.
        script_.calls.clear();
        script_.soundDevices = c.devices;
        script_.plays = c.plays;
        CAlert rule = WatchingRule();
        rule.m_strSound = c.sound;
        Run(&rule, [&](CAlertDlg& d) {
            EXPECT_EQ(Text(d, IDC_ALERT_WAVEDEVICE), c.devices ? "" : "No wave device found");
            Click(*Control(d, IDC_ALERT_PLAYSOUND));
            return IDCANCEL;
        });
        EXPECT_EQ(Count("PlaySound", c.sound), c.played);
        for (const auto& call : script_.calls) {
            if (call.kind == "PlaySound") {
                // SND_NOSTOP makes the call fail when another sound is playing, and SND_NODEFAULT
                // keeps the system from playing its default sound for a missing file. Both cases
                // thus come back as the failure that the message reports. SND_ASYNC returns
                // without waiting for the sound to end.
                EXPECT_EQ(call.type, SND_FILENAME | SND_ASYNC | SND_NODEFAULT | SND_NOSTOP);
            }
        }
        EXPECT_EQ(Count("Beep", "256,500"), c.beeps);
        EXPECT_EQ(Count("MessageBox"), c.message ? 1 : 0);
        if (c.message) {
            EXPECT_EQ(Count("MessageBox", c.message), 1);
        }
    }
}

TEST_F(AlertDialog, ASoundIsChosenInTheFileDialogAndPlayedAtOnce)
{
    vogtesting::TempRoots folder{"matrel-alert-sounds"};
    // The current directory belongs to the whole process, so it is kept here and put back once the
    // dialogs have run.
    const std::filesystem::path start = std::filesystem::current_path();
    const std::filesystem::path sounds = std::filesystem::path(folder.File("sounds"));
    std::filesystem::create_directories(sounds);
    std::filesystem::current_path(sounds);
    CAlert confirmed;
    Run(
        nullptr,
        [&](CAlertDlg& d) {
            // A cancelled choice changes nothing.
            script_.fileAnswers.push_back(std::nullopt);
            Click(*Control(d, IDC_ALERT_SELECTSOUND));
            EXPECT_EQ(Text(d, IDC_ALERT_SOUNDFILE), "");
            EXPECT_EQ(Count("PlaySound"), 0);
            // The answer must be queued before the click, because the file dialog opens and
            // returns within it.
            script_.fileAnswers.push_back(CString((sounds / "bell.wav").string().c_str()));
            Click(*Control(d, IDC_ALERT_SELECTSOUND));
            EXPECT_EQ(Text(d, IDC_ALERT_SOUNDFILE), "bell.wav");
            EXPECT_TRUE(Control(d, IDC_ALERT_CLEARSOUND)->IsWindowEnabled());
            EXPECT_EQ(Count("PlaySound", (sounds / "bell.wav").string().c_str()), 1) << "played at once";
            d.SetDlgItemText(IDC_ALERT_TEXT, "Bell");
            return IDOK;
        },
        &confirmed);
    EXPECT_EQ(confirmed.m_strSound, (sounds / "bell.wav").string().c_str());
    // The cancelled choice made a request as well, hence two.
    ASSERT_EQ(script_.fileRequests.size(), 2u);
    // This reference is used before the next Run, which adds a request and may move the stored
    // ones.
    const AFX_FILEDIALOG& request = script_.fileRequests.back();
    EXPECT_TRUE(request.bOpen);
    EXPECT_STREQ(request.title, "Select a Sound File");
    EXPECT_STREQ(request.filter, "Sound Files (*.wav)|*.wav||");
    EXPECT_EQ(request.flags,
              OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_NONETWORKBUTTON);
    // The expected folder is read back from the system, not taken from sounds, because the current
    // path comes with symbolic links resolved and a temporary folder may lie behind one.
    EXPECT_STREQ(request.initialDir, std::filesystem::current_path().string().c_str());
    EXPECT_STREQ(script_.fileRequests.front().fileName, "") << "the working path is offered";

    // A current directory that cannot be read: the dialog opens in the
    // user's home.
    vogtesting::ScopedEnvironment environment;
    environment.Set("HOME", sounds.string());
    const std::filesystem::path gone = sounds / "gone";
    // A POSIX process may stay in a directory that has been removed, but asking for its path then
    // fails. So the folder is made, entered and deleted, in that order, and current_path() is not
    // read again until a valid one is set.
    std::filesystem::create_directories(gone);
    std::filesystem::current_path(gone);
    std::filesystem::remove(gone);
    // This rule already has a sound, so its full path should be offered as the file name, unlike
    // the empty one for a new rule.
    CAlert rule = WatchingRule();
    Run(&rule, [&](CAlertDlg& d) {
        script_.fileAnswers.push_back(std::nullopt);
        Click(*Control(d, IDC_ALERT_SELECTSOUND));
        return IDCANCEL;
    });
    // This comes before the assertions because a failed ASSERT leaves the test at once, and the
    // tests after it would then run in a directory that no longer exists.
    std::filesystem::current_path(start);
    ASSERT_EQ(script_.fileRequests.size(), 3u);
    EXPECT_STREQ(script_.fileRequests.back().initialDir, sounds.string().c_str());
    EXPECT_STREQ(script_.fileRequests.back().fileName, "/sounds/alarm.wav");
}

TEST_F(AlertDialog, AClearedSoundIsGoneOnOKAndKeptOnCancel)
{
    for (int answer : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(answer == IDOK ? "OK" : "Cancel");
        CAlert rule = WatchingRule();
        CAlert confirmed = rule;
        Run(
            &rule,
            [&](CAlertDlg& d) {
                Click(*Control(d, IDC_ALERT_CLEARSOUND));
                EXPECT_EQ(Text(d, IDC_ALERT_SOUNDFILE), "");
                EXPECT_FALSE(Control(d, IDC_ALERT_CLEARSOUND)->IsWindowEnabled());
                return answer;
            },
            &confirmed);
        EXPECT_EQ(rule.m_strSound, "/sounds/alarm.wav") << "the grid's rule is the dialog's only once confirmed";
        // Clearing empties the dialog's display at once, but m_alert keeps its sound until OK is
        // taken. After Cancel the copy therefore still has the path.
        EXPECT_EQ(confirmed.m_strSound, answer == IDOK ? "" : "/sounds/alarm.wav");
        // What the grid sends for a row: the marker only with a sound.
        const CString sent = confirmed.GetAlertText(&grid_, 1);
        // Both sides are truth values: after Cancel the marker must be found, after OK it must be
        // absent.
        EXPECT_EQ(sent.Find(CAlert::m_strSoundMarker) >= 0, answer == IDCANCEL) << sent.GetString();
    }
}

TEST_F(AlertDialog, ClearAsksFirstAndEndsWithItsOwnAnswer)
{
    for (int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer == IDYES ? "Yes" : "No");
        script_.calls.clear();
        CAlert rule = WatchingRule();
        bool stayed = false;
        INT_PTR result = Run(&rule, [&](CAlertDlg& d) {
            // The question is asked inside the click, so its answer has to be waiting beforehand.
            script_.messageBoxAnswers.push_back(answer);
            Click(*Control(d, IDC_ALERT_CLEAR));
            // Whether the dialog has ended must be read here, while it is still running; once Run
            // returns it has ended in either case.
            stayed = !d.IsEnded();
            // An ended dialog is left as it ended.
            return stayed ? IDCANCEL : 0;
        });
        ASSERT_EQ(Count("MessageBox", "Alert will be deleted. Do you want to proceed ?"), 1);
        for (const auto& call : script_.calls) {
            if (call.kind == "MessageBox") {
                EXPECT_EQ(call.type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
            }
        }
        EXPECT_EQ(stayed, answer == IDNO);
        // After Yes the function returns 0, yet the result is IDALERTCLEAR: the code the dialog
        // ended itself with wins. After No the dialog is still open and closes with the returned
        // IDCANCEL.
        EXPECT_EQ(result, answer == IDYES ? IDALERTCLEAR : IDCANCEL);
    }
}

} // namespace
