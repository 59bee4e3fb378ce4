/*
 * Gives each test its own running environment and takes it down again. The base set-up builds
 * temporary roots, registered modules, scripted prompts, an optional test host and an application
 * not yet started; the derived fixtures change what is built or start the application further.
 * Tests then start it, send it commands and read back what it left in message boxes, registry,
 * schema rowsets and Results page. Teardown goes the other way: the application ends before the
 * modules and the host it used, and the roots go last.
 */
#include "mxe_fixture.h"

#include <vogtesting/host.h>
#include <vogtesting/provider.h>
#include <vogtesting/temp_roots.h>

#include <mxe/confirm.h>
#include <mxe/dbview.h>

#include <datalinks/datalinks.h>

#include <matrel/matrel.h>
#include <oledb/components.h>
#include <testhost/demo.h>
#include <win32/locale.h>
#include <win32/registry.h>

#include <cstdio>
#include <cstring>

namespace mxe::test {

// The steps build on each other: client.ini needs the roots and the host's port, and the
// application comes last, unstarted, so that a test can still set its fields before Start. A
// failed assertion leaves the later members empty, which Restart and TearDown allow for.
void MxeFixture::SetUp()
{
    roots_.emplace("mxe");
    com_.emplace(modules_);
    ASSERT_TRUE(com_->Ok());
    prompts_ = std::make_unique<vogtesting::gui::ScriptedPrompts>();
    // The Data Links object answers with the program's own dialog, as in
    // any program with windows. Left to the dialog library's loading, the
    // linker may drop the library from the tests, which would then take
    // every prompt as a silent cancel that no test scripted.
    oledb::SetDataLinkPrompt(&AfxDataLinkPrompt);
    if (withHost_) {
        host_ = vogtesting::StartHost(&protocol_);
        testhost::LoadExchangeFolder(protocol_, TESTHOST_DATA_DIR);
        config_ = vogtesting::WriteClientConfig(roots_->File("client.ini"), host_->TcpPort());
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKey(HKEY_LOCAL_MACHINE, "Software\\Marrowfield\\Vog Data Provider", &key), ERROR_SUCCESS);
        DWORD poll = 10;
        RegSetValueEx(key, "Poll Timeout", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&poll), sizeof poll);
        RegCloseKey(key);
        // The tables the provider loads at log-in, reporting each.
        ASSERT_EQ(RegCreateKey(HKEY_LOCAL_MACHINE, "Software\\Marrowfield\\Vog Data Provider\\Permanent Tables", &key),
                  ERROR_SUCCESS);
        for (const char* table : {"VogFirmRep", "VogUserRep"})
            RegSetValueEx(key, table, 0, REG_SZ, reinterpret_cast<const BYTE*>(""), 1);
        RegCloseKey(key);
    }
    app_ = std::make_unique<TestApp>();
}

// Also serves as the shutdown half of TearDown, so it must cope with an application that was never
// started (no main window) or never made.
void MxeFixture::Restart()
{
    if (app_) {
        if (app_->m_pMainWnd) {
            app_->DoDatasourceClose();
            app_->m_pMainWnd->DestroyWindow();
            app_->m_pMainWnd = nullptr;
        }
        // The run loop ends on the quit the main window's end posts; left in
        // the queue, it would end the next test's first wait for replies.
        MSG msg;
        // PM_REMOVE takes the quit message off the queue before the comparison ends the loop, so
        // it is used up but not dispatched. An empty queue ends the loop too.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) && msg.message != WM_QUIT)
            DispatchMessageA(&msg);
        app_->ExitInstance();
        // Destroyed before the next one is built: plain assignment would construct the new
        // application while the old one still lived.
        app_.reset();
    }
    // A static outlives the application object, so it has to be put back by hand.
    COLEMatrel::m_bSuperMode = FALSE;
    app_ = std::make_unique<TestApp>();
}

void MxeFixture::TearDown()
{
    // Restart ends the application in the proper order but leaves a fresh one behind, which the
    // next line drops.
    Restart();
    app_.reset();
    prompts_.reset();
    com_.reset();
    if (host_)
        host_->Stop();
    roots_.reset();
}

void StartedApp::SetUp()
{
    MxeFixture::SetUp();
    ASSERT_TRUE(StartLoggedOut());
}

void StartedApp::TearDown()
{
    gConfirm.m_nLevel = 0;
    MxeFixture::TearDown();
}

// Set in the constructor because MxeFixture::SetUp reads both fields; after that call a change
// would come too late.
TestProviderApp::TestProviderApp()
{
    withHost_ = false;
    modules_ = {TESSARON_MODULE};
}

void TestProviderApp::SetUp()
{
    MxeFixture::SetUp();
    ASSERT_EQ(vogtesting::provider::RegisterTestProvider(), S_OK);
    vogtesting::provider::Store::Instance().Clear();
}

void TestProviderApp::TearDown()
{
    vogtesting::provider::Store::Instance().Clear();
    MxeFixture::TearDown();
}

void TestProviderApp::LogIn()
{
    // DoDatasourceOpen falls back on this string when it is called without text, so it must be in
    // place before the command is sent.
    app_->initString = std::string("Provider=") + vogtesting::provider::kTestProviderName;
    ASSERT_TRUE(Start());
    Command(ID_DATASOURCE_OPEN);
    ASSERT_TRUE(app_->Connected());
}

