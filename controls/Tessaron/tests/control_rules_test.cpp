// The control's own rules: which setters drop the rowset and notify, equal
// values, the listener list, the answers without a data source, attaching a
// given rowset, the extent and the registration of the class.
#include "tessaron_fixture.h"

#include <activex/ole.h>
#include <com/storage.h>
#include <com/typeinfo_object.h>
#include <mfc/gdi.h>
#include <tessaron/typelib.h>
#include <win32/registry.h>

#include <cstdlib>
#include <new>

namespace {
// Set while a test wants the next growing allocation to fail.
bool failNothrowArrays = false;
} // namespace

// The control grows its listener list without exceptions; a failed growth
// must leave the list as it was.
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    // Null is how a nothrow array allocation reports failure. The flag affects only this overload,
    // so plain new[] and single-object new keep working while it is set.
    if (failNothrowArrays)
        return nullptr;
    // The memory comes from the ordinary new[], so the ordinary delete[] can free it. Its
    // exception has to be caught here: one that left this noexcept function would end the process.
    try {
        return ::operator new[](size);
    } catch (...) {
        return nullptr;
    }
}

namespace tessaron::test {
namespace {

using Texts = std::vector<std::string>;

class ControlRulesTest : public TessaronFixture {};

// What a setter does: its new value, whether it drops an open rowset, and
// the OnChanged dispid it sends (0: none).
struct SetterCase {
    const char* name;
    const char* filterColumn; // before the change
    dbCompareOps compareOp; // before the change
    // Called once on a control already prepared with the two values above, so it is the only
    // change the sinks can see.
    std::function<HRESULT(ITessaron*)> set;
    // Stands for three effects checked together: one OnRowsetChange event, one "changed" call to
    // the listener, and a different object from the next get_Rowset.
    bool drops;
    // Independent of drops. CompareOp with a column drops the rowset but sends no id, while
    // FilterColumn without a comparison sends its id and drops nothing.
    DISPID changed;
};

// Runs each case on a new connected control. The rowset is opened first and the sinks attached
// afterwards, so only the setter's own notifications are counted.
TEST_F(ControlRulesTest, SettersDropTheRowsetAndNotifyByTheirRules)
{
    // Each helper returns a setter that captures the pointer and not the text. That holds because
    // the cases pass string literals; the CComBSTR made from one lives until the put call has
    // returned.
    const auto table = [](const char* t) { return [t](ITessaron* c) { return c->put_Table(CComBSTR(t)); }; };
    const auto column = [](const char* t) { return [t](ITessaron* c) { return c->put_FilterColumn(CComBSTR(t)); }; };
    const auto value = [](const char* t) { return [t](ITessaron* c) { return c->put_FilterValue(CComBSTR(t)); }; };
    const auto op = [](dbCompareOps o) { return [o](ITessaron* c) { return c->put_CompareOp(o); }; };
    // A filter counts only when the column is not empty and the comparison is not dbCompareIgnore.
    // So FilterValue "T" drops the rowset with userId and dbCompareGE, but not with userId and
    // dbCompareIgnore, nor with dbCompareEQ and an empty column. A setter given its present value
    // does neither thing, as the rows for VogUserRep and dbCompareEQ show.
    const SetterCase cases[] = {
        {"Table always", "", dbCompareIgnore, table("VogFirmRep"), true, DISPID_TESSARON_TABLE},
        {"Table to its own value", "", dbCompareIgnore, table("VogUserRep"), false, 0},
        {"FilterColumn with a comparison", "", dbCompareEQ, column("userId"), true, DISPID_TESSARON_FILTERCOLUMN},
        {"FilterColumn without one", "", dbCompareIgnore, column("userId"), false, DISPID_TESSARON_FILTERCOLUMN},
        {"CompareOp with a column", "userId", dbCompareIgnore, op(dbCompareGT), true, 0},
        {"CompareOp without a column", "", dbCompareIgnore, op(dbCompareGT), false, 0},
        {"CompareOp to its own value", "userId", dbCompareEQ, op(dbCompareEQ), false, 0},
        {"FilterValue with a filter", "userId", dbCompareGE, value("T"), true, DISPID_TESSARON_FILTERVALUE},
        {"FilterValue with no comparison", "userId", dbCompareIgnore, value("T"), false, DISPID_TESSARON_FILTERVALUE},
        {"FilterValue with no column", "", dbCompareEQ, value("T"), false, DISPID_TESSARON_FILTERVALUE},
    };
    for (const SetterCase& c : cases) {
        SCOPED_TRACE(c.name);
        CComPtr<ITessaron> control = Connected("VogUserRep");
        ASSERT_TRUE(control);
        // The starting filter goes in before the rowset is opened and before anything listens, so
        // these two calls can neither drop the rowset under test nor add to the counts.
        control->put_FilterColumn(CComBSTR(c.filterColumn));
        control->put_CompareOp(c.compareOp);
        // This reference is held to the end of the round. The old object therefore stays alive,
        // and a newly opened one cannot take its address and pass for it in the comparison below.
        CComPtr<IUnknown> before;
        ASSERT_EQ(control->get_Rowset(&before), S_OK);
        Held<EventSink> events;
        Held<PropertySink> properties;
        Held<Listener> listener;
        Watch(control, events.get(), properties.get());
        CComQIPtr<DataSource>(control)->addDataSourceListener(listener.get());
        CComQIPtr<IPersistStreamInit> persist(control);
        persist->Save(nullptr, TRUE);
        persist->InitNew();

        EXPECT_EQ(c.set(control), S_OK);
        EXPECT_EQ(events->Count(DISPID_TESSARON_ONROWSETCHANGE), c.drops ? 1 : 0);
        EXPECT_EQ(listener->calls, c.drops ? Texts{"changed"} : Texts{});
        // An id of 0 becomes an empty list, so the case fails if the control sends any id at all.
        // Otherwise exactly one entry with the expected id must be there.
        EXPECT_EQ(properties->changed, c.changed ? std::vector<DISPID>{c.changed} : std::vector<DISPID>{});
        EXPECT_EQ(properties->requests, 0);
        // A setter never opens a rowset; the next request opens a new one.
        CComPtr<IUnknown> after;
        control->get_Rowset(&after);
        // Compares object identity. If the setter dropped the rowset, the request above opened
        // another object; if not, it must have returned the very one held in before.
        EXPECT_EQ(!before.IsEqualObject(after), c.drops);
        // The listener is declared after the control and so is destroyed before it. It leaves the
        // control's list while it still exists.
        CComQIPtr<DataSource>(control)->removeDataSourceListener(listener.get());
    }
}

// Follows Table from null to null, to empty and back to null. Only the last two steps are changes,
// so the control is clean after the first and the sink ends with two entries.
TEST_F(ControlRulesTest, EqualTextsChangeNothingButNullDiffersFromEmpty)
{
    // No data source is needed here: the properties can be set and read without one, and nothing
    // in this test asks for a rowset.
    CComPtr<ITessaron> control = NewControl();
    ASSERT_TRUE(control);
    Held<PropertySink> properties;
    Watch(control, nullptr, properties.get());
    CComQIPtr<IPersistStreamInit> persist(control);
    EXPECT_EQ(control->put_Table(nullptr), S_OK);
    // S_FALSE means not dirty. Null over null is an equal value and must not make a container
    // think there is something to save.
    EXPECT_EQ(persist->IsDirty(), S_FALSE);
    EXPECT_EQ(control->put_Table(CComBSTR("")), S_OK);
    EXPECT_EQ(persist->IsDirty(), S_OK);
    EXPECT_EQ(control->put_Table(nullptr), S_OK);
    EXPECT_EQ(properties->changed, (std::vector<DISPID>{DISPID_TESSARON_TABLE, DISPID_TESSARON_TABLE}));
    // Starts with a text so that the null found below must have been written by get_Table. A
    // getter that left its argument alone would fail the check.
    CComBSTR text(u"x");
    EXPECT_EQ(control->get_Table(&text), S_OK);
    EXPECT_FALSE(text.m_str);
    EXPECT_EQ(control->put_FilterValue(CComBSTR("A1")), S_OK);
    EXPECT_EQ(control->get_FilterValue(&text), S_OK);
    EXPECT_EQ(std::u16string(text.m_str), u"A1");
    // Starts away from the default for the same reason: dbCompareIgnore can only come from the
    // control, whose comparison this test has not set.
    dbCompareOps op = dbCompareEQ;
    EXPECT_EQ(control->get_CompareOp(&op), S_OK);
    EXPECT_EQ(op, dbCompareIgnore);
    EXPECT_EQ(control->get_Table(nullptr), E_POINTER);
    EXPECT_EQ(control->get_FilterColumn(nullptr), E_POINTER);
    EXPECT_EQ(control->get_FilterValue(nullptr), E_POINTER);
    EXPECT_EQ(control->get_DataProvider(nullptr), E_POINTER);
}

// Each listener adds its letter to one string, so the string shows who was told and in which
// order. ApplyFilter is used as the trigger because it makes the control tell its listeners each
// time it is called here.
TEST_F(ControlRulesTest, TheListenerListKeepsItsOrderAndSaysWhenItCannotGrow)
{
    CComPtr<ITessaron> control = Connected("VogFirmRep");
    CComQIPtr<DataSource> source(control);
    ASSERT_TRUE(source);
    Held<Listener> a, b, c, d;
    std::string order;
    a->onChanged = [&] { order += "a"; };
    b->onChanged = [&] { order += "b"; };
    c->onChanged = [&] { order += "c"; };
    d->onChanged = [&] { order += "d"; };
    EXPECT_EQ(source->addDataSourceListener(nullptr), E_POINTER);
    EXPECT_EQ(source->removeDataSourceListener(nullptr), E_POINTER);
    // b is added twice on purpose. Duplicates are kept as entries of their own, so b is told twice
    // per change and must be removed twice.
    for (Listener* l : {a.get(), b.get(), c.get(), b.get()})
        EXPECT_EQ(source->addDataSourceListener(l), S_OK);
    // Four slots are full: the fifth would need a larger list.
    failNothrowArrays = true;
    // An EXPECT and not an ASSERT, because an ASSERT would return from the test on failure and
    // leave the allocation flag set for the tests after it.
    EXPECT_EQ(source->addDataSourceListener(d.get()), E_OUTOFMEMORY);
    failNothrowArrays = false;
    control->ApplyFilter();
    // The four entries answer in the order they were added, and d is absent. The refused fifth
    // entry has neither been stored nor disturbed the others.
    EXPECT_EQ(order, "abcb");
    // The first equal entry goes; an absent one is no error.
    EXPECT_EQ(source->removeDataSourceListener(b.get()), S_OK);
    // d never got into the list, so this removal finds nothing and still answers S_OK.
    EXPECT_EQ(source->removeDataSourceListener(d.get()), S_OK);
    order.clear();
    control->ApplyFilter();
    // Removing the first b from a, b, c, b leaves a, c, b. Had the last one gone instead, the
    // string would read "abc".
    EXPECT_EQ(order, "acb");
    // A listener that leaves while it is told does not stop the others.
    a->onChanged = [&] {
        order += "a";
        // With the list at a, c, b this takes out the very next entry while the control is walking
        // the list. c must no longer be told, and b must be neither skipped nor told twice, which
        // gives "ab".
        source->removeDataSourceListener(c.get());
    };
    order.clear();
    control->ApplyFilter();
    EXPECT_EQ(order, "ab");
    // Only a and b are left, once each: one b went earlier and c went during the last
    // notification.
    for (Listener* l : {a.get(), b.get()})
        source->removeDataSourceListener(l);
    // Starts at -1 so that the 0 below is known to be the control's answer. With no named data
    // members, index 0 is already out of range for getDataMemberName.
    LONG count = -1;
    EXPECT_EQ(source->getDataMemberCount(&count), S_OK);
    EXPECT_EQ(count, 0);
    BSTR name = nullptr;
    EXPECT_EQ(source->getDataMemberName(0, &name), E_INVALIDARG);
}

// Calls each operation on a control that has a table but no data source and no site. Besides the
// error code it checks that the outputs are cleared and not left with what the caller put in.
TEST_F(ControlRulesTest, WithoutADataSourceInUserModeEveryRowsetOperationIsUnexpected)
{
    CComPtr<ITessaron> control = NewControl();
    ASSERT_TRUE(control);
    // A table name is set so that a missing table cannot be the reason for the failures below.
    control->put_Table(CComBSTR("VogFirmRep"));
    CComQIPtr<DataSource> source(control);
    CComPtr<IUnknown> out;
    BSTR text = nullptr;
    // Starts as true so that the false checked at the end must have been written by Find, even
    // though Find itself failed.
    VARIANT_BOOL found = VARIANT_TRUE;
    // The calls are stored as lambdas over the locals above and run only in the loop. Three of
    // them share out, so it is checked after each round; an operation that filled it would be
    // named in the message.
    const std::pair<const char*, std::function<HRESULT()>> cases[] = {
        {"Rowset", [&] { return control->get_Rowset(&out); }},
        {"DataProvider", [&] { return control->get_DataProvider(&out); }},
        {"Value", [&] { return control->get_Value(CComBSTR("firmId"), &text); }},
        {"Find", [&] { return control->Find(CComBSTR("firmId"), CComBSTR("BANK1"), VARIANT_FALSE, &found); }},
        {"getDataMember", [&] { return source->getDataMember(nullptr, IID_IRowset, &out); }},
        {"Disconnect", [&] { return control->Disconnect(); }},
    };
    for (const auto& [name, call] : cases) {
        EXPECT_EQ(call(), E_UNEXPECTED) << name;
        EXPECT_FALSE(out) << name;
    }
    EXPECT_FALSE(text);
    EXPECT_EQ(found, VARIANT_FALSE);
    // Setting no data source when there is none is nothing.
    EXPECT_EQ(control->putref_DataProvider(nullptr), S_OK);
}

// Uses one control and one site and flips only the site's mode. With no design-time string stored,
// the answer is E_FAIL in design mode and E_UNEXPECTED in user mode.
TEST_F(ControlRulesTest, InDesignModeWithoutADesignTimeConnectionTheAnswerIsFail)
{
    CComPtr<ITessaron> control = NewControl();
    CComQIPtr<IOleObject> object(control);
    ASSERT_TRUE(object);
    Held<DesignSite> site;
    ASSERT_EQ(object->SetClientSite(site.get()), S_OK);
    CComPtr<IUnknown> out;
    EXPECT_EQ(control->get_DataProvider(&out), E_FAIL);
    EXPECT_EQ(control->get_Rowset(&out), E_FAIL);
    // The control is not told of this change. The different answer on the next line shows that it
    // asks the site again and does not rely on the mode it found when the site was set.
    site->userMode = true;
    EXPECT_EQ(control->get_DataProvider(&out), E_UNEXPECTED);
    // The site is destroyed before the control, being declared after it, so the control has to let
    // go of it first.
    object->SetClientSite(nullptr);
}

// Passes a rowset, the same rowset again, a row position object and null to one control. The event
// counts are running totals, since the sink is attached once at the start.
TEST_F(ControlRulesTest, AttachingAGivenRowsetOrRowPosition)
{
    CComPtr<ITessaron> users = Connected("VogUserRep");
    CComPtr<ITessaron> other = NewControl();
    ASSERT_TRUE(users && other);
    CComPtr<IUnknown> position;
    // What get_Rowset hands out is a row position object. The plain rowset has to be asked for
    // through IRowPosition, as the next step does.
    ASSERT_EQ(users->get_Rowset(&position), S_OK);
    CComPtr<IUnknown> rowset;
    ASSERT_EQ(CComQIPtr<IRowPosition>(position)->GetRowset(IID_IRowset, &rowset), S_OK);
    Held<EventSink> events;
    Watch(other, events.get());

    // A rowset gets a row position object of its own.
    EXPECT_EQ(other->putref_Rowset(rowset), S_OK);
    CComPtr<IUnknown> wrapped;
    ASSERT_EQ(other->get_Rowset(&wrapped), S_OK);
    EXPECT_FALSE(wrapped.IsEqualObject(position));
    // Reads through the new row position to show that it really leads to the users' rows, of which
    // there are four.
    EXPECT_EQ(Column(other, "userId").size(), 4u);
    // The same rowset again keeps it, and still tells.
    EXPECT_EQ(other->putref_Rowset(rowset), S_OK);
    CComPtr<IUnknown> again;
    other->get_Rowset(&again);
    EXPECT_TRUE(again.IsEqualObject(wrapped));
    // One for the first attach and one for the repeat. The object stays the same the second time,
    // yet the event is still sent.
    EXPECT_EQ(events->Count(DISPID_TESSARON_ONROWSETCHANGE), 2);
    // A row position object is shared as it is: moves on one are seen by both.
    EXPECT_EQ(other->putref_Rowset(position), S_OK);
    CComPtr<IUnknown> shared;
    other->get_Rowset(&shared);
    EXPECT_TRUE(shared.IsEqualObject(position));
    // The move is made on the first control only. The second one reads NEWBIE because both hold
    // the same row position object.
    ASSERT_TRUE(Find(users, "userId", "NEWBIE", false));
    EXPECT_EQ(Value(other, "userId"), "NEWBIE");
    // The total since the sink was attached, so the attachments and the column read above have
    // sent no position event; the one counted here comes from the Find on the other control.
    EXPECT_EQ(events->Count(DISPID_TESSARON_ONPOSITIONCHANGE), 1);
    EXPECT_EQ(other->putref_Rowset(nullptr), S_OK);
    // Two for the rowset, one for the row position object and one for null: letting go of the
    // rowset is announced like any other change.
    EXPECT_EQ(events->Count(DISPID_TESSARON_ONROWSETCHANGE), 4);
}

TEST_F(ControlRulesTest, AutoSizedToSixteenPixelsAndRegisteredAsAControl)
{
    CComPtr<ITessaron> control = NewControl();
    CComQIPtr<IOleObject> object(control);
    ASSERT_TRUE(object);
    SIZEL extent{};
    ASSERT_EQ(object->GetExtent(DVASPECT_CONTENT, &extent), S_OK);
    // 16 pixels at 96 dots per inch.
    EXPECT_EQ(extent.cx, 423);
    EXPECT_EQ(extent.cy, 423);
    SIZEL other{1000, 1000};
    // The control keeps its own size, so a container's attempt to give it another one must be
    // refused and not silently accepted.
    EXPECT_TRUE(FAILED(object->SetExtent(DVASPECT_CONTENT, &other)));
    DWORD status = 0;
    ASSERT_EQ(object->GetMiscStatus(DVASPECT_CONTENT, &status), S_OK);
    // The same number must stand as text under MiscStatus\1 in the registry, checked further down.
    // A container may read either, so the two have to change together.
    EXPECT_EQ(status, 132497u);
    for (const IID* iid : {&IID_IViewObjectEx,
                           &IID_IViewObject2,
                           &IID_IViewObject,
                           &IID_IOleInPlaceObjectWindowless,
                           &IID_IOleInPlaceObject,
                           &IID_IOleWindow,
                           &IID_IOleInPlaceActiveObject,
                           &IID_IOleControl,
                           &IID_IPersistStreamInit,
                           &IID_IPersist,
                           &IID_ISupportErrorInfo,
                           &IID_ISpecifyPropertyPages,
                           &IID_IQuickActivate,
                           &IID_IPersistStorage,
                           &IID_IDataObject,
                           &IID_IProvideClassInfo,
                           &IID_IProvideClassInfo2,
                           &IID_IConnectionPointContainer,
                           &IID_DataSource,
                           &IID_IDispatch}) {
        // Declared inside the loop so that each interface is released before the next is asked
        // for. The message of a failed check does not say which interface it was.
        CComPtr<IUnknown> answer;
        EXPECT_EQ(control->QueryInterface(*iid, reinterpret_cast<void**>(&answer)), S_OK);
    }

    CLSID clsid{};
    // Looked up by the ProgID without a version. CurVer, checked below, leads from it to the
    // versioned one.
    ASSERT_EQ(CLSIDFromProgID(u"Tessaron.Tessaron", &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_Tessaron);
    // Without a second argument the key's default value is read; with one, the named value under
    // the key.
    const auto text = [](const std::string& key, const char* value = nullptr) { return ClassesValue(key, value); };
    const std::string key = "CLSID\\{DAEFD201-8EFE-11D2-B46C-0000F81A67F4}";
    EXPECT_EQ(text(key), "MF Tessaron Control");
    EXPECT_EQ(text(key + "\\MiscStatus"), "0");
    EXPECT_EQ(text(key + "\\MiscStatus\\1"), "132497");
    EXPECT_EQ(text(key + "\\InprocServer32", "ThreadingModel"), "Apartment");
    EXPECT_EQ(text(key + "\\TypeLib"), "{DAEFD1F4-8EFE-11D2-B46C-0000F81A67F4}");
    EXPECT_EQ(text(key + "\\Version"), "1.0");
    for (const char* sub : {"\\Programmable", "\\Control", "\\Insertable"})
        EXPECT_NE(text(key + sub), "<missing>") << sub;
    // Only the resource number is checked, because the part before the comma is the module's path
    // and depends on where the test runs.
    EXPECT_NE(text(key + "\\ToolboxBitmap32").find(", 101"), std::string::npos);
    EXPECT_EQ(text("Tessaron.Tessaron\\CurVer"), "Tessaron.Tessaron.1");
    EXPECT_EQ(text("Tessaron.Tessaron.1"), "MF Tessaron Control");

    // The type library lists the comparisons in its own order.
    std::vector<std::u16string> names;
    for (const com::EnumConstant& constant : compareOps.constants)
        names.push_back(constant.name);
    EXPECT_EQ(names.front(), u"dbCompareIgnore");
    // The second constant has the value 2, so a position in this list is not the comparison's
    // value. Code that needs a value must take it from the constant and not from the index.
    EXPECT_EQ(compareOps.constants[1].value, 2);
    EXPECT_EQ(std::u16string(compareOps.constants[7].helpString), u"Begins with");
    EXPECT_EQ(itessaron.members.size(), 19u);
}

// The class information a container reads: ITessaron as the default
// interface with its 19 members in vtable order, _ITessaronEvents as the source.
TEST_F(ControlRulesTest, TheClassInformationNamesItsInterfaceAndItsEvents)
{
    CComPtr<ITessaron> control = NewControl();
    ASSERT_TRUE(control);
    CComPtr<ITypeInfo> info;
    ASSERT_EQ(CComQIPtr<IProvideClassInfo>(control)->GetClassInfo(&info), S_OK);
    CComBSTR name, help;
    ASSERT_EQ(info->GetDocumentation(MEMBERID_NIL, &name, &help, nullptr, nullptr), S_OK);
    EXPECT_EQ(std::u16string(name.m_str), u"Tessaron");
    struct Implemented {
        INT flags;
        // A reference to the description the control itself uses. The expectations therefore
        // follow a change in the descriptions, and the test checks that the type information
        // agrees with them.
        const com::InterfaceDesc& type;
    } expected[] = {{IMPLTYPEFLAG_FDEFAULT, itessaron}, {IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE, events}};
    // The index is the position of the interface in the class: 0 for the one a script calls, 1 for
    // the one the control fires. Both are marked default, and the source flag tells them apart.
    for (UINT i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        INT flags = 0;
        HREFTYPE ref = 0;
        CComPtr<ITypeInfo> type;
        ASSERT_EQ(info->GetImplTypeFlags(i, &flags), S_OK);
        EXPECT_EQ(flags, expected[i].flags);
        // The handle has a meaning only for the type information that gave it out, so it is
        // resolved through info again.
        ASSERT_EQ(info->GetRefTypeOfImplType(i, &ref), S_OK);
        ASSERT_EQ(info->GetRefTypeInfo(ref, &type), S_OK);
        TYPEATTR* attributes = nullptr;
        ASSERT_EQ(type->GetTypeAttr(&attributes), S_OK);
        EXPECT_EQ(attributes->guid, *expected[i].type.iid);
        // An ASSERT, because the loop below uses the description's count as its index limit and
        // needs the type information to have as many functions.
        ASSERT_EQ(attributes->cFuncs, expected[i].type.members.size());
        type->ReleaseTypeAttr(attributes);
        for (UINT m = 0; m < expected[i].type.members.size(); ++m) {
            FUNCDESC* desc = nullptr;
            ASSERT_EQ(type->GetFuncDesc(m, &desc), S_OK);
            EXPECT_EQ(desc->memid, expected[i].type.members[m].memid) << m;
            // A property's get and put share one member id, so the id alone would not notice if
            // the two had changed places.
            EXPECT_EQ(desc->invkind, expected[i].type.members[m].invkind) << m;
            type->ReleaseFuncDesc(desc);
        }
    }
}

// Goes through IDispatch as a script would: a plain property, a method, a property with an
// argument, and a name turned into an id. The steps build on each other, since the value read is
// that of the row found.
TEST_F(ControlRulesTest, MembersAnswerThroughDispatchByTheirIds)
{
    CComPtr<ITessaron> users = Connected("VogUserRep");
    ASSERT_TRUE(users);
    CComDispatchDriver driver(users.p);
    CComVariant table;
    ASSERT_EQ(driver.GetProperty(DISPID_TESSARON_TABLE, &table), S_OK);
    EXPECT_EQ(std::u16string(V_BSTR(&table)), u"VogUserRep");
    CComVariant args[] = {CComVariant("userId"), CComVariant("TRADER1"), CComVariant(false)};
    CComVariant found;
    ASSERT_EQ(driver.InvokeN(DISPID_TESSARON_FIND, args, 3, &found), S_OK);
    EXPECT_EQ(V_VT(&found), VT_BOOL);
    EXPECT_NE(V_BOOL(&found), VARIANT_FALSE);
    CComVariant field("statics.firmId"), value;
    // Value takes the column name as an argument, so a plain property get cannot reach it. The
    // Find above has moved to TRADER1's row, whose firm is BANK1.
    ASSERT_EQ(com::InvokeDispatch(driver.p, DISPID_TESSARON_VALUE, DISPATCH_PROPERTYGET, &field, 1, &value), S_OK);
    EXPECT_EQ(std::u16string(V_BSTR(&value)), u"BANK1");
    DISPID dispid = 0;
    ASSERT_EQ(driver.GetIDOfName(u"ApplyFilter", &dispid), S_OK);
    EXPECT_EQ(dispid, DISPID_TESSARON_APPLYFILTER);
}

} // namespace
} // namespace tessaron::test

namespace tessaron::test {
namespace {

// Draws on a green bitmap and looks at four pixels. Green marks what was not touched, so both a
// shifted icon and one that spills over its edge are noticed.
TEST_F(ControlRulesTest, DrawsItsIconAtTheTopLeftOfTheRectangle)
{
    CComPtr<ITessaron> control = NewControl();
    CComQIPtr<IViewObject> view(control);
    ASSERT_TRUE(view);
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dc, 40, 40));
    CBitmap* old = dc.SelectObject(&bitmap);
    CRect all(0, 0, 40, 40);
    dc.FillSolidRect(&all, RGB(0, 255, 0));
    // 30 by 30 pixels, larger than the icon, so stretching or centring would show. At the top left
    // the icon covers 10 to 25 in each direction, which makes (26, 26) the first pixel beyond it.
    RECTL bounds{10, 10, 40, 40};
    ASSERT_EQ(view->Draw(DVASPECT_CONTENT, -1, dc.GetSafeHdc(), &bounds), S_OK);
    // The picture's frame starts three pixels into the icon; nothing is
    // drawn outside the icon's 16 pixels.
    EXPECT_EQ(dc.GetPixel(13, 12), RGB(0, 0, 128));
    EXPECT_EQ(dc.GetPixel(10, 10), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetPixel(9, 9), RGB(0, 255, 0));
    EXPECT_EQ(dc.GetPixel(26, 26), RGB(0, 255, 0));
    // The bitmap is declared after the device context and so is destroyed first. It must no longer
    // be selected then, hence the old one goes back in.
    dc.SelectObject(old);
}

} // namespace
} // namespace tessaron::test

