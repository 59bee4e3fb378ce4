/*
 * Drives COleDispatchDriver against an in-process IDispatch object and checks both directions of
 * the traffic: C++ arguments into VARIANTs, and a VARIANT result into the C++ type asked for. A
 * test calls one of the recorder's DISPIDs, which picks how Invoke behaves, then reads the flags
 * and arguments the recorder kept. The recorders live on the stack and count references without
 * acting on them, so a test can compare the count afterwards. The last two tests leave the
 * recorder aside, one for a server created by ProgID and one for COleVariant alone.
 */
#include "throws.h"

#include <com/atl.h>
#include <gtest/gtest.h>
#include <mfc/oledisp.h>
#include <vector>
#include <vogtesting/com.h>

namespace {

using mfc_test::Throws;

// These values pick the branch in Invoke. DISPID_VALUE behaves like recordCall, and another
// number, such as the 77 used below, is answered with DISP_E_MEMBERNOTFOUND.
constexpr DISPID recordCall = 1;
constexpr DISPID writeBack = 2;
constexpr DISPID describedFailure = 3;

// An automation object that keeps what each call brought and answers the
// value it was given; by-reference arguments get 7 and "set".
class CRecorder : public IDispatch {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (iid != IID_IUnknown && iid != IID_IDispatch) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++references; }
    ULONG Release() override { return --references; }
    HRESULT GetTypeInfoCount(UINT* count) override
    {
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID dispid, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                   UINT*) override
    {
        lastFlags = flags;
        namedPut = params->cNamedArgs == 1 && params->rgdispidNamedArgs[0] == DISPID_PROPERTYPUT;
        args.clear();
        // IDispatch passes arguments last first, so walking down from cArgs restores the order of
        // the call: with three arguments i is 2, 1, 0. The decrement sits in the condition because
        // an unsigned i cannot go below zero to end the loop.
        for (UINT i = params->cArgs; i-- > 0;)
            args.emplace_back(params->rgvarg[i]);
        if (dispid == writeBack) {
            for (UINT i = 0; i < params->cArgs; ++i) {
                VARIANT& arg = params->rgvarg[i];
                if (arg.vt == (VT_I4 | VT_BYREF))
                    *arg.plVal = 7;
                if (arg.vt == (VT_BSTR | VT_BYREF)) {
                    // The string is in-out, so the callee frees the caller's old BSTR before
                    // putting its own in place; the caller then owns the new one.
                    SysFreeString(*arg.pbstrVal);
                    *arg.pbstrVal = SysAllocString(u"set");
                }
            }
            return S_OK;
        }
        if (dispid == describedFailure) {
            *exception = EXCEPINFO{};
            // The strings pass to the caller of Invoke, which has to free them; the fields not set
            // here stay zero from the clearing above.
            exception->bstrSource = SysAllocString(u"VogTest.Recorder");
            exception->bstrDescription = SysAllocString(u"Az instrumentum ismeretlen");
            exception->dwHelpContext = 12;
            exception->scode = E_FAIL;
            return DISP_E_EXCEPTION;
        }
        if (dispid != recordCall && dispid != DISPID_VALUE)
            return DISP_E_MEMBERNOTFOUND;
        if (result)
            VariantCopy(result, &answer);
        return S_OK;
    }

    ULONG references = 1;
    WORD lastFlags = 0;
    bool namedPut = false;
    std::vector<CComVariant> args;
    CComVariant answer;
};

