// The window helpers as a GUI test uses them: a modal dialog answered by
// its template id, its controls found by id, typed into and clicked, a menu
// item picked through the update pass, an unscripted dialog reported and
// cancelled rather than waited on, and a screenshot written.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <vogtesting/gui.h>

#include <mfc/dialog.h>
#include <mfc/frame.h>
#include <mfc/resource.h>

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <filesystem>

namespace {

constexpr UINT IDD_NOTE = 20900;
constexpr UINT IDD_UNASKED = 20901;
constexpr UINT IDR_NOTES = 20910;
constexpr UINT IDC_TEXT = 1001;
constexpr UINT IDC_URGENT = 1002;
constexpr UINT ID_NOTE_SEND = 32900;
constexpr UINT ID_NOTE_LOCKED = 32901;

const bool registered = [] {
    AfxRegisterDialogTemplate({IDD_NOTE,
                               "Note",
                               0,
                               {{IDC_TEXT, "Edit", "", WS_TABSTOP | ES_AUTOHSCROLL},
                                {IDC_URGENT, "Button", "Urgent", WS_TABSTOP | BS_AUTOCHECKBOX},
                                {IDOK, "Button", "OK", WS_TABSTOP | BS_DEFPUSHBUTTON},
                                {IDCANCEL, "Button", "Cancel", WS_TABSTOP}}});
    AfxRegisterDialogTemplate({IDD_UNASKED, "Unasked", 0, {{IDOK, "Button", "OK", WS_TABSTOP}}});
    AfxRegisterMenu(IDR_NOTES, {{0, "&Note", 0, {{ID_NOTE_SEND, "&Send", 0, {}}, {ID_NOTE_LOCKED, "&Locked", 0, {}}}}});
    return true;
}();

class CNotesFrame : public CFrameWnd {
public:
    int sent = 0;

    void OnSend() { ++sent; }
    void OnUpdateLocked(CCmdUI* ui) { ui->Enable(FALSE); }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CNotesFrame, CFrameWnd)
ON_COMMAND(ID_NOTE_SEND, OnSend)
ON_UPDATE_COMMAND_UI(ID_NOTE_LOCKED, OnUpdateLocked)
END_MESSAGE_MAP()

TEST(GuiHelpers, AnswerADialogByTemplateAndDriveItsControls)
{
    vogtesting::gui::ScriptedPrompts prompts;
    CString typed;
    bool urgent = false;
    prompts.AnswerDialog(IDD_NOTE, [&](CDialog& dialog) {
        EXPECT_EQ(vogtesting::gui::FindDialog(IDD_NOTE), &dialog);
        CWnd* text = vogtesting::gui::Control(dialog, IDC_TEXT);
        CWnd* box = vogtesting::gui::Control(dialog, IDC_URGENT);
        if (text == nullptr || box == nullptr)
            return IDCANCEL;
        vogtesting::gui::Type(*text, "Buy 100");
        vogtesting::gui::Click(*box);
        text->GetWindowText(typed);
        urgent = dialog.IsDlgButtonChecked(IDC_URGENT) == BST_CHECKED;
        EXPECT_TRUE(std::filesystem::exists(vogtesting::gui::WriteScreenshot(dialog, "vogtesting_note")));
        return IDOK;
    });
    CDialog note(IDD_NOTE);
    EXPECT_EQ(note.DoModal(), IDOK);
    EXPECT_EQ(typed, "Buy 100");
    EXPECT_TRUE(urgent);
    EXPECT_EQ(vogtesting::gui::FindDialog(IDD_NOTE), nullptr);
    const QImage shot(QString::fromStdString(vogtesting::gui::ScreenshotPath("vogtesting_note").string()));
    EXPECT_GT(shot.width(), 0);
}

TEST(GuiHelpers, AnUnscriptedDialogFailsTheTestInsteadOfWaiting)
{
    INT_PTR result = 0;
    EXPECT_NONFATAL_FAILURE(
        {
            vogtesting::gui::ScriptedPrompts prompts;
            CDialog unasked(IDD_UNASKED);
            result = unasked.DoModal();
        },
        "no test answers");
    EXPECT_EQ(result, IDCANCEL);
}

TEST(GuiHelpers, PickAMenuItemAsTheUserWould)
{
    auto* frame = new CNotesFrame;
    ASSERT_TRUE(frame->LoadFrame(IDR_NOTES));
    EXPECT_TRUE(vogtesting::gui::PickMenuItem(*frame, ID_NOTE_SEND));
    EXPECT_TRUE(vogtesting::gui::ProcessUntil([&] { return frame->sent == 1; }));
    // The update pass disabled it, so a user could not pick it.
    EXPECT_FALSE(vogtesting::gui::PickMenuItem(*frame, ID_NOTE_LOCKED));
    EXPECT_FALSE(vogtesting::gui::PickMenuItem(*frame, 1));
    frame->DestroyWindow();
}

} // namespace

// A test's wait runs the deletions the program's loop would, so widgets a
// window let go of do not pile up over a long test.
TEST(GuiHelpers, AWaitDeletesWhatWasLetGoOfLater)
{
    QPointer<QWidget> gone = new QWidget;
    gone->deleteLater();
    QPointer<QWidget> kept = new QWidget;
    EXPECT_TRUE(vogtesting::gui::ProcessUntil([&] { return gone.isNull(); }, std::chrono::seconds(2)));
    EXPECT_FALSE(kept.isNull());
    delete kept;
}
