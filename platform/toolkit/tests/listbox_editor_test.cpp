// The list-box editor in a dialog, driven as the user drives it: its buttons
// by their ids, in-place editing by keys and double clicks, the dialog still
// hearing the list box's notifications, a subclass refusing a delete and a
// read-only editor that never edits in place.
#include <toolkit/listbox_editor.h>

#include <mfc/dialog.h>
#include <mfc/resource.h>
#include <vogtesting/gui.h>

#include <QListWidget>
#include <QtTest/QTest>

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Drives the list-box editor inside a modal dialog whose template is registered during static
// initialisation. Each test hands WithDialog an editor, option bits and a body, which runs while
// the dialog is open and before it is answered with IDOK. CWatchDlg attaches the editor to its
// list box and adds three entries, so a body starts with Banks, Energy and Telecom at indexes 0 to
// 2. RecordingEditor writes the editor's callbacks down as text, and most tests compare that log
// once the dialog has closed.
constexpr UINT IDD_WATCHES = 30400;
// The template, the editor's Initialize and the dialog's message map all use this id; if one
// differed, the editor would find no list box or the dialog would hear nothing.
constexpr int IDC_WATCHES = 1257;

const bool registered = [] {
    // Without LBS_NOTIFY a list box sends its parent no selection or double-click notifications.
    // Without LBS_SORT, AddString appends, which the fixed indexes in the tests rely on.
    AfxRegisterDialogTemplate({IDD_WATCHES,
                               "Security Watch",
                               0,
                               {{IDC_WATCHES, "ListBox", "", WS_TABSTOP | LBS_NOTIFY | WS_VSCROLL},
                                {IDOK, "Button", "&Done", WS_TABSTOP | BS_DEFPUSHBUTTON},
                                {IDCANCEL, "Button", "Cancel", WS_TABSTOP}}});
    return true;
}();

// An editor that records its notifications and answers deletes as told.
class RecordingEditor : public SECListBoxEditor {
public:
    std::vector<std::string> heard;
    // What OnItemDeleting returns; FALSE makes the editor keep the entry.
    BOOL deleteAnswer = TRUE;

protected:
    void OnItemRenamed(int index, const CString& oldText, const CString& newText) override
    {
        // A new entry is reported as a rename from an empty text, for example "renamed 3 ''
        // 'Lenders'".
        heard.push_back("renamed " + std::to_string(index) + " '" + oldText.str() + "' '" + newText.str() + "'");
    }
    BOOL OnItemDeleting(int index, const CString& text) override
    {
        // Logged before answering, so a refused delete is in the log too.
        heard.push_back("deleting " + std::to_string(index) + " '" + text.str() + "'");
        return deleteAnswer;
    }
};

// As the grid library's choosers use it: the editor never edits in place.
class ReadOnlyEditor : public RecordingEditor {
public:
    // F2, a double click and the New button all have to respect this refusal.
    BOOL StartEditing(int) override { return FALSE; }
};

class CWatchDlg : public CDialog {
public:
    explicit CWatchDlg(SECListBoxEditor& editor, DWORD options)
        : CDialog(IDD_WATCHES), m_editor(editor), m_options(options)
    {
    }
    // Held by reference, so the editor must outlive the dialog; the tests declare it outside
    // WithDialog and read its log afterwards.
    SECListBoxEditor& m_editor;
    DWORD m_options;
    // Both counters are raised through the message map, which shows that notifications still reach
    // the dialog after the editor has taken over the list box.
    int m_selChanges = 0;
    int m_doubleClicks = 0;

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        if (!m_editor.Initialize(this, IDC_WATCHES, m_options))
            return FALSE;
        m_editor.SetCaption("Watch Favorites");
        for (const char* name : {"Banks", "Energy", "Telecom"})
            m_editor.GetListBoxPtr()->AddString(name);
        return TRUE;
    }
    void OnSelChange() { ++m_selChanges; }
    void OnDoubleClick() { ++m_doubleClicks; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CWatchDlg, CDialog)
ON_LBN_SELCHANGE(IDC_WATCHES, OnSelChange)
ON_LBN_DBLCLK(IDC_WATCHES, OnDoubleClick)
END_MESSAGE_MAP()

