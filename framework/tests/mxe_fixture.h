// What the framework's tests share: a private state tree with the
// transport object, the data provider and the shared data-source control
// registered, the test host on loopback serving the demo exchange, scripted
// prompts, and an application derived from CMXEApp as the program derives
// its own, which writes down the framework's calls of its operations.
#pragma once

#include <gtest/gtest.h>

#include <mxe/app.h>
#include <mxe/doctemplate.h>
#include <mxe/library.h>
#include <mxe/mainframe.h>

#include <testhost/host.h>
#include <testhost/protocol_host.h>
#include <vogtesting/gui.h>
#include <vogtesting/oledb.h>
#include <vogtesting/temp_roots.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mxe::test {

class TestApp : public CMXEApp {
public:
    TestApp() : CMXEApp("MXE Test") {}

    // The framework's calls of the program's operations, in order.
    std::vector<std::string> steps;
    BOOL versionsAccepted = TRUE;
    BOOL frameLoads = TRUE;
    // What the program's log-in hands the framework: an initialisation
    // string, nothing (the Data Links prompt) or a cancel.
    std::optional<std::string> initString;
    bool cancelLogin = false;
    CString user;

    BOOL CheckComponentVersions() override
    {
        steps.push_back("CheckComponentVersions");
        return versionsAccepted;
    }
    void SpecifyHelpFile() override
    {
        steps.push_back("SpecifyHelpFile");
        CMXEApp::SpecifyHelpFile();
    }
    // The program's templates, added after the framework's row-details one.
    struct Template {
        UINT resourceId;
        const char* name;
        BOOL reuse;
        CRuntimeClass* view = nullptr;
        CRuntimeClass* frame = nullptr;
    };
    std::vector<Template> templates{{130, "VogOrderRep", TRUE}};

    void DoInitInstance() override
    {
        steps.push_back("DoInitInstance");
        CMXEApp::DoInitInstance();
        for (const Template& t : templates)
            AddDocTemplate(new CMXEDocTemplate(t.resourceId, t.name, t.view, t.reuse, t.frame, nullptr));
    }
    // The program's own main frame, when a test gives one, loaded as the
    // framework loads its own.
    std::function<CMXEMainFrame*()> newFrame;
    CMXEMainFrame* CreateMainFrame() override
    {
        steps.push_back("CreateMainFrame");
        if (!frameLoads)
            return nullptr;
        if (!newFrame)
            return CMXEApp::CreateMainFrame();
        return LoadMainFrame(newFrame());
    }
    void DoDatasourceOpen(const char* text) override
    {
        if (cancelLogin)
            AfxThrowUserException();
        CMXEApp::DoDatasourceOpen(text ? text : initString ? initString->c_str() : nullptr);
        user = loginUser;
    }
    void DoDatasourceClose() override
    {
        ++closes;
        user.Empty();
        CMXEApp::DoDatasourceClose();
    }
    CString GetUserID() override { return user; }
    void AutoSaveWorkspace() override
    {
        int documents = 0;
        for (size_t i = 0; i < GetDocTemplateCount(); ++i)
            for (POSITION pos = GetDocTemplate(i)->GetFirstDocPosition(); pos; GetDocTemplate(i)->GetNextDoc(pos))
                ++documents;
        steps.push_back("AutoSaveWorkspace with " + std::to_string(documents) + " documents");
        CMXEApp::AutoSaveWorkspace();
    }

    CString loginUser = "TRADER1";
    int closes = 0;
};

// A table's and a procedure's schema records, as the main frame's lists
// hold them, with a name and a description.
inline CTableInfo TableInfo(const char* name, const char* description)
{
    CTableInfo info;
    SetSchemaText(info.m_szName, name);
    SetSchemaText(info.m_szDescription, description);
    return info;
}
inline CProcInfo ProcInfo(const char* name, const char* description)
{
    CProcInfo info;
    SetSchemaText(info.m_szName, name);
    SetSchemaText(info.m_szDescription, description);
    return info;
}

// The procedure parameters a grid view finds as it opens, as "name=value"
// (a field without its value gets an empty one).
std::vector<std::string> OpeningParameters();
// Whether the registry key can be opened for reading.
bool KeyExists(HKEY root, const std::string& path);
// The session's schema rowset with one restriction, the one at index
// (from 0) set to value and those before it left open; null (and a
// failure) when the schema does not answer.
CComPtr<IRowset> SchemaRowset(IUnknown* session, REFGUID schema, ULONG index, const char* value);

class MxeFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The log-on text of a demo user, as the workstation's log-in builds it.
    std::string ConnectionText(const std::string& user = "TRADER1") const;
    // Starts the application with the arguments; its InitInstance's answer.
    BOOL Start(std::vector<CString> arguments = {});
    // Starts it as Start does and lets the log-in that start-up posts end
    // as a cancelled one, so that no later pass of a test's loop meets a
    // log-in (and its Data Links prompt) the test did not ask for.
    BOOL StartLoggedOut(std::vector<CString> arguments = {});
    // Starts the application and logs in as TRADER1 through the log-in
    // command.
    void StartLoggedIn();
    // Ends it as the platform would and makes a new one, not started.
    void Restart();
    // Sends a command to the main frame as a menu would.
    void Command(UINT id);
    // Pumps the queue until done, at most five seconds.
    static bool PumpUntil(const std::function<bool()>& done) { return vogtesting::gui::ProcessUntil(done); }
    // The message boxes asked so far, by text.
    std::vector<std::string> MessageTexts() const;
    // The user's language from here on, as the regional settings give it.
    static void UseLanguage(LANGID language);
    // The lines of the main frame's Results page, oldest first.
    static std::vector<std::string> ResultLines();
    // The frozen columns of the default layout stored for a table or window
    // name, the user's (HKEY_CURRENT_USER) or the machine's; -1 when no
    // layout is stored.
    int StoredFrozenColumns(HKEY root, const char* name) const;

    std::optional<vogtesting::TempRoots> roots_;
    std::optional<vogtesting::OleDbScope> com_;
    std::string config_;
    testhost::HostProtocol protocol_;
    std::unique_ptr<testhost::Host> host_;
    std::unique_ptr<vogtesting::gui::ScriptedPrompts> prompts_;
    std::unique_ptr<TestApp> app_;
    bool withHost_ = true;
    std::vector<std::string> modules_{COMWREL_MODULE, VOGPROVIDER_MODULE, TESSARON_MODULE};
};

// The application started without the test host, for what needs only its
// profile and windows; the confirmation level is back to its unloaded 0
// after each test.
class StartedApp : public MxeFixture {
protected:
    StartedApp() { withHost_ = false; }
    void SetUp() override;
    void TearDown() override;
};

// The application over the in-memory provider alone, whose tables a test
// chooses; its store is empty at the start and the end of each test.
class TestProviderApp : public MxeFixture {
protected:
    TestProviderApp();
    void SetUp() override;
    void TearDown() override;
    // Starts the application and logs in to the in-memory provider.
    void LogIn();
};

} // namespace mxe::test
