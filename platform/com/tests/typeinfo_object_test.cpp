/*
 * Checks that the ITypeInfo objects built from the gauge tables describe a class, an interface and
 * an enumeration correctly. Each test creates an object, walks its contents by index and then asks
 * for one index past the end, which must give TYPE_E_ELEMENTNOTFOUND. Name and Names turn
 * documentation and name lists into strings that compare in one step. Attribute, function and
 * variable descriptors go back through the matching Release call on the object that gave them.
 */
#include <com/atl.h>
#include <com/typeinfo_object.h>

#include "com_fixture.h"
#include "test_library.h"

#include <string>
#include <vector>

namespace {

// A null BSTR gets a visible marker, since a string cannot be built from a null pointer.
std::u16string Text(BSTR text) { return text ? std::u16string(text) : std::u16string(u"(null)"); }

// Joins name and help text with a bar so that one comparison covers both. MEMBERID_NIL asks about
// the type itself.
std::u16string Name(ITypeInfo* info, MEMBERID memid)
{
    CComBSTR name, doc;
    EXPECT_EQ(info->GetDocumentation(memid, &name, &doc, nullptr, nullptr), S_OK);
    return Text(name) + u"|" + Text(doc);
}

std::vector<std::u16string> Names(ITypeInfo* info, MEMBERID memid)
{
    // Room for a member's own name and three arguments. count says how many were filled, and each
    // of those belongs to the caller.
    BSTR names[4] = {};
    UINT count = 0;
    EXPECT_EQ(info->GetNames(memid, names, 4, &count), S_OK);
    std::vector<std::u16string> out;
    for (UINT i = 0; i < count; ++i) {
        out.push_back(Text(names[i]));
        SysFreeString(names[i]);
    }
    return out;
}

class TypeInfoObjects : public ComTest {};

// What a container reads to find a control's event interface: the class's
// implemented types, their flags, and the referenced interface's GUID.
TEST_F(TypeInfoObjects, AClassNamesItsDefaultInterfaceAndItsEventSource)
{
    CComPtr<ITypeInfo> info;
    // The true flag makes the class a control, which adds TYPEFLAG_FCONTROL; the quiet class below
    // passes false and has TYPEFLAG_FCANCREATE alone.
    ASSERT_EQ(com::CreateClassTypeInfo(gauge_types::gaugeClass, true, &info), S_OK);
    TYPEATTR* attributes = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&attributes), S_OK);
    EXPECT_EQ(attributes->guid, CLSID_Gauge);
    EXPECT_EQ(attributes->typekind, TKIND_COCLASS);
    EXPECT_EQ(attributes->cImplTypes, 2);
    EXPECT_EQ(attributes->wTypeFlags, TYPEFLAG_FCANCREATE | TYPEFLAG_FCONTROL);
    // The pointer is reused for other types below, so each block is given back before it is
    // overwritten.
    info->ReleaseTypeAttr(attributes);
    EXPECT_EQ(Name(info, MEMBERID_NIL), u"Gauge|Gauge Control");

    struct Implemented {
        INT flags;
        IID iid;
        TYPEKIND kind;
        WORD typeFlags;
        WORD funcs;
    };
    // Rows follow the implemented-type index. IMPLTYPEFLAG_FSOURCE marks an interface the class
    // calls instead of implementing, which is how a container tells events from the default
    // interface. The function count is of table rows, so IGauge has 5: two gets, two puts and
    // Move.
    const Implemented expected[] = {
        {IMPLTYPEFLAG_FDEFAULT, IID_IGauge, TKIND_DISPATCH, TYPEFLAG_FDISPATCHABLE | TYPEFLAG_FDUAL, 5},
        {IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE, DIID__GaugeEvents, TKIND_DISPATCH, TYPEFLAG_FDISPATCHABLE, 1},
    };
    for (UINT i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        INT flags = 0;
        HREFTYPE ref = 0;
        CComPtr<ITypeInfo> type;
        ASSERT_EQ(info->GetImplTypeFlags(i, &flags), S_OK);
        EXPECT_EQ(flags, expected[i].flags);
        // The index first becomes a reference handle, and only the handle leads to the type info.
        ASSERT_EQ(info->GetRefTypeOfImplType(i, &ref), S_OK);
        ASSERT_EQ(info->GetRefTypeInfo(ref, &type), S_OK);
        ASSERT_EQ(type->GetTypeAttr(&attributes), S_OK);
        EXPECT_EQ(attributes->guid, expected[i].iid);
        EXPECT_EQ(attributes->typekind, expected[i].kind);
        EXPECT_EQ(attributes->wTypeFlags, expected[i].typeFlags);
        EXPECT_EQ(attributes->cFuncs, expected[i].funcs);
        type->ReleaseTypeAttr(attributes);
    }
    INT flags = 0;
    EXPECT_EQ(info->GetImplTypeFlags(2, &flags), TYPE_E_ELEMENTNOTFOUND);

    // A class without events implements its default interface alone.
    const com::CoclassDesc quiet{u"Quiet", &CLSID_Gauge, u"", &gauge_types::gauge, nullptr};
    CComPtr<ITypeInfo> quietInfo;
    ASSERT_EQ(com::CreateClassTypeInfo(quiet, false, &quietInfo), S_OK);
    ASSERT_EQ(quietInfo->GetTypeAttr(&attributes), S_OK);
    EXPECT_EQ(attributes->cImplTypes, 1);
    EXPECT_EQ(attributes->wTypeFlags, TYPEFLAG_FCANCREATE);
    quietInfo->ReleaseTypeAttr(attributes);
    // Index 1 held the event source above; with a null source it is out of range.
    EXPECT_EQ(quietInfo->GetImplTypeFlags(1, &flags), TYPE_E_ELEMENTNOTFOUND);
}

