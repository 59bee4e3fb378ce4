// The conversion service over the pairs the provider and its consumers use:
// the provider's exchange types into every binding type, and consumers'
// parameter, filter and find values back.
#include "convert_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace oledb_test;

// Each test gets its own instance of the fixture, and so its own conversion service.
class OleDbDataConvert : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests can use convert_
    // without checking it for null.
    void SetUp() override { ASSERT_EQ(oledb::CreateDataConvert(&convert_), S_OK); }
    CComPtr<IDataConvert> convert_;
};

// One row of the conversion table: a source, the binding it goes to and the expected outcome. The
// columns follow the order in which the rows list them, so a new member belongs at the end with a
// default, as precision and scale have.
struct Case {
    const char* what;
    Source source;
    DBTYPE target;
    // Size of the target buffer in bytes, terminator included. The rows give 0 for fixed-size,
    // BSTR, VARIANT and by-reference targets, and a real size for STR, WSTR and BYTES held in
    // place.
    DBLENGTH max;
    HRESULT hr;
    DBSTATUS status;
    // The text Show or Hex makes of the result. It is compared only when hr is S_OK.
    const char* shown;
    // The full length in bytes without a terminator, even when the result was cut. "42" as WSTR
    // has 4, and a BSTR counts as the size of its pointer, not of its text.
    DBLENGTH length;
    // With 255 the result's own scale is kept at precision 38: 12.345 becomes p38 s3. A row that
    // gives 10 and 2 gets 2.345 rounded to p10 s2 235, and one that gives precision 5 makes 123456
    // overflow.
    BYTE precision = 255; // of a NUMERIC target
    BYTE scale = 255;
};

// The text is not written into the target: the target receives a pointer to it. Show releases that
// pointer with CoTaskMemFree.
constexpr DBTYPE STR_REF = DBTYPE_STR | DBTYPE_BYREF;

