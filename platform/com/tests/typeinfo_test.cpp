/*
 * Checks IDispatch calls resolved through the gauge type table. CGauge names the table in its base
 * class and supplies InvokeMember; before that is reached, the call is matched to a row by id and
 * invoke kind, and its arguments are put in order and converted to the declared types. The fixture
 * makes calls through an IDispatch reference and looks at the gauge's fields through a plain
 * pointer. One further test covers lookups in the tables themselves.
 */
#include <com/atl.h>
#include <com/atl/typed_dispatch.h>

#include "com_fixture.h"
#include "test_library.h"

#include <string>

// Adds no methods, so the gauge is called through those of IDispatch. The protected destructor
// prevents deletion through this type, as lifetime belongs to Release.
struct IGauge : IDispatch {
protected:
    ~IGauge() = default;
};

namespace {

// A gauge whose dispatch goes through the type table alone.
class CGauge : public CComObjectRootEx<CComSingleThreadModel>,
               public CComCoClass<CGauge, &CLSID_Gauge>,
               public IDispatchTypeImpl<CGauge, IGauge, &gauge_types::gauge> {
public:
    BEGIN_COM_MAP(CGauge)
    COM_INTERFACE_ENTRY(IGauge)
    COM_INTERFACE_ENTRY(IDispatch)
    END_COM_MAP()

    HRESULT InvokeMember(const com::FuncDesc& member, VARIANT* args, VARIANT* result)
    {
        // Arguments are in declared order and already of the declared types, so the union members
        // are read without looking at vt.
        switch (member.memid) {
        case DISPID_GAUGE_LEVEL:
            if (member.invkind == com::INVOKE_PROPERTYPUT) {
                // Refused before level is assigned, so a failed put keeps the old value.
                if (args[0].lVal < 0)
                    return Error("The level cannot be negative", IID_IGauge, E_INVALIDARG);
                level = args[0].lVal;
                return S_OK;
            }
            result->vt = VT_I4;
            result->lVal = level;
            return S_OK;
        case DISPID_GAUGE_LABEL:
            if (member.invkind == com::INVOKE_PROPERTYPUT) {
                label = args[0].bstrVal;
                return S_OK;
            }
            result->vt = VT_BSTR;
            // Hands out a copy, which the caller frees without touching label.
            return label.CopyTo(&result->bstrVal);
        default:
            // Move is the one row left for this branch; a member added to the table needs its own
            // case, or it would run as a move.
            level += args[0].lVal;
            slow = args[1].boolVal == VARIANT_TRUE;
            result->vt = VT_I4;
            result->lVal = level;
            return S_OK;
        }
    }

    LONG level = 0;
    CComBSTR label;
    bool slow = false;
};

class TypedDispatch : public ComTest {
protected:
    void SetUp() override
    {
        ComTest::SetUp();
        // CreateInstance returns an object with no references. hold_ takes the first one, and
        // gauge_ is valid only while the object is held.
        ASSERT_EQ(CComObject<CGauge>::CreateInstance(&gauge_), S_OK);
        hold_ = static_cast<IGauge*>(gauge_);
    }

