/*
 * Sets up a COM environment with the server module and a scripted host for each test, and gives
 * the tests short ways to connect, log on, make targets and send. Every target made here gets a
 * sink that writes to one journal, so a test can check the order of events across targets. Sinks
 * note an event before they run the test's callback, which keeps nested events in the order they
 * began. Most helpers report a failure through EXPECT and carry on, so a pointer they return may
 * be null.
 */
#include "support.h"

#include <vogtesting/host.h>

namespace comwreltest {

HRESULT TargetSink::OnPoll()
{
    ++polls;
    if (journal)
        journal->push_back(name + ":poll");
    if (onPoll)
        onPoll();
    return S_OK;
}

// Checks the shape the server promises, one dimension of bytes counted from 0 and locked, and
// copies the bytes out, because the array remains the server's after the call.
HRESULT TargetSink::OnReceive(LONG msgType, SAFEARRAY** msgData)
{
    EXPECT_TRUE(msgData && *msgData);
    const SAFEARRAY& array = **msgData;
    EXPECT_EQ(array.cDims, 1);
    EXPECT_EQ(array.cbElements, 1u);
    EXPECT_EQ(array.rgsabound[0].lLbound, 0);
    EXPECT_NE(array.cLocks, 0u) << "the array stays the server's";
    received.push_back({msgType, std::string(static_cast<const char*>(array.pvData), array.rgsabound[0].cElements)});
    if (journal)
        journal->push_back(name + ":" + std::to_string(msgType));
    // Runs after the entry is made, so a send from inside the callback puts its replies later in
    // the journal: "outer:1" stands before "inner:3".
    if (onReceive)
        onReceive(received.back());
    return S_OK;
}

HRESULT ConnectionSink::OnCriticalError(LONG nCode, BSTR strDescription)
{
    errors.push_back({nCode, com::BstrToAnsi(strDescription)});
    return S_OK;
}

void ComWrelTest::SetUp()
{
    roots_.emplace("comwrel");
    com_.emplace(std::vector<std::string>{COMWREL_MODULE});
    // A failure here leaves SetUp() at once with no host started, which is why TearDown() tests
    // host_ before stopping it.
    ASSERT_TRUE(com_->Ok());

    host_ = vogtesting::StartHost();
    // The default host echoes a message under its own type and adds an empty one of type 0, so a
    // send of type 300 by A reads "A:300", "A:0" in the journal. Tests replace the handler when
    // they need other replies.
    host_->SetMessageHandler([](const testhost::SessionInfo&, const testhost::IncomingMessage& m) {
        return testhost::Replies{testhost::Reply::Bytes(m.type, m.data), testhost::Reply::Text(0, "")};
    });
    config_ = vogtesting::WriteClientConfig(File("client.ini"), host_->TcpPort());
}

void ComWrelTest::TearDown()
{
    // COM goes first, while the host is still running and the directories and registry behind
    // roots_ still exist. This is the reverse of the order in SetUp().
    com_.reset();
    if (host_)
        host_->Stop();
    roots_.reset();
}

std::string ComWrelTest::File(const std::string& name) const { return roots_->File(name); }

// Creates the object through the class registry and points it at this test's host by its
// configuration file. It does not log on and opens no session by itself.
CComPtr<IWrel> ComWrelTest::Connect()
{
    CComPtr<IWrel> wrel;
    EXPECT_EQ(wrel.CoCreateInstance(CLSID_Wrel), S_OK);
    if (wrel) {
        CComBSTR config(config_);
        EXPECT_EQ(wrel->put_ConfigFile(config), S_OK);
    }
    return wrel;
}

CComPtr<IWrel> ComWrelTest::LoggedOn()
{
    CComPtr<IWrel> wrel = Connect();
    EXPECT_EQ(Login(wrel, "trader", "secret"), S_OK) << TakeErrorDescription();
    return wrel;
}

HRESULT ComWrelTest::Login(IWrel* wrel, const std::string& user, const std::string& password)
{
    CComBSTR u(user);
    CComBSTR p(password);
    return wrel->Login(u, p);
}

Target ComWrelTest::MakeTarget(IWrel* wrel, const std::string& name)
{
    Target made;
    EXPECT_EQ(wrel->NewTarget(&made.target), S_OK);
    CComObject<TargetSink>* sink = nullptr;
    EXPECT_EQ(CComObject<TargetSink>::CreateInstance(&sink), S_OK);
    made.sink = sink;
    sink->name = name;
    // All targets of a test share this journal. It belongs to the fixture, so it outlives the
    // targets and sinks a test body makes.
    sink->journal = &journal_;
    DWORD cookie = 0;
    // The cookie is not kept, since the tests never unadvise: the link lasts as long as the target
    // does.
    EXPECT_EQ(AtlAdvise(made.target, sink->GetUnknown(), IID_IWrelTargetEvents, &cookie), S_OK);
    return made;
}

CComPtr<CComObject<ConnectionSink>> ComWrelTest::AdviseConnection(IWrel* wrel)
{
    CComObject<ConnectionSink>* sink = nullptr;
    EXPECT_EQ(CComObject<ConnectionSink>::CreateInstance(&sink), S_OK);
    // CreateInstance returns an object with a reference count of zero. The smart pointer must take
    // its reference before AtlAdvise adds and releases others, or the sink could be destroyed on
    // the way.
    CComPtr<CComObject<ConnectionSink>> held(sink);
    DWORD cookie = 0;
    EXPECT_EQ(AtlAdvise(wrel, sink->GetUnknown(), IID_IWrelEvents, &cookie), S_OK);
    return held;
}

void ComWrelTest::PollTick()
{
    HWND window = FindWindowA("WrelNotifyWndClass", "WrelNotifyWnd");
    ASSERT_NE(window, nullptr);
    // SendMessage returns only after the window has handled the message, so the polls of this tick
    // are done when the helper returns. No real timer needs to expire.
    SendMessageA(window, WM_TIMER, 100, 0);
}

HRESULT SendBytes(IWrelTarget* target, LONG type, const std::string& data, bool blocking)
{
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(data.size()));
    // An empty string gives a vector with no elements, and there is nothing to copy into it.
    if (!data.empty())
        std::copy(data.begin(), data.end(), static_cast<char*>(array->pvData));
    const HRESULT hr = target->SendMsg(type, &array, blocking ? VARIANT_TRUE : VARIANT_FALSE);
    // The array stays the caller's whatever SendMsg returns, so it is destroyed on success and
    // failure alike.
    SafeArrayDestroy(array);
    return hr;
}

std::string TakeErrorDescription(std::string* source)
{
    CComPtr<IErrorInfo> info;
    if (GetErrorInfo(0, &info) != S_OK)
        return "<none>";
    CComBSTR description;
    info->GetDescription(&description);
    if (source) {
        CComBSTR from;
        info->GetSource(&from);
        *source = from.ToAnsi();
    }
    return description.ToAnsi();
}

std::string TransportText(int code) { return WRELGetError(code); }

} // namespace comwreltest