// Truncation is a success with a warning status, while overflow and unreadable text fail the call.
// 123456 into a 4-byte STR leaves room for three characters and the terminator, so it shows "123",
// returns S_OK with DBSTATUS_S_TRUNCATED and reports length 6. The same room as WSTR takes 8
// bytes, and "abcdef" there reports 12.
TEST_F(OleDbDataConvert, ConversionTable)
{
    // Many values sit on an edge. 9007199254740993 is 2^53 + 1, which a double cannot hold, so a
    // detour through R8 would show. 0x80000000 is one above the largest I4. 2.5 rounds to 2, as
    // half goes to even. DATE counts days from 1899-12-30, so 1.5 is noon on 12/31/1899. Before
    // that day the fraction still runs forward: -1.25 is 6:00 on 1899-12-29. Fractions of a
    // DBTIMESTAMP are billionths, so 250000000 prints as ".25". Dropping a time for a DBDATE
    // counts as truncation, but dropping the date for a DBTIME does not.
    const Case cases[] = {
        // Integers into every binding type.
        {"I4 to BSTR", I4(-1234), DBTYPE_BSTR, 0, S_OK, DBSTATUS_S_OK, "-1234", sizeof(BSTR)},
        {"I4 to STR", I4(1234), DBTYPE_STR, 64, S_OK, DBSTATUS_S_OK, "1234", 4},
        {"I4 to STR too short", I4(123456), DBTYPE_STR, 4, S_OK, DBSTATUS_S_TRUNCATED, "123", 6},
        {"I4 to WSTR", I4(42), DBTYPE_WSTR, 64, S_OK, DBSTATUS_S_OK, "42", 4},
        {"I4 to VARIANT", I4(7), DBTYPE_VARIANT, 0, S_OK, DBSTATUS_S_OK, "3:7", sizeof(VARIANT)},
        {"I4 to I2", I4(-300), DBTYPE_I2, 0, S_OK, DBSTATUS_S_OK, "-300", 2},
        {"I4 to I2 overflow", I4(40000), DBTYPE_I2, 0, DB_E_DATAOVERFLOW, DBSTATUS_E_DATAOVERFLOW, "", 2},
        {"I4 to I1 overflow", I4(128), DBTYPE_I1, 0, DB_E_DATAOVERFLOW, DBSTATUS_E_DATAOVERFLOW, "", 1},
        {"negative I4 to UI4", I4(-1), DBTYPE_UI4, 0, DB_E_DATAOVERFLOW, DBSTATUS_E_SIGNMISMATCH, "", 4},
        {"I4 to R8", I4(5), DBTYPE_R8, 0, S_OK, DBSTATUS_S_OK, "5", 8},
        {"I4 to CY", I4(3), DBTYPE_CY, 0, S_OK, DBSTATUS_S_OK, "3", 8},
        {"I4 to BOOL", I4(2), DBTYPE_BOOL, 0, S_OK, DBSTATUS_S_OK, "True", 2},
        {"I4 to DECIMAL", I4(-17), DBTYPE_DECIMAL, 0, S_OK, DBSTATUS_S_OK, "-17", 16},
        {"I4 to NUMERIC", I4(-17), DBTYPE_NUMERIC, 0, S_OK, DBSTATUS_S_OK, "p38 s0 -17", 19},
        {"UI4 bookmark to BYTES", UI4(0x01020304), DBTYPE_BYTES, 4, S_OK, DBSTATUS_S_OK, "04030201", 4},
        {"UI4 to I4 overflow", UI4(0x80000000u), DBTYPE_I4, 0, DB_E_DATAOVERFLOW, DBSTATUS_E_DATAOVERFLOW, "", 4},
        {"I8 to STR", I8(9007199254740993LL), DBTYPE_STR, 64, S_OK, DBSTATUS_S_OK, "9007199254740993", 16},
        {"I8 to I4 overflow", I8(1LL << 40), DBTYPE_I4, 0, DB_E_DATAOVERFLOW, DBSTATUS_E_DATAOVERFLOW, "", 4},
        {"I2 to UI1", I2(255), DBTYPE_UI1, 0, S_OK, DBSTATUS_S_OK, "255", 1},
        {"I2 to UI8", I2(12), DBTYPE_UI8, 0, S_OK, DBSTATUS_S_OK, "12", 8},
        // Reals in their English form; rounding half to even into integers.
        {"R8 to STR", R8(-1234.5), DBTYPE_STR, 64, S_OK, DBSTATUS_S_OK, "-1234.5", 7},
        {"R8 to BSTR", R8(0.1), DBTYPE_BSTR, 0, S_OK, DBSTATUS_S_OK, "0.1", sizeof(BSTR)},
        {"R8 to I4 rounds to even", R8(2.5), DBTYPE_I4, 0, S_OK, DBSTATUS_S_OK, "2", 4},
        {"R8 to I4 overflow", R8(3e10), DBTYPE_I4, 0, DB_E_DATAOVERFLOW, DBSTATUS_E_DATAOVERFLOW, "", 4},
        {"R8 to R4 overflow", R8(1e300), DBTYPE_R4, 0, DB_E_DATAOVERFLOW, DBSTATUS_E_DATAOVERFLOW, "", 4},
        {"R8 to DATE", R8(1.5), DBTYPE_DATE, 0, S_OK, DBSTATUS_S_OK, "12/31/1899 12:00:00 PM", 8},
        {"R4 to R8", R4(0.5f), DBTYPE_R8, 0, S_OK, DBSTATUS_S_OK, "0.5", 8},
        {"R8 to DECIMAL", R8(12.25), DBTYPE_DECIMAL, 0, S_OK, DBSTATUS_S_OK, "12.25", 16},
        // Exact numbers.
        {"DECIMAL to STR", Dec("-123456789012.345"), DBTYPE_STR, 64, S_OK, DBSTATUS_S_OK, "-123456789012.345", 17},
        {"DECIMAL to R8", Dec("0.25"), DBTYPE_R8, 0, S_OK, DBSTATUS_S_OK, "0.25", 8},
        {"DECIMAL to I4 overflow", Dec("3000000000"), DBTYPE_I4, 0, DB_E_DATAOVERFLOW, DBSTATUS_E_DATAOVERFLOW, "", 4},
        {"DECIMAL to NUMERIC", Dec("12.345"), DBTYPE_NUMERIC, 0, S_OK, DBSTATUS_S_OK, "p38 s3 12345", 19},
        {"NUMERIC to STR", Numeric(10, 2, true, 12345), DBTYPE_STR, 64, S_OK, DBSTATUS_S_OK, "-123.45", 7},
        {"NUMERIC to DECIMAL", Numeric(10, 2, false, 5), DBTYPE_DECIMAL, 0, S_OK, DBSTATUS_S_OK, "0.05", 16},
        {"CY to STR", Cy(123400), DBTYPE_STR, 64, S_OK, DBSTATUS_S_OK, "12.34", 5},
        {"CY to I4", Cy(25000), DBTYPE_I4, 0, S_OK, DBSTATUS_S_OK, "2", 4},
        // Booleans.
        {"BOOL to STR", Bool(true), DBTYPE_STR, 64, S_OK, DBSTATUS_S_OK, "True", 4},
        {"BOOL to BSTR", Bool(false), DBTYPE_BSTR, 0, S_OK, DBSTATUS_S_OK, "False", sizeof(BSTR)},
        {"BOOL to I4", Bool(true), DBTYPE_I4, 0, S_OK, DBSTATUS_S_OK, "-1", 4},
        {"BOOL to VARIANT", Bool(true), DBTYPE_VARIANT, 0, S_OK, DBSTATUS_S_OK, "11:True", sizeof(VARIANT)},
        // Dates and times.
        {"DBDATE to STR", DbDate(2026, 12, 6), DBTYPE_STR, 64, S_OK, DBSTATUS_S_OK, "2026-12-06", 10},
        {"DBDATE to DBTIMESTAMP", DbDate(2026, 2, 28), DBTYPE_DBTIMESTAMP, 0, S_OK, DBSTATUS_S_OK, "2026-2-28 0:0:0.0",
         16},
        {"DBDATE to DATE", DbDate(1900, 1, 1), DBTYPE_DATE, 0, S_OK, DBSTATUS_S_OK, "1/1/1900", 8},
        {"DBTIME to STR", DbTime(9, 5, 0), DBTYPE_STR, 64, S_OK, DBSTATUS_S_OK, "09:05:00", 8},
        {"DBTIMESTAMP to STR", Stamp(2026, 1, 2, 3, 4, 5), DBTYPE_STR, 64, S_OK, DBSTATUS_S_OK, "2026-01-02 03:04:05",
         19},
        {"DBTIMESTAMP with milliseconds to STR", Stamp(2026, 1, 2, 3, 4, 5, 250000000), DBTYPE_STR, 64, S_OK,
         DBSTATUS_S_OK, "2026-01-02 03:04:05.25", 22},
        {"DBTIMESTAMP to WSTR", Stamp(1999, 12, 31, 23, 59, 59), DBTYPE_WSTR, 64, S_OK, DBSTATUS_S_OK,
         "1999-12-31 23:59:59", 38},
        {"DBTIMESTAMP to BSTR", Stamp(2000, 2, 29, 0, 0, 0), DBTYPE_BSTR, 0, S_OK, DBSTATUS_S_OK, "2000-02-29 00:00:00",
         sizeof(BSTR)},
        {"DBTIMESTAMP to DATE", Stamp(1899, 12, 31, 12, 0, 0), DBTYPE_DATE, 0, S_OK, DBSTATUS_S_OK,
         "12/31/1899 12:00:00 PM", 8},
        {"DBTIMESTAMP to VARIANT", Stamp(2026, 3, 4, 0, 0, 0), DBTYPE_VARIANT, 0, S_OK, DBSTATUS_S_OK, "7:3/4/2026",
         sizeof(VARIANT)},
        {"DBTIMESTAMP to DBDATE loses the time", Stamp(2026, 3, 4, 10, 0, 0), DBTYPE_DBDATE, 0, S_OK,
         DBSTATUS_S_TRUNCATED, "2026-3-4", 6},
        {"DBTIMESTAMP to DBTIME", Stamp(2026, 3, 4, 10, 11, 12), DBTYPE_DBTIME, 0, S_OK, DBSTATUS_S_OK, "10:11:12", 6},
        {"invalid DBTIMESTAMP", Stamp(2026, 2, 30, 0, 0, 0), DBTYPE_STR, 64, DB_E_CANTCONVERTVALUE,
         DBSTATUS_E_CANTCONVERTVALUE, "", 0},
        {"DBTIMESTAMP to I4 is not offered", Stamp(2026, 1, 1, 0, 0, 0), DBTYPE_I4, 0, DB_E_UNSUPPORTEDCONVERSION,
         DBSTATUS_E_CANTCONVERTVALUE, "", 0},
        {"DATE to DBTIMESTAMP", Date(45000.75), DBTYPE_DBTIMESTAMP, 0, S_OK, DBSTATUS_S_OK, "2023-3-15 18:0:0.0", 16},
        {"DATE before the epoch to DBTIMESTAMP", Date(-1.25), DBTYPE_DBTIMESTAMP, 0, S_OK, DBSTATUS_S_OK,
         "1899-12-29 6:0:0.0", 16},
        {"DATE to STR", Date(2.0), DBTYPE_STR, 64, S_OK, DBSTATUS_S_OK, "1/1/1900", 8},
        // Texts of consumers: parameters, filter and find values.
        {"STR to I4", Str("42"), DBTYPE_I4, 0, S_OK, DBSTATUS_S_OK, "42", 4},
        {"STR with blanks to I4", Str(" -7 "), DBTYPE_I4, 0, S_OK, DBSTATUS_S_OK, "-7", 4},
        {"STR no number to I4", Str("abc"), DBTYPE_I4, 0, DB_E_CANTCONVERTVALUE, DBSTATUS_E_CANTCONVERTVALUE, "", 4},
        {"STR too large for I4", Str("99999999999"), DBTYPE_I4, 0, DB_E_DATAOVERFLOW, DBSTATUS_E_DATAOVERFLOW, "", 4},
        {"STR to R8 English form", Str("1234.5"), DBTYPE_R8, 0, S_OK, DBSTATUS_S_OK, "1234.5", 8},
        {"STR with exponent to R8", Str("1.5e3"), DBTYPE_R8, 0, S_OK, DBSTATUS_S_OK, "1500", 8},
        {"STR to I8", Str("-9007199254740993"), DBTYPE_I8, 0, S_OK, DBSTATUS_S_OK, "-9007199254740993", 8},
        {"STR to DECIMAL", Str("0.125"), DBTYPE_DECIMAL, 0, S_OK, DBSTATUS_S_OK, "0.125", 16},
        {"STR to NUMERIC at a scale", Str("2.345"), DBTYPE_NUMERIC, 0, S_OK, DBSTATUS_S_OK, "p10 s2 235", 19, 10, 2},
        {"STR to NUMERIC beyond the precision", Str("123456"), DBTYPE_NUMERIC, 0, DB_E_DATAOVERFLOW,
         DBSTATUS_E_DATAOVERFLOW, "", 19, 5, 0},
        {"STR to BOOL", Str("True"), DBTYPE_BOOL, 0, S_OK, DBSTATUS_S_OK, "True", 2},
        {"STR to CY", Str("1.23456"), DBTYPE_CY, 0, S_OK, DBSTATUS_S_OK, "1.2346", 8},
        {"STR to DBTIMESTAMP", Str("2026-01-02 03:04:05.5"), DBTYPE_DBTIMESTAMP, 0, S_OK, DBSTATUS_S_OK,
         "2026-1-2 3:4:5.500000000", 16},
        {"STR date alone to DBTIMESTAMP", Str("2026-07-08"), DBTYPE_DBTIMESTAMP, 0, S_OK, DBSTATUS_S_OK,
         "2026-7-8 0:0:0.0", 16},
        {"STR English date form to DBTIMESTAMP", Str("7/8/2026 1:02:03 PM"), DBTYPE_DBTIMESTAMP, 0, S_OK, DBSTATUS_S_OK,
         "2026-7-8 13:2:3.0", 16},
        {"STR to DBDATE", Str("2024-02-29"), DBTYPE_DBDATE, 0, S_OK, DBSTATUS_S_OK, "2024-2-29", 6},
        {"STR impossible date", Str("2026-02-30"), DBTYPE_DBDATE, 0, DB_E_CANTCONVERTVALUE, DBSTATUS_E_CANTCONVERTVALUE,
         "", 6},
        {"STR to DBTIME", Str("23:59:58"), DBTYPE_DBTIME, 0, S_OK, DBSTATUS_S_OK, "23:59:58", 6},
        {"STR to DATE", Str("2026-01-01"), DBTYPE_DATE, 0, S_OK, DBSTATUS_S_OK, "1/1/2026", 8},
        {"STR to GUID", Str("{C8B52232-5CF3-11CE-ADE5-00AA0044773D}"), DBTYPE_GUID, 0, S_OK, DBSTATUS_S_OK,
         "{C8B52232-5CF3-11CE-ADE5-00AA0044773D}", 16},
        {"STR no GUID", Str("{C8B52232}"), DBTYPE_GUID, 0, DB_E_CANTCONVERTVALUE, DBSTATUS_E_CANTCONVERTVALUE, "", 16},
        {"STR to STR", Str("abc"), DBTYPE_STR, 64, S_OK, DBSTATUS_S_OK, "abc", 3},
        {"STR to STR truncated", Str("abcdef"), DBTYPE_STR, 4, S_OK, DBSTATUS_S_TRUNCATED, "abc", 6},
        {"STR to STR exactly fitting", Str("abc"), DBTYPE_STR, 4, S_OK, DBSTATUS_S_OK, "abc", 3},
        {"STR to STR by reference", Str("owned text"), STR_REF, 0, S_OK, DBSTATUS_S_OK, "owned text", 10},
        {"STR to WSTR truncated", Str("abcdef"), DBTYPE_WSTR, 8, S_OK, DBSTATUS_S_TRUNCATED, "abc", 12},
        {"STR to BSTR", Str("text"), DBTYPE_BSTR, 0, S_OK, DBSTATUS_S_OK, "text", sizeof(BSTR)},
        {"STR to VARIANT", Str("x"), DBTYPE_VARIANT, 0, S_OK, DBSTATUS_S_OK, "8:x", sizeof(VARIANT)},
        {"STR hex to BYTES", Str("0aFF"), DBTYPE_BYTES, 8, S_OK, DBSTATUS_S_OK, "0AFF", 2},
        {"WSTR to STR", WStr(u"wide"), DBTYPE_STR, 64, S_OK, DBSTATUS_S_OK, "wide", 4},
        {"WSTR to I4", WStr(u"12"), DBTYPE_I4, 0, S_OK, DBSTATUS_S_OK, "12", 4},
        {"BYTES to STR", Bytes("\x01\xAB"), DBTYPE_STR, 64, S_OK, DBSTATUS_S_OK, "01AB", 4},
        {"BYTES truncated", Bytes("\x01\x02\x03"), DBTYPE_BYTES, 2, S_OK, DBSTATUS_S_TRUNCATED, "0102", 3},
        {"BYTES to I4 is not offered", Bytes("\x01"), DBTYPE_I4, 0, DB_E_UNSUPPORTEDCONVERSION,
         DBSTATUS_E_CANTCONVERTVALUE, "", 0},
        // Nulls stay null whatever the target.
        {"null I4 to STR", Null(DBTYPE_I4), DBTYPE_STR, 64, S_OK, DBSTATUS_S_ISNULL, "", 0},
        {"null STR to DBTIMESTAMP", Null(DBTYPE_STR), DBTYPE_DBTIMESTAMP, 0, S_OK, DBSTATUS_S_ISNULL, "", 0},
        {"null DECIMAL to BSTR", Null(DBTYPE_DECIMAL), DBTYPE_BSTR, 0, S_OK, DBSTATUS_S_ISNULL, "", 0},
    };
    for (const Case& c : cases) {
        // Names the row in a failure message, since the expectations below are the same lines for
        // the whole table.
        SCOPED_TRACE(c.what);
        // Precision and scale are handed over from the row, so an unset pair arrives as 255 and
        // not as Convert's own default of 0.
        Outcome o = Convert(convert_, c.source, c.target, c.max, c.precision, c.scale);
        EXPECT_EQ(o.hr, c.hr);
        EXPECT_EQ(o.status, c.status);
        // After a failure Convert leaves the text empty, and the length in such a row is not
        // compared. Null rows return S_OK, so they are checked here for empty text and length 0.
        if (c.hr == S_OK) {
            EXPECT_EQ(o.shown, c.shown);
            EXPECT_EQ(o.length, c.length);
        }
    }
}

