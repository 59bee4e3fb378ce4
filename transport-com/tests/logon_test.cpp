// Log-on and log-off as the host sees and answers them.
#include "support.h"

#include <mutex>

#include <testhost/reply_script.h>

namespace comwreltest {
namespace {

using testhost::LogonDecision;
using testhost::LogonRequest;
using testhost::Replies;
using testhost::Reply;
using testhost::SessionInfo;

// A fixture whose host decides each log-on by a function of the test's and records what arrived.
// The handler writes requests_ and the test body reads it, so both sides take mutex_.
class Logon : public ComWrelTest {
protected:
    // Answers every log-on with decide() and keeps what the host was sent.
    void Judge(std::function<LogonDecision(const LogonRequest&)> decide)
    {
        // decide() runs with mutex_ held, and the mutex is not recursive, so a decide function
        // must not call Requests(). Setting a new handler does not empty requests_: the entries of
        // earlier log-ons in the same test stay in front.
        host_->SetLogonHandler([this, decide](const SessionInfo&, const LogonRequest& r) {
            std::lock_guard lock(mutex_);
            requests_.push_back(r);
            return decide(r);
        });
    }
    // Returns a copy, so a test can look through it without the lock while the host may still
    // append.
    std::vector<LogonRequest> Requests()
    {
        std::lock_guard lock(mutex_);
        return requests_;
    }

