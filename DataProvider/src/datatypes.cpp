/*
 * Converts, compares and null-tests protocol values for data consumers, with one class for each
 * kind of base type. GetTypeMapping picks the shared instance by the descriptor's address. Values
 * then arrive as plain AsnType references and are downcast without a check, so a value may only be
 * given to the type its own descriptor leads to. ToData and Compare expect present values, so
 * IsNull has to be asked first, while Match, CompareForSort and SortHash accept null pointers
 * themselves. ToData writes the exchange form and FromData reads the parameter form, and for the
 * fixed-point types these two differ.
 */
#include "datatypes.h"

#include <com/memory.h>
#include <vogmsg/COMMONTYPES.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

namespace vogprovider {
namespace {

// Callers widen one operand to long long before subtracting, so the difference of two 32-bit
// values cannot overflow on its way here.
int Sign(long long d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); }

// Turns a three-way result into the answer for one operator. The operator is compared whole, so
// the case flags must be masked off first; an operator with no case here matches nothing.
bool MatchResult(int r, DBCOMPAREOP op)
{
    switch (op) {
    case DBCOMPAREOPS_LT: return r < 0;
    case DBCOMPAREOPS_LE: return r <= 0;
    case DBCOMPAREOPS_EQ: return r == 0;
    case DBCOMPAREOPS_GE: return r >= 0;
    case DBCOMPAREOPS_GT: return r > 0;
    case DBCOMPAREOPS_NE: return r != 0;
    default: return false;
    }
}

const Vog::AsnFixedReal& FixedReal(const AsnType& v) { return static_cast<const Vog::AsnFixedReal&>(v); }
const Vog::AsnFixedInt& FixedInt(const AsnType& v) { return static_cast<const Vog::AsnFixedInt&>(v); }
// Copies exactly sizeof(T) bytes, so the buffer needs no alignment. T sets the width written,
// which is why callers name it where the argument's own type could differ from the consumer's.
template <class T> void Put(void* buffer, T value) { std::memcpy(buffer, &value, sizeof value); }

// The counterpart of Put: the buffer must hold at least sizeof(T) bytes, aligned or not.
template <class T> T Get(const void* buffer)
{
    T value;
    std::memcpy(&value, buffer, sizeof value);
    return value;
}

// Enumerated values and dates are read through here as well, as the AsnInt they are built on.
int32_t IntOf(const AsnType& v) { return static_cast<const AsnInt&>(v); }

// What every null value hashes to, whatever form it has.
constexpr size_t kNullHash = 0x9e3779b97f4a7c15u;
double RealOf(const AsnType& v) { return static_cast<const AsnReal&>(v); }

class CAsnIntType : public CDataType {
public:
    DBTYPE GetDBType() const override { return DBTYPE_I4; }
    DBLENGTH GetColumnSize() const override { return 4; }
    BYTE GetPrecision() const override { return 10; }
    void ToData(const AsnType& v, void* buffer) const override { Put<int32_t>(buffer, IntOf(v)); }
    std::unique_ptr<AsnType> FromData(const void* buffer) const override
    {
        return std::make_unique<AsnInt>(Get<int32_t>(buffer));
    }
    int Compare(const AsnType& a, const AsnType& b) const override
    {
        // Without the widening, 2147483647 compared with -1 would overflow; as long long the
        // difference is 2147483648 and the sign is right.
        return Sign(static_cast<long long>(IntOf(a)) - IntOf(b));
    }
    // A 32-bit value and the difference of two are exact as doubles.
    bool OrdersByNumber() const override { return true; }
    double SortNumber(const AsnType& v) const override { return IntOf(v); }
    bool SortHash(const AsnType* v, size_t& hash) const override
    {
        // A present number may happen to hash to the null's value too, so equal hashes only
        // suggest equal keys and a comparison has to settle it.
        hash = v ? std::hash<int32_t>()(IntOf(*v)) : kNullHash;
        return true;
    }
    void Assign(AsnType& target, const AsnType& value) const override { static_cast<AsnInt&>(target) = IntOf(value); }
};

// Reads, compares, hashes and assigns as the integer type does. Only a value made from a parameter
// differs: it has to be an AsnEnum rather than an AsnInt.
class CAsnEnumType : public CAsnIntType {
public:
    bool IsEnumerated() const override { return true; }
    std::unique_ptr<AsnType> FromData(const void* buffer) const override
    {
        return std::make_unique<AsnEnum>(Get<int32_t>(buffer));
    }
};

// The consumer sees a 64-bit integer, but the value is handled as a double here, which is exact
// for whole numbers up to 2^53. SortHash stays at the base's answer, so this type offers no hash.
class CAsnLongIntType : public CDataType {
public:
    DBTYPE GetDBType() const override { return DBTYPE_I8; }
    DBLENGTH GetColumnSize() const override { return 8; }
    BYTE GetPrecision() const override { return 19; }
    static double Of(const AsnType& v) { return static_cast<const Vog::AsnLongInt&>(v).value; }
    // The cast cuts any fraction toward zero: 2.7 goes out as 2.
    void ToData(const AsnType& v, void* buffer) const override { Put(buffer, static_cast<int64_t>(Of(v))); }
    std::unique_ptr<AsnType> FromData(const void* buffer) const override
    {
        auto v = std::make_unique<Vog::AsnLongInt>();
        v->value = static_cast<double>(Get<int64_t>(buffer));
        return v;
    }
    // Uses the very function that sorts by SortNumber use, which is what makes the true from
    // OrdersByNumber hold.
    int Compare(const AsnType& a, const AsnType& b) const override { return CompareSortNumbers(Of(a), Of(b)); }
    bool OrdersByNumber() const override { return true; }
    double SortNumber(const AsnType& v) const override { return Of(v); }
    void Assign(AsnType& target, const AsnType& value) const override
    {
        static_cast<Vog::AsnLongInt&>(target) = static_cast<const Vog::AsnLongInt&>(value);
    }
};

class CAsnBoolType : public CDataType {
public:
    DBTYPE GetDBType() const override { return DBTYPE_BOOL; }
    DBLENGTH GetColumnSize() const override { return 2; }
    static bool Of(const AsnType& v) { return static_cast<const AsnBool&>(v); }
    void ToData(const AsnType& v, void* buffer) const override
    {
        // VARIANT_TRUE is -1, all 16 bits set, so a C++ true, which is 1, has to be mapped rather
        // than cast.
        Put<VARIANT_BOOL>(buffer, Of(v) ? VARIANT_TRUE : VARIANT_FALSE);
    }
    std::unique_ptr<AsnType> FromData(const void* buffer) const override
    {
        // Any nonzero pattern counts as true, not just VARIANT_TRUE.
        return std::make_unique<AsnBool>(Get<VARIANT_BOOL>(buffer) != 0);
    }
    // False sorts before true: false against true gives 0 - 1 = -1, so the result is already
    // within -1 to 1.
    int Compare(const AsnType& a, const AsnType& b) const override { return int(Of(a)) - int(Of(b)); }
    void Assign(AsnType& target, const AsnType& value) const override { static_cast<AsnBool&>(target) = Of(value); }
};

// Offers no SortHash. -0.0 and 0.0 compare equal here, so a hash taken from the bytes would break
// the rule that equal values share one.
class CAsnRealType : public CDataType {
public:
    DBTYPE GetDBType() const override { return DBTYPE_R8; }
    DBLENGTH GetColumnSize() const override { return 8; }
    BYTE GetPrecision() const override { return 15; }
    void ToData(const AsnType& v, void* buffer) const override { Put(buffer, RealOf(v)); }
    std::unique_ptr<AsnType> FromData(const void* buffer) const override
    {
        return std::make_unique<AsnReal>(Get<double>(buffer));
    }
    int Compare(const AsnType& a, const AsnType& b) const override { return CompareSortNumbers(RealOf(a), RealOf(b)); }
    bool OrdersByNumber() const override { return true; }
    double SortNumber(const AsnType& v) const override { return RealOf(v); }
    void Assign(AsnType& target, const AsnType& value) const override { static_cast<AsnReal&>(target) = RealOf(value); }
};

// A DECIMAL from a magnitude that may need all 96 bits: the scale is lowered
// until the magnitude fits, so large amounts keep their value rather than
// wrapping around.
DECIMAL MakeDecimal(long double absolute, int scale, bool negative)
{
    // The scale comes from the value's own decimals, which may be negative or too large; it is
    // brought into 0 to DECIMAL_MAX_SCALE before it is used as a power of ten and narrowed to a
    // byte.
    if (scale < 0)
        scale = 0;
    if (scale > DECIMAL_MAX_SCALE)
        scale = DECIMAL_MAX_SCALE;
    // A DECIMAL's magnitude has 96 bits, so 2^96 is the first value that does not fit.
    const long double limit = std::ldexp(1.0L, 96);
    // The half added here and the truncating cast below round to nearest. The sign is kept apart,
    // so halves go away from zero: 1.25 at scale 1 becomes 12.5 + 0.5 = 13, that is 1.3, and -1.25
    // becomes -1.3.
    long double magnitude = absolute * std::pow(10.0L, scale) + 0.5L;
    // Each pass starts again from the original amount, so rounding happens once and does not build
    // up. For 1e27 at scale 9 the magnitude 1e36 is too large; the loop stops at scale 1 with
    // 1e28, below the limit of about 7.9e28.
    while (magnitude >= limit && scale > 0) {
        --scale;
        magnitude = absolute * std::pow(10.0L, scale) + 0.5L;
    }
    // An amount too large even at scale 0 is held at the greatest magnitude, 2^96 - 1; casting it
    // unchecked could exceed what the two fields below can store.
    unsigned __int128 m =
        magnitude >= limit ? (static_cast<unsigned __int128>(1) << 96) - 1 : static_cast<unsigned __int128>(magnitude);
    DECIMAL d{};
    d.scale = static_cast<BYTE>(scale);
    d.sign = negative ? DECIMAL_NEG : 0;
    // The cast keeps the low 64 bits; the remaining 32 go to Hi32.
    d.Lo64 = static_cast<ULONGLONG>(m);
    d.Hi32 = static_cast<ULONG>(m >> 64);
    return d;
}

// The two fixed-point types: a DECIMAL to consumers.
class CDecimalType : public CDataType {
public:
    DBTYPE GetDBType() const override { return DBTYPE_DECIMAL; }
    // The size of a whole DECIMAL. GetDataSize falls back on it, so it is also what ToData writes
    // into the exchange buffer.
    DBLENGTH GetColumnSize() const override { return 16; }
    BYTE GetPrecision() const override { return 15; }
};

// A floating value with an optional count of decimals held by pointer. Sorting and comparing use
// the value alone: 1.5 shown with one decimal equals 1.5 shown with three.
class CAsnFixedRealType : public CDecimalType {
public:
    bool IsNull(const AsnType* v) const override
    {
        if (!v)
            return true;
        const auto& f = FixedReal(*v);
        // Null is spelled as zero with negative decimals. Zero with decimals of 2, or with none
        // given, is a real zero, and a nonzero value is present whatever its decimals. The pointer
        // is tested before it is read.
        return double(f.value) == 0 && f.decimals && int32_t(*f.decimals) < 0;
    }
    void ToData(const AsnType& v, void* buffer) const override
    {
        const auto& f = FixedReal(v);
        const double value = f.value;
        // Without decimals of its own the value goes out with nine places: 2.5 becomes magnitude
        // 2500000000 at scale 9. Negative decimals on a nonzero value end up as scale 0 in
        // MakeDecimal.
        Put(buffer,
            MakeDecimal(std::fabs(static_cast<long double>(value)), f.decimals ? int32_t(*f.decimals) : 9, value < 0));
    }
    // Parameters come in as a plain double, not as the DECIMAL that ToData writes. FromData must
    // read what is named here, so this, GetParamSize and FromData change together.
    DBTYPE GetParamType() const override { return DBTYPE_R8; }
    DBLENGTH GetParamSize() const override { return 8; }
    std::unique_ptr<AsnType> FromData(const void* buffer) const override
    {
        auto v = std::make_unique<Vog::AsnFixedReal>();
        // Only the value is set; a double carries no count of decimals to pass on.
        v->value = Get<double>(buffer);
        return v;
    }
    int Compare(const AsnType& a, const AsnType& b) const override
    {
        return CompareSortNumbers(double(FixedReal(a).value), double(FixedReal(b).value));
    }
    bool OrdersByNumber() const override { return true; }
    double SortNumber(const AsnType& v) const override { return double(FixedReal(v).value); }
    void Assign(AsnType& target, const AsnType& value) const override
    {
        static_cast<Vog::AsnFixedReal&>(target) = FixedReal(value);
    }
};

// An integer with a scale: value 1234 with decimals 2 goes out as 12.34. No floating point is
// involved, so ToData fills the DECIMAL directly instead of rounding through MakeDecimal.
class CAsnFixedIntType : public CDecimalType {
public:
    bool IsNull(const AsnType* v) const override
    {
        if (!v)
            return true;
        const auto& f = FixedInt(*v);
        // The same null form as the floating type's, but decimals is a member here and not a
        // pointer, so there is no absent case to test.
        return int32_t(f.value) == 0 && int32_t(f.decimals) < 0;
    }
    void ToData(const AsnType& v, void* buffer) const override
    {
        const auto& f = FixedInt(v);
        // Held in 64 bits so that the negation below works for the least 32-bit value too:
        // -2147483648 becomes 2147483648.
        const int64_t value = int32_t(f.value);
        DECIMAL d{};
        int32_t scale = f.decimals;
        // Limited before the cast, since a scale of -1 narrowed to a byte would become 255.
        d.scale = static_cast<BYTE>(scale < 0 ? 0 : (scale > DECIMAL_MAX_SCALE ? DECIMAL_MAX_SCALE : scale));
        d.sign = value < 0 ? DECIMAL_NEG : 0;
        d.Lo64 = static_cast<ULONGLONG>(value < 0 ? -value : value);
        Put(buffer, d);
    }
    DBTYPE GetParamType() const override { return DBTYPE_I4; }
    DBLENGTH GetParamSize() const override { return 4; }
    std::unique_ptr<AsnType> FromData(const void* buffer) const override
    {
        auto v = std::make_unique<Vog::AsnFixedInt>();
        v->value = Get<int32_t>(buffer);
        return v;
    }
    int Compare(const AsnType& a, const AsnType& b) const override
    {
        return Sign(static_cast<long long>(int32_t(FixedInt(a).value)) - int32_t(FixedInt(b).value));
    }
    void Assign(AsnType& target, const AsnType& value) const override
    {
        static_cast<Vog::AsnFixedInt&>(target) = FixedInt(value);
    }
};

// Splits a date packed in decimal digits: 20240315 gives 2024, then 202403 % 100 = 3, then 15.
DBDATE DateOf(int32_t yyyymmdd)
{
    return DBDATE{static_cast<SHORT>(yyyymmdd / 10000), static_cast<USHORT>(yyyymmdd / 100 % 100),
                  static_cast<USHORT>(yyyymmdd % 100)};
}
// The inverse of DateOf: 15 + 3 * 100 + 2024 * 10000 = 20240315. The 16-bit parts are promoted to
// int before they are multiplied.
int32_t DateValue(SHORT year, USHORT month, USHORT day) { return day + month * 100 + year * 10000; }

class CAsnDateType : public CDataType {
public:
    DBTYPE GetDBType() const override { return DBTYPE_DBDATE; }
    DBLENGTH GetColumnSize() const override { return 6; }
    // The host's null date is -1. ToData does not test for it and would split it into nonsense
    // digits, so this has to be asked first.
    bool IsNull(const AsnType* v) const override { return !v || IntOf(*v) == -1; }
    void ToData(const AsnType& v, void* buffer) const override { Put(buffer, DateOf(IntOf(v))); }
    std::unique_ptr<AsnType> FromData(const void* buffer) const override
    {
        const auto d = Get<DBDATE>(buffer);
        return std::make_unique<Vog::AsnDate>(DateValue(d.year, d.month, d.day));
    }
    int Compare(const AsnType& a, const AsnType& b) const override
    {
        // The year holds the highest digits and the day the lowest, so the order of the packed
        // numbers is the order of the calendar.
        return Sign(static_cast<long long>(IntOf(a)) - IntOf(b));
    }
    void Assign(AsnType& target, const AsnType& value) const override { static_cast<AsnInt&>(target) = IntOf(value); }
};

// What the timestamps with and without milliseconds share. T must have date and time members
// packed in decimal digits; the derived types add the virtual conversions and the comparison.
template <class T> class CDateTimeBase : public CDataType {
public:
    DBTYPE GetDBType() const override { return DBTYPE_DBTIMESTAMP; }
    DBLENGTH GetColumnSize() const override { return 16; }
    static const T& Of(const AsnType& v) { return static_cast<const T&>(v); }
    bool IsNull(const AsnType* v) const override
    {
        // Either half being -1 makes the whole value null.
        return !v || int32_t(Of(*v).date) == -1 || int32_t(Of(*v).time) == -1;
    }
    // Packs no fraction: time 93005 becomes 9, 30 and 5 with a fraction of 0, which the
    // millisecond type fills in afterwards.
    static DBTIMESTAMP Stamp(const T& t)
    {
        const DBDATE d = DateOf(t.date);
        const int32_t hms = t.time;
        return DBTIMESTAMP{d.year,
                           d.month,
                           d.day,
                           static_cast<USHORT>(hms / 10000),
                           static_cast<USHORT>(hms / 100 % 100),
                           static_cast<USHORT>(hms % 100),
                           0};
    }
    // Builds date and time from the consumer's stamp and hands the stamp back through s, so that
    // the millisecond type can take the fraction without reading the buffer again.
    static std::unique_ptr<T> Make(const void* buffer, DBTIMESTAMP& s)
    {
        s = Get<DBTIMESTAMP>(buffer);
        auto v = std::make_unique<T>();
        v->date = DateValue(s.year, s.month, s.day);
        // Packs the time as Stamp unpacks it: 5 + 30 * 100 + 9 * 10000 = 93005.
        v->time = s.second + s.minute * 100 + s.hour * 10000;
        return v;
    }
    // The time counts only when the dates are equal. Milliseconds are left to the derived type,
    // which asks for them last.
    int CompareDateTime(const T& a, const T& b) const
    {
        if (int r = Sign(static_cast<long long>(int32_t(a.date)) - int32_t(b.date)))
            return r;
        return Sign(static_cast<long long>(int32_t(a.time)) - int32_t(b.time));
    }
    void Assign(AsnType& target, const AsnType& value) const override { static_cast<T&>(target) = Of(value); }
};

class CAsnDateTimeType : public CDateTimeBase<Vog::AsnDateTime> {
public:
    void ToData(const AsnType& v, void* buffer) const override { Put(buffer, Stamp(Of(v))); }
    std::unique_ptr<AsnType> FromData(const void* buffer) const override
    {
        DBTIMESTAMP s;
        // The stamp's fraction is dropped, since this type has nowhere to keep it.
        return Make(buffer, s);
    }
    int Compare(const AsnType& a, const AsnType& b) const override { return CompareDateTime(Of(a), Of(b)); }
};

class CAsnDateTimeMSType : public CDateTimeBase<Vog::AsnDateTimeMS> {
public:
    void ToData(const AsnType& v, void* buffer) const override
    {
        DBTIMESTAMP s = Stamp(Of(v));
        // The stamp's fraction is in billionths of a second: 250 ms becomes 250000000.
        s.fraction = static_cast<ULONG>(int32_t(Of(v).millisec)) * 1000000u;
        Put(buffer, s);
    }
    std::unique_ptr<AsnType> FromData(const void* buffer) const override
    {
        DBTIMESTAMP s;
        auto v = Make(buffer, s);
        // Whole milliseconds only: a fraction of 250999999 comes back as 250.
        v->millisec = static_cast<int32_t>(s.fraction / 1000000u);
        return v;
    }
    int Compare(const AsnType& a, const AsnType& b) const override
    {
        if (int r = CompareDateTime(Of(a), Of(b)))
            return r;
        return Sign(static_cast<long long>(int32_t(Of(a).millisec)) - int32_t(Of(b).millisec));
    }
};

// Never returns null, so the callers can hand the result straight to strcmp or read its first
// character. An absent value therefore looks like a text here, and whoever must tell them apart
// tests the pointer as well.
const char* TextOf(const AsnType* v)
{
    const char* s = v ? static_cast<const char*>(static_cast<const AsnOcts&>(*v)) : nullptr;
    return s ? s : "";
}

// Texts compare in place: sorting and key lookups compare texts many times a
// row and must not copy them each time.
int CompareBytes(const char* a, const char* b)
{
    // strcmp promises only a sign, while Compare promises -1, 0 or 1. It compares bytes as
    // unsigned, which is the order SortsByText announces.
    const int r = std::strcmp(a, b);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// Returns a copy even when nothing is folded. The cast to unsigned char is needed because tolower
// is undefined for negative values, which plain char may give for bytes above 127.
std::string Folded(const char* s, bool fold)
{
    std::string out(s);
    if (fold)
        for (char& c : out)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The host's null text is a single blank.
bool IsBlank(const char* text) { return text[0] == ' ' && text[1] == '\0'; }

class CAsnOctsType : public CDataType {
public:
    DBTYPE GetDBType() const override { return DBTYPE_STR; }
    DBLENGTH GetColumnSize() const override { return 255; }
    // Clears the base's fixed-length flag, because texts vary in length.
    DBCOLUMNFLAGS GetColumnFlags() const override { return 0; }
    // Only a text of exactly one blank is null; two blanks are a value.
    bool IsNull(const AsnType* v) const override { return !v || IsBlank(TextOf(v)); }
    // Replaces the base's rules for nulls: both sides are matched as texts, so the host's
    // one-blank null is compared as a blank. It also adds the prefix and substring operators,
    // which the other types answer with false.
    bool Match(const AsnType* value, const AsnType* operand, DBCOMPAREOP op) const override
    {
        // Has to be read before the next line strips the flag. Without it the match is case
        // sensitive, whether or not the case-sensitive flag is given.
        const bool fold = (op & DBCOMPAREOPS_CASEINSENSITIVE) != 0;
        op &= ~(DBCOMPAREOPS_CASESENSITIVE | DBCOMPAREOPS_CASEINSENSITIVE);
        const std::string v = Folded(TextOf(value), fold);
        const std::string o = Folded(TextOf(operand), fold);
        switch (op) {
        case DBCOMPAREOPS_IGNORE: return true;
        // compare stops at the end of v, so a value shorter than the operand is simply unequal:
        // "AB" does not begin with "ABC".
        case DBCOMPAREOPS_BEGINSWITH: return v.compare(0, o.size(), o) == 0;
        case DBCOMPAREOPS_NOTBEGINSWITH: return v.compare(0, o.size(), o) != 0;
        case DBCOMPAREOPS_CONTAINS: return v.find(o) != std::string::npos;
        case DBCOMPAREOPS_NOTCONTAINS: return v.find(o) == std::string::npos;
        default: return MatchResult(CompareBytes(v.c_str(), o.c_str()), op);
        }
    }
    // The exchange form is the provider's own text, handed out by reference.
    void ToData(const AsnType& v, void* buffer) const override { Put(buffer, TextOf(&v)); }
    DBTYPE GetDataType() const override { return DBTYPE_STR | DBTYPE_BYREF; }
    // The buffer receives just a pointer, so its size is a pointer's and not the 255 of the
    // column.
    DBLENGTH GetDataSize() const override { return sizeof(char*); }
    std::unique_ptr<AsnType> FromData(const void* buffer) const override
    {
        // The parameter's text is taken over: it must come from the COM task allocator, and the
        // caller may not use it afterwards. A pointer written by ToData is not such a text and
        // must not be passed in here.
        char* text = Get<char*>(buffer);
        auto v = std::make_unique<AsnOcts>(text ? text : "");
        // Comes after the value is built from the text. A null pointer is allowed and does
        // nothing.
        CoTaskMemFree(text);
        return v;
    }
    int Compare(const AsnType& a, const AsnType& b) const override { return CompareBytes(TextOf(&a), TextOf(&b)); }
    // A key search compares texts at every step: each text is read once, for
    // its null test and the comparison both.
    int CompareForSort(const AsnType* a, const AsnType* b) const override
    {
        const char* ta = TextOf(a);
        const char* tb = TextOf(b);
        const bool an = !a || IsBlank(ta);
        const bool bn = !b || IsBlank(tb);
        // Gives the same order as the base's version: two nulls are equal and a single null comes
        // first.
        if (an || bn)
            return an == bn ? 0 : (an ? -1 : 1);
        return CompareBytes(ta, tb);
    }
    bool SortsByText() const override { return true; }
    // The null test has to agree with the one in CompareForSort, or a search by leading bytes
    // would place nulls differently from the sort.
    const char* SortText(const AsnType* v) const override
    {
        const char* text = TextOf(v);
        return !v || IsBlank(text) ? nullptr : text;
    }
    // Every live change hashes its row's key: a short text's bytes go into
    // the hash one at a time as the comparison reads them, with no call to
    // measure the text first.
    bool SortHash(const AsnType* v, size_t& hash) const override
    {
        const char* text = TextOf(v);
        if (!v || IsBlank(text)) {
            // An absent value and the one-blank text are equal for sorting, so they must share one
            // hash.
            hash = kNullHash;
            return true;
        }
        // Each byte is mixed in and then multiplied, so the order of the bytes matters. The loop
        // ends at the terminator, as strcmp does, so texts that compare equal hash alike.
        uint64_t h = 0xcbf29ce484222325u;
        for (const auto* c = reinterpret_cast<const unsigned char*>(text); *c; ++c)
            h = (h ^ *c) * 0x100000001b3u;
        // Folds the upper half into the lower, so that the high bits still count where only the
        // low ones are used.
        hash = static_cast<size_t>(h ^ (h >> 32));
        return true;
    }
    void Assign(AsnType& target, const AsnType& value) const override
    {
        static_cast<AsnOcts&>(target).ReSet(static_cast<const AsnOcts&>(value));
    }
};

// Differs from the short text only in the column type and size it announces. The exchange form is
// inherited and stays a pointer to a byte string, not a BSTR.
class CAsnLongTextType : public CAsnOctsType {
public:
    DBTYPE GetDBType() const override { return DBTYPE_BSTR; }
    DBLENGTH GetColumnSize() const override { return 4; }
};

// The mappings below keep the addresses of these objects, so each must last as long as the program
// runs.
const CAsnIntType intType;
const CAsnEnumType enumType;
const CAsnLongIntType longIntType;
const CAsnBoolType boolType;
const CAsnRealType realType;
const CAsnFixedRealType fixedRealType;
const CAsnFixedIntType fixedIntType;
const CAsnDateType dateType;
const CAsnDateTimeType dateTimeType;
const CAsnDateTimeMSType dateTimeMSType;
const CAsnOctsType octsType;
const CAsnLongTextType longTextType;

// A known type without a column. This is not the same as the null that GetTypeMapping returns for
// a descriptor it does not know.
constexpr CTypeMapping emptyMapping(nullptr);
const CTypeMapping intMapping(&intType);
const CTypeMapping enumMapping(&enumType);
const CTypeMapping longIntMapping(&longIntType);
const CTypeMapping boolMapping(&boolType);
const CTypeMapping realMapping(&realType);
const CTypeMapping fixedRealMapping(&fixedRealType);
const CTypeMapping fixedIntMapping(&fixedIntType);
const CTypeMapping dateMapping(&dateType);
const CTypeMapping dateTimeMapping(&dateTimeType);
const CTypeMapping dateTimeMSMapping(&dateTimeMSType);
const CTypeMapping octsMapping(&octsType);
const CTypeMapping longTextMapping(&longTextType);

const AsnBool sharedTrue(true);
const AsnBool sharedFalse(false);

} // namespace

// The general rule for nulls in a filter: a null ranks below every present value and equals
// another null. Compare is called only when both sides are present.
bool CDataType::Match(const AsnType* value, const AsnType* operand, DBCOMPAREOP op) const
{
    op &= ~(DBCOMPAREOPS_CASESENSITIVE | DBCOMPAREOPS_CASEINSENSITIVE);
    // Decided before the nulls are looked at, so an ignored condition also accepts a null value.
    if (op == DBCOMPAREOPS_IGNORE)
        return true;
    const bool v = !IsNull(value);
    const bool o = operand && !IsNull(operand);
    if (v && o)
        return MatchResult(Compare(*value, *operand), op);
    // At least one side is null here. A null value against 5 has v false and o true: LT, LE and NE
    // hold. 5 against null gives GT, GE and NE; two nulls give EQ, LE and GE.
    switch (op) {
    case DBCOMPAREOPS_LT: return o;
    case DBCOMPAREOPS_LE: return !v;
    case DBCOMPAREOPS_EQ: return !v && !o;
    case DBCOMPAREOPS_GE: return !o;
    case DBCOMPAREOPS_GT: return v;
    case DBCOMPAREOPS_NE: return v != o;
    default: return false;
    }
}

// Leaves hash untouched, so the caller has to check the result before using it.
bool CDataType::SortHash(const AsnType*, size_t&) const { return false; }

// Settles the nulls first because Compare takes references and both pointers are dereferenced for
// it.
int CDataType::CompareForSort(const AsnType* a, const AsnType* b) const
{
    const bool an = IsNull(a);
    const bool bn = IsNull(b);
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    return Compare(*a, *b);
}

// LeafSize in flattenplan.cpp tests largely the same descriptors to size a row's values, so a base
// type added here needs a size there too.
const CTypeMapping* GetTypeMapping(const AsnTypeDesc* desc)
{
    if (!desc)
        return nullptr;
    // These two are recognised but yield no column, hence a mapping with a count of 0 rather than
    // null.
    if (desc == &Vog::AsnSequenceContext::_desc || desc == &Vog::AsnRepCommand::_desc)
        return &emptyMapping;
    if (desc == &Vog::AsnLongTextStr::_desc)
        return &longTextMapping;
    if (desc == &AsnOcts::_desc)
        return &octsMapping;
    if (desc == &AsnInt::_desc)
        return &intMapping;
    if (desc == &AsnBool::_desc)
        return &boolMapping;
    if (desc == &AsnReal::_desc)
        return &realMapping;
    if (desc == &Vog::AsnFixedReal::_desc)
        return &fixedRealMapping;
    if (desc == &Vog::AsnFixedInt::_desc)
        return &fixedIntMapping;
    if (desc == &Vog::AsnLongInt::_desc)
        return &longIntMapping;
    if (desc == &Vog::AsnDate::_desc)
        return &dateMapping;
    if (desc == &Vog::AsnDateTime::_desc)
        return &dateTimeMapping;
    if (desc == &Vog::AsnDateTimeMS::_desc)
        return &dateTimeMSMapping;
    // Enumerations are recognised by kind rather than by address, so one mapping serves every
    // enumerated descriptor.
    if (desc->type == AsnTypeDesc::ENUMERATED)
        return &enumMapping;
    return nullptr;
}

const CDataType& IntType() { return intType; }
const CDataType& OctsType() { return octsType; }
const CDataType& BoolType() { return boolType; }
const AsnBool& SharedTrue() { return sharedTrue; }
const AsnBool& SharedFalse() { return sharedFalse; }

} // namespace vogprovider
