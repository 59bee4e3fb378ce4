// Filters on a provider without views: the control builds an SQL command,
// here run by the local database provider, so what the text selects shows
// that it is sound: bracketed names, literals of the column's type, LIKE
// with the value's wildcards matched as themselves, several "not equal"
// values joined with AND, and values that do not fit the column refused.
#include "tessaron_fixture.h"

#include <oledb/helpers.h>

namespace tessaron::test {
namespace {

using Texts = std::vector<std::string>;

class TextFilterTest : public TessaronFixture {
protected:
    void SetUp() override
    {
        TessaronFixture::SetUp();
        com_.reset();
        com_.emplace(std::vector<std::string>{VOGJET_MODULE, TESSARON_MODULE});
        ASSERT_TRUE(com_->Ok());
        path_ = roots_->File("quotes.mdb");
        CComPtr<IOpenRowset> session = vogtesting::CreateLocalDatabase(path_);
        ASSERT_TRUE(session);
        for (const char* sql :
             {"CREATE TABLE [Quote list]([ID] Long IDENTITY(1,1) Primary Key, [Code] VarChar, [Price] Double, "
              "[When] DateTime, [Live] Bit)",
              "INSERT INTO [Quote list] ([Code],[Price],[When],[Live]) VALUES ('OTP',1.5,#2024-03-01 13:05:00#,True)",
              "INSERT INTO [Quote list] ([Code],[Price],[When],[Live]) VALUES ('O''Neil',2.5,#2024-03-02#,False)",
              "INSERT INTO [Quote list] ([Code],[Price],[When],[Live]) VALUES ('MOL',10,#2024-03-01 13:05:00#,True)",
              "INSERT INTO [Quote list] ([Code],[Price],[When],[Live]) VALUES ('50%_OFF',3,#2024-03-03#,False)",
              "INSERT INTO [Quote list] ([Code],[Price]) VALUES ('NOLIVE',4)"})
            ASSERT_EQ(vogtesting::ExecuteSql(session, sql), S_OK) << sql;
        control_ = NewControl();
        ASSERT_TRUE(control_);
        ASSERT_EQ(control_->Connect(CComBSTR(("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path_).c_str())), S_OK);
        control_->put_Table(CComBSTR("Quote list"));
    }
    void TearDown() override
    {
        control_.Release();
        TessaronFixture::TearDown();
    }

    // The codes the filter selects, or the failure of opening it.
    Texts Filtered(const char* column, dbCompareOps op, const std::vector<CComVariant>& values, HRESULT expected = S_OK)
    {
        control_->put_FilterColumn(CComBSTR(column));
        control_->put_CompareOp(op);
        control_->ClearFilter();
        for (const CComVariant& value : values)
            control_->AddFilter(value);
        control_->ApplyFilter();
        CComPtr<IUnknown> rowset;
        EXPECT_EQ(control_->get_Rowset(&rowset), expected) << column << " " << op;
        return rowset ? Column(control_, "Code") : Texts{};
    }

    std::string path_;
    CComPtr<ITessaron> control_;
};

TEST_F(TextFilterTest, TheCommandSelectsByOperatorTypeAndValues)
{
    struct Case {
        const char* column;
        dbCompareOps op;
        std::vector<CComVariant> values;
        Texts codes;
    };
    const Case cases[] = {
        {"Code", dbCompareEQ, {CComVariant("OTP"), CComVariant("O'Neil")}, {"OTP", "O'Neil"}},
        {"Code", dbCompareNE, {CComVariant("OTP"), CComVariant("MOL")}, {"O'Neil", "50%_OFF", "NOLIVE"}},
        {"Code", dbCompareBeginsWith, {CComVariant("O")}, {"OTP", "O'Neil"}},
        {"Code", dbCompareBeginsWith, {CComVariant("50%")}, {"50%_OFF"}},
        {"Code", dbCompareContains, {CComVariant("%_")}, {"50%_OFF"}},
        {"Code", dbCompareContains, {CComVariant("_")}, {"50%_OFF"}},
        {"Code", dbCompareContains, {CComVariant("L")}, {"O'Neil", "MOL", "NOLIVE"}},
        {"Price", dbCompareGT, {CComVariant("2.5")}, {"MOL", "50%_OFF", "NOLIVE"}},
        {"Price", dbCompareLE, {CComVariant(2.5)}, {"OTP", "O'Neil"}},
        {"When", dbCompareEQ, {CComVariant("3/2/2024")}, {"O'Neil"}},
        {"When", dbCompareIgnore, {}, {"OTP", "O'Neil", "MOL", "50%_OFF", "NOLIVE"}},
        {"When", dbCompareEQ, {}, {"NOLIVE"}},
        {"Live", dbCompareEQ, {CComVariant(true)}, {"OTP", "MOL"}},
        {"Live", dbCompareNE, {CComVariant("False")}, {"OTP", "MOL"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Filtered(c.column, c.op, c.values), c.codes) << c.column << " " << c.op;
}

TEST_F(TextFilterTest, ValuesThatAreNotOfTheColumnsTypeAndUnknownColumnsAreRefused)
{
    EXPECT_EQ(Filtered("Price", dbCompareEQ, {CComVariant("1 OR 1=1")}, DISP_E_TYPEMISMATCH), Texts{});
    EXPECT_EQ(Filtered("When", dbCompareEQ, {CComVariant("tomorrow")}, DISP_E_TYPEMISMATCH), Texts{});
    EXPECT_EQ(Filtered("Live", dbCompareEQ, {CComVariant("maybe")}, DISP_E_TYPEMISMATCH), Texts{});
    EXPECT_EQ(Filtered("Nothing", dbCompareEQ, {CComVariant("x")}, DB_E_BADORDINAL), Texts{});
    // A text that looks like SQL is only a value.
    EXPECT_EQ(Filtered("Code", dbCompareEQ, {CComVariant("x' OR 'a'='a")}), Texts{});
    // After a refusal the control opens again as soon as the filter fits.
    EXPECT_EQ(Filtered("Code", dbCompareEQ, {CComVariant("MOL")}), Texts{"MOL"});
}

} // namespace
} // namespace tessaron::test
