/*
 * Exercises the error slot that each thread has: SetErrorInfo fills it, and GetErrorInfo hands the
 * stored object over and leaves the slot empty. The first tests store objects built by MakeError,
 * the next goes through com::ReportError, and the last reads what a class in the test server
 * module left after a failing call. The tests use the slot of the thread they run on, so each one
 * takes or clears what it stored before it ends.
 */
#include "com_fixture.h"
#include "test_server.h"

#include <com/atl.h>

#include <thread>

namespace {

const std::string kServer = COM_TEST_SERVER;

// CreateErrorInfo returns the writing interface, and the same object is then queried for
// IErrorInfo, the reading one. The setters take a non-const LPOLESTR, hence the casts. GUID, help
// file and context are fixed, so callers vary only source and description.
CComPtr<IErrorInfo> MakeError(const char16_t* source, const char16_t* description)
{
    CComPtr<ICreateErrorInfo> create;
    EXPECT_EQ(CreateErrorInfo(&create), S_OK);
    create->SetGUID(IID_IDispatch);
    create->SetSource(const_cast<LPOLESTR>(source));
    create->SetDescription(const_cast<LPOLESTR>(description));
    create->SetHelpFile(const_cast<LPOLESTR>(u"help.hlp"));
    create->SetHelpContext(42);
    CComQIPtr<IErrorInfo> info(create);
    return CComPtr<IErrorInfo>(info);
}

TEST(ErrorInfo, RoundTripOnTheThread)
{
    CComPtr<IErrorInfo> info = MakeError(u"Source", u"It broke");
    ASSERT_EQ(SetErrorInfo(0, info), S_OK);
    CComPtr<IErrorInfo> taken;
    ASSERT_EQ(GetErrorInfo(0, &taken), S_OK);
    EXPECT_EQ(taken.p, info.p);
    GUID guid{};
    CComBSTR source, description, helpFile;
    DWORD context = 0;
    taken->GetGUID(&guid);
    taken->GetSource(&source);
    taken->GetDescription(&description);
    taken->GetHelpFile(&helpFile);
    taken->GetHelpContext(&context);
    EXPECT_EQ(guid, IID_IDispatch);
    EXPECT_EQ(source.View(), u"Source");
    EXPECT_EQ(description.View(), u"It broke");
    EXPECT_EQ(helpFile.View(), u"help.hlp");
    EXPECT_EQ(context, 42u);

    // Taking it clears it.
    CComPtr<IErrorInfo> again;
    EXPECT_EQ(GetErrorInfo(0, &again), S_FALSE);
    EXPECT_EQ(again.p, nullptr);

    // Setting holds a reference; replacing or clearing drops it.
    ULONG before = (info.p->AddRef(), info.p->Release());
    SetErrorInfo(0, info);
    // The comma expression yields what Release returns after a matching AddRef, which is the count
    // as it stood. Both info and taken hold the object here, so the test compares with before and
    // not with a fixed number.
    EXPECT_EQ((info.p->AddRef(), info.p->Release()), before + 1);
    SetErrorInfo(0, nullptr);
    EXPECT_EQ((info.p->AddRef(), info.p->Release()), before);
    EXPECT_EQ(GetErrorInfo(0, &again), S_FALSE);
}

TEST(ErrorInfo, EachThreadHasItsOwn)
{
    SetErrorInfo(0, MakeError(u"main", u"main thread"));
    // Starts as a value the worker's call is not expected to give, so S_FALSE below must come from
    // the worker. The join makes it sound to read here.
    HRESULT other = E_FAIL;
    std::thread([&] {
        CComPtr<IErrorInfo> none;
        other = GetErrorInfo(0, &none);
        SetErrorInfo(0, MakeError(u"worker", u"left behind when the thread ends"));
    }).join();
    EXPECT_EQ(other, S_FALSE);
    CComPtr<IErrorInfo> mine;
    ASSERT_EQ(GetErrorInfo(0, &mine), S_OK);
    CComBSTR source;
    mine->GetSource(&source);
    EXPECT_EQ(source.View(), u"main");
}

TEST(ErrorInfo, ReportErrorConvertsFromTheActiveCodePage)
{
    // ReportError returns the HRESULT it was given, so a failing method can report and return in
    // one statement. The single byte E1 must arrive as the UTF-16 unit 00E1.
    EXPECT_EQ(com::ReportError(E_INVALIDARG, IID_IUnknown, "Src", "Hib\xE1s"), E_INVALIDARG);
    CComPtr<IErrorInfo> info;
    ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
    CComBSTR description;
    info->GetDescription(&description);
    EXPECT_EQ(description.View(), u"Hib\u00E1s");
}

class ServerErrors : public ComTest {};

TEST_F(ServerErrors, AServerSetsItsProgIdAsSource)
{
    ASSERT_EQ(com::RegisterServerModule(kServer), S_OK);
    {
        // The inner block ends the lives of the counter, the support pointer and the error object
        // before CoFreeUnusedLibraries runs; an object still alive would keep the server loaded
        // and the last check would fail.
        CComPtr<ICounter> counter;
        ASSERT_EQ(counter.CoCreateInstance(CLSID_TestCounter), S_OK);
        CComQIPtr<ISupportErrorInfo> support(counter);
        ASSERT_TRUE(support);
        EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_ICounter), S_OK);
        EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);

        CComBSTR why(u"Not connected");
        EXPECT_EQ(counter->Fail(why), E_FAIL);
        CComPtr<IErrorInfo> info;
        ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
        CComBSTR source, description;
        GUID guid{};
        info->GetSource(&source);
        info->GetDescription(&description);
        info->GetGUID(&guid);
        // Fail was given only the text, so the source and the interface id must have been filled
        // in on the server's side.
        EXPECT_EQ(source.View(), u"VogTest.Counter.1");
        EXPECT_EQ(description.View(), u"Not connected");
        EXPECT_EQ(guid, IID_ICounter);
    }
    CoFreeUnusedLibraries();
    EXPECT_EQ(com::LoadedServerModules(), 0u);
}

} // namespace
