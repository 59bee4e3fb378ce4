// The test provider's schema rowsets and columns rowset.
#include "provider_fixture.h"

#include <oledb/consumer.h>

namespace {

// Asks the test provider for its schema rowsets and for the columns rowset of an order rowset, and
// compares the answers as text. SchemaRows opens the fixture's session on first use, passes the
// restrictions by position, and reads the wanted ordinals through a text accessor that it releases
// before returning. Fields of a row are joined with '|', so an expected string lists them in the
// order the ordinals were asked for.
class OleDbSchema : public ProviderTest {
protected:
    std::vector<std::string> SchemaRows(const GUID& schema, std::vector<CComVariant> restrictions,
                                        std::vector<DBORDINAL> ordinals)
    {
        if (!session_)
            OpenSession();
        CComQIPtr<IDBSchemaRowset> schemas(session_);
        CComPtr<IRowset> rowset;
        EXPECT_EQ(schemas->GetRowset(nullptr, schema, static_cast<ULONG>(restrictions.size()), restrictions.data(),
                                     IID_IRowset, 0, nullptr, reinterpret_cast<IUnknown**>(&rowset)),
                  S_OK);
        // The failed EXPECT above does not stop the function, so a missing rowset gives an empty
        // list and the caller's comparison fails instead of a null pointer being used.
        if (!rowset)
            return {};
        TextAccessor a = MakeTextAccessor(rowset, ordinals);
        std::vector<std::string> rows = All(rowset, a);
        Release(rowset, a.handle);
        return rows;
    }
};

TEST_F(OleDbSchema, SchemaRowsetsListTablesColumnsAndProcedures)
{
    vogtesting::provider::Column firm = MakeColumn("firmId", DBTYPE_STR);
    // The parameter flag brings VogTradeRep into both procedure schemas below, with firmId as its
    // parameter and tradeId left out.
    firm.parameter = true;
    ASSERT_TRUE(Store::Instance().AddTable("VogTradeRep", {firm, MakeColumn("tradeId", DBTYPE_I4)}, "Trades"));
    using Rows = std::vector<std::string>;
    CComVariant empty;
    EXPECT_EQ(SchemaRows(DBSCHEMA_TABLES, {}, {3, 4, 6}),
              (Rows{"VogOrderRep|TABLE|Orders", "VogOrderStatus|SYSTEM TABLE|", "VogTradeRep|TABLE|Trades"}));
    // For tables the fourth restriction is the type; the empty variants before it leave catalog,
    // schema and name open.
    EXPECT_EQ(SchemaRows(DBSCHEMA_TABLES, {empty, empty, empty, CComVariant("SYSTEM TABLE")}, {3}),
              Rows{"VogOrderStatus"});
    // The third field is the OLE DB type: 3 is DBTYPE_I4, 129 DBTYPE_STR, 5 DBTYPE_R8 and 135
    // DBTYPE_DBTIMESTAMP.
    EXPECT_EQ(SchemaRows(DBSCHEMA_COLUMNS, {empty, empty, CComVariant("VogOrderRep")}, {4, 7, 12, 28}),
              (Rows{"orderId|1|3|Order Id", "side|2|129|", "price|3|5|", "status|4|3|", "created|5|135|"}));
    EXPECT_EQ(SchemaRows(DBSCHEMA_COLUMNS, {empty, empty, CComVariant("VogOrderRep"), CComVariant("price")}, {4, 11}),
              Rows{"price|True"});
    EXPECT_EQ(SchemaRows(DBSCHEMA_PROCEDURES, {}, {3, 6}), Rows{"VogTradeRep|Trades"});
    EXPECT_EQ(SchemaRows(DBSCHEMA_PROCEDURE_PARAMETERS, {empty, empty, CComVariant("VogTradeRep")}, {3, 4, 5, 6}),
              Rows{"VogTradeRep|firmId|1|1"});

    CComQIPtr<IDBSchemaRowset> schemas(session_);
    CComPtr<IUnknown> views;
    EXPECT_EQ(schemas->GetRowset(nullptr, DBSCHEMA_VIEWS, 0, nullptr, IID_IRowset, 0, nullptr, &views), E_INVALIDARG);
    ULONG count = 0;
    GUID* guids = nullptr;
    ULONG* support = nullptr;
    ASSERT_EQ(schemas->GetSchemas(&count, &guids, &support), S_OK);
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(guids[0], DBSCHEMA_TABLES);
    CoTaskMemFree(guids);
    CoTaskMemFree(support);
}

TEST_F(OleDbSchema, ColumnsRowsetCarriesTheDescriptions)
{
    CComPtr<IRowset> rowset;
    ASSERT_EQ(Open("VogOrderRep", rowset), S_OK);
    CComQIPtr<IColumnsRowset> columns(rowset);
    ASSERT_TRUE(columns);
    DBORDINAL optional = 0;
    DBID* ids = nullptr;
    ASSERT_EQ(columns->GetAvailableColumns(&optional, &ids), S_OK);
    ASSERT_EQ(optional, 1u);
    EXPECT_EQ(oledb::AnsiFromOle(ids[0].uName.pwszName), "DBCOLUMN_DESCRIPTION");
    CComPtr<IRowset> described;
    ASSERT_EQ(columns->GetColumnsRowset(nullptr, optional, ids, IID_IRowset, 0, nullptr,
                                        reinterpret_cast<IUnknown**>(&described)),
              S_OK);
    // The contents go first, because ids[0] lies in the array freed next, and both must last until
    // GetColumnsRowset has used them.
    oledb::FreeDBIDContents(&ids[0]);
    CoTaskMemFree(ids);
    OLECHAR name[] = u"DBCOLUMN_DESCRIPTION";
    DBID byName = oledb::NameId(name);
    DBORDINAL ordinal = 0;
    CComQIPtr<IColumnsInfo> info(described);
    ASSERT_EQ(info->MapColumnIDs(1, &byName, &ordinal), S_OK);
    TextAccessor a = MakeTextAccessor(described, {1, 5, ordinal});
    // Columns without a description of their own show their name here, while the schema rowset
    // above leaves theirs empty.
    EXPECT_EQ(All(described, a),
              (std::vector<std::string>{"bookmark|0|<<Bookmark>>", "orderId|1|Order Id", "side|2|side", "price|3|price",
                                        "status|4|status", "created|5|created"}));
    Release(described, a.handle);

    OLECHAR other[] = u"DBCOLUMN_OTHER";
    DBID wrong = oledb::NameId(other);
    CComPtr<IUnknown> none;
    EXPECT_EQ(columns->GetColumnsRowset(nullptr, 1, &wrong, IID_IRowset, 0, nullptr, &none), DB_E_BADCOLUMNID);
}

} // namespace
