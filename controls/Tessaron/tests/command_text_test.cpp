// The control on the shared test provider: with views switched off the
// filter becomes an SQL command, whose text the provider records before it
// fails the command with an error record, so each text can be read as it
// was sent; with views on, the row handles Value and Find borrow are all
// given back.
#include <gtest/gtest.h>

#include <com/atl.h>
#include <oledb/helpers.h>
#include <oledb/oledb.h>
#include <tessaron/tessaron.h>
#include <vogtesting/oledb.h>
#include <vogtesting/provider.h>
#include <vogtesting/temp_roots.h>

#include <optional>
#include <string>
#include <vector>

namespace tessaron::test {
namespace {

using vogtesting::provider::Column;
using vogtesting::provider::Store;

// Gives each test a store with one table of three rows and a control connected to it, with the
// table set but no filter. Views stay as the store has them unless the test calls WithoutViews.
class CommandTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        roots_.emplace("tessaron-text");
        com_.emplace(std::vector<std::string>{TESSARON_MODULE});
        ASSERT_TRUE(com_->Ok());
        Store& store = Store::Instance();
        store.Clear();
        ASSERT_EQ(vogtesting::provider::RegisterTestProvider(), S_OK);
        const auto column = [](const char* name, DBTYPE type) {
            Column c;
            c.name = name;
            c.type = type;
            return c;
        };
        // The types cover the literal forms a filter can need: quoted text, numbers, timestamp,
        // date and boolean. Two names are awkward on purpose, one with a dot and one with a
        // closing bracket.
        std::vector<Column> columns = {column("userId", DBTYPE_STR),   column("statics.firmId", DBTYPE_STR),
                                       column("odd]name", DBTYPE_STR), column("price", DBTYPE_R8),
                                       column("count", DBTYPE_I4),     column("when", DBTYPE_DBTIMESTAMP),
                                       column("day", DBTYPE_DBDATE),   column("live", DBTYPE_BOOL)};
        columns[0].key = true;
        ASSERT_TRUE(store.AddTable("VogUserRep", columns));
        // U1 and U3 get firm A1 and U2 gets B2, so a search for A1 has two matches with a row to
        // skip between them.
        for (const char* id : {"U1", "U2", "U3"})
            store.Insert("VogUserRep",
                         {CComVariant(id), CComVariant(id[1] == '2' ? "B2" : "A1"), CComVariant("x"), CComVariant(1.5),
                          CComVariant(3L), CComVariant(), CComVariant(), CComVariant(true)});
        ASSERT_EQ(control_.CoCreateInstance(CLSID_Tessaron), S_OK);
        ASSERT_EQ(control_->Connect(CComBSTR("Provider=Vog Test Provider")), S_OK);
        control_->put_Table(CComBSTR("VogUserRep"));
    }
    void TearDown() override
    {
        // The reverse of SetUp: the control goes first, while the store it reads from and the
        // module it was created from are still there.
        control_.Release();
        Store::Instance().Clear();
        com_.reset();
        roots_.reset();
    }

    void WithoutViews()
    {
        auto& options = Store::Instance().Options();
        options.views = false;
        options.recordCommands = true;
        options.executeFailure = DB_E_ERRORSINCOMMAND;
        options.executeFailureText = "The command was only written down.";
    }

    // The command text a filter sends; "" when it sends none, with the
    // result of opening it in result.
    std::string Sent(const char* column, LONG op, const std::vector<CComVariant>& values, HRESULT& result)
    {
        // Texts pile up over the cases of a test, so the count beforehand tells a new command from
        // one left by an earlier case.
        const size_t before = Store::Instance().CommandTexts().size();
        control_->put_FilterColumn(CComBSTR(column));
        control_->put_CompareOp(static_cast<dbCompareOps>(op));
        // Drops the values of the previous case; AddFilter would otherwise add to them.
        control_->ClearFilter();
        for (const CComVariant& value : values)
            control_->AddFilter(value);
        control_->ApplyFilter();
        CComPtr<IUnknown> rowset;
        // Asking for the rowset is what opens it with the new filter, so this call carries the
        // error of the command or of a value that did not convert.
        result = control_->get_Rowset(&rowset);
        const std::vector<std::string> texts = Store::Instance().CommandTexts();
        return texts.size() > before ? texts.back() : std::string();
    }