TEST(DispatchDriver, EachParameterKindArrivesAsItsVariant)
{
    CRecorder recorder;
    COleDispatchDriver driver(&recorder, FALSE);
    CRecorder other;
    COleVariant extra(LONG{5});
    recorder.answer = CComVariant(u"42");
    // The VTS string holds one byte per parameter and must match the arguments in order and kind,
    // as the compiler checks neither. Through the ellipsis short{-3} arrives as an int and 1.5f as
    // a double, so the driver has to narrow them by that byte.
    driver.InvokeHelper(recordCall, DISPATCH_METHOD, VT_EMPTY, nullptr,
                        reinterpret_cast<const BYTE*>(VTS_I2 VTS_I4 VTS_R4 VTS_R8 VTS_DATE VTS_BSTR VTS_WBSTR VTS_BOOL
                                                          VTS_SCODE VTS_VARIANT VTS_DISPATCH VTS_UI1 VTS_I8),
                        short{-3}, LONG{70000}, 1.5f, 2.25, 36526.5, "\xC1rfolyam", u"wide", TRUE, DISP_E_PARAMNOTFOUND,
                        static_cast<const VARIANT*>(&extra), static_cast<IDispatch*>(&other), BYTE{200},
                        LONGLONG{1} << 40);
    struct Expected {
        VARTYPE vt;
        // An empty text means the loop checks the kind alone; those values are compared field by
        // field after it.
        const char* text;
    };
    // TRUE has to arrive as VARIANT_TRUE, which reads "-1"; the VARIANT parameter arrives as its
    // content, the LONG 5; and 1 << 40 is 1099511627776.
    const Expected expected[] = {
        {VT_I2, "-3"},
        {VT_I4, "70000"},
        {VT_R4, "1.5"},
        {VT_R8, "2.25"},
        {VT_DATE, ""},
        {VT_BSTR, "\xC1rfolyam"},
        {VT_BSTR, "wide"},
        {VT_BOOL, "-1"},
        {VT_ERROR, ""},
        {VT_I4, "5"},
        {VT_DISPATCH, ""},
        {VT_UI1, "200"},
        {VT_I8, "1099511627776"},
    };
    ASSERT_EQ(recorder.args.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(recorder.args[i].vt, expected[i].vt) << i;
        if (*expected[i].text) {
            EXPECT_EQ(COleVariant(recorder.args[i]).ToString(), expected[i].text) << i;
        }
    }
    EXPECT_EQ(recorder.args[4].date, 36526.5);
    EXPECT_EQ(recorder.args[8].scode, DISP_E_PARAMNOTFOUND);
    EXPECT_EQ(recorder.args[10].pdispVal, &other);
    EXPECT_EQ(recorder.lastFlags, DISPATCH_METHOD);
    EXPECT_FALSE(recorder.namedPut);
    // The recorded copies hold a reference to other too, so they must go before the count can fall
    // back to 1. They would also outlive other, which is destroyed before recorder.
    recorder.args.clear();
    // The driver's reference to the argument went with the call.
    EXPECT_EQ(other.references, 1u);
}

TEST(DispatchDriver, ResultsComeBackAsTheAskedType)
{
    CRecorder recorder;
    COleDispatchDriver driver(&recorder, FALSE);
    recorder.answer = CComVariant(u"42");
    short i2 = 0;
    LONG i4 = 0;
    double r8 = 0;
    BOOL flag = FALSE;
    CString text;
    driver.InvokeHelper(recordCall, DISPATCH_METHOD, VT_I2, &i2, nullptr);
    driver.InvokeHelper(recordCall, DISPATCH_METHOD, VT_I4, &i4, nullptr);
    driver.InvokeHelper(recordCall, DISPATCH_METHOD, VT_R8, &r8, nullptr);
    driver.InvokeHelper(recordCall, DISPATCH_METHOD, VT_BOOL, &flag, nullptr);
    driver.GetProperty(DISPID_VALUE, VT_BSTR, &text);
    EXPECT_EQ(i2, 42);
    EXPECT_EQ(i4, 42);
    EXPECT_EQ(r8, 42.0);
    EXPECT_TRUE(flag);
    EXPECT_EQ(text, "42");
    EXPECT_EQ(recorder.lastFlags, DISPATCH_PROPERTYGET);
    VARIANT raw;
    // VT_VARIANT asks for no conversion: the BSTR comes back as it is and now belongs to the
    // caller, hence the VariantClear.
    driver.InvokeHelper(recordCall, DISPATCH_METHOD, VT_VARIANT, &raw, nullptr);
    EXPECT_EQ(raw.vt, VT_BSTR);
    VariantClear(&raw);

    recorder.answer = CComVariant(u"\u00C1rfolyam");
    driver.GetProperty(DISPID_VALUE, VT_BSTR, &text);
    EXPECT_EQ(text, "\xC1rfolyam");
    // Invoke succeeds here; what throws is the conversion of the text to a LONG.
    recorder.answer = CComVariant(u"not a number");
    EXPECT_TRUE(Throws<COleException>([&] { driver.InvokeHelper(recordCall, DISPATCH_METHOD, VT_I4, &i4, nullptr); }));
}

TEST(DispatchDriver, PutsAndReferencesReachTheObject)
{
    CRecorder recorder;
    COleDispatchDriver driver(&recorder, FALSE);
    driver.SetProperty(DISPID_VALUE, VT_I4, LONG{9});
    EXPECT_EQ(recorder.lastFlags, DISPATCH_PROPERTYPUT);
    EXPECT_TRUE(recorder.namedPut);
    ASSERT_EQ(recorder.args.size(), 1u);
    EXPECT_EQ(recorder.args[0].lVal, 9);
    CRecorder other;
    // An object-valued property is put by reference, so the flag changes with the type although
    // the call looks the same.
    driver.SetProperty(DISPID_VALUE, VT_DISPATCH, static_cast<IDispatch*>(&other));
    EXPECT_EQ(recorder.lastFlags, DISPATCH_PROPERTYPUTREF);
    // other is destroyed before recorder, so a recorded reference left here would be released on a
    // dead object.
    recorder.args.clear();

    LONG number = 0;
    BSTR word = SysAllocString(u"old");
    driver.InvokeHelper(writeBack, DISPATCH_METHOD, VT_EMPTY, nullptr, reinterpret_cast<const BYTE*>(VTS_PI4 VTS_PBSTR),
                        &number, &word);
    EXPECT_EQ(number, 7);
    EXPECT_EQ(CComBSTR(word).View(), u"set");
    SysFreeString(word);
}