    std::mutex mutex_;
    std::vector<LogonRequest> requests_;
};

TEST_F(Logon, OutcomesOfTheHostsAnswer)
{
    struct Case {
        const char* name;
        LogonDecision decision;
        HRESULT hr;
        std::string description; // "" for the transport's text for a refused log-on
        LONG hint;
    };
    // Longer than the client passes on: of the 300 characters sent, the row below expects the
    // first 255 in the error description.
    const std::string longText(300, 'z');
    const Case cases[] = {
        {"accepted with hint 91", LogonDecision::Accept(91), S_OK, "<none>", 91},
        {"accepted with text that starts with a number", LogonDecision::Scripted({Reply::Text(3, "7 welcome")}, true),
         S_OK, "<none>", 7},
        {"accepted without text", LogonDecision::Scripted({Reply::Text(193, "")}, true), S_OK, "<none>", 0},
        {"refused with a text", LogonDecision::Refuse("Unknown user"), DISP_E_EXCEPTION, "Unknown user", 0},
        {"refused with a long text", LogonDecision::Refuse(longText), DISP_E_EXCEPTION, std::string(255, 'z'), 0},
        {"refused without text", LogonDecision::Scripted({Reply::Text(192, "")}, false), DISP_E_EXCEPTION, "", 0},
        {"answered with another type", LogonDecision::Scripted({Reply::Text(17, "odd")}, false), DISP_E_EXCEPTION, "",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A first log-on succeeds with another hint, so that what the second
        // one leaves is its own.
        bool first = true;
        // std::exchange returns the old value and stores false, so the first call accepts with
        // hint 33 and the second gives the row's decision. A refused row that expects hint 0 thus
        // proves that the 33 was cleared.
        Judge([&first, &c](const LogonRequest&) {
            return std::exchange(first, false) ? LogonDecision::Accept(33) : c.decision;
        });
        CComPtr<IWrel> wrel = Connect();
        ASSERT_EQ(Login(wrel, "trader", "secret"), S_OK);
        SetErrorInfo(0, nullptr);
        EXPECT_EQ(Login(wrel, "trader", "secret"), c.hr);
        std::string source;
        const std::string description = TakeErrorDescription(&source);
        EXPECT_EQ(description, c.description.empty() ? TransportText(WREL_LOGON_REFUSED) : c.description);
        // A value no row expects, so a getter that returned S_OK without writing would be noticed.
        LONG hint = -1;
        ASSERT_EQ(wrel->get_LoginHint(&hint), S_OK);
        EXPECT_EQ(hint, c.hint);
        CComBSTR user;
        ASSERT_EQ(wrel->get_User(&user), S_OK);
        EXPECT_EQ(user.ToAnsi(), SUCCEEDED(c.hr) ? "trader" : "") << "a failed log-on leaves no user";
        if (FAILED(c.hr)) {
            EXPECT_EQ(source, "ComWrel.Wrel.1");
        }
        // The connection is let go and its session awaited to end, so the next row starts with a
        // host that has no sessions.
        wrel.Release();
        EXPECT_TRUE(host_->WaitFor([](const testhost::HostSnapshot& s) { return s.sessions.empty(); }, 5s));
    }
}

TEST_F(Logon, TextsOfTheLogonAndTheRelogon)
{
    // Different hints for the two kinds of log-on show below which answer was kept last: 91 after
    // the first, 5 after the second.
    Judge([](const LogonRequest& r) { return LogonDecision::Accept(r.relogon ? 5 : 91); });
    CComPtr<IWrel> wrel = Connect();
    // Fifteen characters against a name field of twelve in the message: the host gets
    // "fifteen_lett", while the property must still give the full name.
    const std::string user = "fifteen_letters";
    ASSERT_EQ(Login(wrel, user, "p"), S_OK);
    CComBSTR got;
    ASSERT_EQ(wrel->get_User(&got), S_OK);
    EXPECT_EQ(got.ToAnsi(), user) << "the property keeps the whole name";

    ASSERT_EQ(Requests().size(), 1u);
    const LogonRequest first = Requests()[0];
    EXPECT_EQ(first.type, 129);
    EXPECT_NE(first.userValue, 0u) << "the worker is named by a number of its own";
    // The body is 76 characters, a name field of 12 and a password field of 64, both filled up
    // with spaces and without terminators.
    EXPECT_EQ(std::string(first.data.begin(), first.data.end()),
              "fifteen_lett" + std::string("p") + std::string(63, ' '));

    // The host drops the connection: the client connects again by itself and
    // logs on with the mark of a re-log-on, and the new hint is kept.
    host_->DropAllSessions();
    Target t = MakeTarget(wrel, "t");
    // This send is what brings the connection back. It blocks, so when it returns the second
    // log-on has been answered and the echo has been delivered.
    ASSERT_EQ(SendBytes(t.target, 300, "again", true), S_OK) << TakeErrorDescription();
    ASSERT_EQ(Requests().size(), 2u);
    const LogonRequest again = Requests()[1];
    EXPECT_TRUE(again.relogon);
    // The second log-on repeats the 76 characters of the first and adds one "R" at the end, 77 in
    // all.
    EXPECT_EQ(std::string(again.data.begin(), again.data.end()),
              std::string(first.data.begin(), first.data.end()) + "R");
    LONG hint = 0;
    ASSERT_EQ(wrel->get_LoginHint(&hint), S_OK);
    EXPECT_EQ(hint, 5);
    // The fixture's default handler answers with the message itself and then an empty one of type
    // 0, hence two.
    ASSERT_EQ(t.sink->received.size(), 2u);
    EXPECT_EQ(t.sink->received[0].data, "again");
}

TEST_F(Logon, ShortNamesArePaddedInBothMessages)
{
    // The script is set as message handler so that the log-off, which is an ordinary message to
    // the host, is recorded and can be examined.
    testhost::ReplyScript script;
    host_->SetMessageHandler(script.Handler());
    Judge([](const LogonRequest&) { return LogonDecision::Accept(); });
    CComPtr<IWrel> wrel = Connect();
    ASSERT_EQ(Login(wrel, "abc", "p"), S_OK);
    const LogonRequest r = Requests().at(0);
    EXPECT_EQ(std::string(r.data.begin(), r.data.end()), "abc" + std::string(9, ' ') + "p" + std::string(63, ' '));
    EXPECT_EQ(wrel->Logout(), S_OK);
    ASSERT_TRUE(script.WaitForReceived(1, 5s));
    const testhost::ReceivedMessage logoff = script.Received().at(0);
    EXPECT_EQ(logoff.type, 130);
    EXPECT_EQ(logoff.userValue, 0u);
    // The log-off carries the 12-character name field alone, with no password after it.
    EXPECT_EQ(std::string(logoff.data.begin(), logoff.data.end()), "abc" + std::string(9, ' '));
    CComBSTR user;
    ASSERT_EQ(wrel->get_User(&user), S_OK);
    EXPECT_EQ(user.Length(), 0u);
}

TEST_F(Logon, AHostThatCannotBeReachedIsACriticalError)
{
    host_->SetConnectionPolicy(testhost::ConnectionPolicy::Refuse);
    CComPtr<IWrel> wrel = Connect();
    // Advised before the log-on, so that an event fired too early, inside Login, would be caught
    // by the check for an empty list.
    auto sink = AdviseConnection(wrel);
    EXPECT_EQ(Login(wrel, "trader", "secret"), DISP_E_EXCEPTION);
    EXPECT_EQ(TakeErrorDescription(), TransportText(WREL_ATTEMPTS_EXHAUSTED));
    EXPECT_TRUE(sink->errors.empty()) << "the event comes after Login has returned";
    // The event needs the thread's message loop to run, so the test has to pump until it is there.
    ASSERT_TRUE(PumpUntil([&] { return !sink->errors.empty(); }));
    EXPECT_EQ(sink->errors[0].code, WREL_ATTEMPTS_EXHAUSTED);
    EXPECT_EQ(sink->errors[0].text, TransportText(WREL_ATTEMPTS_EXHAUSTED));
}

} // namespace
} // namespace comwreltest