// The type inside the VARIANT decides the conversion, as if that value had been bound directly: a
// BSTR "70000" overflows an I2, and a DATE of 2.0 gives 1900-1-1. An empty VARIANT converted to I4
// comes out as a null with S_OK, not as 0.
TEST_F(OleDbDataConvert, VariantSourcesConvertByTheirContent)
{
    struct VariantCase {
        const char* what;
        CComVariant value;
        DBTYPE target;
        HRESULT hr;
        DBSTATUS status;
        const char* shown;
    } cases[] = {
        {"I4 variant to STR", CComVariant(17), DBTYPE_STR, S_OK, DBSTATUS_S_OK, "17"},
        {"BSTR variant to I4", CComVariant("-3"), DBTYPE_I4, S_OK, DBSTATUS_S_OK, "-3"},
        {"BSTR variant to DBTIMESTAMP", CComVariant("2026-05-06 07:08:09"), DBTYPE_DBTIMESTAMP, S_OK, DBSTATUS_S_OK,
         "2026-5-6 7:8:9.0"},
        {"BOOL variant to BOOL", CComVariant(true), DBTYPE_BOOL, S_OK, DBSTATUS_S_OK, "True"},
        {"DATE variant to DBDATE", CComVariant(2.0, VT_DATE), DBTYPE_DBDATE, S_OK, DBSTATUS_S_OK, "1900-1-1"},
        {"empty variant to I4", CComVariant(), DBTYPE_I4, S_OK, DBSTATUS_S_ISNULL, ""},
        {"BSTR variant to I2 overflow", CComVariant("70000"), DBTYPE_I2, DB_E_DATAOVERFLOW, DBSTATUS_E_DATAOVERFLOW,
         ""},
    };
    // Taken by non-const reference, because the cast to VARIANT* below needs a value that is not
    // const.
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        Source s{DBTYPE_VARIANT, std::vector<unsigned char>(sizeof(VARIANT))};
        // A bytewise copy: for a BSTR it holds the same pointer as c.value. c.value stays the
        // owner and must outlive the conversion, and the copy must not be cleared, or the string
        // would be freed twice.
        std::memcpy(s.bytes.data(), static_cast<VARIANT*>(&c.value), sizeof(VARIANT));
        Outcome o = Convert(convert_, s, c.target);
        EXPECT_EQ(o.hr, c.hr);
        EXPECT_EQ(o.status, c.status);
        // Compared for failing and null rows too, where Convert leaves the text empty.
        EXPECT_EQ(o.shown, c.shown);
    }
    // A null going to a VARIANT target is itself a value, a VARIANT of type VT_NULL.
    CComVariant null;
    null.vt = VT_NULL;
    Source s{DBTYPE_VARIANT, std::vector<unsigned char>(sizeof(VARIANT))};
    std::memcpy(s.bytes.data(), static_cast<VARIANT*>(&null), sizeof(VARIANT));
    // Convert fills the text only when the status is not DBSTATUS_S_ISNULL, so "1:null" also shows
    // that the null arrived inside the VARIANT and not through the status. The 1 is VT_NULL.
    EXPECT_EQ(Convert(convert_, s, DBTYPE_VARIANT).shown, "1:null");
}

