// The row binding: its layout from the binding structures, the values read
// back from a buffer filled as a provider fills it, and the strings it owns.
#include <matrel/rowbind.h>

#include <com/atl.h>
#include <com/variant.h>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

// Copies the bytes in because the layout has no padding, so a value can sit at an unaligned
// offset: the BSTR of the first test lies at 44, no multiple of 8. T must be the type the column
// is bound as, not the one it was added with, since sizeof value decides how much is written.
template <typename T> void Put(CRowBind& bind, int i, T value, DBSTATUS status = DBSTATUS_S_OK)
{
    std::memcpy(bind.GetDataPtr(i), &value, sizeof value);
    std::memcpy(bind.GetStatusPtr(i), &status, sizeof status);
}

// The number is (hi * 2^64 + lo) / 10^scale, negative when sign is DECIMAL_NEG. Decimal(0, 1050,
// 2, 0) is 10.50.
DECIMAL Decimal(ULONG hi, ULONGLONG lo, BYTE scale, BYTE sign)
{
    DECIMAL d{};
    d.Hi32 = hi;
    d.Lo64 = lo;
    d.scale = scale;
    d.sign = sign;
    return d;
}

} // namespace

TEST(RowBind, EntriesFollowEachOtherStatusThenValueWithoutPadding)
{
    CRowBind bind;
    // Three of these are not bound as added: DBTYPE_I2 becomes DBTYPE_I4, DBTYPE_R8 becomes
    // DBTYPE_DECIMAL and DBTYPE_BOOL becomes a DBTYPE_STR of 256 bytes.
    for (WORD type : {DBTYPE_I2, DBTYPE_R8, DBTYPE_DATE, DBTYPE_BSTR, DBTYPE_BOOL})
        bind.AddEntry(type);
    // The 32-bit program's example is 308 bytes, its BSTR 4 bytes wide;
    // here a BSTR is a pointer of 8, which makes it 312.
    struct Expected {
        WORD type;
        int size;
        DWORD status;
        DWORD data;
    };
    const DWORD afterBstr = 44 + sizeof(BSTR);
    // An entry starts where the one before ends, with 4 bytes of status ahead of its value. The
    // decimal has its status at 8 and its value at 12, ends at 28, and there the date's status
    // begins.
    const Expected expected[] = {
        {DBTYPE_I4, 4, 0, 4},
        {DBTYPE_DECIMAL, 16, 8, 12},
        {DBTYPE_DATE, 8, 28, 32},
        {DBTYPE_BSTR, static_cast<int>(sizeof(BSTR)), 40, 44},
        {DBTYPE_STR, 256, afterBstr, afterBstr + 4},
    };
    ASSERT_EQ(bind.GetEntryCount(), 5);
    bind.AllocBuffer();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(bind.GetType(i), expected[i].type) << i;
        EXPECT_EQ(bind.GetSize(i), expected[i].size) << i;
        EXPECT_EQ(bind.GetStatusPtr(i) - bind.GetBuffer(), static_cast<std::ptrdiff_t>(expected[i].status)) << i;
        EXPECT_EQ(bind.GetDataPtr(i) - bind.GetBuffer(), static_cast<std::ptrdiff_t>(expected[i].data)) << i;
    }
    // The text's status is at 44 + 8 = 52 and its value at 56, and 56 + 256 gives 312.
    EXPECT_EQ(bind.GetBufferSize(), 312);
    EXPECT_EQ(sizeof(BSTR), 8u);

    struct TypeCase {
        WORD provider;
        WORD bound;
    };
    // Integers of up to 32 bits are bound as DBTYPE_I4, wider integers and types with fractions as
    // DBTYPE_DECIMAL, and the remaining two as text.
    for (TypeCase c : {TypeCase{DBTYPE_I1, DBTYPE_I4}, TypeCase{DBTYPE_UI1, DBTYPE_I4}, TypeCase{DBTYPE_UI2, DBTYPE_I4},
                       TypeCase{DBTYPE_UI4, DBTYPE_I4}, TypeCase{DBTYPE_I4, DBTYPE_I4},
                       TypeCase{DBTYPE_R4, DBTYPE_DECIMAL}, TypeCase{DBTYPE_CY, DBTYPE_DECIMAL},
                       TypeCase{DBTYPE_DECIMAL, DBTYPE_DECIMAL}, TypeCase{DBTYPE_I8, DBTYPE_DECIMAL},
                       TypeCase{DBTYPE_UI8, DBTYPE_DECIMAL}, TypeCase{DBTYPE_NUMERIC, DBTYPE_DECIMAL},
                       TypeCase{DBTYPE_WSTR, DBTYPE_STR}, TypeCase{DBTYPE_BYTES, DBTYPE_STR}}) {
        CRowBind one;
        one.AddEntry(c.provider);
        EXPECT_EQ(one.GetType(0), c.bound) << c.provider;
    }
}

