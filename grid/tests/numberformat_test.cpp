// Cell values as display text under every number kind, typed numbers read
// back, and numbers squeezed into a character budget: in English and in
// Hungarian, with the separators of the user's settings whatever the C
// library's process locale is.
#include "user_language.h"

#include <gtest/gtest.h>
#include <string>
#include <matrel/numberformat.h>
#include <utilities/localeformats.h>
#include <vogtesting/temp_roots.h>

namespace {

class NumberTexts : public ::testing::Test {
protected:
    // Both steps are needed, in this order: the language is chosen first, then the formats are
    // initialised for it. Tests call this before each language's cases, since the setting stays
    // until it is changed.
    void Use(LANGID language)
    {
        matrel_test::UseLanguage(language);
        InitLocaleFormats();
    }
    vogtesting::TempRoots roots_{"matrel-numberformat"};
};

const char* Name(LANGID language) { return language == LANG_HUNGARIAN_HU ? "Hungarian" : "English"; }

// 2024-03-05 14:07:09 as an OLE date.
#define OLE_DATE_EN "45356.588299"
// The same moment with a decimal comma, since the value's text is read with the user's separator.
// 45356 is the day, and 0.588299 of a day is 14:07:09.
#define OLE_DATE_HU "45356,588299"

} // namespace

TEST_F(NumberTexts, EveryKindShowsItsText)
{
    struct Case {
        LANGID language;
        WORD kind;
        WORD places;
        const char* value;
        const char* shown;
    };
    const LANGID en = LANG_ENGLISH_US, hu = LANG_HUNGARIAN_HU;
    // Kinds 2 and 7 show how a value is read. Reading stops at the first character that does not
    // fit: "12abc" gives 12.00, and a point in Hungarian ends the number, so "1234.5" gives
    // 1234,0. With no leading number the text stands. Kind 3 counts significant digits: 1234.5678
    // in 4 is 1235. Kind 6 drops sign and fraction: -255.9 is 0xFF. Kind 7 cuts the fraction, 1.7
    // to 1 and 0.2 to 0, but shows "?" for 2 and for -0.5.
    const Case cases[] = {
        {en, 0, 0, "1234.5", "1234.5"},
        {en, 1, 2, "1234.5", "1.23e+03"},
        {hu, 1, 2, "1234,5", "1,23e+03"},
        {en, 2, 3, "1234.5", "1234.500"},
        {hu, 2, 3, "1234,5", "1234,500"},
        {hu, 2, 1, "1234.5", "1234,0"}, // a point is not the Hungarian decimal separator
        {en, 2, 2, "12abc", "12.00"},
        {en, 2, 2, "abc", "abc"}, // no number: the text stands
        {en, 2, 2, "", ""}, // nor does a null field show as 0
        {en, 7, 0, "", ""},
        {en, 3, 4, "0.5", "0.5"},
        {hu, 3, 4, "0,5", "0,5"},
        {en, 3, 4, "1234.5678", "1235"},
        {en, 6, 0, "-255.9", "0xFF"},
        {hu, 6, 0, "-255,9", "0xFF"},
        {en, 6, 0, "1e20", "1e20"}, // no hexadecimal text: shown unchanged
        {en, 7, 0, "1.7", "1"},
        {en, 7, 0, "0.2", "0"},
        {en, 7, 0, "2", "?"},
        {en, 7, 0, "-0.5", "?"},
        {en, 8, 0, OLE_DATE_EN, "05-Mar-24"},
        {hu, 8, 0, OLE_DATE_HU,
         "05-m\xE1"
         "rc.-24"},
        {en, 9, 0, OLE_DATE_EN, "05-Mar"},
        {hu, 9, 0, OLE_DATE_HU,
         "05-m\xE1"
         "rc."},
        {en, 10, 0, OLE_DATE_EN, "Mar-24"},
        {hu, 10, 0, OLE_DATE_HU,
         "m\xE1"
         "rc.-24"},
        {en, 11, 0, OLE_DATE_EN, "3/5/2024"},
        {hu, 11, 0, OLE_DATE_HU, "2024. 03. 05."},
        {en, 12, 0, "1234.5", ""},
        {en, 13, 0, OLE_DATE_EN, "2:07:09 PM"},
        {hu, 13, 0, OLE_DATE_HU, "14:07:09"},
        {en, 16, 0, OLE_DATE_EN, "05.03.2024"},
        {en, 17, 0, OLE_DATE_EN, "2024-03-05"},
        {en, 18, 0, "3/5/2024 14:07", "3/5/2024 2:07:00 PM"},
        {hu, 18, 0, "2024. 03. 05. 14:07", "2024. 03. 05. 14:07:00"},
        {en, 18, 0, "not a date", ""},
        {en, 25, 0, OLE_DATE_EN, "02:07 PM"},
        {hu, 25, 0, OLE_DATE_HU, "02:07 du."},
        {en, 26, 0, OLE_DATE_EN, "02:07:09 PM"},
        {hu, 26, 0, OLE_DATE_HU, "02:07:09 du."},
        {en, 27, 0, OLE_DATE_EN, "14:07"},
        {en, 8, 0, "1e9", "1e9"}, // beyond the last date: shown unchanged
    };
    for (const Case& c : cases) {
        Use(c.language);
        CGXStyle style;
        style.SetFormat(c.kind).SetPlaces(c.places).SetValue(c.value);
        // A null second argument means that the style's own value is formatted.
        EXPECT_EQ(CNumberFormatting().FormatValue(style, nullptr), c.shown)
            << Name(c.language) << " kind " << c.kind << " of " << c.value;
    }
    // The kinds without a text of their own, and those that show the value.
    for (LANGID language : {en, hu}) {
        Use(language);
        // The answer is a fixed text with a blank on either side, whatever the value; a valid
        // number such as 12 does not change it.
        for (WORD kind : {4, 5, 14, 23, 24, 28, 29, 30, 31}) {
            CGXStyle style;
            style.SetFormat(kind).SetValue("12");
            EXPECT_EQ(CNumberFormatting().FormatValue(style, nullptr), " Format? ") << "kind " << kind;
        }
        for (WORD kind : {0, 15, 19, 20, 21, 22}) {
            CGXStyle style;
            // The value starts like a number in Hungarian (1,2) and in English (1), so any attempt
            // to parse it would show as a change.
            style.SetFormat(kind).SetValue("1,2 x");
            EXPECT_EQ(CNumberFormatting().FormatValue(style, nullptr), "1,2 x") << "kind " << kind;
        }
    }
    // A value given in the call stands for the style's; a style without a
    // number format shows its value as it is.
    CGXStyle fixed;
    fixed.SetFormat(2).SetPlaces(1).SetValue("9");
    Use(en);
    // 2.25 is exact in binary, so one place is a true tie, and it goes to the even digit: 2.2. The
    // 9 in the style is not used.
    EXPECT_EQ(CNumberFormatting().FormatValue(fixed, "2.25"), "2.2");
    CGXStyle plain;
    plain.SetValue("2.25");
    EXPECT_EQ(CNumberFormatting().FormatValue(plain, nullptr), "2.25");
}

