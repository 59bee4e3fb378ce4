// The error check: success codes pass; a failure arrives as a dispatch
// exception with the best text there is, from a real provider's error
// record down to the library's own text in the user's language.
#include "user_language.h"

#include <matrel/oledbcheck.h>
#include <matrel/resource.h>

#include <com/atl.h>
#include <gtest/gtest.h>
#include <mfc/oledisp.h>
#include <mfc/resource.h>
#include <oledb/errors.h>
#include <oledb/helpers.h>
#include <oledb/oledb.h>
#include <optional>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vogtesting/com.h>
#include <vogtesting/oledb.h>
#include <vogtesting/temp_roots.h>
#include <win32/codepage.h>
#include <win32/error.h>

namespace {

// Runs OLEDB_Check on chosen codes and compares what it throws with the error state prepared
// beforehand. Check turns the exception into a plain Caught value, so the tests can look at it
// after the exception is gone. The state they share is the thread's error object, set by
// SetErrorObject or by a failing provider call, so it must be in place right before Check runs.
// The fixture holds the temporary roots and the OLE DB scope; the last test does without the
// fixture and runs in a child process.
struct Caught {
    bool thrown = false;
    std::string description, helpFile, source;
    DWORD helpContext = 0;
    SCODE code = S_OK;
    WORD wCode = 0;
};

Caught Check(HRESULT hr)
{
    Caught caught;
    try {
        // A failing code throws before the comparison is made. If it returned instead, thrown
        // would stay false and the caller's ASSERT_TRUE would report it.
        EXPECT_EQ(OLEDB_Check(hr), hr);
    } catch (COleDispatchException* e) {
        caught = {true,
                  e->m_strDescription.GetString(),
                  e->m_strHelpFile.GetString(),
                  e->m_strSource.GetString(),
                  e->m_dwHelpContext,
                  e->m_scError,
                  e->m_wCode};
        // MFC exceptions caught by pointer must be released with Delete; the texts were copied
        // into std::string before that.
        e->Delete();
    }
    return caught;
}

// Makes an error object with these texts the thread's, as a provider that
// does not use records would.
void SetErrorObject(const char16_t* description, const char16_t* source, const char16_t* helpFile, DWORD context)
{
    CComPtr<ICreateErrorInfo> create;
    ASSERT_EQ(CreateErrorInfo(&create), S_OK);
    // A null description leaves the text unset, which is not the same as setting an empty one.
    if (description)
        create->SetDescription(const_cast<LPOLESTR>(description));
    create->SetSource(const_cast<LPOLESTR>(source));
    create->SetHelpFile(const_cast<LPOLESTR>(helpFile));
    create->SetHelpContext(context);
    // SetErrorInfo wants IErrorInfo, which the created object offers besides ICreateErrorInfo. The
    // thread takes its own reference, so both smart pointers may let go on return.
    CComQIPtr<IErrorInfo> info(create);
    SetErrorInfo(0, info);
}

class OleDbCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        roots_.emplace("matrel-check");
        com_.emplace(std::vector<std::string>{MATREL_JET_MODULE});
        ASSERT_TRUE(com_->Ok());
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp, so the temporary roots outlive the OLE DB
        // scope.
        com_.reset();
        roots_.reset();
    }

    std::optional<vogtesting::TempRoots> roots_;
    std::optional<vogtesting::OleDbScope> com_;
};

} // namespace

TEST_F(OleDbCheck, SuccessCodesPassAndLeaveTheErrorObjectAlone)
{
    SetErrorObject(u"left over", u"", u"", 0);
    // Codes other than S_OK are here on purpose: only the severity bit makes a failure, and it is
    // clear in all five.
    for (HRESULT hr : {S_OK, S_FALSE, DB_S_ENDOFROWSET, DB_S_ERRORSOCCURRED, DB_S_UNWANTEDREASON}) {
        Caught caught = Check(hr);
        EXPECT_FALSE(caught.thrown) << std::hex << hr;
    }
    CComPtr<IErrorInfo> still;
    // GetErrorInfo gives S_FALSE when the thread has no error object, so S_OK shows that the check
    // did not take it. The call also clears it from the thread.
    EXPECT_EQ(GetErrorInfo(0, &still), S_OK);
    EXPECT_TRUE(still);
}

