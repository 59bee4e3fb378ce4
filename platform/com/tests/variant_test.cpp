/*
 * Checks how VARIANTs are converted, copied, cleared and turned into system times and back.
 * Conversions are table-driven: small builder functions make the source and expected values, rows
 * of ChangeCase hold one conversion each, and a single parameterized test runs every row, first
 * into an empty destination and then, for a conversion that succeeds, in place. Cases that need a
 * reference, a shared string, an invalid type or a SYSTEMTIME do not fit such a row and have tests
 * of their own after the tables.
 */
#include <gtest/gtest.h>
#include <com/atl/base.h>
#include <com/variant.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

CComVariant Text(const char16_t* text) { return CComVariant(text); }

// Reads the literal through the text to DECIMAL conversion itself, so rows built with it also
// depend on that conversion. The check is an EXPECT because gtest's ASSERT macros can only be used
// in functions that return void.
CComVariant Dec(const char16_t* text)
{
    CComVariant v(text);
    EXPECT_EQ(v.ChangeType(VT_DECIMAL), S_OK) << "decimal literal";
    return v;
}

// CY is a 64-bit integer counting ten-thousandths, so Cy(12345) is 1.2345 and Cy(-5) is -0.0005.
// Taking the raw units keeps the expected values free of any rounding.
CComVariant Cy(LONGLONG units)
{
    CY cy;
    cy.int64 = units;
    return CComVariant(cy);
}

// Sets the type tag and the raw bits directly, with no conversion. Use it only for types that own
// nothing, such as VT_NULL or VT_UI2: with VT_BSTR the bits would be taken for a string pointer
// and freed when the variant is destroyed.
CComVariant Typed(VARTYPE vt, ULONGLONG bits)
{
    CComVariant v;
    v.vt = vt;
    v.ullVal = bits;
    return v;
}

// A DATE counts days from 30 December 1899, with the time of day as the fraction: 45000.75 is 15
// March 2023, 18:00.
CComVariant Date(double d) { return CComVariant(d, VT_DATE); }

