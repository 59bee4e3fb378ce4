// The connection's properties and their rules, early and late bound, and
// what a connection that never logged on answers.
#include "support.h"

#include <cstdlib>
#include <filesystem>

#include <win32/module.h>

namespace comwreltest {
namespace {

using Properties = ComWrelTest;

// The second connection is created directly and not through Connect(), which would put the test's
// configuration file and so hide the default name.
TEST_F(Properties, DefaultsOfANewConnection)
{
    CComPtr<IWrel> wrel = Connect();
    CComPtr<IWrel> fresh;
    ASSERT_EQ(fresh.CoCreateInstance(CLSID_Wrel), S_OK);
    CComBSTR text;
    ASSERT_EQ(fresh->get_User(&text), S_OK);
    EXPECT_TRUE(text.m_str) << "an empty string, not none";
    EXPECT_EQ(text.Length(), 0u);
    ASSERT_EQ(fresh->get_ConfigFile(&text), S_OK);
    EXPECT_EQ(text.ToAnsi(), "qd32.ini");
    // The variables start with something other than the expected default, here and below, so that
    // each getter has to write its result.
    VARIANT_BOOL polling = VARIANT_TRUE;
    ASSERT_EQ(fresh->get_Polling(&polling), S_OK);
    EXPECT_EQ(polling, VARIANT_FALSE);
    int period = 0;
    ASSERT_EQ(fresh->get_MinPollPeriod(&period), S_OK);
    EXPECT_EQ(period, 1000);
    ASSERT_EQ(fresh->get_MaxPollPeriod(&period), S_OK);
    EXPECT_EQ(period, 1000);
    LONG hint = -1;
    ASSERT_EQ(fresh->get_LoginHint(&hint), S_OK);
    EXPECT_EQ(hint, 0);
    EXPECT_EQ(fresh->PollNow(), E_NOTIMPL);
    EXPECT_EQ(fresh->Logout(), S_OK) << "also without a log-on";
}

// Zero is a valid period and only values below it are refused. A refused value must leave the
// property as it was.
TEST_F(Properties, PollPeriodsRefuseNegativeValues)
{
    // min chooses between the two properties, and after is what the getter gives once the put has
    // succeeded or failed.
    struct Case {
        bool min;
        int value;
        HRESULT hr;
        std::string description;
        int after;
    };
    const Case cases[] = {
        {true, -1, DISP_E_EXCEPTION, "Invalid MinPollPeriod value", 1000},
        {true, 0, S_OK, "<none>", 0},
        {true, 250, S_OK, "<none>", 250},
        {false, -5, DISP_E_EXCEPTION, "Invalid MaxPollPeriod value", 1000},
        {false, 0, S_OK, "<none>", 0},
    };
    for (const Case& c : cases) {
        // A new connection for each row, so that the 1000 expected after a refused value is the
        // default and not a trace of the row before.
        CComPtr<IWrel> wrel = Connect();
        SetErrorInfo(0, nullptr);
        EXPECT_EQ(c.min ? wrel->put_MinPollPeriod(c.value) : wrel->put_MaxPollPeriod(c.value), c.hr) << c.value;
        std::string source;
        EXPECT_EQ(TakeErrorDescription(&source), c.description) << c.value;
        if (FAILED(c.hr)) {
            EXPECT_EQ(source, "ComWrel.Wrel.1");
        }
        int period = -1;
        EXPECT_EQ(c.min ? wrel->get_MinPollPeriod(&period) : wrel->get_MaxPollPeriod(&period), S_OK);
        EXPECT_EQ(period, c.after) << c.value;
    }
}

// An empty or null name brings back the default, and a long one is cut without an error: 300
// characters go in, 259 come out.
TEST_F(Properties, ConfigFileFallsBackAndIsCut)
{
    struct Case {
        const char* put; // null: a null string
        std::string get;
    };
    const std::string longName(300, 'a');
    const Case cases[] = {
        {"", "qd32.ini"},
        {nullptr, "qd32.ini"},
        {"other.ini,Section", "other.ini,Section"},
        {longName.c_str(), std::string(259, 'a')},
    };
    // The rows share one connection, on which Connect() has already put the path of the test's
    // file. The first row therefore shows that an empty name replaces an earlier one with
    // "qd32.ini" and does not merely leave a default alone.
    CComPtr<IWrel> wrel = Connect();
    for (const Case& c : cases) {
        CComBSTR put(c.put);
        ASSERT_EQ(wrel->put_ConfigFile(put), S_OK);
        CComBSTR got;
        ASSERT_EQ(wrel->get_ConfigFile(&got), S_OK);
        EXPECT_EQ(got.ToAnsi(), c.get);
    }
}

// What is stored is the truth of the value, not the value: 5 goes in and VARIANT_TRUE, which is
// -1, comes out.
TEST_F(Properties, PollingTakesAnyNonZeroAsOn)
{
    CComPtr<IWrel> wrel = Connect();
    for (auto [put, get] :
         {std::pair<VARIANT_BOOL, VARIANT_BOOL>{5, VARIANT_TRUE}, {0, VARIANT_FALSE}, {VARIANT_TRUE, VARIANT_TRUE}}) {
        ASSERT_EQ(wrel->put_Polling(put), S_OK);
        // 1 is neither VARIANT_TRUE (-1) nor VARIANT_FALSE (0), so the check fails if the getter
        // leaves it untouched.
        VARIANT_BOOL on = 1;
        ASSERT_EQ(wrel->get_Polling(&on), S_OK);
        EXPECT_EQ(on, get) << put;
    }
}

// Calls through IDispatch must behave as those through the interface do, including the refusal of
// a negative period.
TEST_F(Properties, LateBoundCallsReachTheSameMembers)
{
    CComPtr<IWrel> wrel = Connect();
    CComDispatchDriver driver(wrel.p);
    DISPID id = 0;
    // The name is given in lower case on purpose: late-bound names are found without regard to
    // case.
    ASSERT_EQ(driver.GetIDOfName(u"minpollperiod", &id), S_OK);
    EXPECT_EQ(id, DISPID_WREL_MINPOLLPERIOD);
    CComVariant value(42);
    ASSERT_EQ(driver.PutProperty(id, &value), S_OK);
    CComVariant got;
    ASSERT_EQ(driver.GetProperty(id, &got), S_OK);
    EXPECT_EQ(got.lVal, 42);

    CComVariant negative(-1);
    EXCEPINFO exception{};
    // Through IDispatch the failure arrives as DISP_E_EXCEPTION with its text in the EXCEPINFO,
    // not in the thread's error object as for early-bound calls.
    EXPECT_EQ(com::InvokeDispatch(driver.p, id, DISPATCH_PROPERTYPUT, &negative, 1, nullptr, &exception),
              DISP_E_EXCEPTION);
    EXPECT_EQ(com::BstrToAnsi(exception.bstrDescription), "Invalid MinPollPeriod value");
    // The strings of an EXCEPINFO belong to the caller. SysFreeString accepts null, so fields that
    // were not filled need no check.
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrHelpFile);