// Calls DataConvert directly, because Convert passes a byte count and the default flags, while
// here the length has to come from the terminator.
TEST_F(OleDbDataConvert, ByReferenceSourceIsReadThroughItsPointer)
{
    const char* text = "2026-06-30";
    DBTIMESTAMP out{};
    // Starts at a value neither check expects, so a status the service never wrote would fail.
    DBSTATUS status = 99;
    DBLENGTH length = 0;
    // For a by-reference type the source argument is the address of the pointer, hence &text and
    // not text. The source length of 0 is not used: DBDATACONVERT_LENGTHFROMNTS has the service
    // measure the text up to its terminator.
    EXPECT_EQ(convert_->DataConvert(STR_REF, DBTYPE_DBTIMESTAMP, 0, &length, &text, &out, sizeof out, DBSTATUS_S_OK,
                                    &status, 255, 255, DBDATACONVERT_LENGTHFROMNTS),
              S_OK);
    EXPECT_EQ(status, DBSTATUS_S_OK);
    EXPECT_EQ(out.year, 2026);
    EXPECT_EQ(out.day, 30);
    // A null pointer behind a by-reference source counts as a null value: the call succeeds and
    // only the status tells.
    const char* none = nullptr;
    // The target is the earlier DBTIMESTAMP, used merely as room for the 4 bytes of an I4. The
    // status passed in says the source is present, so the null can come only from the pointer.
    EXPECT_EQ(convert_->DataConvert(STR_REF, DBTYPE_I4, 0, &length, &none, &out, 4, DBSTATUS_S_OK, &status, 0, 0,
                                    DBDATACONVERT_LENGTHFROMNTS),
              S_OK);
    EXPECT_EQ(status, DBSTATUS_S_ISNULL);
}

