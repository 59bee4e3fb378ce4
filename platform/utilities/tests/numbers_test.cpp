// Numbers between English and the user's notation, and reading what the
// grids show, in English and Hungarian; texts that are no number, numbers
// out of range, and independence from the C library's locale.
#include "user_locale.h"

#include <utilities/numbers.h>
#include <vogtesting/environment.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace {

using utilities_test::LocaleTest;
using utilities_test::SetInternational;
using utilities_test::UseLocale;

// One number in both notations: what English stores, what a Hungarian user
// types or sees, and the value.
struct RoundTrip {
    const char* english;
    const char* hungarian;
    // What each conversion gives back: grouping and blanks are left out.
    const char* toHungarian;
    const char* toEnglish;
    double value;
};

const RoundTrip roundTrips[] = {
    {"1234.5", "1234,5", "1234,5", "1234.5", 1234.5},
    {"1,234,567.25",
     "1\xA0"
     "234\xA0"
     "567,25",
     "1234567,25", "1234567.25", 1234567.25},
    {"1234567", "1 234 567", "1234567", "1234567", 1234567},
    {"-0.5", "-0,5", "-0,5", "-0.5", -0.5},
    {"(12.5)", "(12,5)", "-12,5", "-12.5", -12.5},
    {"+7", "+7", "7", "7", 7},
    {".25", ",25", ",25", ".25", 0.25},
    {"1.5e+10", "1,5e+10", "1,5e+10", "1.5e+10", 1.5e10},
    {"-2E-3", "-2E-3", "-2e-3", "-2e-3", -0.002},
    {"  42  ", "  42  ", "42", "42", 42},
    {"0", "0", "0", "0", 0},
};

TEST_F(LocaleTest, NumbersRoundTripBetweenEnglishAndHungarian)
{
    UseLocale(LOCALE_HUNGARIAN);
    for (const RoundTrip& r : roundTrips) {
        SCOPED_TRACE(r.english);
        EXPECT_STREQ(r.toHungarian, ConvStrEngl2Intl(r.english));
        EXPECT_STREQ(r.toEnglish, ConvStrIntl2Engl(r.hungarian));
        EXPECT_STREQ(r.toEnglish, ConvStrIntl2Engl(ConvStrEngl2Intl(r.english)));
        double value = -1;
        EXPECT_EQ(1, nfatof(r.hungarian, value));
        EXPECT_DOUBLE_EQ(r.value, value);
    }
}

TEST_F(LocaleTest, InEnglishBothNotationsAreOne)
{
    for (const RoundTrip& r : roundTrips) {
        SCOPED_TRACE(r.english);
        EXPECT_STREQ(r.toEnglish, ConvStrEngl2Intl(r.english));
        EXPECT_STREQ(r.toEnglish, ConvStrIntl2Engl(r.english));
        double value = -1;
        EXPECT_EQ(1, nfatof(r.english, value));
        EXPECT_DOUBLE_EQ(r.value, value);
    }
}

// Texts that are no number in the notation they are read in: the
// conversions hand them back unchanged and nfatof refuses them.
TEST_F(LocaleTest, TextsThatAreNoNumberStayAsTheyAre)
{
    const char* english[] = {"",
                             " ",
                             "abc",
                             "12abc",
                             "1.2.3",
                             "1,23",
                             "12,3456",
                             "1234,567",
                             ",123",
                             "1e",
                             "1e+",
                             "e5",
                             "-",
                             "+-1",
                             "(",
                             "(1",
                             "(-1)",
                             "1)",
                             "1 2",
                             "0x1F",
                             "1.5.",
                             "--1",
                             "\xA0"
                             "5"};
    for (const char* text : english) {
        SCOPED_TRACE(text);
        EXPECT_STREQ(text, ConvStrEngl2Intl(text));
        EXPECT_STREQ(text, ConvStrIntl2Engl(text));
        double value = -1;
        EXPECT_EQ(0, nfatof(text, value));
        EXPECT_EQ(0, value);
    }
    UseLocale(LOCALE_HUNGARIAN);
    for (const char* text : {"1.5", "1,234.5", "12 34",
                             "1\xA0"
                             "23",
                             "1,2,3", "1 234,5,6"}) {
        SCOPED_TRACE(text);
        EXPECT_STREQ(text, ConvStrIntl2Engl(text));
        double value = -1;
        EXPECT_EQ(0, nfatof(text, value));
    }
    EXPECT_STREQ("", ConvStrIntl2Engl(nullptr));
    double value = -1;
    EXPECT_EQ(0, nfatof(nullptr, value));
}