// An unknown user still gives a complete string, with the digest of a default HostUser. The
// location is filled only when SetUp started the host.
std::string MxeFixture::ConnectionText(const std::string& user) const
{
    return "Provider=Vog Data Provider;Prompt=NoPrompt;User ID=" + user +
        ";Password=" + protocol_.User(user).value_or(testhost::HostUser{}).passwordDigest + ";Location=" + config_;
}

BOOL MxeFixture::Start(std::vector<CString> arguments)
{
    arguments.insert(arguments.begin(), "/nologo");
    app_->SetCommandLineArguments(std::move(arguments));
    return app_->InitInstance();
}

// The cancelled log-in shows itself by a call of DoDatasourceClose, so the count is taken before
// the start and waited on: from 0, the wait ends at 1. If the wait runs out, the answer is false
// although InitInstance succeeded.
BOOL MxeFixture::StartLoggedOut(std::vector<CString> arguments)
{
    app_->cancelLogin = true;
    const int closes = app_->closes;
    BOOL started = Start(std::move(arguments));
    if (started && app_->m_pMainWnd)
        started = PumpUntil([&] { return app_->closes > closes; });
    // Cleared whatever the outcome, or the next log-in command would be cancelled as well.
    app_->cancelLogin = false;
    return started;
}

void MxeFixture::Command(UINT id)
{
    ASSERT_NE(app_->m_pMainWnd, nullptr);
    // SendMessage returns only after the handler has run, so callers can check the effect on the
    // next line.
    app_->m_pMainWnd->SendMessage(WM_COMMAND, id, 0);
}

std::vector<std::string> MxeFixture::MessageTexts() const
{
    std::vector<std::string> texts;
    for (const CScriptedServices::Call& call : prompts_->Calls())
        if (call.kind == "MessageBox")
            texts.emplace_back(call.text.GetString());
    return texts;
}

void MxeFixture::UseLanguage(LANGID language) { ASSERT_TRUE(vogtesting::UseLanguage(language)); }

// The start-up log-in is used up as a cancelled one first; cancelLogin is tested before initString
// is looked at, so the string serves only the command that follows.
void MxeFixture::StartLoggedIn()
{
    app_->initString = ConnectionText();
    ASSERT_TRUE(StartLoggedOut());
    Command(ID_DATASOURCE_OPEN);
    ASSERT_TRUE(app_->Connected());
}

int MxeFixture::StoredFrozenColumns(HKEY root, const char* name) const
{
    const CString key = root == HKEY_CURRENT_USER ? app_->GetUserRegKey() : app_->GetAppRegKey();
    HKEY handle = nullptr;
    if (RegOpenKeyEx(root, key + "\\Tables\\" + name + "\\DefaultGridLayout", 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return -1;
    DWORD value = 0, size = sizeof value;
    const LONG read = RegQueryValueEx(handle, "FrozenCols", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(handle);
    // A layout key without a readable FrozenCols counts as 0 frozen columns, as distinct from the
    // -1 for no key.
    return read == ERROR_SUCCESS ? static_cast<int>(value) : 0;
}

// Pairs the two static arrays by index: fields A and B with the single value 1 give "A=1" and
// "B=".
std::vector<std::string> OpeningParameters()
{
    std::vector<std::string> parameters;
    const CStringArray& fields = CDBView::m_initProcParmsFields;
    const CStringArray& values = CDBView::m_initProcParmsValues;
    for (INT_PTR i = 0; i < fields.GetSize(); ++i)
        parameters.push_back(std::string(fields[i]) + "=" + (i < values.GetSize() ? values[i].GetString() : ""));
    return parameters;
}

bool KeyExists(HKEY root, const std::string& path)
{
    HKEY key = nullptr;
    if (RegOpenKeyEx(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

CComPtr<IRowset> SchemaRowset(IUnknown* session, REFGUID schema, ULONG index, const char* value)
{
    CComQIPtr<IDBSchemaRowset> schemas(session);
    CComPtr<IRowset> rowset;
    if (!schemas) {
        ADD_FAILURE() << "the session has no schema rowsets";
        return rowset;
    }
    // Restrictions go by position, so index 2 needs three entries, the first two left VT_EMPTY,
    // which restricts nothing.
    std::vector<VARIANT> restrictions(index + 1);
    for (VARIANT& r : restrictions)
        VariantInit(&r);
    CComVariant restriction(value);
    // The copy owns its own string, which the clearing loop below frees; the CComVariant frees the
    // original.
    VariantCopy(&restrictions[index], &restriction);
    EXPECT_EQ(schemas->GetRowset(nullptr, schema, index + 1, restrictions.data(), IID_IRowset, 0, nullptr,
                                 reinterpret_cast<IUnknown**>(&rowset)),
              S_OK);
    for (VARIANT& r : restrictions)
        VariantClear(&r);
    return rowset;
}

// Splits at each CR LF and keeps blank lines: "one\r\n\r\ntwo\r\n" gives "one", "" and "two", and
// the final line end adds no further entry. Without a frame or a Results window the list is empty.
std::vector<std::string> MxeFixture::ResultLines()
{
    std::vector<std::string> lines;
    CMXEMainFrame* frame = GetMainFrame();
    if (frame == nullptr || frame->m_wndResults.GetSafeHwnd() == nullptr)
        return lines;
    CString text;
    frame->m_wndResults.GetWindowText(text);
    const std::string all = text.GetString();
    for (size_t start = 0; start < all.size();) {
        const size_t end = all.find("\r\n", start);
        lines.push_back(all.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 2;
    }
    return lines;
}

} // namespace mxe::test
