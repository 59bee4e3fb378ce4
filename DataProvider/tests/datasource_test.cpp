// The data source through the data initialisation service against the test
// host: log-on with and without the log-in dialog, the permanent tables'
// download with its progress, the information properties, and the refusals.
#include "host_fixture.h"

#include <vogprovider/vogprovider.h>

#include <com/atl.h>
#include <comwrel/comwrel.h>
#include <oledb/errors.h>
#include <oledb/guids.h>
#include <oledb/helpers.h>
#include <oledb/interfaces.h>
#include <oledb/properties.h>
#include <oledb/services.h>
#include <vogmsg/vogdigest.h>

#include <algorithm>
#include <dlfcn.h>
#include <functional>

namespace vogprovider::test {
namespace {

// Drives the data source from connection string to log-on, download and shutdown, and records what
// it reports on the way. Open creates a source and attaches a fresh ProgressSink, but the test
// itself calls Initialize, so it can prepare passwords, host replies or callbacks first. Log-on
// questions go to ScriptedPrompts instead of a real dialog, and replies no table expects go to
// ReplySink. The recorded vectors are compared whole, so an extra or missing notification fails a
// test.
class ProgressSink : public CComObjectRootEx<CComMultiThreadModel>, public IDBAsynchNotify {
public:
    BEGIN_COM_MAP(ProgressSink)
    COM_INTERFACE_ENTRY(IDBAsynchNotify)
    END_COM_MAP()
    HRESULT OnLowResource(DB_DWRESERVE) override { return S_OK; }
    // The cancelled phase is a question to the listener, answered with cancelAnswer and not
    // recorded. For other phases the text is stored before onProgress runs, because that callback
    // may call Abort, which enters this method again with the cancelled phase.
    HRESULT OnProgress(HCHAPTER, DBASYNCHOP, DBCOUNTITEM, DBCOUNTITEM, DBASYNCHPHASE phase, LPOLESTR text) override
    {
        if (phase == DBASYNCHPHASE_CANCELED)
            return cancelAnswer;
        texts.push_back(oledb::AnsiFromOle(text));
        if (onProgress)
            onProgress();
        return S_OK;
    }
    // Keeps one status per finished operation, so a test can tell a single S_OK from a stop that
    // is reported twice or with a failure.
    HRESULT OnStop(HCHAPTER, DBASYNCHOP, HRESULT status, LPOLESTR) override
    {
        stops.push_back(status);
        return S_OK;
    }
    std::vector<std::string> texts;
    std::vector<HRESULT> stops;
    std::function<void()> onProgress;
    HRESULT cancelAnswer = S_OK;
};

class ReplySink : public CComObjectRootEx<CComMultiThreadModel>, public IErrorReplyNotify {
public:
    BEGIN_COM_MAP(ReplySink)
    COM_INTERFACE_ENTRY(IErrorReplyNotify)
    END_COM_MAP()
    HRESULT OnUnexpectedReply(LONG type, SAFEARRAY* bytes) override
    {
        // The length comes from the array bound, since the bytes need not end in a zero. A null
        // array is recorded as an empty string.
        replies.push_back({type,
                           bytes ? std::string(static_cast<const char*>(bytes->pvData), bytes->rgsabound[0].cElements)
                                 : std::string()});
        return S_OK;
    }
    std::vector<std::pair<LONG, std::string>> replies;
};

// Replaces the user's part of log-on: passwords is the script, while shown and errors record what
// the provider asked for and displayed.
class ScriptedPrompts : public PromptService {
public:
    void ShowError(const std::string& text, const std::string& caption) override
    {
        errors.push_back(caption + ": " + text);
    }
    // One call stands for one dialog, however many passwords are tried in it. With "wrong" and
    // "secret" scripted, shown grows by one while Try runs twice. Running out of passwords, or
    // having none, returns false, which the provider treats as a cancel.
    bool RunLoginDialog(LoginDialogState& state, LoginAttempt& attempt) override
    {
        shown.push_back(state);
        for (const std::string& password : passwords) {
            std::string failure;
            if (attempt.Try(state.userId, password, failure))
                return true;
        }
        return false;
    }
    std::vector<std::string> passwords;
    std::vector<LoginDialogState> shown;
    std::vector<std::string> errors;
};

class DataSourceTest : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        // RTLD_NOW resolves the module's symbols at load, so an unresolved one fails here and not
        // in the middle of a test.
        module_ = dlopen(VOGPROVIDER_MODULE, RTLD_NOW);
        ASSERT_NE(module_, nullptr);
        setPrompts_ =
            reinterpret_cast<VogProviderSetPromptServiceFunction>(dlsym(module_, "VogProviderSetPromptService"));
        ASSERT_NE(setPrompts_, nullptr);
        // The provider is given the address of a fixture member, so TearDown has to take it back
        // before the fixture is destroyed.
        setPrompts_(&prompts);
        SetPermanent("VogTrdAccRep", "");
        PutAccount("ACC2", "F1");
        PutAccount("ACC1", "F1");
    }
    // The order matters: the source's code lives in the module, so it is released before dlclose,
    // and setPrompts_ is itself a function of the module, so it is called before the unload too.
    // The host fixture goes last.
    void TearDown() override
    {
        source.Release();
        setPrompts_(nullptr);
        dlclose(module_);
        HostFixture::TearDown();
    }
    // Creates the source without logging on. Open("Prompt=Complete") builds "Provider=Vog Data
    // Provider;Prompt=Complete;Location=" followed by config_. Calling it again replaces both
    // source and progress.
    HRESULT Open(const std::string& keywords)
    {
        CComPtr<IDataInitialize> init;
        HRESULT hr = init.CoCreateInstance(CLSID_MSDAINITIALIZE);
        if (FAILED(hr))
            return hr;
        const std::string text = "Provider=Vog Data Provider;" + keywords + ";Location=" + config_;
        CComBSTR wide(text);
        CComPtr<IUnknown> unknown;
        hr = init->GetDataSource(nullptr, CLSCTX_INPROC_SERVER, wide.m_str, IID_IDBInitialize,
                                 reinterpret_cast<IUnknown**>(&unknown));
        if (FAILED(hr))
            return hr;
        source = CComQIPtr<IDBInitialize>(unknown);
        CComObject<ProgressSink>* sink = nullptr;
        CComObject<ProgressSink>::CreateInstance(&sink);
        // CreateInstance gives an object with a reference count of zero, so progress must take the
        // first reference before AtlAdvise hands the sink out.
        progress = sink;
        DWORD cookie = 0;
        // The cookie is not kept, because no test detaches the sink.
        return AtlAdvise(source, sink->GetUnknown(), IID_IDBAsynchNotify, &cookie);
    }
    // Reads one data source information property. When it cannot be read the result stays
    // VT_EMPTY, which is how a test sees that the property is hidden.
    CComVariant Info(DBPROPID id)
    {
        CComQIPtr<IDBProperties> props(source);
        DBPROPIDSET set{&id, 1, DBPROPSET_DATASOURCEINFO};
        ULONG count = 0;
        DBPROPSET* sets = nullptr;
        CComVariant value;
        // The assignment copies the value into the CComVariant, so it remains valid after the
        // property sets are freed.
        if (SUCCEEDED(props->GetProperties(1, &set, &count, &sets)) && count == 1)
            value = sets[0].rgProperties[0].vValue;
        oledb::FreePropertySets(count, sets);
        return value;
    }

