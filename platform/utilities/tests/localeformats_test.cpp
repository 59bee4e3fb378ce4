// The user's formats in English and Hungarian, how a settings change reaches
// them, and dates and times written with the pictures they give.
#include "user_locale.h"

#include <string>

namespace {

using utilities_test::LocaleTest;
using utilities_test::SetInternational;
using utilities_test::UseLocale;

std::string Date(const SYSTEMTIME& st, const CString& picture)
{
    char text[64] = {};
    // GetDateFormatA returns 0 on failure; the text given then matches no expected date, so the
    // comparison shows what went wrong.
    return GetDateFormatA(LOCALE_USER_DEFAULT, 0, &st, picture, text, sizeof text) ? text : "(failed)";
}

std::string Time(const SYSTEMTIME& st, const CString& picture)
{
    char text[64] = {};
    return GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &st, picture, text, sizeof text) ? text : "(failed)";
}

struct LocaleCase {
    LCID lcid;
    char decimal;
    char thousands;
    const char* date;
    const char* time;
    // The 17th of December 2026 at 15:04:09, written with the two pictures above.
    const char* dateText;
    const char* timeText;
    BOOL inch;
};

class Formats : public LocaleTest, public ::testing::WithParamInterface<LocaleCase> {};

TEST_P(Formats, OfTheUsersLocale)
{
    const LocaleCase& c = GetParam();
    UseLocale(c.lcid);
    EXPECT_EQ(c.decimal, GetDecimalSeparator());
    EXPECT_EQ(c.thousands, GetThousandsSeparator());
    EXPECT_STREQ(c.date, GetDateFormatString());
    EXPECT_STREQ(c.time, GetTimeFormatString());
    // The combined picture is the date's and the time's with one blank between.
    EXPECT_EQ(std::string(c.date) + " " + c.time, std::string(GetDateTimeFormatString()));
    EXPECT_EQ(c.inch, UseInch());

    const NUMBERFMT& number = GetLocaleNumberFormat();
    EXPECT_EQ(c.decimal, number.lpDecimalSep[0]);
    EXPECT_EQ(3u, number.Grouping);
    char text[64] = {};
    ASSERT_GT(GetNumberFormatA(LOCALE_USER_DEFAULT, 0, "-1234567.891", &number, text, sizeof text), 0);
    // Two decimals turn .891 into .89, and groups of three split the rest into 1, 234 and 567.
    EXPECT_EQ(std::string("-1") + c.thousands + "234" + c.thousands + "567" + c.decimal + "89", text);

    SYSTEMTIME st{2026, 12, 4, 17, 15, 4, 9, 0};
    EXPECT_EQ(c.dateText, Date(st, GetDateFormatString()));
    EXPECT_EQ(c.timeText, Time(st, GetTimeFormatString()));
}

INSTANTIATE_TEST_SUITE_P(EnglishAndHungarian, Formats,
                         ::testing::Values(LocaleCase{LOCALE_ENGLISH_US, '.', ',', "M/d/yyyy", "h:mm:ss tt",
                                                      "12/17/2026", "3:04:09 PM", TRUE},
                                           LocaleCase{LOCALE_HUNGARIAN, ',', '\xA0', "yyyy. MM. dd.", "H:mm:ss",
                                                      "2026. 12. 17.", "15:04:09", FALSE}));

TEST_F(LocaleTest, ASettingsChangeIsSeenOnlyAfterTheFormatsAreReadAgain)
{
    // A reference to the library's own record, not a copy, which is why the check at the end sees
    // the new separator through it.
    const NUMBERFMT& held = GetLocaleNumberFormat();
    SetInternational("sDecimal", ";");
    SetInternational("sShortDate", "dd/MM/yy");
    // The settings already hold ";", but the formats read earlier still apply.
    EXPECT_EQ('.', GetDecimalSeparator());

    InitLocaleFormats();
    EXPECT_EQ(';', GetDecimalSeparator());
    EXPECT_STREQ("dd/MM/yy", GetDateFormatString());
    // A record taken before the change points at the new separator.
    EXPECT_STREQ(";", held.lpDecimalSep);
}

TEST_F(LocaleTest, ASeparatorLikeTheDecimalOneGroupsNothing)
{
    SetInternational("sThousand", ".");
    InitLocaleFormats();
    EXPECT_EQ('.', GetDecimalSeparator());
    // '\0' stands for no separator; were both a point, "1.234" could be read in two ways.
    EXPECT_EQ('\0', GetThousandsSeparator());
}

// Settings the formatter cannot take, as a damaged registry may hold them,
// never make the handed-out format one it refuses.
TEST_F(LocaleTest, DamagedNumberSettingsGiveAFormatTheFormatterTakes)
{
    struct Case {
        const char* name;
        const char* value;
        const char* formatted;
    };
    // Twelve decimals are cut to nine, while the bad values for iLZero, iNegNumber and the
    // grouping "1;2;3" give the usual English form. "3;2;0" is followed as it stands: three digits
    // first, then pairs, so 1234567 becomes 12,34,567.
    const Case cases[] = {
        {"iLZero", "5", "-1,234,567.50"},          {"iNegNumber", "7", "-1,234,567.50"},
        {"iDigits", "12", "-1,234,567.500000000"}, {"sGrouping", "1;2;3", "-1,234,567.50"},
        {"sGrouping", "3;2;0", "-12,34,567.50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.value);
        // Each round sets the English locale anew and changes one setting; the cases after the one
        // with nine decimals expect two again.
        UseLocale(LOCALE_ENGLISH_US);
        SetInternational(c.name, c.value);
        InitLocaleFormats();
        NUMBERFMT format = GetLocaleNumberFormat();
        char text[64] = "";
        EXPECT_GT(GetNumberFormatA(0, 0, "-1234567.5", &format, text, sizeof text), 0);
        EXPECT_STREQ(text, c.formatted);
    }
}

} // namespace