    CComObject<CGauge>* gauge_ = nullptr;
    CComPtr<IDispatch> hold_;
};

TEST(TypeInfo, MembersAndClassesAreFoundInTheTables)
{
    const com::FuncDesc* put = com::FindMember(gauge_types::gauge, DISPID_GAUGE_LEVEL, com::INVOKE_PROPERTYPUT);
    ASSERT_NE(put, nullptr);
    EXPECT_EQ(put->params.size(), 1u);
    // Move exists, but only as a function, so the id alone is not enough to find it.
    EXPECT_EQ(com::FindMember(gauge_types::gauge, DISPID_GAUGE_MOVE, com::INVOKE_PROPERTYGET), nullptr);
    ASSERT_NE(com::FindCoclass(GaugeLibrary, CLSID_Gauge), nullptr);
    EXPECT_EQ(com::FindCoclass(GaugeLibrary, CLSID_Gauge)->defaultSource, &gauge_types::gaugeEvents);
    EXPECT_EQ(com::FindCoclass(GaugeLibrary, LIBID_GaugeLib), nullptr);
}

TEST_F(TypedDispatch, NamesGiveDispidsAndArgumentPositions)
{
    LPOLESTR names[] = {const_cast<LPOLESTR>(u"move"), const_cast<LPOLESTR>(u"SLOWLY"), const_cast<LPOLESTR>(u"by")};
    DISPID ids[3] = {};
    ASSERT_EQ(hold_->GetIDsOfNames(IID_NULL, names, 3, 0, ids), S_OK);
    EXPECT_EQ(ids[0], DISPID_GAUGE_MOVE);
    EXPECT_EQ(ids[1], 1);
    EXPECT_EQ(ids[2], 0);
    LPOLESTR unknown[] = {const_cast<LPOLESTR>(u"Level"), const_cast<LPOLESTR>(u"nothing")};
    // One unknown name fails the whole call, yet the ids are still filled in: the known name gets
    // its own and the other gets DISPID_UNKNOWN.
    EXPECT_EQ(hold_->GetIDsOfNames(IID_NULL, unknown, 2, 0, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[0], DISPID_GAUGE_LEVEL);
    EXPECT_EQ(ids[1], DISPID_UNKNOWN);
    LPOLESTR missing[] = {const_cast<LPOLESTR>(u"Levels")};
    EXPECT_EQ(hold_->GetIDsOfNames(IID_NULL, missing, 1, 0, ids), DISP_E_UNKNOWNNAME);
}

TEST_F(TypedDispatch, ArgumentsAreConvertedToTheDeclaredTypes)
{
    CComDispatchDriver driver(hold_.p);
    CComVariant text(u"12");
    ASSERT_EQ(driver.PutPropertyByName(u"Level", &text), S_OK);
    EXPECT_EQ(gauge_->level, 12);
    CComVariant number(7L);
    ASSERT_EQ(driver.PutProperty(DISPID_GAUGE_LABEL, &number), S_OK);
    EXPECT_TRUE(gauge_->label == u"7");
    CComVariant label;
    ASSERT_EQ(driver.GetPropertyByName(u"label", &label), S_OK);
    EXPECT_EQ(label.vt, VT_BSTR);

    // Positional arguments come last to first; a named one by its position.
    VARIANT args[2];
    args[0].vt = VT_BSTR;
    args[0].bstrVal = SysAllocString(u"-1");
    args[1].vt = VT_I2;
    args[1].iVal = 3;
    // Named arguments come first in the array, so args[0] pairs with position 1, slowly, and
    // args[1] is left for by. The string -1 converts to VARIANT_TRUE, and 3 is added to the level
    // of 12 set above, giving 15.
    DISPID named[] = {1};
    DISPPARAMS byName{args, named, 2, 1};
    CComVariant moved;
    UINT argError = 99;
    EXPECT_EQ(hold_->Invoke(DISPID_GAUGE_MOVE, IID_NULL, 0, DISPATCH_METHOD, &byName, &moved, nullptr, &argError),
              S_OK);
    EXPECT_EQ(moved.lVal, 15);
    EXPECT_TRUE(gauge_->slow);
    // Invoke leaves the arguments to the caller, and only this one owns memory.
    VariantClear(&args[0]);
}

TEST_F(TypedDispatch, FaultsAreReportedAsAutomationDoes)
{
    VARIANT bad;
    bad.vt = VT_BSTR;
    bad.bstrVal = SysAllocString(u"not a number");
    // A property put passes its new value as an argument named DISPID_PROPERTYPUT.
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS params{&bad, &put, 1, 1};
    // Starts at 99 so that the 0 checked below must come from the call.
    UINT argError = 99;
    EXPECT_EQ(
        hold_->Invoke(DISPID_GAUGE_LEVEL, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, &argError),
        DISP_E_TYPEMISMATCH);
    EXPECT_EQ(argError, 0u);
    VariantClear(&bad);

    DISPPARAMS none{nullptr, nullptr, 0, 0};
    EXPECT_EQ(hold_->Invoke(DISPID_GAUGE_MOVE, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr),
              DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(hold_->Invoke(42, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), DISP_E_MEMBERNOTFOUND);
    // Neither DISPID_PROPERTYPUT nor a position in a list of one parameter.
    DISPID wrong = 5;
    VARIANT one;
    one.vt = VT_I4;
    one.lVal = 1;
    DISPPARAMS namedWrong{&one, &wrong, 1, 1};
    EXPECT_EQ(
        hold_->Invoke(DISPID_GAUGE_LEVEL, IID_NULL, 0, DISPATCH_PROPERTYPUT, &namedWrong, nullptr, nullptr, nullptr),
        DISP_E_PARAMNOTFOUND);

    // A member's own failure reaches the caller with its error text.
    VARIANT negative;
    negative.vt = VT_I4;
    negative.lVal = -1;
    DISPPARAMS putNegative{&negative, &put, 1, 1};
    EXCEPINFO exception{};
    EXPECT_EQ(hold_->Invoke(DISPID_GAUGE_LEVEL, IID_NULL, 0, DISPATCH_PROPERTYPUT, &putNegative, nullptr, &exception,
                            nullptr),
              DISP_E_EXCEPTION);
    EXPECT_EQ(exception.scode, E_INVALIDARG);
    EXPECT_EQ(std::u16string(exception.bstrDescription ? exception.bstrDescription : u""),
              u"The level cannot be negative");
    // These strings belong to the caller; SysFreeString accepts null, so unset ones need no check.
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
}

} // namespace