    // The test framework builds a new fixture for each test, so scripted passwords and recorded
    // dialogs do not carry over.
    ScriptedPrompts prompts;
    CComPtr<IDBInitialize> source;
    CComPtr<CComObject<ProgressSink>> progress;
    void* module_ = nullptr;
    VogProviderSetPromptServiceFunction setPrompts_ = nullptr;
};

TEST_F(DataSourceTest, LogsOnWithoutPromptAndDownloadsThePermanentTables)
{
    ASSERT_EQ(Open("Prompt=NoPrompt;User ID=trader"), S_OK);
    ASSERT_EQ(source->Initialize(), S_OK);
    EXPECT_TRUE(prompts.shown.empty());
    // Only one permanent table is set up, so exactly one progress text and one stop are expected.
    EXPECT_EQ(progress->texts, (std::vector<std::string>{"Downloading: Trading Accounts"}));
    EXPECT_EQ(progress->stops, (std::vector<HRESULT>{S_OK}));
    EXPECT_EQ(Info(DBPROP_CONNECTIONSTATUS).lVal, 1);
    // The variant returned by Info is a temporary that lives to the end of the whole expression,
    // so its string is still valid while it is converted.
    EXPECT_EQ(com::BstrToAnsi(Info(DBPROP_USERNAME).bstrVal), "trader");
    EXPECT_EQ(source->Initialize(), DB_E_ALREADYINITIALIZED);

    CComQIPtr<IGetWrel> getWrel(source);
    ASSERT_TRUE(getWrel);
    CComPtr<IUnknown> wrel;
    EXPECT_EQ(getWrel->get_Wrel(&wrel), S_OK);
    EXPECT_TRUE(CComQIPtr<IWrel>(wrel));

    CComQIPtr<IDBCreateSession> create(source);
    CComPtr<IUnknown> session;
    ASSERT_EQ(create->CreateSession(nullptr, IID_IGetDataSource, &session), S_OK);
    // A live session blocks Uninitialize. Releasing it is enough to let the same call succeed.
    EXPECT_EQ(source->Uninitialize(), DB_E_OBJECTOPEN);
    session.Release();
    EXPECT_EQ(source->Uninitialize(), S_OK);
    EXPECT_EQ(Info(DBPROP_CONNECTIONSTATUS).vt, VT_EMPTY) << "information is visible only when initialised";
}