TEST_F(NumberTexts, TypedNumbersAreReadWithTheUsersSeparators)
{
    struct Case {
        LANGID language;
        const char* text;
        bool number;
        double value;
        unsigned kind;
        unsigned places;
    };
    const LANGID en = LANG_ENGLISH_US, hu = LANG_HUNGARIAN_HU;
    // The kind reported depends on the notation: 1 with an exponent, 4 with a dollar sign, 5 with
    // grouping or parentheses, 2 otherwise. Parentheses make the value negative and go with
    // neither a minus nor an exponent. Groups need three digits, so "1,23" and "1,2345" fail in
    // English, while "1,23" is 1.23 in Hungarian, where the group separator is the character A0.
    // Blanks may surround a plain number, but may not split it or follow a closing parenthesis.
    // Places stop at 15, as the 19 decimals of 0.1234567890123456789 show.
    const Case cases[] = {
        {en, "(1,234.50)", true, -1234.5, 5, 2},
        {en, "1,23", false, 0, 0, 0},
        {en, "$12.5", true, 12.5, 4, 1},
        {en, "1.5e3", true, 1500, 1, 1},
        {en, "12 ", true, 12, 2, 0},
        {en, "12 3", false, 0, 0, 0},
        {en, "-(5)", false, 0, 0, 0},
        {en, "  -12.25", true, -12.25, 2, 2},
        {en, "1,234,567", true, 1234567, 5, 0},
        {en, "(5)", true, -5, 5, 0},
        {en, "1,2345", false, 0, 0, 0},
        {en, "1.2.3", false, 0, 0, 0},
        {en, "(1e3)", false, 0, 0, 0},
        {en, "(5", false, 0, 0, 0},
        {en, "5)", false, 0, 0, 0},
        {en, "(5) ", false, 0, 0, 0},
        {en, "1e", false, 0, 0, 0},
        {en, "1e3e4", false, 0, 0, 0},
        {en, "12a", false, 0, 0, 0},
        {en, "", false, 0, 0, 0},
        {en, "-", false, 0, 0, 0},
        {en, ".", false, 0, 0, 0},
        {en, "0.1234567890123456789", true, 0.1234567890123456789, 2, 15},
        {en, "12345678901234567890e0", true, 12345678901234567890e0, 1, 15},
        {hu,
         "(1\xA0"
         "234,50)",
         true, -1234.5, 5, 2},
        {hu, "1,23", true, 1.23, 2, 2},
        {hu, "$12.5", false, 0, 0, 0},
        {hu, "$12,5", true, 12.5, 4, 1},
        {hu, "1,5e3", true, 1500, 1, 1},
        {hu, "1.5e3", false, 0, 0, 0},
        {hu, "12 ", true, 12, 2, 0},
        {hu, "12 3", false, 0, 0, 0},
        {hu, "-(5)", false, 0, 0, 0},
        {hu, "1,234.50", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Use(c.language);
        // Values that no case expects, so an output left unwritten by a successful parse fails the
        // comparison.
        double value = -99;
        unsigned kind = 99, places = 99;
        BOOL number = CNumberFormatting().ParseNumber(c.text, value, &kind, &places);
        EXPECT_EQ(number != FALSE, c.number) << Name(c.language) << " \"" << c.text << "\"";
        // The outputs are compared only when the parse succeeded as expected; a refused text has
        // none to check.
        if (number && c.number) {
            EXPECT_DOUBLE_EQ(value, c.value) << c.text;
            EXPECT_EQ(kind, c.kind) << c.text;
            EXPECT_EQ(places, c.places) << c.text;
        }
    }
    // At most 19 separators, and at most 257 characters after the blanks.
    std::string grouped = "1";
    // Nineteen groups of zeros after the 1 make 10 to the 57th in 77 characters. One more group
    // makes 81, still far from the length limit, so only the number of separators can refuse it.
    for (int i = 0; i < 19; ++i)
        grouped += ",000";
    // A 1 and 256 zeros are 257 characters, the longest text accepted. The case with two blanks in
    // front is 259 long and still passes; the one with another zero does not.
    std::string digits = "1" + std::string(256, '0');
    struct Long {
        std::string text;
        bool number;
        double value;
    };
    const Long longCases[] = {
        {grouped, true, 1e57},
        {grouped + ",000", false, 0},
        {"  " + digits, true, 1e256},
        {digits + "0", false, 0},
    };
    Use(LANG_ENGLISH_US);
    for (const Long& c : longCases) {
        double value = 0;
        EXPECT_EQ(CNumberFormatting().ParseNumber(c.text.c_str(), value) != FALSE, c.number) << c.text.size();
        if (c.number) {
            EXPECT_DOUBLE_EQ(value, c.value);
        }
    }
    // Without the kind and places only the value is given.
    Use(en);
    double value = 0;
    // The dollar sign and grouping may be combined, and the last two arguments may be left out.
    EXPECT_TRUE(CNumberFormatting().ParseNumber("$1,000", value));
    EXPECT_EQ(value, 1000);
    // A null text is refused like any text that is no number.
    EXPECT_FALSE(CNumberFormatting().ParseNumber(nullptr, value));
}

TEST_F(NumberTexts, NumbersAreSqueezedIntoTheirBudget)
{
    struct Case {
        LANGID language;
        double value;
        int budget;
        const char* text;
        bool fits;
    };
    const LANGID en = LANG_ENGLISH_US, hu = LANG_HUNGARIAN_HU;
    // K stands for thousands and M for millions, and in English the letter takes the place of the
    // decimal point: 1500000 is 1M5 and 1234 is 1K2. 123456 in 3 becomes 0M1, because 123K needs
    // four characters; with 6 to spend, 1500000 is 1500K0. In Hungarian the comma stays and the
    // letter is added, so 1,5M has four characters and misses a budget of 3. A minus sign counts
    // too, so -5 does not fit in 1.
    const Case cases[] = {
        {en, 12.3456, 4, "12", true}, {en, 2000, 2, "2K", true},        {en, 1500000, 3, "1M5", true},
        {en, 0, 3, "0", true},        {en, -2000, 3, "-2K", true},      {en, 1234, 3, "1K2", true},
        {en, 123456, 3, "0M1", true}, {en, 1500000, 6, "1500K0", true}, {en, 99999, 1, "99999", false},
        {en, -5, 1, "-5", false},     {hu, 1500000, 3, "1,5M", false}, // the letter follows a decimal comma
        {hu, 2000, 2, "2K", true},    {hu, 1234, 3, "1,2K", false},     {hu, 12.3456, 4, "12", true},
    };
    for (const Case& c : cases) {
        Use(c.language);
        CString text;
        EXPECT_EQ(DavedavNumberText(c.value, c.budget, text) != FALSE, c.fits)
            << Name(c.language) << " " << c.value << " in " << c.budget;
        // Checked also when the number does not fit: the text is still filled in, longer than the
        // budget, and only the return value says so.
        EXPECT_EQ(text, c.text) << Name(c.language) << " " << c.value << " in " << c.budget;
    }
}
