// The error object's records and texts, and the gathering of a failed
// call's text.
#include "oledb_fixture.h"

#include <oledb/errorrecords.h>
#include <oledb/oledb.h>

#include <com/atl.h>
#include <vogtesting/environment.h>
#include <win32/locale.h>

#include <string>

namespace {

class OleDbErrorRecords : public OleDbTest {};

// Builds an error object with two records, one with a text of its own and one with just a code,
// and reads them back in each way the object offers. The record added last has index 0, so the
// provider's record moves to index 1 once the second is added.
TEST_F(OleDbErrorRecords, RecordsAreNewestFirstAndCarryTheirTexts)
{
    CComPtr<IErrorRecords> records;
    ASSERT_EQ(CoCreateInstance(CLSID_EXTENDEDERRORINFO, nullptr, CLSCTX_INPROC_SERVER, IID_IErrorRecords,
                               reinterpret_cast<void**>(&records)),
              S_OK);
    ASSERT_EQ(oledb::AddTextRecord(records, DB_E_NOTABLE, IID_IOpenRowset, "Test Provider", "No table \"X\"."), S_OK);
    // Carries no text: with IDENTIFIER_SDK_ERROR the description is looked up from the code, and
    // E_FAIL gives "Unspecified error.".
    ERRORINFO sdk{E_FAIL, 0, CLSID_NULL, IID_IUnknown, -1};
    ASSERT_EQ(records->AddErrorRecord(&sdk, IDENTIFIER_SDK_ERROR, nullptr, nullptr, 0), S_OK);

    ULONG count = 0;
    ASSERT_EQ(records->GetRecordCount(&count), S_OK);
    EXPECT_EQ(count, 2u);
    ERRORINFO basic{};
    ASSERT_EQ(records->GetBasicErrorInfo(1, &basic), S_OK);
    EXPECT_EQ(basic.hrError, DB_E_NOTABLE);
    // Two records have the indexes 0 and 1, so 2 is the first one out of range.
    EXPECT_EQ(records->GetBasicErrorInfo(2, &basic), DB_E_BADRECORDNUM);

    struct Expected {
        ULONG record;
        const char* source;
        const char* description;
        IID iid;
    } expected[] = {
        {0, "", "Unspecified error.", IID_IUnknown},
        {1, "Test Provider", "No table \"X\".", IID_IOpenRowset},
    };
    for (const Expected& e : expected) {
        CComPtr<IErrorInfo> info;
        ASSERT_EQ(records->GetErrorInfo(e.record, 0, &info), S_OK);
        CComBSTR source, description;
        GUID iid{};
        info->GetSource(&source);
        info->GetDescription(&description);
        info->GetGUID(&iid);
        EXPECT_EQ(source.ToAnsi(), e.source);
        EXPECT_EQ(description.ToAnsi(), e.description);
        EXPECT_EQ(iid, e.iid);
    }
    // The object's own error info is that of the newest record.
    CComQIPtr<IErrorInfo> top(records);
    CComBSTR description;
    ASSERT_EQ(top->GetDescription(&description), S_OK);
    EXPECT_EQ(description.ToAnsi(), "Unspecified error.");

    DISPPARAMS params{};
    ASSERT_EQ(records->GetErrorParameters(1, &params), S_OK);
    ASSERT_EQ(params.cArgs, 2u);
    // DISPPARAMS holds its arguments in reverse order, so the first one, the source name, is last
    // in the array.
    EXPECT_EQ(com::BstrToAnsi(params.rgvarg[1].bstrVal), "Test Provider");
    // The caller owns the returned arguments: first each VARIANT is cleared, which frees its
    // string, then the array itself is freed.
    for (UINT i = 0; i < params.cArgs; ++i)
        VariantClear(&params.rgvarg[i]);
    CoTaskMemFree(params.rgvarg);
}

// The order of the calls matters, since DescribeError takes the current error object away. The
// provider's text is found first, and the later codes have only the standard texts to fall back
// on.
TEST_F(OleDbErrorRecords, DescribeErrorTakesTheBestText)
{
    ASSERT_EQ(oledb::ReportErrorRecord(DB_E_NOTABLE, IID_IOpenRowset, "Test Provider", "Table not found."),
              DB_E_NOTABLE);
    oledb::ErrorText fromProvider = oledb::DescribeError(DB_E_NOTABLE);
    EXPECT_TRUE(fromProvider.found);
    EXPECT_EQ(fromProvider.description, "Table not found.");
    // The error object was taken: the next failure finds the service's text.
    oledb::ErrorText fromService = oledb::DescribeError(E_FAIL);
    EXPECT_EQ(fromService.description, "Unspecified error.");
    oledb::ErrorText standard = oledb::DescribeError(DB_E_BADORDINAL);
    EXPECT_EQ(standard.description, "Column ordinal is invalid.");
    // A code for which no text is known, so found is false.
    oledb::ErrorText none = oledb::DescribeError(static_cast<HRESULT>(0x8004DEADu));
    EXPECT_FALSE(none.found);

    // An error object from elsewhere keeps its help file and context, and an
    // empty description stays empty.
    CComPtr<ICreateErrorInfo> create;
    ASSERT_EQ(CreateErrorInfo(&create), S_OK);
    create->SetDescription(const_cast<LPOLESTR>(u""));
    create->SetHelpFile(const_cast<LPOLESTR>(u"grid.hlp"));
    create->SetHelpContext(77);
    CComQIPtr<IErrorInfo> info(create);
    // Makes the object the thread's current error, where DescribeError looks for it.
    SetErrorInfo(0, info);
    oledb::ErrorText other = oledb::DescribeError(E_FAIL);
    EXPECT_TRUE(other.found);
    // The standard text for E_FAIL must not replace the empty description, because the object was
    // found.
    EXPECT_EQ(other.description, "");
    EXPECT_EQ(other.helpFile, "grid.hlp");
    EXPECT_EQ(other.helpContext, 77u);
}

// Both records carry only codes, so their texts are looked up. The E_FAIL record was added last
// and is record 0, the DB_E_NOTABLE one is record 1.
TEST_F(OleDbErrorRecords, StandardTextsComeInTheLanguageOfTheLocaleAskedFor)
{
    CComPtr<IErrorRecords> records;
    ASSERT_EQ(CoCreateInstance(CLSID_EXTENDEDERRORINFO, nullptr, CLSCTX_INPROC_SERVER, IID_IErrorRecords,
                               reinterpret_cast<void**>(&records)),
              S_OK);
    ERRORINFO notable{DB_E_NOTABLE, 0, CLSID_NULL, IID_IUnknown, -1};
    ASSERT_EQ(records->AddErrorRecord(&notable, IDENTIFIER_SDK_ERROR, nullptr, nullptr, 0), S_OK);
    ERRORINFO fail{E_FAIL, 0, CLSID_NULL, IID_IUnknown, -1};
    ASSERT_EQ(records->AddErrorRecord(&fail, IDENTIFIER_SDK_ERROR, nullptr, nullptr, 0), S_OK);

    vogtesting::ScopedEnvironment environment;
    struct Case {
        ULONG record;
        LCID lcid;
        const char* systemLanguage;
        std::u16string text;
    };
    // The first two rows set the system to the other language, so they pass only if the locale
    // asked for wins. LOCALE_SYSTEM_DEFAULT follows LC_ALL. The last row asks for 0x0407 and gets
    // English on a Hungarian system, so the fallback is English and not the system's language.
    const Case cases[] = {
        {1, LOCALE_ENGLISH_US, "hu_HU.UTF-8", u"Specified table does not exist."},
        {1, LOCALE_HUNGARIAN, "en_US.UTF-8", u"A megadott tábla nem létezik."},
        {0, LOCALE_SYSTEM_DEFAULT, "hu_HU.UTF-8", u"Nem meghatározott hiba."},
        {0, LOCALE_SYSTEM_DEFAULT, "en_US.UTF-8", u"Unspecified error."},
        {0, 0x0407, "hu_HU.UTF-8", u"Unspecified error."},
    };
    for (const Case& c : cases) {
        // Set before GetErrorInfo and GetDescription, so whichever of them looks up the language
        // sees this row's value.
        environment.Set("LC_ALL", c.systemLanguage);
        CComPtr<IErrorInfo> info;
        ASSERT_EQ(records->GetErrorInfo(c.record, c.lcid, &info), S_OK);
        CComBSTR description;
        ASSERT_EQ(info->GetDescription(&description), S_OK);
        EXPECT_EQ(std::u16string(description.m_str), c.text) << std::hex << c.lcid << " " << c.systemLanguage;
    }
}

// A success code is handed back unchanged and leaves no error object, even with a text given:
// GetErrorInfo answers S_FALSE when there is none. Otherwise a caller could later read "ignored"
// as the reason for an unrelated failure.
TEST_F(OleDbErrorRecords, SucceedingCodesReportNothing)
{
    EXPECT_EQ(oledb::ReportErrorRecord(DB_S_ENDOFROWSET, IID_IRowset, "Test Provider", "ignored"), DB_S_ENDOFROWSET);
    CComPtr<IErrorInfo> info;
    EXPECT_EQ(GetErrorInfo(0, &info), S_FALSE);
}

} // namespace