TEST_F(DataSourceTest, ViewsAreAnnouncedAndInitialisationPropertiesKept)
{
    ASSERT_EQ(Open("Prompt=NoPrompt;User ID=trader"), S_OK);
    ASSERT_EQ(source->Initialize(), S_OK);
    CComQIPtr<IDBProperties> props(source);
    DBPROPID ids[] = {DBPROP_IViewRowset, DBPROP_IViewFilter};
    DBPROPIDSET set{ids, 2, DBPROPSET_VIEW};
    ULONG count = 0;
    DBPROPSET* sets = nullptr;
    ASSERT_EQ(props->GetProperties(1, &set, &count, &sets), S_OK);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(sets[0].rgProperties[0].vValue.boolVal, VARIANT_TRUE);
    EXPECT_EQ(sets[0].rgProperties[1].vValue.boolVal, VARIANT_TRUE);
    oledb::FreePropertySets(count, sets);

    // The password is not read back; initialisation properties are fixed now.
    DBPROPID init[] = {DBPROP_AUTH_USERID, DBPROP_AUTH_PASSWORD};
    DBPROPIDSET initSet{init, 2, DBPROPSET_DBINIT};
    // A partial success still fills and allocates the sets: the user ID is readable, the password
    // carries its own error status, and the caller must free both.
    EXPECT_EQ(props->GetProperties(1, &initSet, &count, &sets), DB_S_ERRORSOCCURRED);
    EXPECT_EQ(com::BstrToAnsi(sets[0].rgProperties[0].vValue.bstrVal), "trader");
    EXPECT_EQ(sets[0].rgProperties[1].dwStatus, DBPROPSTATUS_NOTSUPPORTED);
    oledb::FreePropertySets(count, sets);
    DBPROP prop{};
    prop.dwPropertyID = DBPROP_INIT_LOCATION;
    prop.vValue.vt = VT_BSTR;
    prop.vValue.bstrVal = com::AllocBstrFromAnsi("elsewhere.ini");
    DBPROPSET setting{&prop, 1, DBPROPSET_DBINIT};
    // The only property passed is refused, so the result is an error and not the partial success
    // seen above. The test allocated the string and still owns it, hence the VariantClear.
    EXPECT_EQ(props->SetProperties(1, &setting), DB_E_ERRORSOCCURRED);
    EXPECT_EQ(prop.dwStatus, DBPROPSTATUS_NOTSETTABLE);
    VariantClear(&prop.vValue);
    DBPROPIDSET inError{nullptr, 0, DBPROPSET_PROPERTIESINERROR};
    EXPECT_EQ(props->GetProperties(1, &inError, &count, &sets), E_INVALIDARG);
}