// A consumer may pack its row, so neither the source nor the target has to lie on its natural
// boundary. The rows cover targets that hold pointers, structures and plain texts, and sources of
// several widths, because each may be read or written in its own way.
TEST_F(OleDbDataConvert, AnyBindingOffsetConvertsAsAnAlignedOne)
{
    // Owns the string for the whole test: the source made from it below holds just the pointer,
    // which is read again at every offset.
    CComBSTR text("12.5");
    CComVariant number(-8);
    // The source bytes are the BSTR pointer itself, not the characters, as a bound BSTR column
    // would have it.
    Source bstr = Fixed(DBTYPE_BSTR, static_cast<BSTR>(text));
    Source variant{DBTYPE_VARIANT, std::vector<unsigned char>(sizeof(VARIANT))};
    // An I4 inside a VARIANT owns nothing, so this copy raises no question of who frees it.
    std::memcpy(variant.bytes.data(), static_cast<VARIANT*>(&number), sizeof(VARIANT));
    struct OffsetCase {
        const char* what;
        Source source;
        DBTYPE target;
        const char* shown;
    } cases[] = {
        {"I4 to BSTR", I4(-1234), DBTYPE_BSTR, "-1234"},
        {"I4 to VARIANT", I4(7), DBTYPE_VARIANT, "3:7"},
        {"I4 to WSTR", I4(42), DBTYPE_WSTR, "42"},
        {"I4 to STR by reference", I4(9), STR_REF, "9"},
        {"I4 to WSTR by reference", I4(10), DBTYPE_WSTR | DBTYPE_BYREF, "10"},
        {"I4 to NUMERIC", I4(-17), DBTYPE_NUMERIC, "p38 s0 -17"},
        {"STR to GUID", Str("{00000000-0000-0000-C000-000000000046}"), DBTYPE_GUID,
         "{00000000-0000-0000-C000-000000000046}"},
        {"STR to DBTIMESTAMP", Str("2026-05-06 07:08:09"), DBTYPE_DBTIMESTAMP, "2026-5-6 7:8:9.0"},
        {"STR to DBDATE", Str("2026-05-06"), DBTYPE_DBDATE, "2026-5-6"},
        {"STR to DBTIME", Str("07:08:09"), DBTYPE_DBTIME, "7:8:9"},
        {"WSTR to STR", WStr(u"text"), DBTYPE_STR, "text"},
        {"BSTR to R8", bstr, DBTYPE_R8, "12.5"},
        {"VARIANT to STR", variant, DBTYPE_STR, "-8"},
        {"DBTIMESTAMP to STR", Stamp(2026, 1, 2, 3, 4, 5), DBTYPE_STR, "2026-01-02 03:04:05"},
        {"DBDATE to DBTIMESTAMP", DbDate(2026, 12, 31), DBTYPE_DBTIMESTAMP, "2026-12-31 0:0:0.0"},
    };
    for (auto& c : cases) {
        // 0 is the aligned case to compare with. 1 and 3 are odd, so everything wider than one
        // byte is misaligned. Convert leaves 16 spare bytes in its buffers, and an offset must not
        // exceed them.
        for (size_t offset : {size_t{0}, size_t{1}, size_t{3}}) {
            SCOPED_TRACE(std::string(c.what) + " at offset " + std::to_string(offset));
            // Converts anew for each offset, because showing a BSTR, a VARIANT or a by-reference
            // text frees it. The two 255s leave precision and scale open as in the conversion
            // table, and the NUMERIC row expects the same p38 s0 as there.
            Outcome o = Convert(convert_, c.source, c.target, 64, 255, 255, offset);
            EXPECT_EQ(o.hr, S_OK);
            EXPECT_EQ(o.status, DBSTATUS_S_OK);
            EXPECT_EQ(o.shown, c.shown);
        }
    }
}

