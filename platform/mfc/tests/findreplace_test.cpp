/*
 * Drives a modeless find and replace dialog by commands, as if its buttons were pressed, and
 * checks what its owner hears. Each command makes the dialog send the registered message to the
 * editor window, whose handler copies the dialog's strings and flags into a Request. The tests
 * then compare those records, which outlast the dialog: it deletes itself once its window is
 * destroyed.
 */
#include <gtest/gtest.h>
#include <mfc/findreplace.h>
#include <string>
#include <vector>

namespace findreplace_test {

// Registering the same string yields the same number in a session, which is how the dialog's
// message matches the map entry below.
const UINT WM_FINDREPLACE = RegisterWindowMessageA(FINDMSGSTRING);

struct Request {
    std::string find;
    std::string replace;
    bool next, replaceOne, replaceAll, terminating, down, matchCase, wholeWord;
};

class CEditorWnd : public CWnd {
public:
    std::vector<Request> requests;
    LRESULT OnFindReplace(WPARAM, LPARAM lParam)
    {
        // lParam leads back to the dialog that sent the message; its state is copied now because
        // later commands change it.
        CFindReplaceDialog* dialog = CFindReplaceDialog::GetNotifier(lParam);
        requests.push_back({dialog->GetFindString().GetString(), dialog->GetReplaceString().GetString(),
                            dialog->FindNext() != 0, dialog->ReplaceCurrent() != 0, dialog->ReplaceAll() != 0,
                            dialog->IsTerminating() != 0, dialog->SearchDown() != 0, dialog->MatchCase() != 0,
                            dialog->MatchWholeWord() != 0});
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CEditorWnd, CWnd)
ON_REGISTERED_MESSAGE(WM_FINDREPLACE, OnFindReplace)
END_MESSAGE_MAP()

} // namespace findreplace_test

using findreplace_test::CEditorWnd;

TEST(FindReplace, TheOwnerIsToldEachRequestByTheRegisteredMessage)
{
    CEditorWnd editor;
    ASSERT_TRUE(editor.CreateEx(0, AFX_WND_CLASS, "editor", WS_OVERLAPPED, 0, 0, 300, 200, nullptr, nullptr));
    // Created with new and never deleted here, as the dialog frees itself when it closes.
    auto* dialog = new CFindReplaceDialog;
    ASSERT_TRUE(dialog->Create(FALSE, "OTP", "MOL", FR_DOWN, &editor));
    // Kept aside, because dialog must not be touched after IDCANCEL.
    HWND hwnd = dialog->m_hWnd;
    CString shown;
    dialog->GetDlgItemText(IDC_FR_FINDWHAT, shown);
    EXPECT_EQ(shown, "OTP");

    dialog->SetDlgItemText(IDC_FR_FINDWHAT, "RICHTER");
    dialog->CheckDlgButton(IDC_FR_MATCHCASE, 1);
    dialog->SendMessage(WM_COMMAND, IDOK);
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FR_REPLACEALL, BN_CLICKED),
                        reinterpret_cast<LPARAM>(dialog->GetDlgItem(IDC_FR_REPLACEALL)->m_hWnd));
    dialog->SendMessage(WM_COMMAND, IDCANCEL);

    // One request per command, in order: find next, replace all, terminating.
    ASSERT_EQ(editor.requests.size(), 3u);
    EXPECT_EQ(editor.requests[0].find, "RICHTER");
    EXPECT_EQ(editor.requests[0].replace, "MOL");
    EXPECT_TRUE(editor.requests[0].next && editor.requests[0].matchCase && editor.requests[0].down);
    EXPECT_FALSE(editor.requests[0].wholeWord || editor.requests[0].replaceAll);
    EXPECT_TRUE(editor.requests[1].replaceAll && !editor.requests[1].next);
    EXPECT_TRUE(editor.requests[2].terminating);
    // The dialog's window is gone (and the dialog with it).
    EXPECT_FALSE(IsWindow(hwnd));
    editor.DestroyWindow();
}

TEST(FindReplace, TheFindDialogSearchesTheWayItIsSet)
{
    CEditorWnd editor;
    ASSERT_TRUE(editor.CreateEx(0, AFX_WND_CLASS, "editor", WS_OVERLAPPED, 0, 0, 300, 200, nullptr, nullptr));
    auto* dialog = new CFindReplaceDialog;
    ASSERT_TRUE(dialog->Create(TRUE, "bid", nullptr, FR_WHOLEWORD, &editor));
    EXPECT_EQ(dialog->GetDlgItem(IDC_FR_REPLACEWITH), nullptr);
    // FR_DOWN was not passed, so the search starts upwards.
    EXPECT_TRUE(dialog->IsDlgButtonChecked(IDC_FR_UP));
    dialog->SendMessage(WM_COMMAND, IDOK);
    ASSERT_EQ(editor.requests.size(), 1u);
    EXPECT_FALSE(editor.requests[0].down);
    EXPECT_TRUE(editor.requests[0].wholeWord);
    dialog->SendMessage(WM_COMMAND, IDCANCEL);
    editor.DestroyWindow();
}
