// Identifiers, codes and the helpers for the memory rules.
#include <oledb/helpers.h>
#include <oledb/oledb.h>

#include <com/atl.h>
#include <com/memory.h>
#include <gtest/gtest.h>

namespace {

// Constants are compared with fixed numbers, because providers and consumers built apart must
// agree on them. The remaining tests exercise the shared helpers: comparing, copying and freeing
// column identifiers, freeing property sets, and the setter that checks each initialisation
// property before a callback stores it. None of them needs COM to be started or a provider.
TEST(OleDbConstants, CodesAndIdentifiersHaveTheirStandardValues)
{
    EXPECT_EQ(static_cast<uint32_t>(DB_E_BADORDINAL), 0x80040E55u);
    EXPECT_EQ(static_cast<uint32_t>(DB_E_CANCELED), 0x80040E4Eu);
    EXPECT_EQ(DB_S_UNWANTEDPHASE, 0x00040ECE);
    EXPECT_EQ(DB_S_UNWANTEDREASON, 0x00040ECF);
    EXPECT_EQ(DB_S_ENDOFROWSET, 0x00040EC6);
    EXPECT_EQ(DBPROP_IViewFilter, 214u);
    EXPECT_EQ(DBPROP_IViewRowset, 215u);
    EXPECT_EQ(DBPROP_IRowsetLocate, 130u);
    EXPECT_EQ(DBPROP_IRowsetScroll, 133u);
    EXPECT_EQ(DBPROP_SESS_AUTOCOMMITISOLEVELS, 0xBEu);
    EXPECT_EQ(com::GuidToString(DBPROPSET_VIEW), "{C8B522DF-5CF3-11CE-ADE5-00AA0044773D}");
    EXPECT_EQ(com::GuidToString(DBCOLUMN_BOOKMARK.uGuid.guid), "{C8B52232-5CF3-11CE-ADE5-00AA0044773D}");
    // The by-reference flag is a high bit over the base type: 0x4000 | 0x81 = 0x4081.
    EXPECT_EQ(DBTYPE_STR | DBTYPE_BYREF, 0x4081);
    // 0x1 | 0x10 | 0x100 = 0x111, the flags a rowset's own bookmark column carries.
    EXPECT_EQ(DBCOLUMNFLAGS_ISBOOKMARK | DBCOLUMNFLAGS_ISFIXEDLENGTH | DBCOLUMNFLAGS_ISROWID, 0x111u);
}

// A GUID held in place and one reached through a pointer are the same identifier when their values
// match. The kind still counts otherwise: a bare name differs from the same name under a GUID.
TEST(OleDbIds, EqualityFollowsPointerKindsAndComparesNamesExactly)
{
    OLECHAR name[] = u"VogOrderRep";
    OLECHAR other[] = u"vogorderrep";
    GUID guid = DBCIDGUID;
    DBID byName = oledb::NameId(name);
    DBID byOtherCase = oledb::NameId(other);
    DBID guidName{};
    guidName.eKind = DBKIND_GUID_NAME;
    guidName.uGuid.guid = guid;
    guidName.uName.pwszName = name;
    DBID pguidName = guidName;
    pguidName.eKind = DBKIND_PGUID_NAME;
    pguidName.uGuid.pguid = &guid;
    DBID propid = DBCOLUMN_NAME;
    DBID pguidPropid{};
    pguidPropid.eKind = DBKIND_PGUID_PROPID;
    pguidPropid.uGuid.pguid = &guid;
    pguidPropid.uName.ulPropid = 3;

    // The members are references, so the identifiers above must outlive the table.
    struct Case {
        const DBID& a;
        const DBID& b;
        bool equal;
    } cases[] = {
        {byName, byName, true},
        {byName, byOtherCase, false},
        {byName, guidName, false},
        {guidName, pguidName, true},
        {propid, pguidPropid, true},
        {propid, DBCOLUMN_NUMBER, false},
        {DBCOLUMN_BOOKMARK, propid, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(oledb::DBIDEquals(c.a, c.b), c.equal);
}

TEST(OleDbIds, CopyOwnsItsNameAndGuid)
{
    OLECHAR name[] = u"Value";
    GUID guid = DBCIDGUID;
    DBID source{};
    source.eKind = DBKIND_PGUID_NAME;
    source.uGuid.pguid = &guid;
    source.uName.pwszName = name;
    DBID copy{};
    ASSERT_EQ(oledb::CopyDBID(source, &copy), S_OK);
    // Different pointers but equal identifiers prove a deep copy: the source's buffers may go away
    // while the copy lives on.
    EXPECT_NE(copy.uName.pwszName, name);
    EXPECT_NE(copy.uGuid.pguid, &guid);
    EXPECT_TRUE(oledb::DBIDEquals(source, copy));
    oledb::FreeDBIDContents(&copy);
    // The freed name is also set to null, so the structure holds no dangling name pointer.
    EXPECT_EQ(copy.uName.pwszName, nullptr);
}

TEST(OleDbProperties, FreePropertySetsReleasesValues)
{
    // Sets and properties come from the COM task allocator because FreePropertySets gives them
    // back to it, along with the string inside. That memory isn't zeroed, so both properties are
    // filled before the call.
    auto* sets = static_cast<DBPROPSET*>(CoTaskMemAlloc(sizeof(DBPROPSET)));
    sets[0].guidPropertySet = DBPROPSET_DBINIT;
    sets[0].cProperties = 2;
    sets[0].rgProperties = static_cast<DBPROP*>(CoTaskMemAlloc(2 * sizeof(DBPROP)));
    oledb::SetTextProperty(sets[0].rgProperties[0], DBPROP_INIT_DATASOURCE, "Exchange");
    oledb::SetLongProperty(sets[0].rgProperties[1], DBPROP_INIT_PROMPT, DBPROMPT_NOPROMPT);
    EXPECT_EQ(sets[0].rgProperties[0].vValue.vt, VT_BSTR);
    oledb::FreePropertySets(1, sets);
}

} // namespace

namespace {

// One source that takes a text and a number, for the shared property setter.
struct InitCase {
    const char* what;
    GUID set;
    DBPROPID id;
    CComVariant value;
    bool settable;
    DBPROPSTATUS status;
};

TEST(OleDbInitProperties, EachPropertyGetsItsStatusAndOnlyTheGoodOnesAreStored)
{
    const InitCase cases[] = {
        {"known text", DBPROPSET_DBINIT, DBPROP_INIT_DATASOURCE, CComVariant("host:1"), true, DBPROPSTATUS_OK},
        {"number from text", DBPROPSET_DBINIT, DBPROP_INIT_TIMEOUT, CComVariant("30"), true, DBPROPSTATUS_OK},
        {"number that is no number", DBPROPSET_DBINIT, DBPROP_INIT_TIMEOUT, CComVariant("soon"), true,
         DBPROPSTATUS_BADVALUE},
        {"unknown id", DBPROPSET_DBINIT, DBPROP_INIT_LCID, CComVariant(1033L), true, DBPROPSTATUS_NOTSUPPORTED},
        {"known id in another set", DBPROPSET_ROWSET, DBPROP_INIT_DATASOURCE, CComVariant("x"), true,
         DBPROPSTATUS_NOTSUPPORTED},
        {"after initialisation", DBPROPSET_DBINIT, DBPROP_INIT_DATASOURCE, CComVariant("x"), false,
         DBPROPSTATUS_NOTSETTABLE},
        {"back to the default", DBPROPSET_DBINIT, DBPROP_INIT_TIMEOUT, CComVariant(), true, DBPROPSTATUS_OK},
    };
    // VT_EMPTY is how the callback says that it doesn't know an id; the setter turns that into
    // DBPROPSTATUS_NOTSUPPORTED.
    auto typeOf = [](DBPROPID id) -> VARTYPE {
        return id == DBPROP_INIT_DATASOURCE ? VT_BSTR : id == DBPROP_INIT_TIMEOUT ? VT_I4 : VT_EMPTY;
    };
    for (const InitCase& c : cases) {
        SCOPED_TRACE(c.what);
        DBPROP prop{};
        prop.dwPropertyID = c.id;
        // This copies the bare VARIANT, so a string in it still belongs to c.value and must not be
        // cleared through prop.
        prop.vValue = c.value;
        DBPROPSET set{&prop, 1, c.set};
        std::vector<std::pair<DBPROPID, VARTYPE>> stored;
        HRESULT hr = oledb::SetInitProperties(1, &set, c.settable, typeOf,
                                              [&](DBPROPID id, const VARIANT& v) { stored.emplace_back(id, v.vt); });
        EXPECT_EQ(prop.dwStatus, c.status);
        // With a single property, one refusal means that all failed, which is an error and not a
        // warning.
        EXPECT_EQ(hr, c.status == DBPROPSTATUS_OK ? S_OK : DB_E_ERRORSOCCURRED);
        if (c.status == DBPROPSTATUS_OK) {
            ASSERT_EQ(stored.size(), 1u);
            EXPECT_EQ(stored[0].first, c.id);
            // Converted to the property's type, or VT_EMPTY for the default.
            EXPECT_EQ(stored[0].second, c.value.vt == VT_EMPTY ? VARTYPE{VT_EMPTY} : typeOf(c.id));
        } else {
            EXPECT_TRUE(stored.empty());
        }
    }
}

TEST(OleDbInitProperties, SomeRefusedIsAWarningAndABrokenArrayChangesNothing)
{
    auto typeOf = [](DBPROPID id) -> VARTYPE { return id == DBPROP_INIT_DATASOURCE ? VT_BSTR : VT_EMPTY; };
    int stores = 0;
    auto store = [&](DBPROPID, const VARIANT&) { ++stores; };
    DBPROP props[2]{};
    props[0].dwPropertyID = DBPROP_INIT_DATASOURCE;
    CComVariant name("a");
    props[0].vValue = name; // name keeps it
    props[1].dwPropertyID = DBPROP_INIT_LCID;
    // The second set claims one property but has no array.
    DBPROPSET sets[2]{{props, 2, DBPROPSET_DBINIT}, {nullptr, 1, DBPROPSET_DBINIT}};
    // The first set holds a good property, yet nothing is stored: the arrays are checked before
    // any callback runs.
    EXPECT_EQ(oledb::SetInitProperties(2, sets, true, typeOf, store), E_INVALIDARG);
    EXPECT_EQ(stores, 0);
    // Only the first set is passed now. The data source is stored and the locale id refused, so
    // the mix gives a warning and one store.
    EXPECT_EQ(oledb::SetInitProperties(1, sets, true, typeOf, store), DB_S_ERRORSOCCURRED);
    EXPECT_EQ(stores, 1);
    EXPECT_EQ(oledb::SetInitProperties(1, nullptr, true, typeOf, store), E_INVALIDARG);
    // A null array is accepted only together with a count of zero.
    EXPECT_EQ(oledb::SetInitProperties(0, nullptr, true, typeOf, store), S_OK);
}

} // namespace