// An unsupported pair is an answer, S_FALSE, and not an error. By-reference targets depend on the
// type: I4 can go to a STR by reference but not to an I4 by reference. DBDATE to DBTIME is
// refused, since a date has no time to give.
TEST_F(OleDbDataConvert, CanConvertAnswersThePairs)
{
    struct Pair {
        DBTYPE from, to;
        HRESULT expected;
    } pairs[] = {
        {DBTYPE_I4, DBTYPE_BSTR, S_OK},
        {DBTYPE_UI4, DBTYPE_BYTES, S_OK},
        {DBTYPE_STR | DBTYPE_BYREF, DBTYPE_VARIANT, S_OK},
        {DBTYPE_DBTIMESTAMP, DBTYPE_STR, S_OK},
        {DBTYPE_DBDATE, DBTYPE_DBTIME, S_FALSE},
        {DBTYPE_BOOL, DBTYPE_DATE, S_FALSE},
        {DBTYPE_GUID, DBTYPE_I4, S_FALSE},
        {DBTYPE_I4, DBTYPE_STR | DBTYPE_BYREF, S_OK},
        {DBTYPE_I4, DBTYPE_I4 | DBTYPE_BYREF, S_FALSE},
        {DBTYPE_BSTR, DBTYPE_NUMERIC, S_OK},
        {DBTYPE_DECIMAL, DBTYPE_DBTIMESTAMP, S_FALSE},
    };
    // The types are printed as numbers, with the by-reference flag included in the value.
    for (const Pair& p : pairs)
        EXPECT_EQ(convert_->CanConvert(p.from, p.to), p.expected) << p.from << " to " << p.to;
}