// Initialize is not called here, so the property descriptions must be available before log-on.
TEST_F(DataSourceTest, PropertyInformationListsTheRowsetAndViewSets)
{
    ASSERT_EQ(Open("Prompt=NoPrompt;User ID=trader"), S_OK);
    CComQIPtr<IDBProperties> props(source);
    // What each set holds and how some of its properties read.
    struct Expected {
        GUID set;
        ULONG count;
        DBPROPID id;
        DBPROPFLAGS flags;
        VARTYPE vt;
        const char* description;
    };
    // The count belongs to the whole set and is therefore repeated for its rows. The flags are
    // compared exactly: Bookmarks can only be read, while Fetch Backwards can also be written.
    const Expected cases[] = {
        {DBPROPSET_DBINIT, 14, DBPROP_INIT_LOCATION, DBPROPFLAGS_DBINIT | DBPROPFLAGS_READ | DBPROPFLAGS_WRITE, VT_BSTR,
         "Location"},
        {DBPROPSET_ROWSET, 40, DBPROP_BOOKMARKS, DBPROPFLAGS_DATASOURCEINFO | DBPROPFLAGS_READ, VT_BOOL,
         "Use Bookmarks"},
        {DBPROPSET_ROWSET, 40, DBPROP_CANFETCHBACKWARDS,
         DBPROPFLAGS_DATASOURCEINFO | DBPROPFLAGS_READ | DBPROPFLAGS_WRITE, VT_BOOL, "Fetch Backwards"},
        {DBPROPSET_ROWSET, 40, DBPROP_UPDATABILITY, DBPROPFLAGS_ROWSET | DBPROPFLAGS_READ | DBPROPFLAGS_WRITE, VT_I4,
         "Updatability"},
        {DBPROPSET_VIEW, 7, DBPROP_IViewFilter, DBPROPFLAGS_ROWSET | DBPROPFLAGS_READ, VT_BOOL, "IViewFilter"},
    };
    ULONG count = 0;
    DBPROPINFOSET* sets = nullptr;
    OLECHAR* descriptions = nullptr;
    // Passing no sets asks for all of them. The lookups below search by set and property ID, so
    // the order in which they come back does not matter.
    ASSERT_EQ(props->GetPropertyInfo(0, nullptr, &count, &sets, &descriptions), S_OK);
    ASSERT_EQ(count, 3u);
    for (const Expected& c : cases) {
        SCOPED_TRACE(c.description);
        const DBPROPINFOSET* set =
            std::find_if(sets, sets + count, [&](const DBPROPINFOSET& s) { return s.guidPropertySet == c.set; });
        ASSERT_NE(set, sets + count);
        EXPECT_EQ(set->cPropertyInfos, c.count);
        const DBPROPINFO* info = std::find_if(set->rgPropertyInfos, set->rgPropertyInfos + set->cPropertyInfos,
                                              [&](const DBPROPINFO& i) { return i.dwPropertyID == c.id; });
        ASSERT_NE(info, set->rgPropertyInfos + set->cPropertyInfos);
        EXPECT_EQ(info->dwFlags, c.flags);
        EXPECT_EQ(info->vtType, c.vt);
        EXPECT_EQ(oledb::AnsiFromOle(info->pwszDescription), c.description);
    }
    // Each set has its own array of property infos, freed before the array of sets that points to
    // it. The descriptions share one buffer, which must outlive the comparisons above.
    for (ULONG s = 0; s < count; ++s)
        CoTaskMemFree(sets[s].rgPropertyInfos);
    CoTaskMemFree(sets);
    CoTaskMemFree(descriptions);

    // One set asked for alone; a set the data source does not know fails.
    DBPROPIDSET view{nullptr, 0, DBPROPSET_VIEW};
    ASSERT_EQ(props->GetPropertyInfo(1, &view, &count, &sets, nullptr), S_OK);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(sets[0].guidPropertySet, DBPROPSET_VIEW);
    // No description buffer was requested, so the pointer is null although the property has a
    // description.
    EXPECT_EQ(sets[0].rgPropertyInfos[0].pwszDescription, nullptr);
    CoTaskMemFree(sets[0].rgPropertyInfos);
    CoTaskMemFree(sets);
    DBPROPIDSET unknown{nullptr, 0, DBPROPSET_SESSION};
    EXPECT_EQ(props->GetPropertyInfo(1, &unknown, &count, &sets, nullptr), DB_E_ERRORSOCCURRED);
    // The count falls from 1 to 0 on failure, so there is nothing to free.
    EXPECT_EQ(count, 0u);
}