// One row of the tables. Rows are aggregate-initialized, so the order of the fields matters, and
// flags comes last with a default so that rows without flags can leave it out.
struct ChangeCase {
    const char* name;
    CComVariant source;
    VARTYPE target;
    HRESULT hr;
    // Compared only when hr is a success; rows that expect a failure leave it as {}.
    CComVariant expected;
    USHORT flags = 0;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of ChangeCase.
// Without it a failing row would be printed as raw bytes instead of by its name.
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class VariantChange : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(VariantChange, Converts)
{
    const ChangeCase& c = GetParam();
    // Starts out as VT_EMPTY, which is what lets the failure branch tell whether a failed
    // conversion touched the destination.
    CComVariant out;
    HRESULT hr = VariantChangeType(&out, &c.source, c.flags, c.target);
    ASSERT_EQ(hr, c.hr) << std::hex << hr;
    if (FAILED(hr)) {
        EXPECT_EQ(out.vt, VT_EMPTY) << "the destination is left as it was";
        return;
    }
    EXPECT_TRUE(out == c.expected) << "got vt " << out.vt
                                   << (out.vt == VT_BSTR ? " \"" + CComBSTR(out.bstrVal).ToAnsi() + "\"" : "");
    // Converting in place gives the same.
    CComVariant inPlace = c.source;
    // Source and destination are the same object here, so an implementation that cleared the
    // destination before reading the source would lose a string it still has to parse. The copy is
    // needed because the test parameter is const.
    ASSERT_EQ(VariantChangeType(&inPlace, &inPlace, c.flags, c.target), S_OK);
    EXPECT_TRUE(inPlace == c.expected);
}

// NaN compares false with both ends of a range, so a check that only asks whether the value is
// below the minimum or above the maximum would let it through.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Values at and just past the limits of the integer types. Rounding comes before the range check:
// -0.4 becomes 0 and fits UI2, 65535.4 becomes 65535, but 65535.5 goes to the even 65536 and
// overflows. The 64-bit extremes must keep every digit, which a detour through double would not.
INSTANTIATE_TEST_SUITE_P(
    Integers, VariantChange,
    ::testing::Values(
        ChangeCase{"I4 to text", CComVariant(42), VT_BSTR, S_OK, Text(u"42")},
        ChangeCase{"I4 to UI1", CComVariant(255), VT_UI1, S_OK, CComVariant(BYTE{255})},
        ChangeCase{"I4 over UI1", CComVariant(256), VT_UI1, DISP_E_OVERFLOW, {}},
        ChangeCase{"negative I4 to UI1", CComVariant(-7), VT_UI1, DISP_E_OVERFLOW, {}},
        ChangeCase{"negative I2 to UI2", CComVariant(short{-1}), VT_UI2, DISP_E_OVERFLOW, {}},
        ChangeCase{"UI1 over I1", CComVariant(BYTE{200}), VT_I1, DISP_E_OVERFLOW, {}},
        ChangeCase{"I1 to I2", CComVariant(char{-5}), VT_I2, S_OK, CComVariant(short{-5})},
        ChangeCase{"I8 minimum to text", CComVariant(std::numeric_limits<long long>::min()), VT_BSTR, S_OK,
                   Text(u"-9223372036854775808")},
        ChangeCase{"UI8 maximum to text", CComVariant(~0ull), VT_BSTR, S_OK, Text(u"18446744073709551615")},
        ChangeCase{"UI8 maximum over I8", CComVariant(~0ull), VT_I8, DISP_E_OVERFLOW, {}},
        ChangeCase{"I4 minimum to I8", CComVariant(std::numeric_limits<int>::min()), VT_I8, S_OK,
                   CComVariant(-2147483648LL)},
        ChangeCase{"I4 to BOOL", CComVariant(5), VT_BOOL, S_OK, CComVariant(true)},
        ChangeCase{"I4 to DATE", CComVariant(2), VT_DATE, S_OK, Date(2.0)},
        ChangeCase{"I4 to R8", CComVariant(-3), VT_R8, S_OK, CComVariant(-3.0)},
        ChangeCase{"text to UI8 maximum", Text(u"18446744073709551615"), VT_UI8, S_OK, CComVariant(~0ull)},
        ChangeCase{"text over UI8", Text(u"18446744073709551616"), VT_UI8, DISP_E_OVERFLOW, {}},
        ChangeCase{"UI4 maximum to I8", CComVariant(~0u), VT_I8, S_OK, CComVariant(4294967295LL)},
        ChangeCase{"UI4 maximum over INT", CComVariant(~0u), VT_INT, DISP_E_OVERFLOW, {}},
        ChangeCase{"I2 to UINT", CComVariant(short{7}), VT_UINT, S_OK, CComVariant(7u, VT_UINT)},
        ChangeCase{"negative R8 to UI2", CComVariant(-0.4), VT_UI2, S_OK, Typed(VT_UI2, 0)},
        ChangeCase{"R8 to UI2", CComVariant(65535.4), VT_UI2, S_OK, CComVariant(static_cast<unsigned short>(65535))},
        ChangeCase{"R8 over UI2", CComVariant(65535.5), VT_UI2, DISP_E_OVERFLOW, {}}));

INSTANTIATE_TEST_SUITE_P(
    Reals, VariantChange,
    ::testing::Values(ChangeCase{"half to even down", CComVariant(2.5), VT_I4, S_OK, CComVariant(2)},
                      ChangeCase{"half to even up", CComVariant(3.5), VT_I4, S_OK, CComVariant(4)},
                      ChangeCase{"negative half", CComVariant(-2.5), VT_I4, S_OK, CComVariant(-2)},
                      ChangeCase{"over I4", CComVariant(1e10), VT_I4, DISP_E_OVERFLOW, {}},
                      ChangeCase{"NaN to I4", CComVariant(kNaN), VT_I4, DISP_E_OVERFLOW, {}},
                      ChangeCase{"over R4", CComVariant(1e39), VT_R4, DISP_E_OVERFLOW, {}},
                      ChangeCase{"R8 to text", CComVariant(0.1), VT_BSTR, S_OK, Text(u"0.1")},
                      ChangeCase{"R8 third", CComVariant(1.0 / 3), VT_BSTR, S_OK, Text(u"0.333333333333333")},
                      ChangeCase{"R8 large", CComVariant(1e20), VT_BSTR, S_OK, Text(u"1E+20")},
                      ChangeCase{"R8 negative", CComVariant(-1234.5), VT_BSTR, S_OK, Text(u"-1234.5")},
                      ChangeCase{"R4 to text", CComVariant(0.1f), VT_BSTR, S_OK, Text(u"0.1")},
                      ChangeCase{"R8 to CY rounds", CComVariant(1.23456), VT_CY, S_OK, Cy(12346)},
                      ChangeCase{"R8 over CY", CComVariant(1e16), VT_CY, DISP_E_OVERFLOW, {}},
                      ChangeCase{"R8 to DECIMAL", CComVariant(0.1), VT_DECIMAL, S_OK, Dec(u"0.1")},
                      ChangeCase{"R8 to BOOL", CComVariant(0.5), VT_BOOL, S_OK, CComVariant(true)},
                      ChangeCase{"R8 over DATE", CComVariant(3e6), VT_DATE, DISP_E_OVERFLOW, {}}));

// Two failures are kept apart: text that cannot be read as the target gives DISP_E_TYPEMISMATCH,
// while a readable number that is too large gives DISP_E_OVERFLOW. The limits are tested one unit
// apart: CY holds up to 922337203685477.5807, which is 2^63 - 1 units, and the DECIMAL row that
// overflows is 2^96, one more than its 96 bits hold.
INSTANTIATE_TEST_SUITE_P(
    Texts, VariantChange,
    ::testing::Values(
        ChangeCase{"spaces around", Text(u" 12 "), VT_I4, S_OK, CComVariant(12)},
        ChangeCase{"grouped", Text(u"1,234.5"), VT_R8, S_OK, CComVariant(1234.5)},
        ChangeCase{"fraction rounds", Text(u"2.5"), VT_I4, S_OK, CComVariant(2)},
        ChangeCase{"exponent", Text(u"1e3"), VT_I2, S_OK, CComVariant(short{1000})},
        ChangeCase{"over I4", Text(u"99999999999"), VT_I4, DISP_E_OVERFLOW, {}},
        ChangeCase{"no number", Text(u"abc"), VT_I4, DISP_E_TYPEMISMATCH, {}},
        ChangeCase{"empty", Text(u""), VT_I4, DISP_E_TYPEMISMATCH, {}},
        ChangeCase{"trailing junk", Text(u"12x"), VT_I4, DISP_E_TYPEMISMATCH, {}},
        ChangeCase{"not ASCII", Text(u"\u0151"), VT_R8, DISP_E_TYPEMISMATCH, {}},
        ChangeCase{"True", Text(u"True"), VT_BOOL, S_OK, CComVariant(true)},
        ChangeCase{"false", Text(u" false "), VT_BOOL, S_OK, CComVariant(false)},
        ChangeCase{"zero is false", Text(u"0"), VT_BOOL, S_OK, CComVariant(false)},
        ChangeCase{"minus one is true", Text(u"-1"), VT_BOOL, S_OK, CComVariant(true)},
        ChangeCase{"yes is no Boolean", Text(u"yes"), VT_BOOL, DISP_E_TYPEMISMATCH, {}},
        ChangeCase{"CY maximum", Text(u"922337203685477.5807"), VT_CY, S_OK, Cy(std::numeric_limits<long long>::max())},
        ChangeCase{"over CY", Text(u"922337203685477.5808"), VT_CY, DISP_E_OVERFLOW, {}},
        ChangeCase{"DECIMAL maximum", Text(u"79228162514264337593543950335"), VT_BSTR, S_OK,
                   Text(u"79228162514264337593543950335")},
        ChangeCase{"over DECIMAL", Text(u"79228162514264337593543950336"), VT_DECIMAL, DISP_E_OVERFLOW, {}},
        ChangeCase{"huge R8", Text(u"1e300"), VT_R8, S_OK, CComVariant(1e300)},
        ChangeCase{"over R8", Text(u"1e400"), VT_R8, DISP_E_OVERFLOW, {}}));

INSTANTIATE_TEST_SUITE_P(
    Exact, VariantChange,
    ::testing::Values(ChangeCase{"CY to text", Cy(12345), VT_BSTR, S_OK, Text(u"1.2345")},
                      ChangeCase{"CY half to even", Cy(25000), VT_I4, S_OK, CComVariant(2)},
                      ChangeCase{"CY half up", Cy(15000), VT_I4, S_OK, CComVariant(2)},
                      ChangeCase{"negative CY to text", Cy(-5), VT_BSTR, S_OK, Text(u"-0.0005")},
                      ChangeCase{"DECIMAL to text", Dec(u"-12.340"), VT_BSTR, S_OK, Text(u"-12.34")},
                      ChangeCase{"DECIMAL negative half", Dec(u"-0.5"), VT_I4, S_OK, CComVariant(0)},
                      ChangeCase{"DECIMAL to CY", Dec(u"1.23455"), VT_CY, S_OK, Cy(12346)},
                      ChangeCase{"DECIMAL to R8", Dec(u"0.25"), VT_R8, S_OK, CComVariant(0.25)},
                      ChangeCase{"DECIMAL over I8", Dec(u"9223372036854775808"), VT_I8, DISP_E_OVERFLOW, {}}));

// VARIANT_TRUE is -1, which explains the text "-1", the I4 value -1 and the overflow in the
// unsigned UI1; the words appear only with VARIANT_ALPHABOOL. EMPTY converts as zero or as empty
// text, whereas NULL has no value to give and is a mismatch. An unsuitable but valid target such
// as VT_EMPTY is a mismatch too, while a by-reference or unknown target is DISP_E_BADVARTYPE.
INSTANTIATE_TEST_SUITE_P(
    BooleansAndEmpty, VariantChange,
    ::testing::Values(ChangeCase{"BOOL to text", CComVariant(true), VT_BSTR, S_OK, Text(u"-1")},
                      ChangeCase{"BOOL to word", CComVariant(true), VT_BSTR, S_OK, Text(u"True"), VARIANT_ALPHABOOL},
                      ChangeCase{"false to word", CComVariant(false), VT_BSTR, S_OK, Text(u"False"), VARIANT_ALPHABOOL},
                      ChangeCase{"BOOL to I4", CComVariant(true), VT_I4, S_OK, CComVariant(-1)},
                      ChangeCase{"BOOL over UI1", CComVariant(true), VT_UI1, DISP_E_OVERFLOW, {}},
                      ChangeCase{"EMPTY to I4", CComVariant(), VT_I4, S_OK, CComVariant(0)},
                      ChangeCase{"EMPTY to text", CComVariant(), VT_BSTR, S_OK, Text(u"")},
                      ChangeCase{"EMPTY to NULL", CComVariant(), VT_NULL, S_OK, Typed(VT_NULL, 0)},
                      ChangeCase{"NULL to I4", Typed(VT_NULL, 0), VT_I4, DISP_E_TYPEMISMATCH, {}},
                      ChangeCase{"NULL to text", Typed(VT_NULL, 0), VT_BSTR, DISP_E_TYPEMISMATCH, {}},
                      ChangeCase{"ERROR to I4",
                                 CComVariant(static_cast<int>(DISP_E_PARAMNOTFOUND), VT_ERROR),
                                 VT_I4,
                                 DISP_E_TYPEMISMATCH,
                                 {}},
                      ChangeCase{"ERROR stays", CComVariant(static_cast<int>(DISP_E_PARAMNOTFOUND), VT_ERROR), VT_ERROR,
                                 S_OK, CComVariant(static_cast<int>(DISP_E_PARAMNOTFOUND), VT_ERROR)},
                      ChangeCase{"I4 to EMPTY", CComVariant(1), VT_EMPTY, DISP_E_TYPEMISMATCH, {}},
                      ChangeCase{"to a reference", CComVariant(1), VT_I4 | VT_BYREF, DISP_E_BADVARTYPE, {}},
                      ChangeCase{"to no type", CComVariant(1), 0x7FF, DISP_E_BADVARTYPE, {}}));

// Text leaves out a midnight time, and leaves out the date on day 0. Before day 0 only the day
// part is negative and the fraction still counts forward: -1.25 is day -1, 29 December, plus a
// quarter day, 6:00 AM. Two-digit years split at 30: "30" is 1930 (day 10959) and "29" is 2029
// (day 47119). The time 7:30 is 7.5 / 24 = 0.3125.
INSTANTIATE_TEST_SUITE_P(
    Dates, VariantChange,
    ::testing::Values(
        ChangeCase{"midnight of day 0", Date(0.0), VT_BSTR, S_OK, Text(u"12:00:00 AM")},
        ChangeCase{"day only", Date(1.0), VT_BSTR, S_OK, Text(u"12/31/1899")},
        ChangeCase{"day and time", Date(2.5), VT_BSTR, S_OK, Text(u"1/1/1900 12:00:00 PM")},
        ChangeCase{"recent", Date(45000.75), VT_BSTR, S_OK, Text(u"3/15/2023 6:00:00 PM")},
        ChangeCase{"before the epoch", Date(-1.25), VT_BSTR, S_OK, Text(u"12/29/1899 6:00:00 AM")},
        ChangeCase{"date only asked", Date(45000.75), VT_BSTR, S_OK, Text(u"3/15/2023"), VAR_DATEVALUEONLY},
        ChangeCase{"time only asked", Date(45000.75), VT_BSTR, S_OK, Text(u"6:00:00 PM"), VAR_TIMEVALUEONLY},
        ChangeCase{"ISO text", Text(u"2023-03-15 18:00"), VT_DATE, S_OK, Date(45000.75)},
        ChangeCase{"ISO with T", Text(u"2023-03-15T18:00:00"), VT_DATE, S_OK, Date(45000.75)},
        ChangeCase{"US text", Text(u"3/15/2023 6:00:00 PM"), VT_DATE, S_OK, Date(45000.75)},
        ChangeCase{"time alone", Text(u"12:00:00 AM"), VT_DATE, S_OK, Date(0.0)},
        ChangeCase{"short time", Text(u"7:30"), VT_DATE, S_OK, Date(0.3125)},
        ChangeCase{"two-digit 30", Text(u"1/1/30"), VT_DATE, S_OK, Date(10959.0)},
        ChangeCase{"two-digit 29", Text(u"1/1/29"), VT_DATE, S_OK, Date(47119.0)},
        ChangeCase{"no month 13", Text(u"13/1/2020"), VT_DATE, DISP_E_TYPEMISMATCH, {}},
        ChangeCase{"no 30 February", Text(u"2/30/2020"), VT_DATE, DISP_E_TYPEMISMATCH, {}},
        ChangeCase{"29 February of a leap year", Text(u"2/29/2020"), VT_DATE, S_OK, Date(43890.0)},
        ChangeCase{"no 13 PM", Text(u"13:00 PM"), VT_DATE, DISP_E_TYPEMISMATCH, {}},
        ChangeCase{"DATE to R8", Date(2.5), VT_R8, S_OK, CComVariant(2.5)}));

TEST(Variant, ByReferenceSourceIsRead)
{
    LONG value = 77;
    // A plain VARIANT, so nothing is cleared behind the test's back and the explicit VariantClear
    // below is the one being checked.
    VARIANT ref;
    VariantInit(&ref);
    ref.vt = VT_I4 | VT_BYREF;
    ref.plVal = &value;
    CComVariant out;
    ASSERT_EQ(VariantChangeType(&out, &ref, 0, VT_BSTR), S_OK);
    EXPECT_EQ(CComBSTR(out.bstrVal).View(), u"77");
    CComVariant copy;
    // Unlike a plain copy, VariantCopyInd follows the reference, so the result is an ordinary
    // VT_I4 of 77 that no longer depends on the local variable.
    ASSERT_EQ(VariantCopyInd(&copy, &ref), S_OK);
    EXPECT_TRUE(copy == CComVariant(77));
    // Clearing a reference leaves the referenced value alone.
    ASSERT_EQ(VariantClear(&ref), S_OK);
    EXPECT_EQ(value, 77);
}

TEST(Variant, CopiesOwnTheirStrings)
{
    CComVariant a(u"text with\0nul");
    // Puts a nul in place of the first space once the string exists. The BSTR's stored length does
    // not change, so a copy that stopped at the nul would come out 4 characters long and fail the
    // length check.
    a.bstrVal[4] = u'\0';
    CComVariant b(a);
    ASSERT_EQ(b.vt, VT_BSTR);
    // Each variant frees its own string when destroyed; a shared pointer would be freed twice.
    EXPECT_NE(a.bstrVal, b.bstrVal);
    EXPECT_EQ(SysStringLen(b.bstrVal), SysStringLen(a.bstrVal));
    EXPECT_TRUE(a == b);
    // Copying onto itself must not free the string before it has been read.
    ASSERT_EQ(VariantCopy(&b, &b), S_OK);
    EXPECT_TRUE(a == b);
    CComVariant moved(std::move(b));
    // The moved-from variant must give up its string, or both destructors would free it.
    EXPECT_EQ(b.vt, VT_EMPTY);
    EXPECT_TRUE(moved == a);
}

TEST(Variant, BadTypesAreRefused)
{
    // A plain VARIANT has no destructor, so the invalid type is never cleared again at the end of
    // the test.
    VARIANT bad;
    VariantInit(&bad);
    bad.vt = 0x7FF;
    CComVariant out;
    EXPECT_EQ(VariantClear(&bad), DISP_E_BADVARTYPE);
    EXPECT_EQ(VariantCopy(&out, &bad), DISP_E_BADVARTYPE);
    EXPECT_EQ(VariantChangeType(&out, &bad, 0, VT_I4), DISP_E_BADVARTYPE);
    bad.vt = VT_VARIANT; // only by reference
    EXPECT_EQ(VariantClear(&bad), DISP_E_BADVARTYPE);
    // This is the 64-bit layout: 8 bytes for the type and reserved words, then a 16-byte union
    // whose largest member is a pair of pointers. A 32-bit build would give 16.
    EXPECT_EQ(sizeof(VARIANT), 24u);
}

TEST(Variant, SystemTimeRoundTrip)
{
    // The third field is the day of the week. It is left at 0, a Sunday, although the date is a
    // Wednesday: the conversion must not depend on it, and the way back has to work it out from
    // the date.
    SYSTEMTIME st{2023, 3, 0, 15, 18, 0, 0, 0};
    DATE d = 0;
    ASSERT_TRUE(SystemTimeToVariantTime(&st, &d));
    EXPECT_DOUBLE_EQ(d, 45000.75);
    SYSTEMTIME back{};
    // Adds 0.4 seconds, which must round down to the whole second instead of showing up as second
    // 1.
    ASSERT_TRUE(VariantTimeToSystemTime(d + 0.4 / 86400, &back));
    EXPECT_EQ(back.wYear, 2023);
    EXPECT_EQ(back.wMonth, 3);
    EXPECT_EQ(back.wDay, 15);
    EXPECT_EQ(back.wHour, 18);
    EXPECT_EQ(back.wSecond, 0);
    EXPECT_EQ(back.wDayOfWeek, 3); // a Wednesday
    // A second short of midnight rounds into the next day.
    ASSERT_TRUE(VariantTimeToSystemTime(45000.0 + 86399.6 / 86400, &back));
    EXPECT_EQ(back.wDay, 16);
    EXPECT_EQ(back.wHour, 0);
    st.wMonth = 13;
    EXPECT_FALSE(SystemTimeToVariantTime(&st, &d));
    // Day 3000000 lies beyond the last day of the year 9999, so there is no system time for it.
    EXPECT_FALSE(VariantTimeToSystemTime(3e6, &back));
}

} // namespace

namespace {

// The year has to be written as 0414 for the text to read back as the same date. The date lies
// long before day 0, so its DATE is negative and the 6:00 PM also checks that the fraction is
// still added forward there.
TEST(Variant, EarlyYearsKeepFourDigits)
{
    CComVariant text(u"3/15/0414 6:00:00 PM");
    CComVariant date;
    ASSERT_EQ(VariantChangeType(&date, &text, 0, VT_DATE), S_OK);
    CComVariant back;
    ASSERT_EQ(VariantChangeType(&back, &date, 0, VT_BSTR), S_OK);
    EXPECT_EQ(CComBSTR(back.bstrVal).View(), u"3/15/0414 6:00:00 PM");
    SYSTEMTIME st{};
    ASSERT_TRUE(VariantTimeToSystemTime(date.date, &st));
    EXPECT_EQ(st.wYear, 414);
}

} // namespace
