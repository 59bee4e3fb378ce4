/*
 * Checks how a control tells its connected sinks about events and property edits. The fixture
 * creates a meter, connects sinks to its connection points and sets Level through IDispatch; the
 * sinks append what they receive to one shared list, which the tests compare with the expected
 * calls. Sinks have to be advised before the put, and their cookies kept for Unadvise. Reference
 * counts are compared as well, to show that a dropped connection gives up its sink.
 */
#include "meter.h"

#include <gtest/gtest.h>
#include <vogtesting/com.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// One list for all sinks, so that the order of calls between different sinks shows too.
std::vector<std::string> g_calls;

// An event sink that records each call and may act during it.
class CEventSink : public CComObjectRootEx<CComSingleThreadModel>, public IDispatch {
public:
    // A connection point queries a sink for the interface it was asked to connect, so the event id
    // has to be answered, here with the same IDispatch.
    BEGIN_COM_MAP(CEventSink)
    COM_INTERFACE_ENTRY(IDispatch)
    COM_INTERFACE_ENTRY_IID(DIID__MeterEvents, IDispatch)
    END_COM_MAP()

    HRESULT GetTypeInfoCount(UINT* count) override
    {
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID dispid, REFIID, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                   UINT*) override
    {
        // Reads the first argument as a long without looking at the count or type, so this sink
        // fits only events that carry a VT_I4 in rgvarg[0]. The call is recorded before the
        // callback runs, so calls caused by the callback come later in the list.
        g_calls.push_back(name + " " + std::to_string(dispid) + " " + std::to_string(lcid) + " " +
                          std::to_string(flags) + " " + std::to_string(params->rgvarg[0].lVal));
        if (during)
            during();
        return S_OK;
    }

    std::string name;
    std::function<void()> during;
};

class CPropertySink : public CComObjectRootEx<CComSingleThreadModel>, public IPropertyNotifySink {
public:
    BEGIN_COM_MAP(CPropertySink)
    COM_INTERFACE_ENTRY(IPropertyNotifySink)
    END_COM_MAP()

    HRESULT OnChanged(DISPID dispid) override
    {
        g_calls.push_back("changed " + std::to_string(dispid));
        return S_OK;
    }
    HRESULT OnRequestEdit(DISPID dispid) override
    {
        // Recorded even when the edit is then refused; S_FALSE is the refusal.
        g_calls.push_back("request " + std::to_string(dispid));
        return refuse ? S_FALSE : S_OK;
    }

    bool refuse = false;
};

// Release returns the count that remains, so the pair reports the current count and leaves it
// unchanged. Some other reference must exist, or the Release would destroy the object.
ULONG RefsOf(IUnknown* object)
{
    object->AddRef();
    return object->Release();
}

class Events : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_calls.clear();
        ASSERT_EQ(CComObject<CMeter>::CreateInstance(&meter_), S_OK);
        // The new object starts without a reference; this one keeps it alive, and meter_ is valid
        // only as long as hold_ is.
        hold_ = static_cast<IMeter*>(meter_);
    }
    // Returns the owning reference, while the raw pointer in made gives access to the sink's own
    // fields. The checks are EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    template <class Sink> CComPtr<IUnknown> Advise(REFIID iid, CComObject<Sink>** made, DWORD& cookie)
    {
        EXPECT_EQ(CComObject<Sink>::CreateInstance(made), S_OK);
        CComPtr<IUnknown> sink((*made)->GetUnknown());
        CComQIPtr<IConnectionPointContainer> container(hold_.p);
        CComPtr<IConnectionPoint> point;
        EXPECT_EQ(container->FindConnectionPoint(iid, &point), S_OK);
        EXPECT_EQ(point->Advise(sink, &cookie), S_OK);
        return sink;
    }
    HRESULT Unadvise(REFIID iid, DWORD cookie)
    {
        CComQIPtr<IConnectionPointContainer> container(hold_.p);
        CComPtr<IConnectionPoint> point;
        EXPECT_EQ(container->FindConnectionPoint(iid, &point), S_OK);
        return point->Unadvise(cookie);
    }
    // Hands back what the control answers: S_OK, or S_FALSE when a property sink refuses the edit.
    HRESULT PutLevel(LONG level)
    {
        CComVariant value(level);
        return com::InvokeDispatch(hold_, DISPID_METER_LEVEL, DISPATCH_PROPERTYPUT, &value, 1, nullptr);
    }

    // Declared before the interface pointers, so it is destroyed after they have been released.
    vogtesting::ComScope com_;
    CComObject<CMeter>* meter_ = nullptr;
    CComPtr<IDispatch> hold_;
};