TEST_F(DataSourceTest, AbortFromAProgressListener)
{
    struct Case {
        HRESULT listenerAnswer;
        HRESULT abort;
        HRESULT initialize;
    };
    // The listener decides. S_OK lets Abort succeed and Initialize ends as cancelled; S_FALSE
    // vetoes it, so Abort reports DB_E_CANCELED and the download runs to its end.
    const Case cases[] = {{S_OK, S_OK, DB_E_CANCELED}, {S_FALSE, DB_E_CANCELED, S_OK}};
    for (const Case& c : cases) {
        ASSERT_EQ(Open("Prompt=NoPrompt;User ID=trader"), S_OK);
        CComQIPtr<IDBAsynchStatus> status(source);
        HRESULT aborted = E_FAIL;
        DBASYNCHPHASE phase = 0;
        progress->cancelAnswer = c.listenerAnswer;
        // Runs nested inside Initialize: the progress notice calls this function, which calls
        // Abort, which asks the same sink for cancelAnswer. The phase is read before Abort, while
        // the source is still initialising.
        progress->onProgress = [&] {
            status->GetStatus(DB_NULL_HCHAPTER, DBASYNCHOP_OPEN, nullptr, nullptr, &phase, nullptr);
            aborted = status->Abort(DB_NULL_HCHAPTER, DBASYNCHOP_OPEN);
        };
        EXPECT_EQ(source->Initialize(), c.initialize);
        EXPECT_EQ(aborted, c.abort);
        EXPECT_EQ(phase, DBASYNCHPHASE_INITIALIZATION);
        EXPECT_EQ(status->Abort(DB_NULL_HCHAPTER, DBASYNCHOP_OPEN), E_UNEXPECTED) << "nothing is loading now";
        // The result is ignored because the first case leaves the source uninitialised and the
        // second leaves it logged on. Each round then starts from a new source and sink.
        source->Uninitialize();
        source.Release();
    }
}

TEST_F(DataSourceTest, DialogSendsTheDigestAndStaysOpenAfterAFailure)
{
    // The host is given the digest of password and user name, so log-on succeeds only if the
    // provider derives the same digest from the typed password.
    protocol_.AddUser({"trader", Vog::MakePasswordDigest("secret", "trader")});
    prompts.passwords = {"wrong", "secret"};
    ASSERT_EQ(Open("Prompt=CompleteRequired;User ID=trader"), S_OK);
    ASSERT_EQ(source->Initialize(), S_OK);
    // Two passwords but a single entry show that the failure did not close and reopen the dialog.
    ASSERT_EQ(prompts.shown.size(), 1u);
    // The connection string already names the user, so only the password is left to type. The test
    // with Prompt=Complete and no user ID expects an editable user field.
    EXPECT_FALSE(prompts.shown[0].userEditable);
    EXPECT_TRUE(prompts.shown[0].focusOnPassword);
    ASSERT_EQ(prompts.errors.size(), 1u);
    // rfind with position 0 tests for a prefix: the caption is fixed, while the failure text after
    // it is left open.
    EXPECT_EQ(prompts.errors[0].rfind("Login failed!: ", 0), 0u);
}