    // Builds a VT_DATE value, which keeps the time of day as a fraction of a day. The same value
    // can thus be tried on a timestamp column and on a date column.
    static CComVariant Date(WORD year, WORD month, WORD day, WORD hour = 0, WORD minute = 0)
    {
        SYSTEMTIME time{};
        time.wYear = year;
        time.wMonth = month;
        time.wDay = day;
        time.wHour = hour;
        time.wMinute = minute;
        CComVariant value;
        value.vt = VT_DATE;
        SystemTimeToVariantTime(&time, &value.date);
        return value;
    }

    std::optional<vogtesting::TempRoots> roots_;
    std::optional<vogtesting::OleDbScope> com_;
    CComPtr<ITessaron> control_;
};

TEST_F(CommandTextTest, TheCommandTextPerOperatorTypeAndValues)
{
    WithoutViews();
    struct Case {
        const char* column;
        LONG op;
        std::vector<CComVariant> values;
        const char* where; // after "SELECT * FROM [VogUserRep] WHERE "
    };
    // Values are joined by OR, but by AND for "not equals": a row differs from A1 or from B2
    // whatever it holds, so OR would filter nothing. Quotes and closing brackets are doubled, and
    // LIKE patterns escape %, _ and the backslash. Literals follow the column's type and not the
    // value's: the text 2.5 is written unquoted for price, 7.0 becomes 7 for count, and day loses
    // its 13:05. Operation 9 is written as equality, and no values at all gives IS NULL.
    const Case cases[] = {
        {"statics.firmId",
         2,
         {CComVariant("A1"), CComVariant("B2")},
         " [statics.firmId] = 'A1' OR [statics.firmId] = 'B2'"},
        {"statics.firmId",
         7,
         {CComVariant("A1"), CComVariant("B2"), CComVariant("C3")},
         " [statics.firmId] <> 'A1' AND [statics.firmId] <> 'B2' AND [statics.firmId] <> 'C3'"},
        {"statics.firmId", 2, {CComVariant("O'Neil")}, " [statics.firmId] = 'O''Neil'"},
        {"statics.firmId", 5, {CComVariant("50%_a\\")}, " [statics.firmId] LIKE '50\\%\\_a\\\\%' ESCAPE '\\'"},
        {"statics.firmId",
         6,
         {CComVariant("x'y"), CComVariant("z")},
         " [statics.firmId] LIKE '%x''y%' ESCAPE '\\' OR [statics.firmId] LIKE '%z%' ESCAPE '\\'"},
        {"statics.firmId", 2, {}, "[statics.firmId] IS NULL"},
        {"odd]name", 0, {CComVariant("m")}, " [odd]]name] < 'm'"},
        {"price", 4, {CComVariant("2.5"), CComVariant(-1e10)}, " [price] > 2.5 OR [price] > -10000000000"},
        {"count", 1, {CComVariant(7.0)}, " [count] <= 7"},
        {"count", 9, {CComVariant("12")}, " [count] = 12"},
        {"when", 3, {Date(2024, 3, 1, 13, 5)}, " [when] >= #2024-03-01 13:05:00#"},
        {"day", 2, {Date(2024, 3, 1, 13, 5)}, " [day] = #2024-03-01#"},
        {"live", 2, {CComVariant(true), CComVariant("0")}, " [live] = True OR [live] = False"},
    };
    for (const Case& c : cases) {
        HRESULT result = S_OK;
        // Each term starts with a space of its own, so two spaces follow WHERE; the IS NULL form
        // has just one.
        EXPECT_EQ(Sent(c.column, c.op, c.values, result), std::string("SELECT * FROM [VogUserRep] WHERE ") + c.where)
            << c.column << " " << c.op;
        EXPECT_EQ(result, DB_E_ERRORSINCOMMAND);
    }
    // The provider's failure comes with its error record.
    CComPtr<IErrorInfo> info;
    // GetErrorInfo takes the thread's error object and clears it, so this reads the record left by
    // the last case and must come before calls that could replace it.
    ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
    CComBSTR description;
    info->GetDescription(&description);
    EXPECT_EQ(oledb::AnsiFromOle(description), "The command was only written down.");
}