void WithDialog(SECListBoxEditor& editor, DWORD options, const std::function<void(CWatchDlg&)>& test)
{
    // The dialog and the prompts both live on this stack frame until DoModal has returned.
    CWatchDlg dlg(editor, options);
    vogtesting::gui::ScriptedPrompts prompts;
    // The function is called with the open dialog, and the IDOK it returns becomes DoModal's
    // result, which is asserted below. The cast holds because CWatchDlg is the class opened with
    // this template.
    prompts.AnswerDialog(IDD_WATCHES, [&](CDialog& d) {
        test(static_cast<CWatchDlg&>(d));
        return IDOK;
    });
    ASSERT_EQ(IDOK, dlg.DoModal());
}

std::vector<std::string> Entries(CListBox& list) { return vogtesting::gui::ListBoxItems(list); }

QListWidget* ListWidget(SECListBoxEditor& editor) { return qobject_cast<QListWidget*>(editor.GetWidget()); }

// Types into the open in-place edit and ends it with key.
void EditAndEnd(SECListBoxEditor& editor, const QString& text, Qt::Key key)
{
    // Looked up afresh for each edit, since the control is there just while an entry is being
    // edited.
    CWnd* edit = vogtesting::gui::Control(editor, SECLBE_ID_EDIT);
    ASSERT_NE(edit, nullptr);
    // Emptied first, so that the typed text replaces the old one instead of being added to it.
    edit->SetWindowText("");
    vogtesting::gui::Type(*edit, text);
    QTest::keyClick(edit->GetWidget(), key);
    // Waits for the edit to end, so that callers can read the list and the log straight away.
    ASSERT_TRUE(vogtesting::gui::ProcessUntil([&] { return !editor.IsEditing(); }));
}