TEST(DispatchDriver, FailuresThrowWithTheObjectsText)
{
    CRecorder recorder;
    COleDispatchDriver driver(&recorder, FALSE);
    try {
        driver.InvokeHelper(describedFailure, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
        ADD_FAILURE() << "no exception";
    } catch (COleDispatchException* e) {
        EXPECT_EQ(e->m_strDescription, "Az instrumentum ismeretlen");
        EXPECT_EQ(e->m_strSource, "VogTest.Recorder");
        EXPECT_EQ(e->m_dwHelpContext, 12u);
        EXPECT_EQ(e->m_scError, E_FAIL);
        EXPECT_EQ(COleException::Process(e), E_FAIL);
        char text[64];
        EXPECT_TRUE(e->GetErrorMessage(text, sizeof text));
        EXPECT_STREQ(text, "Az instrumentum ismeretlen");
        // MFC throws its exceptions by pointer, so the handler that stops one has to delete it.
        e->Delete();
    }
    try {
        driver.InvokeHelper(77, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
        ADD_FAILURE() << "no exception";
    } catch (COleException* e) {
        EXPECT_EQ(e->m_sc, DISP_E_MEMBERNOTFOUND);
        e->Delete();
    }
    EXPECT_TRUE(Throws<COleException>([&] {
        driver.InvokeHelper(recordCall, DISPATCH_METHOD, VT_EMPTY, nullptr, reinterpret_cast<const BYTE*>("\x1F"), 1);
    }));
    COleDispatchDriver none;
    EXPECT_TRUE(
        Throws<COleException>([&] { none.InvokeHelper(recordCall, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr); }));
}

TEST(DispatchDriver, CreatesByProgIdAndCarriesTheServersErrorText)
{
    vogtesting::ComScope com({COM_TEST_SERVER});
    ASSERT_TRUE(com.Ok());
    {
        COleDispatchDriver counter;
        ASSERT_TRUE(counter.CreateDispatch("VogTest.Counter.1"));
        counter.InvokeHelper(1, DISPATCH_METHOD, VT_EMPTY, nullptr, reinterpret_cast<const BYTE*>(VTS_I4), LONG{3});
        LONG value = 0;
        counter.GetProperty(DISPID_VALUE, VT_I4, &value);
        EXPECT_EQ(value, 3);
        try {
            counter.InvokeHelper(2, DISPATCH_METHOD, VT_EMPTY, nullptr, reinterpret_cast<const BYTE*>(VTS_BSTR),
                                 "Nincs \xFAtvonal");
            ADD_FAILURE() << "no exception";
        } catch (COleDispatchException* e) {
            EXPECT_EQ(e->m_strDescription, "Nincs \xFAtvonal");
            EXPECT_EQ(e->m_strSource, "VogTest.Counter.1");
            e->Delete();
        }
        COleDispatchDriver copy(counter);
        EXPECT_EQ(copy.m_lpDispatch, counter.m_lpDispatch);
    }
    COleException error;
    COleDispatchDriver missing;
    // Given an exception object, CreateDispatch fills it and answers FALSE instead of throwing.
    EXPECT_FALSE(missing.CreateDispatch("VogTest.Missing.1", &error));
    EXPECT_TRUE(FAILED(error.m_sc));
    EXPECT_EQ(missing.m_lpDispatch, nullptr);
}

TEST(OleVariant, ConvertsAndComparesLikeAVariant)
{
    COleVariant text("12,5");
    EXPECT_EQ(text.vt, VT_BSTR);
    EXPECT_TRUE(text == COleVariant(u"12,5"));
    EXPECT_FALSE(text == COleVariant("12.5"));
    COleVariant number(LONG{12});
    number.ChangeType(VT_BSTR);
    EXPECT_EQ(number.ToString(), "12");
    EXPECT_TRUE(COleVariant(short{1}, VT_BOOL) == COleVariant(LONG{-1}, VT_BOOL));
    COleVariant word("abc");
    // The failed change must leave the text alone, since "abc" is read back after Detach and
    // Attach.
    EXPECT_TRUE(Throws<COleException>([&] { word.ChangeType(VT_I4); }));
    EXPECT_TRUE(Throws<COleException>([] { COleVariant bad(short{1}, VT_BSTR); }));
    // Detach empties word and Attach takes the string over, so one owner remains and detached
    // needs no VariantClear.
    VARIANT detached = word.Detach();
    EXPECT_EQ(word.vt, VT_EMPTY);
    COleVariant back;
    back.Attach(detached);
    EXPECT_EQ(back.ToString(), "abc");
}

} // namespace