TEST(RowBind, DecimalsUseTheirWholeMantissaAndEveryScale)
{
    struct Case {
        DECIMAL value;
        double expected;
    };
    // Hi32 = 1 with Lo64 = 0 is 2^64, which fails if the high part is dropped. Scale 28 is the
    // largest a DECIMAL may have, so the last case, with 29, is out of range and reads as 0.0
    // rather than 1e-29.
    const Case cases[] = {
        {Decimal(0, 12345, 2, DECIMAL_NEG), -123.45},
        {Decimal(0, 12345, 2, 0), 123.45},
        {Decimal(0, 0, 0, 0), 0.0},
        {Decimal(1, 0, 0, 0), 18446744073709551616.0},
        {Decimal(0, 0xFFFFFFFFFFFFFFFFull, 0, 0), 18446744073709551615.0},
        {Decimal(0, 5, 28, 0), 5e-28},
        {Decimal(0, 1234567, 20, DECIMAL_NEG), -1234567e-20},
        {Decimal(0, 1, 29, 0), 0.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(DecimalToDouble(c.value), c.expected)
            << c.value.Hi32 << ":" << c.value.Lo64 << " scale " << int(c.value.scale);
}

TEST(RowBind, ValuesReadBackAsTheProviderWroteThemAndStringsAreFreed)
{
    CRowBind bind;
    for (WORD type : {DBTYPE_I2, DBTYPE_NUMERIC, DBTYPE_DATE, DBTYPE_BSTR, DBTYPE_STR})
        bind.AddEntry(type);
    bind.AllocBuffer();
    // The column was added as DBTYPE_I2 but is bound as DBTYPE_I4, so four bytes are written.
    Put<LONG>(bind, 0, -42);
    Put(bind, 1, Decimal(0, 1050, 2, 0));
    Put<DATE>(bind, 2, 0.0, DBSTATUS_S_ISNULL);
    // The binding owns the string from here on: ClearData frees it, and the test must not.
    Put<BSTR>(bind, 3, com::AllocBstrFromAnsi("F1 Trading"), DBSTATUS_S_TRUNCATED);
    // Fills the whole field and leaves no terminating zero, so the reader has to stop at the bound
    // size of 256.
    std::memset(bind.GetDataPtr(4), 'x', 256);

    EXPECT_EQ(bind.GetIntValue(0), -42);
    EXPECT_EQ(bind.GetDoubleValue(0), 0.0) << "an integer is no decimal";
    EXPECT_DOUBLE_EQ(bind.GetDoubleValue(1), 10.5);
    // The places are the scale of the stored decimal: 1050 with scale 2 gives 2, although 10.5
    // needs one.
    EXPECT_EQ(bind.GetPlaces(1), 2);
    EXPECT_EQ(bind.GetIntValue(1), 0);
    EXPECT_EQ(bind.GetStatus(2), DBSTATUS_S_ISNULL);
    EXPECT_EQ(bind.GetStatus(3), DBSTATUS_S_TRUNCATED);
    EXPECT_EQ(bind.GetValue(3), "F1 Trading");
    EXPECT_EQ(bind.GetValue(4), CString(std::string(256, 'x'))) << "a text without terminator ends with its bytes";
    // A getter of the wrong kind does not convert: it yields 0, 0.0 or an empty string.
    EXPECT_EQ(bind.GetValue(0), "");

    bind.ClearData();
    EXPECT_EQ(bind.GetStatus(3), DBSTATUS_S_OK);
    EXPECT_EQ(bind.GetValue(3), "") << "the string was freed and its handle cleared";
    // ClearData empties the values but keeps entries and buffer, so the size is still 44 + 8 + 4 +
    // 256 = 312 and the binding can be filled again.
    EXPECT_EQ(bind.GetBufferSize(), 44 + static_cast<int>(sizeof(BSTR)) + 4 + 256);

    // A string left in the buffer goes with the binding (the leak checker
    // of the sanitizer build sees the rest).
    Put<BSTR>(bind, 3, com::AllocBstrFromAnsi("freed by Clear"));
    bind.Clear();
    EXPECT_EQ(bind.GetEntryCount(), 0);
    EXPECT_EQ(bind.GetBufferSize(), 0);
    EXPECT_EQ(bind.GetBuffer(), nullptr);
    // Clear is not called on this one, so its string is still in the buffer when the binding goes
    // out of scope.
    CRowBind destroyed;
    destroyed.AddEntry(DBTYPE_BSTR);
    destroyed.AllocBuffer();
    Put<BSTR>(destroyed, 0, com::AllocBstrFromAnsi("freed by the destructor"));
}
