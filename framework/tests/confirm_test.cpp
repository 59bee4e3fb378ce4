// The confirmation policy: the level in the profile and when the question
// is asked, with its text, icon, buttons and answer; and the objects that
// save and load with the workspace without being views.
#include "mxe_fixture.h"

#include <mxe/confirm.h>
#include <mxe/saveload.h>

#include <mfc/resource.h>
#include <toolkit/persistent_tree.h>
#include <win32/registry.h>

#include <optional>
#include <string>
#include <vector>

namespace mxe::test {
namespace {

// Checks when gConfirm asks its question and how it reads and writes its level, then the rounds
// that CNonViewLoadSave makes over its living objects. The confirmation tests run in a started
// application: they set the level through the profile or directly, script an answer where a
// question is due, and compare the recorded message box calls. The last test needs no application;
// its objects write to one shared log, and the order of that log is the result.
constexpr UINT IDS_DELETE_ROWS = 52001;
constexpr UINT IDS_ODD_FORMAT = 52002;

// The initializer runs before the tests of this file do, so both strings can be looked up by the
// time AskIfSure is given their ids.
const bool registered = [] {
    AfxRegisterStrings(LANG_ENGLISH_US,
                       {{IDS_DELETE_ROWS, "Delete %d rows?"}, {IDS_ODD_FORMAT, "%s: %5d of %i rows, 100%%"}});
    return true;
}();

using Confirmation = StartedApp;

// Stored levels 0, 1 and 2 are taken as they are; a missing one and 3, 7 or -1 become 1.
TEST_F(Confirmation, TheLevelComesFromTheProfileAndADamagedOneStillAsks)
{
    struct Case {
        std::optional<DWORD> stored;
        int level;
    };
    const Case cases[] = {
        {std::nullopt, 1}, {0, 0}, {1, 1}, {2, 2}, {3, 1}, {static_cast<DWORD>(-1), 1}, {7, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? std::to_string(static_cast<int>(*c.stored)) : "none");
        if (c.stored)
            ASSERT_TRUE(app_->WriteProfileInt(gszOptions, gszConfirm, static_cast<int>(*c.stored)));
        else
            RegDeleteTree(HKEY_CURRENT_USER, app_->GetAppRegKey() + "\\" + gszOptions);
        // No expected level is -5, so a Load that left the member alone would show.
        gConfirm.m_nLevel = -5;
        gConfirm.Load();
        EXPECT_EQ(gConfirm.m_nLevel, c.level);
        // Saving writes the corrected level back: a stored 7 loads as 1, and the profile then
        // reads 1. The fallback -9 would reveal an entry that was not written.
        gConfirm.Save();
        EXPECT_EQ(static_cast<int>(app_->GetProfileInt(gszOptions, gszConfirm, -9)), c.level);
    }
}

// Level 0 does not ask, level 1 asks from a count of 2 upwards, and level 2 asks even for 0 or 1.
// A question not asked counts as confirmed. String id 0 gives the general "Are you sure?".
TEST_F(Confirmation, TheQuestionIsAskedByLevelAndCountAndOnlyYesConfirms)
{
    struct Case {
        int level;
        UINT formatId;
        int count;
        std::optional<int> answer; // none: not asked
        BOOL result;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, 0, std::nullopt, TRUE, ""},
        {0, IDS_DELETE_ROWS, 500, std::nullopt, TRUE, ""},
        {1, IDS_DELETE_ROWS, 0, std::nullopt, TRUE, ""},
        {1, IDS_DELETE_ROWS, 1, std::nullopt, TRUE, ""},
        {1, IDS_DELETE_ROWS, 2, IDYES, TRUE, "Delete 2 rows?"},
        {1, IDS_DELETE_ROWS, 2, IDNO, FALSE, "Delete 2 rows?"},
        {1, 0, 5, IDYES, TRUE, "Are you sure?"},
        {2, 0, 0, IDNO, FALSE, "Are you sure?"},
        {2, IDS_DELETE_ROWS, 1, IDYES, TRUE, "Delete 1 rows?"},
        // Every integer placeholder takes the count; any other is left as
        // written rather than read from nowhere.
        {2, IDS_ODD_FORMAT, 3, IDYES, TRUE, "%s:     3 of 3 rows, 100%"},
        // A level set outside 0 to 2 by other means asks as level 1 does.
        {9, IDS_DELETE_ROWS, 1, std::nullopt, TRUE, ""},
        {9, IDS_DELETE_ROWS, 4, IDNO, FALSE, "Delete 4 rows?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", string " + std::to_string(c.formatId) + ", count " +
                     std::to_string(c.count));
        // The recorded calls pile up over the rows, so a row is judged by the growth since this
        // point: one call if an answer is expected, otherwise none.
        const size_t before = prompts_->Calls().size();
        if (c.answer)
            prompts_->AnswerMessageBox(*c.answer);
        gConfirm.m_nLevel = c.level;
        EXPECT_EQ(gConfirm.AskIfSure(c.formatId, c.count), c.result);
        const std::vector<CScriptedServices::Call>& calls = prompts_->Calls();
        // Fatal on purpose: the checks below use calls.back(), which must not be called on an
        // empty vector.
        ASSERT_EQ(calls.size(), before + (c.answer ? 1 : 0));
        if (!c.answer)
            continue;
        EXPECT_STREQ(calls.back().text, c.text);
        // One type value carries buttons, icon and default button in separate bit groups, so it is
        // masked before comparing.
        EXPECT_EQ(calls.back().type & MB_TYPEMASK, static_cast<UINT>(MB_YESNO));
        EXPECT_EQ(calls.back().type & MB_ICONMASK, static_cast<UINT>(MB_ICONQUESTION));
        EXPECT_EQ(calls.back().type & MB_DEFMASK, static_cast<UINT>(MB_DEFBUTTON2)) << "No is the default";
    }

