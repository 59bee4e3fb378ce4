// Identifiers, codes and the helpers for the memory rules.
#include <oledb/helpers.h>
#include <oledb/oledb.h>

#include <com/memory.h>
#include <gtest/gtest.h>

namespace {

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
    EXPECT_EQ(DBTYPE_STR | DBTYPE_BYREF, 0x4081);
    EXPECT_EQ(DBCOLUMNFLAGS_ISBOOKMARK | DBCOLUMNFLAGS_ISFIXEDLENGTH | DBCOLUMNFLAGS_ISROWID, 0x111u);
}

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

    struct Case {
        const DBID& a;
        const DBID& b;
        bool equal;
    } cases[] = {
        {byName, byName, true},         {byName, byOtherCase, false}, {byName, guidName, false},
        {guidName, pguidName, true},    {propid, pguidPropid, true},  {propid, DBCOLUMN_NUMBER, false},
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
    EXPECT_NE(copy.uName.pwszName, name);
    EXPECT_NE(copy.uGuid.pguid, &guid);
    EXPECT_TRUE(oledb::DBIDEquals(source, copy));
    oledb::FreeDBIDContents(&copy);
    EXPECT_EQ(copy.uName.pwszName, nullptr);
}

TEST(OleDbProperties, FreePropertySetsReleasesValues)
{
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