namespace tessaron::test {
namespace {

TEST_F(ControlRulesTest, GetDataMemberTracesTheInterfaceAskedForWhenDebugOutputIsOn)
{
    CComPtr<ITessaron> control = Connected("VogFirmRep");
    CComQIPtr<DataSource> source(control);
    ASSERT_TRUE(source);
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKey(HKEY_CLASSES_ROOT, "Interface\\{0C733A94-2A1C-11CE-ADE5-00AA0044773D}", &key),
              ERROR_SUCCESS);
    // 12 is the length of the name without its terminator. This default value is what the trace
    // prints in place of the interface's id.
    RegSetValue(key, nullptr, REG_SZ, "IRowPosition", 12);
    RegCloseKey(key);
    roots_->Environment().Set("VOG_DEBUG_OUTPUT", "1");
    CComPtr<IUnknown> member;
    ::testing::internal::CaptureStderr();
    source->getDataMember(nullptr, IID_IRowPosition, &member);
    // Released between the calls because each call writes a new pointer to the same variable.
    member.Release();
    source->getDataMember(nullptr, IID_IRowset, &member);
    member.Release();
    // IRowset has no entry under Interface here, so its line shows the placeholder. The
    // backslashes keep the question marks and the bracket from being read as a trigraph.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "getDataMember - IRowPosition\ngetDataMember - (CLSID?\?\?) \n");
    // The same call as the first one now prints nothing, so the setting is looked up on each call
    // and not remembered from the first.
    roots_->Environment().Set("VOG_DEBUG_OUTPUT", "0");
    ::testing::internal::CaptureStderr();
    source->getDataMember(nullptr, IID_IRowPosition, &member);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

} // namespace
} // namespace tessaron::test
