// Numbers as cell values in the user's number format, English and Hungarian.
#include "user_language.h"

#include <matrel/numberstyle.h>

#include <gridkit/model/gxdefs.h>
#include <gtest/gtest.h>
#include <utilities/localeformats.h>
#include <vogtesting/temp_roots.h>

// Formats a table of numbers into fresh cell styles and compares text, value type and places,
// setting the language before InitLocaleFormats in every pass so that the formats follow each
// case's language.
TEST(NumberStyle, TheUsersFormatWithThePlacesGiven)
{
    vogtesting::TempRoots roots{"matrel-numbers"};
    struct Case {
        LANGID language;
        double value;
        int places;
        BOOL showZeros;
        const char* text;
        WORD type;
    };
    // A half rounds away from zero here: -1234.5 with 0 places becomes -1,235. A zero that is not
    // to be shown becomes an empty text of string type, and 1.5 with 12 places shows only six
    // decimals.
    const Case cases[] = {
        {LANG_ENGLISH_US, 1234.5, 2, FALSE, "1,234.50", GX_VT_NUMERIC},
        {LANG_ENGLISH_US, -1234.5, 0, FALSE, "-1,235", GX_VT_NUMERIC},
        {LANG_ENGLISH_US, 0.0, 2, TRUE, "0.00", GX_VT_NUMERIC},
        {LANG_ENGLISH_US, 0.0, 2, FALSE, "", GX_VT_STRING},
        {LANG_ENGLISH_US, 0.125, 3, FALSE, "0.125", GX_VT_NUMERIC},
        {LANG_ENGLISH_US, 1.5, 12, FALSE, "1.500000", GX_VT_NUMERIC},
        {LANG_HUNGARIAN_HU, 1234.5, 2, FALSE,
         "1\xA0"
         "234,50",
         GX_VT_NUMERIC},
        {LANG_HUNGARIAN_HU, -0.5, 1, FALSE, "-0,5", GX_VT_NUMERIC},
        {LANG_HUNGARIAN_HU, 0.0, 0, TRUE, "0", GX_VT_NUMERIC},
    };
    for (const Case& c : cases) {
        matrel_test::UseLanguage(c.language);
        InitLocaleFormats();
        CGXStyle style;
        FormatNumberStyle(style, c.value, c.places, c.showZeros);
        EXPECT_EQ(style.GetValue(), c.text) << c.value << " with " << c.places << " places";
        EXPECT_EQ(style.GetValueType(), c.type) << c.value;
        if (c.type == GX_VT_NUMERIC) {
            // The style keeps the places asked for up to 15, so the 12 behind 1.500000 stay 12.
            EXPECT_EQ(style.GetPlaces(), std::min(c.places, 15)) << c.value;
        }
    }
}