    // The caller's own text goes as it is.
    CString text = "Cancel 10% of 3 orders?";
    gConfirm.m_nLevel = 1;
    EXPECT_TRUE(gConfirm.AskIfSure(text, 1));
    prompts_->AnswerMessageBox(IDYES);
    // At level 1 the count of 1 above passed without a question, while 3 asks. The text has a bare
    // percent sign: a printf-style formatter would read "% o" in "10% of" as a conversion, so the
    // unchanged text shows that none was applied.
    EXPECT_TRUE(gConfirm.AskIfSure(text, 3));
    EXPECT_STREQ(prompts_->Calls().back().text, "Cancel 10% of 3 orders?");
}

// An object of the workspace that is not a view, writing down its calls.
class CLogged : public CNonViewLoadSave {
public:
    CLogged(std::string name, std::vector<std::string>& log, BOOL result = TRUE)
        : name_(std::move(name)), log_(log), result_(result)
    {
    }
    BOOL SaveDefaultInfo(SECPersistentTreeNode*, SECPTNFactory&) override { return Note("SaveDefault"); }
    BOOL LoadDefaultInfo(SECPersistentTreeNode*) override { return Note("LoadDefault"); }
    BOOL SaveWorkspaceInfo(SECPersistentTreeNode*, SECPTNFactory&) override { return Note("SaveWorkspace"); }
    BOOL LoadWorkspaceInfo(SECPersistentTreeNode*) override { return Note("LoadWorkspace"); }

private:
    // The call is logged before the result is returned, so an object set to fail still appears in
    // the log.
    BOOL Note(const char* what)
    {
        log_.push_back(std::string(what) + " " + name_);
        return result_;
    }
    std::string name_;
    // A reference, so the vector must outlive the object; the test declares its log ahead of the
    // objects for that reason.
    std::vector<std::string>& log_;
    BOOL result_;
};

// Nothing here registers the objects by hand; constructing one is enough for the static Do
// functions to reach it, and destroying it takes it out again.
TEST(NonViewLoadSave, TheNewestIsCalledFirstAndTheFirstFailureEndsTheRound)
{
    SECPersistentTreeNode node("Workspace");
    SECPTNFactory factory;
    std::vector<std::string> log;
    EXPECT_TRUE(CNonViewLoadSave::DoLoadWorkspaceInfo(&node)) << "an empty list";

    CLogged oldest("oldest", log);
    // Held in an optional so that it can be destroyed in the middle of the test, while the objects
    // made before and after it live on.
    std::optional<CLogged> failing;
    failing.emplace("failing", log, FALSE);
    CLogged newest("newest", log);
    EXPECT_FALSE(CNonViewLoadSave::DoLoadWorkspaceInfo(&node));
    EXPECT_FALSE(CNonViewLoadSave::DoSaveWorkspaceInfo(&node, factory));
    EXPECT_FALSE(CNonViewLoadSave::DoSaveDefaultInfo(&node, factory));
    EXPECT_FALSE(CNonViewLoadSave::DoLoadDefaultInfo(&node));
    // Two entries per round: newest succeeds, failing returns FALSE, and oldest, which would come
    // third, is not reached in any of the four rounds.
    EXPECT_EQ(log,
              (std::vector<std::string>{"LoadWorkspace newest", "LoadWorkspace failing", "SaveWorkspace newest",
                                        "SaveWorkspace failing", "SaveDefault newest", "SaveDefault failing",
                                        "LoadDefault newest", "LoadDefault failing"}));

    // An object that goes is no longer called.
    log.clear();
    // Takes out the middle one of three, so the round has to go on from newest to oldest across
    // the gap.
    failing.reset();
    EXPECT_TRUE(CNonViewLoadSave::DoLoadWorkspaceInfo(&node));
    EXPECT_EQ(log, (std::vector<std::string>{"LoadWorkspace newest", "LoadWorkspace oldest"}));
}

} // namespace
} // namespace mxe::test
