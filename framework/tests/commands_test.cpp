// The application's print and preset commands.
#include "mxe_fixture.h"

#include <mxe/workspace.h>

#include <gridkit/model/properties.h>
#include <gridkit/model/stylesmap.h>
#include <gridkit/view/pagesetup.h>
#include <matrel/sharedgrid.h>
#include <toolkit/workspace_manager.h>
#include <win32/registry.h>

namespace mxe::test {
namespace {

// Runs the print setup and preset workspace commands in an application started logged out, and
// checks what they leave in the registry and the workspace manager. SetUp starts the application;
// a test then scripts the dialog's answer, sends the command and reads the result, so the answer
// has to be in place before the command. The grid properties are reached through static pointers
// that outlive a test, so the test that redirects them must put them back.
class Commands : public MxeFixture {
protected:
    Commands() { withHost_ = false; }
    void SetUp() override
    {
        MxeFixture::SetUp();
        ASSERT_TRUE(StartLoggedOut({"/super"}));
    }
};

TEST_F(Commands, PageSetupAndHeaderFooterEditCopiesAndStoreThemOnOk)
{
    // Without grid properties in force there is nothing to set up (an
    // unscripted dialog would fail the test).
    CGXProperties* const shared = CSharedGrid::m_pGXSharedProperties;
    CGXStylesMap* const sharedStyles = CSharedGrid::m_pGXSharedStylesMap;
    CSharedGrid::m_pGXSharedProperties = nullptr;
    CSharedGrid::m_pGXSharedStylesMap = nullptr;
    Command(ID_FILE_PAGE_SETUP);
    Command(ID_HEADER_FOOTER);

    // These locals are gone when the test body returns, but the static pointers are not, so lines
    // that could leave the body early do not belong between here and the restoring at the end.
    CGXProperties properties;
    CGXStylesMap styles;
    CSharedGrid::m_pGXSharedProperties = &properties;
    CSharedGrid::m_pGXSharedStylesMap = &styles;
    const std::string stored = "Software\\Marrowfield\\MXE Test\\Properties";
    // The log-in start-up posted ended as a log-out, which stores the shared
    // properties; the cases begin with none stored.
    RegDeleteTree(HKEY_CURRENT_USER, stored.c_str());
    struct Case {
        UINT command;
        UINT dialog;
        int answer;
        bool stored;
    };
    // The key is deleted once, before the loop, so the order matters: the cancelled cases come
    // first, because after the first IDOK the key stays and a later cancel would find it.
    const Case cases[] = {
        {ID_FILE_PAGE_SETUP, GX_IDD_PAGESETUP, IDCANCEL, false},
        {ID_HEADER_FOOTER, GX_IDD_HEADERFOOTER, IDCANCEL, false},
        {ID_HEADER_FOOTER, GX_IDD_HEADERFOOTER, IDOK, true},
        {ID_FILE_PAGE_SETUP, GX_IDD_PAGESETUP, IDOK, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        bool asked = false;
        prompts_->AnswerDialog(c.dialog, [&](CDialog&) {
            asked = true;
            return c.answer;
        });
        Command(c.command);
        EXPECT_TRUE(asked);
        EXPECT_EQ(KeyExists(HKEY_CURRENT_USER, stored), c.stored);
    }
    CSharedGrid::m_pGXSharedProperties = shared;
    CSharedGrid::m_pGXSharedStylesMap = sharedStyles;
}

TEST_F(Commands, PresetsAreTheMachinesAndTheUsersWorkspacesComeBack)
{
    auto* manager = dynamic_cast<CWorkspaceManager*>(GetMainFrame()->m_pWorkspaceMgr);
    ASSERT_NE(manager, nullptr);
    // The checks inside run while the name is being asked; the same three settings are read again
    // after the command, to show that the preset mode lasted only for its duration.
    prompts_->AnswerDialog(IDD_SEC_WORKSPACE_NAME, [&](CDialog& dialog) {
        // The name is asked while the manager works on the presets, with
        // the data source left out of them.
        EXPECT_TRUE(manager->IsPresetMode());
        EXPECT_FALSE(app_->m_bWorkspaceDatasource);
        dialog.SetDlgItemText(IDC_SEC_WORKSPACE_NAME, "Morning");
        return IDOK;
    });
    Command(ID_SAVE_PRESET_WORKSPACE);
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, "Software\\Marrowfield\\MXE Test\\Workspaces\\Morning"));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, "Software\\Marrowfield\\MXE Test\\Workspaces\\Morning"));
    EXPECT_FALSE(manager->IsPresetMode());
    EXPECT_EQ(manager->GetRegistryRoot(), HKEY_CURRENT_USER);
    EXPECT_TRUE(app_->m_bWorkspaceDatasource);

    // Closed first, so that the open workspace found below is the work of the open command and not
    // left from saving.
    manager->CloseWorkspace();
    Command(ID_OPEN_PRESET_WORKSPACE);
    EXPECT_TRUE(manager->IsWorkspaceOpen());
    EXPECT_STREQ(manager->GetWorkspaceName(), "Morning");
    // The preset was stored under HKEY_LOCAL_MACHINE, yet after opening it the manager points at
    // the user's root again.
    EXPECT_EQ(manager->GetRegistryRoot(), HKEY_CURRENT_USER);
    EXPECT_STREQ(manager->GetRegistryKey(), "Software\\Marrowfield\\MXE Test\\Workspaces\\");
    EXPECT_TRUE(app_->m_bWorkspaceDatasource);
}

} // namespace
} // namespace mxe::test
