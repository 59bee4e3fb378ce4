/*
 * Tests late-bound calls on the counter object: looking up names, converting arguments, reporting
 * failures and reading the value property during variant conversion. The Dispatch fixture holds
 * one object in two ways, as ICounter and through a dispatch driver, so a change made by one is
 * visible to the other. The DispGetParam test needs no server and works on hand-built argument
 * lists.
 */
#include "com_fixture.h"
#include "test_server.h"

#include <com/atl.h>

namespace {

const std::string kServer = COM_TEST_SERVER;

class Dispatch : public ComTest {
protected:
    void SetUp() override
    {
        ComTest::SetUp();
        ASSERT_EQ(com::RegisterServerModule(kServer), S_OK);
        ASSERT_EQ(counter_.CoCreateInstance(CLSID_TestCounter), S_OK);
        // Passing the pointer as IUnknown makes the driver ask the object for IDispatch; the check
        // below confirms that it got one.
        driver_ = CComDispatchDriver(static_cast<IUnknown*>(counter_.p));
        ASSERT_TRUE(driver_.p);
    }
    void TearDown() override
    {
        // Members outlive TearDown, so both references are dropped by hand before unused modules
        // are freed and COM ends.
        driver_.p.Release();
        counter_.Release();
        CoFreeUnusedLibraries();
        ComTest::TearDown();
    }

