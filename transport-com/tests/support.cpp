#include "support.h"

#include <com/classes.h>
#include <win32/registry.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <unistd.h>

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
    char pattern[] = "/tmp/comwrel-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root_ = pattern;
    setenv("VOG_MACHINE_ROOT", File("machine").c_str(), 1);
    setenv("VOG_USER_ROOT", File("user").c_str(), 1);
    setenv("VOG_WINDOWS_DIR", File("windows").c_str(), 1);
    setenv("WRELEVENTLOG", File("wrel.eventlog").c_str(), 1);
    unsetenv("WRELCONFIG");
    unsetenv("WRELMSGFILE");
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    ASSERT_EQ(com::RegisterServerModule(COMWREL_MODULE), S_OK);

    testhost::HostOptions options;
    options.log = [](testhost::LogLevel, const std::string&) {};
    host_ = std::make_unique<testhost::Host>(options);
    host_->SetMessageHandler([](const testhost::SessionInfo&, const testhost::IncomingMessage& m) {
        return testhost::Replies{testhost::Reply::Bytes(m.type, m.data), testhost::Reply::Text(0, "")};
    });
    host_->Start();

    config_ = File("client.ini");
    std::ofstream ini(config_);
    ini << "[WRELClient]\n"
        << "Service=" << host_->TcpPort() << "\n"
        << "PossibleHosts=127.0.0.1\nConnectTime=1\nPacketTimeout=2\nReceiveTimeout=1\nCharacterTimeout=1\n";
}

void ComWrelTest::TearDown()
{
    CoFreeUnusedLibraries();
    CoUninitialize();
    host_->Stop();
    win32::RegistryFlushAll();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
}

std::string ComWrelTest::File(const std::string& name) const { return root_ + "/" + name; }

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
    sink->journal = &journal_;
    DWORD cookie = 0;
    EXPECT_EQ(AtlAdvise(made.target, sink->GetUnknown(), IID_IWrelTargetEvents, &cookie), S_OK);
    return made;
}

CComPtr<CComObject<ConnectionSink>> ComWrelTest::AdviseConnection(IWrel* wrel)
{
    CComObject<ConnectionSink>* sink = nullptr;
    EXPECT_EQ(CComObject<ConnectionSink>::CreateInstance(&sink), S_OK);
    CComPtr<CComObject<ConnectionSink>> held(sink);
    DWORD cookie = 0;
    EXPECT_EQ(AtlAdvise(wrel, sink->GetUnknown(), IID_IWrelEvents, &cookie), S_OK);
    return held;
}

bool ComWrelTest::PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const int ready = win32::MessageQueueReadyFd();
    for (;;) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        if (done())
            return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd wait{ready, POLLIN, 0};
        ::poll(&wait, 1, static_cast<int>(left.count()));
    }
}

void ComWrelTest::PollTick()
{
    HWND window = FindWindowA("WrelNotifyWndClass", "WrelNotifyWnd");
    ASSERT_NE(window, nullptr);
    SendMessageA(window, WM_TIMER, 100, 0);
}

HRESULT SendBytes(IWrelTarget* target, LONG type, const std::string& data, bool blocking)
{
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(data.size()));
    if (!data.empty())
        std::copy(data.begin(), data.end(), static_cast<char*>(array->pvData));
    const HRESULT hr = target->SendMsg(type, &array, blocking ? VARIANT_TRUE : VARIANT_FALSE);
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