TEST_F(DataSourceTest, RefusalsAndCancel)
{
    ASSERT_EQ(Open("Prompt=Complete"), S_OK);
    CComQIPtr<IDBCreateSession> create(source);
    CComPtr<IUnknown> session;
    EXPECT_EQ(create->CreateSession(nullptr, IID_IGetDataSource, &session), E_UNEXPECTED);
    CComQIPtr<IDBAsynchStatus> status(source);
    DBASYNCHPHASE phase = 0;
    EXPECT_EQ(status->GetStatus(DB_NULL_HCHAPTER, DBASYNCHOP_OPEN, nullptr, nullptr, &phase, nullptr), E_UNEXPECTED);
    // The phase is filled in even though the call fails, since nothing is in progress.
    EXPECT_EQ(phase, DBASYNCHPHASE_COMPLETE);
    // No password typed: the dialog is cancelled.
    EXPECT_EQ(source->Initialize(), DB_E_CANCELED);
    CComPtr<IErrorInfo> info;
    // GetErrorInfo takes the thread's error object and clears it, so it is read straight after the
    // failed Initialize, before other calls can replace it.
    ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
    CComBSTR description, from;
    info->GetDescription(&description);
    info->GetSource(&from);
    EXPECT_EQ(description.ToAnsi(), "Login canceled by user.");
    EXPECT_EQ(from.ToAnsi(), "Vog Data Provider");
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_TRUE(prompts.shown[0].userEditable);
    // A cancelled log-on leaves the source as it was before, still unable to create a session.
    EXPECT_EQ(create->CreateSession(nullptr, IID_IGetDataSource, &session), E_UNEXPECTED);
}

TEST_F(DataSourceTest, RefusedLogonReturnsTheTransportsFailure)
{
    protocol_.AddUser({"trader", Vog::MakePasswordDigest("secret", "trader")});
    ASSERT_EQ(Open("Prompt=NoPrompt;User ID=trader;Password=bad"), S_OK);
    // Any failure code is accepted, since it comes from the transport. The empty progress list
    // shows that no download starts before log-on has succeeded.
    EXPECT_TRUE(FAILED(source->Initialize()));
    EXPECT_TRUE(progress->texts.empty());
}

TEST_F(DataSourceTest, UnexpectedReplyEndsTheDownloadAndReachesListeners)
{
    // The host answers the table's request with a text message of a type no
    // table expects, without a terminating zero.
    protocol_.OnQuery(AccountChoice(), [](testhost::HostProtocol&, const testhost::Query&) {
        return std::optional<testhost::Replies>(
            testhost::Replies{testhost::Reply::Text(3, "no such table"), testhost::Reply::Text(0, "")});
    });
    ASSERT_EQ(Open("Prompt=NoPrompt;User ID=trader"), S_OK);
    CComObject<ReplySink>* sink = nullptr;
    CComObject<ReplySink>::CreateInstance(&sink);
    // Takes the first reference to the new sink, whose count starts at zero, and keeps it alive
    // for the checks after Initialize.
    CComPtr<IUnknown> hold(sink->GetUnknown());
    DWORD cookie = 0;
    // Attached after Open but before Initialize, because the reply arrives during the download.
    ASSERT_EQ(AtlAdvise(source, hold, IID_IErrorReplyNotify, &cookie), S_OK);
    EXPECT_EQ(source->Initialize(), E_FAIL);
    ASSERT_EQ(sink->replies.size(), 1u);
    EXPECT_EQ(sink->replies[0], (std::pair<LONG, std::string>{3, "no such table"}));
    // The progress listener hears of the failure as well, once and with the same code that
    // Initialize returned.
    EXPECT_EQ(progress->stops, (std::vector<HRESULT>{E_FAIL}));
    CComQIPtr<IDBCreateSession> create(source);
    CComPtr<IUnknown> session;
    EXPECT_EQ(create->CreateSession(nullptr, IID_IGetDataSource, &session), E_UNEXPECTED);
}

TEST_F(DataSourceTest, LostConnectionReadsAsCommunicationFailure)
{
    ASSERT_EQ(Open("Prompt=NoPrompt;User ID=trader"), S_OK);
    ASSERT_EQ(source->Initialize(), S_OK);
    host_->Stop();
    // The loss is noticed only some time after the host stops, so the status is polled for up to
    // 20 seconds until it changes from 1 to 2.
    EXPECT_TRUE(PumpUntil([&] { return Info(DBPROP_CONNECTIONSTATUS).lVal == 2; }, 20s));
}

} // namespace
} // namespace vogprovider::test