    CComPtr<ICounter> counter_;
    CComDispatchDriver driver_;
};

TEST_F(Dispatch, NamesAndCallsByDispid)
{
    DISPID id = 0;
    ASSERT_EQ(driver_.GetIDOfName(u"increment", &id), S_OK);
    EXPECT_EQ(id, DISPID_COUNTER_INCREMENT);
    EXPECT_EQ(driver_.GetIDOfName(u"Decrement", &id), DISP_E_UNKNOWNNAME);
    // A failed lookup must overwrite the id found earlier, so that a stale one cannot be called by
    // mistake.
    EXPECT_EQ(id, DISPID_UNKNOWN);

    // The argument is converted to what the member takes.
    CComVariant five(u"5");
    ASSERT_EQ(driver_.Invoke1(DISPID_COUNTER_INCREMENT, &five), S_OK);
    CComVariant value;
    ASSERT_EQ(driver_.GetProperty(DISPID_VALUE, &value), S_OK);
    EXPECT_TRUE(value == CComVariant(5));

    // Three different failures: a missing argument, text that is no number, and an id the object
    // does not have.
    EXPECT_EQ(driver_.Invoke0(DISPID_COUNTER_INCREMENT), DISP_E_PARAMNOTFOUND);
    CComVariant bad(u"abc");
    EXPECT_EQ(driver_.Invoke1(DISPID_COUNTER_INCREMENT, &bad), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(driver_.Invoke0(99), DISP_E_MEMBERNOTFOUND);
    // Starts at 9 so that a 0 afterwards proves the call wrote it.
    UINT count = 9;
    ASSERT_EQ(driver_.p->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 0u);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    // The interface argument of Invoke is reserved and must be IID_NULL.
    EXPECT_EQ(driver_.p->Invoke(DISPID_VALUE, IID_IUnknown, 0, DISPATCH_PROPERTYGET, &none, &value, nullptr, nullptr),
              DISP_E_UNKNOWNINTERFACE);
}

TEST_F(Dispatch, CallsByName)
{
    CComVariant two(2);
    ASSERT_EQ(driver_.InvokeN(u"Increment", &two, 1), S_OK);
    CComVariant value;
    ASSERT_EQ(driver_.GetPropertyByName(u"VALUE", &value), S_OK);
    EXPECT_TRUE(value == CComVariant(2));
    // The name is known but the property cannot be written, so the error differs from that for an
    // unknown name.
    EXPECT_EQ(driver_.PutPropertyByName(u"Value", &two), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(driver_.GetPropertyByName(u"Missing", &value), DISP_E_UNKNOWNNAME);
}

TEST_F(Dispatch, FailuresComeBackAsExceptions)
{
    CComVariant why(u"No route");
    DISPPARAMS params{&why, nullptr, 1, 0};
    EXCEPINFO exception{};
    CComVariant result;
    // The call itself returns DISP_E_EXCEPTION; the real error code and texts travel in the
    // EXCEPINFO.
    EXPECT_EQ(
        driver_.p->Invoke(DISPID_COUNTER_FAIL, IID_NULL, 0, DISPATCH_METHOD, &params, &result, &exception, nullptr),
        DISP_E_EXCEPTION);
    EXPECT_EQ(exception.scode, E_FAIL);
    EXPECT_EQ(CComBSTR(exception.bstrDescription).View(), u"No route");
    EXPECT_EQ(CComBSTR(exception.bstrSource).View(), u"VogTest.Counter.1");
    // The caller owns these strings. SysFreeString accepts null, so a text left unset needs no
    // check.
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
}

TEST_F(Dispatch, ObjectsConvertThroughTheirValueProperty)
{
    ASSERT_EQ(counter_->Increment(12), S_OK);
    CComVariant object(static_cast<IDispatch*>(driver_.p));
    CComVariant text;
    // An object converts by way of its Value property, here 12. VARIANT_NOVALUEPROP forbids that
    // step, which leaves no way to a number.
    ASSERT_EQ(VariantChangeType(&text, &object, 0, VT_BSTR), S_OK);
    EXPECT_EQ(CComBSTR(text.bstrVal).View(), u"12");
    EXPECT_EQ(VariantChangeType(&text, &object, VARIANT_NOVALUEPROP, VT_I4), DISP_E_TYPEMISMATCH);

    CComVariant unknown(static_cast<IUnknown*>(counter_.p));
    CComVariant dispatch;
    ASSERT_EQ(VariantChangeType(&dispatch, &unknown, 0, VT_DISPATCH), S_OK);
    EXPECT_EQ(dispatch.vt, VT_DISPATCH);
    EXPECT_EQ(dispatch.pdispVal, driver_.p.p);
    CComVariant number;
    ASSERT_EQ(VariantChangeType(&number, &unknown, 0, VT_R8), S_OK);
    EXPECT_TRUE(number == CComVariant(12.0));
}

TEST(DispGetParam, NamedAndPositional)
{
    // Invoke order: rgvarg holds the last argument first.
    CComVariant args[3];
    args[0] = CComVariant(u"third");
    args[1] = CComVariant(2);
    args[2] = CComVariant(u"1");
    DISPPARAMS params{args, nullptr, 3, 0};
    CComVariant out;
    UINT argError = 99;
    // Position 0 is the first argument, stored last: with three arguments it is args[2], whose
    // text "1" becomes the number 1.
    ASSERT_EQ(DispGetParam(&params, 0, VT_I4, &out, &argError), S_OK);
    EXPECT_TRUE(out == CComVariant(1));
    out.Clear();
    ASSERT_EQ(DispGetParam(&params, 2, VT_BSTR, &out, &argError), S_OK);
    EXPECT_EQ(CComBSTR(out.bstrVal).View(), u"third");
    out.Clear();
    EXPECT_EQ(DispGetParam(&params, 3, VT_I4, &out, &argError), DISP_E_PARAMNOTFOUND);
    EXPECT_EQ(DispGetParam(&params, 2, VT_I4, &out, &argError), DISP_E_TYPEMISMATCH);
    // The error index counts in rgvarg order, so position 2 is reported as 0.
    EXPECT_EQ(argError, 0u);

    DISPID named[] = {DISPID_PROPERTYPUT};
    CComVariant value(7);
    DISPPARAMS put{&value, named, 1, 1};
    // A named argument is found by its DISPID passed as the position. It does not count as
    // positional, so position 0 finds nothing.
    ASSERT_EQ(DispGetParam(&put, static_cast<UINT>(DISPID_PROPERTYPUT), VT_I2, &out, nullptr), S_OK);
    EXPECT_TRUE(out == CComVariant(short{7}));
    EXPECT_EQ(DispGetParam(&put, 0, VT_I2, &out, nullptr), DISP_E_PARAMNOTFOUND);
}

} // namespace