void DoubleClick(SECListBoxEditor& editor, int index)
{
    QListWidget* list = ListWidget(editor);
    // visualItemRect gives viewport coordinates, so the mouse events go to the viewport and not to
    // the list widget itself.
    QPoint at = list->visualItemRect(list->item(index)).center();
    // The second press of a double click comes as the double click itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// With these bits the tests find all four buttons, and F2, Insert, Delete and double clicks work
// on the entries.
constexpr DWORD kProgramOptions = 798;
// With these bits the Up and Down buttons are there but New and Delete are not, and a double click
// opens no edit.
constexpr DWORD kChooserOptions = 3180;

TEST(ListBoxEditor, TheButtonsAddMoveAndDeleteEntries)
{
    RecordingEditor editor;
    WithDialog(editor, kProgramOptions, [&](CWatchDlg& d) {
        CListBox& list = *editor.GetListBoxPtr();
        CWnd* add = vogtesting::gui::Control(editor, SECLBE_ID_NEW);
        CWnd* up = vogtesting::gui::Control(editor, SECLBE_ID_UP);
        CWnd* down = vogtesting::gui::Control(editor, SECLBE_ID_DOWN);
        CWnd* remove = vogtesting::gui::Control(editor, SECLBE_ID_DELETE);
        ASSERT_TRUE(add && up && down && remove);
        CString caption;
        vogtesting::gui::Control(editor, SECLBE_ID_CAPTION)->GetWindowText(caption);
        EXPECT_STREQ(caption, "Watch Favorites");
        EXPECT_FALSE(remove->IsWindowEnabled()) << "nothing is selected";

        vogtesting::gui::Click(*add);
        ASSERT_TRUE(editor.IsEditing());
        EditAndEnd(editor, "Lenders", Qt::Key_Return);
        EXPECT_EQ(Entries(list), (std::vector<std::string>{"Banks", "Energy", "Telecom", "Lenders"}));
        // The new entry is appended as index 3 and stays selected, so the Up clicks that follow
        // act on it.
        EXPECT_EQ(list.GetCurSel(), 3);
        EXPECT_FALSE(down->IsWindowEnabled()) << "the last entry cannot move down";

        // Two clicks take Lenders from index 3 to 2 and then to 1; the selection moves along, or
        // the second click would move another entry.
        vogtesting::gui::Click(*up);
        vogtesting::gui::Click(*up);
        EXPECT_EQ(Entries(list), (std::vector<std::string>{"Banks", "Lenders", "Energy", "Telecom"}));
        EXPECT_EQ(list.GetCurSel(), 1);
        vogtesting::gui::Click(*down);
        EXPECT_EQ(Entries(list), (std::vector<std::string>{"Banks", "Energy", "Lenders", "Telecom"}));

        vogtesting::gui::Click(*remove);
        EXPECT_EQ(Entries(list), (std::vector<std::string>{"Banks", "Energy", "Telecom"}));
        // The selection keeps its index, so it now rests on Telecom, which moved up from 3 to 2.
        EXPECT_EQ(list.GetCurSel(), 2);

        // A new entry left empty, or given up with Escape, is no entry.
        vogtesting::gui::Click(*add);
        EditAndEnd(editor, "", Qt::Key_Return);
        vogtesting::gui::Click(*add);
        EditAndEnd(editor, "Half typed", Qt::Key_Escape);
        EXPECT_EQ(Entries(list), (std::vector<std::string>{"Banks", "Energy", "Telecom"}));
        vogtesting::gui::WriteScreenshot(d, "toolkit_listbox_editor");
    });
    // Moves leave no record, and neither do the two abandoned entries: an entry given up before it
    // had a text is neither renamed nor deleted as far as the subclass hears.
    EXPECT_EQ(editor.heard, (std::vector<std::string>{"renamed 3 '' 'Lenders'", "deleting 2 'Lenders'"}));
}

TEST(ListBoxEditor, EntriesAreEditedInPlaceByKeysAndDoubleClicks)
{
    RecordingEditor editor;
    WithDialog(editor, kProgramOptions, [&](CWatchDlg& d) {
        CListBox& list = *editor.GetListBoxPtr();
        DoubleClick(editor, 0);
        ASSERT_TRUE(vogtesting::gui::ProcessUntil([&] { return editor.IsEditing(); }));
        EXPECT_EQ(d.m_doubleClicks, 1) << "the dialog hears the double click as well";
        EXPECT_GT(d.m_selChanges, 0) << "and the selection change of the click";
        EditAndEnd(editor, "Lenders", Qt::Key_Return);

        list.SetCurSel(1);
        QTest::keyClick(editor.GetWidget(), Qt::Key_F2);
        ASSERT_TRUE(editor.IsEditing());
        vogtesting::gui::WriteScreenshot(d, "toolkit_listbox_editor_editing");
        // Escape drops "Oil", so Energy keeps its name and the log below has no rename for index
        // 1.
        EditAndEnd(editor, "Oil", Qt::Key_Escape);

        // Insert adds, Delete deletes.
        QTest::keyClick(editor.GetWidget(), Qt::Key_Insert);
        ASSERT_TRUE(editor.IsEditing());
        EditAndEnd(editor, "Utilities", Qt::Key_Return);
        // Return left the new entry selected at index 3, so Delete removes that one.
        QTest::keyClick(editor.GetWidget(), Qt::Key_Delete);
        EXPECT_EQ(Entries(list), (std::vector<std::string>{"Lenders", "Energy", "Telecom"}));
    });
    EXPECT_EQ(editor.heard,
              (std::vector<std::string>{"renamed 0 'Banks' 'Lenders'", "renamed 3 '' 'Utilities'",
                                        "deleting 3 'Utilities'"}));
}

// What a dialog calls before it saves under the selected entry's name: an
// edit still open is ended with its text, and that entry is the selected one.
TEST(ListBoxEditor, CompletingAnOpenEditKeepsItsTextAndSelectsItsEntry)
{
    RecordingEditor editor;
    WithDialog(editor, kProgramOptions, [&](CWatchDlg&) {
        CListBox& list = *editor.GetListBoxPtr();
        ASSERT_TRUE(editor.StartEditing(2));
        CWnd* edit = vogtesting::gui::Control(editor, SECLBE_ID_EDIT);
        ASSERT_NE(edit, nullptr);
        // The text is set without a closing key, so the edit is still open when CompleteEditing is
        // called.
        edit->SetWindowText("Telecoms");
        editor.CompleteEditing();
        EXPECT_FALSE(editor.IsEditing());
        // The selection is moved away on purpose: with no edit open, CompleteEditing must still go
        // back to the entry edited last, index 2.
        list.SetCurSel(0);
        editor.CompleteEditing();
        EXPECT_EQ(list.GetCurSel(), 2);
        CString text;
        list.GetText(list.GetCurSel(), text);
        EXPECT_STREQ(text, "Telecoms");
    });
    // One record for two calls: the second CompleteEditing selects but renames nothing.
    EXPECT_EQ(editor.heard, (std::vector<std::string>{"renamed 2 'Telecom' 'Telecoms'"}));
}

TEST(ListBoxEditor, ADeleteTheSubclassRefusesKeepsTheEntry)
{
    RecordingEditor editor;
    editor.deleteAnswer = FALSE;
    WithDialog(editor, kProgramOptions, [&](CWatchDlg&) {
        CListBox& list = *editor.GetListBoxPtr();
        list.SetCurSel(1);
        vogtesting::gui::Click(*vogtesting::gui::Control(editor, SECLBE_ID_DELETE));
        EXPECT_EQ(Entries(list), (std::vector<std::string>{"Banks", "Energy", "Telecom"}));
        EXPECT_EQ(list.GetCurSel(), 1);
    });
    EXPECT_EQ(editor.heard, (std::vector<std::string>{"deleting 1 'Energy'"}));
}

// The choosers' options: moving buttons only; the double click is the
// dialog's, and the read-only editor never opens an edit.
TEST(ListBoxEditor, TheReadOnlyEditorNeverEditsInPlace)
{
    ReadOnlyEditor editor;
    // The editing options are added on purpose, so that what stops the edit is the StartEditing
    // override and not a missing option.
    WithDialog(editor, kChooserOptions | LBE_DBLCLKEDIT | LBE_KEYS | LBE_NEWBUTTON, [&](CWatchDlg& d) {
        CListBox& list = *editor.GetListBoxPtr();
        EXPECT_NE(vogtesting::gui::Control(editor, SECLBE_ID_UP), nullptr);
        DoubleClick(editor, 1);
        ASSERT_TRUE(vogtesting::gui::ProcessUntil([&] { return d.m_doubleClicks == 1; }));
        list.SetCurSel(1);
        QTest::keyClick(editor.GetWidget(), Qt::Key_F2);
        vogtesting::gui::Click(*vogtesting::gui::Control(editor, SECLBE_ID_NEW));
        EXPECT_FALSE(editor.IsEditing());
        // The New button must not leave an empty entry behind when its edit is refused.
        EXPECT_EQ(Entries(list), (std::vector<std::string>{"Banks", "Energy", "Telecom"}));
        vogtesting::gui::WriteScreenshot(d, "toolkit_listbox_editor_readonly");
    });
    EXPECT_TRUE(editor.heard.empty());
}

TEST(ListBoxEditor, TheChoosersOptionsShowOnlyTheMovingButtons)
{
    RecordingEditor editor;
    WithDialog(editor, kChooserOptions, [&](CWatchDlg& d) {
        CListBox& list = *editor.GetListBoxPtr();
        EXPECT_EQ(::GetDlgItem(editor.m_hWnd, SECLBE_ID_NEW), nullptr);
        EXPECT_EQ(::GetDlgItem(editor.m_hWnd, SECLBE_ID_DELETE), nullptr);
        DoubleClick(editor, 0);
        // Waiting until the dialog has heard the double click gives the check below its meaning:
        // the event has arrived and still opened no edit.
        ASSERT_TRUE(vogtesting::gui::ProcessUntil([&] { return d.m_doubleClicks == 1; }));
        EXPECT_FALSE(editor.IsEditing());
        list.SetCurSel(0);
        vogtesting::gui::Click(*vogtesting::gui::Control(editor, SECLBE_ID_DOWN));
        EXPECT_EQ(Entries(list), (std::vector<std::string>{"Energy", "Banks", "Telecom"}));
    });
}

} // namespace
