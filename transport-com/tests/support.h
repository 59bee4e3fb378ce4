// What the automation object's tests share: a private state tree with the
// server registered in it, a test host on loopback with a client
// configuration for it, event sinks that record what they are told, and the
// user-interface thread's message loop driven with a bound.
#pragma once

#include <gtest/gtest.h>

#include <comwrel/comwrel.h>
#include <testhost/host.h>
#include <wrel/wrel.h>

#include <com/atl.h>
#include <vogtesting/com.h>
#include <vogtesting/temp_roots.h>
#include <vogtesting/wait.h>
#include <win32/message.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace comwreltest {

using namespace std::chrono_literals;

// Records the events of one target; journal, when set, gets "name:type" for
// every message and "name:poll" for every poll, across targets.
class TargetSink : public CComObjectRootEx<CComMultiThreadModel>, public IWrelTargetEvents {
public:
    BEGIN_COM_MAP(TargetSink)
    COM_INTERFACE_ENTRY(IWrelTargetEvents)
    END_COM_MAP()

    HRESULT OnPoll() override;
    HRESULT OnReceive(LONG msgType, SAFEARRAY** msgData) override;

    struct Message {
        LONG type;
        std::string data;
    };
    std::string name;
    std::vector<std::string>* journal = nullptr;
    std::vector<Message> received;
    int polls = 0;
    std::function<void()> onPoll;
    std::function<void(const Message&)> onReceive;
};

class ConnectionSink : public CComObjectRootEx<CComMultiThreadModel>, public IWrelEvents {
public:
    BEGIN_COM_MAP(ConnectionSink)
    COM_INTERFACE_ENTRY(IWrelEvents)
    END_COM_MAP()

    HRESULT OnCriticalError(LONG nCode, BSTR strDescription) override;

    struct Error {
        LONG code;
        std::string text;
    };
    std::vector<Error> errors;
};

// A target with its sink advised.
struct Target {
    CComPtr<IWrelTarget> target;
    CComPtr<CComObject<TargetSink>> sink;
};

class ComWrelTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A connection configured for the host.
    CComPtr<IWrel> Connect();
    // Connect and log on as trader.
    CComPtr<IWrel> LoggedOn();
    HRESULT Login(IWrel* wrel, const std::string& user, const std::string& password);
    Target MakeTarget(IWrel* wrel, const std::string& name);
    CComPtr<CComObject<ConnectionSink>> AdviseConnection(IWrel* wrel);

    // Dispatches the thread's messages until done() holds or the time is up.
    static bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 5s)
    {
        return vogtesting::PumpUntil(done, limit);
    }
    // One tick of the poll timer, as the timer would give it.
    void PollTick();

    std::string File(const std::string& name) const;

    std::optional<vogtesting::TempRoots> roots_;
    std::optional<vogtesting::ComScope> com_;
    std::string config_;
    // Until a test sets its own handler, each message is answered with its
    // own type and data, then the end of reply (type 0).
    std::unique_ptr<testhost::Host> host_;
    std::vector<std::string> journal_;
};

HRESULT SendBytes(IWrelTarget* target, LONG type, const std::string& data, bool blocking);
// The description and source of the thread's error info ("<none>" without one).
std::string TakeErrorDescription(std::string* source = nullptr);
// The transport's text for a code, in the language of its message file.
std::string TransportText(int code);

} // namespace comwreltest