TEST_F(OleDbCheck, AProvidersErrorRecordArrivesInTheException)
{
    // The local database provider refusing a table it does not have.
    CComPtr<IOpenRowset> session = vogtesting::CreateLocalDatabase(roots_->File("local.mdb"));
    ASSERT_TRUE(session);
    CComBSTR name(u"Missing");
    DBID table = oledb::NameId(name.m_str);
    CComPtr<IUnknown> rowset;
    HRESULT hr = session->OpenRowset(nullptr, &table, nullptr, IID_IRowset, 0, nullptr, &rowset);
    ASSERT_EQ(hr, DB_E_NOTABLE);

    // Nothing that could replace the thread's error object may come between the failed OpenRowset
    // and this call.
    Caught caught = Check(hr);
    ASSERT_TRUE(caught.thrown);
    EXPECT_EQ(caught.code, DB_E_NOTABLE);
    EXPECT_NE(caught.description.find("Missing"), std::string::npos) << caught.description;
    EXPECT_EQ(caught.source, "") << "the source is never asked for";
    EXPECT_EQ(caught.wCode, 0);
}

TEST_F(OleDbCheck, HelpFileAndContextOfTheErrorObjectArriveAndAnEmptyTextStaysEmpty)
{
    SetErrorObject(u"Table is locked.", u"Some Provider", u"grid.hlp", 4711);
    Caught caught = Check(E_FAIL);
    ASSERT_TRUE(caught.thrown);
    EXPECT_EQ(caught.description, "Table is locked.");
    EXPECT_EQ(caught.helpFile, "grid.hlp");
    EXPECT_EQ(caught.helpContext, 4711u);
    EXPECT_EQ(caught.source, "");
    EXPECT_EQ(caught.code, E_FAIL);

    // The same code without an error object yields "Specified table does not exist.", so an empty
    // description here shows that the provider's empty text wins over that fallback.
    SetErrorObject(u"", u"", u"", 0);
    caught = Check(DB_E_NOTABLE);
    EXPECT_EQ(caught.description, "") << "a text the provider gave empty is no missing text";
    EXPECT_EQ(caught.code, DB_E_NOTABLE);
}

TEST_F(OleDbCheck, WithoutAnErrorObjectTheServiceOrTheLibraryDescribesTheCode)
{
    struct Case {
        HRESULT hr;
        LANGID language;
        std::u16string text;
    };
    // The first two codes have texts of their own. 0x8004DEAD gets the general text instead, which
    // is why it appears once for each language.
    const Case cases[] = {
        {E_FAIL, LANG_ENGLISH_US, u"Unspecified error."},
        {DB_E_NOTABLE, LANG_ENGLISH_US, u"Specified table does not exist."},
        {static_cast<HRESULT>(0x8004DEADu), LANG_ENGLISH_US,
         u"An error occurred.  However, no specific error information was available."},
        {static_cast<HRESULT>(0x8004DEADu), LANG_HUNGARIAN_HU, u"Hiba lépett fel. Nincs további információ a hibáról."},
    };
    for (const Case& c : cases) {
        matrel_test::UseLanguage(c.language);
        Caught caught = Check(c.hr);
        ASSERT_TRUE(caught.thrown);
        EXPECT_EQ(caught.description, win32::WideToMultiByte(c.text)) << std::hex << c.hr;
        EXPECT_EQ(caught.code, c.hr) << "the failing code is never lost";
        EXPECT_EQ(caught.helpFile, "");
        EXPECT_EQ(caught.helpContext, 0u);
    }
}

// Once the service components are registered a process keeps them, so the
// check without them runs in a process of its own.
TEST(OleDbCheckAlone, WithoutTheErrorServiceTheSystemDescribesTheCode)
{
    // The threadsafe style starts the test program anew for the child, so components registered by
    // earlier tests are not inherited, as they would be by a plain fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child exits with 0 only if the check threw and its description equals a non-empty system
    // text. The pattern then matches both texts on stderr, parted by the bar.
    EXPECT_EXIT(
        {
            vogtesting::TempRoots roots{"matrel-check-alone"};
            vogtesting::ComScope com;
            char system[256] = {};
            FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, static_cast<DWORD>(E_FAIL), 0x0800, system,
                           sizeof system, nullptr);
            Caught caught = Check(E_FAIL);
            std::fprintf(stderr, "%s|%s", system, caught.description.c_str());
            std::_Exit(caught.thrown && *system && caught.description == system ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "unspecified reason\\.\\|The operation failed for an unspecified reason");
}