TEST_F(LocaleTest, NumbersBeyondADoubleAreRefusedAndTinyOnesAreZero)
{
    double value = -1;
    EXPECT_EQ(0, nfatof("1e309", value));
    EXPECT_EQ(0, nfatof("-1e99999999999999999999", value));
    std::string huge(400, '9');
    EXPECT_EQ(0, nfatof(huge.c_str(), value));
    EXPECT_EQ(1, nfatof("1.7976931348623157e308", value));
    EXPECT_EQ(DBL_MAX, value);
    EXPECT_EQ(1, nfatof("1e-400", value));
    EXPECT_EQ(0, value);
    // A text longer than any buffer a conversion might keep.
    std::string longNumber = "1." + std::string(5000, '5');
    EXPECT_EQ(1, nfatof(longNumber.c_str(), value));
    EXPECT_DOUBLE_EQ(1.5555555555555556, value);
    EXPECT_EQ(longNumber.size(), static_cast<size_t>(ConvStrEngl2Intl(longNumber.c_str()).GetLength()));
}

TEST_F(LocaleTest, TheUsersOwnSeparatorsAreRead)
{
    SetInternational("sDecimal", "'");
    SetInternational("sThousand", "_");
    InitLocaleFormats();
    EXPECT_STREQ("1234.5", ConvStrIntl2Engl("1_234'5"));
    EXPECT_STREQ("1234'5", ConvStrEngl2Intl("1,234.5"));
    double value = 0;
    EXPECT_EQ(1, nfatof("-1_234'5", value));
    EXPECT_EQ(-1234.5, value);
}

// The C library's locale as another thread or library sets it, given back
// when the test ends.
class CLocale {
public:
    CLocale() : m_before(std::setlocale(LC_ALL, nullptr)) {}
    ~CLocale() { std::setlocale(LC_ALL, m_before.c_str()); }
    CLocale(const CLocale&) = delete;
    CLocale& operator=(const CLocale&) = delete;

    // Switches to a locale with a decimal comma from another thread; false
    // when the system has none.
    bool SwitchToDecimalComma()
    {
#ifdef UTILITIES_TEST_LOCALES
        m_environment.Set("LOCPATH", UTILITIES_TEST_LOCALES);
#endif
        bool switched = false;
        std::thread([&] {
            for (const char* name : {"hu_HU.UTF-8", "hu_HU.utf8", "de_DE.UTF-8", "de_DE.utf8"})
                if (std::setlocale(LC_ALL, name) != nullptr) {
                    switched = std::string(std::localeconv()->decimal_point) == ",";
                    break;
                }
        }).join();
        return switched;
    }

private:
    std::string m_before;
    vogtesting::ScopedEnvironment m_environment;
};

TEST_F(LocaleTest, TheCLibrarysLocaleChangesNothing)
{
    CLocale c;
    if (!c.SwitchToDecimalComma())
        GTEST_SKIP() << "no C library locale with a decimal comma can be had here";
    ASSERT_EQ(1234.0, std::strtod("1234.5", nullptr)) << "the C library reads with the comma now";
    double value = 0;
    EXPECT_EQ(1, nfatof("1234.5", value));
    EXPECT_EQ(1234.5, value);
    EXPECT_EQ(0, nfatof("1234,5", value));
    EXPECT_STREQ("1234.5", ConvStrEngl2Intl("1,234.5"));
    EXPECT_STREQ("1,5", ConvStrIntl2Engl("1,5"));

    UseLocale(LOCALE_HUNGARIAN);
    EXPECT_EQ(1, nfatof("-1 234,5", value));
    EXPECT_EQ(-1234.5, value);
    EXPECT_STREQ("1234,5", ConvStrEngl2Intl("1234.5"));
    EXPECT_STREQ("1234.5", ConvStrIntl2Engl("1234,5"));
}

} // namespace