// Two event sinks, "first" and "second", advised in that order.
class TwoSinks : public Events {
protected:
    void AdviseTwoSinks()
    {
        a = Advise(DIID__MeterEvents, &first, firstCookie);
        b = Advise(DIID__MeterEvents, &second, secondCookie);
        first->name = "first";
        second->name = "second";
    }

    CComObject<CEventSink>* first = nullptr;
    CComObject<CEventSink>* second = nullptr;
    DWORD firstCookie = 0, secondCookie = 0;
    CComPtr<IUnknown> a, b;
};

TEST_F(TwoSinks, EverySinkIsInvokedInConnectionOrder)
{
    AdviseTwoSinks();
    ASSERT_EQ(PutLevel(100), S_OK);
    // Level 100 is the lowest that raises the event. The fields are sink, dispid 1, locale 1024
    // (LOCALE_USER_DEFAULT), flags 1 (DISPATCH_METHOD) and the level.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"first 1 1024 1 100", "second 1 1024 1 100"}));
    EXPECT_EQ(Unadvise(DIID__MeterEvents, firstCookie), S_OK);
    EXPECT_EQ(Unadvise(DIID__MeterEvents, secondCookie), S_OK);
    EXPECT_EQ(RefsOf(a), 1u);
    EXPECT_EQ(RefsOf(b), 1u);
}

TEST_F(TwoSinks, ASinkUnadvisedDuringAnEventIsNotCalledAfterwards)
{
    AdviseTwoSinks();
    // The first sink drops both connections; it stays alive through its own call.
    IUnknown* firstSink = a.p;
    first->during = [&] {
        EXPECT_EQ(Unadvise(DIID__MeterEvents, firstCookie), S_OK);
        EXPECT_EQ(Unadvise(DIID__MeterEvents, secondCookie), S_OK);
        EXPECT_EQ(RefsOf(firstSink), 1u);
    };
    // Leaves the connection as the only owner of the first sink. Once the callback has dropped
    // that too, the count of 1 it sees is the reference held for the call in progress.
    a.Release();
    ASSERT_EQ(PutLevel(120), S_OK);
    // The second sink was still connected when the event began, yet is not called, so the
    // connections must be looked at again between sinks.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"first 1 1024 1 120"}));
    EXPECT_EQ(RefsOf(b), 1u);
}

TEST_F(Events, ARefusedEditLeavesTheValueAndTellsNobody)
{
    CComObject<CPropertySink>* sink = nullptr;
    DWORD cookie = 0;
    CComPtr<IUnknown> hold = Advise(IID_IPropertyNotifySink, &sink, cookie);
    ASSERT_EQ(PutLevel(5), S_OK);
    EXPECT_EQ(meter_->level, 5);
    sink->refuse = true;
    EXPECT_EQ(PutLevel(6), S_FALSE);
    EXPECT_EQ(meter_->level, 5);
    // The put of 5 asks and then reports; the put of 6 stops after asking.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"request 1", "changed 1", "request 1"}));
    EXPECT_EQ(Unadvise(IID_IPropertyNotifySink, cookie), S_OK);
}

} // namespace