// The size is what a consumer should allocate, so it includes the terminator, unlike the length
// DataConvert reports. "-123" is 4 characters: 5 bytes as STR and 10 as WSTR, where each character
// and the terminator take 2.
TEST_F(OleDbDataConvert, ConversionSizeCountsTheTerminator)
{
    LONG value = -123;
    DBLENGTH size = 0;
    EXPECT_EQ(convert_->GetConversionSize(DBTYPE_I4, DBTYPE_STR, nullptr, &size, &value), S_OK);
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(convert_->GetConversionSize(DBTYPE_I4, DBTYPE_WSTR, nullptr, &size, &value), S_OK);
    EXPECT_EQ(size, 10u);
    // A fixed-size target needs its own size, 8 for an R8, whatever the value.
    EXPECT_EQ(convert_->GetConversionSize(DBTYPE_I4, DBTYPE_R8, nullptr, &size, &value), S_OK);
    EXPECT_EQ(size, 8u);
    const char* text = "hello";
    // No source length is given, so the 5 characters of "hello" are counted up to the terminator.
    // As with DataConvert, the by-reference source is passed as the address of the pointer.
    EXPECT_EQ(convert_->GetConversionSize(STR_REF, DBTYPE_STR, nullptr, &size, &text), S_OK);
    EXPECT_EQ(size, 6u);
}

} // namespace
