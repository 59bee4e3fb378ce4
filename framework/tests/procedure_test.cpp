// Procedures: the parameters of a provider command filled from named
// fields, as the provider receives them, over the system's provider and
// over a provider whose answer shows every value it was given.
#include "mxe_fixture.h"

#include <oledb/helpers.h>
#include <vogtesting/oledb.h>
#include <vogtesting/provider.h>

#include <string>
#include <vector>

namespace mxe::test {
namespace {

// The procedure's parameters as the session's schema gives them, in order;
// the main frame keeps such a list once a data source is open.
CProcInfo Procedure(IOpenRowset* session, const char* name)
{
    CProcInfo info;
    SetSchemaText(info.m_szName, name);
    // PROCEDURE_NAME is the third restriction.
    CComPtr<IRowset> rowset = SchemaRowset(session, DBSCHEMA_PROCEDURE_PARAMETERS, 2, name);
    // Without a schema rowset the caller gets the name with an empty parameter list, so the
    // callers assert on the list before they rely on it.
    if (!rowset)
        return info;
    // GetData writes each row straight into this struct at the bound offsets. The BSTR and
    // whatever the VARIANT holds then belong to this code, which frees them once they are copied.
    struct Row {
        BSTR name;
        VARIANT ordinal;
    };
    DBBINDING bindings[2] = {};
    bindings[0].iOrdinal = 4; // PARAMETER_NAME
    bindings[0].obValue = offsetof(Row, name);
    bindings[0].dwPart = DBPART_VALUE;
    bindings[0].cbMaxLen = sizeof(BSTR);
    bindings[0].wType = DBTYPE_BSTR;
    bindings[1].iOrdinal = 5; // ORDINAL_POSITION
    bindings[1].obValue = offsetof(Row, ordinal);
    bindings[1].dwPart = DBPART_VALUE;
    bindings[1].cbMaxLen = sizeof(VARIANT);
    bindings[1].wType = DBTYPE_VARIANT;
    CComQIPtr<IAccessor> accessors(rowset);
    HACCESSOR accessor = 0;
    EXPECT_EQ(accessors->CreateAccessor(DBACCESSOR_ROWDATA, 2, bindings, sizeof(Row), &accessor, nullptr), S_OK);
    vogtesting::ForEachRow(rowset, [&](HROW row) {
        // Zeroed, so that a column GetData leaves unwritten is a null BSTR or an empty VARIANT,
        // which the two clean-up calls below accept.
        Row data{};
        rowset->GetData(row, accessor, &data);
        // The ordinal is bound as a VARIANT, so it arrives in whatever integer type the column
        // has. The conversion to VT_UI4 is what makes ulVal the right member to read.
        CComVariant ordinal;
        ordinal.ChangeType(VT_UI4, &data.ordinal);
        CProcedureParameterInfo parameter;
        SetSchemaText(parameter.m_szName, name);
        SetSchemaText(parameter.m_szParameterName, oledb::AnsiFromOle(data.name).c_str());
        parameter.m_nOrdinalPosition = static_cast<USHORT>(ordinal.ulVal);
        info.m_params.Add(parameter);
        SysFreeString(data.name);
        VariantClear(&data.ordinal);
    });
    accessors->ReleaseAccessor(accessor, nullptr);
    return info;
}

// The main frame's list of procedures holds this one only.
void UseOnly(const CProcInfo& procedure)
{
    GetMainFrame()->m_procedures.RemoveAll();
    GetMainFrame()->m_procedures.Add(procedure);
}

// The texts of one column of every row.
std::vector<std::string> Column(IRowset* rowset, const char* column)
{
    rowset->RestartPosition(DB_NULL_HCHAPTER);
    return vogtesting::ColumnTexts(rowset, column);
}

CStringArray Texts(std::initializer_list<const char*> texts)
{
    CStringArray array;
    for (const char* text : texts)
        array.Add(text);
    return array;
}

// Orders acts as a procedure whose two parameters, firm and user, filter its rows by equality,
// with null matching every row. The three rows are chosen so that a wrong binding shows in the
// ids: firm F1 gives 1 and 2, user U1 gives 1 and 3, and both together give 1.
class Procedures : public TestProviderApp {
protected:
    void SetUp() override
    {
        TestProviderApp::SetUp();
        vogtesting::provider::Store& store = vogtesting::provider::Store::Instance();
        ASSERT_TRUE(store.AddTable("Orders",
                                   {{"id", DBTYPE_I4, true},
                                    {"firm", DBTYPE_STR, false, true, "", 0, true},
                                    {"user", DBTYPE_STR, false, true, "", 0, true}}));
        ASSERT_TRUE(store.Insert("Orders", {CComVariant(1), CComVariant("F1"), CComVariant("U1")}));
        ASSERT_TRUE(store.Insert("Orders", {CComVariant(2), CComVariant("F1"), CComVariant("U2")}));
        ASSERT_TRUE(store.Insert("Orders", {CComVariant(3), CComVariant("F2"), CComVariant("U1")}));
        LogIn();
        // A fatal failure inside LogIn returns only from LogIn, so it has to be checked here
        // before the session is used.
        if (HasFatalFailure())
            return;
        UseOnly(Procedure(app_->m_session.m_spOpenRowset, "Orders"));
        ASSERT_EQ(GetMainFrame()->m_procedures[0].m_params.GetSize(), 2);
    }
};

TEST_F(Procedures, EachParameterTakesTheFirstFieldOfItsNameOrNull)
{
    struct Case {
        const char* what;
        CStringArray fields;
        CStringArray values;
        std::vector<std::string> ids;
    };
    // A parameter left null does not filter. For the field given twice, U1 gives ids 1 and 3,
    // while the second value U2 would give 2. FIRM matches no parameter, so both stay null and all
    // three rows return. With two fields and one value, user is U2 and firm is null, which leaves
    // row 2.
    const Case cases[] = {
        {"both", Texts({"firm", "user"}), Texts({"F1", "U2"}), {"2"}},
        {"in another order", Texts({"user", "firm"}), Texts({"U1", "F2"}), {"3"}},
        {"one missing is null", Texts({"firm"}), Texts({"F1"}), {"1", "2"}},
        {"an extra one is ignored", Texts({"firm", "desk", "user"}), Texts({"F2", "D9", "U1"}), {"3"}},
        {"a field twice takes the first", Texts({"user", "user"}), Texts({"U1", "U2"}), {"1", "3"}},
        {"names compare with case", Texts({"FIRM"}), Texts({"F1"}), {"1", "2", "3"}},
        {"a field without a value is null", Texts({"user", "firm"}), Texts({"U2"}), {"2"}},
        {"none", Texts({}), Texts({}), {"1", "2", "3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CStringArray fields, values;
        fields.Copy(c.fields);
        values.Copy(c.values);
        CComPtr<IRowset> rowset = app_->OpenProcedure("Orders", fields, values);
        ASSERT_TRUE(rowset != nullptr);
        EXPECT_EQ(Column(rowset, "id"), c.ids);
    }
    EXPECT_TRUE(MessageTexts().empty());
    CStringArray none;
    // An unknown procedure gives null and no message, so a caller has only the null to go by.
    EXPECT_TRUE(app_->OpenProcedure("NotAProcedure", none, none) == nullptr);
    EXPECT_TRUE(MessageTexts().empty());
}

class SystemProcedures : public MxeFixture {};

TEST_F(SystemProcedures, TheSystemsProviderRunsABoardsOrderBook)
{
    app_->initString = ConnectionText();
    ASSERT_TRUE(Start());
    Command(ID_DATASOURCE_OPEN);
    ASSERT_TRUE(app_->Connected());
    const char* name = "VogOrderbookByOrderRep";
    UseOnly(Procedure(app_->m_session.m_spOpenRowset, name));
    // With no parameters both fields would simply be ignored and the command could still open, so
    // an empty list is ruled out first.
    ASSERT_FALSE(GetMainFrame()->m_procedures[0].m_params.IsEmpty());
    CStringArray fields = Texts({"secBoardId.secCode", "secBoardId.boardId"});
    CStringArray values = Texts({"ACME", "MAIN"});
    CComPtr<IRowset> rowset = app_->OpenProcedure(name, fields, values);
    EXPECT_TRUE(rowset != nullptr);
    // The streamed text is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(MessageTexts().empty()) << MessageTexts().front();
}

} // namespace
} // namespace mxe::test