TEST_F(CommandTextTest, ValuesThatDoNotConvertAndUnknownColumnsSendNoCommand)
{
    WithoutViews();
    // Pasted in as it stands, "1 OR 1=1" would make the condition hold for every row. Each value
    // must convert to the column's type first, and a failed conversion is reported before the
    // provider sees a command.
    const std::tuple<const char*, CComVariant, HRESULT> cases[] = {
        {"price", CComVariant("1 OR 1=1"), DISP_E_TYPEMISMATCH},
        {"count", CComVariant("3; DELETE"), DISP_E_TYPEMISMATCH},
        {"when", CComVariant("soon"), DISP_E_TYPEMISMATCH},
        {"live", CComVariant("perhaps"), DISP_E_TYPEMISMATCH},
        {"nothing", CComVariant("x"), DB_E_BADORDINAL},
    };
    for (const auto& [column, value, expected] : cases) {
        HRESULT result = S_OK;
        EXPECT_EQ(Sent(column, 2, {value}, result), "") << column;
        EXPECT_EQ(result, expected) << column;
        CComPtr<IUnknown> rowset;
        // Asking again repeats the same error and yields no rowset, so a failed opening is not
        // mistaken for an open one.
        EXPECT_EQ(control_->get_Rowset(&rowset), expected);
        EXPECT_FALSE(rowset);
    }
}

TEST_F(CommandTextTest, ValueAndFindGiveBackEveryRowTheyBorrow)
{
    Store& store = Store::Instance();
    BSTR value = nullptr;
    VARIANT_BOOL found = VARIANT_FALSE;
    // No row is current yet, which is a success with a null string and not an error.
    EXPECT_EQ(control_->get_Value(CComBSTR("userId"), &value), S_OK);
    EXPECT_FALSE(value);
    EXPECT_EQ(store.HeldRows(), 0u);
    // The first search stops at U1, the next goes on from there to U3, and the third finds no
    // further A1.
    EXPECT_EQ(control_->Find(CComBSTR("statics.firmId"), CComBSTR("A1"), VARIANT_FALSE, &found), S_OK);
    EXPECT_TRUE(found);
    EXPECT_EQ(control_->Find(CComBSTR("statics.firmId"), CComBSTR("A1"), VARIANT_TRUE, &found), S_OK);
    EXPECT_TRUE(found);
    EXPECT_EQ(control_->Find(CComBSTR("statics.firmId"), CComBSTR("A1"), VARIANT_TRUE, &found), S_OK);
    EXPECT_FALSE(found);
    EXPECT_EQ(control_->Find(CComBSTR("nothing"), CComBSTR("A1"), VARIANT_TRUE, &found), DB_E_ERRORSOCCURRED);
    // Neither the search that ran out nor the one on an unknown column moved the position, so the
    // current row is still U3.
    EXPECT_EQ(control_->get_Value(CComBSTR("userId"), &value), S_OK);
    EXPECT_EQ(oledb::AnsiFromOle(value), "U3");
    SysFreeString(value);
    EXPECT_TRUE(FAILED(control_->get_Value(CComBSTR("nothing"), &value)));
    // Only the row position object holds the current row.
    EXPECT_EQ(store.HeldRows(), 1u);
    // Applying the filter lets go of the rowset and its row position, and with them the last held
    // row.
    control_->ApplyFilter();
    EXPECT_EQ(store.HeldRows(), 0u);
    EXPECT_EQ(store.OpenRowsets(), 0u);
}

} // namespace
} // namespace tessaron::test