    CComVariant target;
    // NewTarget returns its object in a VARIANT, which holds a reference of its own until it is
    // destroyed. The query below adds one for the typed pointer.
    ASSERT_EQ(driver.Invoke0(DISPID_WREL_NEWTARGET, &target), S_OK);
    ASSERT_EQ(target.vt, VT_DISPATCH);
    CComQIPtr<IWrelTarget> typed(target.pdispVal);
    EXPECT_TRUE(typed);
    EXPECT_EQ(driver.Invoke0(DISPID_WREL_POLLNOW), E_NOTIMPL);
}

TEST_F(Properties, SendBeforeLoginFailsForWantOfAClient)
{
    CComPtr<IWrel> wrel = Connect();
    Target t = MakeTarget(wrel, "t");
    // The texts come from the message file beside the transport library.
    const std::filesystem::path library = win32::ModulePathOf(reinterpret_cast<const void*>(&WRELCreate));
    ASSERT_NE(std::getenv("WRELMSGFILE"), nullptr);
    EXPECT_EQ(std::getenv("WRELMSGFILE"), (library.parent_path() / "wrel.msg").string());
    // Without this check the comparisons below could pass on a fallback text, since both sides get
    // their text from the same library.
    EXPECT_EQ(TransportText(WREL_BAD_HANDLE).find("can't translate"), std::string::npos);
    CComQIPtr<ISupportErrorInfo> support(t.target);
    ASSERT_TRUE(support);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IWrelTarget), S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IWrel), S_FALSE);
    // Both ways of sending must fail in the call itself, with the same code and text.
    for (bool blocking : {false, true}) {
        EXPECT_EQ(SendBytes(t.target, 300, "query", blocking), DISP_E_EXCEPTION);
        // Filled in advance, so that the empty source expected below must have been written from a
        // real error object.
        std::string source = "unset";
        EXPECT_EQ(TakeErrorDescription(&source), TransportText(WREL_BAD_HANDLE));
        EXPECT_EQ(source, "") << "a target's class is not registered, so its errors carry no source";
    }
}

} // namespace
} // namespace comwreltest