TEST_F(TypeInfoObjects, AnInterfacesMembersComeInTableOrderWithTheirTypesAndNames)
{
    CComPtr<ITypeInfo> info;
    ASSERT_EQ(com::CreateInterfaceTypeInfo(gauge_types::gauge, &info), S_OK);
    struct Member {
        MEMBERID memid;
        INVOKEKIND kind;
        VARTYPE result;
        std::vector<VARTYPE> params;
    };
    // A put reports VT_VOID where the table says VT_EMPTY, and its new value shows up as its one
    // parameter.
    const Member expected[] = {
        {DISPID_GAUGE_LEVEL, INVOKE_PROPERTYGET, VT_I4, {}},
        {DISPID_GAUGE_LEVEL, INVOKE_PROPERTYPUT, VT_VOID, {VT_I4}},
        {DISPID_GAUGE_LABEL, INVOKE_PROPERTYGET, VT_BSTR, {}},
        {DISPID_GAUGE_LABEL, INVOKE_PROPERTYPUT, VT_VOID, {VT_BSTR}},
        {DISPID_GAUGE_MOVE, INVOKE_FUNC, VT_I4, {VT_I4, VT_BOOL}},
    };
    for (UINT i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        FUNCDESC* desc = nullptr;
        ASSERT_EQ(info->GetFuncDesc(i, &desc), S_OK);
        EXPECT_EQ(desc->memid, expected[i].memid);
        EXPECT_EQ(desc->funckind, FUNC_DISPATCH);
        EXPECT_EQ(desc->invkind, expected[i].kind);
        EXPECT_EQ(desc->elemdescFunc.tdesc.vt, expected[i].result);
        // This asserts because the loop below indexes the parameter array by the expected count; a
        // mismatch has to stop the test first.
        ASSERT_EQ(desc->cParams, static_cast<SHORT>(expected[i].params.size()));
        for (size_t p = 0; p < expected[i].params.size(); ++p) {
            EXPECT_EQ(desc->lprgelemdescParam[p].tdesc.vt, expected[i].params[p]);
            EXPECT_EQ(desc->lprgelemdescParam[p].paramdesc.wParamFlags, PARAMFLAG_FIN);
        }
        info->ReleaseFuncDesc(desc);
    }
    FUNCDESC* beyond = nullptr;
    EXPECT_EQ(info->GetFuncDesc(5, &beyond), TYPE_E_ELEMENTNOTFOUND);

    // The member's name comes first, then its arguments in declared order. Level's id covers both
    // a get and a put, yet it gives one name and not the put's pVal.
    EXPECT_EQ(Names(info, DISPID_GAUGE_MOVE), (std::vector<std::u16string>{u"Move", u"by", u"slowly"}));
    EXPECT_EQ(Names(info, DISPID_GAUGE_LEVEL), (std::vector<std::u16string>{u"Level"}));
    EXPECT_EQ(Name(info, DISPID_GAUGE_MOVE), u"Move|method Move");
    EXPECT_EQ(Name(info, MEMBERID_NIL), u"IGauge|Gauge Interface");
    CComBSTR name;
    // No row in the table has the id 99.
    EXPECT_EQ(info->GetDocumentation(99, &name, nullptr, nullptr, nullptr), TYPE_E_ELEMENTNOTFOUND);

    // The first name picks the member and the second is looked up among its arguments, both
    // without regard to case: slowly is the second parameter of Move, so its id is 1.
    LPOLESTR names[] = {const_cast<LPOLESTR>(u"move"), const_cast<LPOLESTR>(u"SLOWLY")};
    MEMBERID memids[2] = {};
    ASSERT_EQ(info->GetIDsOfNames(names, 2, memids), S_OK);
    EXPECT_EQ(memids[0], DISPID_GAUGE_MOVE);
    EXPECT_EQ(memids[1], 1);
}

TEST_F(TypeInfoObjects, AnEnumerationsConstantsAreItsVariables)
{
    CComPtr<ITypeInfo> info;
    ASSERT_EQ(com::CreateEnumTypeInfo(gauge_types::scales, &info), S_OK);
    TYPEATTR* attributes = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&attributes), S_OK);
    EXPECT_EQ(attributes->typekind, TKIND_ENUM);
    EXPECT_EQ(attributes->cVars, 2);
    info->ReleaseTypeAttr(attributes);
    EXPECT_EQ(Name(info, MEMBERID_NIL), u"gaugeScales|Values for Scale");
    for (UINT i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        VARDESC* desc = nullptr;
        ASSERT_EQ(info->GetVarDesc(i, &desc), S_OK);
        EXPECT_EQ(desc->varkind, VAR_CONST);
        // lpvarValue shares a union with an offset and is the meaningful member for VAR_CONST.
        EXPECT_EQ(V_VT(desc->lpvarValue), VT_I4);
        EXPECT_EQ(V_I4(desc->lpvarValue), gauge_types::scaleConstants[i].value);
        // The id is taken from the descriptor because the table's rows carry only a name, a value
        // and a help string.
        EXPECT_EQ(Names(info, desc->memid), (std::vector<std::u16string>{gauge_types::scaleConstants[i].name}));
        EXPECT_EQ(Name(info, desc->memid),
                  std::u16string(gauge_types::scaleConstants[i].name) + u"|" +
                      gauge_types::scaleConstants[i].helpString);
        info->ReleaseVarDesc(desc);
    }
    VARDESC* beyond = nullptr;
    EXPECT_EQ(info->GetVarDesc(2, &beyond), TYPE_E_ELEMENTNOTFOUND);
}

} // namespace
